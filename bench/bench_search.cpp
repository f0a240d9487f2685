// Measures the search over the whole book from the copy in memory on a generated book:
// reading the remarks once, then for each query of a table the hits and the view of them
// as the grid takes it (filter, sort, sums). Each query should answer within 50 ms at a
// million bookings.
//
//   tw_bench_search [--dir DIR] [--size 1000000] [--runs N]
//
// The generated book is kept in DIR (default /tmp/twbench-index) and reused; the
// benchmark reads a copy of it.

#include "app/home.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsearch.h"
#include "store/book.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace Bookings;
using namespace BenchTools;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    const int size = arg(args, QStringLiteral("--size"), QStringLiteral("1000000")).toInt();
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("7")).toInt());

    QTemporaryDir home;
    Home::set(home.path());
    Settings::instance() = Settings();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
    if (!QFileInfo::exists(path))
        BookGen::generate(path, size);
    const QString work = QDir(home.path()).filePath(QStringLiteral("work.mdb"));
    QFile::copy(path, work);

    QTextStream out(stdout);
    Book book;
    QString error;
    if (!book.open(work, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    BookingIndex index;
    index.load(book);
    BookingSearch search;
    QElapsedTimer t;
    t.start();
    search.prepare(book, index);
    out << "Buchungen: " << index.size() << "\n";
    out << "Bemerkungen lesen (einmal je Änderung): " << QString::number(t.nsecsElapsed() / 1e6, 'f', 1)
        << " ms\n\n";
    out << "Suche\tTreffer\tms (Median)\n";

    const QStringList queries = {
        QStringLiteral("Tanken"),       QStringLiteral("schornstein"),   QStringLiteral("ae"),
        QStringLiteral("12,50"),        QStringLiteral("-12,50"),        QStringLiteral("12"),
        QStringLiteral(">100"),         QStringLiteral("50..100"),       QStringLiteral("2020"),
        QStringLiteral("3.2021"),       QStringLiteral("15.03.2022"),    QStringLiteral("Einkauf 2021 >20"),
        QStringLiteral("Strom 3.2020"), QStringLiteral("nichtvorhanden")};
    double worst = 0;
    for (const QString& text : queries) {
        const SearchQuery q = SearchQuery::parse(text);
        BookingFilter f;
        int hits = 0;
        const double ms = timeIt(runs, [&] {
            f.search = search.find(index, q);
            hits = index.query(f).size();
        });
        worst = std::max(worst, ms);
        out << text << '\t' << hits << '\t' << QString::number(ms, 'f', 1) << '\n';
    }
    out << "\nlängste Suche: " << QString::number(worst, 'f', 1) << " ms (Ziel: 50 ms)\n";
    return 0;
}
