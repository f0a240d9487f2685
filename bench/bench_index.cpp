// Measures the in-memory bookings index against the SQL view on generated books of
// 10,000, 100,000 and 1,000,000 bookings: loading, every view, filter and sort, a new
// booking saved and shown, the sums beside the view, and the peak memory. Needs only the
// core library.
//
//   tw_bench_index [--dir DIR] [--sizes 10000,100000,1000000] [--runs N] [--out FILE]
//
// Each size runs in its own process so that its peak resident memory is its own. The
// generated books are kept in DIR (default /tmp/twbench-index) and reused.

#include "app/clock.h"
#include "app/home.h"
#include "app/memoryuse.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "floors.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingindex.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsview.h"
#include "bookings/bookingsums.h"
#include "store/book.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Bookings;

using namespace BenchTools;

namespace {

// Runs the whole measurement for one book size inside a child process and writes each result to
// stdout as a tab-separated line: group, size, name, milliseconds, then optional extra fields.
// main parses these lines by field position, so the column order of every extra string matters.
int runChild(int size, const QString& dir, int runs) {
    QTemporaryDir home;
    Home::set(home.path());
    Settings::instance() = Settings();
    QTextStream out(stdout);
    // Flushes after every line so that lines already written still reach the parent if the child
    // stops early.
    auto line = [&](const QString& group, const QString& name, double ms, const QString& extra = QString()) {
        out << group << '\t' << size << '\t' << name << '\t' << QString::number(ms, 'f', 1) << '\t' << extra
            << '\n';
        out.flush();
    };

    // Books are named by size and reused, so a book is generated, and its generation timed, only
    // on the first run for that size in DIR.
    const QString path = QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
    if (!QFileInfo::exists(path)) {
        QElapsedTimer t;
        t.start();
        BookGen::generate(path, size);
        line(QStringLiteral("gen"), QStringLiteral("Buch erzeugen"), double(t.elapsed()));
    }
    {
        Book original; // the view's date index exists in any book the program has opened once
        if (!original.open(path))
            return 1;
        // Creating the indexes on the kept book, and closing it at the end of this block before
        // the copy, means the copy already has them and the timed start below does not include
        // building them.
        ensureIndexes(original);
    }
    // A copy to write into, so that the generated book stays as it is for later runs.
    const QString work = QDir(home.path()).filePath(QStringLiteral("work.mdb"));
    QFile::copy(path, work);

    // Start: open the book and show the first month from SQL while the index loads.
    const QDate today = Clock::today();
    // Last month drives the "Monat" view and the month field of every filter built below.
    const QDate lastMonth = today.addMonths(-1);
    BookingFilter month;
    month.period = PeriodKind::Month;
    month.year = lastMonth.year();
    month.month = lastMonth.month();
    Book book;
    QElapsedTimer start;
    // The start time covers opening the copy, ensuring indexes, starting the index load and
    // reading plus summing the first month from SQL.
    start.start();
    QString error;
    if (!book.open(work, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ensureIndexes(book);
    BookingIndex index;
    index.beginLoad(book);
    {
        const BookingList first = BookingList::load(book, month);
        const BookingSums sums = computeSums(first, false);
        Q_UNUSED(sums);
    }
    line(QStringLiteral("start"), QStringLiteral("Buch öffnen + erster Monat aus SQL"),
         start.nsecsElapsed() / 1e6);
    index.finishLoad(book, true);
    // Measured from the same start, so it gives the total time until the index is usable, not just
    // the finishing step.
    line(QStringLiteral("start"), QStringLiteral("Index im Hintergrund fertig"), start.nsecsElapsed() / 1e6);
    // The load beside its floor, alternately, so that both see the same machine.
    QVector<double> loads, floors;
    // With runs = 5, this gives five floor readings and five synchronous loads taken in turn; the
    // reported ratio is median load over median floor.
    for (int r = 0; r < runs; ++r) {
        floors << Floors::engineReadMs(work, 1);
        QElapsedTimer t;
        t.start();
        index.load(book);
        loads << t.nsecsElapsed() / 1e6;
    }
    const double loadMs = median(loads), floorMs = median(floors);
    line(QStringLiteral("load"), QStringLiteral("Index laden (synchron)"), loadMs,
         QStringLiteral("\t\t%1\t%2").arg(floorMs, 0, 'f', 1).arg(loadMs / floorMs, 0, 'f', 2));
    // Resident memory is read right after the loads, before any view or filter query adds to it.
    const long afterLoadKb = MemoryUse::residentKb();

    struct Period {
        const char* name;
        PeriodKind kind;
        int year;
    };
    // Three periods: last month, the whole previous calendar year, and everything up to the end of
    // this year.
    const Period periods[] = {{"Monat", PeriodKind::Month, lastMonth.year()},
                              {"Jahr", PeriodKind::Year, today.year() - 1},
                              {"alles bis Ende", PeriodKind::UpToEnd, today.year()}};
    // The month is always taken from last month, whatever the period kind; a one-category filter
    // turns off allCategories and selects the main category "Einkauf".
    auto filterFor = [&](const Period& p, bool oneCategory) {
        BookingFilter f;
        f.period = p.kind;
        f.year = p.year;
        f.month = lastMonth.month();
        f.allCategories = !oneCategory;
        f.main = oneCategory ? QStringLiteral("Einkauf") : QString();
        return f;
    };

    // The views from the index; the same from SQL at the end, after the memory is noted.
    QVector<BookingFilter> views;
    QStringList viewNames;
    QVector<double> viewMs;
    QVector<int> viewRows;
    for (const Period& p : periods) {
        for (bool one : {false, true}) {
            views << filterFor(p, one);
            viewNames << QString::fromUtf8(p.name) +
                             (one ? QStringLiteral(", eine Kategorie") : QStringLiteral(", alle"));
            int rows = 0;
            // views.last() is the filter just appended, and rows keeps the count from the last
            // timed run for the report.
            viewMs << timeIt(runs, [&] { rows = index.query(views.last()).size(); });
            viewRows << rows;
        }
    }

    // Each filter button, and each sort column both ways, over everything up to the end.
    const BookingFilter all = filterFor(periods[2], false);
    struct Button {
        const char* name;
        std::function<void(BookingFilter&)> set;
    };
    // Each button changes a fresh copy of the "alles bis Ende" filter, so only one button is
    // active per measurement; thresholds are given as text.
    const Button buttons[] = {
        {"Fest", [](BookingFilter& f) { f.kind = KindFilter::Fixed; }},
        {"Singel", [](BookingFilter& f) { f.kind = KindFilter::Single; }},
        {"OW", [](BookingFilter& f) { f.onlyUnrated = true; }},
        {"OA", [](BookingFilter& f) { f.onlyOpen = true; }},
        {"+ > 100",
         [](BookingFilter& f) {
             f.amount = AmountFilter::Above;
             f.threshold = QStringLiteral("100");
         }},
        {"- < 50",
         [](BookingFilter& f) {
             f.amount = AmountFilter::AtMost;
             f.threshold = QStringLiteral("50");
         }},
    };
    for (const Button& b : buttons) {
        BookingFilter f = all;
        b.set(f);
        int rows = 0;
        const double ms = timeIt(runs, [&] { rows = index.query(f).size(); });
        line(QStringLiteral("filter"), QString::fromUtf8(b.name), ms, QString::number(rows));
    }
    // Every column is sorted both ways over the full filter, with a plain std::sort of the same
    // keys as the floor.
    for (int col = 0; col < ColumnCount; ++col) {
        for (bool desc : {false, true}) {
            BookingFilter f = all;
            f.sortField = columnField(col);
            f.descending = desc;
            const double ms = timeIt(runs, [&] { index.query(f); });
            const double floor = Floors::stdSortMs(index, col, runs);
            // The ratio divides by at least 0.1 ms: a 0.5 ms sort against a 0.02 ms floor reports
            // 5.00, not 25.00.
            line(QStringLiteral("sort"),
                 columnField(col) + (desc ? QStringLiteral(" ab") : QStringLiteral(" auf")), ms,
                 QStringLiteral("\t\t%1\t%2").arg(floor, 0, 'f', 1).arg(ms / std::max(0.1, floor), 0, 'f', 2));
        }
    }

    // A click on a column title: the rows shown sorted anew from date order (sortView), and
    // back to date order untimed.
    for (int col = 0; col < ColumnCount; ++col) {
        // Each column and direction gets its own view in date order from the query.
        for (bool desc : {false, true}) {
            IndexView v = index.query(all);
            QVector<double> ms;
            // The loop runs runs + 1 times and skips the first timing as a warm-up; with runs = 5
            // it sorts six times and keeps five times.
            for (int r = 0; r <= runs; ++r) {
                QElapsedTimer t;
                t.start();
                index.sortView(v, columnField(col), desc);
                if (r > 0)
                    ms << t.nsecsElapsed() / 1e6;
                // Resetting to date order after every timed sort makes every timed sort start from
                // the same order, as a fresh click would.
                index.sortView(v, columnField(ColDate), false);
            }
            line(QStringLiteral("sort"),
                 QStringLiteral("Klick ") + columnField(col) + (desc ? QStringLiteral(" ab") : QStringLiteral(" auf")),
                 median(ms), QString::number(v.size()));
        }
    }

    // A new booking saved, followed by the index and shown in its month.
    {
        // n makes each inserted amount differ: -12.34, then -13.34, and so on.
        int n = 0;
        const double ms = timeIt(runs, [&] {
            BookingEntry::Row row;
            row.date = lastMonth;
            row.amount = Money::fromDouble(-12.34 - n++);
            row.category = 2;
            row.subcategory = 1;
            const qint64 nr = BookingEntry::insertBooking(book, row);
            // The index is told only about the new booking's number, and the month view is queried
            // again so the timing includes showing it.
            index.apply(book, BookChange::Bookings, {nr}, false);
            const IndexView v = index.query(month);
            Q_UNUSED(v);
        });
        line(QStringLiteral("write"), QStringLiteral("neue Buchung speichern + anzeigen"), ms);
        const double changed = timeIt(runs, [&] {
            // A categories change passes no booking numbers.
            index.apply(book, BookChange::Categories, {}, false);
            index.query(month);
        });
        line(QStringLiteral("write"), QStringLiteral("Kategorien geändert + anzeigen"), changed);
    }

    // Field order: size, RSS after load, peak RSS, then the capacity of the index rows in KiB.
    // Capacity rather than size, so reserved but unused slots are counted too. main divides each
    // by 1024 for MB.
    out << "mem\t" << size << '\t' << afterLoadKb << '\t' << MemoryUse::peakResidentKb() << '\t'
        << qint64(index.rows().capacity() * sizeof(IndexRow)) / 1024 << '\n';

    for (int i = 0; i < views.size(); ++i) {
        const double sql = timeIt(runs, [&] {
            const BookingList l = BookingList::load(book, views[i]);
            const BookingSums s = computeSums(l, false);
            Q_UNUSED(s);
        });
        // The extra string puts the row count in field 4 and the SQL time in field 5, which main
        // reads for view lines.
        line(QStringLiteral("view"), viewNames[i], viewMs[i],
             QStringLiteral("%1\t%2").arg(viewRows[i]).arg(sql, 0, 'f', 1));
    }
    // The sums beside the view.
    line(QStringLiteral("side"), QStringLiteral("Folgemonat + Vorausschau"),
         timeIt(runs,
                [&] {
                    // The index version is the timed value; the SQL version of the same two sums
                    // goes into the extra field, which main shows in the SQL column for side
                    // lines.
                    index.nextMonthBalance(month.year, month.month);
                    index.preview(month.year, month.month, today);
                }),
         QString::number(timeIt(runs,
                                [&] {
                                    nextMonthBalance(book, month.year, month.month);
                                    computePreview(book, month.year, month.month, today);
                                }),
                         'f', 1));

    return 0;
}
} // namespace

// Runs in one of two modes: as a child for one size when --child is given, otherwise as the parent
// that starts one child per size and builds the tables.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    QDir().mkpath(dir);
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    if (args.contains(QStringLiteral("--child")))
        return runChild(arg(args, QStringLiteral("--child"), QStringLiteral("10000")).toInt(), dir, runs);

    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    // A German locale groups thousands with dots in the size column, so 1000000 prints as
    // 1.000.000.
    const QLocale de(QLocale::German);
    // The floor of a load is the engine reading the same columns, of a sort std::sort of the
    // same keys, both measured in the same run.
    QStringList table{QStringLiteral("| Buchungen im Buch | Messung | Index (ms) | Zeilen | SQL heute (ms) | "
                                     "Untergrenze (ms) | Verhältnis |"),
                      QStringLiteral("|---:|---|---:|---:|---:|---:|---:|")};
    QStringList memory{
        QStringLiteral("| Buchungen im Buch | RSS nach Laden (MB) | Spitzen-RSS (MB) | Index (MB) |"),
        QStringLiteral("|---:|---:|---:|---:|")};
    // Sizes run one after another; waitForFinished(-1) waits without a timeout. stderr is passed
    // straight through, and only stdout is parsed.
    for (const QString& size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), size.trimmed(), QStringLiteral("--dir"), dir,
                     QStringLiteral("--runs"), QString::number(runs)});
        child.waitForFinished(-1);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& l : lines) {
            std::printf("%s\n", qPrintable(l));
            const QStringList f = l.split(QLatin1Char('\t'));
            // Memory lines go to their own table, each KiB value turned into whole MB, for example
            // 204800 KiB into 200.
            if (f.value(0) == QLatin1String("mem")) {
                memory << QStringLiteral("| %1 | %2 | %3 | %4 |")
                              .arg(de.toString(f[1].toInt()), QString::number(f[2].toDouble() / 1024, 'f', 0),
                                   QString::number(f[3].toDouble() / 1024, 'f', 0),
                                   QString::number(f[4].toDouble() / 1024, 'f', 0));
            } else if (f.size() >= 4) {
                const bool view = f[0] == QLatin1String("view");
                const bool side = f[0] == QLatin1String("side");
                // The row count comes from field 4 for view and filter lines. SQL time comes from
                // field 5 for view lines and field 4 for side lines. Floor and ratio come from
                // fields 6 and 7, which only load and sort lines fill through their leading
                // "\t\t".
                table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |")
                             .arg(de.toString(f[1].toInt()), f[2], f[3],
                                  view || f[0] == QLatin1String("filter") ? f.value(4) : QString(),
                                  view   ? f.value(5)
                                  : side ? f.value(4)
                                         : QString(),
                                  f.value(6), f.value(7));
            }
        }
        // A failed child is reported, but whatever lines it printed are already in the tables.
        if (child.exitCode() != 0)
            std::fprintf(stderr, "size %s failed\n", qPrintable(size));
    }
    // The result is two Markdown tables separated by a blank line; it is always printed and also
    // written to the --out file when one is given.
    const QString result = table.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           memory.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::printf("\n%s", qPrintable(result));
    const QString outFile = arg(args, QStringLiteral("--out"), QString());
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write(result.toUtf8());
    }
    return 0;
}
