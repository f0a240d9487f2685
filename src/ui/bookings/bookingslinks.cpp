/*
 * Connects a bookings tab with the main window's context. The tab's signals are forwarded to the
 * context's part links, and the context's book list, the calendar and the links' reports switch
 * the tab's commands and state. Every connection except the first two lambdas uses the tab as its
 * receiver, so those end when the tab is destroyed.
 */
#include "bookingslinks.h"

#include "app/clock.h"
#include "bookingsfilterbar.h"
#include "bookingstab.h"
#include "ui/common/calendarview.h"
#include "ui/common/periodbar.h"

namespace BookingsLinks {

void connect(BookingsTab* tab, MainWindowContext& context) {
    using Command = BookingsTab::Command;
    PartLinks& links = context.links();
    links.setBookingsCover(tab);
    QObject::connect(tab, &BookingsTab::gridMenuFilling, &links, &PartLinks::bookingsMenuFilling);
    QObject::connect(tab, &BookingsTab::amountClicked, &links, &PartLinks::bookingAmountClicked);
    QObject::connect(tab, &BookingsTab::goToCostCentre, &links, &PartLinks::goToCostCentre);
    QObject::connect(tab, &BookingsTab::goToCompany, &links, &PartLinks::goToCompany);
    QObject::connect(tab, &BookingsTab::changeSeriesRequested, &links, &PartLinks::changeSeriesRequested);
    // Of the tab's commands, only the yearly sums are passed on here; this connection drops every
    // other command.
    QObject::connect(tab, &BookingsTab::commandRequested, &links, [&links](Command c) {
        if (c == Command::AnnualSums)
            Q_EMIT links.annualSumsRequested();
    });
    // Whether a part can compute the yearly sums decides whether the tab's command for them is
    // enabled.
    QObject::connect(&links, &PartLinks::annualSumsAvailable, tab,
                     [tab](bool available) { tab->setCommandEnabled(Command::AnnualSums, available); });
    QObject::connect(tab, &BookingsTab::openHomepage, &context,
                     [&context](const QString& address) { context.openAddress(address); });
    // The calendar's double click: the day filter's date becomes today, then the period's reset.
    if (auto* calendar = context.find<CalendarView>())
        QObject::connect(calendar, &CalendarView::todayRequested, tab, [tab, &context] {
            // The day filter is set before the period bar resets, and the reset is skipped when
            // the context has no period bar.
            tab->setDayDate(Clock::today());
            if (PeriodBar* bar = context.periodBar())
                bar->reset();
        });
    // The book list: a transfer needs a second book; a book chosen there opens on this tab.
    QObject::connect(&context, &MainWindowContext::bookCountChanged, tab,
                     [tab](int books) { tab->setCommandEnabled(Command::Transfer, books >= 2); });
    // Before the new book is listed, its tab is shown, the remembered booking is set to 0 and the
    // filter bar is back on all kinds.
    QObject::connect(&context, &MainWindowContext::bookSwitching, tab, [tab, &context] {
        context.showTab(tab->objectName());
        tab->rememberBooking(0);
        tab->filterBar()->pressAllKinds();
    });
}

} // namespace BookingsLinks
