/*
 * Reads a bank statement file, shows its lines matched against the open book, writes the chosen
 * lines as bookings, and lists the book's earlier imports so one can be taken back. A file goes
 * from chooseFile to openFile, which loads and reads the bytes (possibly through a column mapping
 * from mapColumns). It then goes to showStatement, which builds m_preview and points the preview
 * model at it; importLines writes the chosen lines. Bytes, path, profile and mapping are kept so
 * showAgain can re-read the same file after the book changes. setSession must come first: without
 * an open session nothing is read, written or listed.
 */
#include "statementimportdialog.h"

#include "bookings/statementreader.h"
#include "bookings/statementtext.h"
#include "csvmappingdialog.h"
#include "session/booksession.h"
#include "statementpreviewmodel.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/common/waitnotice.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

using namespace StatementImport;

namespace {

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A count of 1 gives the singular; any other count, 0 included, gives the plural.
QString linesText(int n) {
    return n == 1 ? QStringLiteral("1 Zeile") : QStringLiteral("%1 Zeilen").arg(n);
}

QString bookingsText(int n) {
    return n == 1 ? QStringLiteral("1 Buchung") : QStringLiteral("%1 Buchungen").arg(n);
}

} // namespace

StatementImportDialog::StatementImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TKontoauszugform"));
    setWindowTitle(QStringLiteral("Kontoauszug importieren"));
    resize(1280, 720);
    auto* outer = new QVBoxLayout(this);

    outer->addLayout(buildFileRow());

    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("LabelInfo"));
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(m_infoLabel);

    outer->addWidget(buildPreviewGrid(), 1);
    // The warning colour depends on the style in force, so on a colour change the caption is
    // painted again with its current error state.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] { markInfo(m_infoError); });

    outer->addLayout(buildSelectionRow());
    outer->addWidget(buildImportHistory());

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    closeButton->setObjectName(QStringLiteral("ButtonSchliessen"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    closeRow->addWidget(closeButton);
    outer->addLayout(closeRow);
    // Starts with an empty summary and the import button disabled.
    updateSummary();
}

// The file and the buttons that choose it and its columns.
QHBoxLayout* StatementImportDialog::buildFileRow() {
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Datei:"), this));
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("EditDatei"));
    // Read-only, so the path changes only through chooseFile and openFile.
    m_fileEdit->setReadOnly(true);
    m_fileEdit->setPlaceholderText(QStringLiteral("CSV-Export der Bank, CAMT.053 (XML) oder MT940"));
    fileRow->addWidget(m_fileEdit, 1);
    auto* chooseButton = new QPushButton(QStringLiteral("Datei wählen ..."), this);
    chooseButton->setObjectName(QStringLiteral("ButtonDatei"));
    chooseButton->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, &StatementImportDialog::chooseFile);
    fileRow->addWidget(chooseButton);
    m_mapButton = new QPushButton(QStringLiteral("Spalten zuordnen ..."), this);
    m_mapButton->setObjectName(QStringLiteral("ButtonSpalten"));
    m_mapButton->setAutoDefault(false);
    // Enabled by openFile only for bytes that could be a table.
    m_mapButton->setEnabled(false);
    connect(m_mapButton, &QPushButton::clicked, this, &StatementImportDialog::mapColumns);
    fileRow->addWidget(m_mapButton);
    return fileRow;
}

// The preview of the statement's lines, where category and company can be chosen.
QTableView* StatementImportDialog::buildPreviewGrid() {
    m_model = new StatementPreviewModel(this);
    m_grid = new QTableView(this);
    // Tab leaves the grid instead of moving between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setObjectName(QStringLiteral("GridVorschau"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegateForColumn(StatementPreviewModel::ColCategory, new CategoryDelegate(m_grid));
    m_grid->setItemDelegateForColumn(StatementPreviewModel::ColCompany, new CompanyDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing alone does not start an edit. An editor opens only on a double click, a click on the
    // selected cell, or the platform's edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    Appearance::instance().addStriped(m_grid);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setHighlightSections(false);
    QHeaderView* h = m_grid->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(StatementPreviewModel::ColPurpose, QHeaderView::Stretch);
    // Holds one width per column, ColumnCount of them; a 0 keeps the header's own width for that
    // column.
    const int widths[] = {28, 90, 100, 210, 0, 230, 170, 140};
    for (int c = 0; c < StatementPreviewModel::ColumnCount; ++c)
        if (widths[c] > 0)
            m_grid->setColumnWidth(c, widths[c]);
    // Each change the model reports refreshes the count and the import button.
    connect(m_model, &StatementPreviewModel::choicesChanged, this, &StatementImportDialog::updateSummary);
    return m_grid;
}

// Choosing all or none of the lines, what is chosen, and the import.
QHBoxLayout* StatementImportDialog::buildSelectionRow() {
    auto* actionRow = new QHBoxLayout;
    auto* allButton = new QPushButton(QStringLiteral("Alle wählen"), this);
    allButton->setObjectName(QStringLiteral("ButtonAlle"));
    allButton->setAutoDefault(false);
    connect(allButton, &QPushButton::clicked, this, [this] { m_model->takeAll(true); });
    auto* noneButton = new QPushButton(QStringLiteral("Keine wählen"), this);
    noneButton->setObjectName(QStringLiteral("ButtonKeine"));
    noneButton->setAutoDefault(false);
    connect(noneButton, &QPushButton::clicked, this, [this] { m_model->takeAll(false); });
    actionRow->addWidget(allButton);
    actionRow->addWidget(noneButton);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("LabelAuswahl"));
    actionRow->addSpacing(12);
    actionRow->addWidget(m_summaryLabel, 1);
    m_importButton = new QPushButton(QStringLiteral("Importieren"), this);
    m_importButton->setObjectName(QStringLiteral("ButtonImportieren"));
    m_importButton->setAutoDefault(false);
    // Disabled until updateSummary finds a chosen line.
    m_importButton->setEnabled(false);
    m_importButton->setMinimumWidth(140);
    connect(m_importButton, &QPushButton::clicked, this, &StatementImportDialog::importLines);
    actionRow->addWidget(m_importButton);
    return actionRow;
}

// The earlier imports of the book, each of which can be taken back.
QGroupBox* StatementImportDialog::buildImportHistory() {
    auto* history = new QGroupBox(QStringLiteral("Frühere Importe"), this);
    auto* historyRow = new QHBoxLayout(history);
    m_importList = new QComboBox(history);
    m_importList->setObjectName(QStringLiteral("ComboImporte"));
    m_importList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_importList->setMinimumWidth(420);
    historyRow->addWidget(m_importList, 1);
    m_undoButton = new QPushButton(QStringLiteral("Import rückgängig"), this);
    m_undoButton->setObjectName(QStringLiteral("ButtonRueckgaengig"));
    m_undoButton->setAutoDefault(false);
    // Disabled until refreshImports lists at least one import.
    m_undoButton->setEnabled(false);
    connect(m_undoButton, &QPushButton::clicked, this, &StatementImportDialog::undoChosenImport);
    historyRow->addWidget(m_undoButton);
    return history;
}

// Drops every connection from the previous session to this dialog, so the former book's closing
// and index signals no longer reach it.
void StatementImportDialog::setSession(BookSession* session) {
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    // A statement read for one book is never booked into another.
    if (m_session) {
        connect(m_session, &BookSession::closing, this, &StatementImportDialog::forgetFile);
        // A statement read while the bookings were still being read is matched now.
        connect(m_session, &BookSession::indexReady, this, [this] {
            // Copied out and reset before use, because showStatement may store a result in
            // m_waiting again if the index is still loading.
            if (m_waiting) {
                const StatementResult result = *m_waiting;
                m_waiting.reset();
                showStatement(result);
            }
        });
    }
}

// Also drops the import records, which belong to the book being closed.
void StatementImportDialog::forgetFile() {
    m_waiting.reset();
    WaitNotice::hide(m_grid);
    clearPreview();
    m_path.clear();
    m_bytes.clear();
    m_profile.reset();
    m_mapping.reset();
    m_fileEdit->clear();
    m_mapButton->setEnabled(false);
    m_imports.clear();
}

void StatementImportDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The list of imports is read again each time the window is shown.
    refreshImports();
    // The book may have changed since the window was last open.
    if (!m_preview.lines.empty())
        showAgain();
}

// The model is given null pointers before m_preview is replaced, so it is never left reading a
// preview that is being emptied.
void StatementImportDialog::clearPreview() {
    m_model->setPreview(nullptr, nullptr);
    m_preview = Preview();
    m_infoLabel->clear();
    markInfo(false);
    updateSummary();
}

void StatementImportDialog::markInfo(bool error) {
    // Remembered so that a colour change can paint the caption again.
    m_infoError = error;
    Appearance::paintCaption(m_infoLabel, error ? Appearance::warningColour() : QColor());
}

void StatementImportDialog::showError(const QString& text) {
    m_infoLabel->setText(text);
    markInfo(true);
    Messages::warning(text);
}

void StatementImportDialog::chooseFile() {
    // Starts in the download folder the first time, then in the folder of the last file chosen.
    const QString start = m_path.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                              : QFileInfo(m_path).absolutePath();
    QString path;
    {
        // Held only while the file dialog is open; the block ends before openFile runs.
        OnTopSuspend guard;
        path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Kontoauszug wählen"), start,
            QStringLiteral("Kontoauszüge (*.csv *.txt *.xml *.sta *.mt940 *.940 *.camt *.STA *.CSV *.XML);;"
                           "Alle Dateien (*)"));
    }
    if (!path.isEmpty())
        openFile(path);
}

// Clears the old preview and all state of the old file first, so a failed open never leaves the
// previous statement importable. The path is shown even without an open book, but then nothing is
// read and the result is false. Returns true when the statement is shown or waits for the index.
bool StatementImportDialog::openFile(const QString& path) {
    clearPreview();
    m_path = path;
    m_bytes.clear();
    m_profile.reset();
    m_mapping.reset();
    m_mapButton->setEnabled(false);
    m_fileEdit->setText(QDir::toNativeSeparators(path));
    if (!m_session || !m_session->isOpen())
        return false;

    QString readError;
    const std::optional<QByteArray> bytes = loadStatementFile(path, &readError);
    if (!bytes) {
        showError(readError);
        return false;
    }
    m_bytes = *bytes;

    StatementResult result;
    try {
        // May set m_profile to the saved profile it used; that profile's mapping then becomes the
        // one showAgain reads with.
        result = readWithProfiles(m_session->book(), m_bytes, path, &m_profile);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    if (m_profile)
        m_mapping = m_profile->mapping;
    // A table the readers do not know, or know wrongly, can be assigned by hand.
    // A CSV read says itself whether it could be decoded; only a file of no known format is
    // decoded once more to tell.
    const bool table = result.problem != StatementProblem::TooLarge && !m_bytes.isEmpty() &&
                       !m_bytes.startsWith("PK") &&
                       (result.format == StatementFormat::Csv
                            ? result.problem != StatementProblem::UnknownEncoding
                            : result.format == StatementFormat::Unknown && decodeText(m_bytes).ok);
    m_mapButton->setEnabled(table);
    if (!result.ok()) {
        showError(result.error);
        // A table whose columns were not recognised opens the mapping dialog at once.
        if (result.problem == StatementProblem::NoKnownColumns && table)
            mapColumns();
        return false;
    }
    showStatement(result);
    return true;
}

// Matches a read statement against the book and shows it. m_session must be set here, and every
// caller checks it first.
void StatementImportDialog::showStatement(const StatementResult& result) {
    // The lines are matched against the bookings in memory: on a big book still being
    // read, SQL would hold up the window for seconds.
    if (m_session->isIndexLoading()) {
        // While the index is loading, the result is kept in m_waiting; the indexReady handler from
        // setSession calls this method again.
        clearPreview();
        m_waiting = result;
        WaitNotice::show(m_grid, WaitNotice::loadingText() +
                                     QStringLiteral("\nDer Auszug wird danach mit dem Buch abgeglichen."));
        return;
    }
    m_waiting.reset();
    WaitNotice::hide(m_grid);
    Preview preview;
    try {
        // The category choices are read again each time. When the index is not ready, buildPreview
        // gets null.
        m_choices = targetChoices(m_session->book());
        const Bookings::BookingIndex* index =
            m_session->isIndexReady() ? &m_session->bookingIndex() : nullptr;
        preview = buildPreview(m_session->book(), index, result, m_path);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    // Moved in only after the whole preview was built, so a database error leaves the previous
    // m_preview in place.
    m_preview = std::move(preview);
    m_model->setPreview(&m_preview, &m_choices);
    markInfo(false);

    QStringList parts;
    parts << formatName(result.format);
    if (m_profile)
        parts << QStringLiteral("Zuordnung „%1“").arg(m_profile->name);
    if (!result.accountIban.isEmpty())
        parts << QStringLiteral("Konto %1").arg(result.accountIban);
    if (result.periodFrom.isValid())
        parts << QStringLiteral("%1 – %2").arg(dateText(result.periodFrom), dateText(result.periodTo));
    parts << linesText(int(m_preview.lines.size()));
    QString info = parts.join(QStringLiteral("   ·   "));
    // Example: 5 lines marked Imported and 3 marked Booked give the note 8 Zeilen schon im Buch.
    const int known = m_preview.count(Match::Imported) + m_preview.count(Match::Booked);
    const int similar = m_preview.count(Match::Similar);
    QStringList notes;
    if (known > 0)
        notes << QStringLiteral("%1 schon im Buch").arg(linesText(known));
    if (similar > 0)
        notes << QStringLiteral("%1 mit ähnlicher Buchung (nicht gewählt)").arg(linesText(similar));
    if (const int closed = m_preview.count(Match::Closed); closed > 0)
        notes << QStringLiteral("%1 im abgeschlossenen Zeitraum bis %2 (nicht übernommen)")
                     .arg(linesText(closed), dateText(m_preview.closedUntil));
    if (!result.pendingLines.isEmpty())
        notes << QStringLiteral("%1 vorgemerkt, nicht übernommen")
                     .arg(linesText(int(result.pendingLines.size())));
    if (!notes.isEmpty())
        info += QStringLiteral("\n") + notes.join(QStringLiteral(";  ")) + QLatin1Char('.');
    m_infoLabel->setText(info);
    updateSummary();
}

// Counts the chosen lines and, among them, those without a category. With 10 lines, 7 chosen and 2
// of those unset, the label reads 7 von 10 Zeilen gewählt, davon 2 noch ohne Kategorie. The import
// button needs only one chosen line, with or without a category.
void StatementImportDialog::updateSummary() {
    int taken = 0, withoutCategory = 0;
    for (const PreviewLine& l : m_preview.lines) {
        if (!l.take)
            continue;
        ++taken;
        if (!l.chosen.isSet())
            ++withoutCategory;
    }
    QString text;
    if (!m_preview.lines.empty()) {
        text = QStringLiteral("%1 von %2 gewählt").arg(taken).arg(linesText(int(m_preview.lines.size())));
        if (withoutCategory > 0)
            text += QStringLiteral(", davon %1 noch ohne Kategorie").arg(withoutCategory);
    }
    m_summaryLabel->setText(text);
    m_importButton->setEnabled(taken > 0);
}

// Lets the user assign the columns of the loaded bytes by hand, saves that assignment as a
// profile, and shows the statement read with it. The dialog starts from the mapping in use, else
// from one detected in the decoded text, else with only the separator that a plain table read
// finds.
void StatementImportDialog::mapColumns() {
    if (!m_session || !m_session->isOpen() || m_bytes.isEmpty())
        return;
    CsvColumnMapping start;
    if (m_mapping)
        start = *m_mapping;
    else if (const auto detected = detectCsvMapping(decodeText(m_bytes).text))
        start = *detected;
    else if (const CsvTable t = readCsvTable(m_bytes, QChar(), 30); t.ok)
        start.separator = t.separator;
    QList<CsvProfile> profiles;
    try {
        profiles = csvProfiles(m_session->book());
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    CsvMappingDialog dialog(this);
    // The profile name offered is the one in use, or else the file's base name cut to 50
    // characters.
    dialog.setFile(m_bytes, start, profiles,
                   m_profile ? m_profile->name : QFileInfo(m_path).completeBaseName().left(50));
    {
        OnTopSuspend guard;
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    const CsvColumnMapping mapping = dialog.mapping();
    // The file is read with the new mapping before the mapping is saved. A mapping that cannot
    // read the file is never stored, and the preview is cleared.
    const StatementResult result = readCsv(m_bytes, mapping);
    if (!result.ok()) {
        clearPreview();
        showError(result.error);
        return;
    }
    QString error;
    if (!saveCsvProfile(m_session->book(), dialog.profileName(), dialog.header(), mapping, &error)) {
        showError(error);
        return;
    }
    // Kept only after saving worked; a failed save leaves the old mapping and profile.
    m_mapping = mapping;
    m_profile = CsvProfile{0, dialog.profileName(), dialog.header(), mapping};
    showStatement(result);
}

// Re-reads the kept bytes, with the mapping in use or else with the format readers alone, and
// shows the lines matched against the book as it is now. A failed read leaves the current preview
// as it is.
void StatementImportDialog::showAgain() {
    if (!m_session || !m_session->isOpen())
        return;
    const StatementResult again = m_mapping ? readCsv(m_bytes, *m_mapping) : readStatement(m_bytes, m_path);
    if (again.ok())
        showStatement(again);
}

bool StatementImportDialog::importLines() {
    if (!m_session || !m_session->isOpen() || m_preview.lines.empty())
        return false;
    // Thousands of lines take a good part of a second to write: the window says it is busy.
    const bool large = m_preview.lines.size() >= 1000;
    if (large) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        WaitNotice::show(m_grid, QStringLiteral("Die Buchungen werden importiert …"));
        // Painted now, because the write that follows blocks the event loop until it is done.
        m_grid->repaint();
    }
    const ImportResult r = writeImport(m_session->book(), m_preview);
    if (large) {
        WaitNotice::hide(m_grid);
        QGuiApplication::restoreOverrideCursor();
    }
    if (!r.ok) {
        // The message names the file's line; the grid shows the first line still without category.
        for (size_t i = 0; i < m_preview.lines.size(); ++i)
            if (m_preview.lines[i].take && !m_preview.lines[i].chosen.isSet()) {
                m_grid->selectRow(int(i));
                m_grid->scrollTo(m_model->index(int(i), StatementPreviewModel::ColCategory));
                break;
            }
        Messages::warning(r.error);
        return false;
    }
    QString text = QStringLiteral("%1 importiert.").arg(bookingsText(int(r.bookings.size())));
    if (r.skipped > 0)
        text += QStringLiteral(" %1 waren inzwischen schon im Buch.").arg(linesText(r.skipped));
    // Listeners learn of the new bookings before the preview is rebuilt.
    Q_EMIT imported(r.importNr, r.bookings);
    // The lines are shown again as the book now has them.
    showAgain();
    refreshImports();
    Messages::information(text);
    return true;
}

// A database error leaves the list empty without a message. Each entry carries the import's number
// as item data. For example, an import of 12 bookings with 9 left shows 12 Buchungen (9 noch im
// Buch).
void StatementImportDialog::refreshImports() {
    m_importList->clear();
    m_imports.clear();
    if (m_session && m_session->isOpen()) {
        try {
            m_imports = imports(m_session->book());
        } catch (const DbError&) {
            m_imports.clear();
        }
    }
    for (const ImportRecord& r : std::as_const(m_imports)) {
        QString text =
            QStringLiteral("%1   ·   %2   ·   %3")
                .arg(r.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")), r.fileName, bookingsText(r.count));
        if (r.present != r.count)
            text += QStringLiteral(" (%1 noch im Buch)").arg(r.present);
        m_importList->addItem(text, r.nr);
    }
    // The placeholder carries no number, so the box and the undo button are disabled while it is
    // shown.
    if (m_imports.isEmpty())
        m_importList->addItem(QStringLiteral("(noch keine Importe)"));
    m_importList->setEnabled(!m_imports.isEmpty());
    m_undoButton->setEnabled(!m_imports.isEmpty());
}

bool StatementImportDialog::undoChosenImport() {
    // An empty m_imports means the only item is the placeholder, which has no number to undo.
    if (!m_session || !m_session->isOpen() || m_importList->currentIndex() < 0 || m_imports.isEmpty())
        return false;
    const qint64 nr = m_importList->currentData().toLongLong();
    ImportRecord record;
    try {
        // The record is read again, so the question names the bookings present at this moment.
        record = importRecord(m_session->book(), nr);
    } catch (const DbError& e) {
        Messages::warning(e.message());
        return false;
    }
    const QString when = record.time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    // A changed booking refuses at once; only a possible undo is asked for.
    if (undoRefusal(record).isEmpty() &&
        !Messages::confirm(QStringLiteral("Sollen die %1 des Imports vom %2 (%3) gelöscht werden?")
                               .arg(bookingsText(record.present), when, record.fileName)))
        return false;
    // The import is taken back as the operation that wrote it, with the rules it taught.
    UndoOutcome outcome;
    try {
        // A database error becomes the refusal and is reported in the same way.
        outcome = takeBack(m_session->book(), nr);
    } catch (const DbError& e) {
        outcome.refusal = e.message();
    }
    // Refreshed whatever the outcome, so the counts match the book even after a refusal.
    refreshImports();
    if (!outcome.done) {
        Messages::warning(outcome.refusal);
        return false;
    }
    // The preview is re-read so that lines of the undone import show as they now stand in the
    // book.
    if (!m_preview.lines.empty())
        showAgain();
    Messages::information(QStringLiteral("Der Import vom %1 wurde zurückgenommen.").arg(when));
    return true;
}
