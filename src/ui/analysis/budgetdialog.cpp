/*
 * Builds the dialog for setting one budget: a form choosing which budget (category, expense or
 * income, first month) and a box for its amounts, with a label naming the stored budget in force.
 * prepare fills the combo boxes from the book and selects a key and month. fillAmounts then looks
 * up the stored version in force and copies its amounts into the fields. Every later change of
 * category, kind or month calls fillAmounts again unless m_filling is set, which mutes the signals
 * fired while combo boxes are refilled. input gathers the fields into a Budgets::Input, and accept
 * closes the dialog only when save got it through Budgets::set.
 */
#include "budgetdialog.h"

#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "categories/categories.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

BudgetDialog::BudgetDialog(Book& book, QWidget* parent) : QDialog(parent), m_book(book) {
    setObjectName(QStringLiteral("BudgetDialog"));
    setWindowTitle(QStringLiteral("Budget festlegen"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildBudgetKeyForm());
    layout->addWidget(buildAmountBox());

    m_existing = new QLabel(this);
    m_existing->setObjectName(QStringLiteral("LabelBisher"));
    m_existing->setWordWrap(true);
    Appearance::instance().addHint(m_existing);
    layout->addWidget(m_existing);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Speichern"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("ButtonSpeichern"));
    save->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ButtonAbbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &BudgetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Needed here because "jeden Monat" is checked before modeGroup is connected, so no toggle
    // ever ran showMode; without this call all twelve month fields would start enabled next to the
    // single amount.
    showMode();
}

QFormLayout* BudgetDialog::buildBudgetKeyForm() {
    auto* form = new QFormLayout;
    m_main = new QComboBox(this);
    m_main->setObjectName(QStringLiteral("ComboHauptkategorie"));
    m_main->setMinimumWidth(260);
    form->addRow(QStringLiteral("Hauptkategorie:"), m_main);
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("ComboUnterkategorie"));
    form->addRow(QStringLiteral("Unterkategorie:"), m_sub);

    auto* kind = new QHBoxLayout;
    m_expense = new QRadioButton(QStringLiteral("Ausgaben"), this);
    m_expense->setObjectName(QStringLiteral("RadioAusgaben"));
    m_income = new QRadioButton(QStringLiteral("Einnahmen"), this);
    m_income->setObjectName(QStringLiteral("RadioEinnahmen"));
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->addButton(m_expense);
    kindGroup->addButton(m_income);
    m_expense->setChecked(true);
    kind->addWidget(m_expense);
    kind->addWidget(m_income);
    kind->addStretch();
    form->addRow(QStringLiteral("Art:"), kind);

    auto* from = new QHBoxLayout;
    m_fromMonth = new QComboBox(this);
    m_fromMonth->setObjectName(QStringLiteral("ComboAbMonat"));
    // Item data is the month number 1 to 12, which input reads back as fromMonth; the index is
    // month − 1, which prepare relies on when it selects a month.
    for (int m = 1; m <= 12; ++m)
        m_fromMonth->addItem(monthName(m), m);
    m_fromYear = new QSpinBox(this);
    m_fromYear->setObjectName(QStringLiteral("SpinAbJahr"));
    // QSpinBox clamps setValue to this range, so prepare with a year outside 1990 to 2200 shows
    // the nearest bound. With the group separator off, a year reads as 2024 rather than with a
    // thousands separator.
    m_fromYear->setRange(1990, 2200);
    m_fromYear->setGroupSeparatorShown(false);
    from->addWidget(m_fromMonth);
    from->addWidget(m_fromYear);
    from->addStretch();
    form->addRow(QStringLiteral("gilt ab:"), from);

    // Another budget, another amount: the fields show the one in force then.
    connect(m_main, &QComboBox::currentIndexChanged, this, [this] {
        // The sub list depends on the main category, so it is refilled first; fillSubs selects
        // "(ganze Hauptkategorie)" again, and fillAmounts then reads the new pair.
        if (!m_filling) {
            fillSubs();
            fillAmounts();
        }
    });
    for (QComboBox* c : {m_sub, m_fromMonth})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                fillAmounts();
        });
    connect(m_fromYear, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            fillAmounts();
    });
    // buttonToggled fires for the button turned off and for the one turned on; reacting only to
    // "on" runs fillAmounts once per switch.
    connect(kindGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on && !m_filling)
            fillAmounts();
    });
    return form;
}

QGroupBox* BudgetDialog::buildAmountBox() {
    auto* amounts = new QGroupBox(QStringLiteral("Betrag"), this);
    auto* grid = new QGridLayout(amounts);
    m_everyMonth = new QRadioButton(QStringLiteral("jeden Monat"), amounts);
    m_everyMonth->setObjectName(QStringLiteral("RadioJedenMonat"));
    m_perMonth = new QRadioButton(
        QStringLiteral("je Monat des Jahres (z.B. eine Jahresrechnung in ihrem Monat)"), amounts);
    m_perMonth->setObjectName(QStringLiteral("RadioJeMonat"));
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(m_everyMonth);
    modeGroup->addButton(m_perMonth);
    m_everyMonth->setChecked(true);
    m_amount = new QLineEdit(amounts);
    m_amount->setObjectName(QStringLiteral("EditBetrag"));
    m_amount->setPlaceholderText(QStringLiteral("z.B. 1.234,50"));
    m_amount->setAlignment(Qt::AlignRight);
    // Room for the hint with the frame and the padding of the wider styles, also while the
    // field has the focus.
    m_amount->setMinimumWidth(
        m_amount->fontMetrics().horizontalAdvance(m_amount->placeholderText() + QStringLiteral("000")) + 24);
    grid->addWidget(m_everyMonth, 0, 0, 1, 2);
    grid->addWidget(m_amount, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("€"), amounts), 0, 4);
    grid->addWidget(m_perMonth, 1, 0, 1, 6);
    for (int m = 1; m <= 12; ++m) {
        auto* label = new QLabel(monthName(m) + QLatin1Char(':'), amounts);
        auto* edit = new QLineEdit(amounts);
        edit->setObjectName(QStringLiteral("EditBetrag%1").arg(m));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(110);
        label->setBuddy(edit);
        // Months 1 to 6 go in rows 2 to 7 at columns 0 and 1, months 7 to 12 in the same rows at
        // columns 3 and 4. For example m = 8 gives row 2 + 7 % 6 = 3 and column 7 / 6 * 3 = 3.
        // Column 2 stays an empty gap, kept at least 24 pixels wide below.
        const int row = 2 + (m - 1) % 6, column = (m - 1) / 6 * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        m_months[size_t(m - 1)] = edit;
    }
    grid->setColumnMinimumWidth(2, 24);
    connect(modeGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            showMode();
    });
    return amounts;
}

void BudgetDialog::prepare(const Budgets::Key& key, int year, int month) {
    // While m_filling is true, clearing and selecting items fires no fillAmounts on half-set
    // fields; the lookup runs once at the end with the whole key.
    m_filling = true;
    m_main->clear();
    for (const auto& [nr, name] : Categories::mainEntries(m_book))
        m_main->addItem(name, nr);
    const int at = m_main->findData(key.main);
    // A main number not in the list, such as 0, selects the first main category; a sub that is not
    // found selects "(ganze Hauptkategorie)".
    m_main->setCurrentIndex(at >= 0 ? at : 0);
    fillSubs();
    const int subAt = m_sub->findData(key.sub);
    m_sub->setCurrentIndex(subAt >= 0 ? subAt : 0);
    (key.income ? m_income : m_expense)->setChecked(true);
    m_fromYear->setValue(year);
    // The month is clamped, so 0 selects January and 13 selects December.
    m_fromMonth->setCurrentIndex(std::clamp(month, 1, 12) - 1);
    m_filling = false;
    fillAmounts();
    m_amount->setFocus();
    m_amount->selectAll();
}

void BudgetDialog::fillSubs() {
    // m_filling is saved and restored, so the call works both inside prepare, where it is already
    // true, and from the main-combo handler, where it is false. Clearing m_sub fires
    // currentIndexChanged, which must not run fillAmounts.
    const bool was = m_filling;
    m_filling = true;
    m_sub->clear();
    // Sub number 0 stands for the whole main category. When the main combo is empty its data
    // converts to 0, and only this entry is listed.
    m_sub->addItem(QStringLiteral("(ganze Hauptkategorie)"), 0);
    const qint64 main = m_main->currentData().toLongLong();
    if (main > 0)
        for (const auto& [nr, name] : Categories::subEntries(m_book, main))
            m_sub->addItem(name, nr);
    m_filling = was;
}

Budgets::Input BudgetDialog::input() const {
    // Amounts stay raw text, as typed. Both the single amount and all twelve month texts are
    // passed whatever the mode, and parsing them is left to Budgets::set.
    Budgets::Input in;
    in.key.main = m_main->currentData().toLongLong();
    in.key.sub = m_sub->currentData().toLongLong();
    in.key.income = m_income->isChecked();
    in.fromYear = m_fromYear->value();
    in.fromMonth = m_fromMonth->currentData().toInt();
    in.everyMonth = m_everyMonth->isChecked();
    in.amount = m_amount->text();
    for (int m = 0; m < 12; ++m)
        in.amounts[size_t(m)] = m_months[size_t(m)]->text();
    return in;
}

void BudgetDialog::fillAmounts() {
    const Budgets::Input in = input();
    QList<Budgets::Budget> versions;
    try {
        // A DbError leaves versions empty, so the dialog then reports that no budget holds yet,
        // instead of failing.
        versions = Budgets::versionsOf(Budgets::all(m_book), in.key);
    } catch (const DbError&) {
    }
    const Budgets::Budget* current = Budgets::versionIn(versions, in.fromYear, in.fromMonth);
    if (!current) {
        m_existing->setText(QStringLiteral("Für diese Kategorie gilt in diesem Monat noch kein Budget."));
        // Amounts of the budget shown before belong to another category or month: kept, they
        // would be saved for this one. What the user typed for a new budget stays.
        if (m_showsStored) {
            m_amount->clear();
            for (QLineEdit* e : m_months)
                e->clear();
            m_showsStored = false;
        }
        return;
    }
    // Marks the fields as taken from storage, so a later switch to a key without a budget clears
    // them.
    m_showsStored = true;
    m_existing->setText(
        QStringLiteral("Bisher gilt ab %1 %2: %3. Ein Budget ab einem späteren Monat gilt von "
                       "dort an; die Monate davor behalten ihren Plan.")
            .arg(monthName(current->fromMonth))
            .arg(current->fromYear)
            .arg(current->everyMonth ? current->amounts[0].toCurrency() + QStringLiteral(" je Monat")
                                     : QStringLiteral("Beträge je Monat")));
    (current->everyMonth ? m_everyMonth : m_perMonth)->setChecked(true);
    // In every-month mode the amount is read from amounts[0]; the fields of the other mode are
    // emptied so they hold nothing stale.
    m_amount->setText(current->everyMonth ? current->amounts[0].toText() : QString());
    for (int m = 0; m < 12; ++m)
        m_months[size_t(m)]->setText(current->everyMonth ? QString() : current->amounts[size_t(m)].toText());
}

// Only the fields of the checked mode can be edited: either the single amount or the twelve month
// fields.
void BudgetDialog::showMode() {
    const bool every = m_everyMonth->isChecked();
    m_amount->setEnabled(every);
    for (QLineEdit* e : m_months)
        e->setEnabled(!every);
}

bool BudgetDialog::save() {
    Budgets::Outcome out;
    try {
        // A database error is shown as an error, and a refusal from Budgets::set as a warning. In
        // both cases false keeps the dialog open with its input.
        out = Budgets::set(m_book, input());
    } catch (const DbError& e) {
        Messages::error(e.message());
        return false;
    }
    if (!out.ok) {
        Messages::warning(out.refusal);
        // In per-month mode the focus stays where it was, since the refusal could concern any of
        // the twelve fields.
        if (m_everyMonth->isChecked())
            m_amount->setFocus();
        return false;
    }
    return true;
}

void BudgetDialog::accept() {
    // The button box's accepted signal is connected to this override, so "Speichern" closes the
    // dialog only after a successful save.
    if (save())
        QDialog::accept();
}
