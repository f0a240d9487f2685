#include "calendarpanel.h"

#include "app/clock.h"
#include "app/settings.h"
#include "calendar/eventmarks.h"
#include "calendar/monthsheet.h"
#include "holidaylist.h"
#include "holidayoptionsdialog.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/calendarcolours.h"
#include "ui/common/calendargrid.h"
#include "ui/common/messages.h"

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
class OnTopPause {
public:
    explicit OnTopPause(QWidget* window)
        : m_window(window), m_wasOnTop(window && window->isVisible() &&
                                       window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (m_wasOnTop) {
            m_window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            m_window->show();
        }
    }
    ~OnTopPause() {
        if (m_wasOnTop) {
            m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_window->show();
        }
    }
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

private:
    QWidget* m_window;
    bool m_wasOnTop;
};

QPushButton* makeSwitch(const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setCheckable(true);
    return b;
}

// Width as the toggle button should have, but never narrower than its caption needs.
void setCaptionWidth(QPushButton* b, const QString& text, int wanted) {
    b->setText(text);
    b->setFixedWidth(qMax(wanted, b->sizeHint().width()));
}

} // namespace

CalendarPanel::CalendarPanel(QWidget* parent)
    : CalendarView(parent), m_year(Clock::today().year()), m_month(Clock::today().month()) {
    setObjectName(QStringLiteral("CalendarPanel"));
    QHBoxLayout* header = buildHeader();
    m_grid = new CalendarGrid(this);
    QHBoxLayout* switchRow = buildSwitches();

    connect(m_grid, &CalendarGrid::cellClicked, this, &CalendarPanel::handleCellClick);
    // The active display colours and the program background live in the settings panel.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] {
        refresh();
        m_holidayList->viewport()->update();
    });
    connect(m_grid, &CalendarGrid::doubleClicked, this, &CalendarPanel::handleDoubleClick);
    connect(m_grid, &CalendarGrid::contextMenuRequested, this, &CalendarPanel::showContextMenu);

    m_holidaysAction = new QAction(QStringLiteral("lokale Feiertage"), this);
    m_holidaysAction->setObjectName(QStringLiteral("FeiertageExecute"));
    connect(m_holidaysAction, &QAction::triggered, this, &CalendarPanel::openHolidayOptions);

    QWidget* todoPage = buildTodoPage();
    QWidget* listPage = buildListPage();
    m_listArea = new QStackedWidget(this);
    m_listArea->addWidget(todoPage);
    m_listArea->addWidget(listPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(m_grid, 0, Qt::AlignLeft);
    layout->addLayout(switchRow);
    layout->addSpacing(6);
    layout->addWidget(m_listArea, 1);
}

// The month's title and its working days above the grid.
QHBoxLayout* CalendarPanel::buildHeader() {
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Kalendertitel"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_workingDaysLabel = new QLabel(this);
    m_workingDaysLabel->setObjectName(QStringLiteral("Arbeitstage"));
    auto* header = new QHBoxLayout;
    header->addWidget(m_titleLabel);
    header->addStretch(1);
    header->addWidget(m_workingDaysLabel);
    return header;
}

// The three switches under the grid and the "F" button; each keeps its state in the settings.
QHBoxLayout* CalendarPanel::buildSwitches() {
    m_extendedSwitch = makeSwitch(QStringLiteral("Erweitert"), this);
    m_eventsSwitch = makeSwitch(QStringLiteral("EventsAnzeigen"), this);
    m_prioritySwitch = makeSwitch(QStringLiteral("EventsOben"), this);
    m_easyButton = new QToolButton(this);
    m_easyButton->setObjectName(QStringLiteral("easy"));
    m_easyButton->setText(QStringLiteral("F"));
    m_easyButton->setCheckable(true);
    m_easyButton->setToolTip(QStringLiteral(
        "Klick  Feiertag / Event  >>>  öffnet/schließt die Feiertagsliste /Eventliste (nur öffnen)"));
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(m_extendedSwitch);
    switchRow->addWidget(m_eventsSwitch);
    switchRow->addWidget(m_prioritySwitch);
    switchRow->addWidget(m_easyButton);
    switchRow->addStretch(1);

    connect(m_extendedSwitch, &QPushButton::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->calendarExtended = on;
        labelSwitches();
        rebuildMonth(m_month, m_year);
    });
    connect(m_eventsSwitch, &QPushButton::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->showEvents = on;
        labelSwitches();
        refresh();
    });
    connect(m_prioritySwitch, &QPushButton::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->eventsOnTop = on;
        labelSwitches();
        refresh();
    });
    connect(m_easyButton, &QToolButton::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->calendarEasy = on;
    });
    return switchRow;
}

// The to-do page: the to-do list with two buttons under it.
QWidget* CalendarPanel::buildTodoPage() {
    m_todoPage = new QWidget(this);
    auto* todoLayout = new QVBoxLayout(m_todoPage);
    todoLayout->setContentsMargins(0, 0, 0, 0);
    m_todoSlot = new QVBoxLayout;
    m_todoSlot->setContentsMargins(0, 0, 0, 0);
    todoLayout->addLayout(m_todoSlot, 1);
    m_holidaysButton = new QPushButton(QStringLiteral("Feiertage"), m_todoPage);
    m_holidaysButton->setObjectName(QStringLiteral("FeiertageZeigen"));
    m_eventsButton = new QPushButton(QStringLiteral("Events"), m_todoPage);
    m_eventsButton->setObjectName(QStringLiteral("EventsZeigen"));
    auto* todoButtons = new QHBoxLayout;
    todoButtons->addWidget(m_holidaysButton);
    todoButtons->addWidget(m_eventsButton);
    todoButtons->addStretch(1);
    todoLayout->addLayout(todoButtons);
    connect(m_holidaysButton, &QPushButton::clicked, this, &CalendarPanel::showHolidayList);
    connect(m_eventsButton, &QPushButton::clicked, this, &CalendarPanel::showEventsList);
    return m_todoPage;
}

// The list panel: holiday list or events list, with its buttons.
QWidget* CalendarPanel::buildListPage() {
    m_listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_lists = new QStackedWidget(m_listPage);
    m_holidayList = new HolidayList(m_lists);
    m_eventsSlot = new QWidget(m_lists);
    auto* eventsLayout = new QVBoxLayout(m_eventsSlot);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    m_lists->addWidget(m_holidayList);
    m_lists->addWidget(m_eventsSlot);
    listLayout->addWidget(m_lists, 1);
    m_switchListButton = new QPushButton(m_listPage);
    m_switchListButton->setObjectName(QStringLiteral("EventsFeiertage"));
    m_todoButton = new QPushButton(QStringLiteral("To-Do-Liste"), m_listPage);
    m_todoButton->setObjectName(QStringLiteral("ToDoListe"));
    m_calculatorButton = new QPushButton(QStringLiteral("Rechner"), m_listPage);
    m_calculatorButton->setObjectName(QStringLiteral("Rechner"));
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_switchListButton);
    listButtons->addWidget(m_todoButton);
    listButtons->addStretch(1);
    listButtons->addWidget(m_calculatorButton);
    listLayout->addLayout(listButtons);
    connect(m_switchListButton, &QPushButton::clicked, this, [this] {
        if (eventsShown())
            showHolidayList();
        else
            showEventsList();
    });
    connect(m_todoButton, &QPushButton::clicked, this, &CalendarPanel::showTodoList);
    connect(m_calculatorButton, &QPushButton::clicked, this, &CalendarPanel::calculatorRequested);
    connect(m_holidayList, &HolidayList::holidayOptionsRequested, this, &CalendarPanel::openHolidayOptions);
    connect(m_holidayList, &HolidayList::todoListRequested, this, &CalendarPanel::showTodoList);
    connect(m_holidayList, &HolidayList::calculatorRequested, this, &CalendarPanel::calculatorRequested);
    return m_listPage;
}

CalendarPanel::~CalendarPanel() = default;

void CalendarPanel::setSettings(Settings& settings) {
    m_settings = &settings;
    m_holidayList->setSettings(settings);
    applySettings();
}

void CalendarPanel::applySettings() {
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    // Setting the switches must not redraw once per switch.
    {
        const QSignalBlocker b1(m_extendedSwitch), b2(m_eventsSwitch), b3(m_prioritySwitch), b4(m_easyButton);
        m_extendedSwitch->setChecked(s.calendarExtended);
        m_eventsSwitch->setChecked(s.showEvents);
        m_prioritySwitch->setChecked(s.eventsOnTop);
        m_easyButton->setChecked(s.calendarEasy);
    }
    labelSwitches();
    enableButtons();
    applyListState();
    refresh();
}

void CalendarPanel::labelSwitches() {
    // Each switch is as wide as its longer caption, so it does not jump when flipped.
    const auto label = [](QPushButton* b, const QString& on, const QString& off) {
        int w = 0;
        for (const QString& t : {on, off}) {
            b->setText(t);
            w = qMax(w, b->sizeHint().width());
        }
        b->setMinimumWidth(w);
        b->setText(b->isChecked() ? on : off);
    };
    label(m_extendedSwitch, QStringLiteral("Erweitert"), QStringLiteral("Einfach"));
    label(m_eventsSwitch, QStringLiteral("E. On"), QStringLiteral("E. Off"));
    label(m_prioritySwitch, QStringLiteral("E > F"), QStringLiteral("F > E"));
}

void CalendarPanel::setBook(Book* book) {
    m_book = book;
    enableButtons();
    refresh();
}

void CalendarPanel::build(MainWindowContext& context) {
    BookSession* session = &context.session();
    m_session = session;
    setSettings(context.settings());
    connect(session, &BookSession::viewChanged, this, [this, session](ViewChanges what) {
        if (what & ViewChange::Period)
            setPeriod(session->view().year, session->view().month);
    });
    context.placeMenuEntry(QStringLiteral("MenuFeiertage"), m_holidaysAction);
    // The settings are read after the parts were built; "Standard Wiederherstellen" with
    // presets puts the switches back.
    connect(&context, &MainWindowContext::settingsRead, this, [this, session] {
        applySettings();
        setPeriod(session->view().year, session->view().month);
    });
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, &CalendarPanel::applySettings);
    // A click on a day outside the month: "aktueller Monat (alles)" of the period bar.
    connect(this, &CalendarPanel::currentMonthAllRequested, &context,
            &MainWindowContext::periodResetRequested);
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
    m_year = year;
    m_month = month;
    refresh();
}

void CalendarPanel::refresh() {
    // Holidays, switches and colours all come from the settings: nothing to show before.
    if (!m_settings)
        return;
    rebuildHolidays(m_year);
    rebuildMonth(m_month, m_year);
}

void CalendarPanel::rebuildHolidays(int year) {
    if (!m_settings)
        return;
    m_holidays.build(year, HolidayTable::optionsFrom(*m_settings));
    m_holidayList->fill(m_holidays, m_month, year);
}

void CalendarPanel::rebuildMonth(int month, int year) {
    m_month = month;
    m_year = year;
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    const QDate today = Clock::today();
    const CalendarOptions options{m_extendedSwitch->isChecked(), m_eventsSwitch->isChecked(),
                                  m_prioritySwitch->isChecked()};
    const bool withEvents = m_book && m_book->isOpen();

    MonthSheet sheet;
    CalendarGrid::Colours colours{};
    const auto buildSheet = [&](bool events) {
        MonthSheet::EventCodeFn shortText;
        MonthSheet::EventColoursFn colourFn;
        if (events) {
            shortText = [this](const QDate& d) { return eventCodeOn(*m_book, d); };
            colourFn = [this](const QDate& d) { return eventColoursOn(*m_book, d); };
        }
        sheet = MonthSheet::build(month, year, options, m_holidays, shortText, today);
        for (int row = 0; row < MonthSheet::Rows; ++row) {
            for (int col = 0; col < MonthSheet::Columns; ++col)
                colours[row][col] = sheet.colours(row, col, s, today, colourFn);
        }
    };
    try {
        buildSheet(withEvents);
    } catch (const DbError& e) {
        // The calendar still shows holidays and weeks; the events could not be read.
        buildSheet(false);
        Messages::warning(QStringLiteral("Die Events konnten nicht gelesen werden.\r\n") + e.message());
    }
    m_grid->setContent(sheet, colours);
    m_titleLabel->setText(sheet.title());
    m_workingDaysLabel->setText(sheet.workingDaysText());
}

void CalendarPanel::openHolidayOptions() {
    if (!m_settings)
        return;
    {
        OnTopPause pause(window());
        HolidayOptionsDialog dialog(*m_settings, this);
        dialog.setYear(m_year);
        // The calendar beside the dialog follows every change at once.
        connect(&dialog, &HolidayOptionsDialog::optionsChanged, this, &CalendarPanel::refresh);
        dialog.exec();
    }
    refresh();
    Q_EMIT holidaysChanged();
}

bool CalendarPanel::listPanelShown() const {
    return m_listArea->currentWidget() == m_listPage;
}

bool CalendarPanel::eventsShown() const {
    return listPanelShown() && m_lists->currentWidget() == m_eventsSlot;
}

void CalendarPanel::showListPanel(bool events) {
    m_listArea->setCurrentWidget(m_listPage);
    if (events) {
        m_lists->setCurrentWidget(m_eventsSlot);
        setCaptionWidth(m_switchListButton, QStringLiteral("Feiertage"), 84);
    } else {
        m_lists->setCurrentWidget(m_holidayList);
        setCaptionWidth(m_switchListButton, QStringLiteral("Events"), 71);
    }
}

void CalendarPanel::showHolidayList() {
    showListPanel(false);
    if (m_settings) {
        m_settings->calendarListShown = true;
        m_settings->calendarListIsEvents = false;
    }
}

void CalendarPanel::showEventsList() {
    if (!m_events)
        return;
    showListPanel(true);
    if (m_settings) {
        m_settings->calendarListShown = true;
        m_settings->calendarListIsEvents = true;
    }
}

void CalendarPanel::showTodoList() {
    if (!m_todo)
        return;
    m_listArea->setCurrentWidget(m_todoPage);
    if (m_settings)
        m_settings->calendarListShown = false;
}

void CalendarPanel::applyListState() {
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    if (!s.calendarListShown && m_todo)
        m_listArea->setCurrentWidget(m_todoPage);
    else
        showListPanel(s.calendarListIsEvents && m_events);
}

void CalendarPanel::setTodoWidget(QWidget* widget) {
    if (m_todo)
        m_todoSlot->removeWidget(m_todo);
    m_todo = widget;
    if (m_todo) {
        m_todoSlot->addWidget(m_todo);
        // A part waits hidden until it is placed.
        m_todo->show();
    }
    enableButtons();
    applyListState();
}

void CalendarPanel::setEventsWidget(QWidget* widget) {
    auto* slot = static_cast<QVBoxLayout*>(m_eventsSlot->layout());
    if (m_events)
        slot->removeWidget(m_events);
    m_events = widget;
    if (m_events) {
        slot->addWidget(m_events);
        m_events->show();
    }
    enableButtons();
    applyListState();
}

void CalendarPanel::setCalculatorAvailable(bool available) {
    m_calculatorAvailable = available;
    enableButtons();
}

void CalendarPanel::setEventEditingAvailable(bool available) {
    m_eventEditing = available;
}

void CalendarPanel::enableButtons() {
    m_todoButton->setEnabled(m_todo != nullptr);
    m_calculatorButton->setEnabled(m_calculatorAvailable);
    m_eventsButton->setEnabled(m_events != nullptr);
    m_switchListButton->setEnabled(m_events != nullptr);
    m_holidayList->setMenuAvailable(m_todo != nullptr, m_calculatorAvailable);
}

void CalendarPanel::handleCellClick(int row, int column) {
    // The header row and the week numbers are fixed cells.
    if (row == 0 || column == 0)
        return;
    const QString text = m_grid->text(row, column);
    if (text.isEmpty()) {
        Q_EMIT currentMonthAllRequested();
        return;
    }
    if (!m_settings || !m_settings->calendarEasy)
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

void CalendarPanel::handleDoubleClick() {
    Q_EMIT todayRequested();
    if (listPanelShown())
        showTodoList();
}

std::unique_ptr<QMenu> CalendarPanel::calendarMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Design / Farben"), this, &CalendarPanel::openColourSettings);
    menu->addSeparator();
    const bool bookOpen = m_book && m_book->isOpen();
    QAction* newEvent =
        menu->addAction(QStringLiteral("Neues - Event "), this, &CalendarPanel::newEventRequested);
    newEvent->setEnabled(m_eventEditing && bookOpen);
    QAction* editEvent =
        menu->addAction(QStringLiteral("Event - Ändern"), this, &CalendarPanel::editEventRequested);
    bool hasEvents = false;
    if (m_eventEditing && bookOpen) {
        try {
            hasEvents = hasEventsFromMonth(*m_book, m_year, m_month);
        } catch (const DbError&) {
            hasEvents = false;
        }
    }
    editEvent->setEnabled(hasEvents);
    menu->addSeparator();
    menu->addAction(m_holidaysAction);
    return menu;
}

void CalendarPanel::showContextMenu(const QPoint& pos) {
    auto menu = calendarMenu();
    menu->exec(pos);
}

void CalendarPanel::openColourSettings() {
    if (isSignalConnected(QMetaMethod::fromSignal(&CalendarPanel::designRequested))) {
        Q_EMIT designRequested();
        return;
    }
    OnTopPause pause(window());
    CalendarColoursDialog dialog(this);
    connect(dialog.colours(), &CalendarColours::coloursChanged, this, [this] {
        rebuildMonth(m_month, m_year);
        m_holidayList->viewport()->update();
    });
    dialog.exec();
}
