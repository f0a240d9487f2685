/*
 * Turns the journal window's entry list into a printed report, a PDF and a CSV file. flatten pairs
 * each listed entry with the lines a JournalTexts::Reader builds from that entry's recorded rows.
 * report lays these out as a landscape table with the operation on a bold line. exportCsv writes
 * one file line per value, repeating the entry's columns on each. Both first call fetchAll, so
 * pages not yet scrolled into the model are included, and both need an open book. Database read
 * errors are shown as messages instead of propagating.
 */
#include "journaloutput.h"

#include "journalmodels.h"
#include "journaltexts.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/reportpages.h"

#include <QFileInfo>
#include <QLocale>

using JournalModels::ChangeColumns;
using JournalModels::EntryColumns;

namespace {

// Exactly one gives the singular text. Any other count is formatted with German digit grouping, so
// 1234 gives "1.234 Einträge wurden".
QString outputCountText(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(one)
                  : QLocale(QLocale::German).toString(qint64(n)) + QLatin1Char(' ') + QString::fromUtf8(many);
}

// Each operation and under it the values it changed, for the printed list and the file.
struct FlatLine {
    // Points into the entry list passed to flatten, so the flattened lines are only usable while
    // that list is left unchanged.
    const JournalEntry* entry;
    JournalTexts::Line line;
    bool first; // the operation's first line
};

} // namespace

JournalOutput::JournalOutput(QWidget* window, const QPointer<BookSession>& session, Entries& entries)
    : m_window(window), m_session(session), m_entries(entries) {}

bool JournalOutput::bookOpen() const {
    return m_session && m_session->isOpen();
}

namespace {

// Every listed operation with the values it changed.
std::vector<FlatLine> flatten(Book& book, const QList<JournalEntry>& entries) {
    std::vector<FlatLine> out;
    JournalTexts::Reader reader(book);
    for (const JournalEntry& e : entries) {
        bool first = true;
        QVector<JournalTexts::Line> lines;
        for (const JournalRow& row : Journal::rows(book, e.id))
            lines += reader.lines(row);
        // An entry whose rows yield no lines still gets one empty line, so the operation itself
        // still appears in the report and the file.
        if (lines.isEmpty())
            lines << JournalTexts::Line();
        for (const JournalTexts::Line& l : std::as_const(lines)) {
            out.push_back({&e, l, first});
            first = false;
        }
    }
    return out;
}

} // namespace

Report JournalOutput::report(const QString& filter, const QString& closings) {
    using Column = ReportPages::Table::Column;
    ReportPages::Frame frame;
    frame.title = QStringLiteral("Änderungsprotokoll");
    // The book's file name and the closings text enter the page head only with an open book;
    // without one the table also stays empty.
    if (bookOpen())
        frame.lines << QStringLiteral("Buch: ") + QFileInfo(m_session->path()).fileName();
    frame.lines << filter;
    if (bookOpen())
        frame.lines << closings;
    frame.stamp = ReportPages::stamp();

    // The operation on a line of its own, the values it changed under it.
    struct Printed {
        QStringList cells;
        bool bold;
    };
    QVector<Printed> rows;
    if (bookOpen()) {
        // Reads every remaining page first, so the report covers the whole filtered list and not
        // just what was scrolled into view.
        m_entries.fetchAll();
        QString lastRecord;
        for (const FlatLine& f : flatten(m_session->book(), m_entries.rows())) {
            if (f.first) {
                QString state = EntryColumns::text(*f.entry, EntryColumns::State);
                rows.append({{JournalTexts::timeText(f.entry->time),
                              f.entry->name + QStringLiteral("  (") + operationKindName(f.entry->kind) +
                                  QLatin1Char(')'),
                              state, QString(), QString(), JournalTexts::programText(*f.entry)},
                             true});
                // Resetting the record makes the first value line under each operation name its
                // record, even when the previous operation ended on the same record.
                lastRecord.clear();
            }
            const JournalTexts::Line& l = f.line;
            // Skips the empty placeholder line from flatten, because the operation's own bold line
            // already stands for it.
            if (l.record.isEmpty() && l.column.isEmpty())
                continue;
            // Consecutive lines of one record name it only once. For example, three changed
            // columns of one booking print "geändert: <record>" on the first line and leave that
            // cell empty on the next two.
            const QString record =
                l.record == lastRecord ? QString() : l.change + QStringLiteral(": ") + l.record;
            lastRecord = l.record;
            rows.append(
                {{QString(), JournalTexts::shortened(record, 75), l.column,
                  JournalTexts::shortened(l.before, 70), JournalTexts::shortened(l.after, 70), QString()},
                 false});
        }
    }
    ReportPages::Table table;
    table.columns = {
        Column{QStringLiteral("Zeitpunkt"), 29}, Column{QStringLiteral("Vorgang / Datensatz"), 80},
        Column{QStringLiteral("Spalte"), 24},    Column{QStringLiteral("vorher"), 32},
        Column{QStringLiteral("nachher"), 32},   Column{QStringLiteral("Programm"), 23}};
    table.rows = int(rows.size());
    // The lambdas capture rows by value, so the table stays usable after report returns.
    table.cells = [rows](int r) { return rows.at(r).cells; };
    table.bold = [rows](int r) { return rows.at(r).bold; };
    QPageLayout landscape = Report::a4(10);
    landscape.setOrientation(QPageLayout::Landscape);
    return ReportPages::tableReport(frame.title, landscape, frame, table);
}

void JournalOutput::print(const QString& filter, const QString& closings) {
    if (!bookOpen())
        return;
    try {
        // DbError from reading the journal is turned into a message, so a failed read prints
        // nothing.
        ReportPrinter::run(report(filter, closings), m_window);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Protokoll ließ sich nicht lesen: ") + e.message());
    }
}

bool JournalOutput::saveAsPdf(const QString& filter, const QString& closings) {
    if (!bookOpen())
        return false;
    try {
        return ReportPrinter::saveAsPdf(report(filter, closings), m_window);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Protokoll ließ sich nicht lesen: ") + e.message());
    }
    return false;
}

bool JournalOutput::exportCsv() {
    if (!bookOpen())
        return false;
    // An empty list is refused with a message before anything is read from the book.
    if (m_entries.rowCount() == 0) {
        Messages::information(
            QStringLiteral("Die Liste enthält keine Einträge, es gibt nichts zu exportieren."));
        return false;
    }
    std::vector<FlatLine> lines;
    try {
        m_entries.fetchAll();
        lines = flatten(m_session->book(), m_entries.rows());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Protokoll ließ sich nicht lesen: ") + e.message());
        return false;
    }
    TableExport::Table table;
    table.title = QStringLiteral("Änderungsprotokoll");
    table.sheetName = table.title;
    for (const QString& title : EntryColumns::titles())
        table.columns << TableExport::Column{title};
    for (const QString& title : ChangeColumns::titles())
        table.columns << TableExport::Column{title};
    table.rows = int(lines.size());
    // Each file line holds the entry's five columns followed by the line's six, in the same order
    // as the headers added above. The lambda holds lines by reference, so it is only valid during
    // this call.
    table.row = [&lines](int r, QVector<TableExport::Value>& cells) {
        const FlatLine& f = lines.at(size_t(r));
        int c = 0;
        for (int e = 0; e < EntryColumns::Count; ++e)
            cells[c++].text = EntryColumns::text(*f.entry, e);
        for (int k = 0; k < ChangeColumns::Count; ++k)
            cells[c++].text = ChangeColumns::text(f.line, k);
    };
    const QString name = ExportFiles::fileName(QStringLiteral("Änderungsprotokoll ") +
                                                   QFileInfo(m_session->path()).completeBaseName(),
                                               QStringLiteral(".csv"));
    // An empty returned path means nothing was written. The count in the success text is the
    // number of entries, not of file lines.
    return !ExportFiles::saveCsv(m_window, QStringLiteral("Änderungsprotokoll exportieren als CSV"), name, table,
                                 outputCountText(m_entries.rowCount(), "Eintrag wurde", "Einträge wurden"))
                .isEmpty();
}

