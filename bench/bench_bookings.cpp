// Measures the bookings tab end to end in the real main window, on generated books of
// 10,000, 100,000 and 1,000,000 bookings: every view, filter button and sort column, a
// jump and a page through the grid, a new booking saved and shown, each until the grid
// has painted; the peak memory; and the start of the program itself until it shows the
// bookings of the biggest book, opened at start as the last one used.
//
//   tw_bench [--dir DIR] [--sizes 10000,100000,1000000] [--runs N] [--out FILE]
//            [--program PATH] [--no-startup] [--startup-only] [--no-sql] [--grab DIR]
//
// Each size runs in its own process so that its peak resident memory is its own. The
// generated books are kept in DIR (default /tmp/twbench-index) and reused; every run
// works on a copy. The program (default: talerwerk2 beside the bench folder) is started
// with --report-startup on a home whose settings name the copy as the last book.
// --grab DIR saves a picture of the window with "alles bis Ende" of each book there.

#include "app/clock.h"
#include "app/home.h"
#include "app/memoryuse.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingentry.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingstore.h"
#include "bookings/bookingsums.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/bookings/periodbar.h"
#include "ui/common/messages.h"
#include "utilities/mainpassword.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace Bookings;

using namespace BenchTools;

namespace {

const QString kBookName = QStringLiteral("Haushalt.mdb");

QString bookPath(const QString& dir, int size) {
    return QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
}

// A program home whose settings open a copy of the book at start, as the last book used.
// The copy has the view's indexes and a main password of its own, so that the start
// asks nothing.
bool prepareHome(const QString& home, const QString& source, QString* error) {
    const QString folder = QDir(home).filePath(QStringLiteral("Datenbank"));
    const QString copy = QDir(folder).filePath(kBookName);
    QDir().mkpath(folder);
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) {
        *error = QStringLiteral("cannot copy %1").arg(source);
        return false;
    }
    {
        Book book;
        if (!book.open(copy, error))
            return false;
        ensureIndexes(book);
        MainPassword password;
        password.setBook(&book);
        if (password.isDefault(Settings::instance().standardAdminpw))
            password.change(QStringLiteral("Bank-Messung-2024"));
    }
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    };
    return write(QDir(home).filePath(QStringLiteral("DB.txt")),
                 (kBookName + QStringLiteral("\r\n") + copy + QStringLiteral("\r\n")).toUtf8()) &&
           write(QDir(home).filePath(QStringLiteral("Einstellungen.ini")),
                 QByteArrayLiteral("[Datenbank]\r\nletzte Datenbank=") + kBookName.toUtf8() +
                     QByteArrayLiteral("\r\n"));
}

// Counts the paints of a widget: an action is done when the grid has painted its outcome.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs events until the grid has painted after the action; the paint itself ends within
// the same round of events.
bool waitForPaint(const PaintProbe& probe, int before, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (probe.paints <= before) {
        QApplication::processEvents();
        if (t.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

struct Child {
    int size;
    int runs;
    QTextStream out{stdout};
    MainWindow* window = nullptr;
    BookingsTab* tab = nullptr;
    PaintProbe* probe = nullptr;

    void line(const char* group, const QString& name, double ms, int rows = -1, double sql = -1) {
        out << group << '\t' << size << '\t' << name << '\t' << QString::number(ms, 'f', 1) << '\t'
            << (rows >= 0 ? QString::number(rows) : QString()) << '\t'
            << (sql >= 0 ? QString::number(sql, 'f', 1) : QString()) << '\n';
        out.flush();
    }

    // One timed action until the grid painted its outcome.
    double timed(const std::function<void()>& action) {
        const int before = probe->paints;
        QElapsedTimer t;
        t.start();
        action();
        if (!waitForPaint(*probe, before))
            std::fprintf(stderr, "no paint after an action\n");
        return t.nsecsElapsed() / 1e6;
    }
    // The median of runs timed actions after one for warming up.
    double median(const std::function<void()>& action) {
        timed(action);
        QVector<double> ms;
        for (int r = 0; r < runs; ++r)
            ms << timed(action);
        return ::median(ms);
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QToolButton* button(const char* name) const {
        return tab->findChild<QToolButton*>(QString::fromLatin1(name));
    }
};

struct ViewCase {
    const char* name;
    int kind; // 0 month, 1 year, 2 up to the end of the year
    bool oneCategory;
};

const ViewCase kViews[] = {
    {"Monat, alle Kategorien", 0, false},          {"Monat, eine Kategorie", 0, true},
    {"Jahr, alle Kategorien", 1, false},           {"Jahr, eine Kategorie", 1, true},
    {"alles bis Ende, alle Kategorien", 2, false}, {"alles bis Ende, eine Kategorie", 2, true}};

const QString kCategory = QStringLiteral("Einkauf");

int runChild(int size, const QString& dir, int runs, bool withSql, const QString& grabDir) {
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Settings::instance() = Settings();
    Child c{size, runs};

    const QString source = bookPath(dir, size);
    if (!QFileInfo::exists(source)) {
        QElapsedTimer t;
        t.start();
        BookGen::generate(source, size);
        c.line("gen", QStringLiteral("Buch erzeugen"), double(t.elapsed()));
    }
    QString error;
    if (!prepareHome(home.path(), source, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The main window opens the book at start as the program does; the bookings show
    // from SQL at once and from the copy in memory once it is read.
    MainWindow window;
    c.window = &window;
    c.tab = window.bookingsTab();
    PaintProbe probe(c.tab->grid()->viewport());
    c.probe = &probe;
    BookSession& session = window.session();
    int paintsAtOpen = -1, paintsAtIndex = -1;
    QObject::connect(&session, &BookSession::opened, [&] { paintsAtOpen = probe.paints; });
    QObject::connect(&session, &BookSession::indexReady, [&] { paintsAtIndex = probe.paints; });
    QElapsedTimer start;
    start.start();
    window.show();
    double shown = -1;
    while (paintsAtIndex < 0 || probe.paints <= paintsAtIndex) {
        QApplication::processEvents();
        if (shown < 0 && paintsAtOpen >= 0 && probe.paints > paintsAtOpen)
            shown = start.nsecsElapsed() / 1e6;
        if (start.elapsed() > 120000) {
            std::fprintf(stderr, "the copy in memory was not read\n");
            return 1;
        }
    }
    const double indexShown = start.nsecsElapsed() / 1e6;
    if (!session.isIndexReady()) {
        std::fprintf(stderr, "the copy in memory cannot serve this book: %s\n",
                     qPrintable(session.bookingIndex().unusableReason()));
        return 1;
    }
    c.line("open", QStringLiteral("Fenster zeigen bis Monat gezeichnet (einmal)"), shown);
    c.line("open", QStringLiteral("bis Index gelesen und gezeichnet (einmal)"), indexShown);
    c.settle();

    PeriodBar* bar = window.periodBar();
    ViewState& vs = session.view();
    const QDate today = Clock::today();
    const QDate lastMonth = today.addMonths(-1);
    auto showView = [&](const ViewCase& v) {
        bar->choosePeriodKind(v.kind);
        if (v.kind == 0)
            bar->setPeriod(lastMonth.year(), lastMonth.month());
        else if (v.kind == 1)
            bar->setPeriod(today.year() - 1, lastMonth.month());
        else
            bar->setPeriod(today.year(), today.month());
        vs.selection =
            v.oneCategory ? CategorySelection{1, false, kCategory, QString()} : CategorySelection();
        c.tab->showBookings(!v.oneCategory);
        c.settle();
    };

    int n = 0;
    auto saveOne = [&] {
        BookingEntry::Row row;
        row.date = today;
        row.amount = Money::fromDouble(-12.34 - n++);
        row.kat = 2;
        row.unterkat = 1;
        BookingEntry::insertBooking(session.book(), row);
    };
    // Every view: the rebuild and one paint.
    std::vector<std::pair<double, int>> viewFigures;
    for (const ViewCase& v : kViews) {
        showView(v);
        const double ms = c.median([&] { c.tab->showBookings(!v.oneCategory); });
        viewFigures.emplace_back(ms, c.tab->model()->rowCount());
    }

    // The filter buttons on every booking ("alles bis Ende", all categories).
    const ViewCase& all = kViews[4];
    showView(all);
    if (!grabDir.isEmpty())
        window.grab().save(QDir(grabDir).filePath(QStringLiteral("bench_%1.png").arg(size)));
    QLineEdit* threshold = c.tab->findChild<QLineEdit*>(QStringLiteral("EditGrenzwert"));
    struct FilterCase {
        const char* name;
        const char* button;
        const char* off; // the button that lifts the filter again
        const char* threshold;
    };
    const FilterCase filters[] = {
        {"Fest", "ButtonFest", "ButtonFS", nullptr},     {"Singel", "ButtonSingel", "ButtonFS", nullptr},
        {"OW", "ButtonOW", "ButtonOW", nullptr},         {"OA", "ButtonOA", "ButtonOA", nullptr},
        {" + > 100", "ButtonPlus", "ButtonPlus", "100"}, {" - < 50", "ButtonMinus", "ButtonMinus", "50"},
        {"Tag", "ButtonTag", "ButtonTag", nullptr}};
    for (const FilterCase& f : filters) {
        QVector<double> ms;
        int rows = 0;
        for (int r = 0; r <= runs; ++r) {
            if (f.threshold)
                threshold->setText(QString::fromLatin1(f.threshold));
            const double one = c.timed([&] { c.button(f.button)->click(); });
            rows = c.tab->model()->rowCount();
            if (r > 0)
                ms << one;
            c.button(f.off)->click();
            c.settle();
        }
        c.line("filter", QString::fromLatin1(f.name), median(ms), rows);
    }

    // Every sort column both ways: a click on the sorted column turns its direction.
    BookingsGrid* grid = c.tab->grid();
    auto sortedColumn = [&](bool* descending) {
        for (int col = 0; col < ColumnCount; ++col) {
            const QString title = c.tab->model()->title(col);
            if (title != BookingsModel::plainTitle(col)) {
                *descending = title.contains(QChar(0x25BC));
                return col;
            }
        }
        return -1;
    };
    for (int col = 0; col < ColumnCount; ++col) {
        bool descending = false;
        if (sortedColumn(&descending) != col) {
            Q_EMIT grid->sortClicked(col);
            c.settle();
        }
        QVector<double> ms[2];
        for (int r = 0; r < 2 * (runs + 1); ++r) {
            const double one = c.timed([&] { Q_EMIT grid->sortClicked(col); });
            sortedColumn(&descending);
            if (r >= 2)
                ms[descending ? 1 : 0] << one;
        }
        for (int d = 0; d < 2; ++d)
            c.line("sort",
                   BookingsModel::plainTitle(col) + (d ? QStringLiteral(" ab") : QStringLiteral(" auf")),
                   median(ms[d]), c.tab->model()->rowCount());
    }
    if (bool d = false; sortedColumn(&d) != ColDatum || d) {
        Q_EMIT grid->sortClicked(ColDatum);
        if (sortedColumn(&d) == ColDatum && d)
            Q_EMIT grid->sortClicked(ColDatum);
        c.settle();
    }

    // Moving through every booking: a page down and a jump.
    {
        QScrollBar* scroll = grid->verticalScrollBar();
        scroll->setValue(0);
        c.settle();
        c.line("scroll", QStringLiteral("eine Seite weiter"),
               c.median([&] { scroll->triggerAction(QAbstractSlider::SliderPageStepAdd); }),
               c.tab->model()->rowCount());
        int jump = 0;
        c.line("scroll", QStringLiteral("Sprung an eine andere Stelle"), c.median([&] {
            jump = (jump + 3) % 10;
            scroll->setValue(scroll->maximum() / 10 * jump + 1);
        }),
               c.tab->model()->rowCount());
    }

    // A new booking saved through the core and shown: the session's note reaches the tab,
    // which shows the view with it.
    for (const ViewCase* v : {&kViews[0], &kViews[4]}) {
        const ViewCase here{v->name, v->kind, false};
        showView(here);
        if (v->kind == 0) { // this month, where a booking of today lands
            bar->setPeriod(today.year(), today.month());
            c.settle();
        }
        const int before = c.tab->model()->rowCount();
        const double ms = c.median(saveOne);
        if (c.tab->model()->rowCount() != before + runs + 1)
            std::fprintf(stderr, "the new bookings are not all shown\n");
        c.line("write",
               QStringLiteral("neue Buchung speichern + anzeigen (") + QString::fromLatin1(v->name) + ')', ms,
               c.tab->model()->rowCount());
    }
    const long peak = MemoryUse::peakResidentKb();

    // The same views from SQL (query and sums, no widget) for comparison; last, so that
    // the peak memory above is the program's own.
    for (size_t i = 0; i < std::size(kViews); ++i) {
        const ViewCase& v = kViews[i];
        double sql = -1;
        if (withSql) {
            BookingFilter f;
            f.period = PeriodKind(v.kind);
            f.year = v.kind == 1 ? today.year() - 1 : (v.kind == 0 ? lastMonth.year() : today.year());
            f.month = v.kind == 0 ? lastMonth.month() : today.month();
            f.allCategories = !v.oneCategory;
            if (v.oneCategory)
                f.main = kCategory;
            QVector<double> ms;
            for (int r = 0; r <= runs; ++r) {
                QElapsedTimer t;
                t.start();
                const BookingList list = BookingList::load(session.book(), f);
                const BookingSums sums = computeSums(list, false);
                Q_UNUSED(sums);
                if (r > 0)
                    ms << t.nsecsElapsed() / 1e6;
            }
            sql = median(ms);
        }
        c.line("view", QString::fromLatin1(v.name), viewFigures[i].first, viewFigures[i].second, sql);
    }
    c.out << "rss\t" << size << '\t' << peak << '\n';
    c.out.flush();
    return 0;
}

// Starts the program runs + 1 times on a home that opens the book at start; the first
// start warms the caches. Lines as the children print them.
QStringList measureStartup(const QString& program, const QString& dir, int size, int runs) {
    QStringList lines;
    QTemporaryDir home;
    QString error;
    if (!prepareHome(home.path(), bookPath(dir, size), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return lines;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On a display (xvfb-run) the program draws there; else offscreen.
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString platform =
        env.contains(QStringLiteral("QT_QPA_PLATFORM")) ? QStringLiteral("offscreen") : QStringLiteral("X11");
    QVector<double> usable, fromMain, index, peak;
    for (int r = 0; r <= runs; ++r) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer t;
        t.start();
        p.start(program, {QStringLiteral("--home"), home.path(), QStringLiteral("--report-startup")});
        std::map<QString, double> got;
        double seen = -1;
        QByteArray buffer;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            p.waitForReadyRead(50);
            buffer += p.readAllStandardOutput();
            while (buffer.contains('\n')) {
                const int end = int(buffer.indexOf('\n'));
                const QList<QByteArray> f = buffer.left(end).trimmed().split(' ');
                buffer.remove(0, end + 1);
                if (f.value(0) == "usable-ms")
                    seen = t.nsecsElapsed() / 1e6;
                got[QString::fromLatin1(f.value(0))] = f.value(1).toDouble();
            }
            if (t.elapsed() > 180000) {
                p.kill();
                p.waitForFinished();
                std::fprintf(stderr, "the program did not show the book\n");
                return lines;
            }
        }
        if (!got.count(QStringLiteral("usable-ms")) || p.exitCode() != 0) {
            std::fprintf(stderr, "the program failed: %s\n", p.readAllStandardError().constData());
            return lines;
        }
        if (r == 0)
            continue;
        usable << seen;
        fromMain << got[QStringLiteral("usable-ms")];
        index << got[QStringLiteral("index-ms")] + (seen - got[QStringLiteral("usable-ms")]);
        peak << got[QStringLiteral("peak-kb")];
    }
    auto fmt = [](double v) { return QString::number(v, 'f', 1); };
    lines << QStringLiteral("start\t%1\t%2\t%3\t%4\t%5\t%6")
                 .arg(size)
                 .arg(platform, fmt(median(usable)), fmt(median(fromMain)), fmt(median(index)),
                      QString::number(qint64(median(peak))));
    return lines;
}

QString thousands(const QString& n) {
    return QLocale(QLocale::German).toString(n.toLongLong());
}

// The targets for a book of a million bookings.
QString target(const QString& group) {
    if (group == QLatin1String("sort"))
        return QStringLiteral("≤ 150");
    if (group == QLatin1String("open") || group == QLatin1String("gen"))
        return QString();
    return QStringLiteral("≤ 50");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    QDir().mkpath(dir);
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const bool withSql = !args.contains(QStringLiteral("--no-sql"));
    if (args.contains(QStringLiteral("--child")))
        return runChild(arg(args, QStringLiteral("--child"), QStringLiteral("10000")).toInt(), dir, runs,
                        withSql, arg(args, QStringLiteral("--grab"), QString()));

    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    const QString outFile = arg(args, QStringLiteral("--out"), QString());
    const QString program =
        arg(args, QStringLiteral("--program"),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../talerwerk2")));

    QStringList table{QStringLiteral("| Buchungen im Buch | Messung | Zeilen | Median (ms) | Ziel (ms) | "
                                     "SQL: Abfrage + Summen (ms) |"),
                      QStringLiteral("|---:|---|---:|---:|---:|---:|")};
    QStringList memory{QStringLiteral("| Buchungen im Buch | Spitzen-RSS (MB) |"),
                       QStringLiteral("|---:|---:|")};
    QStringList start{QStringLiteral("| Buchungen im Buch | Anzeige | bis Monat gezeichnet (ms) | davon ab "
                                     "main() (ms) | bis Index gezeichnet (ms) | Spitzen-RSS (MB) |"),
                      QStringLiteral("|---:|---|---:|---:|---:|---:|")};
    auto take = [&](const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        const QString& group = f.value(0);
        if (group == QLatin1String("rss"))
            memory << QStringLiteral("| %1 | %2 |")
                          .arg(thousands(f[1]), QString::number(f[2].toDouble() / 1024.0, 'f', 0));
        else if (group == QLatin1String("start"))
            start << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                         .arg(thousands(f[1]), f[2], f[3], f[4], f[5],
                              QString::number(f[6].toDouble() / 1024.0, 'f', 0));
        else if (f.size() >= 6)
            table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                         .arg(thousands(f[1]), f[2].trimmed(), f[4], f[3], target(group), f[5]);
    };
    for (const QString& size : args.contains(QStringLiteral("--startup-only")) ? QStringList() : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs{QStringLiteral("--child"), size.trimmed(),       QStringLiteral("--dir"), dir,
                              QStringLiteral("--runs"),  QString::number(runs)};
        if (!withSql)
            childArgs << QStringLiteral("--no-sql");
        if (const QString grab = arg(args, QStringLiteral("--grab"), QString()); !grab.isEmpty())
            childArgs << QStringLiteral("--grab") << grab;
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            take(line);
        if (child.exitCode() != 0)
            std::fprintf(stderr, "size %s failed\n", qPrintable(size));
    }
    if (!args.contains(QStringLiteral("--no-startup"))) {
        int biggest = 0;
        for (const QString& s : sizes)
            biggest = std::max(biggest, s.trimmed().toInt());
        for (const QString& line : measureStartup(program, dir, biggest, runs))
            take(line);
    }
    const QString result = table.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           memory.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           start.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::printf("\n%s", qPrintable(result));
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write(result.toUtf8());
    }
    return 0;
}
