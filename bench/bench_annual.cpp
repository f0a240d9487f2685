// Measures the year views of the analysis on generated books: the annual overview, the
// fixed-cost totals beside it, the fixed-cost evaluation and the yearly sums of one
// category, each from SQL (one grouped statement) and from the bookings index, and the
// tab "Jahresübersicht" filled end to end (overview, totals, grid, chart) from a book
// session whose index is ready.
//
//   tw_bench_annual [--dir DIR] [--sizes 10000,100000,1000000] [--runs N] [--out FILE]
//
// The books are those of tw_bench_index (DIR, default /tmp/twbench-index); missing ones
// are generated there. Each is measured on a copy, since opening a book may add its
// indexes. The year is last year, a full year of the generated ten.

#include "analysis/annualoverview.h"
#include "analysis/bookingfigures.h"
#include "analysis/fixedcostevaluation.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "benchcontext.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsview.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Analysis;

using namespace BenchTools;

namespace {

// One row of the final table: the book's size as German-formatted text, the measurement, the index
// and SQL times in milliseconds with one decimal, and a note; the tab's row leaves sql empty,
// since it has one time only.
struct Row {
    QString size, name, index, sql, note;
};

} // namespace

int main(int argc, char** argv) {
    // An empty or unset platform becomes offscreen, so the tab's widgets can be built and painted
    // without a display; a platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    // std::max keeps at least one run, so "--runs 0" or a non-number still times each measurement
    // once.
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    QDir().mkpath(dir);
    // The temporary directory is the program home for the whole run and disappears when main
    // returns, together with any copy still in it.
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Settings::instance() = Settings();

    const QDate today = Clock::today();
    // Last year, e.g. 2024 when today is in 2025, so the views read a full year of the generated
    // books.
    const int year = today.year() - 1;
    const QLocale de(QLocale::German);
    QVector<Row> rows;
    auto ms = [](double v) { return QString::number(v, 'f', 1); };

    for (const QString& sizeText : sizes) {
        // A size that is not a number becomes 0 and names the book bench_0.mdb.
        const int size = sizeText.trimmed().toInt();
        const QString source = QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
        if (!QFileInfo::exists(source))
            BookGen::generate(source, size);
        const QString path = QDir(home.path()).filePath(QStringLiteral("bench_%1.mdb").arg(size));
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
        // removed first.
        QFile::remove(path);
        if (!QFile::copy(source, path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return 1;
        }
        const QString label = de.toString(size);

        Book book;
        if (!book.open(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        // The indexes are added to the copy only; the source under DIR stays as generated.
        Bookings::ensureIndexes(book);
        Bookings::BookingIndex index;
        index.load(book);
        // Every measurement compares the index with SQL, so an index that cannot be used ends the
        // whole run with exit code 1.
        if (!index.isReady()) {
            std::fprintf(stderr, "index not ready: %s\n", qPrintable(index.unusableReason()));
            return 1;
        }
        // Times f first with the index and then with nullptr, which makes BookingFigures read by
        // SQL; the row is also printed tab-separated and flushed, so each figure shows while the
        // bigger books are still running.
        auto both = [&](const QString& name, const std::function<void(const Bookings::BookingIndex*)>& f,
                        const QString& note = QString()) {
            const double fromIndex = timeIt(runs, [&] { f(&index); });
            const double fromSql = timeIt(runs, [&] { f(nullptr); });
            rows.append({label, name, ms(fromIndex), ms(fromSql), note});
            std::printf("%s\t%s\t%s\t%s\n", qPrintable(label), qPrintable(name), qPrintable(ms(fromIndex)),
                        qPrintable(ms(fromSql)));
            std::fflush(stdout);
        };

        int centres = 0;
        both(QStringLiteral("Jahresübersicht, alle Kostenstellen"), [&](const Bookings::BookingIndex* i) {
            centres = BookingFigures(book, i).annualOverview(allScope(), year).costCentreRows;
        });
        // centres holds the count of the last timed run; both has just appended its row, so the
        // note goes on that row.
        rows.last().note = QStringLiteral("%1 Kostenstellen").arg(centres);
        both(QStringLiteral("Jahresübersicht, eine Hauptkategorie"), [&](const Bookings::BookingIndex* i) {
            BookingFigures(book, i).annualOverview(QStringLiteral("Multimedia"), year);
        });
        both(QStringLiteral("Festkosten je Hauptkategorie"),
             [&](const Bookings::BookingIndex* i) { BookingFigures(book, i).fixedCostTotals(year); });
        // The tab's year: overview and totals one after the other, and from one read.
        both(QStringLiteral("Jahresübersicht und Festkosten, zwei Lesungen"),
             [&](const Bookings::BookingIndex* i) {
                 // One BookingFigures serves both calls, which then read the year twice; the next
                 // measurement reads it once through annualYear.
                 const BookingFigures figures(book, i);
                 figures.annualOverview(allScope(), year);
                 figures.fixedCostTotals(year);
             });
        both(QStringLiteral("Jahresübersicht und Festkosten, eine Lesung"),
             [&](const Bookings::BookingIndex* i) {
                 BookingFigures(book, i).annualYear(allScope(), year, true);
             });
        both(QStringLiteral("Festkosten-Auswertung, Ausgaben, alle"), [&](const Bookings::BookingIndex* i) {
            BookingFigures(book, i).fixedCostEvaluation({true, false}, {}, year);
        });
        both(QStringLiteral("Festkosten-Auswertung, Singel, alle"), [&](const Bookings::BookingIndex* i) {
            BookingFigures(book, i).fixedCostEvaluation({false, false}, {}, year);
        });
        both(QStringLiteral("Jahres-Summen, Einkauf"), [&](const Bookings::BookingIndex* i) {
            BookingFigures(book, i).yearlySums(QStringLiteral("Einkauf"), QString(), today.year() - 10, false,
                                               today);
        });
        // The book is closed before the session below opens the same file.
        book.close();

        // The tab end to end: overview, totals, grid columns and chart, from the session.
        {
            BenchContext context(QStringLiteral("TabJahresuebersicht"));
            QString error;
            if (!context.session().open(path, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            QElapsedTimer wait;
            wait.start();
            // Events are handled in 20 ms slices so the session can finish loading its index; the
            // wait ends when the index is ready or after 120 s, whichever comes first.
            while (!context.session().isIndexReady() && wait.elapsed() < 120000)
                app.processEvents(QEventLoop::AllEvents, 20);
            // Only the year changes; the view's month is kept.
            context.session().setPeriod(year, context.session().view().month);
            AnnualOverviewTab tab;
            tab.resize(1160, 880);
            tab.build(context);
            tab.show();
            // The first fill and paint after show happen here, outside the timed runs.
            app.processEvents();
            // Each run calls shown() and then handles the pending events, so the painting of grid
            // and chart is part of the time.
            const double filled = timeIt(runs, [&] {
                tab.shown();
                app.processEvents();
            });
            // The tab has one time, which goes into the index column; the note gives the rows of
            // the tab's model.
            rows.append({label, QStringLiteral("Tab \"Jahresübersicht\" füllen (mit Grafik)"), ms(filled),
                         QString(), QStringLiteral("%1 Zeilen").arg(tab.model()->rowCount())});
            std::printf("%s\ttab\t%s\n", qPrintable(label), qPrintable(ms(filled)));
            context.session().close();
        }
        // The copy is removed after each size, so the home holds at most one book at a time.
        QFile::remove(path);
    }

    // A Markdown table; the last column, with an empty heading, carries the notes.
    QStringList table{QStringLiteral("| Buchungen im Buch | Messung | Index (ms) | SQL (ms) | |"),
                      QStringLiteral("|---:|---|---:|---:|---|")};
    for (const Row& r : rows)
        table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |").arg(r.size, r.name, r.index, r.sql, r.note);
    const QString text = table.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::printf("\n%s", qPrintable(text));
    const QString out = arg(args, QStringLiteral("--out"), QString());
    if (!out.isEmpty()) {
        QFile f(out);
        // Truncate replaces a report written to the same file before.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }
    return 0;
}
