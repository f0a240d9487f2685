/*
 * Moves an amount from the open book (m_book) into another book chosen from the book list, with
 * saved category templates for each source/target pair. The constructor builds the widgets and
 * makes sure the template file exists. The first show runs prepare, which fills the source
 * categories and the target book list and then opens the target through chooseTarget, which loads
 * the templates. While m_filling is set, the combo handlers ignore changes made by code, so only
 * user choices refill lists or drop an applied template. Every way of closing passes through done,
 * which stores the last template name, closes the target and lets the next show prepare again.
 */
#include "transferdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/money.h"
#include "app/settings.h"
#include "bookings/transfer.h"
#include "store/booklist.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Window title whenever no template is applied; applyTemplate replaces it with the template's
// name.
const QString kCaption = QStringLiteral("Umbuchen auf ein anderes Konto");

// Strips a trailing ".mdb" in any letter case, e.g. "Haus.MDB" gives "Haus"; other names pass
// unchanged.
QString withoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// With autoDefault off, a focused button does not become the default button, so Return in a field
// does not press it.
QPushButton* transferButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// AdjustToContents widens the box to its longest entry, never below 200 pixels.
QComboBox* list(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(200);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// Selects the first item, or none (-1) for an empty list so currentText() is empty. clear() and
// addItems() emit currentTextChanged, so callers set m_filling first.
void fill(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

} // namespace

TransferDialog::TransferDialog(QWidget* parent)
    : QDialog(parent), m_templates(Home::files().transferTemplatesFile()) {
    setObjectName(QStringLiteral("Tumbuchform"));
    setWindowTitle(kCaption);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buildSides());
    outer->addWidget(buildTemplates());
    outer->addLayout(buildDateAndAmount());
    outer->addLayout(buildButtons());

    QString error;
    if (!m_templates.ensureFile(&error))
        Messages::error(error);
}

// Source and target side by side.
QHBoxLayout* TransferDialog::buildSides() {
    auto* sides = new QHBoxLayout;
    auto* sourceBox = new QGroupBox(QStringLiteral("von:"), this);
    auto* sourceForm = new QFormLayout(sourceBox);
    // The source is always the open book, so its name is shown read-only and never takes focus.
    m_sourceBookEdit = new QLineEdit(sourceBox);
    m_sourceBookEdit->setObjectName(QStringLiteral("EditVon"));
    m_sourceBookEdit->setReadOnly(true);
    m_sourceBookEdit->setFocusPolicy(Qt::NoFocus);
    m_sourceMainCombo = list(sourceBox, "ComboVonHaupt");
    m_sourceSubCombo = list(sourceBox, "ComboVonUnter");
    sourceForm->addRow(QStringLiteral("Datenbank:"), m_sourceBookEdit);
    sourceForm->addRow(QStringLiteral("Hauptkategorie:"), m_sourceMainCombo);
    sourceForm->addRow(QStringLiteral("Unterkategorie:"), m_sourceSubCombo);
    auto* targetBox = new QGroupBox(QStringLiteral("nach:"), this);
    auto* targetForm = new QFormLayout(targetBox);
    m_targetBookCombo = list(targetBox, "ComboNach");
    m_targetMainCombo = list(targetBox, "ComboNachHaupt");
    m_targetSubCombo = list(targetBox, "ComboNachUnter");
    targetForm->addRow(QStringLiteral("Datenbank:"), m_targetBookCombo);
    targetForm->addRow(QStringLiteral("Hauptkategorie:"), m_targetMainCombo);
    targetForm->addRow(QStringLiteral("Unterkategorie:"), m_targetSubCombo);
    auto* arrow = new QLabel(QStringLiteral("➜"), this);
    QFont af = arrow->font();
    af.setPointSize(af.pointSize() * 2);
    arrow->setFont(af);
    sides->addWidget(sourceBox, 1);
    sides->addWidget(arrow);
    sides->addWidget(targetBox, 1);

    // Each handler below returns while m_filling is set, so refills done by code do not reopen
    // books or drop templates.
    connect(m_targetBookCombo, &QComboBox::currentTextChanged, this, [this](const QString& entry) {
        if (!m_filling)
            chooseTarget(entry);
    });
    connect(m_sourceMainCombo, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        // A new main category needs its sub list rebuilt before the template check compares all
        // four selections.
        fillSubs(false);
        categoryChangedByUser();
    });
    connect(m_targetMainCombo, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        fillSubs(true);
        categoryChangedByUser();
    });
    for (QComboBox* sub : {m_sourceSubCombo, m_targetSubCombo})
        connect(sub, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                categoryChangedByUser();
        });
    return sides;
}

QGroupBox* TransferDialog::buildTemplates() {
    m_templateGroup = new QGroupBox(QStringLiteral("Buchungs Vorlagen (0)"), this);
    auto* tl = new QHBoxLayout(m_templateGroup);
    m_templateCombo = list(m_templateGroup, "ComboVorlagen");
    auto* save = transferButton(QStringLiteral("als Vorlage speichern"), m_templateGroup);
    m_deleteTemplateButton = transferButton(QStringLiteral("Vorlage löschen"), m_templateGroup);
    tl->addWidget(m_templateCombo, 1);
    tl->addWidget(save);
    tl->addWidget(m_deleteTemplateButton);

    // activated fires only on user choice, not on setCurrentIndex, so chooseTemplate setting the
    // index itself does not loop back here.
    connect(m_templateCombo, &QComboBox::activated, this,
            [this](int index) { chooseTemplate(m_templateCombo->itemText(index)); });
    connect(save, &QPushButton::clicked, this, [this] {
        // An empty optional means the name dialog was cancelled, and nothing is saved.
        if (const auto name = askTemplateName())
            saveTemplate(*name);
    });
    connect(m_deleteTemplateButton, &QPushButton::clicked, this, &TransferDialog::deleteTemplate);
    return m_templateGroup;
}

QGridLayout* TransferDialog::buildDateAndAmount() {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 0);
    auto* dateRow = new QHBoxLayout;
    auto* back = transferButton(QStringLiteral("◀"), this);
    back->setFixedWidth(32);
    m_dateEdit = new DateField(this);
    m_dateEdit->setObjectName(QStringLiteral("DateBuchungsdatum"));
    m_dateEdit->setCalendarPopup(true);
    auto* forward = transferButton(QStringLiteral("▶"), this);
    forward->setFixedWidth(32);
    dateRow->addWidget(back);
    dateRow->addWidget(m_dateEdit);
    dateRow->addWidget(forward);
    dateRow->addStretch();
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe Ausgang"), this), 1, 0);
    auto* amountRow = new QHBoxLayout;
    m_amountEdit = new QLineEdit(this);
    m_amountEdit->setObjectName(QStringLiteral("EditSumme"));
    m_amountEdit->setAlignment(Qt::AlignRight);
    m_amountEdit->setMaxLength(16);
    m_amountEdit->installEventFilter(this);
    // The button shows the balance passed to setBalance; clicking it copies that text into the
    // amount field.
    m_balanceButton = transferButton(QStringLiteral("0"), this);
    m_balanceButton->setObjectName(QStringLiteral("ButtonSaldo"));
    m_balanceButton->setToolTip(QStringLiteral("Saldo übernehmen"));
    m_balanceButton->setMinimumWidth(110);
    amountRow->addWidget(m_amountEdit, 1);
    amountRow->addWidget(m_balanceButton);
    grid->addLayout(amountRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe Eingang (nur lesen)"), this), 2, 0);
    m_incomingEdit = new QLineEdit(this);
    m_incomingEdit->setObjectName(QStringLiteral("EditEingang"));
    m_incomingEdit->setReadOnly(true);
    m_incomingEdit->setAlignment(Qt::AlignRight);
    m_incomingEdit->installEventFilter(this);
    grid->addWidget(m_incomingEdit, 2, 1);
    grid->setColumnStretch(1, 1);

    connect(back, &QPushButton::clicked, this, [this] { stepDate(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { stepDate(1); });
    // textEdited fires only for user input, so the balance text copied in by setText is not
    // filtered. Pasting "1.234,56 €" here leaves "1234,56".
    connect(m_amountEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Pasted text keeps only what could have been typed.
        QString clean;
        for (QChar c : t)
            if (c.isDigit() || c == QLatin1Char(','))
                clean += c;
        if (clean != t)
            m_amountEdit->setText(clean);
    });
    // Mirrors the amount, formatted as currency, into the read-only incoming field; text that
    // Money::parse rejects leaves that field empty.
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto m = Money::parse(t);
        m_incomingEdit->setText(m ? m->toCurrency() : QString());
    });
    connect(m_balanceButton, &QPushButton::clicked, this,
            [this] { m_amountEdit->setText(m_balanceButton->text()); });
    return grid;
}

QHBoxLayout* TransferDialog::buildButtons() {
    auto* buttons = new QHBoxLayout;
    auto* book = new QPushButton(QStringLiteral("Buchen"), this);
    book->setObjectName(QStringLiteral("ButtonBuchen"));
    book->setMinimumHeight(32);
    book->setAutoDefault(false);
    auto* cancel = transferButton(QStringLiteral("Abbrechen"), this);
    cancel->setMinimumHeight(32);
    buttons->addStretch();
    buttons->addWidget(book, 2);
    buttons->addWidget(cancel, 1);

    connect(book, &QPushButton::clicked, this, &TransferDialog::bookTransfer);
    // Cancel goes through QDialog::reject, which ends in done like every other close.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    return buttons;
}

TransferDialog::~TransferDialog() = default;

void TransferDialog::setBalance(const QString& balance) {
    // An empty balance shows "0", so the button never copies an empty text.
    m_balanceButton->setText(balance.isEmpty() ? QStringLiteral("0") : balance);
}

QString TransferDialog::sourceEntry() const {
    // An explicitly set entry wins; otherwise two spaces plus the book's name without ".mdb",
    // matching the form of the target combo entries; empty without a book.
    if (!m_sourceEntry.isEmpty())
        return m_sourceEntry;
    return m_book ? QStringLiteral("  ") + withoutMdb(m_book->fileName()) : QString();
}

void TransferDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Prepares once per opening; done clears m_prepared so the next show starts fresh.
    if (!m_prepared)
        prepare();
}

void TransferDialog::prepare() {
    m_prepared = true;
    setWindowTitle(kCaption);
    // Each opening starts at today's date with an empty amount.
    m_dateEdit->setDate(Clock::today());
    m_amountEdit->clear();
    m_sourceBookEdit->setText(sourceEntry());
    // Guards the refills below. If reading the source categories throws, fill is never called and
    // the source list keeps its previous items.
    m_filling = true;
    try {
        fill(m_sourceMainCombo, m_book ? Transfer::mainCategories(*m_book) : QStringList());
    } catch (const DbError& e) {
        Messages::error(e.message());
    }
    fillSubs(false);
    fillTargetBooks();
    m_filling = false;
    // The target combo's own handler was muted during filling, so the chosen target is opened here
    // explicitly.
    chooseTarget(m_targetBookCombo->currentText());
}

void TransferDialog::fillTargetBooks() {
    BookList books(Home::bookListFile());
    books.load();
    // The source book is left out of the targets; entries are compared trimmed because they carry
    // two leading spaces.
    const QString current = sourceEntry().trimmed();
    QStringList entries;
    for (const QString& name : books.names()) {
        const QString entry = QStringLiteral("  ") + withoutMdb(name);
        if (entry.trimmed() != current)
            entries << entry;
    }
    m_targetBookCombo->clear();
    m_targetBookCombo->addItems(entries);
    // The two first favourites point at each other; otherwise the first book is the target.
    const Settings& s = Settings::instance();
    QString wanted;
    if (current == s.favourite1Name.trimmed())
        wanted = s.favourite2Name.trimmed();
    else if (current == s.favourite2Name.trimmed())
        wanted = s.favourite1Name.trimmed();
    // Defaults to the first entry. The loop keeps the last entry equal to the wanted favourite,
    // e.g. favourites "Giro" and "Spar" with source "Giro" select "  Spar" if it is listed.
    int index = entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries.size() && !wanted.isEmpty(); ++i)
        if (entries.at(i).trimmed() == wanted)
            index = i;
    m_targetBookCombo->setCurrentIndex(index);
}

void TransferDialog::chooseTarget(const QString& entry) {
    // When called with an entry other than the current one, it is selected quietly; an entry not
    // in the list changes nothing.
    if (m_targetBookCombo->currentText() != entry) {
        const int i = m_targetBookCombo->findText(entry);
        if (i < 0)
            return;
        m_filling = true;
        m_targetBookCombo->setCurrentIndex(i);
        m_filling = false;
    }
    // The previous target is closed before another is opened, and its category lists are emptied
    // under m_filling.
    m_target.close();
    m_filling = true;
    m_targetMainCombo->clear();
    m_targetSubCombo->clear();
    m_filling = false;
    if (!entry.trimmed().isEmpty()) {
        BookList books(Home::bookListFile());
        books.load();
        // The path is looked up by the entry name plus ".mdb". A missing path or a failed open
        // leaves the target closed and both lists empty.
        const QString path = books.pathOf(entry.trimmed() + QStringLiteral(".mdb"));
        QString error;
        if (path.isEmpty())
            Messages::warning(
                QStringLiteral("Für die Datenbank \"%1\" ist kein Pfad eingetragen.").arg(entry.trimmed()));
        else if (!m_target.open(path, &error))
            Messages::error(error);
    }
    if (m_target.isOpen()) {
        QStringList mains;
        try {
            mains = Transfer::mainCategories(m_target);
        } catch (const DbError& e) {
            Messages::error(
                QStringLiteral("Die Kategorien der Datenbank \"%1\" können nicht gelesen werden: %2")
                    .arg(entry.trimmed(), e.message()));
        }
        // A failed category read leaves mains empty, which also brings the "no categories" warning
        // below.
        m_filling = true;
        fill(m_targetMainCombo, mains);
        m_filling = false;
        if (mains.isEmpty())
            Messages::warning(QStringLiteral("Diese Datenbank hat noch keine Kategorien"));
        else
            fillSubs(true);
    }
    // Templates depend on the target, so they are reloaded after every target change, preferring
    // the last template name from the settings.
    loadTemplates(Settings::instance().lastTransferTemplate);
}

void TransferDialog::fillSubs(bool target) {
    // For the target, only an open book counts. Without a book or a selected main category the sub
    // list is emptied.
    Book* book = target ? (m_target.isOpen() ? &m_target : nullptr) : m_book;
    QComboBox* main = target ? m_targetMainCombo : m_sourceMainCombo;
    QComboBox* sub = target ? m_targetSubCombo : m_sourceSubCombo;
    // Saves and restores m_filling instead of clearing it, so a call from applyTemplate keeps the
    // guard set until applyTemplate finishes.
    const bool was = m_filling;
    m_filling = true;
    QStringList subs;
    if (book && main->currentIndex() >= 0) {
        try {
            subs = Transfer::subCategories(*book, main->currentText());
        } catch (const DbError& e) {
            Messages::error(e.message());
        }
    }
    fill(sub, subs);
    m_filling = was;
}

void TransferDialog::loadTemplates(const QString& choose) {
    QString error;
    if (!m_templates.load(&error))
        Messages::error(error);
    // Templates are keyed by the source text and the target entry, so each pair of books has its
    // own list.
    const QStringList names =
        m_templates.names(BookingTemplates::key(m_sourceBookEdit->text(), m_targetBookCombo->currentText()));
    m_templateCombo->clear();
    // The empty first item stands for "no template" and is what index 0 selects.
    m_templateCombo->addItem(QString());
    m_templateCombo->addItems(names);
    m_templateGroup->setTitle(QStringLiteral("Buchungs Vorlagen (%1)").arg(names.size()));
    // A name that is not among this pair's templates falls back to no template.
    chooseTemplate(names.contains(choose) ? choose : QString());
}

void TransferDialog::chooseTemplate(const QString& name) {
    const BookingTemplates::Template* t =
        name.isEmpty()
            ? nullptr
            : m_templates.find(
                  BookingTemplates::key(m_sourceBookEdit->text(), m_targetBookCombo->currentText()), name);
    // If the name is empty or not found, index 0 is selected, the delete button is disabled,
    // m_applied is cleared and the title is reset.
    m_templateCombo->setCurrentIndex(t ? m_templateCombo->findText(name) : 0);
    m_deleteTemplateButton->setEnabled(t != nullptr);
    if (!t) {
        m_applied.reset();
        setWindowTitle(kCaption);
        return;
    }
    applyTemplate(*t);
}

bool TransferDialog::selectExact(QComboBox* box, const QString& name, const QString& missingText) {
    // Only an exact, case-sensitive match is selected; otherwise a warning is shown and the
    // current selection stays.
    const int i = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        Messages::warning(missingText);
        return false;
    }
    box->setCurrentIndex(i);
    return true;
}

void TransferDialog::applyTemplate(const BookingTemplates::Template& t) {
    m_applied = t;
    setWindowTitle(QStringLiteral("Vorlage:  >>   ") + t.name);
    // Set so the combo handlers do not compare against the half-applied template and drop it. Each
    // main category is selected before its sub because fillSubs rebuilds the sub list; if the main
    // is missing, the sub is looked for in the old list.
    m_filling = true;
    if (selectExact(m_sourceMainCombo, t.sourceMain, QStringLiteral("Hauptkategorie nicht gefunden")))
        fillSubs(false);
    selectExact(m_sourceSubCombo, t.sourceSub, QStringLiteral("Unterkategorie nicht gefunden"));
    if (selectExact(m_targetMainCombo, t.targetMain, QStringLiteral("Hauptkategorie nicht gefunden")))
        fillSubs(true);
    selectExact(m_targetSubCombo, t.targetSub, QStringLiteral("Unterkategorie nicht gefunden"));
    m_filling = false;
}

void TransferDialog::categoryChangedByUser() {
    // Any of the four selections differing from the applied template drops it, which clears the
    // title and disables delete.
    if (!m_applied)
        return;
    const BookingTemplates::Template& t = *m_applied;
    if (m_sourceMainCombo->currentText() != t.sourceMain || m_sourceSubCombo->currentText() != t.sourceSub ||
        m_targetMainCombo->currentText() != t.targetMain || m_targetSubCombo->currentText() != t.targetSub)
        chooseTemplate(QString());
}

std::optional<QString> TransferDialog::askTemplateName() {
    return NameDialog::getName(this, QStringLiteral("Name der Vorlage"), QString(), QStringLiteral("Save"));
}

void TransferDialog::saveTemplate(const QString& typed) {
    // Surrounding spaces are removed; a name that is empty after trimming is refused with a
    // warning.
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        Messages::warning(QStringLiteral("Bitte einen Namen für die Vorlage eingeben."));
        return;
    }
    // The template stores the current pair key and the four current category selections.
    BookingTemplates::Template t{
        BookingTemplates::key(m_sourceBookEdit->text(), m_targetBookCombo->currentText()),
        name,
        m_sourceMainCombo->currentText(),
        m_sourceSubCombo->currentText(),
        m_targetMainCombo->currentText(),
        m_targetSubCombo->currentText()};
    QString error;
    if (!m_templates.append(t, &error)) {
        Messages::error(error);
        return;
    }
    // The new template matches the chosen categories, so choosing it changes nothing.
    loadTemplates(name);
}

void TransferDialog::deleteTemplate() {
    if (!m_applied)
        return;
    // The name is copied because loadTemplates below resets m_applied.
    const QString name = m_applied->name;
    if (!Messages::confirm(QStringLiteral("Soll die Vorlage \"") + name +
                           QStringLiteral("\" wirklich gelöscht werden?")))
        return;
    QString error;
    // The list is reloaded with no template chosen even when removal fails.
    if (!m_templates.remove(m_applied->key, name, &error))
        Messages::error(error);
    loadTemplates(QString());
}

void TransferDialog::stepDate(int days) {
    // Moves one day back or forward, and only when the field holds a date.
    if (m_dateEdit->hasDate())
        m_dateEdit->setDate(m_dateEdit->date().addDays(days));
}

void TransferDialog::bookTransfer() {
    // Checks run in order: date, amount, then both books; the first failure stops the booking.
    if (!DateField::confirmDates(this))
        return;
    if (m_amountEdit->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Summe fehlt!"));
        return;
    }
    if (!m_book || !m_target.isOpen()) {
        Messages::warning(
            QStringLiteral("Es ist keine Ziel-Datenbank geöffnet. Bitte unter \"nach:\" eine Datenbank "
                           "wählen."));
        return;
    }
    Transfer::Request r;
    r.date = m_dateEdit->date();
    r.amountText = m_amountEdit->text();
    r.sourceEntry = m_sourceBookEdit->text();
    r.targetEntry = m_targetBookCombo->currentText();
    r.sourceMain = m_sourceMainCombo->currentText();
    r.sourceSub = m_sourceSubCombo->currentText();
    r.targetMain = m_targetMainCombo->currentText();
    r.targetSub = m_targetSubCombo->currentText();
    // The target is prepared before execute. A failed preparation stops the booking before
    // anything is written.
    const Transfer::TargetUpgrade upgrade =
        Transfer::prepareTarget(m_target, Settings::instance().passwordSettings());
    if (!upgrade.ok) {
        Messages::warning(upgrade.message);
        return;
    }
    const Transfer::Result result = Transfer::execute(*m_book, m_target, r);
    // The upgrade notice is shown whatever the booking result, since the target was already
    // changed.
    if (upgrade.upgraded)
        Messages::information(upgrade.message);
    if (!result.ok) {
        Messages::warning(result.message);
        return;
    }
    // The target's path is sent before accept, which leads to done closing the target.
    Q_EMIT booked(m_target.path());
    accept();
}

void TransferDialog::reject() {
    // Escape and the window's close button count as "Abbrechen".
    QDialog::reject();
}

void TransferDialog::done(int result) {
    Settings& s = Settings::instance();
    // Only the name of a still-applied template is kept, otherwise an empty name; only this one
    // key is written.
    s.lastTransferTemplate = m_applied ? m_applied->name : QString();
    s.writeNow(Home::settingsFile(), {Settings::Key::lastTransferTemplate});
    // Closing here and clearing m_prepared makes the next show reopen the target through prepare.
    m_target.close();
    m_prepared = false;
    QDialog::done(result);
}

bool TransferDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_amountEdit) {
        // A click into the amount field clears it, so the next input replaces the previous amount.
        if (e->type() == QEvent::MouseButtonPress) {
            m_amountEdit->clear();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Return or Enter moves focus onward and is consumed, so it does not reach the
            // dialog's default handling.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            const QString t = k->text();
            // Printable keys other than digits and the comma are swallowed; Ctrl combinations pass
            // so pasting works, and pasted text is cleaned by the textEdited handler.
            const bool control = k->modifiers() & Qt::ControlModifier;
            if (!control && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() &&
                t != QLatin1String(","))
                return true;
        }
    } else if (watched == m_incomingEdit && e->type() == QEvent::MouseButtonPress) {
        // The incoming field is read-only, so a click on it sends the focus to the amount field.
        m_amountEdit->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
