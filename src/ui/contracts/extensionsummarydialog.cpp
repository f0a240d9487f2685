#include "extensionsummarydialog.h"

#include "contractgrid.h"
#include "ui/common/appearance.h"
#include "ui/common/gridfooter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ExtensionSummaryDialog::ExtensionSummaryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tcheckform"));
    setWindowTitle(QStringLiteral("automatische Buchung Festkosten"));
    auto* outer = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(12);
    m_inactiveCaption = new QLabel(this);
    m_inactive = new QListWidget(this);
    m_inactive->setObjectName(QStringLiteral("ListInaktive"));
    m_fixedEndCaption = new QLabel(this);
    m_fixedEnd = new QListWidget(this);
    m_fixedEnd->setObjectName(QStringLiteral("ListFestesEnde"));
    lists->addWidget(m_inactiveCaption, 0, 0);
    lists->addWidget(m_inactive, 1, 0);
    lists->addWidget(m_fixedEndCaption, 0, 1);
    lists->addWidget(m_fixedEnd, 1, 1);
    m_inactive->setFixedHeight(150);
    m_fixedEnd->setFixedHeight(150);
    outer->addLayout(lists);

    m_gridCaption = new QLabel(this);
    QFont bold = m_gridCaption->font();
    bold.setBold(true);
    m_gridCaption->setFont(bold);
    outer->addWidget(m_gridCaption);
    m_grid = new ContractGrid({QStringLiteral("Datum"), QStringLiteral("Summe"), QStringLiteral("Zyklus"),
                               QStringLiteral("Kostenstelle")},
                              this);
    m_grid->setObjectName(QStringLiteral("GridBuchungen"));
    m_grid->setColumnAlignment(1, Qt::AlignRight);
    m_grid->setMinimumHeight(240);
    m_grid->footer()->hide();
    outer->addWidget(m_grid, 1);

    m_failedCaption = new QLabel(this);
    Appearance::instance().addWarning(m_failedCaption);
    outer->addWidget(m_failedCaption);
    m_failed = new QListWidget(this);
    m_failed->setObjectName(QStringLiteral("ListFehler"));
    m_failed->setFixedHeight(80);
    outer->addWidget(m_failed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("ButtonSchliessen"));
    close->setDefault(true);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(620, 680);
}

void ExtensionSummaryDialog::setSummary(const FixedCosts::Summary& s, const FixedCosts::Extension& e) {
    setWindowTitle(s.caption);
    m_inactiveCaption->setText(s.inactiveCaption);
    m_inactive->clear();
    m_inactive->addItems(s.inactive);
    m_fixedEndCaption->setText(s.fixedEndCaption);
    m_fixedEnd->clear();
    m_fixedEnd->addItems(s.fixedEnd);
    m_gridCaption->setText(s.gridCaption);
    QVector<QStringList> rows;
    for (const FixedCosts::ExtensionRow& r : e.rows)
        rows.append(
            {r.date.toString(QStringLiteral("dd.MM.yyyy")), r.amount.toCurrency(), r.interval, r.name});
    m_grid->setRows(rows);
    m_grid->setColumnWidths(s.widths);
    m_failedCaption->setText(s.failedCaption);
    m_failed->clear();
    m_failed->addItems(s.failed);
    // Only a failure needs the list.
    m_failedCaption->setVisible(!s.failed.isEmpty());
    m_failed->setVisible(!s.failed.isEmpty());
}
