/*
 * Shows the bookings of one cost centre in a two-column grid, with count and total in the footer,
 * beside a box of the companies those bookings belong to. showCostCentre resets the panel for a
 * cost centre and fills the company box. showPayments then reads the payments of the session's
 * view month and year and keeps m_rows in the grid's row order, so currentPayment can map the
 * current grid row back to a Payment. The company box either filters the grid through the filter
 * button or, with the reassign box checked, moves the current booking to the chosen company.
 * Changes made here aren't redrawn directly: reloadRequested asks the owner to reload.
 */
#include "costcentrepaymentspanel.h"

#include "contractgrid.h"
#include "contracts/fixedcosts.h"
#include "contractwidgets.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

namespace {
// Grid column indices, in the order of the header texts passed to ContractGrid.
enum PaymentColumn { ColDate, ColAmount };
}

CostCentrePaymentsPanel::CostCentrePaymentsPanel(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(4);
    m_caption = boldLabel(CostCentres::bookingsCaption(false), this);
    Appearance::instance().addHeading(m_caption);
    m_caption->setObjectName(QStringLiteral("LabelBuchungen"));
    gridColumn->addWidget(m_caption);
    m_grid = new ContractGrid({QStringLiteral("Zahlungsdatum"), QStringLiteral("Summe")}, this);
    m_grid->setObjectName(QStringLiteral("GridZahlungen"));
    // The constructor's header texts are replaced here; the footers later carry the row count and
    // the total.
    m_grid->setHeaderText(ColDate, CostCentres::Payments::countHeader());
    m_grid->setHeaderText(ColAmount, CostCentres::Payments::totalHeader());
    m_grid->setColumnAlignment(ColAmount, Qt::AlignRight);
    m_grid->setColumnWidths({150, 160});
    m_grid->setFixedWidth(340);
    gridColumn->addWidget(m_grid, 1);
    row->addLayout(gridColumn);
    row->addWidget(buildCompanyBox(), 1);

    // The menu is built once. gridMenu relabels and enables its actions before each show.
    m_menu = new QMenu(this);
    m_changeAction = m_menu->addAction(QStringLiteral("Summe/Datum ab: DATUM ändern"));
    m_deleteFromAction = m_menu->addAction(QStringLiteral("Löschen ab: DATUM"));
    connect(m_changeAction, &QAction::triggered, this, &CostCentrePaymentsPanel::changeSeriesRequested);
    connect(m_deleteFromAction, &QAction::triggered, this, &CostCentrePaymentsPanel::deleteFromCursor);
    // Keeps the date and amount of the reassign fields on the current booking.
    connect(m_grid, &ContractGrid::currentRowChanged, this, [this] { paymentRowChanged(); });
    connect(m_grid, &ContractGrid::menuRequested, this,
            [this](const QPoint& global) { gridMenu()->exec(global); });
}

QWidget* CostCentrePaymentsPanel::buildCompanyBox() {
    auto* companies = new QGroupBox(QStringLiteral("Firmen der Buchungen"), this);
    auto* cg = new QGridLayout(companies);
    cg->setVerticalSpacing(6);
    m_companyBox = new QComboBox(companies);
    m_companyBox->setObjectName(QStringLiteral("BoxFirmen"));
    m_companyFilter = new QPushButton(CostCentres::filterButtonCaption(false), companies);
    m_companyFilter->setObjectName(QStringLiteral("ButtonFirmenFilter"));
    m_reassign = new QCheckBox(QStringLiteral("Dieser Zahlung eine andere Firma zuordnen"), companies);
    m_reassign->setObjectName(QStringLiteral("CheckAndereFirma"));
    m_reassignDate = readOnlyLine(companies, QStringLiteral("EditZahlungDatum"));
    m_reassignAmount = readOnlyLine(companies, QStringLiteral("EditZahlungSumme"));
    m_reassignAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_reassignAmountCaption = new QLabel(CostCentres::amountCaption(false), companies);
    // Date and amount stay disabled until "Dieser Zahlung eine andere Firma zuordnen" is checked.
    m_reassignDate->setEnabled(false);
    m_reassignAmount->setEnabled(false);
    // Box, filter button and checkbox span all four columns. Row 3 pairs each caption with its
    // field, and the stretch of row 4 keeps all of them at the top.
    cg->addWidget(m_companyBox, 0, 0, 1, 4);
    cg->addWidget(m_companyFilter, 1, 0, 1, 4);
    cg->addWidget(m_reassign, 2, 0, 1, 4);
    cg->addWidget(new QLabel(QStringLiteral("Datum:"), companies), 3, 0);
    cg->addWidget(m_reassignDate, 3, 1);
    cg->addWidget(m_reassignAmountCaption, 3, 2);
    cg->addWidget(m_reassignAmount, 3, 3);
    cg->setRowStretch(4, 1);
    cg->setColumnStretch(1, 1);
    cg->setColumnStretch(3, 1);

    connect(m_companyFilter, &QPushButton::clicked, this, &CostCentrePaymentsPanel::toggleCompanyFilter);
    // activated fires only when the user chooses an entry, so the clear and refill in
    // showCostCentre don't reach companyChosen.
    connect(m_companyBox, &QComboBox::activated, this, &CostCentrePaymentsPanel::companyChosen);
    connect(m_reassign, &QCheckBox::toggled, this, [this](bool on) {
        m_reassignDate->setEnabled(on);
        m_reassignAmount->setEnabled(on);
        paymentRowChanged();
    });
    return companies;
}

Book* CostCentrePaymentsPanel::book() const {
    // Null without a session or while no book is open; every caller checks it before reading data.
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void CostCentrePaymentsPanel::showCostCentre(const std::optional<CostCentres::CostCentre>& c) {
    m_shown = c;
    // Each cost centre starts unfiltered, without reassignment, and over all companies.
    setCompanyFiltered(false);
    m_reassign->setChecked(false);
    m_companyBox->clear();
    // m_rows is cleared together with the grid, so currentPayment can't point at rows that are no
    // longer shown. The captions keep their last text.
    if (!c || !book()) {
        m_rows.clear();
        m_grid->clearRows();
        m_grid->setFooterText(ColDate, QString());
        m_grid->setFooterText(ColAmount, QString());
        return;
    }
    for (const auto& [nr, name] : CostCentres::bookingCompanies(*book(), c->nr))
        m_companyBox->addItem(name, nr);
    // The first company is chosen when there is any; otherwise no entry.
    m_companyBox->setCurrentIndex(m_companyBox->count() > 0 ? 0 : -1);
    m_caption->setText(CostCentres::bookingsCaption(c->income));
    m_reassignAmountCaption->setText(CostCentres::amountCaption(c->income));
    showPayments(std::nullopt);
}

void CostCentrePaymentsPanel::showPayments(std::optional<qint64> company, qint64 keepBooking) {
    if (!m_shown || !book())
        return;
    const ViewState& view = m_session->view();
    // A company of nullopt means the bookings of all companies.
    const CostCentres::Payments p =
        CostCentres::payments(*book(), m_shown->nr, view.month, view.year, company);
    // This copy is in the grid's row order, and currentPayment depends on that.
    m_rows = p.rows;
    QVector<QStringList> rows;
    QVector<QVariant> nrs;
    for (const CostCentres::Payment& row : p.rows) {
        rows.append({dateText(row.date), row.amount.toCurrency()});
        // The booking number is stored as row data, so findRow can find keepBooking again.
        nrs.append(row.nr);
    }
    m_grid->setRows(rows, nrs);
    m_grid->setFooterText(ColDate, QString::number(p.rows.size()));
    m_grid->setFooterText(ColAmount, p.total.toCurrency());
    // keepBooking 0 means none. Example: booking 42 was filtered out, so findRow gives -1 and the
    // row p.cursor becomes current.
    const int keep = keepBooking ? m_grid->findRow(keepBooking) : -1;
    m_grid->setCurrentRow(keep >= 0 ? keep : p.cursor);
}

const CostCentres::Payment* CostCentrePaymentsPanel::currentPayment() const {
    const int row = m_grid->currentRow();
    // The pointer points into m_rows and is valid only until the next refill. companyChosen copies
    // the booking for that reason.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

void CostCentrePaymentsPanel::paymentRowChanged() {
    const CostCentres::Payment* p = currentPayment();
    // The fields show the current booking only while reassigning; otherwise they are empty.
    if (m_reassign->isChecked() && p) {
        m_reassignDate->setText(dateText(p->date));
        m_reassignAmount->setText(p->amount.toCurrency());
    } else {
        m_reassignDate->clear();
        m_reassignAmount->clear();
    }
}

QMenu* CostCentrePaymentsPanel::gridMenu() {
    const CostCentres::Payment* p = currentPayment();
    const bool active = m_shown && !m_shown->inactive;
    m_changeAction->setText(p ? FixedCosts::changeMenuText(p->date)
                              : QStringLiteral("Summe/Datum ab: DATUM ändern"));
    m_deleteFromAction->setText(p ? CostCentres::deleteFromMenuText(p->date)
                                  : QStringLiteral("Löschen ab: DATUM"));
    // Without any booking the series can still be entered anew from a date.
    m_changeAction->setEnabled(active && (p || m_rows.isEmpty()));
    // Deleting needs a booking under the cursor and an active cost centre.
    m_deleteFromAction->setEnabled(active && p);
    return m_menu;
}

void CostCentrePaymentsPanel::deleteFromCursor() {
    const CostCentres::Payment* p = currentPayment();
    if (!book() || !m_shown || m_shown->inactive || !p)
        return;
    if (!Messages::confirm(CostCentres::deleteFromQuestion(p->date)))
        return;
    // Deletes the shown cost centre's bookings from this date on. reloadRequested(0) asks for a
    // reload without a booking to keep.
    CostCentres::deleteFrom(*book(), m_shown->nr, p->date);
    Q_EMIT reloadRequested(0);
}

void CostCentrePaymentsPanel::setCompanyFiltered(bool on) {
    m_companyFiltered = on;
    m_companyFilter->setText(CostCentres::filterButtonCaption(on));
}

void CostCentrePaymentsPanel::toggleCompanyFilter() {
    if (!m_shown)
        return;
    if (!m_companyFiltered) {
        // Turning the filter on needs a chosen company; without one, nothing changes.
        if (m_companyBox->currentIndex() < 0)
            return;
        showPayments(m_companyBox->currentData().toLongLong());
    } else {
        showPayments(std::nullopt);
    }
    // The flag flips only after the grid was refilled. No booking is kept, so the cursor row
    // becomes current.
    setCompanyFiltered(!m_companyFiltered);
}

void CostCentrePaymentsPanel::companyChosen(int index) {
    if (!book() || !m_shown || index < 0)
        return;
    // Without reassignment, choosing a company only sets the filter state back to off.
    if (!m_reassign->isChecked()) {
        setCompanyFiltered(false);
        return;
    }
    const CostCentres::Payment* p = currentPayment();
    if (!p) {
        m_reassign->setChecked(false);
        return;
    }
    // The copy keeps the values used after the question independent of m_rows, which a refill
    // replaces.
    const CostCentres::Payment payment = *p;
    const qint64 company = m_companyBox->itemData(index).toLongLong();
    // asking() reports true while the question is open.
    m_asking = true;
    const bool ok = Messages::confirm(CostCentres::reassignQuestion(payment, m_companyBox->itemText(index)));
    m_asking = false;
    // The box is unchecked whatever the answer, which clears the date and amount through its
    // toggled handler.
    m_reassign->setChecked(false);
    if (!ok)
        return;
    CostCentres::reassignBooking(*book(), payment.nr, company);
    // The reload keeps the moved booking current.
    Q_EMIT reloadRequested(payment.nr);
}
