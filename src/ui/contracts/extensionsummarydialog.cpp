#include "extensionsummarydialog.h"

#include "contractgrid.h"
#include "ui/common/appearance.h"
#include "ui/common/gridfooter.h"

#include "ui_extensionsummarydialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

ExtensionSummaryDialog::ExtensionSummaryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tcheckform"));
    Ui::ExtensionSummaryDialog form;
    form.setupUi(this);
    m_inactiveCaption = form.LabelInaktive;
    m_inactive = form.ListInaktive;
    m_fixedEndCaption = form.LabelFestesEnde;
    m_fixedEnd = form.ListFestesEnde;
    m_gridCaption = form.LabelBuchungen;
    m_grid = form.GridBuchungen;
    m_grid->setTitles({QStringLiteral("Datum"), QStringLiteral("Summe"), QStringLiteral("Zyklus"),
                       QStringLiteral("Kostenstelle")});
    m_grid->setColumnAlignment(1, Qt::AlignRight);
    m_grid->footer()->hide();
    m_failedCaption = form.LabelFehler;
    Appearance::instance().addWarning(m_failedCaption);
    m_failed = form.ListFehler;
    connect(form.ButtonSchliessen, &QPushButton::clicked, this, &QDialog::accept);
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
