/*
 * Measures two floors for the benchmarks. engineReadMs reads every booking's columns through a
 * read-only SQLite connection. stdSortMs sorts one packed 64-bit word per booking, with the words
 * built from a BookingIndex. Both keep only timing. The read folds each value into a sink, and the
 * sort rebuilds its keys before each run and times the sort alone.
 */
#include "floors.h"

#include "benchtools.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingindexdetail.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <vector>

using namespace Bookings;
using namespace BenchTools;

namespace Floors {

// Returns -1 when the book cannot be opened read-only. Each timed run prepares, steps through and
// finalizes the statement anew, so preparation is part of every run. The connection is opened
// once, outside the timing.
double engineReadMs(const QString& path, int runs) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    // Every value read is added to sink, and sink is tested after the timing, so that the reads
    // count as used and cannot be left out.
    qint64 sink = 0;
    const double ms = timeIt(runs, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, IndexDetail::kRowColumns, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sink += sqlite3_column_int64(st, 0);
            // Column 1 is read as text: its byte count plus one if the text pointer is non-null.
            // This makes the engine produce the text as the copy does.
            sink += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) ? 1 : 0);
            sink += qint64(sqlite3_column_double(st, 2));
            // Columns between 3 and the remark column are integers; the remark column itself is
            // only checked for being non-null.
            for (int c = 3; c < IndexDetail::kRemarkColumn; ++c)
                sink += sqlite3_column_int64(st, c);
            sink += sqlite3_column_text(st, IndexDetail::kRemarkColumn) ? 1 : 0;
        }
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    if (sink == 42)
        std::fprintf(stderr, " ");
    return ms;
}

double stdSortMs(const BookingIndex& index, int col, int runs, const std::function<void()>& between) {
    const std::vector<IndexRow>& rows = index.rows();
    // Maps a row to an unsigned key for the chosen column. Flags and interval, category and
    // subcategory ranks are used as they are. Amounts get an offset so that negative values still
    // order correctly as unsigned. Any other column uses the date key relative to the first row's.
    auto primary = [&](const IndexRow& r) -> quint64 {
        const RowKeys& k = index.keys(r);
        switch (col) {
        case ColAmount:
            return quint64(index.amount(r) + Money::kMaxRaw * 2) + 1;
        case ColCard:
            return quint64(r.stored(IndexRow::Card));
        case ColReconciled:
            return quint64(r.stored(IndexRow::Reconciled));
        case ColExcludedFromEvaluation:
            return quint64(r.stored(IndexRow::ExcludedFromEvaluation));
        case ColInterval:
            return quint64(index.intervals().rank(k.interval));
        case ColCategory:
            return quint64(index.mains().rank(k.category));
        case ColSubcategory:
            return quint64(index.subs().rank(k.subcategory));
        default:
            return quint64(r.dateKey() - rows.front().dateKey());
        }
    };
    // The smallest key is subtracted later so that the key stays small enough to fit above the
    // flag and place bits.
    quint64 lowest = std::numeric_limits<quint64>::max();
    for (const IndexRow& r : rows)
        lowest = std::min(lowest, primary(r));
    // Key, flag and place in one word, as a plain program would sort them; made anew before
    // each run, so that only one copy is held.
    std::vector<quint64> keys(rows.size());
    // Packs the key above 2 bits holding the reconciled flag, and both above 22 bits holding the
    // row's place. Equal keys therefore order by flag, then by place. Example: key 5, lowest 2,
    // flag 1, place 7 gives ((3 << 2) | 1) << 22 | 7.
    auto makeKeys = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            keys[i] = ((((primary(rows[i]) - lowest) << 2) | quint64(rows[i].stored(IndexRow::Reconciled))) << 22) |
                      (i & 0x3FFFFF);
    };
    QVector<double> ms;
    // The runs + 1 passes start with an untimed one. between runs before every pass, the untimed
    // one included, and is never inside the timing.
    for (int r = 0; r <= runs; ++r) {
        if (between)
            between();
        makeKeys();
        QElapsedTimer t;
        t.start();
        std::sort(keys.begin(), keys.end());
        if (r > 0)
            ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}

} // namespace Floors
