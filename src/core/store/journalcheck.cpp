// Checks a book's change journal and its rows against each other, reading the file only. Two
// read-only connections to the same file work side by side. On the calling thread, readChain walks
// Protokoll_TB oldest first, checks each entry's Kette and gathers the row digests the journal
// last recorded. On a second thread, readRows digests every covered table's current rows. Both
// threads feed one Progress, which reports and can throw Cancelled. checkOnce compares the two
// results into findings, and check repeats it when the book was written meanwhile. The two defines
// must come before any include of sqlite3.h, or the changeset functions used here stay undeclared.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "journalcheck.h"

#include "booktables.h"
#include "engineerror.h"
#include "journalencoding.h"
#include "journalstore.h"
#include "rawstatement.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace JournalChain {

using namespace JournalEncoding;

namespace {

// Thrown only by Progress::add when the cancel flag is set; check catches it and turns it into a
// cancelled Report.
struct Cancelled {};

// One read-only handle per thread: with SQLITE_OPEN_NOMUTEX a handle must not be shared, so
// checkOnce opens one connection for each of its two threads.
class OwnConnection {
public:
    explicit OwnConnection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails, so the message is taken
            // from it before it is closed.
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("Die Datenbank \"%1\" kann nicht gelesen werden: %2").arg(path, why));
        }
        // While another process holds a write lock, reads wait up to five seconds before failing
        // with a DbError.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OwnConnection() { sqlite3_close(m_db); }
    sqlite3* get() const { return m_db; }
    qint64 dataVersion() const {
        RawStatement st(m_db, "pragma data_version");
        return st.step() ? st.integer(0) : 0;
    }

private:
    sqlite3* m_db = nullptr;
};

// Rows read per query: each chunk restarts its statement after the last key read, and progress is
// reported once per chunk.
constexpr int kChunk = 20000;

// Shared by both reading threads: `done` is atomic, but the report callback may run on either
// thread. `total` starts at 1 and is never set below 1, so a progress fraction cannot divide by
// zero.
struct Progress {
    std::atomic<qint64> done{0};
    qint64 total = 1;
    const std::function<void(qint64, qint64)>* report = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    void add(qint64 n) {
        // The atomic `+=` yields the new sum, so both threads report a running total; it is capped
        // at `total` when shown.
        const qint64 now = done += n;
        if (report && *report)
            (*report)(std::min(now, total), total);
        if (cancel && cancel->load())
            throw Cancelled();
    }
};

// Gives an empty string when the entry no longer exists.
QString entryName(sqlite3* db, qint64 nr) {
    RawStatement st(db, "select Name, Zeit from Protokoll_TB where ProtokollNr = ?");
    st.bind(1, nr);
    if (!st.step())
        return QString();
    return QStringLiteral("„%1“ vom %2")
        .arg(st.text(0), JournalStore::timeFromStored(st.integer(1)).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

struct ChainResult {
    QList<Finding> findings;
    // Per table and row key, the digest of the entry that last recorded the row; a digest of 0 is
    // treated as the row being absent.
    RecordedRows recorded;
    qint64 entries = 0;
};

// Walks the entries oldest first: each must follow the one before it (or the Kette a purge
// left for it); an entry that follows another one is out of its place, one that follows none
// was changed, or those before it are missing.
ChainResult readChain(sqlite3* db, Progress& progress) {
    ChainResult out;
    std::vector<Anchor> anchors;
    {
        // All purge anchors are gathered first, because a purge entry stands after the entries
        // whose gap it explains.
        RawStatement st(db, "select Anker from Protokoll_TB where Anker is not null");
        while (st.step()) {
            const std::string a = columnBytes(st.get(), 0);
            readAnchors(a.data(), a.size(), anchors);
        }
    }
    struct Seen {
        qint64 nr;
        Hash kette;
        Hash content;
        bool misplaced = false;
    };
    // Holds at most four entries, so a moved entry is recognised only if it follows one of the
    // four entries read just before it.
    std::vector<Seen> window; // the last few entries
    std::vector<Seen> pending;  // entries that followed none of those before them
    std::vector<std::pair<qint64, qint64>> missing;
    auto report = [&](Finding::Kind kind, const QString& text) { out.findings << Finding{kind, text}; };
    auto moved = [&](const Seen& e, qint64 after) {
        report(Finding::Kind::EntryMoved,
               QStringLiteral("Protokolleintrag Nr. %1 (%2) steht nicht an seiner Stelle: er gehört hinter Nr. %3 "
                              "– die Reihenfolge wurde außerhalb des Programms verändert.")
                   .arg(e.nr)
                   .arg(entryName(db, e.nr))
                   .arg(after));
    };
    auto changed = [&](const Seen& e) {
        report(Finding::Kind::EntryChanged,
               QStringLiteral("Protokolleintrag Nr. %1 (%2) wurde außerhalb des Programms geändert.")
                   .arg(e.nr)
                   .arg(entryName(db, e.nr)));
    };
    std::string buffer;
    qint64 lastNr = 0;
    // The digests from where the chain begins count as recorded by entry 0, and their hash seeds
    // the chain.
    const std::string first = beginning(db, QByteArray());
    applyDigests(out.recorded, first, 0, QStringList());
    Hash last = chainStart(first);
    // Keyset paging: each chunk starts after the highest ProtokollNr already read.
    qint64 after = 0;
    for (;;) {
        RawStatement st(db, (QByteArray("select ProtokollNr, Kette, ") + kEntryContent +
                             " from Protokoll_TB where ProtokollNr > ? order by ProtokollNr limit " +
                             QByteArray::number(kChunk))
                                .constData());
        st.bind(1, after);
        int read = 0;
        while (st.step()) {
            ++read;
            Seen e;
            e.nr = st.integer(0);
            after = e.nr;
            ++out.entries;
            // The content columns start at index 2, and the one at 9 within them holds the
            // digests. They are applied even for an entry whose Kette fails, so later row checks
            // compare against them.
            const std::string digests = columnBytes(st.get(), 2 + 9);
            if (!digests.empty())
                applyDigests(out.recorded, digests, e.nr, QStringList());
            // An entry without a Kette leaves `last` unchanged, so the next entry is still checked
            // against the sealed entry before it.
            if (sqlite3_column_type(st.get(), 1) == SQLITE_NULL) {
                report(Finding::Kind::EntryAdded,
                       QStringLiteral("Protokolleintrag Nr. %1 (%2) trägt keine Prüfsumme – er wurde außerhalb des "
                                      "Programms hinzugefügt.")
                           .arg(e.nr)
                           .arg(entryName(db, e.nr)));
                // The next entry still follows the one before this.
                lastNr = e.nr;
                continue;
            }
            e.kette = hashFrom(sqlite3_column_blob(st.get(), 1), sqlite3_column_bytes(st.get(), 1));
            e.content = contentHash(st.get(), 2, buffer);
            // What the entry should follow: the last one read, or what a purge left in between.
            Hash expected = last;
            qint64 covered = 0;
            const Anchor* before = nullptr;
            // Every purged range wholly between the last entry read and this one counts towards
            // `covered`, and the latest range's Kette is what this entry must follow. Example:
            // lastNr 10, anchor 11–15, entry 16: expected is the anchor's Kette, covered 5, gap
            // 16−10−1−5 = 0.
            for (const Anchor& a : anchors) {
                if (a.from > lastNr && a.to < e.nr) {
                    covered += a.to - a.from + 1;
                    if (!before || a.to > before->to)
                        before = &a;
                }
            }
            if (before)
                expected = before->last;
            bool placed = link(expected, e.content) == e.kette;
            if (!placed) {
                // Does it follow another entry of the last few?
                const auto at = std::find_if(window.rbegin(), window.rend(), [&](const Seen& w) {
                    return link(w.kette, e.content) == e.kette;
                });
                if (at != window.rend()) {
                    placed = true;
                    // One that follows a moved entry went along with it.
                    if (!at->misplaced)
                        moved(e, at->nr);
                    e.misplaced = true;
                }
            }
            // Entries read earlier that follow this one were moved before it.
            for (auto p = pending.begin(); p != pending.end();) {
                if (link(e.kette, p->content) == p->kette) {
                    moved(*p, e.nr);
                    for (Seen& w : window)
                        if (w.nr == p->nr)
                            w.misplaced = true;
                    p = pending.erase(p);
                } else {
                    ++p;
                }
            }
            if (!placed) {
                // If numbers are missing, the break is put down to the missing entries, not to a
                // change of this one. With no gap the entry waits in `pending`, because a later
                // entry may still show that it was moved.
                const qint64 gap = e.nr - lastNr - 1 - covered;
                if (gap > 0)
                    missing.emplace_back(lastNr + 1, e.nr - 1);
                else
                    pending.push_back(e);
            }
            window.push_back(e);
            if (window.size() > 4)
                window.erase(window.begin());
            for (auto p = pending.begin(); p != pending.end();) {
                // Once a pending entry is more than four numbers behind, it is reported as changed
                // and no longer waits.
                if (p->nr < e.nr - 4) {
                    changed(*p);
                    p = pending.erase(p);
                } else {
                    ++p;
                }
            }
            last = e.kette;
            lastNr = e.nr;
        }
        // Called after each chunk; this is where a cancel takes effect.
        progress.add(read);
        if (read < kChunk)
            break;
    }
    for (const Seen& p : pending)
        changed(p);
    // Entries after the last one read, which the numbering had already handed out.
    {
        // sqlite_sequence keeps the highest ProtokollNr ever handed out, so deletions at the end
        // show too. Example: last entry read 120, seq 123 gives entries 121 to 123 missing.
        RawStatement seq(db, "select seq from sqlite_sequence where name = 'Protokoll_TB'");
        if (seq.step() && seq.integer(0) > lastNr)
            missing.emplace_back(lastNr + 1, seq.integer(0));
    }
    for (const auto& [from, to] : missing) {
        report(Finding::Kind::EntryMissing,
               from == to ? QStringLiteral("Protokolleintrag Nr. %1 fehlt – er wurde außerhalb des Programms "
                                           "gelöscht.")
                                .arg(from)
                          : QStringLiteral("Protokolleinträge Nr. %1 bis %2 fehlen – sie wurden außerhalb des "
                                           "Programms gelöscht.")
                                .arg(from)
                                .arg(to));
    }
    return out;
}

struct TableRows {
    TableShape shape;
    std::vector<std::pair<std::string, quint64>> rows;
};

std::vector<TableRows> readRows(sqlite3* db, Progress& progress) {
    std::vector<TableRows> out;
    std::string buffer;
    for (TableShape& shape : coveredTables(db, QStringList())) {
        TableRows t;
        t.shape = std::move(shape);
        const std::string sql = "select rowid, * from " + sqlName(t.shape.name) +
                                " where rowid > ? order by rowid limit " + std::to_string(kChunk);
        // The smallest qint64 as the first lower bound includes every rowid, negative ones too.
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            RawStatement st(db, sql.c_str());
            st.bind(1, after);
            int read = 0;
            while (st.step()) {
                ++read;
                after = st.integer(0);
                // Column 0 is the rowid used only for paging; key and digest are taken from column
                // 1 on.
                t.rows.emplace_back(rowKey(t.shape, st.get(), 1),
                                    rowDigest(t.shape.name, st.get(), 1, int(t.shape.columns.size()), buffer));
            }
            progress.add(read);
            if (read < kChunk)
                break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// ---- the words for a row that differs ----

QString shownValue(const BookTable* table, const QString& column, const QVariant& v) {
    // The table may be unknown to BookTables; then values are shown by their type alone.
    const BookColumn* c = table ? table->column(column) : nullptr;
    if (!v.isValid() || v.isNull())
        return QStringLiteral("leer");
    if (c && c->kind == BookColumn::Kind::Secret)
        return QStringLiteral("(verborgen)");
    if (c && c->kind == BookColumn::Kind::Money)
        return QLocale(QLocale::German).toString(v.toDouble(), 'f', 2).replace(QLatin1Char('-'), QChar(0x2212)) +
               QStringLiteral(" €");
    if (c && c->kind == BookColumn::Kind::YesNo)
        return v.toLongLong() != 0 ? QStringLiteral("ja") : QStringLiteral("nein");
    if (v.typeId() == QMetaType::QString) {
        // Text in ISO form yyyy-mm-dd is shown as dd.mm.yyyy, keeping any trailing time part.
        static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( .*)?$"));
        const QRegularExpressionMatch m = isoDate.match(v.toString());
        if (m.hasMatch())
            return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1) +
                   m.captured(4);
        return QStringLiteral("„%1“").arg(v.toString());
    }
    if (v.typeId() == QMetaType::Double)
        return QLocale(QLocale::German).toString(v.toDouble(), 'g', 15);
    return v.toString();
}

// change names stays unknown.
std::vector<std::optional<QVariant>> recordedValues(sqlite3* db, const TableShape& shape, const std::string& key) {
    std::vector<std::optional<QVariant>> values(shape.columns.size());
    // For a booking with a one-column key, Protokoll_Buchungen narrows the search to the entries
    // that touched it; any other row searches the newest 5000 changesets.
    const bool booking = QString::fromStdString(shape.name).compare(QLatin1String("Zahlungen_TB"), Qt::CaseInsensitive) == 0;
    const QList<QVariant> keyValues = decodeKey(key);
    std::unique_ptr<RawStatement> st;
    if (booking && keyValues.size() == 1) {
        st = std::make_unique<RawStatement>(db, "select p.Aenderungen from Protokoll_Buchungen b join Protokoll_TB p "
                                                "on p.ProtokollNr = b.ProtokollNr where b.Nr = ? and "
                                                "p.Aenderungen is not null order by p.ProtokollNr desc");
        st->bind(1, keyValues.first().toLongLong());
    } else {
        st = std::make_unique<RawStatement>(db, "select Aenderungen from Protokoll_TB where Aenderungen is not null "
                                                "order by ProtokollNr desc limit 5000");
    }
    size_t known = 0;
    // Changesets come newest first, so the first value met per column is the latest one recorded;
    // the search stops once every column is known.
    while (known < values.size() && st->step()) {
        QByteArray changes;
        try {
            // A changeset that cannot be unpacked is skipped, not treated as an error.
            changes = JournalStore::unpack(QByteArray::fromStdString(columnBytes(st->get(), 0)));
        } catch (const DbError&) {
            continue;
        }
        sqlite3_changeset_iter* it = nullptr;
        if (sqlite3changeset_start(&it, int(changes.size()), changes.data()) != SQLITE_OK)
            continue;
        bool ended = false;
        while (!ended && sqlite3changeset_next(it) == SQLITE_ROW) {
            const char* name = nullptr;
            int columns = 0, op = 0, indirect = 0;
            sqlite3changeset_op(it, &name, &columns, &op, &indirect);
            // A changeset with a different column count belongs to another shape of the table and
            // is ignored.
            if (shape.name != name || size_t(columns) != values.size())
                continue;
            std::string rowKey;
            for (int c : shape.key) {
                sqlite3_value* v = nullptr;
                // An insert carries only new values; an update or delete carries the key columns
                // among its old values.
                if (op == SQLITE_INSERT)
                    sqlite3changeset_new(it, c, &v);
                else
                    sqlite3changeset_old(it, c, &v);
                appendValue(rowKey, v);
            }
            if (rowKey != key)
                continue;
            // Met while going back in time, a delete means that older entries describe an earlier
            // row under the same key, so columns still unknown stay unknown.
            if (op == SQLITE_DELETE) {
                ended = true; // before this the row was another one
                known = values.size();
                break;
            }
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* v = nullptr;
                // An update carries new values only for the columns it changed; columns already
                // found keep their newer value.
                if (sqlite3changeset_new(it, c, &v) == SQLITE_OK && v && !values[size_t(c)]) {
                    values[size_t(c)] = variantOf(v);
                    ++known;
                }
            }
            // An insert holds every column, so nothing older can add to it.
            if (op == SQLITE_INSERT)
                known = values.size();
        }
        sqlite3changeset_finalize(it);
    }
    return values;
}

QString changedRowText(sqlite3* db, const TableShape& shape, const std::string& key) {
    const QString tableName = QString::fromStdString(shape.name);
    const BookTable* table = BookTables::find(tableName);
    const QString row = BookTables::row(tableName, decodeKey(key));
    const QString outside = QStringLiteral(" – außerhalb des Programms geändert");
    std::string sql = "select * from " + sqlName(shape.name) + " where ";
    const QList<QVariant> keyValues = decodeKey(key);
    for (size_t k = 0; k < shape.key.size(); ++k)
        sql += (k ? " and " : "") + sqlName(shape.columns.at(size_t(shape.key.at(k)))) + " = ?";
    RawStatement now(db, sql.c_str());
    for (int k = 0; k < keyValues.size(); ++k)
        now.bind(k + 1, keyValues.at(k));
    // If the row cannot be read now, it is named without values.
    if (!now.step())
        return row + QStringLiteral(": weicht vom Protokoll ab") + outside;
    const std::vector<std::optional<QVariant>> recorded = recordedValues(db, shape, key);
    struct Difference {
        QString column;
        QString before, after;
    };
    QList<Difference> differences;
    for (size_t c = 0; c < shape.columns.size(); ++c) {
        // Columns whose recorded value was not found are left out, not reported as differences.
        if (!recorded[c])
            continue;
        const QVariant current = variantOf(sqlite3_column_value(now.get(), int(c)));
        const QVariant& was = *recorded[c];
        // Values must also agree in type: an integer 5 and a real 5.0 count as different.
        const bool same = (was.isNull() && current.isNull()) ||
                          (!was.isNull() && !current.isNull() && was.typeId() == current.typeId() && was == current);
        if (same)
            continue;
        const QString column = QString::fromStdString(shape.columns[c]);
        differences << Difference{column, shownValue(table, column, was), shownValue(table, column, current)};
    }
    // The digests differ, but no known column shows it, for example when the differing column's
    // recorded value could not be found.
    if (differences.isEmpty())
        return row + QStringLiteral(": weicht von dem ab, was das Protokoll festhält") + outside;
    QStringList parts;
    for (const Difference& d : differences) {
        const BookColumn* c = table ? table->column(d.column) : nullptr;
        // One amount speaks for itself; anything else is named.
        const bool named = differences.size() > 1 || !c || c->kind != BookColumn::Kind::Money;
        parts << (named ? (table ? table->columnCaption(d.column) : d.column) + QLatin1Char(' ') : QString()) +
                     QStringLiteral("laut Protokoll %1, im Buch %2").arg(d.before, d.after);
    }
    return row + QStringLiteral(": ") + parts.join(QStringLiteral("; ")) + outside;
}

Report checkOnce(const QString& path, const std::function<void(qint64, qint64)>& progressFn,
                 const std::atomic<bool>* cancel, bool* changedMeanwhile) {
    Report report;
    OwnConnection journal(path);
    OwnConnection rows(path);
    // Taken before any reading, so that a commit during the check shows as a changed version at
    // the end.
    const qint64 journalVersion = journal.dataVersion();
    const qint64 rowsVersion = rows.dataVersion();
    // A book without the Kette column cannot be checked; the report says so instead of listing
    // findings.
    if (!hasColumn(journal.get(), QByteArray("main"), "Protokoll_TB", "Kette")) {
        report.chained = false;
        return report;
    }
    Progress progress;
    progress.report = &progressFn;
    progress.cancel = cancel;
    {
        RawStatement count(journal.get(), "select count(*) from Protokoll_TB");
        // The total is the journal entries plus the rows of every covered table, matching what the
        // two readers add.
        progress.total = count.step() ? count.integer(0) : 0;
        for (const TableShape& t : coveredTables(journal.get(), QStringList())) {
            RawStatement n(journal.get(), ("select count(*) from " + sqlName(t.name)).c_str());
            progress.total += n.step() ? n.integer(0) : 0;
        }
        progress.total = std::max<qint64>(progress.total, 1);
    }
    // The rows are read beside the journal, on the second core.
    std::vector<TableRows> current;
    std::exception_ptr rowsError;
    // This thread uses only the `rows` connection, so neither handle is shared between threads.
    std::thread reader([&] {
        try {
            current = readRows(rows.get(), progress);
        } catch (...) {
            rowsError = std::current_exception();
        }
    });
    ChainResult chain;
    std::exception_ptr chainError;
    try {
        chain = readChain(journal.get(), progress);
    } catch (...) {
        chainError = std::current_exception();
    }
    // Joined before any rethrow, so the thread never outlives the connections and locals it uses.
    // A journal error is rethrown in preference to a row error.
    reader.join();
    if (chainError)
        std::rethrow_exception(chainError);
    if (rowsError)
        std::rethrow_exception(rowsError);
    // A commit by another connection means the two reads may not match; the result is dropped and
    // check reads again.
    if (journal.dataVersion() != journalVersion || rows.dataVersion() != rowsVersion) {
        *changedMeanwhile = true;
        return report;
    }
    report.entries = chain.entries;
    report.findings = chain.findings;
    int detailed = 0;
    for (TableRows& t : current) {
        report.rows += qint64(t.rows.size());
        // Rows are erased from the recorded set as they are matched, so what remains was recorded
        // but is no longer in the book.
        auto& known = chain.recorded[t.shape.name];
        const QString tableName = QString::fromStdString(t.shape.name);
        for (const auto& [key, digest] : t.rows) {
            auto at = known.find(key);
            // A digest of 0 marks the row as absent in the journal, so a row found now counts as
            // added.
            if (at == known.end() || at->second.digest == 0) {
                report.findings << Finding{Finding::Kind::RowAdded,
                                           BookTables::row(tableName, decodeKey(key)) +
                                               QStringLiteral(": nicht im Protokoll – außerhalb des Programms "
                                                              "hinzugefügt")};
            } else if (at->second.digest != digest) {
                // The values are looked up for the first rows; a flood of them is named only.
                report.findings << Finding{Finding::Kind::RowChanged,
                                           detailed++ < 200 ? changedRowText(journal.get(), t.shape, key)
                                                            : BookTables::row(tableName, decodeKey(key)) +
                                                                  QStringLiteral(": weicht vom Protokoll ab – "
                                                                                 "außerhalb des Programms geändert")};
            }
            if (at != known.end())
                known.erase(at);
        }
        std::vector<std::string> gone;
        for (const auto& [key, r] : known)
            if (r.digest != 0)
                gone.push_back(key);
        // Ordered by the first key value as a number, so for example row 9 comes before row 10.
        std::sort(gone.begin(), gone.end(), [](const std::string& a, const std::string& b) {
            return decodeKey(a).value(0).toLongLong() < decodeKey(b).value(0).toLongLong();
        });
        for (const std::string& key : gone)
            report.findings << Finding{Finding::Kind::RowDeleted,
                                       BookTables::row(tableName, decodeKey(key)) +
                                           QStringLiteral(": laut Protokoll vorhanden, im Buch nicht – außerhalb "
                                                          "des Programms gelöscht")};
    }
    return report;
}

} // namespace

// Cancelled and DbError replace the whole report, so partial findings are never returned with
// them.
Report check(const QString& path, const std::function<void(qint64, qint64)>& progress,
             const std::atomic<bool>* cancel) {
    Report report;
    try {
        // A write of the program during the check: read again, up to three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool changed = false;
            report = checkOnce(path, progress, cancel, &changed);
            if (!changed)
                return report;
        }
        // Reached only after three attempts in a row saw a write during the check.
        report.error = QStringLiteral("Das Buch wurde während der Prüfung fortlaufend geändert; bitte später noch "
                                      "einmal prüfen.");
    } catch (const Cancelled&) {
        report = Report();
        report.cancelled = true;
    } catch (const DbError& e) {
        report = Report();
        report.error = e.message();
    }
    return report;
}

QString Report::summary() const {
    // Order matters: a cancel or an error hides the findings, and an unchained book has none to
    // show.
    if (cancelled)
        return QStringLiteral("Die Prüfung des Änderungsprotokolls wurde abgebrochen.");
    if (!error.isEmpty())
        return QStringLiteral("Das Änderungsprotokoll konnte nicht geprüft werden: %1").arg(error);
    if (!chained)
        return QStringLiteral("Dieses Buch führt noch keine Prüfsummen im Änderungsprotokoll; sie beginnen mit "
                              "dem nächsten Öffnen in dieser Version.");
    if (findings.isEmpty())
        return QStringLiteral("Das Änderungsprotokoll ist vollständig und unverändert: %1, und alle %2 "
                              "Datensätze des Buchs stimmen mit ihm überein.")
            .arg(entries == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(entries))
            .arg(rows);
    return findings.size() == 1
               ? QStringLiteral("Die Prüfung des Änderungsprotokolls hat eine Abweichung gefunden:")
               : QStringLiteral("Die Prüfung des Änderungsprotokolls hat %1 Abweichungen gefunden:").arg(findings.size());
}

QString Report::text() const {
    // The summary first, then one line per finding.
    QStringList lines{summary()};
    for (const Finding& f : findings)
        lines << f.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace JournalChain
