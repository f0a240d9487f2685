#pragma once

#include "bookingsgridmenu.h"

#include <QObject>

class Book;
class BookSession;
class BookingDialog;
class CategoryTreeAccess;
class MainWindowContext;
class PartLinks;
class MoveBookingsDialog;
class ReconcileDialog;
class StatementImportDialog;
class SumsPanel;
class TransferDialog;
class QWidget;
struct GridRow;

// The commands of the bookings tab that write the book or open a window that does: a new
// booking, changing and deleting one, the reconciliation of one or of a range, a transfer
// to another book, moving single bookings, importing a statement and the flags "Ohne
// Wertung" and "Kassenbon". It owns the windows of those commands. What a command wrote
// reaches every view through the session's change signals; written() tells the tab to
// show it at once.
class BookingsCommands : public QObject {
    Q_OBJECT
public:
    using Command = BookingsGridMenu::Command;

    // The balance a transfer offers comes from the sums panel.
    BookingsCommands(QWidget* owner, SumsPanel* sums);

    void setSession(BookSession* session);
    // Creates the windows and places the entries of the tree and the menus that run the
    // commands.
    void build(MainWindowContext& context);
    void run(Command command, qint64 nr);

    void openBookingDialog();
    void editBooking(qint64 nr);
    void deleteBooking(qint64 nr);
    // "Stornobuchung": the counter entry of a booking, dated today, after asking.
    void reverseBooking(qint64 nr);
    void toggleReconciled(qint64 nr);
    void reconcileRange();
    void positionForReconciliation();
    void transferToOtherBook(const QString& sourceEntry);
    void moveSingleBookings();
    // "Kontoauszug importieren ..." of the menu "Datenbank".
    void importStatement();
    // The receipt flag of a single booking, after asking.
    void toggleReceipt(const GridRow& row);
    // A click in "OW": with Shift the flag changes, without it a hint.
    void toggleUnrated(const GridRow& row, bool shift);

    BookingDialog* bookingDialog() const { return m_bookingDialog; }
    StatementImportDialog* importDialog() const { return m_importDialog; }
    TransferDialog* transferDialog() const { return m_transferDialog; }
    MoveBookingsDialog* moveDialog() const { return m_moveDialog; }
    ReconcileDialog* reconcileDialog() const { return m_reconcileDialog; }

Q_SIGNALS:
    // A command wrote: the view shows it now, on booking nr (0: where it stands), for
    // every category or for the tree's choice.
    void written(qint64 nr, bool allCategories);
    // The view is to land on this booking at its next rebuild.
    void landOn(qint64 nr);

private:
    Book* book() const;
    QWidget* mainWindow() const;
    void createDialogs(QWidget* main);
    void connectTree();
    void placeImportEntry(MainWindowContext& context);
    void linkDialogs(PartLinks& links);
    void prepareReconcileDialog();
    // A booking of the closed period cannot be written this way: says so and, for a change
    // or a deletion, offers its reversal instead. True when the booking is closed.
    bool refusedAsClosed(qint64 nr, int write);
    // Books the reversal; asks first unless the user has just agreed to it.
    void bookReversal(qint64 nr, bool ask);

    QWidget* m_owner;
    SumsPanel* m_sums;
    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    CategoryTreeAccess* m_tree = nullptr;
    BookingDialog* m_bookingDialog = nullptr;
    TransferDialog* m_transferDialog = nullptr;
    MoveBookingsDialog* m_moveDialog = nullptr;
    ReconcileDialog* m_reconcileDialog = nullptr;
    StatementImportDialog* m_importDialog = nullptr;
};
