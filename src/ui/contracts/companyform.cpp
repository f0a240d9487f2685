/*
 * Builds the two-column company form in one of two uses. Display gives read-only fields, clickable
 * e-mail and homepage, and a browser switch. Entry gives editable fields with label buddies, a
 * minimum width and a required mark on the name. Each field is stored by column name in m_lines or
 * m_memos. showCompany, readInto and clear walk those maps through the member pointers of the
 * file-local table. Click signals come only from the event filter, which only Display installs.
 */
#include "companyform.h"

#include "contractwidgets.h"
#include "ui/common/appearance.h"
#include "ui/common/browserchoice.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A company's field: label, column and the member that holds the value.
struct CompanyField {
    QString label;
    QString column;
    QString Companies::Company::*member;
    bool multiLine = false;

    // The bank fields and the notes stand in the right-hand column.
    bool onRight() const {
        return multiLine || column == QLatin1String("Bank") || column == QLatin1String("Bankleitzahl") ||
               column == QLatin1String("Kontonummer");
    }
};

// The anonymous namespace keeps this table and its struct private to this file. Entry order is row
// order within each column.
const std::vector<CompanyField>& companyFields() {
    using C = Companies::Company;
    static const std::vector<CompanyField> fields = {
        {QStringLiteral("Firma:   "), QStringLiteral("Firma"), &C::companyName},
        {QStringLiteral("Ansprechpartner:"), QStringLiteral("Ansprechpartner"), &C::contactPerson},
        {QStringLiteral("Strasse / Haus-Nr.:"), QStringLiteral("Strasse"), &C::street},
        {QStringLiteral("Adresszusatz:"), QStringLiteral("Adresszusatz"), &C::addressExtra},
        {QStringLiteral("Postleitzahl:"), QStringLiteral("Postleitzahl"), &C::postcode},
        {QStringLiteral("Firmensitz / Ort:"), QStringLiteral("Ort"), &C::town},
        {QStringLiteral("Telefonnummer:"), QStringLiteral("Telefon"), &C::phone},
        {QStringLiteral("Handynummer:"), QStringLiteral("MobilesTelefon"), &C::mobilePhone},
        {QStringLiteral("Faxnummer:"), QStringLiteral("Faxnummer"), &C::fax},
        {QStringLiteral("e-mail:"), QStringLiteral("EmailAdresse"), &C::email},
        {QStringLiteral("Hompage:"), QStringLiteral("Internet"), &C::website},
        {QStringLiteral("Bank:"), QStringLiteral("Bank"), &C::bank},
        {QStringLiteral("Bankleitzahl:"), QStringLiteral("Bankleitzahl"), &C::bankCode},
        {QStringLiteral("Kontonummer:"), QStringLiteral("Kontonummer"), &C::accountNumber},
        {QStringLiteral("Öffnungszeiten:"), QStringLiteral("Oeffnungszeiten"), &C::openingHours, true},
        {QStringLiteral("Infos / Bemerkungen:"), QStringLiteral("Anmerkungen"), &C::notes, true},
    };
    return fields;
}

// The mark of a required field, large enough to be seen beside it.
QLabel* requiredMark(QWidget* parent) {
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("LabelPflichtfeld"));
    star->setToolTip(QStringLiteral("Pflichtfeld"));
    QFont big = star->font();
    big.setBold(true);
    // Bold, at 1.8 times the label's font size. The minimum width is the star's advance plus 8
    // pixels, so the star is not clipped.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    star->setFont(big);
    star->setAlignment(Qt::AlignCenter);
    star->setMinimumWidth(star->fontMetrics().horizontalAdvance(QLatin1Char('*')) + 8);
    Appearance::instance().addWarning(star);
    return star;
}

} // namespace

CompanyForm::CompanyForm(Use use, QWidget* parent) : QWidget(parent), m_use(use) {
    const bool entry = use == Use::Entry;
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(entry ? 18 : 16);
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    left->setVerticalSpacing(entry ? 5 : 4);
    right->setVerticalSpacing(entry ? 5 : 4);
    int leftRow = 0, rightRow = 0;
    for (const CompanyField& f : companyFields()) {
        const bool onRight = f.onRight();
        // The post-increment passes the current row and advances only the chosen column's counter,
        // so left rows run 0 to 10 and right rows 0 to 4.
        addRow(onRight ? right : left, onRight ? rightRow++ : leftRow++, f.label, f.column, f.multiLine);
    }
    // Stretch on the row after the last keeps the right column's fields at the top. The left
    // column gets the same only in Display.
    right->setRowStretch(rightRow, 1);
    if (entry) {
        // Entry gives both input columns at least 300 pixels instead of stretch factors.
        left->setColumnMinimumWidth(1, 300);
        right->setColumnMinimumWidth(1, 300);
        columns->addLayout(left);
        columns->addLayout(right);
    } else {
        left->setRowStretch(leftRow, 1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        // Only Display installs the filter, so mailClicked and homepageClicked never fire in Entry
        // use.
        makeAddressesClickable();
    }
}

void CompanyForm::addRow(QGridLayout* grid, int row, const QString& labelText, const QString& column,
                         bool multiLine) {
    const bool entry = m_use == Use::Entry;
    auto* label = new QLabel(labelText, this);
    QWidget* input;
    if (multiLine) {
        auto* memo = new QPlainTextEdit(this);
        if (!entry) {
            Appearance::instance().addData(memo);
            memo->setReadOnly(true);
        }
        memo->setFixedHeight(entry ? 96 : 92);
        m_memos.insert(column, memo);
        input = memo;
        grid->addWidget(label, row, 0, Qt::AlignTop);
    } else {
        // Every single-line field is a QLineEdit in both uses, which makeAddressesClickable and
        // field() rely on.
        QLineEdit* line = entry ? new QLineEdit(this) : ContractWidgets::readOnlyLine(this);
        m_lines.insert(column, line);
        input = line;
        grid->addWidget(label, row, 0);
    }
    input->setObjectName(QStringLiteral("Edit") + column);
    // The buddy ties each label to its input, so a mnemonic in the label moves focus to the field.
    if (entry)
        label->setBuddy(input);
    // The name field shares its cell with the required mark. The early return skips the plain
    // placement below.
    if (entry && column == QLatin1String("Firma")) {
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(input, 1);
        nameRow->addWidget(requiredMark(this));
        grid->addLayout(nameRow, row, 1);
        return;
    }
    grid->addWidget(input, row, 1);
    // The homepage opens in the browser chosen by the switch beside it.
    if (!entry && column == QLatin1String("Internet"))
        grid->addWidget(
            BrowserChoice::instance().createSwitchButton(this, QStringLiteral("ButtonBrowserFirma")), row, 2);
}

void CompanyForm::makeAddressesClickable() {
    // Each column named here must be a single-line field in the table, because the pointer from
    // value() is used without a check.
    for (const char* column : {"EmailAdresse", "Internet"}) {
        QLineEdit* l = m_lines.value(QLatin1String(column));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QLineEdit { color: #0050b0; }"));
    }
    m_lines.value(QStringLiteral("EmailAdresse"))->setToolTip(QStringLiteral("Klick: e-mail schreiben"));
    m_lines.value(QStringLiteral("Internet"))->setToolTip(QStringLiteral("Klick: Hompage öffnen"));
}

void CompanyForm::showCompany(const Companies::Company& c) {
    for (const CompanyField& f : companyFields()) {
        if (QLineEdit* l = m_lines.value(f.column)) {
            // QLineEdit::setText leaves the cursor at the end. In Entry use the cursor stays
            // there.
            l->setText(c.*(f.member));
            // Read-only fields show the start of a long text.
            if (m_use == Use::Display)
                l->setCursorPosition(0);
        } else if (QPlainTextEdit* m = m_memos.value(f.column)) {
            m->setPlainText(c.*(f.member));
        }
    }
}

void CompanyForm::readInto(Companies::Company& c) const {
    // Every table member is overwritten from its field, so the result does not depend on what c
    // held for those members.
    for (const CompanyField& f : companyFields()) {
        if (QLineEdit* l = m_lines.value(f.column))
            c.*(f.member) = l->text();
        else if (QPlainTextEdit* m = m_memos.value(f.column))
            c.*(f.member) = m->toPlainText();
    }
}

// Empties the widgets only; the form keeps no other company state.
void CompanyForm::clear() {
    for (QLineEdit* l : std::as_const(m_lines))
        l->clear();
    for (QPlainTextEdit* m : std::as_const(m_memos))
        m->clear();
}

bool CompanyForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_lines.value(QStringLiteral("EmailAdresse")))
            Q_EMIT mailClicked();
        else if (watched == m_lines.value(QStringLiteral("Internet")))
            Q_EMIT homepageClicked();
    }
    // Reporting the click does not consume it; the event continues through the base filter.
    return QWidget::eventFilter(watched, e);
}
