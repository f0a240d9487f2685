/*
 * Builds and runs the bookings grid's context menu for one row. exec first checks whether the
 * row's date lies in a closed period, then adds the booking, go-to, annual-sum and output
 * sections. Command entries are enabled by the flags set through setEnabled and by whether a row
 * is needed. Choosing one emits commandChosen, while the other entries emit their own signals. The
 * filling signal lets listeners add entries while the menu is being built.
 */
#include "bookingsgridmenu.h"

#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "contracts/costcentre.h"
#include "contracts/fixedcosts.h"
#include "store/periodclosing.h"
#include "ui/common/keyboard.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

// The owner is both the QObject parent and the menu's parent widget.
BookingsGridMenu::BookingsGridMenu(QWidget* owner) : QObject(owner), m_owner(owner) {}

// One flag per command, indexed by the command's value.
void BookingsGridMenu::setEnabled(Command command, bool enabled) {
    m_enabled[int(command)] = enabled;
}

// An invalid row, no book, or a database error all leave closed false, so the entries are still
// offered.
void BookingsGridMenu::exec(const GridRow& row, Book* book, const QPoint& globalPos) {
    QMenu menu(m_owner);
    bool closed = false;
    if (row.valid && book) {
        try {
            closed = PeriodClosing::isClosed(PeriodClosing::closedUntil(*book), row.date);
        } catch (const DbError&) {
            // The write itself is checked again; the popup only offers.
        }
    }
    addBookingEntries(menu, row, closed);
    menu.addSeparator();
    addGoToEntries(menu, row, book, closed);
    menu.addSeparator();
    addCommand(menu, QStringLiteral("Jahres-Summen"), Command::AnnualSums, false, row.valid);
    menu.addSeparator();
    addOutputEntries(menu, row);
    menu.exec(globalPos);
}

// A command is enabled when its flag is set and, if it needs a row, a row is there. Commands with
// needsRow false ignore hasRow.
void BookingsGridMenu::addCommand(QMenu& menu, const QString& text, Command command, bool needsRow,
                                  bool hasRow) {
    QAction* a = menu.addAction(text);
    a->setEnabled(m_enabled[int(command)] && (!needsRow || hasRow));
    connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandChosen(command); });
}

void BookingsGridMenu::addBookingEntries(QMenu& menu, const GridRow& row, bool closed) {
    const bool rows = row.valid;
    addCommand(menu, QStringLiteral("Ausgabe/Eingang Buchen"), Command::Book, false, rows);
    // In a closed period a reversal replaces editing, and deleting and reconciling are disabled.
    if (closed)
        addCommand(menu, QStringLiteral("Stornobuchung"), Command::Reverse, true, rows);
    else
        addCommand(menu, QStringLiteral("Buchung Ändern"), Command::Edit, true, rows);
    addCommand(menu, QStringLiteral("Buchung Löschen"), Command::Delete, true, rows && !closed);
    // Entries added by listeners come after Delete and before the separator. Without a row the
    // number sent is 0.
    Q_EMIT filling(&menu, rows ? row.nr : 0);
    menu.addSeparator();
    const QString amount = rows ? row.amount.toCurrency() : QString();
    addCommand(menu,
               rows && row.reconciled
                   ? QStringLiteral("Abgleich löschen        (") + amount + QLatin1Char(')')
                   : QStringLiteral("Abgleich bestätigen        (") + amount + QLatin1Char(')'),
               Command::Reconcile, true, rows && !closed);
    // The last action is the reconcile entry just added. A red cross means lifting the
    // reconciliation, a green tick means confirming it.
    if (rows)
        menu.actions().constLast()->setIcon(QIcon(stateMark(!row.reconciled)));
    addCommand(menu, QStringLiteral("Super Abgleich"), Command::ReconcileRange, false, rows);
    menu.addSeparator();
    addCommand(menu, QStringLiteral("Umbuchung auf anderes Konto"), Command::Transfer, false, rows);
    addReceiptEntry(menu, row, closed);
}

void BookingsGridMenu::addReceiptEntry(QMenu& menu, const GridRow& row, bool closed) {
    // Only valid single bookings offer the receipt entry. Others get a disabled placeholder.
    if (!row.valid || !row.single) {
        menu.addAction(QStringLiteral("Kassenbon-Funktion n.v."))->setEnabled(false);
        return;
    }
    QAction* receipt = menu.addAction(row.receipt ? QStringLiteral("Kassenbon Archivierung aufheben")
                                                  : QStringLiteral("Kassenbon auf archiviert setzen"));
    receipt->setIcon(QIcon(stateMark(!row.receipt)));
    receipt->setEnabled(!closed);
    connect(receipt, &QAction::triggered, this, &BookingsGridMenu::receiptToggleChosen);
}

void BookingsGridMenu::addGoToEntries(QMenu& menu, const GridRow& row, Book* book, bool closed) {
    // Only cost centre numbers above 1 offer the jump.
    const bool costCentre = row.valid && row.costCentreNr > 1;
    QAction* gotoCost =
        menu.addAction(costCentre ? QStringLiteral("Gehe zu: ") + Keyboard::literalMenuText(row.costCentre)
                                  : QStringLiteral("Gehe zu: Kostenstelle"));
    gotoCost->setEnabled(costCentre);
    connect(gotoCost, &QAction::triggered, this,
            [this, name = costCentre ? row.costCentre : QString()] { Q_EMIT costCentreChosen(name); });
    const bool company = row.valid && row.companyNr > 1;
    QAction* gotoCompany =
        menu.addAction(company ? QStringLiteral("Gehe zu: ") + Keyboard::literalMenuText(row.company)
                               : QStringLiteral("Gehe zu: Firma"));
    gotoCompany->setEnabled(company);
    connect(gotoCompany, &QAction::triggered, this,
            [this, name = company ? row.company : QString()] { Q_EMIT companyChosen(name); });
    // The series of a fixed cost from this booking on (not for an inactive contract).
    const auto contract = costCentre && book ? CostCentres::read(*book, row.costCentreNr) : std::nullopt;
    QAction* changeSeries = menu.addAction(costCentre ? FixedCosts::changeMenuText(row.date)
                                                      : QStringLiteral("Summe/Datum ab: DATUM ändern"));
    changeSeries->setEnabled(contract && !contract->inactive && !closed);
    connect(changeSeries, &QAction::triggered, this,
            [this, costCentreNr = costCentre ? row.costCentreNr : 0] {
                Q_EMIT seriesChangeChosen(costCentreNr);
            });
}

void BookingsGridMenu::addOutputEntries(QMenu& menu, const GridRow& row) {
    // CSV comes first, then Excel. Both need a row, while printing is always enabled.
    for (bool excel : {false, true}) {
        QAction* a = menu.addAction(excel ? QStringLiteral("Exportieren als Excel ...")
                                          : QStringLiteral("Exportieren als CSV ..."));
        a->setEnabled(row.valid);
        connect(a, &QAction::triggered, this, [this, excel] { Q_EMIT exportChosen(excel); });
    }
    QAction* print = menu.addAction(QStringLiteral("Drucken ..."));
    connect(print, &QAction::triggered, this, &BookingsGridMenu::printChosen);
}
