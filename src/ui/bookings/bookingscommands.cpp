/*
 * Carries out the main window's booking commands: new and changed bookings, deletion, reversal,
 * reconciliation, transfers to another book, moving bookings and statement import. setSession must
 * come before build, because createDialogs uses the session's book; build then creates each dialog
 * once, wires it to the part links and the category tree, and adds the menu entries. Each command
 * first checks that a book is open through book(). A change or deletion in a closed period goes
 * through refusedAsClosed, which may offer a reversal instead. Results go out through written,
 * with the number of the booking concerned (0 when none) and a flag that each command sets.
 */
#include "bookingscommands.h"

#include "app/clock.h"
#include "bookingdialog.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingstore.h"
#include "bookings/bookingsview.h"
#include "bookings/reversal.h"
#include "bookings/statementimport.h"
#include "bookingsmodel.h"
#include "movebookingsdialog.h"
#include "reconciledialog.h"
#include "session/booksession.h"
#include "statementimportdialog.h"
#include "store/book.h"
#include "store/bookinfo.h"
#include "store/periodclosing.h"
#include "sumspanel.h"
#include "transferdialog.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QMenu>

using namespace Bookings;

BookingsCommands::BookingsCommands(QWidget* owner, SumsPanel* sums)
    : QObject(owner), m_owner(owner), m_sums(sums) {}

void BookingsCommands::setSession(BookSession* session) {
    m_session = session;
}

// Null while no session is set or the session is closed; each command returns at once on null.
Book* BookingsCommands::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

QWidget* BookingsCommands::mainWindow() const {
    // Until build stores the context, the owner's own top-level window is used.
    return m_context ? m_context->window() : m_owner->window();
}

// The dialogs are created before linkDialogs and connectTree run, because both connect to the
// dialog pointers.
void BookingsCommands::build(MainWindowContext& context) {
    m_context = &context;
    m_tree = context.categoryPanel();
    createDialogs(context.window());
    linkDialogs(context.links());
    if (m_tree)
        connectTree();
    if (QAction* position = context.menuAction(QStringLiteral("MenuAbgleichPosition"))) {
        position->setEnabled(true);
        connect(position, &QAction::triggered, this, &BookingsCommands::positionForReconciliation);
    }
    placeImportEntry(context);
}

void BookingsCommands::createDialogs(QWidget* main) {
    // What the windows write shows through the session's change signals, once.
    m_bookingDialog = new BookingDialog(main);
    // m_session is dereferenced here without a check, so it must already be set.
    m_bookingDialog->setBook(&m_session->book());
    m_bookingDialog->mainWindow = main;
    // A booking from the window passes on its own number; the windows below report 0.
    connect(m_bookingDialog, &BookingDialog::booked, this, [this](qint64 nr) { Q_EMIT written(nr, true); });
    m_transferDialog = new TransferDialog(main);
    connect(m_transferDialog, &TransferDialog::booked, this, [this](const QString& target) {
        // A transfer also changes the target book, and the session is told which one by name.
        m_session->noteOtherBookChanged(target);
        Q_EMIT written(0, true);
    });
    m_moveDialog = new MoveBookingsDialog(main);
    // The move and reconcile windows report on every close, whatever was done there, with number 0
    // and a false flag.
    connect(m_moveDialog, &QDialog::finished, this, [this] { Q_EMIT written(0, false); });
    m_reconcileDialog = new ReconcileDialog(main);
    connect(m_reconcileDialog, &QDialog::finished, this, [this] { Q_EMIT written(0, false); });
    m_importDialog = new StatementImportDialog(main);
    m_importDialog->setSession(m_session);
}

// The calculator works with the booking window, the bank block with the reconciliation.
void BookingsCommands::linkDialogs(PartLinks& links) {
    links.setBookingWindow(m_bookingDialog);
    connect(m_bookingDialog, &BookingDialog::calculatorRequested, &links,
            &PartLinks::calculatorButtonClicked);
    connect(m_bookingDialog, &BookingDialog::calculatorAutostartOn, &links,
            &PartLinks::calculatorAutostartOn);
    connect(m_bookingDialog, &BookingDialog::calculatorDockingOn, &links, &PartLinks::calculatorDockingOn);
    connect(m_bookingDialog, &BookingDialog::calculatorMiddleLeftRequested, &links,
            &PartLinks::calculatorMiddleLeftRequested);
    connect(&links, &PartLinks::calculatorValueTaken, m_bookingDialog, &BookingDialog::takeCalculatorValue);

    connect(m_reconcileDialog, &ReconcileDialog::bankUserRequested, &links, &PartLinks::bankUserRequested);
    connect(m_reconcileDialog, &ReconcileDialog::bankPasswordRequested, &links,
            &PartLinks::bankPasswordRequested);
    connect(m_reconcileDialog, &ReconcileDialog::bankSiteRequested, &links, &PartLinks::bankSiteRequested);
    // The bank buttons are shown at once if the links already have them; otherwise they appear
    // when bankButtonsOffered arrives. Nothing here hides them again.
    m_reconcileDialog->setBankButtonsShown(links.bankButtonsAvailable());
    connect(&links, &PartLinks::bankButtonsOffered, m_reconcileDialog,
            [dialog = m_reconcileDialog] { dialog->setBankButtonsShown(true); });
}

// The tree's entries that belong to the bookings.
void BookingsCommands::connectTree() {
    connect(m_bookingDialog, &BookingDialog::manageCategoriesRequested, this,
            [this] { m_tree->manageCategories(0); });
    connect(m_moveDialog, &MoveBookingsDialog::manageCategoriesRequested, this,
            [this] { m_tree->manageCategories(0); });
    // The tree's booking entry is enabled only here, so it stays disabled until build has found a
    // tree.
    m_tree->bookEntryAction()->setEnabled(true);
    connect(m_tree, &CategoryTreeAccess::bookEntryRequested, this, &BookingsCommands::openBookingDialog);
    m_tree->moveBookingsAction()->setProperty("built", true);
    connect(m_tree->moveBookingsAction(), &QAction::triggered, this, &BookingsCommands::moveSingleBookings);
}

void BookingsCommands::placeImportEntry(MainWindowContext& context) {
    QMenu* database = context.menu(QStringLiteral("MenuDatenbank"));
    if (!database)
        return;
    auto* entry = new QAction(QStringLiteral("Kontoauszug importieren ..."), database);
    entry->setObjectName(QStringLiteral("MenuKontoauszugImport"));
    // It is placed before the backup entry. If that action is not found, insertAction receives
    // null and appends the entry at the end of the menu.
    database->insertAction(context.menuAction(QStringLiteral("MenuSicherung")), entry);
    // Enablement is worked out each time the menu opens: it needs an open book whose statement
    // import is available.
    connect(database, &QMenu::aboutToShow, entry, [this, entry] {
        entry->setEnabled(m_session && m_session->isOpen() &&
                          StatementImport::importAvailable(m_session->book()));
    });
    connect(entry, &QAction::triggered, this, &BookingsCommands::importStatement);
}

void BookingsCommands::run(Command command, qint64 nr) {
    switch (command) {
    case Command::Book:
        openBookingDialog();
        break;
    case Command::Edit:
        editBooking(nr);
        break;
    case Command::Delete:
        deleteBooking(nr);
        break;
    case Command::Reverse:
        reverseBooking(nr);
        break;
    case Command::Reconcile:
        toggleReconciled(nr);
        break;
    case Command::ReconcileRange:
        reconcileRange();
        break;
    case Command::Transfer:
        // The source is the open book itself.
        transferToOtherBook(QString());
        break;
    // Commands not listed here are ignored.
    default:
        break;
    }
}

void BookingsCommands::openBookingDialog() {
    if (!book() || !m_bookingDialog)
        return;
    // A book with no main category has nothing to book on, so the category manager opens instead
    // of the booking window.
    if (BookInfo::mainCategoryCount(*book()) == 0) {
        Messages::information(QStringLiteral("Es müssen erst Kategorien erstellt werden! "));
        m_tree->manageCategories(0);
        return;
    }
    // The guard lives until the modal exec below returns.
    OnTopSuspend guard;
    const CategorySelection& sel = m_session->view().selection;
    // When the view shows all categories, empty names are passed so nothing is preset. For
    // example, main "Auto" and sub "Tanken" with all false preset exactly that pair.
    m_bookingDialog->prepareNew(sel.all ? QString() : sel.main, sel.all ? QString() : sel.sub);
    m_bookingDialog->exec();
}

void BookingsCommands::editBooking(qint64 nr) {
    // The closed-period check comes before the window opens. refusedAsClosed may already have
    // booked a reversal by the time this returns.
    if (!book() || refusedAsClosed(nr, int(PeriodClosing::Write::Change)) || !m_bookingDialog)
        return;
    OnTopSuspend guard;
    // prepareEdit fails when the booking is not in the current view, and then no window is shown.
    if (m_bookingDialog->prepareEdit(nr))
        m_bookingDialog->exec();
}

void BookingsCommands::deleteBooking(qint64 nr) {
    if (!book())
        return;
    if (refusedAsClosed(nr, int(PeriodClosing::Write::Delete)))
        return;
    const QString question = BookingDelete::questionFor(*book(), nr);
    // An empty question means the booking cannot be deleted here. written is emitted only after a
    // confirmed and successful remove.
    if (!question.isEmpty() && Messages::confirm(question) && BookingDelete::remove(*book(), nr))
        Q_EMIT written(0, false);
}

void BookingsCommands::reverseBooking(qint64 nr) {
    // Only positive numbers name a booking.
    if (!book() || nr <= 0)
        return;
    // ask is true, so the user is always asked before this reversal.
    bookReversal(nr, true);
}

// Returns true whenever the write is refused, including when a reversal was booked instead. For
// Reconcile the refusal is only shown. For Change and Delete, a yes books a reversal dated today
// through bookReversal(nr, false), with no second question unless plan.earlier is above 0.
bool BookingsCommands::refusedAsClosed(qint64 nr, int write) {
    const auto how = PeriodClosing::Write(write);
    const QString refusal = PeriodClosing::bookingRefusal(*book(), nr, how);
    if (refusal.isEmpty())
        return false;
    if (how == PeriodClosing::Write::Reconcile) {
        Messages::information(refusal);
        return true;
    }
    if (Messages::question(refusal +
                               QStringLiteral("\n\nSoll stattdessen eine Stornobuchung mit dem heutigen "
                                              "Datum angelegt werden?"),
                           QStringLiteral("Abgeschlossener Zeitraum")))
        bookReversal(nr, false);
    return true;
}

void BookingsCommands::bookReversal(qint64 nr, bool ask) {
    const QDate today = Clock::today();
    const Reversal::Plan plan = Reversal::plan(*book(), nr, today);
    // An unknown booking number ends here without any message.
    if (!plan.found)
        return;
    if (!plan.refusal.isEmpty()) {
        Messages::information(plan.refusal);
        return;
    }
    // A second reversal of the same booking is always asked for.
    if ((ask || plan.earlier > 0) && !Messages::question(plan.question, QStringLiteral("Stornobuchung")))
        return;
    qint64 reversal = 0;
    try {
        // On DbError no reversal number is set; the error is shown and written is not emitted.
        reversal = Reversal::reverse(*book(), nr, today);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Stornobuchung wurde nicht gebucht: ") + e.message());
        return;
    }
    // A result of 0 ends quietly, without emitting written.
    if (reversal > 0)
        Q_EMIT written(reversal, true);
}

void BookingsCommands::toggleReconciled(qint64 nr) {
    if (!book() || nr <= 0)
        return;
    // The view moves to the booking before the question is asked.
    Q_EMIT landOn(nr);
    if (ReconcileDialog::toggleAfterAsking(*book(), nr))
        Q_EMIT written(nr, true);
}

void BookingsCommands::prepareReconcileDialog() {
    // Book, main window and the view's month and year are set again before each use, since they
    // can change between calls.
    m_reconcileDialog->setBook(book());
    m_reconcileDialog->setMainWindow(mainWindow());
    m_reconcileDialog->setPeriod(m_session->view().month, m_session->view().year);
}

void BookingsCommands::reconcileRange() {
    if (!book() || !m_reconcileDialog)
        return;
    prepareReconcileDialog();
    m_reconcileDialog->showReconciliation();
}

void BookingsCommands::positionForReconciliation() {
    if (!book() || !m_reconcileDialog)
        return;
    prepareReconcileDialog();
    m_reconcileDialog->placeForPositioning();
}

void BookingsCommands::transferToOtherBook(const QString& sourceEntry) {
    if (!book() || !m_transferDialog)
        return;
    m_transferDialog->setBook(book());
    m_transferDialog->setSourceEntry(sourceEntry);
    m_transferDialog->setBalance(m_sums->balanceValue().toText(false));
    OnTopSuspend guard;
    m_transferDialog->exec();
}

void BookingsCommands::moveSingleBookings() {
    if (!book() || !m_moveDialog)
        return;
    const CategorySelection& sel = m_session->view().selection;
    m_moveDialog->setBook(book());
    // Unlike openBookingDialog, the selection's names are passed on even when sel.all is set.
    m_moveDialog->setSource(sel.main, sel.sub);
    OnTopSuspend guard;
    m_moveDialog->exec();
}

void BookingsCommands::importStatement() {
    if (!book() || !m_importDialog)
        return;
    // Checked again here even though the menu entry is disabled in the same case, because the
    // command can also run while the book changes.
    if (!StatementImport::importAvailable(*book())) {
        Messages::information(QStringLiteral(
            "Diese Datenbank kann noch keine Kontoauszüge aufnehmen: ihr Update ist nicht gelungen."));
        return;
    }
    OnTopSuspend guard;
    m_importDialog->exec();
}

void BookingsCommands::toggleReceipt(const GridRow& row) {
    if (!row.valid || !book())
        return;
    // Receipts apply only to single bookings; recurring rows get the hint and no change.
    if (!row.single) {
        Messages::information(
            QStringLiteral("Diese Funktion ist nur relevant für einmalige Zahlungen/Buchungen!"));
        return;
    }
    // Here the refusal is only shown; no reversal is offered, unlike in refusedAsClosed.
    if (const QString refusal = PeriodClosing::bookingRefusal(*book(), row.nr, PeriodClosing::Write::Change);
        !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    // For main "Auto", sub "Tanken" and receipt false, this reads: Für " Auto / Tanken " den
    // Kassenzettel auf archiviert setzen?
    const QString question = QStringLiteral("Für \" ") + row.main + QStringLiteral(" / ") + row.sub +
                             QStringLiteral(" \"") +
                             (row.receipt ? QStringLiteral(" die Kassenzettel Archivierung aufheben? ")
                                          : QStringLiteral(" den Kassenzettel auf archiviert setzen? "));
    if (!Messages::confirm(question))
        return;
    try {
        // The new value is the opposite of the row's value as shown in the grid; it is not read
        // again from the book.
        setReceipt(*book(), row.nr, !row.receipt);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Kassenbon konnte nicht geändert werden: ") + e.message());
        return;
    }
    Q_EMIT written(row.nr, true);
}

void BookingsCommands::toggleUnrated(const GridRow& row, bool shift) {
    if (!row.valid || !book())
        return;
    // Without Shift only the hint is shown and nothing changes.
    if (!shift) {
        Messages::information(
            QStringLiteral("Shift gedrückt halten, zum ändern des Parameters \"Ohne Wertung\" (ja/nein)"));
        return;
    }
    if (const QString refusal = PeriodClosing::bookingRefusal(*book(), row.nr, PeriodClosing::Write::Change);
        !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    try {
        setExcludedFromEvaluation(*book(), row.nr, !row.excludedFromEvaluation);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("\"Ohne Wertung\" konnte nicht geändert werden: ") + e.message());
        return;
    }
    // Unlike toggleReceipt, this reports with a false flag.
    Q_EMIT written(row.nr, false);
}
