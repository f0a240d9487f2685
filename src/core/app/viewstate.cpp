/*
 * One shared view state made on first use; setToday() copies Clock's date into the period.
 */
#include "viewstate.h"

#include "clock.h"

ViewState& ViewState::instance() {
    static ViewState state;
    return state;
}

void ViewState::setToday() {
    const QDate today = Clock::today();
    year = today.year();
    month = today.month();
    day = today.day();
}
