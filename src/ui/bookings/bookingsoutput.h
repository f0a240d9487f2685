#pragma once

#include <QObject>

class BookingsTab;
class MainWindowContext;

// Printing and exporting what the bookings tab lists: through the preview or to the
// printer with the title, the search and the filters in words and the sums of the panel;
// as a CSV or Excel file; and the export entries of the menu "Datenbank", which show the
// tab first so that what goes into the file is what the user sees.
class BookingsOutput : public QObject {
    Q_OBJECT
public:
    explicit BookingsOutput(BookingsTab* tab);

    void print();
    void exportRows(bool excel);
    void placeMenuEntries(MainWindowContext& context);

private:
    BookingsTab* m_tab;
};
