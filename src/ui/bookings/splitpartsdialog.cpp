#include "splitpartsdialog.h"

#include "bookings/bookingentry.h"
#include "categories/categories.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kExpenseText = QStringLiteral("Ausgabe");
const QString kIncomeText = QStringLiteral("Einnahme");
const QString kNoSubText = QStringLiteral("Ohne");

// Side buttons are not auto-default, so Return in any field goes to the take button, which is the
// dialog's default.
QPushButton* sideButton(const QString& text, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

SplitPartsDialog::SplitPartsDialog(Book& book, Money payment, const QString& paymentText, QWidget* parent)
    : QDialog(parent), m_book(book), m_payment(payment) {
    setObjectName(QStringLiteral("Aufteilung"));
    setWindowTitle(QStringLiteral("Buchung aufteilen"));
    // Read only once here. Every row's main list is filled from this copy, so a main category
    // added while the dialog is open is not offered.
    m_mainNames = Categories::mainNames(book, true);

    auto* outer = new QVBoxLayout(this);
    auto* head = new QLabel(paymentText, this);
    head->setObjectName(QStringLiteral("LabelZahlung"));
    head->setWordWrap(true);
    outer->addWidget(head);
    auto* hint =
        new QLabel(QStringLiteral("Den Betrag eines Teils verkleinern, dann mit Einfg einen neuen Teil für "
                                  "den Rest anlegen. Die Teile müssen zusammen genau die Zahlung ergeben."),
                   this);
    hint->setWordWrap(true);
    Appearance::instance().addHint(hint);
    outer->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The scroll area itself takes no focus, so Tab passes from the fields straight to the
    // buttons.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    m_grid = new QGridLayout(content);
    m_grid->setAlignment(Qt::AlignTop);
    const QStringList heads{QString(),
                            QStringLiteral("Hauptkategorie"),
                            QStringLiteral("Unterkategorie"),
                            QStringLiteral("Betrag"),
                            QStringLiteral("Art"),
                            QStringLiteral("Bemerkung")};
    for (int c = 0; c < heads.size(); ++c)
        m_grid->addWidget(new QLabel(heads.at(c), content), 0, c);
    m_grid->setColumnStretch(1, 3);
    m_grid->setColumnStretch(2, 3);
    m_grid->setColumnStretch(5, 4);
    scroll->setWidget(content);
    scroll->setMinimumHeight(220);
    outer->addWidget(scroll, 1);

    m_restLabel = new QLabel(this);
    m_restLabel->setObjectName(QStringLiteral("LabelRest"));
    QFont bold = m_restLabel->font();
    bold.setBold(true);
    m_restLabel->setFont(bold);
    outer->addWidget(m_restLabel);

    auto* buttons = new QHBoxLayout;
    auto* add = sideButton(QStringLiteral("&Neuer Teil"), QStringLiteral("ButtonTeilNeu"),
                           QStringLiteral("Einfg: ein neuer Teil mit dem Rest"), this);
    auto* remove =
        sideButton(QStringLiteral("Teil &entfernen"), QStringLiteral("ButtonTeilEntfernen"),
                   QStringLiteral("Strg+Entf (in einer Liste auch Entf): entfernt den Teil, in dem "
                                  "der Cursor steht"),
                   this);
    m_unsplitButton =
        sideButton(QStringLiteral("Aufteilung &aufheben"), QStringLiteral("ButtonAufteilungAufheben"),
                   QStringLiteral("Macht wieder eine Buchung mit der Kategorie des ersten Teils"), this);
    m_unsplitButton->hide();
    m_takeButton = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_takeButton->setObjectName(QStringLiteral("ButtonUebernehmen"));
    m_takeButton->setToolTip(
        QStringLiteral("Eingabetaste: übernimmt die Teile, wenn sie die Zahlung auf den Cent "
                       "ergeben"));
    m_takeButton->setDefault(true);
    auto* cancel = sideButton(QStringLiteral("Abbrechen"), QStringLiteral("ButtonAbbrechen"),
                              QStringLiteral("Esc: schließt ohne Änderung"), this);
    connect(add, &QPushButton::clicked, this, &SplitPartsDialog::addPart);
    connect(remove, &QPushButton::clicked, this, &SplitPartsDialog::removeCurrentPart);
    connect(m_unsplitButton, &QPushButton::clicked, this, &SplitPartsDialog::askUnsplit);
    connect(m_takeButton, &QPushButton::clicked, this, &SplitPartsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SplitPartsDialog::reject);
    // The Tab order of these buttons is set by layOutRows, which places them after the last row.
    for (QPushButton* b : {add, remove, m_unsplitButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_takeButton);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    resize(860, 360);
}

// Appends each part after any rows already there, so a second call would add to the first. With an
// empty list the dialog stays empty and the focus is not moved.
void SplitPartsDialog::setParts(const QList<BookingPart>& parts) {
    for (const BookingPart& p : parts)
        insertRow(int(m_rows.size()), p);
    layOutRows();
    showRest();
    if (!m_rows.empty())
        m_rows.front().main->setFocus();
}

// Creates one row for the whole payment, and its kind follows the payment's sign. A payment of
// -42,50 gives 42,50 as Ausgabe, and the rest starts at zero. A payment of zero counts as income.
void SplitPartsDialog::startWith(const CategoryPair& firstCategory) {
    BookingPart whole;
    whole.category = firstCategory;
    whole.amount = m_payment;
    whole.income = !m_payment.isNegative();
    insertRow(0, whole);
    layOutRows();
    showRest();
    // The first part's amount is the one to cut down first.
    m_rows.front().amount->setFocus();
    m_rows.front().amount->selectAll();
}

void SplitPartsDialog::offerUnsplit(bool on) {
    m_unsplitButton->setVisible(on);
}

// Builds the row's widgets as children of the grid's content widget, fills them from part and
// inserts the Row at index at of m_rows. Placing it in the grid is left to layOutRows.
int SplitPartsDialog::insertRow(int at, const BookingPart& part) {
    QWidget* content = m_grid->parentWidget();
    Row r;
    r.number = new QLabel(content);
    r.main = new QComboBox(content);
    // Item 0 is empty and means no main category has been chosen; readParts refuses a row that
    // still shows it.
    r.main->addItem(QString());
    r.main->addItems(m_mainNames);
    r.sub = new QComboBox(content);
    r.amount = new QLineEdit(content);
    r.amount->setAlignment(Qt::AlignRight);
    // Allows digits and dots (up to 17 characters) for the whole part, then a comma and at most
    // two decimals. So 1.234,56 is accepted and a third decimal cannot be typed.
    r.amount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,17}(,[0-9]{0,2})?")), r.amount));
    r.kind = new QComboBox(content);
    r.kind->addItems({kExpenseText, kIncomeText});
    r.remark = new QLineEdit(content);
    r.remark->setMaxLength(255);

    // Main 0 keeps the empty item. Setting the text here does not refill the sub list, because the
    // connection that does so is made further down. That is why fillSubs is called explicitly once
    // the main is set.
    if (part.category.main != 0) {
        r.main->setCurrentText(Categories::mainNameOf(m_book, part.category.main));
    }
    // The field holds the absolute amount, and the sign lives in the kind box. A zero amount
    // leaves the field empty.
    if (!part.amount.isZero())
        r.amount->setText(part.amount.abs().toText(true));
    r.kind->setCurrentIndex(part.income ? 1 : 0);
    r.remark->setText(part.info);
    fillSubs(r, part.category.sub);

    const QString tip = QStringLiteral("Tab: nächstes Feld, Einfg: neuer Teil, Strg+Entf: Teil entfernen");
    for (QWidget* w : std::initializer_list<QWidget*>{r.main, r.sub, r.amount, r.kind, r.remark}) {
        w->installEventFilter(this);
        w->setToolTip(tip);
    }
    QComboBox* main = r.main;
    QComboBox* sub = r.sub;
    // Captures the widgets rather than a row index, because inserting or removing rows shifts the
    // indexes; the row is found again by its widgets. A new main category restarts its sub at 1,
    // which fillSubs shows as Ohne when that item is listed, otherwise as the first sub.
    connect(main, &QComboBox::currentIndexChanged, this, [this, main, sub] {
        for (const Row& row : m_rows)
            if (row.main == main && row.sub == sub)
                fillSubs(row, 1);
    });
    connect(r.amount, &QLineEdit::textChanged, this, &SplitPartsDialog::showRest);
    connect(r.kind, &QComboBox::currentIndexChanged, this, &SplitPartsDialog::showRest);
    // Row holds only widget pointers, so the copy in the vector refers to the same widgets.
    m_rows.insert(m_rows.begin() + at, r);
    return at;
}

// Refills the sub list for the row's current main category and selects sub, with the sub box's
// signals blocked meanwhile. A main without subcategories, or no main at all (number 0), gets a
// single disabled Ohne item, and readParts then leaves the part's sub unset. Sub 0, sub 1 and any
// name not found select Ohne if listed, else item 0.
void SplitPartsDialog::fillSubs(const Row& row, qint64 sub) {
    const QSignalBlocker quiet(row.sub);
    row.sub->clear();
    const qint64 mainNr = Categories::mainNumber(m_book, row.main->currentText()).value_or(0);
    const QStringList subs = BookingEntry::subcategories(m_book, mainNr);
    if (subs.isEmpty()) {
        row.sub->addItem(kNoSubText);
        row.sub->setEnabled(false);
        return;
    }
    row.sub->setEnabled(true);
    row.sub->addItems(subs);
    const QString name = sub > 1 ? Categories::subNameOf(m_book, mainNr, sub) : QString();
    const int at = row.sub->findText(name.isEmpty() ? kNoSubText : name);
    row.sub->setCurrentIndex(at < 0 ? 0 : at);
}

// Re-adds every row at grid line index + 1 and rewrites its number, so after an insert or removal
// the numbers and grid lines follow m_rows. The Tab chain runs through each row's five fields in
// order and then through the dialog's own push buttons.
void SplitPartsDialog::layOutRows() {
    QWidget* previous = nullptr;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        const int line = int(i) + 1;
        r.number->setText(QStringLiteral("%1.").arg(line));
        m_grid->addWidget(r.number, line, 0);
        m_grid->addWidget(r.main, line, 1);
        m_grid->addWidget(r.sub, line, 2);
        m_grid->addWidget(r.amount, line, 3);
        m_grid->addWidget(r.kind, line, 4);
        m_grid->addWidget(r.remark, line, 5);
        // Shown now, not when the layout gets round to it: a new part takes the focus at once.
        for (QWidget* w :
             std::initializer_list<QWidget*>{r.number, r.main, r.sub, r.amount, r.kind, r.remark})
            w->setVisible(true);
        for (QWidget* w : std::initializer_list<QWidget*>{r.main, r.sub, r.amount, r.kind, r.remark}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    // The buttons follow the last part.
    if (previous)
        for (QPushButton* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            setTabOrder(previous, b);
            previous = b;
        }
}

// Returns the index of the row whose field has the focus, or -1 when the focus is elsewhere, for
// example on a button.
int SplitPartsDialog::focusedRow() const {
    const QWidget* focus = focusWidget();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{r.main, r.sub, r.amount, r.kind, r.remark})
            if (w == focus)
                return int(i);
    }
    return -1;
}

// An empty or unreadable amount counts as zero, so the rest can still be shown while a field is
// half typed.
Money SplitPartsDialog::rest() const {
    Money sum;
    for (const Row& r : m_rows)
        sum += BookingEntry::signedAmount(r.amount->text(), r.kind->currentIndex() == 1).value_or(Money());
    return m_payment - sum;
}

// Builds the palette from the dialog's palette each time, so a rest of zero returns the label to
// the normal colour.
void SplitPartsDialog::showRest() {
    const Money left = rest();
    m_restLabel->setText(QStringLiteral("Rest: %1").arg(left.toCurrency()));
    // Red, readable on the style in force, until the parts make up the payment.
    QPalette p = palette();
    if (!left.isZero())
        p.setColor(QPalette::WindowText, Appearance::warningColour());
    m_restLabel->setPalette(p);
}

// Inserts the new part after the focused row, or at the end when no row has the focus, and gives
// it the rest. Its kind follows the rest's sign; a zero rest leaves the field empty and uses the
// payment's kind. Example: with a payment of -100,00 and the first row cut to 70,00 Ausgabe, the
// rest is -30,00, so the new row shows 30,00 Ausgabe.
void SplitPartsDialog::addPart() {
    const int current = focusedRow();
    const int at = current < 0 ? int(m_rows.size()) : current + 1;
    const Money left = rest();
    BookingPart part;
    part.amount = left;
    part.income = left.isZero() ? !m_payment.isNegative() : !left.isNegative();
    insertRow(at, part);
    layOutRows();
    showRest();
    m_rows.at(at).main->setFocus(Qt::TabFocusReason);
}

void SplitPartsDialog::removeCurrentPart() {
    if (m_rows.empty())
        return;
    int at = focusedRow();
    if (at < 0)
        at = int(m_rows.size()) - 1;
    // The row is copied before the erase, which would invalidate a reference into the vector.
    const Row r = m_rows.at(at);
    m_rows.erase(m_rows.begin() + at);
    for (QWidget* w : std::initializer_list<QWidget*>{r.number, r.main, r.sub, r.amount, r.kind, r.remark}) {
        m_grid->removeWidget(w);
        w->hide();
        // Deleted later rather than at once, because this may run from a key event of one of these
        // very widgets, through eventFilter.
        w->deleteLater();
    }
    layOutRows();
    showRest();
    // The focus goes to the row now at the same index, or to the new last row. With no rows left
    // it goes to the take button.
    if (!m_rows.empty())
        m_rows.at(std::min<size_t>(at, m_rows.size() - 1)).main->setFocus(Qt::TabFocusReason);
    else
        m_takeButton->setFocus();
}

// Reads the rows in order and stops at the first one that cannot be read. refusal, which must not
// be null, then gets the message with a Teil n: prefix, and the result is empty. An empty amount
// field leaves the part's amount at its default and is left to the store's check in accept.
QList<BookingPart> SplitPartsDialog::readParts(QString* refusal) const {
    QList<BookingPart> out;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        const QString part = QStringLiteral("Teil %1: ").arg(i + 1);
        BookingPart p;
        const auto main = Categories::mainNumber(m_book, r.main->currentText());
        if (r.main->currentText().isEmpty() || !main) {
            *refusal = part + QStringLiteral("es ist noch keine Kategorie gewählt.");
            return {};
        }
        p.category.main = *main;
        // A sub name that is not found becomes 1.
        if (r.sub->isEnabled())
            p.category.sub = Categories::subNumber(m_book, r.sub->currentText(), *main).value_or(1);
        p.income = r.kind->currentIndex() == 1;
        if (!r.amount->text().trimmed().isEmpty()) {
            QString error;
            const auto amount = BookingEntry::signedAmount(r.amount->text(), p.income, &error);
            if (!amount) {
                *refusal = part + error;
                return {};
            }
            p.amount = *amount;
        }
        p.info = r.remark->text().trimmed();
        out << p;
    }
    return out;
}

// The store's rules are checked only when every row could be read. On a refusal the message is
// shown and the dialog stays open with its fields unchanged.
void SplitPartsDialog::accept() {
    QString refusal;
    const QList<BookingPart> parts = readParts(&refusal);
    if (refusal.isEmpty())
        refusal = BookingStore(m_book).partsRefusal(m_payment, parts);
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    m_taken = parts;
    m_unsplit = false;
    QDialog::accept();
}

// Ends the dialog as accepted but with no parts and m_unsplit set, without the checks of accept.
// The caller tells the two outcomes apart with unsplitChosen.
void SplitPartsDialog::askUnsplit() {
    if (!Messages::question(
            QStringLiteral("Die Aufteilung aufheben? Die Buchung behält die Kategorie des ersten Teils.")))
        return;
    m_taken.clear();
    m_unsplit = true;
    QDialog::accept();
}

// Watches the key presses of each row's fields; insertRow installs it. Insert alone adds a part.
// Ctrl+Delete removes a part from any field, but plain Delete only from a combo box, since in a
// line edit it deletes text. Handled keys are swallowed.
bool SplitPartsDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool onList = qobject_cast<QComboBox*>(watched) != nullptr;
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            addPart();
            return true;
        }
        if (key->key() == Qt::Key_Delete &&
            (key->modifiers() == Qt::ControlModifier || (onList && key->modifiers() == Qt::NoModifier))) {
            removeCurrentPart();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
