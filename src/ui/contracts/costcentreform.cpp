/*
 * Builds the input form of a cost centre in one of two layouts, chosen once by Kind. The
 * constructor creates the widgets both layouts share, then addNewRows or addEditRows creates the
 * rest and places the rows; widgets the other kind owns stay null. setBook has to come before
 * fillCompanies and fillCategories, since without a book those leave only the placeholder company
 * and an empty category box. Each change of the main category refills the sub-category box from
 * the same book through fillSubCategories.
 */
#include "costcentreform.h"

#include "categories/categories.h"
#include "contracts/companies.h"
#include "contracts/intervals.h"
#include "contractwidgets.h"
#include "ui/common/appearance.h"
#include "ui/common/datefield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

namespace {

// Puts the widgets side by side in a new horizontal layout. With stretch, a trailing stretch keeps
// them at their own size on the left. The layout has no parent until the caller hands it to a form
// row.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    if (stretch)
        r->addStretch();
    return r;
}

} // namespace

CostCentreForm::CostCentreForm(Kind kind, QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_name = new QLineEdit(this);
    // The name edit gets a different object name per kind, so code that finds it by name must
    // match the kind.
    m_name->setObjectName(kind == Kind::New ? QStringLiteral("EditBeschreibung")
                                            : QStringLiteral("EditKostenstelle"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditKundennummer"));
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("BoxFirma"));
    m_tax = new QCheckBox(QStringLiteral("steuerrelevant"), this);
    m_tax->setObjectName(QStringLiteral("CheckSteuerrelevant"));
    m_main = new QComboBox(this);
    m_main->setObjectName(QStringLiteral("BoxHauptkategorie"));
    // Both adders place the shared widgets created above, and each also creates m_sub. That is why
    // the connect below can only come after this call.
    if (kind == Kind::New)
        addNewRows(form);
    else
        addEditRows(form);
    // The signal also fires on changes made by code. fillCategories blocks it during its refill
    // and fills the sub-categories itself, so the box is filled once and not for every
    // intermediate index.
    connect(m_main, &QComboBox::currentIndexChanged, this,
            [this] { fillSubCategories(m_sub, m_book, m_main); });
}

// The fields shared by both kinds, created in the order of the tab chain: the category
// rows follow the main category.
void CostCentreForm::addNewRows(QFormLayout* form) {
    auto* manage = new QPushButton(QStringLiteral("Verwalten"), this);
    manage->setObjectName(QStringLiteral("ButtonKategorien"));
    manage->setToolTip(QStringLiteral("Kategorien Verwalten"));
    manage->setAutoDefault(false);
    // Does nothing until setCategoryManager has given a manager.
    connect(manage, &QPushButton::clicked, this, [this] {
        if (!m_manageCategories)
            return;
        // The main category is remembered by text, because fillCategories(0) rebuilds the box and
        // falls back to its first entry.
        const QString keep = m_main->currentText();
        m_manageCategories();
        fillCategories(0);
        // Only an index above 0 is restored: after the refill, index 0 is already current, and -1
        // means the name is gone. Restoring fires currentIndexChanged, so the subs of the kept
        // main are filled. The sub choice itself is not kept.
        if (const int at = keep.isEmpty() ? -1 : m_main->findText(keep); at > 0)
            m_main->setCurrentIndex(at);
    });
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("BoxUnterkategorie"));
    m_interval = new QComboBox(this);
    m_interval->setObjectName(QStringLiteral("BoxZahlungszyklus"));
    m_start = dateEdit(this);
    m_start->setObjectName(QStringLiteral("DateVertragsbeginn"));
    m_start->setFieldName(QStringLiteral("Vertragsbeginn"));
    m_endless = new QCheckBox(QStringLiteral("nicht bestimmt"), this);
    m_endless->setObjectName(QStringLiteral("CheckNichtBestimmt"));
    m_endless->setToolTip(QStringLiteral(
        "checked: Die Zahlung wird für 2 Jahre, im vorraus eingetragen und automatisch verlängert"));
    m_end = dateEdit(this);
    m_end->setObjectName(QStringLiteral("DateVertragsende"));
    m_end->setFieldName(QStringLiteral("Vertragsende"));
    m_end->setToolTip(QStringLiteral("Die Zahlung wird bis zum Datum, im vorraus eingetragen"));
    // The end date is usable only while "nicht bestimmt" is off. toggled fires on changes only, so
    // the start state follows the unchecked box.
    connect(m_endless, &QCheckBox::toggled, m_end, [this](bool on) { m_end->setEnabled(!on); });
    m_cancellation = dateEdit(this);
    m_cancellation->setObjectName(QStringLiteral("DateKuendigung"));
    m_cancellation->setFieldName(QStringLiteral("frühst mögl.Kündig."));
    m_watch = new QCheckBox(QStringLiteral("Kündigungs Datum / Zeitraum überwachen"), this);
    m_watch->setObjectName(QStringLiteral("CheckUeberwachen"));
    m_notice = new QLineEdit(this);
    m_notice->setObjectName(QStringLiteral("EditLaufzeit"));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("MemoBemerkung"));
    m_remarks->setFixedHeight(70);

    // Stretch factor 1 on index 0 gives the company box all extra width, while the tax box keeps
    // its size. The main-category row below does the same for the "Verwalten" button.
    auto* companyRow = row({m_company, m_tax}, false);
    companyRow->setStretch(0, 1);
    auto* mainRow = row({m_main, manage}, false);
    mainRow->setStretch(0, 1);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(m_endless);
    endRow->addSpacing(12);
    endRow->addWidget(new QLabel(QStringLiteral("Vertragsende:"), this));
    endRow->addWidget(m_end);
    endRow->addStretch();
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addWidget(m_cancellation);
    cancelRow->addSpacing(12);
    cancelRow->addWidget(m_watch);
    cancelRow->addStretch();
    auto* noticeColumn = new QVBoxLayout;
    noticeColumn->setSpacing(2);
    noticeColumn->addWidget(m_notice);
    auto* example = new QLabel(
        QStringLiteral("(z.B.: 2 Monate zum Quartalsende im Vorraus, nur als Stütze zur ev.Kündigung)"),
        this);
    Appearance::instance().addHint(example);
    noticeColumn->addWidget(example);

    form->addRow(QStringLiteral("Beschreibung:"), m_name);
    form->addRow(QStringLiteral("Kundennummer:"), m_number);
    form->addRow(QStringLiteral("zugehörige Firma:"), companyRow);
    form->addRow(QStringLiteral("Hauptkategorie:"), mainRow);
    form->addRow(QStringLiteral("Unterkategorie:"), m_sub);
    form->addRow(QStringLiteral("Zahlungszyklus:"), m_interval);
    form->addRow(QStringLiteral("Vertragsbeginn:"), row({m_start}));
    // The empty label puts the end row in the field column, under the start date.
    form->addRow(QString(), endRow);
    form->addRow(QStringLiteral("frühst mögl.Kündig.:"), cancelRow);
    form->addRow(QStringLiteral("Infotext zu Kündigung:"), noticeColumn);
    form->addRow(QStringLiteral("Bemerkung:"), m_remarks);
}

// The edit layout has no interval, end date or remark. It adds "no date yet", the step buttons and
// the note sheet box, and the main category gets no "Verwalten" button.
void CostCentreForm::addEditRows(QFormLayout* form) {
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("BoxUnterkategorie"));
    m_start = dateEdit(this);
    m_start->setObjectName(QStringLiteral("DateVertragsbeginn"));
    m_start->setFieldName(QStringLiteral("Vertragsbeginn"));
    m_noDate = new QCheckBox(QStringLiteral("Noch kein Datum eingetragen"), this);
    m_noDate->setObjectName(QStringLiteral("CheckKeinDatum"));
    // Checking "Noch kein Datum eingetragen" disables the cancellation date and its step buttons.
    // Unchecking enables them again.
    connect(m_noDate, &QCheckBox::toggled, this, [this](bool on) { setCancellationEnabled(!on); });
    m_cancellation = dateEdit(this);
    m_cancellation->setObjectName(QStringLiteral("DateKuendigung"));
    m_cancellation->setFieldName(QStringLiteral("frühst mögl.Kündig."));
    // Also fills m_stepButtons. In the New kind the array stays all null, which
    // setCancellationEnabled allows for.
    QWidget* steps = cancellationSteps();
    m_watch = new QCheckBox(QStringLiteral("Kündigungs Datum / Zeitraum überwachen"), this);
    m_watch->setObjectName(QStringLiteral("CheckUeberwachen"));
    m_notice = new QLineEdit(this);
    m_notice->setObjectName(QStringLiteral("EditLaufzeit"));
    m_noteSheet = new QComboBox(this);
    m_noteSheet->setObjectName(QStringLiteral("BoxMerkzettel"));

    auto* companyRow = row({m_company, m_tax}, false);
    companyRow->setStretch(0, 1);
    form->addRow(QStringLiteral("Kostenstelle:"), m_name);
    form->addRow(QStringLiteral("Kundennummer:"), m_number);
    form->addRow(QStringLiteral("Firma:"), companyRow);
    form->addRow(QStringLiteral("Hauptkategorie:"), m_main);
    form->addRow(QStringLiteral("Unterkategorie:"), m_sub);
    form->addRow(QStringLiteral("Vertragsbegin:"), row({m_start}));
    form->addRow(QString(), m_noDate);
    form->addRow(QStringLiteral("frühst mögl.Kündig.:"), row({m_cancellation, steps}));
    form->addRow(QString(), m_watch);
    form->addRow(QStringLiteral("Infotext zu Kündigung:"), m_notice);
    form->addRow(QStringLiteral("Merkzettel zuweisen:"), m_noteSheet);
}

// The buttons beside the cancellation date that move it by a month or a year.
QWidget* CostCentreForm::cancellationSteps() {
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    // One entry per button. The loop bound of 4 matches both this table and m_stepButtons[4].
    const struct {
        const char* text;
        const char* hint;
        Intervals::CalendarStep step;
    } steps[] = {
        {"◀ M", "einen Monat zurück", Intervals::CalendarStep::MonthBack},
        {"M ▶", "einen Monat vor", Intervals::CalendarStep::MonthForward},
        {"◀ J", "ein Jahr zurück", Intervals::CalendarStep::YearBack},
        {"J ▶", "ein Jahr vor", Intervals::CalendarStep::YearForward},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(steps[i].text), box);
        b->setToolTip(QString::fromUtf8(steps[i].hint));
        b->setAutoDefault(false);
        b->setFixedWidth(44);
        line->addWidget(b);
        m_stepButtons[i] = b;
        // Each button captures its own step by value, so the lambda doesn't depend on the table,
        // which ends with this function.
        connect(b, &QPushButton::clicked, this, [this, step = steps[i].step] {
            // A field without a date is left as it is. Otherwise the date moves by the step, e.g.
            // MonthForward on a cancellation date.
            if (m_cancellation->hasDate())
                m_cancellation->setDate(Intervals::step(m_cancellation->date(), step));
        });
    }
    return box;
}

void CostCentreForm::setCancellationEnabled(bool on) {
    m_cancellation->setEnabled(on);
    // Null entries are skipped: in the New kind no step buttons exist.
    for (QPushButton* b : m_stepButtons)
        if (b)
            b->setEnabled(on);
}

void CostCentreForm::fillCompanies(qint64 select) {
    m_company->clear();
    // The placeholder carries number 0. Selecting 0, or any number not listed, ends on it:
    // findData gives -1, and max(0, -1) is index 0.
    m_company->addItem(QStringLiteral("noch keine Firma gewählt"), qint64(0));
    if (m_book)
        for (const QString& name : Companies::names(*m_book))
            if (const auto nr = Companies::numberOf(*m_book, name))
                m_company->addItem(name, *nr);
    m_company->setCurrentIndex(std::max(0, m_company->findData(select)));
}

void CostCentreForm::fillCategories(qint64 selectMain, qint64 selectSub) {
    {
        // The blocker lasts until the closing brace, so clear, fill and select run silently. Only
        // the explicit call after it fills the subs, with selectSub.
        const QSignalBlocker block(m_main);
        m_main->clear();
        if (m_book)
            for (const auto& [nr, name] : Categories::mainEntries(*m_book))
                m_main->addItem(name, nr);
        // An unknown selectMain, e.g. 7 when no main has that number, gives -1 from findData and
        // so the first main category.
        m_main->setCurrentIndex(std::max(0, m_main->findData(selectMain)));
    }
    fillSubCategories(m_sub, m_book, m_main, selectSub);
}

qint64 CostCentreForm::chosenSub() const {
    // Gives the number stored with the chosen sub-category. When none is chosen (index -1, e.g. an
    // empty box), it gives 1.
    return m_sub->currentIndex() >= 0 ? m_sub->currentData().toLongLong() : 1;
}
