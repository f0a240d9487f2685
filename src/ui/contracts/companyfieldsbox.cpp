/*
 * Lays out every company field from companyFields() as a read-only line or memo in a two-column
 * group. The widgets are kept in maps keyed by column name, which showCompany and the accessors
 * use. The e-mail and homepage lines become click targets, and the box's event filter reports
 * their mouse releases as signals.
 */
#include "companyfieldsbox.h"

#include "companyfields.h"
#include "contractwidgets.h"
#include "ui/common/appearance.h"
#include "ui/utilities/browserchoice.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace ContractWidgets;

CompanyFieldsBox::CompanyFieldsBox(QWidget* parent) : QGroupBox(QStringLiteral("Firmendaten"), parent) {
    auto* columns = new QHBoxLayout(this);
    columns->setSpacing(16);
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    left->setVerticalSpacing(4);
    right->setVerticalSpacing(4);
    int leftRow = 0, rightRow = 0;
    for (const CompanyField& f : companyFields()) {
        const bool onRight = f.onRight();
        QGridLayout* grid = onRight ? right : left;
        // row refers to the counter of the chosen column, so the increment below advances only
        // that column. With the current table the left column ends at 11 rows and the right at 5.
        int& row = onRight ? rightRow : leftRow;
        auto* label = new QLabel(f.label, this);
        QWidget* input;
        if (f.multiLine) {
            auto* memo = new QPlainTextEdit(this);
            Appearance::instance().addData(memo);
            memo->setReadOnly(true);
            memo->setFixedHeight(92);
            m_memos.insert(f.column, memo);
            input = memo;
            grid->addWidget(label, row, 0, Qt::AlignTop);
        } else {
            QLineEdit* line = readOnlyLine(this);
            m_lines.insert(f.column, line);
            input = line;
            grid->addWidget(label, row, 0);
        }
        input->setObjectName(QStringLiteral("Edit") + f.column);
        grid->addWidget(input, row, 1);
        // The homepage opens in the browser chosen by the switch beside it.
        if (f.column == QLatin1String("Internet"))
            grid->addWidget(
                BrowserChoice::instance().createSwitchButton(this, QStringLiteral("ButtonBrowserFirma")), row,
                2);
        ++row;
    }
    // Both columns must exist as single-line fields in the table, or value() yields null here.
    for (const char* column : {"EmailAdresse", "Internet"}) {
        QLineEdit* l = m_lines.value(QLatin1String(column));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QLineEdit { color: #0050b0; }"));
    }
    m_lines.value(QStringLiteral("EmailAdresse"))->setToolTip(QStringLiteral("Klick: e-mail schreiben"));
    m_lines.value(QStringLiteral("Internet"))->setToolTip(QStringLiteral("Klick: Hompage öffnen"));
    // Stretch on the first empty row keeps the fields packed at the top when the box is taller
    // than its content.
    left->setRowStretch(leftRow, 1);
    right->setRowStretch(rightRow, 1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
}

void CompanyFieldsBox::showCompany(const Companies::Company& c) {
    for (const CompanyField& f : companyFields()) {
        if (QLineEdit* l = m_lines.value(f.column)) {
            l->setText(c.*(f.member));
            // Shows the start of a long text instead of its end.
            l->setCursorPosition(0);
        } else if (QPlainTextEdit* m = m_memos.value(f.column)) {
            m->setPlainText(c.*(f.member));
        }
    }
}

bool CompanyFieldsBox::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_lines.value(QStringLiteral("EmailAdresse")))
            Q_EMIT mailClicked();
        else if (watched == m_lines.value(QStringLiteral("Internet")))
            Q_EMIT homepageClicked();
    }
    // The click is only reported, not consumed; the event goes on through the base filter.
    return QGroupBox::eventFilter(watched, e);
}
