// Measures the search over the whole book from the copy in memory on a generated book: for
// each query of a table the hits and the view of them as the grid takes it (filter, sort,
// sums), beside its floor measured in the same run: one plain pass over the copy's rows and
// one plain substring scan over its remarks. Each search should answer within 50 ms at
// 3,000,000 bookings; the remarks the copy keeps for it should take at most 15 MB at
// 1,000,000.
//
//   tw_bench_search [--dir DIR] [--size 1000000] [--runs N] [--remarks N]
//
// --remarks N gives every N-th booking of the copy a remark of its own (several words, line
// breaks, phone and customer numbers) besides the generated book's short ones, to see what
// a book full of remarks costs. The generated book is kept in DIR (default
// /tmp/twbench-index) and reused; the benchmark reads a copy of it.

#include "app/home.h"
#include "app/memoryuse.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsearch.h"
#include "store/book.h"
#include "store/operation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <random>
#include <sqlite3.h>

using namespace Bookings;
using namespace BenchTools;

namespace {

// Remarks as users write them: several lines, numbers of all kinds.
void addRemarks(Book& book, int every) {
    static const char* const kTexts[] = {
        "Hotel am See\nZimmer %1, 2 Nächte",
        "Rückruf unter +49 170 %1",
        "Kd-Nr. %1 / Rechnung vom Vormonat",
        "Geschenk für Oma (%1)\nKarte und Blumen",
        "Werkstatt: Inspektion, Ölwechsel\nKm-Stand %1",
        "Arzt Dr. Müller – Zuzahlung\nBeleg liegt im Ordner %1",
        "Pfand zurück (%1 Flaschen)",
        "Sammelbestellung Büro\nLieferung %1 Teile, Rest folgt",
    };
    std::mt19937 rng(7);
    // Written as an operation of the program: the book refuses writes outside one.
    Operation op(book, QStringLiteral("Bemerkungen für die Messung"), OperationKind::Booking);
    sqlite3* db = book.handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "update Zahlungen_TB set Infos = ? where Nr = ?", -1, &st, nullptr);
    sqlite3_int64 highest = 0;
    {
        sqlite3_stmt* m = nullptr;
        sqlite3_prepare_v2(db, "select max(Nr) from Zahlungen_TB", -1, &m, nullptr);
        if (sqlite3_step(m) == SQLITE_ROW)
            highest = sqlite3_column_int64(m, 0);
        sqlite3_finalize(m);
    }
    for (sqlite3_int64 nr = 1; nr <= highest; nr += every) {
        const QByteArray text = QString::fromUtf8(kTexts[rng() % std::size(kTexts)])
                                    .arg(QString::number(1000 + rng() % 9000000))
                                    .toUtf8();
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, nr);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    op.commit();
}

QString fmt(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    const int size = arg(args, QStringLiteral("--size"), QStringLiteral("1000000")).toInt();
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("7")).toInt());
    const int every = arg(args, QStringLiteral("--remarks"), QStringLiteral("0")).toInt();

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
    if (every > 0)
        addRemarks(book, every);
    BookingIndex index;
    index.load(book);
    const RemarkTexts& remarks = index.remarks();
    out << "Buchungen: " << index.size() << ", davon mit Bemerkung: " << remarks.count() << "\n";
    out << "Bemerkungen für die Suche: " << fmt(remarks.bytes() / 1048576.0)
        << " MB (Ziel: höchstens 15 MB bei 1.000.000 Buchungen)\n";
    out << "Kopie im Speicher gesamt: " << fmt(index.bytes() / 1048576.0) << " MB, Spitzen-RSS "
        << fmt(MemoryUse::peakResidentKb() / 1024.0) << " MB\n\n";

    // The floors: a plain pass over the rows, a plain substring scan over the remarks.
    qint64 sink = 0;
    const double rowsFloor = timeIt(runs, [&] {
        for (const IndexRow& r : index.rows())
            sink += index.amount(r) > 1000000 ? r.nr : 0;
    });
    // memmem over the block of all remarks, with no rule checked.
    const double scanFloor = timeIt(runs, [&] {
        int n = 0;
        remarks.find(TextPattern::of(QStringLiteral("hotel"), true, true), [&](qint32) { ++n; });
        sink += n;
    });
    out << "Untergrenze: ein Durchlauf über alle Zeilen " << fmt(rowsFloor) << " ms, Textsuche in allen "
        << "Bemerkungen " << fmt(scanFloor) << " ms\n\n";
    out << "Suche\tTreffer\tms (Median)\tVielfaches des Durchlaufs\n";

    const QStringList queries = {
        QStringLiteral("Tanken"),       QStringLiteral("schornstein"), QStringLiteral("ae"),
        QStringLiteral("hotel"),        QStringLiteral("\"see zimmer\""), QStringLiteral("12,50"),
        QStringLiteral("-12,50"),       QStringLiteral("12"),          QStringLiteral(">100"),
        QStringLiteral("50..100"),      QStringLiteral("2020"),        QStringLiteral("3.2021"),
        QStringLiteral("15.03.2022"),   QStringLiteral("31.01."),      QStringLiteral("Einkauf 2021 >20"),
        QStringLiteral("Strom 3.2020"), QStringLiteral("12*"),         QStringLiteral("nichtvorhanden")};
    double worst = 0;
    for (const QString& text : queries) {
        const SearchQuery q = SearchQuery::parse(text);
        BookingFilter f;
        int hits = 0;
        const double ms = timeIt(runs, [&] {
            f.search = findBookings(index, q);
            hits = index.query(f).size();
        });
        worst = std::max(worst, ms);
        out << text << '\t' << hits << '\t' << fmt(ms) << '\t' << fmt(ms / std::max(0.1, rowsFloor)) << '\n';
    }
    out << "\nlängste Suche: " << fmt(worst) << " ms (Ziel: 50 ms bei 3.000.000 Buchungen)\n";
    out << "Spitzen-RSS: " << fmt(MemoryUse::peakResidentKb() / 1024.0) << " MB\n";
    if (sink == 42)
        out << ' ';
    return 0;
}
