#include "calendarpanel.h"

#include "app/clock.h"
#include "app/messages.h"
#include "app/settings.h"
#include "calendar/eventmarks.h"
#include "calendar/monthsheet.h"
#include "calendarcolours.h"
#include "calendargrid.h"
#include "holidaylist.h"
#include "holidayoptionsdialog.h"
#include "store/book.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// While the main window stays on top, a dialog would open behind it: make it a normal
// window for as long as the dialog is open.
class ObenPause {
public:
    explicit ObenPause(QWidget* fenster)
        : m_fenster(fenster), m_war(fenster && fenster->isVisible() &&
                                    fenster->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (m_war) {
            m_fenster->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            m_fenster->show();
        }
    }
    ~ObenPause() {
        if (m_war) {
            m_fenster->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_fenster->show();
        }
    }
    ObenPause(const ObenPause&) = delete;
    ObenPause& operator=(const ObenPause&) = delete;

private:
    QWidget* m_fenster;
    bool m_war;
};

QPushButton* schalter(const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setCheckable(true);
    return b;
}

// Width as the toggle button should have, but never narrower than its caption needs.
void breite(QPushButton* b, const QString& text, int soll) {
    b->setText(text);
    b->setFixedWidth(qMax(soll, b->sizeHint().width()));
}

} // namespace

CalendarPanel::CalendarPanel(QWidget* parent)
    : MainPart(parent), m_jahr(Clock::today().year()), m_monat(Clock::today().month()) {
    setObjectName(QStringLiteral("CalendarPanel"));

    // Title and working days.
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("Kalendertitel"));
    QFont fett = m_titel->font();
    fett.setBold(true);
    m_titel->setFont(fett);
    m_arbeitstage = new QLabel(this);
    m_arbeitstage->setObjectName(QStringLiteral("Arbeitstage"));
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(m_titel);
    kopf->addStretch(1);
    kopf->addWidget(m_arbeitstage);

    m_gitter = new CalendarGrid(this);

    // Switches under the grid.
    m_erweitert = schalter(QStringLiteral("Erweitert"), this);
    m_eventsAn = schalter(QStringLiteral("EventsAnzeigen"), this);
    m_vorrang = schalter(QStringLiteral("EventsOben"), this);
    m_easy = new QToolButton(this);
    m_easy->setObjectName(QStringLiteral("easy"));
    m_easy->setText(QStringLiteral("F"));
    m_easy->setCheckable(true);
    m_easy->setToolTip(QStringLiteral(
        "Klick  Feiertag / Event  >>>  öffnet/schließt die Feiertagsliste /Eventliste (nur öffnen)"));
    auto* schalterZeile = new QHBoxLayout;
    schalterZeile->addWidget(m_erweitert);
    schalterZeile->addWidget(m_eventsAn);
    schalterZeile->addWidget(m_vorrang);
    schalterZeile->addWidget(m_easy);
    schalterZeile->addStretch(1);

    connect(m_erweitert, &QPushButton::toggled, this, [this](bool an) {
        Settings::instance().kalendererweitert = an;
        schalterBeschriften();
        Kalender(m_monat, m_jahr);
    });
    connect(m_eventsAn, &QPushButton::toggled, this, [this](bool an) {
        Settings::instance().eventszeigen = an;
        schalterBeschriften();
        refresh();
    });
    connect(m_vorrang, &QPushButton::toggled, this, [this](bool an) {
        Settings::instance().eventsoben = an;
        schalterBeschriften();
        refresh();
    });
    connect(m_easy, &QToolButton::toggled, this, [](bool an) { Settings::instance().easy = an; });

    connect(m_gitter, &CalendarGrid::zelleGeklickt, this, &CalendarPanel::zelleGeklickt);
    connect(m_gitter, &CalendarGrid::doppelKlick, this, &CalendarPanel::doppelKlick);
    connect(m_gitter, &CalendarGrid::kontextmenue, this, &CalendarPanel::zeigeKontextmenue);

    m_feiertageAction = new QAction(QStringLiteral("lokale Feiertage"), this);
    m_feiertageAction->setObjectName(QStringLiteral("FeiertageExecute"));
    connect(m_feiertageAction, &QAction::triggered, this, &CalendarPanel::FeiertageExecute);

    // The to-do page: the to-do list with two buttons under it.
    m_todoSeite = new QWidget(this);
    auto* todoLayout = new QVBoxLayout(m_todoSeite);
    todoLayout->setContentsMargins(0, 0, 0, 0);
    m_todoPlatz = new QVBoxLayout;
    m_todoPlatz->setContentsMargins(0, 0, 0, 0);
    todoLayout->addLayout(m_todoPlatz, 1);
    m_feiertageKnopf = new QPushButton(QStringLiteral("Feiertage"), m_todoSeite);
    m_feiertageKnopf->setObjectName(QStringLiteral("FeiertageZeigen"));
    m_eventsKnopf = new QPushButton(QStringLiteral("Events"), m_todoSeite);
    m_eventsKnopf->setObjectName(QStringLiteral("EventsZeigen"));
    auto* todoKnoepfe = new QHBoxLayout;
    todoKnoepfe->addWidget(m_feiertageKnopf);
    todoKnoepfe->addWidget(m_eventsKnopf);
    todoKnoepfe->addStretch(1);
    todoLayout->addLayout(todoKnoepfe);
    connect(m_feiertageKnopf, &QPushButton::clicked, this, &CalendarPanel::showHolidayList);
    connect(m_eventsKnopf, &QPushButton::clicked, this, &CalendarPanel::showEventsList);

    // The list panel: holiday list or events list, with its buttons.
    m_listenSeite = new QWidget(this);
    auto* listenLayout = new QVBoxLayout(m_listenSeite);
    listenLayout->setContentsMargins(0, 0, 0, 0);
    m_listen = new QStackedWidget(m_listenSeite);
    m_liste = new HolidayList(m_listen);
    m_eventsPlatz = new QWidget(m_listen);
    auto* eventsLayout = new QVBoxLayout(m_eventsPlatz);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    m_listen->addWidget(m_liste);
    m_listen->addWidget(m_eventsPlatz);
    listenLayout->addWidget(m_listen, 1);
    m_umschalten = new QPushButton(m_listenSeite);
    m_umschalten->setObjectName(QStringLiteral("EventsFeiertage"));
    m_todoKnopf = new QPushButton(QStringLiteral("To-Do-Liste"), m_listenSeite);
    m_todoKnopf->setObjectName(QStringLiteral("ToDoListe"));
    m_rechnerKnopf = new QPushButton(QStringLiteral("Rechner"), m_listenSeite);
    m_rechnerKnopf->setObjectName(QStringLiteral("Rechner"));
    auto* listenKnoepfe = new QHBoxLayout;
    listenKnoepfe->addWidget(m_umschalten);
    listenKnoepfe->addWidget(m_todoKnopf);
    listenKnoepfe->addStretch(1);
    listenKnoepfe->addWidget(m_rechnerKnopf);
    listenLayout->addLayout(listenKnoepfe);
    connect(m_umschalten, &QPushButton::clicked, this, [this] {
        if (eventsShown())
            showHolidayList();
        else
            showEventsList();
    });
    connect(m_todoKnopf, &QPushButton::clicked, this, &CalendarPanel::showTodoList);
    connect(m_rechnerKnopf, &QPushButton::clicked, this, &CalendarPanel::calculatorRequested);
    connect(m_liste, &HolidayList::feiertageOptionen, this, &CalendarPanel::FeiertageExecute);
    connect(m_liste, &HolidayList::zurTodoListe, this, &CalendarPanel::showTodoList);
    connect(m_liste, &HolidayList::rechner, this, &CalendarPanel::calculatorRequested);

    m_bereich = new QStackedWidget(this);
    m_bereich->addWidget(m_todoSeite);
    m_bereich->addWidget(m_listenSeite);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(kopf);
    layout->addWidget(m_gitter, 0, Qt::AlignLeft);
    layout->addLayout(schalterZeile);
    layout->addSpacing(6);
    layout->addWidget(m_bereich, 1);

    applySettings();
}

CalendarPanel::~CalendarPanel() = default;

void CalendarPanel::applySettings() {
    const Settings& s = Settings::instance();
    // Setting the switches must not redraw once per switch.
    {
        const QSignalBlocker b1(m_erweitert), b2(m_eventsAn), b3(m_vorrang), b4(m_easy);
        m_erweitert->setChecked(s.kalendererweitert);
        m_eventsAn->setChecked(s.eventszeigen);
        m_vorrang->setChecked(s.eventsoben);
        m_easy->setChecked(s.easy);
    }
    schalterBeschriften();
    knoepfeFreigeben();
    listenzustandAnwenden();
    refresh();
}

void CalendarPanel::schalterBeschriften() {
    // Each switch is as wide as its longer caption, so it does not jump when flipped.
    const auto beschriften = [](QPushButton* b, const QString& an, const QString& aus) {
        int w = 0;
        for (const QString& t : {an, aus}) {
            b->setText(t);
            w = qMax(w, b->sizeHint().width());
        }
        b->setMinimumWidth(w);
        b->setText(b->isChecked() ? an : aus);
    };
    beschriften(m_erweitert, QStringLiteral("Erweitert"), QStringLiteral("Einfach"));
    beschriften(m_eventsAn, QStringLiteral("E. On"), QStringLiteral("E. Off"));
    beschriften(m_vorrang, QStringLiteral("E > F"), QStringLiteral("F > E"));
}

void CalendarPanel::setBook(Book* book) {
    m_book = book;
    knoepfeFreigeben();
    refresh();
}

void CalendarPanel::build(MainWindowContext& context) {
    BookSession* session = &context.session();
    m_session = session;
    connect(session, &BookSession::periodChanged, this,
            [this, session] { setPeriod(session->view().year, session->view().month); });
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Events))
            refresh();
    });
}

void CalendarPanel::bookOpened() {
    if (!m_session)
        return;
    setBook(&m_session->book());
    setPeriod(m_session->view().year, m_session->view().month);
}

void CalendarPanel::bookClosing() {
    setBook(nullptr);
}

void CalendarPanel::setPeriod(int year, int month, int /*day*/) {
    if (month < 1 || month > 12 || !QDate(year, month, 1).isValid())
        return;
    m_jahr = year;
    m_monat = month;
    refresh();
}

void CalendarPanel::refresh() {
    GetFeiertage(m_jahr);
    Kalender(m_monat, m_jahr);
}

void CalendarPanel::GetFeiertage(int jahr) {
    m_feiertage.GetFeiertage(jahr);
    m_liste->fuellen(m_feiertage, m_monat, jahr);
}

void CalendarPanel::Kalender(int monat, int jahr) {
    m_monat = monat;
    m_jahr = jahr;
    const Settings& s = Settings::instance();
    const QDate heute = Clock::today();
    const KalenderOptionen optionen{m_erweitert->isChecked(), m_eventsAn->isChecked(),
                                    m_vorrang->isChecked()};
    const bool mitEvents = m_book && m_book->isOpen();

    KalenderBlatt blatt;
    CalendarGrid::Farben farben{};
    const auto bauen = [&](bool events) {
        KalenderBlatt::EventKurz kurz;
        KalenderBlatt::EventFarbenFn farbenFn;
        if (events) {
            kurz = [this](const QDate& d) { return eventkurz_zu_tag(*m_book, d); };
            farbenFn = [this](const QDate& d) { return eventfarben_zu_tag(*m_book, d); };
        }
        blatt = KalenderBlatt::Kalender(monat, jahr, optionen, m_feiertage, kurz, heute);
        for (int z = 0; z < KalenderBlatt::Zeilen; ++z) {
            for (int sp = 0; sp < KalenderBlatt::Spalten; ++sp)
                farben[z][sp] = blatt.farben(z, sp, s, heute, farbenFn);
        }
    };
    try {
        bauen(mitEvents);
    } catch (const DbError& e) {
        // The calendar still shows holidays and weeks; the events could not be read.
        bauen(false);
        Messages::warning(QStringLiteral("Die Events konnten nicht gelesen werden.\r\n") + e.message());
    }
    m_gitter->setInhalt(blatt, farben);
    m_titel->setText(blatt.titel());
    m_arbeitstage->setText(blatt.arbeitstageText());
}

void CalendarPanel::FeiertageExecute() {
    {
        ObenPause pause(window());
        HolidayOptionsDialog dialog(this);
        dialog.setJahr(m_jahr);
        dialog.exec();
    }
    refresh();
    Q_EMIT holidaysChanged();
}

bool CalendarPanel::listPanelShown() const {
    return m_bereich->currentWidget() == m_listenSeite;
}

bool CalendarPanel::eventsShown() const {
    return listPanelShown() && m_listen->currentWidget() == m_eventsPlatz;
}

void CalendarPanel::zeigeListe(bool events) {
    m_bereich->setCurrentWidget(m_listenSeite);
    if (events) {
        m_listen->setCurrentWidget(m_eventsPlatz);
        breite(m_umschalten, QStringLiteral("Feiertage"), 84);
    } else {
        m_listen->setCurrentWidget(m_liste);
        breite(m_umschalten, QStringLiteral("Events"), 71);
    }
}

void CalendarPanel::showHolidayList() {
    zeigeListe(false);
    Settings::instance().feiertageZeigen = true;
    Settings::instance().eventZeigen = false;
}

void CalendarPanel::showEventsList() {
    if (!m_events)
        return;
    zeigeListe(true);
    Settings::instance().feiertageZeigen = true;
    Settings::instance().eventZeigen = true;
}

void CalendarPanel::showTodoList() {
    if (!m_todo)
        return;
    m_bereich->setCurrentWidget(m_todoSeite);
    Settings::instance().feiertageZeigen = false;
}

void CalendarPanel::listenzustandAnwenden() {
    const Settings& s = Settings::instance();
    if (!s.feiertageZeigen && m_todo)
        m_bereich->setCurrentWidget(m_todoSeite);
    else
        zeigeListe(s.eventZeigen && m_events);
}

void CalendarPanel::setTodoWidget(QWidget* widget) {
    if (m_todo)
        m_todoPlatz->removeWidget(m_todo);
    m_todo = widget;
    if (m_todo)
        m_todoPlatz->addWidget(m_todo);
    knoepfeFreigeben();
    listenzustandAnwenden();
}

void CalendarPanel::setEventsWidget(QWidget* widget) {
    auto* platz = static_cast<QVBoxLayout*>(m_eventsPlatz->layout());
    if (m_events)
        platz->removeWidget(m_events);
    m_events = widget;
    if (m_events)
        platz->addWidget(m_events);
    knoepfeFreigeben();
    listenzustandAnwenden();
}

void CalendarPanel::setCalculatorAvailable(bool available) {
    m_rechner = available;
    knoepfeFreigeben();
}

void CalendarPanel::setEventEditingAvailable(bool available) {
    m_eventBearbeitung = available;
}

void CalendarPanel::knoepfeFreigeben() {
    m_todoKnopf->setEnabled(m_todo != nullptr);
    m_rechnerKnopf->setEnabled(m_rechner);
    m_eventsKnopf->setEnabled(m_events != nullptr);
    m_umschalten->setEnabled(m_events != nullptr);
    m_liste->setMenueVerfuegbar(m_todo != nullptr, m_rechner);
}

void CalendarPanel::zelleGeklickt(int zeile, int spalte) {
    // The header row and the week numbers are fixed cells.
    if (zeile == 0 || spalte == 0)
        return;
    const QString text = m_gitter->text(zeile, spalte);
    if (text.isEmpty()) {
        Q_EMIT currentMonthAllRequested();
        return;
    }
    if (!Settings::instance().easy)
        return;
    if (text.contains(QLatin1Char('F'))) {
        if (listPanelShown() && m_todo)
            showTodoList();
        else
            showHolidayList();
    } else if (text.size() > 2 && m_events) {
        showEventsList();
    }
}

void CalendarPanel::doppelKlick() {
    Q_EMIT todayRequested();
    if (listPanelShown())
        showTodoList();
}

std::unique_ptr<QMenu> CalendarPanel::kalenderMenue() {
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Design / Farben"), this, &CalendarPanel::designFarben);
    menu->addSeparator();
    const bool offen = m_book && m_book->isOpen();
    QAction* neu = menu->addAction(QStringLiteral("Neues - Event "), this, &CalendarPanel::newEventRequested);
    neu->setEnabled(m_eventBearbeitung && offen);
    QAction* aendern =
        menu->addAction(QStringLiteral("Event - Ändern"), this, &CalendarPanel::editEventRequested);
    bool hatEvents = false;
    if (m_eventBearbeitung && offen) {
        try {
            hatEvents = eventsAbMonat(*m_book, m_jahr, m_monat);
        } catch (const DbError&) {
            hatEvents = false;
        }
    }
    aendern->setEnabled(hatEvents);
    menu->addSeparator();
    menu->addAction(m_feiertageAction);
    return menu;
}

void CalendarPanel::zeigeKontextmenue(const QPoint& pos) {
    auto menu = kalenderMenue();
    menu->exec(pos);
}

void CalendarPanel::designFarben() {
    if (isSignalConnected(QMetaMethod::fromSignal(&CalendarPanel::designRequested))) {
        Q_EMIT designRequested();
        return;
    }
    ObenPause pause(window());
    KalenderFarbenDialog dialog(this);
    connect(dialog.farben(), &CalendarColours::farbenGeaendert, this, [this] {
        Kalender(m_monat, m_jahr);
        m_liste->viewport()->update();
    });
    dialog.exec();
}
