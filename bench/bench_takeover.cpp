// Measures taking over a book kept in the Access format: a 4.3 book of 100,000 bookings
// (and every other table of a book) is written with the test writer, then read through
// libmdb into a new book and brought to the current version. The target is 10 s.
//
//   tw_bench_takeover [--bookings N] [--runs N] [--keep DIR]
//
// With --keep the Access file is written to DIR/Konto.mdb and kept, nothing is measured
// (a book for trying the take-over in the program).

#include "accessbookfixture.h"
#include "app/home.h"
#include "app/settings.h"
#include "benchtools.h"
#include "store/accesstakeover.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace BenchTools;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int bookings = arg(args, QStringLiteral("--bookings"), QStringLiteral("100000")).toInt();
    const int runs = arg(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    const QString keep = arg(args, QStringLiteral("--keep"), QString());
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString file = AccessBookFixture::write(QDir(keep).filePath(QStringLiteral("Konto.mdb")),
                                                      QStringLiteral("4.3"), bookings);
        std::printf("%s\n", qPrintable(file));
        return 0;
    }
    QTemporaryDir dir;
    Home::set(dir.path());
    Settings::instance() = Settings();
    QElapsedTimer made;
    made.start();
    const QString access =
        AccessBookFixture::write(dir.filePath(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"), bookings);
    std::printf("Access-Datei mit %d Buchungen geschrieben: %.0f ms, %lld KiB\n", bookings + 4,
                made.nsecsElapsed() / 1e6, QFileInfo(access).size() / 1024);
    int run = 0;
    bool ok = true;
    const double ms = timeIt(runs, [&] {
        const QString target = dir.filePath(QStringLiteral("Neu%1.mdb").arg(run++));
        const AccessTakeOver::Result r = AccessTakeOver::run(access, target, Settings().passwordSettings());
        ok = ok && r.ok();
        if (!r.ok())
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
        QFile::remove(target);
    });
    std::printf("Übernahme: %.0f ms (Median aus %d Läufen, Ziel 10000 ms) %s\n", ms, runs,
                ok && ms <= 10000 ? "OK" : "ZU LANGSAM ODER FEHLER");
    return ok && ms <= 10000 ? 0 : 1;
}
