#include "transferdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/messages.h"
#include "app/money.h"
#include "app/settings.h"
#include "bookings/transfer.h"
#include "store/booklist.h"
#include "ui/common/namedialog.h"

#include <QComboBox>
#include <QDateEdit>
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

const QString kCaption = QStringLiteral("Umbuchen auf ein anderes Konto");

QString withoutMdb(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QComboBox* list(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(200);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

void fill(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

} // namespace

TransferDialog::TransferDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tumbuchform"));
    setWindowTitle(kCaption);
    auto* outer = new QVBoxLayout(this);

    // Source and target side by side.
    auto* sides = new QHBoxLayout;
    auto* von = new QGroupBox(QStringLiteral("von:"), this);
    auto* vonForm = new QFormLayout(von);
    EditVon = new QLineEdit(von);
    EditVon->setObjectName(QStringLiteral("EditVon"));
    EditVon->setReadOnly(true);
    EditVon->setFocusPolicy(Qt::NoFocus);
    ComboVonHaupt = list(von, "ComboVonHaupt");
    ComboVonUnter = list(von, "ComboVonUnter");
    vonForm->addRow(QStringLiteral("Datenbank:"), EditVon);
    vonForm->addRow(QStringLiteral("Hauptkategorie:"), ComboVonHaupt);
    vonForm->addRow(QStringLiteral("Unterkategorie:"), ComboVonUnter);
    auto* nach = new QGroupBox(QStringLiteral("nach:"), this);
    auto* nachForm = new QFormLayout(nach);
    ComboNach = list(nach, "ComboNach");
    ComboNachHaupt = list(nach, "ComboNachHaupt");
    ComboNachUnter = list(nach, "ComboNachUnter");
    nachForm->addRow(QStringLiteral("Datenbank:"), ComboNach);
    nachForm->addRow(QStringLiteral("Hauptkategorie:"), ComboNachHaupt);
    nachForm->addRow(QStringLiteral("Unterkategorie:"), ComboNachUnter);
    auto* arrow = new QLabel(QStringLiteral("➜"), this);
    QFont af = arrow->font();
    af.setPointSize(af.pointSize() * 2);
    arrow->setFont(af);
    sides->addWidget(von, 1);
    sides->addWidget(arrow);
    sides->addWidget(nach, 1);
    outer->addLayout(sides);

    // Templates.
    GroupVorlagen = new QGroupBox(QStringLiteral("Buchungs Vorlagen (0)"), this);
    auto* tl = new QHBoxLayout(GroupVorlagen);
    ComboVorlagen = list(GroupVorlagen, "ComboVorlagen");
    auto* save = plainButton(QStringLiteral("als Vorlage speichern"), GroupVorlagen);
    ButtonVorlageLoeschen = plainButton(QStringLiteral("Vorlage löschen"), GroupVorlagen);
    tl->addWidget(ComboVorlagen, 1);
    tl->addWidget(save);
    tl->addWidget(ButtonVorlageLoeschen);
    outer->addWidget(GroupVorlagen);

    // Date and amount.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 0);
    auto* dateRow = new QHBoxLayout;
    auto* back = plainButton(QStringLiteral("◀"), this);
    back->setFixedWidth(32);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* forward = plainButton(QStringLiteral("▶"), this);
    forward->setFixedWidth(32);
    dateRow->addWidget(back);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(forward);
    dateRow->addStretch();
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe Ausgang"), this), 1, 0);
    auto* amountRow = new QHBoxLayout;
    EditSumme = new QLineEdit(this);
    EditSumme->setObjectName(QStringLiteral("EditSumme"));
    EditSumme->setAlignment(Qt::AlignRight);
    EditSumme->setMaxLength(16);
    EditSumme->installEventFilter(this);
    ButtonSaldo = plainButton(QStringLiteral("0"), this);
    ButtonSaldo->setObjectName(QStringLiteral("ButtonSaldo"));
    ButtonSaldo->setToolTip(QStringLiteral("Saldo übernehmen"));
    ButtonSaldo->setMinimumWidth(110);
    amountRow->addWidget(EditSumme, 1);
    amountRow->addWidget(ButtonSaldo);
    grid->addLayout(amountRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Summe Eingang (nur lesen)"), this), 2, 0);
    EditEingang = new QLineEdit(this);
    EditEingang->setObjectName(QStringLiteral("EditEingang"));
    EditEingang->setReadOnly(true);
    EditEingang->setAlignment(Qt::AlignRight);
    EditEingang->installEventFilter(this);
    grid->addWidget(EditEingang, 2, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* book = new QPushButton(QStringLiteral("Buchen"), this);
    book->setObjectName(QStringLiteral("ButtonBuchen"));
    book->setMinimumHeight(32);
    book->setAutoDefault(false);
    auto* cancel = plainButton(QStringLiteral("Abbrechen"), this);
    cancel->setMinimumHeight(32);
    buttons->addStretch();
    buttons->addWidget(book, 2);
    buttons->addWidget(cancel, 1);
    outer->addLayout(buttons);

    connect(back, &QPushButton::clicked, this,
            [this] { DateTimePicker1->setDate(DateTimePicker1->date().addDays(-1)); });
    connect(forward, &QPushButton::clicked, this,
            [this] { DateTimePicker1->setDate(DateTimePicker1->date().addDays(1)); });
    connect(EditSumme, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Pasted text keeps only what could have been typed.
        QString clean;
        for (QChar c : t)
            if (c.isDigit() || c == QLatin1Char(','))
                clean += c;
        if (clean != t)
            EditSumme->setText(clean);
    });
    connect(EditSumme, &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto m = Money::parse(t);
        EditEingang->setText(m ? m->toCurrency() : QString());
    });
    connect(ButtonSaldo, &QPushButton::clicked, this, [this] { EditSumme->setText(ButtonSaldo->text()); });
    connect(ComboNach, &QComboBox::currentTextChanged, this, [this](const QString& entry) {
        if (!m_filling)
            chooseTarget(entry);
    });
    connect(ComboVonHaupt, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        fillSubs(false);
        categoryChangedByUser();
    });
    connect(ComboNachHaupt, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        fillSubs(true);
        categoryChangedByUser();
    });
    for (QComboBox* sub : {ComboVonUnter, ComboNachUnter})
        connect(sub, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                categoryChangedByUser();
        });
    connect(ComboVorlagen, &QComboBox::activated, this,
            [this](int index) { chooseTemplate(ComboVorlagen->itemText(index)); });
    connect(save, &QPushButton::clicked, this, [this] {
        if (const auto name = askTemplateName())
            saveTemplate(*name);
    });
    connect(ButtonVorlageLoeschen, &QPushButton::clicked, this, &TransferDialog::deleteTemplate);
    connect(book, &QPushButton::clicked, this, &TransferDialog::buchen);
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    QString error;
    if (!m_templates.ensureFile(&error))
        Messages::error(error);
}

TransferDialog::~TransferDialog() = default;

void TransferDialog::setBalance(const QString& balance) {
    ButtonSaldo->setText(balance.isEmpty() ? QStringLiteral("0") : balance);
}

QString TransferDialog::sourceEntry() const {
    if (!m_sourceEntry.isEmpty())
        return m_sourceEntry;
    return m_book ? QStringLiteral("  ") + withoutMdb(m_book->fileName()) : QString();
}

void TransferDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_prepared)
        prepare();
}

void TransferDialog::prepare() {
    m_prepared = true;
    setWindowTitle(kCaption);
    DateTimePicker1->setDate(Clock::today());
    EditSumme->clear();
    EditVon->setText(sourceEntry());
    m_filling = true;
    try {
        fill(ComboVonHaupt, m_book ? Transfer::mainCategories(*m_book) : QStringList());
    } catch (const DbError& e) {
        Messages::error(e.message());
    }
    fillSubs(false);
    fillTargetBooks();
    m_filling = false;
    chooseTarget(ComboNach->currentText());
}

void TransferDialog::fillTargetBooks() {
    BookList books(Home::bookListFile());
    books.load();
    const QString current = sourceEntry().trimmed();
    QStringList entries;
    for (const QString& name : books.names()) {
        const QString entry = QStringLiteral("  ") + withoutMdb(name);
        if (entry.trimmed() != current)
            entries << entry;
    }
    ComboNach->clear();
    ComboNach->addItems(entries);
    // The two first favourites point at each other; otherwise the first book is the target.
    const Settings& s = Settings::instance();
    QString wanted;
    if (current == s.fav1name.trimmed())
        wanted = s.fav2name.trimmed();
    else if (current == s.fav2name.trimmed())
        wanted = s.fav1name.trimmed();
    int index = entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries.size() && !wanted.isEmpty(); ++i)
        if (entries.at(i).trimmed() == wanted)
            index = i;
    ComboNach->setCurrentIndex(index);
}

void TransferDialog::chooseTarget(const QString& entry) {
    if (ComboNach->currentText() != entry) {
        const int i = ComboNach->findText(entry);
        if (i < 0)
            return;
        m_filling = true;
        ComboNach->setCurrentIndex(i);
        m_filling = false;
    }
    m_target.close();
    m_filling = true;
    ComboNachHaupt->clear();
    ComboNachUnter->clear();
    m_filling = false;
    if (!entry.trimmed().isEmpty()) {
        BookList books(Home::bookListFile());
        books.load();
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
        m_filling = true;
        fill(ComboNachHaupt, mains);
        m_filling = false;
        if (mains.isEmpty())
            Messages::warning(QStringLiteral("Diese Datenbank hat noch keine Kategorien"));
        else
            fillSubs(true);
    }
    loadTemplates(Settings::instance().letztevorlage);
}

void TransferDialog::fillSubs(bool target) {
    Book* book = target ? (m_target.isOpen() ? &m_target : nullptr) : m_book;
    QComboBox* main = target ? ComboNachHaupt : ComboVonHaupt;
    QComboBox* sub = target ? ComboNachUnter : ComboVonUnter;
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
    const QStringList names =
        m_templates.names(BookingTemplates::key(EditVon->text(), ComboNach->currentText()));
    ComboVorlagen->clear();
    ComboVorlagen->addItem(QString());
    ComboVorlagen->addItems(names);
    GroupVorlagen->setTitle(QStringLiteral("Buchungs Vorlagen (%1)").arg(names.size()));
    chooseTemplate(names.contains(choose) ? choose : QString());
}

void TransferDialog::chooseTemplate(const QString& name) {
    const BookingTemplates::Template* t =
        name.isEmpty()
            ? nullptr
            : m_templates.find(BookingTemplates::key(EditVon->text(), ComboNach->currentText()), name);
    ComboVorlagen->setCurrentIndex(t ? ComboVorlagen->findText(name) : 0);
    ButtonVorlageLoeschen->setEnabled(t != nullptr);
    if (!t) {
        m_applied.reset();
        setWindowTitle(kCaption);
        return;
    }
    applyTemplate(*t);
}

bool TransferDialog::selectExact(QComboBox* box, const QString& name, const QString& missingText) {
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
    m_filling = true;
    if (selectExact(ComboVonHaupt, t.sourceMain, QStringLiteral("Hauptkategorie nicht gefunden")))
        fillSubs(false);
    selectExact(ComboVonUnter, t.sourceSub, QStringLiteral("Unterkategorie nicht gefunden"));
    if (selectExact(ComboNachHaupt, t.targetMain, QStringLiteral("Hauptkategorie nicht gefunden")))
        fillSubs(true);
    selectExact(ComboNachUnter, t.targetSub, QStringLiteral("Unterkategorie nicht gefunden"));
    m_filling = false;
}

void TransferDialog::categoryChangedByUser() {
    if (!m_applied)
        return;
    const BookingTemplates::Template& t = *m_applied;
    if (ComboVonHaupt->currentText() != t.sourceMain || ComboVonUnter->currentText() != t.sourceSub ||
        ComboNachHaupt->currentText() != t.targetMain || ComboNachUnter->currentText() != t.targetSub)
        chooseTemplate(QString());
}

std::optional<QString> TransferDialog::askTemplateName() {
    return NameDialog::getName(this, QStringLiteral("Name der Vorlage"), QString(), QStringLiteral("Save"));
}

void TransferDialog::saveTemplate(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        Messages::warning(QStringLiteral("Bitte einen Namen für die Vorlage eingeben."));
        return;
    }
    BookingTemplates::Template t{BookingTemplates::key(EditVon->text(), ComboNach->currentText()),
                                 name,
                                 ComboVonHaupt->currentText(),
                                 ComboVonUnter->currentText(),
                                 ComboNachHaupt->currentText(),
                                 ComboNachUnter->currentText()};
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
    const QString name = m_applied->name;
    if (!Messages::confirm(QStringLiteral("Soll die Vorlage \"") + name +
                           QStringLiteral("\" wirklich gelöscht werden?")))
        return;
    QString error;
    if (!m_templates.remove(m_applied->key, name, &error))
        Messages::error(error);
    loadTemplates(QString());
}

void TransferDialog::buchen() {
    if (EditSumme->text().trimmed().isEmpty()) {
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
    r.date = DateTimePicker1->date();
    r.amountText = EditSumme->text();
    r.sourceEntry = EditVon->text();
    r.targetEntry = ComboNach->currentText();
    r.sourceMain = ComboVonHaupt->currentText();
    r.sourceSub = ComboVonUnter->currentText();
    r.targetMain = ComboNachHaupt->currentText();
    r.targetSub = ComboNachUnter->currentText();
    const Transfer::Result result = Transfer::execute(*m_book, m_target, r);
    if (!result.ok) {
        Messages::warning(result.message);
        return;
    }
    if (onBooked)
        onBooked();
    accept();
}

void TransferDialog::reject() {
    // Escape and the window's close button count as "Abbrechen".
    QDialog::reject();
}

void TransferDialog::done(int result) {
    Settings& s = Settings::instance();
    s.letztevorlage = m_applied ? m_applied->name : QString();
    s.writeNow(Home::settingsFile(), {QStringLiteral("letztevorlage")});
    m_target.close();
    m_prepared = false;
    QDialog::done(result);
}

bool TransferDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditSumme) {
        if (e->type() == QEvent::MouseButtonPress) {
            EditSumme->clear();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            const QString t = k->text();
            const bool control = k->modifiers() & Qt::ControlModifier;
            if (!control && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() &&
                t != QLatin1String(","))
                return true;
        }
    } else if (watched == EditEingang && e->type() == QEvent::MouseButtonPress) {
        EditSumme->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
