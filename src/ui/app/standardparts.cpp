#include "standardparts.h"

#include "mainwindow.h"

#include "lazytabs.h"
#include "ui/analysis/annualbookingspanels.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/analysis/budgettab.h"
#include "ui/analysis/chartstab.h"
#include "ui/analysis/savingspanel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/eventslist.h"
#include "ui/calendar/remindercheck.h"
#include "ui/calendar/timerpanel.h"
#include "ui/common/browserchoice.h"
#include "ui/contracts/companiestab.h"
#include "ui/contracts/costcentrestab.h"
#include "ui/contracts/registerstab.h"
#include "ui/notes/notestab.h"
#include "ui/notes/todopanel.h"
#include "ui/store/closeperiodcommand.h"
#include "ui/store/journalcheckcommand.h"
#include "ui/store/journalwindow.h"
#include "ui/store/undocommands.h"
#include "ui/utilities/appearancepanel.h"
#include "ui/utilities/bankpanel.h"
#include "ui/utilities/calculatorwindow.h"
#include "ui/utilities/drivewatch.h"
#include "ui/utilities/quickstartpanel.h"
#include "ui/utilities/updatecheck.h"

// The parts the program's main window is composed of.

namespace {

template <class T> MainWindow::PartFactory mainPart() {
    return [](MainWindowContext&) -> QObject* { return new T; };
}

// A tab built when it is first needed; wakes says what else needs it before it is shown.
template <class T>
MainWindow::PartFactory lazyTab(const char* objectName, const char* caption,
                                std::function<void(LazyTab&, MainWindowContext&)> wakes = {}) {
    return [=](MainWindowContext& context) -> QObject* {
        auto* tab = new LazyTab(QString::fromUtf8(objectName), QString::fromUtf8(caption), &T::staticMetaObject,
                                [] { return new T; });
        if (wakes)
            wakes(*tab, context);
        return tab;
    };
}

// Work of its own that wires itself through the context when it is made.
template <class T> MainWindow::PartFactory feature() {
    return [](MainWindowContext& context) -> QObject* { return new T(context, context.window()); };
}

} // namespace

std::vector<MainWindow::PartFactory> StandardParts::all() {
    return {
        // The tabs, in the order they stand. Those that do nothing until they are shown are
        // built then; the cost centres (the fixed costs at program end) and the budgets
        // (the tree's marks, the overrun notice) work from the start.
        mainPart<BookingsTab>(),
        lazyTab<CompaniesTab>("TabFirmen", "Firmen",
                              [](LazyTab& tab, MainWindowContext& context) {
                                  tab.wakeOn(context.links(), &PartLinks::goToCompany);
                                  tab.wakeOn(context.links(), &PartLinks::mainPasswordLeft);
                              }),
        mainPart<CostCentresTab>(),
        lazyTab<ChartsTab>("TabCharts", "Charts",
                           [](LazyTab& tab, MainWindowContext& context) {
                               tab.wakeOnAction(context.menuAction(QStringLiteral("MenuChartFavoriten")));
                           }),
        lazyTab<AnnualOverviewTab>("TabJahresuebersicht", "Jahresübersicht"),
        mainPart<BudgetTab>(),
        lazyTab<NotesTab>("TabMerkzettel", "Merkzettel / Timer",
                          [](LazyTab& tab, MainWindowContext& context) {
                              tab.wakeOn(context.links(), &PartLinks::noteSheetRequested);
                          }),
        lazyTab<RegistersTab>("TabRegister", "Register Verwaltung"),
        // The panels; each says where it stands. Parts are built in this order, so a part
        // that serves another's windows (the calculator the booking window) comes after it.
        mainPart<CalendarPanel>(),
        mainPart<TodoPanel>(),
        mainPart<EventsList>(),
        mainPart<TimerPanel>(),
        mainPart<SavingsPanel>(),
        mainPart<CalculatorWindow>(),
        mainPart<AnnualBookingsPanels>(),
        mainPart<QuickStartPanel>(),
        mainPart<BankPanel>(),
        mainPart<AppearancePanel>(),
        mainPart<UndoCommands>(),
        mainPart<JournalWindow>(),
        mainPart<ClosePeriodCommand>(),
        mainPart<JournalCheckCommand>(),
        // Work without a place of its own.
        feature<ReminderCheck>(),
        feature<DriveWatch>(),
        feature<UpdateCheck>(),
        [](MainWindowContext& context) -> QObject* {
            BrowserChoice::instance().attach(context);
            return nullptr;
        },
    };
}

