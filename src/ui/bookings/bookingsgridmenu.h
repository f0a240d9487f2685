#pragma once

#include <QObject>

class Book;
class QMenu;
class QPoint;
class QWidget;
struct GridRow;

// The popup of the bookings grid for the booking under the cursor: the commands other
// parts carry out (booking, reconciling, transfer, yearly sums), the receipt flag, the
// way to the booking's cost centre, company and series, export and printing. A booking of
// the closed period offers its reversal ("Stornobuchung") in place of a change; what would
// write it is off. It only offers and tells what was chosen; the tab and the parts
// connected to it act.
class BookingsGridMenu : public QObject {
    Q_OBJECT
public:
    enum class Command { Book, Edit, Delete, Reconcile, ReconcileRange, Transfer, AnnualSums, Reverse };
    Q_ENUM(Command)

    explicit BookingsGridMenu(QWidget* owner);

    // A command without anyone to carry it out is shown, but cannot be chosen.
    void setEnabled(Command command, bool enabled);
    bool isEnabled(Command command) const { return m_enabled[int(command)]; }
    // Shows the popup at a global position; row is invalid when the grid has no current
    // row, book null when no book is open.
    void exec(const GridRow& row, Book* book, const QPoint& globalPos);

Q_SIGNALS:
    // After the booking's own commands: other parts add their entries.
    void filling(QMenu* menu, qint64 nr);
    void commandChosen(BookingsGridMenu::Command command);
    void receiptToggleChosen();
    void costCentreChosen(const QString& name); // empty for a booking without one
    void companyChosen(const QString& name);
    void seriesChangeChosen(qint64 costCentreNr);
    void exportChosen(bool excel);
    void printChosen();

private:
    void addCommand(QMenu& menu, const QString& text, Command command, bool needsRow, bool hasRow);
    void addBookingEntries(QMenu& menu, const GridRow& row, bool closed);
    void addReceiptEntry(QMenu& menu, const GridRow& row, bool closed);
    void addGoToEntries(QMenu& menu, const GridRow& row, Book* book, bool closed);
    void addOutputEntries(QMenu& menu, const GridRow& row);

    QWidget* m_owner;
    bool m_enabled[8] = {};
};
