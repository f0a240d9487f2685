#include "costcentresummarydialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CostCentreSummaryDialog::CostCentreSummaryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tzusammenfassungneukostenstelleform"));
    setWindowTitle(QStringLiteral("Zusammenfassung der neuen Kostenstelle"));
    auto* outer = new QVBoxLayout(this);
    m_table = new QWidget(this);
    m_table->setAutoFillBackground(true);
    QPalette p = m_table->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    m_table->setPalette(p);
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(14, 12, 14, 12);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(4);
    outer->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_ok->setDefault(true);
    m_back = new QPushButton(QStringLiteral("Zurück"), this);
    m_back->setObjectName(QStringLiteral("ButtonZurueck"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_back);
    outer->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(520);
}

void CostCentreSummaryDialog::setRows(const QVector<QPair<QString, QString>>& rows) {
    m_rows = rows;
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).first.isEmpty() && rows.at(r).second.isEmpty()) {
            m_grid->setRowMinimumHeight(r, 8);
            continue;
        }
        auto* label = new QLabel(rows.at(r).first, m_table);
        auto* value = new QLabel(rows.at(r).second, m_table);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_grid->addWidget(label, r, 0);
        m_grid->addWidget(value, r, 1);
    }
    m_grid->setColumnStretch(1, 1);
}
