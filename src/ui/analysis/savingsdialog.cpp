/*
 * Edits one of two saved lists per book file for the savings display: lines of book paths with
 * optional category lines, a cash amount and a switch for reconciled bookings only. prepare sets
 * the book file and the configuration, fills the list of books and loads the list. Each edit sets
 * m_modified and restarts a single-shot timer whose timeout runs checkNow. checkNow parses the
 * fields, computes the sum for today, marks faulty lines and reports the result. m_loading keeps
 * load's own field changes from counting as edits. Changing the configuration or closing goes
 * through keepChanges, which offers to save unsaved edits.
 */
#include "savingsdialog.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/textfile.h"
#include "store/booklist.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The light red of a book that is not found in the book list's cleanup.
constexpr int kNotFound = 10790143;

// Word wrap lets the long step texts break to the dialog's width.
QLabel* stepLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

SavingsDialog::SavingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSparform"));
    setWindowTitle(QStringLiteral("Einstellungen Spar-Anzeige"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    buildConfigurationRow(layout);
    buildListEditor(layout);
    buildCashAndReconcile(layout);
    buildButtons(layout);

    // Blocks are checked shortly after the typing stops, not at every key.
    m_checkTimer = new QTimer(this);
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(400);
    connect(m_checkTimer, &QTimer::timeout, this, &SavingsDialog::checkNow);
    // Signals that arrive while load fills the fields are ignored, otherwise loading would count
    // as an edit; each edit restarts the timer, so the check runs 400 ms after the last one.
    auto changed = [this] {
        if (m_loading)
            return;
        m_modified = true;
        m_checkTimer->start();
    };
    connect(m_text, &QPlainTextEdit::textChanged, this, changed);
    connect(m_cash, &QLineEdit::textEdited, this, changed);

    resize(640, 660);
}

// "Konfiguration:" with the two lists to choose from.
void SavingsDialog::buildConfigurationRow(QVBoxLayout* layout) {
    auto* configRow = new QHBoxLayout;
    configRow->addWidget(new QLabel(QStringLiteral("Konfiguration:"), this));
    auto* group = new QButtonGroup(this);
    // The button ids 1 and 2 match the configuration numbers, so idClicked passes them straight to
    // chooseConfiguration.
    for (int i = 0; i < 2; ++i) {
        m_config[i] = new QRadioButton(QStringLiteral("Nr.%1").arg(i + 1), this);
        m_config[i]->setObjectName(QStringLiteral("RadioNr%1").arg(i + 1));
        group->addButton(m_config[i], i + 1);
        configRow->addWidget(m_config[i]);
    }
    configRow->addStretch();
    layout->addLayout(configRow);
    connect(group, &QButtonGroup::idClicked, this, &SavingsDialog::chooseConfiguration);
}

// The books to add, how a block is written, the list's text and what its check found.
void SavingsDialog::buildListEditor(QVBoxLayout* layout) {
    layout->addWidget(new QLabel(QStringLiteral("vorhandene Datenbanken:"), this));
    m_books = new QListWidget(this);
    m_books->setObjectName(QStringLiteral("ListDatenbanken"));
    m_books->setFixedHeight(92);
    layout->addWidget(m_books);
    connect(m_books, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { addBook(m_books->row(item)); });

    layout->addWidget(
        stepLabel(QStringLiteral("1. Datanbank hinzufügen, Klick auf Datenbank (Liste oben)"), this));
    layout->addWidget(stepLabel(
        QStringLiteral(
            "2. Optional:  Ergänzen der Hauptkategorie und der Unterkategorie nach folgendem Muster."),
        this));
    // The pattern, one line of the list per line.
    auto* pattern = new QLabel(QStringLiteral("Pfad der Datenbank  (danach, neue Zeile ohne Leerzeichen)\n"
                                              "Hauptkategorie\n"
                                              "Unterkategorie"),
                               this);
    pattern->setObjectName(QStringLiteral("LabelMuster"));
    pattern->setFrameShape(QFrame::StyledPanel);
    pattern->setMargin(6);
    QFont italic = pattern->font();
    italic.setItalic(true);
    pattern->setFont(italic);
    layout->addWidget(pattern);

    auto* textRow = new QHBoxLayout;
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("MemoSparliste"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setMinimumHeight(150);
    textRow->addWidget(m_text, 1);
    auto* clearButton = new QPushButton(QStringLiteral("Clear"), this);
    // Without auto-default the button cannot become the default button that Enter in the dialog
    // would press.
    clearButton->setAutoDefault(false);
    auto* clearColumn = new QVBoxLayout;
    clearColumn->addWidget(clearButton);
    clearColumn->addStretch();
    textRow->addLayout(clearColumn);
    layout->addLayout(textRow, 1);
    connect(clearButton, &QPushButton::clicked, this, &SavingsDialog::clearText);

    m_checkLabel = new QLabel(this);
    m_checkLabel->setObjectName(QStringLiteral("LabelPruefung"));
    m_checkLabel->setWordWrap(true);
    // The check result can be selected so the found problems can be copied.
    m_checkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_checkLabel);
}

// The cash amount added to the total, and whether only reconciled bookings count.
void SavingsDialog::buildCashAndReconcile(QVBoxLayout* layout) {
    auto* cashRow = new QHBoxLayout;
    cashRow->addWidget(
        stepLabel(QStringLiteral("3. Bargeldsumme (oder mit zu berechnende Außenstände)"), this), 1);
    m_cash = new QLineEdit(this);
    m_cash->setObjectName(QStringLiteral("EditBargeld"));
    m_cash->setAlignment(Qt::AlignRight);
    m_cash->setFixedWidth(130);
    // Only digits with at most one comma are accepted, e.g. "12,5" and "12," pass and "12.5" does
    // not; an empty field passes too.
    m_cash->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(,[0-9]*)?")), m_cash));
    cashRow->addWidget(m_cash);
    layout->addLayout(cashRow);

    auto* reconcileRow = new QHBoxLayout;
    reconcileRow->addWidget(new QLabel(QStringLiteral("4."), this));
    m_reconcile = new QPushButton(this);
    m_reconcile->setObjectName(QStringLiteral("ToggleAbgleich"));
    m_reconcile->setCheckable(true);
    m_reconcile->setAutoDefault(false);
    reconcileRow->addWidget(m_reconcile, 1);
    layout->addLayout(reconcileRow);
    // Sets the button's text before any list is loaded.
    setReconcileOnly(false);
    // While loading, a toggle only changes the text; afterwards it counts as an edit and schedules
    // a check, as typing does.
    connect(m_reconcile, &QPushButton::toggled, this, [this](bool on) {
        setReconcileOnly(on);
        if (!m_loading) {
            m_modified = true;
            m_checkTimer->start();
        }
    });
}

void SavingsDialog::buildButtons(QVBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("ButtonSpeichern"));
    m_save->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &SavingsDialog::saveConfiguration);
    connect(close, &QPushButton::clicked, this, &SavingsDialog::reject);
    // Enter in the cash field finishes the amount, it does not save.
    connect(m_cash, &QLineEdit::returnPressed, m_save, qOverload<>(&QWidget::setFocus));
}

QRadioButton* SavingsDialog::configurationButton(int configuration) const {
    // Any number other than 2 selects the first button, e.g. 0 or 3 both give Nr.1.
    return m_config[configuration == 2 ? 1 : 0];
}

void SavingsDialog::prepare(const QString& bookFileName, int configuration) {
    m_bookFileName = bookFileName;
    // The same rule as configurationButton: 2 stays 2 and anything else becomes 1.
    m_configuration = configuration == 2 ? 2 : 1;
    fillBookList();
    load();
}

void SavingsDialog::fillBookList() {
    m_books->clear();
    BookList list(Home::bookListFile());
    list.load();
    // Only paths that exist as files are offered.
    for (const QString& path : list.paths())
        if (QFileInfo(path).isFile())
            m_books->addItem(path);
}

void SavingsDialog::load() {
    m_loading = true;
    configurationButton(m_configuration)->setChecked(true);
    // The file is chosen by the savings folder, the book file name and the configuration number,
    // so each book has its own two lists.
    const TextFile::Lines read = TextFile::read(Savings::listFile(Home::savingsFolder(), m_bookFileName, m_configuration));
    // A missing or unreadable file gives empty fields with the switch off, so an unused
    // configuration shows a blank list rather than the previous one.
    if (read.exists && read.ok) {
        const Savings::List list = Savings::parse(read.lines);
        // The text shows only the editable lines, while the cash and the switch taken from the
        // parsed list go to their own widgets.
        m_text->setPlainText(Savings::editableLines(read.lines).join(QLatin1Char('\n')));
        m_cash->setText(list.cashText);
        m_reconcile->setChecked(list.reconciledOnly);
    } else {
        m_text->clear();
        m_cash->clear();
        m_reconcile->setChecked(false);
    }
    // Called directly because setChecked emits no toggled when the state does not change, and then
    // the text would not be refreshed.
    setReconcileOnly(m_reconcile->isChecked());
    m_loading = false;
    // The flag is reset after the fields are filled, so the textChanged from setPlainText has been
    // ignored and the check runs on the loaded content.
    m_modified = false;
    checkNow();
}

void SavingsDialog::setReconcileOnly(bool on) {
    m_reconcile->setText(on ? QStringLiteral("Nur abgeglichene Summen berücksichtigen")
                            : QStringLiteral("alle Summen berücksichtigen"));
}

void SavingsDialog::chooseConfiguration(int configuration) {
    configuration = configuration == 2 ? 2 : 1;
    if (configuration == m_configuration) {
        // Clicking the chosen button again only keeps it checked.
        configurationButton(configuration)->setChecked(true);
        return;
    }
    if (!keepChanges()) {
        // When the changes cannot be saved, the previous button is checked again so the buttons
        // still match the list shown.
        configurationButton(m_configuration)->setChecked(true);
        return;
    }
    m_configuration = configuration;
    load();
    // The signal follows the load, so receivers see the new number only once its list is shown.
    Q_EMIT configurationChosen(configuration);
}

void SavingsDialog::addBook(int row) {
    QListWidgetItem* item = m_books->item(row);
    // A row without an item, or a declined question, adds nothing.
    if (!item || !Messages::confirm(QStringLiteral("Datenbank hinzufügen ?")))
        return;
    m_text->appendPlainText(item->text());
    m_text->setFocus();
}

void SavingsDialog::clearText() {
    if (Messages::confirm(QStringLiteral("Soll die Konfiguration gelöscht werden ?")))
        m_text->clear();
}

bool SavingsDialog::saveConfiguration() {
    // Returns false when the user declines or the save fails, with the error shown; on success the
    // edit flag is reset, saved is emitted and the check runs again.
    if (!Messages::confirm(QStringLiteral("Soll die Konfiguration gespeichert werden?")))
        return false;
    QString error;
    if (!Savings::save(Savings::listFile(Home::savingsFolder(), m_bookFileName, m_configuration), m_text->toPlainText(),
                       m_cash->text(), m_reconcile->isChecked(), &error)) {
        Messages::error(error);
        return false;
    }
    m_modified = false;
    Q_EMIT saved();
    checkNow();
    return true;
}

// Changes not saved yet are offered for saving before another list is shown or the
// window closes.
bool SavingsDialog::keepChanges() {
    if (!m_modified)
        return true;
    if (!Messages::question(QStringLiteral("Die Konfiguration Nr.%1 wurde geändert. Sollen die Änderungen "
                                           "gespeichert werden?")
                                .arg(m_configuration))) {
        // Answering no drops the edits: the flag is reset and the load or close that follows
        // discards them.
        m_modified = false;
        return true;
    }
    QString error;
    if (!Savings::save(Savings::listFile(Home::savingsFolder(), m_bookFileName, m_configuration), m_text->toPlainText(),
                       m_cash->text(), m_reconcile->isChecked(), &error)) {
        Messages::error(error);
        // A failed save returns false, so the caller stays on the current list or keeps the window
        // open.
        return false;
    }
    m_modified = false;
    Q_EMIT saved();
    return true;
}

void SavingsDialog::reject() {
    // Stops a pending check from running while the window closes.
    m_checkTimer->stop();
    if (!keepChanges())
        return;
    QDialog::reject();
}

void SavingsDialog::checkNow() {
    m_checkTimer->stop();
    QStringList lines = m_text->toPlainText().split(QLatin1Char('\n'));
    // The cash and the switch are appended as two more lines after the text so parse reads them
    // together with it, as load does with a file's lines.
    lines << QStringLiteral("Bargeld:") + m_cash->text();
    lines << (m_reconcile->isChecked() ? QStringLiteral("Nur Abgleich: wahr")
                                       : QStringLiteral("Nur Abgleich: falsch"));
    const Savings::List list = Savings::parse(lines);
    // The sum is computed as of today, so both the total and the date it covers depend on the day
    // of the check.
    m_checked = Savings::compute(list, Clock::today());

    // Faults gather the unused lines and the fault line of each item that is not Ok; problems
    // collects those items' descriptions in the same order.
    QList<int> faults = list.unusedLines;
    QStringList problems;
    for (const Savings::ItemSum& s : std::as_const(m_checked.items))
        if (s.status != Savings::Status::Ok) {
            faults << s.faultLine();
            problems << s.problem;
        }
    QList<QTextEdit::ExtraSelection> marks;
    for (int line : std::as_const(faults)) {
        const QTextBlock block = m_text->document()->findBlockByNumber(line);
        // Line numbers beyond the text's last block, such as the two appended lines, are skipped.
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(fromColourNumber(kNotFound));
        // The text colour is derived from the mark colour so marked lines stay readable.
        mark.format.setForeground(Appearance::textOn(fromColourNumber(kNotFound)));
        // Full-width selection colours the whole line, not just the empty cursor at its start.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    m_text->setExtraSelections(marks);

    QString text;
    // A failed computation shows its error; a list without items shows nothing; otherwise the
    // items not found come first, then the warnings, then the sum with the last booking date it
    // includes.
    if (!m_checked.ok) {
        text = m_checked.error;
    } else if (list.items.isEmpty()) {
        text = QString();
    } else {
        if (!problems.isEmpty())
            text = QStringLiteral("Nicht gefunden, zählt 0:\n  ") + problems.join(QStringLiteral("\n  ")) +
                   QStringLiteral("\n");
        for (const QString& w : list.warnings)
            text += w + QLatin1Char('\n');
        text += QStringLiteral("Summe derzeit: %1  (Buchungen bis einschließlich %2)")
                    .arg(m_checked.total.toCurrency(), m_checked.upTo.toString(QStringLiteral("dd.MM.yyyy")));
    }
    m_checkLabel->setText(text);
    // The label takes no space while there is nothing to report.
    m_checkLabel->setVisible(!text.isEmpty());
}
