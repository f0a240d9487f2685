// Measures the bookings view end to end (query, sums, model, grid and panels) on
// generated books of 10,000, 100,000 and 1,000,000 bookings, and the peak memory.
//
//   tw_bench [--dir DIR] [--sizes 10000,100000,1000000] [--out FILE] [--runs N]
//
// Each size runs in its own process so that its peak resident memory is its own.
// Generated books are kept in DIR and reused by later runs.

#include "app/clock.h"
#include "app/home.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bookgen.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingstore.h"
#include "bookings/bookingsums.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/bookings/periodbar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {

QString arg(const QStringList& args, const QString& name, const QString& fallback) {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

long peakRssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

struct Case {
    const char* name;
    int kind; // 0 month, 1 year, 2 up to the end
    bool oneCategory;
};

int runChild(int size, const QString& dir, int runs) {
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Settings::instance() = Settings();
    const QString path = QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
    double genSeconds = -1;
    if (!QFileInfo::exists(path)) {
        QElapsedTimer t;
        t.start();
        BookGen::generate(path, size);
        genSeconds = t.elapsed() / 1000.0;
    }
    BookSession session;
    QString error;
    if (!session.open(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Book& book = session.book();
    Bookings::ensureIndexes(book);

    ViewState& vs = session.view();
    vs.setToday();
    const QDate today = Clock::today();
    const QDate lastMonth = today.addMonths(-1);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new PeriodBar(&window);
    auto* tab = new BookingsTab(&window);
    layout->addWidget(bar);
    layout->addWidget(tab);
    tab->attachPeriodBar(bar);
    window.resize(1100, 860);
    window.show();
    QApplication::processEvents();
    bar->setSession(&session);
    tab->setSession(&session);
    tab->bookOpened();

    const Case cases[] = {
        {"Monat, alle Kategorien", 0, false},          {"Monat, eine Kategorie", 0, true},
        {"Jahr, alle Kategorien", 1, false},           {"Jahr, eine Kategorie", 1, true},
        {"alles bis Ende, alle Kategorien", 2, false}, {"alles bis Ende, eine Kategorie", 2, true}};
    QTextStream out(stdout);
    if (genSeconds >= 0)
        out << "gen\t" << size << '\t' << genSeconds << '\n';
    for (const Case& c : cases) {
        vs.periodKind = c.kind;
        vs.year = c.kind == 1 ? today.year() - 1 : (c.kind == 0 ? lastMonth.year() : today.year());
        vs.month = lastMonth.month();
        vs.selection = c.oneCategory ? CategorySelection{1, false, QStringLiteral("Einkauf"), QString()}
                                     : CategorySelection();
        QVector<double> full, core;
        int rows = 0;
        for (int r = 0; r < runs + 1; ++r) {
            QElapsedTimer t;
            t.start();
            tab->showBookings(!c.oneCategory);
            QApplication::processEvents(); // the grid paints the visible rows
            const double ms = t.nsecsElapsed() / 1e6;
            rows = tab->model()->rowCount();
            QElapsedTimer t2;
            Bookings::BookingFilter f;
            f.period = Bookings::PeriodKind(c.kind);
            f.year = vs.year;
            f.month = vs.month;
            f.allCategories = !c.oneCategory;
            f.main = vs.selection.main;
            t2.start();
            const auto list = Bookings::BookingList::load(book, f);
            const auto sums = Bookings::computeSums(list, false);
            const double coreMs = t2.nsecsElapsed() / 1e6;
            Q_UNUSED(sums);
            if (r > 0) { // the first run warms the page cache
                full << ms;
                core << coreMs;
            }
        }
        out << "case\t" << size << '\t' << c.name << '\t' << rows << '\t' << median(full) << '\t'
            << median(core) << '\n';
        out.flush();
    }
    out << "rss\t" << size << '\t' << peakRssKb() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir =
        arg(args, QStringLiteral("--dir"), QDir::temp().filePath(QStringLiteral("talerwerk-bench")));
    QDir().mkpath(dir);
    const int runs = arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    if (args.contains(QStringLiteral("--child")))
        return runChild(arg(args, QStringLiteral("--child"), QStringLiteral("10000")).toInt(), dir, runs);

    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    const QString outFile = arg(args, QStringLiteral("--out"), QString());
    QStringList table;
    table << QStringLiteral("| Buchungen im Buch | Ansicht | Zeilen | showBookings (ms) | davon Abfrage + "
                            "Summen (ms) |")
          << QStringLiteral("|---:|---|---:|---:|---:|");
    QStringList memory;
    memory << QStringLiteral("| Buchungen im Buch | Spitzen-RSS (MB) |") << QStringLiteral("|---:|---:|");
    for (const QString& size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), size.trimmed(), QStringLiteral("--dir"), dir,
                     QStringLiteral("--runs"), QString::number(runs)});
        child.waitForFinished(-1);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            std::printf("%s\n", qPrintable(line));
            if (f.value(0) == QLatin1String("case"))
                table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                             .arg(QLocale(QLocale::German).toString(f[1].toInt()), f[2], f[3],
                                  QString::number(f[4].toDouble(), 'f', 1),
                                  QString::number(f[5].toDouble(), 'f', 1));
            else if (f.value(0) == QLatin1String("rss"))
                memory << QStringLiteral("| %1 | %2 |")
                              .arg(QLocale(QLocale::German).toString(f[1].toInt()),
                                   QString::number(f[2].toDouble() / 1024.0, 'f', 0));
        }
        if (child.exitCode() != 0)
            std::fprintf(stderr, "size %s failed\n", qPrintable(size));
    }
    const QString result = table.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           memory.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::printf("\n%s", qPrintable(result));
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write(result.toUtf8());
    }
    return 0;
}
