#pragma once

class BookingsTab;
class MainWindowContext;

// How the tab "Buchungen" is tied to the rest of the program through the main window's
// context: what other parts carry out for it (companies, cost centres, series, the yearly
// sums, the calculator), its place for their panels, the calendar's "today", the book list
// and the shell's addresses.
namespace BookingsLinks {

void connect(BookingsTab* tab, MainWindowContext& context);

} // namespace BookingsLinks
