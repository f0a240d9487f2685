/*
 * Builds and drives the calendar part: a header with the month title and working-day count, the
 * CalendarGrid, a row of switches, and the CalendarLists area below. Nothing is drawn until
 * settings arrive through setSettings(), either directly or from build(). After that, refresh()
 * rebuilds the holiday table for the displayed year and then the month sheet, whose cells and
 * colours go into the grid. The switches write their states back into the shared Settings and
 * trigger a rebuild, while the session, the appearance singleton and the dialogs redraw when the
 * period, colours or holidays change. Grid clicks, double clicks and the context menu become list
 * switches or signals for other parts.
 */
#include "calendarpanel.h"

#include "calendarlists.h"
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
    // Records whether the window is both visible and on top, and only in that case clears the
    // flag. The show() is needed because changing window flags hides a visible widget.
    explicit OnTopPause(QWidget* window)
        : m_window(window), m_wasOnTop(window && window->isVisible() &&
                                       window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (m_wasOnTop) {
            m_window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            m_window->show();
        }
    }
    // Restores the flag only if the constructor cleared it, so a window that was not on top stays
    // as it was. The show() makes the window visible again after the flag change.
    ~OnTopPause() {
        if (m_wasOnTop) {
            m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_window->show();
        }
    }
    // A copy would restore the flag a second time when it is destroyed.
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

private:
    QWidget* m_window;
    bool m_wasOnTop;
};

// A checkable button with an object name; its caption is set later by labelSwitches(), not here.
QPushButton* makeSwitch(const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setCheckable(true);
    return b;
}

} // namespace

// m_year and m_month start at today's month. The grid stays empty until settings arrive, because
// refresh() returns early without them.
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
        // Besides the grid, the holiday list's viewport is repainted so that it draws with the new
        // colours.
        m_listArea->holidayList()->viewport()->update();
    });
    connect(m_grid, &CalendarGrid::doubleClicked, this, &CalendarPanel::handleDoubleClick);
    connect(m_grid, &CalendarGrid::contextMenuRequested, this, &CalendarPanel::showContextMenu);

    // The same action is placed in the main window's menu by build() and added to every context
    // menu, so both open the holiday options.
    m_holidaysAction = new QAction(QStringLiteral("lokale Feiertage"), this);
    m_holidaysAction->setObjectName(QStringLiteral("FeiertageExecute"));
    connect(m_holidaysAction, &QAction::triggered, this, &CalendarPanel::openHolidayOptions);

    // Of its two signals, the calculator request is handed on unchanged, while the holiday-options
    // request opens the dialog here.
    m_listArea = new CalendarLists(this);
    connect(m_listArea, &CalendarLists::calculatorRequested, this, &CalendarPanel::calculatorRequested);
    connect(m_listArea, &CalendarLists::holidayOptionsRequested, this, &CalendarPanel::openHolidayOptions);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(m_grid, 0, Qt::AlignLeft);
    layout->addLayout(switchRow);
    layout->addSpacing(6);
    // The list area takes all remaining height; the grid keeps its own width and is aligned left.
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

    // Each switch writes the settings first and then relabels itself. The extended switch rebuilds
    // only the month, while the events and priority switches go through refresh(), which also
    // rebuilds the holiday table.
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
    // The easy button only records its state; handleCellClick reads it from the settings on every
    // click.
    connect(m_easyButton, &QToolButton::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->calendarEasy = on;
    });
    return switchRow;
}

CalendarPanel::~CalendarPanel() = default;

// The list area and the holiday list get the same Settings object, so all three read and write one
// set of values; applySettings then shows them.
void CalendarPanel::setSettings(Settings& settings) {
    m_settings = &settings;
    m_listArea->setSettings(&settings);
    m_listArea->holidayList()->setSettings(settings);
    applySettings();
}

void CalendarPanel::applySettings() {
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    // Setting the switches must not redraw once per switch.
    {
        // Blocking also keeps the toggled handlers from writing the same values back into the
        // settings. The labelling and refresh they would each do happen once, below.
        const QSignalBlocker b1(m_extendedSwitch), b2(m_eventsSwitch), b3(m_prioritySwitch), b4(m_easyButton);
        m_extendedSwitch->setChecked(s.calendarExtended);
        m_eventsSwitch->setChecked(s.showEvents);
        m_prioritySwitch->setChecked(s.eventsOnTop);
        m_easyButton->setChecked(s.calendarEasy);
    }
    labelSwitches();
    m_listArea->enableButtons();
    m_listArea->applyListState();
    refresh();
}

void CalendarPanel::labelSwitches() {
    // Each switch is as wide as its longer caption, so it does not jump when flipped.
    const auto label = [](QPushButton* b, const QString& on, const QString& off) {
        // Example: if "Einfach" measures 70 px and "Erweitert" measures 80 px, the minimum width
        // becomes 80 in both states.
        int w = 0;
        for (const QString& t : {on, off}) {
            b->setText(t);
            w = qMax(w, b->sizeHint().width());
        }
        b->setMinimumWidth(w);
        // The caption for the current state is set last, because the measuring loop leaves the
        // button showing the off text.
        b->setText(b->isChecked() ? on : off);
    };
    label(m_extendedSwitch, QStringLiteral("Erweitert"), QStringLiteral("Einfach"));
    label(m_eventsSwitch, QStringLiteral("E. On"), QStringLiteral("E. Off"));
    label(m_prioritySwitch, QStringLiteral("E > F"), QStringLiteral("F > E"));
}

// enableButtons re-checks the list buttons. refresh then redraws with event markers only if this
// book is open, and without them for nullptr.
void CalendarPanel::setBook(Book* book) {
    m_book = book;
    m_listArea->enableButtons();
    refresh();
}

// setSettings already draws once with the current m_year/m_month. The session's real period comes
// with the first viewChanged, settingsRead or bookOpened.
void CalendarPanel::build(MainWindowContext& context) {
    BookSession* session = &context.session();
    m_session = session;
    setSettings(context.settings());
    // Only a period change moves the calendar; other view changes are ignored here.
    connect(session, &BookSession::viewChanged, this, [this, session](ViewChanges what) {
        if (what & ViewChange::Period)
            setPeriod(session->view().year, session->view().month);
    });
    context.placeMenuEntry(QStringLiteral("MenuFeiertage"), m_holidaysAction);
    // The settings are read after the parts were built; "Standard Wiederherstellen" with
    // presets puts the switches back.
    connect(&context, &MainWindowContext::settingsRead, this, [this, session] {
        // Settings read from the file replace the switch and list states, then the session's
        // period is drawn again.
        applySettings();
        setPeriod(session->view().year, session->view().month);
    });
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, &CalendarPanel::applySettings);
    // A click on a day outside the month: "aktueller Monat (alles)" of the period bar.
    connect(this, &CalendarPanel::currentMonthAllRequested, &context,
            &MainWindowContext::periodResetRequested);
    // Only changes to events redraw the calendar; other book changes leave it as it is.
    connect(session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Events))
            refresh();
    });
}

void CalendarPanel::bookOpened() {
    // Without build() there is no session, so a calendar on its own is fed through setBook() and
    // setPeriod() instead.
    if (!m_session)
        return;
    setBook(&m_session->book());
    setPeriod(m_session->view().year, m_session->view().month);
}

void CalendarPanel::bookClosing() {
    // With no book, the next refresh draws holidays and weeks without event markers.
    setBook(nullptr);
}

void CalendarPanel::setPeriod(int year, int month, int /*day*/) {
    // An impossible period is ignored and the displayed month stays, e.g. setPeriod(2024, 13) does
    // nothing. The day argument is never used.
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
    // Holidays come first, because MonthSheet::build reads m_holidays for the cells of the month.
    rebuildHolidays(m_year);
    rebuildMonth(m_month, m_year);
}

void CalendarPanel::rebuildHolidays(int year) {
    if (!m_settings)
        return;
    m_holidays.build(year, HolidayTable::optionsFrom(*m_settings));
    // The list is filled for the panel's current m_month within the given year.
    m_listArea->holidayList()->fill(m_holidays, m_month, year);
}

void CalendarPanel::rebuildMonth(int month, int year) {
    // The month is stored even without settings, so that a later refresh draws it.
    m_month = month;
    m_year = year;
    if (!m_settings)
        return;
    const Settings& s = *m_settings;
    const QDate today = Clock::today();
    const CalendarOptions options{m_extendedSwitch->isChecked(), m_eventsSwitch->isChecked(),
                                  m_prioritySwitch->isChecked()};
    // Event markers need an open book; otherwise the two callbacks stay empty and the sheet is
    // built from holidays alone.
    const bool withEvents = m_book && m_book->isOpen();

    MonthSheet sheet;
    CalendarGrid::Colours colours{};
    // buildSheet writes sheet and colours by reference so it can run twice: after a failed first
    // run, the second run overwrites both completely.
    const auto buildSheet = [&](bool events) {
        MonthSheet::EventCodeFn shortText;
        MonthSheet::EventColoursFn colourFn;
        if (events) {
            shortText = [this](const QDate& d) { return eventCodeOn(*m_book, d); };
            colourFn = [this](const QDate& d) { return eventColoursOn(*m_book, d); };
        }
        sheet = MonthSheet::build(month, year, options, m_holidays, shortText, today);
        // Every cell of the fixed Rows x Columns sheet gets its colours; event colours are read
        // through colourFn only when it is set.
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
    // The grid, title and working-day text are all taken from the same sheet, so they always
    // match.
    m_grid->setContent(sheet, colours);
    m_titleLabel->setText(sheet.title());
    m_workingDaysLabel->setText(sheet.workingDaysText());
}

void CalendarPanel::openHolidayOptions() {
    if (!m_settings)
        return;
    {
        // The pause and the dialog live in a block, so the on-top state is restored as soon as the
        // dialog closes and before the final refresh.
        OnTopPause pause(window());
        HolidayOptionsDialog dialog(*m_settings, this);
        dialog.setYear(m_year);
        // The calendar beside the dialog follows every change at once.
        connect(&dialog, &HolidayOptionsDialog::optionsChanged, this, &CalendarPanel::refresh);
        dialog.exec();
    }
    // The refresh and holidaysChanged() run whatever exec() returned, because its result is not
    // checked.
    refresh();
    Q_EMIT holidaysChanged();
}

void CalendarPanel::setCalculatorAvailable(bool available) {
    m_listArea->setCalculatorAvailable(available);
}

void CalendarPanel::setEventEditingAvailable(bool available) {
    m_eventEditing = available;
}

// Example: an empty cell (a day outside the month) requests the whole current month. In easy mode,
// a cell text containing 'F' switches between the holiday list and the to-do list, and a text
// longer than two characters opens the events list if one is plugged in.
void CalendarPanel::handleCellClick(int row, int column) {
    // The header row and the week numbers are fixed cells.
    if (row == 0 || column == 0)
        return;
    const QString text = m_grid->text(row, column);
    if (text.isEmpty()) {
        Q_EMIT currentMonthAllRequested();
        return;
    }
    // Clicks on holidays and events only act when the easy button is on.
    if (!m_settings || !m_settings->calendarEasy)
        return;
    if (text.contains(QLatin1Char('F'))) {
        // A second F click while the list panel shows goes back to the to-do list, but only if one
        // was plugged in.
        if (m_listArea->listPanelShown() && m_listArea->hasTodo())
            m_listArea->showTodoList();
        else
            m_listArea->showHolidayList();
    } else if (text.size() > 2 && m_listArea->hasEvents()) {
        m_listArea->showEventsList();
    }
}

// Besides asking for today, a double click returns from the list panel to the to-do list.
void CalendarPanel::handleDoubleClick() {
    Q_EMIT todayRequested();
    if (listPanelShown())
        showTodoList();
}

std::unique_ptr<QMenu> CalendarPanel::calendarMenu() {
    // The menu is built anew on each call so that its enabled states follow the current book and
    // month; the caller owns it.
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Design / Farben"), this, &CalendarPanel::openColourSettings);
    menu->addSeparator();
    const bool bookOpen = m_book && m_book->isOpen();
    QAction* newEvent =
        menu->addAction(QStringLiteral("Neues - Event "), this, &CalendarPanel::newEventRequested);
    // A new event needs event editing plugged in and an open book.
    newEvent->setEnabled(m_eventEditing && bookOpen);
    QAction* editEvent =
        menu->addAction(QStringLiteral("Event - Ändern"), this, &CalendarPanel::editEventRequested);
    bool hasEvents = false;
    // Editing is enabled only when the displayed month has events; a read error just leaves it
    // disabled.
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
    // The unique_ptr deletes the menu once exec() returns.
    auto menu = calendarMenu();
    menu->exec(pos);
}

void CalendarPanel::openColourSettings() {
    // A connected receiver takes over the colour settings; only without one does the panel open
    // its own colour dialog.
    if (isSignalConnected(QMetaMethod::fromSignal(&CalendarPanel::designRequested))) {
        Q_EMIT designRequested();
        return;
    }
    OnTopPause pause(window());
    CalendarColoursDialog dialog(this);
    // While the dialog is open, every colour change is shown at once in the grid and the holiday
    // list.
    connect(dialog.colours(), &CalendarColours::coloursChanged, this, [this] {
        rebuildMonth(m_month, m_year);
        m_listArea->holidayList()->viewport()->update();
    });
    dialog.exec();
}
