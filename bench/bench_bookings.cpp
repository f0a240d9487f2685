// Measures what a user of a big book sees, in the real main window on generated books of
// 10,000 to 3,000,000 bookings. Every click goes from the input event until the screen
// stops changing: on a display (Xvfb with a window manager) the input goes through the X
// server and the end is the last damage event the server reports for the screen before a
// quiet time (--quiet, 500 ms); without a display it is the end of the last paint of any
// widget. Each figure stands beside its floor, measured in the same run:
//
// - the first seconds: the window shown until the month is painted, a click on "alles bis
//   Ende" at once, the longest time the window did not answer until the copy of the
//   bookings in memory serves the view (floor: sqlite3 reading the same columns);
// - the clicks: the period buttons, the month arrows, a category in the tree, every filter
//   button, every column header both ways (floor: std::sort of the same keys), a page and a
//   jump through the grid, a booking saved through the core and one typed in the booking
//   window and saved, each until shown, the ten-year sums beside the bookings and the tab
//   "Jahresübersicht" (floors: the same click on the book of 10,000 bookings, and a click
//   that repaints an empty Qt window of the same size);
// - the peak resident memory over the whole run;
// - the program end with the fixed costs of every contract due: until the summary shows,
//   until the program has ended, the longest time the window did not answer; and on a
//   display, the real program ended by its window's close button, its dialogs answered by
//   keys, until the process has ended after the last dialog (floor: an empty Qt program);
// - the start of the program from its launch until the screen shows the month and stops
//   changing (floor: an empty Qt window of the same size with a table, started alike).
//
//   tw_bench [--dir DIR] [--sizes 10000,100000,1000000,3000000] [--runs N] [--out FILE]
//            [--program PATH] [--no-startup] [--startup-only] [--no-end] [--end-only]
//            [--end-sizes 1000000] [--start-sizes 1000000,3000000] [--grab DIR]
//            [--quiet MS] [--offscreen] [--xvfb] [--split PERCENT]
//   tw_bench --home DIR [--size N] [--due] [--dir DIR]
//
// --xvfb starts a display of its own (Xvfb 1920x1080 and openbox) for the run; without it
// the display of DISPLAY is used, and none with --offscreen. Each size and each program end
// runs in its own process, so that its peak memory is its own. The generated books are kept
// in DIR (default /tmp/twbench-index) and reused; every run works on a fresh copy. --grab
// DIR saves pictures of the window there: "alles bis Ende" of each book and the window
// during the program end. --split P runs the same on books with P % of their bookings
// split into three parts each (tw_bench --sizes 1000000 --split 10 --no-end --no-startup).

#include "app/clock.h"
#include "app/home.h"
#include "app/memoryuse.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingentry.h"
#include "floors.h"
#include "bookings/bookingsview.h"
#include "screenwatch.h"
#include "session/booksession.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/common/periodbar.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "utilities/mainpassword.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

using namespace Bookings;
using namespace BenchTools;

namespace {

const QString kBookName = QStringLiteral("Haushalt.mdb");
const QString kCategory = QStringLiteral("Einkauf");
// The main window's size where the screen allows it.
const QSize kWindowSize(1840, 960);

// --split P: the books have P % of their bookings split into three parts each (a book of
// its own for each share).
int g_splitPercent = 0;

QString bookPath(const QString& dir, int size) {
    return QDir(dir).filePath(g_splitPercent > 0
                                  ? QStringLiteral("bench_%1_split%2.mdb").arg(size).arg(g_splitPercent)
                                  : QStringLiteral("bench_%1.mdb").arg(size));
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A program home whose settings open a fresh copy of the book at start, as the last book
// used. The copy has the current schema, the view's indexes and a main password of its
// own, so that the start asks nothing; lastExtension is the date of the last automatic
// booking, which decides whether the program end extends the fixed costs.
bool prepareHome(const QString& home, const QString& source, const QDate& lastExtension, QString* error) {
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
        const bool opened = book.open(copy, error);
        if (opened) {
            BookSchema::ensure(book, false, Settings().passwordSettings());
            ensureIndexes(book);
            MainPassword password;
            password.setBook(&book, Settings().scramblingKey());
            if (password.isDefault(Settings::instance().defaultMainPassword))
                password.change(QStringLiteral("Bank-Messung-2024"));
            Operation op(book, QStringLiteral("Datum der festen Buchungen gesetzt"),
                         OperationKind::FixedCost);
            Query(book, QStringLiteral("update Zusatztabelle set letzter_autoeintrag = '%1'")
                            .arg(dateText(lastExtension)))
                .exec();
            op.commit();
        }
        if (!opened)
            return false;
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

// Counts paints of one widget (the grid).
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QObject* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The longest time the event loop did not come round: a timer that should fire every
// two milliseconds notes the longest gap between two of its turns.
class StallWatch : public QObject {
public:
    StallWatch() {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            longest = std::max(longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The gap still open counts too.
    double stop() {
        m_timer.stop();
        longest = std::max(longest, m_clock.nsecsElapsed() / 1e6 - m_last);
        return longest;
    }
    double longest = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
};

// The quiet time after which the screen counts as done, and the shorter one a pointer's
// hover gets before a click.
int g_quietMs = 500;
constexpr int kHoverQuietMs = 150;

// A widget's class and name, with its parent's where it has none.
QString describe(QObject* o) {
    QString text = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
    if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
        if (QObject* p = o->parent())
            text += QStringLiteral(" in ") + describe(p);
    return text;
}

// When the screen last changed: the X server's damage on a display, else the end of the
// last paint of any widget (BenchApplication tells it).
class ScreenClock {
public:
    bool onDisplay = false;
    DamageWatch damage;
    FakeInput input;

    bool startOnDisplay() {
        QString error;
        if (!Screen::available() || !damage.start(&error) || !input.open(&error)) {
            if (Screen::available())
                std::fprintf(stderr, "no screen to watch (%s); counting paints instead\n", qPrintable(error));
            damage.stop();
            return false;
        }
        onDisplay = true;
        return true;
    }
    void painted(QObject* receiver, bool flush) {
        const qint64 now = Screen::nowNs();
        m_lastPaint = now;
        if (flush)
            m_flushes.push_back(now);
        if (trace)
            paints.emplace_back(now, describe(receiver) + (flush ? QStringLiteral(" (flush)") : QString()));
    }
    // With TW_BENCH_TRACE set: what was painted and drawn after each timed action.
    bool trace = qEnvironmentVariableIsSet("TW_BENCH_TRACE");
    std::vector<std::pair<qint64, QString>> paints;
    void printTrace(qint64 from) const {
        for (const auto& [ns, what] : paints)
            if (ns >= from)
                std::fprintf(stderr, "  %7.2f ms paint %s\n", (ns - from) / 1e6, qPrintable(what));
        for (const DamageWatch::Damage& d : damage.since(from))
            std::fprintf(stderr, "  %7.2f ms damage %d,%d %dx%d\n", (d.ns - from) / 1e6, d.x, d.y, d.width,
                         d.height);
    }
    qint64 lastChange() const { return onDisplay ? damage.lastNs() : m_lastPaint; }
    // How often the screen was drawn since `from` (one frame: the window's drawing that
    // reaches the screen together).
    int frames(qint64 from) const {
        if (onDisplay)
            return damage.framesSince(from);
        return int(std::count_if(m_flushes.begin(), m_flushes.end(), [&](qint64 t) { return t >= from; }));
    }
    // Handles events until the screen has not changed for quietMs after `from`; returns
    // its last change after `from` (0: none).
    qint64 settle(qint64 from, int quietMs, int timeoutMs = 60000) {
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(3);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = Screen::nowNs();
            const qint64 since = std::max(from, lastChange());
            if (now - since >= qint64(quietMs) * 1000000 || now - from >= qint64(timeoutMs) * 1000000)
                loop.quit();
        });
        tick.start();
        loop.exec();
        const qint64 last = lastChange();
        return last > from ? last : 0;
    }
    void forget() {
        damage.forget();
        m_flushes.clear();
        paints.clear();
    }

private:
    qint64 m_lastPaint = 0;
    std::vector<qint64> m_flushes;
};

ScreenClock* g_screen = nullptr;

// Tells the screen clock the end of every paint and of every window's drawing pass.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        const QEvent::Type type = e->type();
        const bool flush = type == QEvent::UpdateRequest && receiver->isWidgetType() &&
                           static_cast<QWidget*>(receiver)->isWindow();
        if (g_screen && g_screen->trace &&
            (type == QEvent::LayoutRequest || type == QEvent::MetaCall || type == QEvent::Timer ||
             type == QEvent::PolishRequest || type == QEvent::UpdateLater))
            g_screen->paints.emplace_back(Screen::nowNs(), QStringLiteral("event %1 to ").arg(int(type)) + describe(receiver));
        const bool result = QApplication::notify(receiver, e);
        if (g_screen && (type == QEvent::Paint || flush))
            g_screen->painted(receiver, flush);
        return result;
    }
};

struct Child {
    Child(int bookings, int repeats) : size(bookings), runs(repeats) {}
    int size;
    int runs;
    ScreenClock* screen = nullptr;
    QTextStream out{stdout};
    MainWindow* window = nullptr;
    BookingsTab* tab = nullptr;
    PaintProbe* grid = nullptr; // the bookings grid
    qint64 inputAt = 0;         // the input event of the action being timed
    int frames = 0;             // frames of the last median
    qint64 lastClickNs = 0;
    QPoint lastClickAt;
    QString traceName; // the measurement running, for TW_BENCH_TRACE

    void line(const char* group, const QString& name, double ms, int rows = -1, int frameCount = -1) {
        traceName = name;
        out << group << '\t' << size << '\t' << name << '\t' << QString::number(ms, 'f', 1) << '\t'
            << (rows >= 0 ? QString::number(rows) : QString()) << '\t'
            << (frameCount >= 0 ? QString::number(frameCount) : QString()) << '\n';
        out.flush();
        // With TW_BENCH_MEMORY set, where the peak memory rose.
        if (qEnvironmentVariableIsSet("TW_BENCH_MEMORY"))
            std::fprintf(stderr, "memory after %s: peak %ld kB, now %ld kB\n", qPrintable(name),
                         MemoryUse::peakResidentKb(), MemoryUse::residentKb());
    }

    // A click as a user makes it. On a display the pointer goes there first and its hover
    // has painted before the click, which goes through the X server; the action's time
    // starts at the press.
    void clickAt(QWidget* w, const QPoint& local) {
        if (!screen->onDisplay) {
            inputAt = Screen::nowNs();
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
            return;
        }
        const QPoint global = w->mapToGlobal(local);
        screen->input.moveTo(global);
        screen->input.sync();
        screen->settle(Screen::nowNs(), kHoverQuietMs);
        // Two clicks on one spot are never taken for a double click.
        if (global == lastClickAt) {
            const qint64 wait = (QApplication::doubleClickInterval() + 50) * qint64(1000000) -
                                (Screen::nowNs() - lastClickNs);
            if (wait > 0)
                screen->settle(Screen::nowNs(), int(wait / 1000000));
        }
        inputAt = Screen::nowNs();
        screen->input.click();
        lastClickAt = global;
        lastClickNs = inputAt;
    }
    void click(QAbstractButton* b) { clickAt(b, b->rect().center()); }
    void clickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        clickAt(tree->viewport(), tree->visualItemRect(item).center());
    }
    void clickHeader(QHeaderView* header, int section) {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        clickAt(header->viewport(), QPoint(x, header->height() / 2));
    }
    void clickTab(QTabWidget* tabs, const QString& objectName) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == objectName) {
                clickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
                return;
            }
        std::fprintf(stderr, "tab %s not found\n", qPrintable(objectName));
    }

    // One action from its input until the screen has stopped changing.
    // A panel that redraws itself on a timer (a clock) gets a shorter quiet time.
    double timed(const std::function<void()>& action, int quietMs = 0) {
        inputAt = 0;
        const qint64 start = Screen::nowNs();
        action();
        const qint64 from = inputAt ? inputAt : start;
        const qint64 last = screen->settle(from, quietMs > 0 ? quietMs : g_quietMs);
        frames = screen->frames(from);
        if (screen->trace) {
            std::fprintf(stderr, "%s: %d frames\n", qPrintable(traceName), frames);
            screen->printTrace(from);
        }
        screen->forget();
        if (!last) {
            std::fprintf(stderr, "nothing painted after an action\n");
            return 0;
        }
        return (last - from) / 1e6;
    }
    // The median of runs timed actions after one for warming up; between two, `back`
    // (untimed) undoes the action. `frames` holds the median count of frames.
    double median(const std::function<void()>& action, const std::function<void()>& back = {}) {
        QVector<double> ms, counts;
        for (int r = 0; r <= runs; ++r) {
            const double one = timed(action);
            if (r > 0) {
                ms << one;
                counts << frames;
            }
            if (back) {
                back();
                settle();
            }
        }
        frames = int(BenchTools::median(counts));
        return BenchTools::median(ms);
    }
    // Until the screen is quiet.
    void settle() {
        screen->settle(Screen::nowNs(), g_quietMs);
        screen->forget();
    }
    template <typename T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QAbstractButton* byTip(const QString& tip) const {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }
    int rows() const { return tab->model()->totalRows(); }
};

QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The book of `size` bookings, generated when missing.
QString sourceBook(Child& c, const QString& dir) {
    const QString source = bookPath(dir, c.size);
    if (!QFileInfo::exists(source)) {
        QElapsedTimer t;
        t.start();
        BookGen::generate(source, c.size, 42, g_splitPercent);
        c.line("gen", QStringLiteral("Buch erzeugen"), double(t.elapsed()));
    }
    return source;
}

void searchesTabsAndJournal(Child& c, MainWindow& window);

int runChild(int size, const QString& dir, int runs, const QString& grabDir) {
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    ScreenClock screen;
    screen.startOnDisplay();
    g_screen = &screen;
    Child c(size, runs);
    c.screen = &screen;
    // A blinking text cursor would keep the screen from ever being quiet.
    QApplication::setCursorFlashTime(0);
    const QString source = sourceBook(c, dir);
    const QDate today = Clock::today();
    QString error;
    if (!prepareHome(home.path(), source, today, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Settings::instance() = Settings();

    // The first seconds: the main window opens the book at start as the program does; as
    // soon as the month is painted, "alles bis Ende" is clicked.
    MainWindow window;
    c.window = &window;
    c.tab = window.bookingsTab();
    PaintProbe gridProbe(c.tab->grid()->viewport());
    c.grid = &gridProbe;
    BookSession& session = window.session();
    int paintsAtOpen = -1;
    QObject::connect(&session, &BookSession::opened, [&] { paintsAtOpen = gridProbe.paints; });
    auto* untilEnd = c.find<QRadioButton>("RadioBisEnde");
    StallWatch stall;
    QElapsedTimer start;
    start.start();
    window.show();
    waitFor([&] { return paintsAtOpen >= 0 && gridProbe.paints > paintsAtOpen; });
    const double monthShown = start.nsecsElapsed() / 1e6;
    // From here the user can click.
    stall.start();
    const bool readyAtMonth = session.isIndexReady();
    QElapsedTimer clickTime;
    clickTime.start();
    QTest::mouseClick(untilEnd, Qt::LeftButton, Qt::NoModifier, untilEnd->rect().center());
    const double clickBlocked = clickTime.nsecsElapsed() / 1e6;
    // Done when the copy serves "alles bis Ende" and it is painted.
    const int paintsAtClick = gridProbe.paints;
    if (!waitFor([&] {
            return session.isIndexReady() && c.tab->model()->fromIndex() && gridProbe.paints > paintsAtClick;
        })) {
        std::fprintf(stderr, "the copy in memory did not serve the view: %s\n",
                     qPrintable(session.bookingIndex().unusableReason()));
        return 1;
    }
    const double allShown = start.nsecsElapsed() / 1e6;
    const double longestStall = stall.stop();
    c.settle();
    c.line("open", QStringLiteral("Fenster zeigen bis Monat gezeichnet"), monthShown);
    c.line("open",
           QStringLiteral("Klick \"alles bis Ende\" sofort danach%1")
               .arg(readyAtMonth ? QStringLiteral(" (Kopie schon bereit)") : QString()),
           clickBlocked);
    c.line("open", QStringLiteral("bis \"alles bis Ende\" aus der Kopie gezeichnet"), allShown, c.rows());
    c.line("open", QStringLiteral("längste Zeit ohne Antwort ab Monat gezeichnet bis dahin"), longestStall);
    c.line("open", QStringLiteral("Spitzen-RSS bis dahin (MB)"), MemoryUse::peakResidentKb() / 1024.0);

    // The real clicks, with the copy in memory serving the views.
    auto* month = c.find<QRadioButton>("RadioMonat");
    auto* year = c.find<QRadioButton>("RadioJahr");
    QAbstractButton* monthForward = c.byTip(QStringLiteral("Monat vor"));
    QAbstractButton* monthBack = c.byTip(QStringLiteral("Monat zurück"));
    QTreeWidget* tree = window.categoryPanel()->tree();
    auto root = [&] { return tree->topLevelItem(0); };
    auto toRoot = [&] {
        if (tree->currentItem() != root())
            c.clickTreeItem(tree, root());
    };
    toRoot();
    c.settle();
    QTreeWidgetItem* category = treeItem(tree, kCategory);
    // With TW_BENCH_ONLY set (a list of groups: view,filter,sort,scroll,write,panel) the
    // other measurements are left out.
    const QStringList only =
        qEnvironmentVariable("TW_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto wants = [&](const char* group) { return only.isEmpty() || only.contains(QLatin1String(group)); };
    auto views = [&](const char* name, QAbstractButton* on, QAbstractButton* off) {
        c.click(off);
        c.settle();
        const double ms = c.median([&] { c.click(on); }, [&] { c.click(off); });
        const int frames = c.frames;
        c.click(on);
        c.settle();
        c.line("view", QString::fromUtf8(name), ms, c.rows(), frames);
    };
    if (wants("view")) {
        views("Monat", month, untilEnd);
        views("Jahr", year, month);
        views("alles bis Ende", untilEnd, month);
        c.click(month);
        c.settle();
        {
            const double forward = c.median([&] { c.click(monthForward); }, [&] { c.click(monthBack); });
            c.line("view", QStringLiteral("nächster Monat"), forward, c.rows(), c.frames);
            const double back = c.median([&] { c.click(monthBack); }, [&] { c.click(monthForward); });
            c.line("view", QStringLiteral("voriger Monat"), back, c.rows(), c.frames);
        }
    }

    if (wants("filter")) {
        // A category: the tree's click, in the year and over every booking.
        for (QAbstractButton* kind :
             {static_cast<QAbstractButton*>(year), static_cast<QAbstractButton*>(untilEnd)}) {
            c.click(kind);
            c.settle();
            const double ms = c.median([&] { c.clickTreeItem(tree, category); }, toRoot);
            const int frames = c.frames;
            c.clickTreeItem(tree, category);
            c.settle();
            c.line("filter",
                   QStringLiteral("Kategorie ") + kCategory +
                       (kind == year ? QStringLiteral(" (Jahr)") : QStringLiteral(" (alles bis Ende)")),
                   ms, c.rows(), frames);
            toRoot();
            c.settle();
        }
        if (!grabDir.isEmpty())
            window.grab().save(QDir(grabDir).filePath(QStringLiteral("bench_%1.png").arg(size)));
    }

    if (wants("filter")) {
        // The filter buttons on every booking ("alles bis Ende", all categories).
        auto* threshold = c.find<QLineEdit>("EditGrenzwert");
        struct FilterCase {
            const char* name;
            const char* button;
            const char* off; // the button that lifts the filter again
            const char* threshold;
        };
        const FilterCase filters[] = {{"Fest", "ButtonFest", "ButtonFS", nullptr},
                                      {"Singel", "ButtonSingel", "ButtonFS", nullptr},
                                      {"OW", "ButtonOW", "ButtonOW", nullptr},
                                      {"OA", "ButtonOA", "ButtonOA", nullptr},
                                      {"+ > 100", "ButtonPlus", "ButtonPlus", "100"},
                                      {"- < 50", "ButtonMinus", "ButtonMinus", "50"},
                                      {"Tag (alles bis Ende)", "ButtonTag", "ButtonTag", nullptr}};
        for (const FilterCase& f : filters) {
            auto* on = c.find<QAbstractButton>(f.button);
            auto* off = c.find<QAbstractButton>(f.off);
            int rows = 0;
            const double ms = c.median(
                [&] {
                    if (f.threshold)
                        threshold->setText(QString::fromLatin1(f.threshold));
                    c.click(on);
                },
                [&] {
                    rows = c.rows();
                    c.click(off);
                });
            c.line("filter", QString::fromUtf8(f.name), ms, rows, c.frames);
        }
    }

    // The sorts: every column header both ways once here, for the memory they take; their
    // times at the end of the run, each beside its floor.
    std::function<void()> sortsBesideFloors;
    if (wants("sort")) {
        // A click on the sorted column turns its direction.
        BookingsGrid* grid = c.tab->grid();
        QHeaderView* header = grid->horizontalHeader();
        auto sortedColumn = [&c](bool* descending) {
            for (int col = 0; col < ColumnCount; ++col) {
                const QString title = c.tab->model()->title(col);
                if (title != BookingsModel::plainTitle(col)) {
                    *descending = title.contains(QChar(0x25BC));
                    return col;
                }
            }
            return -1;
        };
        auto toDateOrder = [&c, header, sortedColumn] {
            if (bool d = false; sortedColumn(&d) != ColDate || d) {
                c.clickHeader(header, ColDate);
                c.settle();
                if (sortedColumn(&d) == ColDate && d)
                    c.clickHeader(header, ColDate);
                c.settle();
            }
        };
        std::vector<int> sorting;
        for (int col = 0; col < ColumnCount; ++col) {
            bool descending = false;
            if (sortedColumn(&descending) != col) {
                c.clickHeader(header, col);
                c.settle();
                if (sortedColumn(&descending) != col)
                    continue; // a column that does not sort
            }
            c.clickHeader(header, col);
            c.settle();
            sorting.push_back(col);
        }
        toDateOrder();
        // Each click and a std::sort of the same keys over every booking take turns, so that
        // both see the same machine; the first click of each way warms up.
        sortsBesideFloors = [&c, &session, header, sortedColumn, toDateOrder, sorting, runs = runs] {
            for (int col : sorting) {
                QVector<double> ms[2], frames[2];
                int round = 0;
                const double floor = Floors::stdSortMs(session.bookingIndex(), col, 2 * runs + 1, [&] {
                    const double one = c.timed([&] { c.clickHeader(header, col); });
                    bool descending = false;
                    sortedColumn(&descending);
                    if (round++ >= 2) {
                        ms[descending ? 1 : 0] << one;
                        frames[descending ? 1 : 0] << c.frames;
                    }
                });
                c.line("sortfloor", BookingsModel::plainTitle(col), floor, c.rows());
                for (int d = 0; d < 2; ++d)
                    c.line("sort",
                           BookingsModel::plainTitle(col) + (d ? QStringLiteral(" ab") : QStringLiteral(" auf")),
                           median(ms[d]), c.rows(), int(median(frames[d])));
            }
            toDateOrder();
        };
    }

    if (wants("scroll")) {
        // Moving through every booking: a page down and a jump.
        {
            QScrollBar* scroll = c.tab->grid()->rowScrollBar();
            scroll->setValue(0);
            c.settle();
            const double page = c.median([&] { scroll->triggerAction(QAbstractSlider::SliderPageStepAdd); });
            c.line("scroll", QStringLiteral("eine Seite weiter"), page, c.rows(), c.frames);
            int jump = 0;
            const double jumped = c.median([&] {
                jump = (jump + 3) % 10;
                scroll->setValue(scroll->maximum() / 10 * jump + 1);
            });
            c.line("scroll", QStringLiteral("Sprung an eine andere Stelle"), jumped, c.rows(), c.frames);
        }
    }

    if (wants("write")) {
        // A new booking saved through the core and shown: the session's note reaches the tab,
        // which shows the view with it.
        int n = 0;
        auto saveOne = [&] {
            BookingEntry::Row row;
            row.date = today;
            row.amount = Money::fromDouble(-12.34 - n++);
            row.category = 2;
            row.subcategory = 1;
            BookingEntry::insertBooking(session.book(), row);
        };
        for (QRadioButton* kind : {month, untilEnd}) {
            c.click(kind);
            c.settle();
            const int before = c.rows();
            const double ms = c.median(saveOne);
            if (c.rows() != before + runs + 1)
                std::fprintf(stderr, "the new bookings are not all shown\n");
            c.line("write",
                   QStringLiteral("neue Buchung speichern + anzeigen (") +
                       (kind == month ? QStringLiteral("Monat") : QStringLiteral("alles bis Ende")) + ')',
                   ms, c.rows(), c.frames);
        }
    }

    if (wants("write")) {
        // A booking typed in the booking window and saved with its button, until the window
        // has closed and the grid shows the booking. On a display the amount is typed as keys
        // and the button clicked through the X server.
        if (BookingDialog* dialog = c.tab->commands()->bookingDialog()) {
            c.click(month);
            c.settle();
            const int before = c.rows();
            QVector<double> ms, frames;
            for (int r = 0; r <= runs; ++r) {
                QTimer::singleShot(0, dialog, [&, r] {
                    waitFor([&] { return dialog->isVisible(); });
                    c.settle();
                    dialog->chooseCategory(kCategory, QString());
                    QLineEdit* amount = dialog->amountField();
                    amount->setFocus();
                    amount->clear();
                    const QString typed = QStringLiteral("12,%1").arg(10 + r);
                    if (screen.onDisplay)
                        screen.input.type(typed);
                    else
                        QTest::keyClicks(amount, typed);
                    c.settle();
                    const double one = c.timed([&] { c.click(dialog->bookButton()); });
                    if (r > 0) {
                        ms << one;
                        frames << c.frames;
                    }
                });
                window.categoryPanel()->bookEntryAction()->trigger();
                c.settle();
            }
            if (c.rows() != before + runs + 1)
                std::fprintf(stderr, "the bookings typed in the window are not all shown (%d of %d)\n",
                             c.rows() - before, runs + 1);
            c.line("write", QStringLiteral("Buchung im Buchungsfenster gespeichert bis gezeigt (Monat)"),
                   median(ms), c.rows(), int(median(frames)));
        }
    }

    if (wants("panel")) {
        // The sums of ten years beside the bookings: open, then a category chosen in the tree.
        if (QAction* sums = window.categoryPanel()->annualSumsAction(); sums && sums->isEnabled()) {
            sums->trigger();
            c.settle();
            const double ms = c.median([&] { c.clickTreeItem(tree, category); }, toRoot);
            c.line("panel", QStringLiteral("Jahres-Summen (10 Jahre), Kategorie ") + kCategory, ms, -1,
                   c.frames);
            c.click(c.find<QPushButton>("ButtonZeitraumReset"));
            c.settle();
        }

        // The tab "Jahresübersicht" filled (overview, totals, grid, chart) on its click.
        {
            const double ms =
                c.median([&] { c.clickTab(window.tabs(), QStringLiteral("TabJahresuebersicht")); },
                         [&] { c.clickTab(window.tabs(), QStringLiteral("BookingsTab")); });
            c.line("panel", QStringLiteral("Tab \"Jahresübersicht\""), ms, -1, c.frames);
        }
    }

    searchesTabsAndJournal(c, window);
    c.out << "rss\t" << size << '\t' << MemoryUse::peakResidentKb() << '\n';
    c.out.flush();
    if (sortsBesideFloors) {
        c.clickTab(window.tabs(), QStringLiteral("BookingsTab"));
        c.settle();
        c.click(untilEnd);
        c.settle();
        toRoot();
        c.settle();
        sortsBesideFloors();
    }
    g_screen = nullptr;
    return 0;
}

// The rest of a session, for the memory it takes: searches typed into the field (the first
// with the longest time the window did not answer), every tab once, the journal window.
void searchesTabsAndJournal(Child& c, MainWindow& window) {
    c.clickTab(window.tabs(), QStringLiteral("BookingsTab"));
    c.settle();
    auto* field = c.find<QLineEdit>("EditSuche");
    if (!field) {
        std::fprintf(stderr, "no search field\n");
        return;
    }
    auto search = [&](const QString& text) {
        field->setFocus();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    auto leave = [&] {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
    };
    {
        StallWatch stall;
        stall.start();
        const double ms = c.timed([&] { search(QStringLiteral("aldi")); });
        c.settle();
        c.line("search", QStringLiteral("erste Suche \"aldi\""), ms, c.rows());
        c.line("search", QStringLiteral("erste Suche: längste Zeit ohne Antwort"), stall.stop());
        leave();
        c.settle();
    }
    for (const char* text : {"aldi", "12", "31.01.", ">100", "\"netto (rot)\"", "Tanken 2021", "nichtda"}) {
        int rows = 0;
        const double ms = c.median([&] { search(QString::fromUtf8(text)); },
                                   [&] {
                                       rows = c.rows();
                                       leave();
                                   });
        c.line("search", QStringLiteral("Suche ") + QString::fromUtf8(text), ms, rows);
    }
    // Every tab once and back, then the journal window.
    QTabWidget* tabs = window.tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        const QString name = tabs->widget(i)->objectName();
        const double ms = c.timed([&] { c.clickTab(tabs, name); }, kHoverQuietMs);
        c.settle();
        c.line("tab", QStringLiteral("Tab \"") + tabs->tabText(i) + QLatin1Char('"'), ms);
    }
    c.clickTab(tabs, QStringLiteral("BookingsTab"));
    c.settle();
    if (QAction* journal = window.findChild<QAction*>(QStringLiteral("MenuAenderungsprotokoll"))) {
        const double ms = c.timed([&] { journal->trigger(); });
        c.settle();
        c.line("tab", QStringLiteral("Fenster \"Änderungsprotokoll\""), ms);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TAenderungsprotokollform"))
                w->close();
        c.settle();
    }
}

// The program end with the fixed costs of every contract due: the window is closed as the
// user closes it. The summary of the extension is closed as soon as it shows.
int runEnd(int size, const QString& dir, const QString& grabDir) {
    QTemporaryDir home;
    Home::set(home.path());
    auto messages = std::make_shared<ScriptedMessages>();
    Messages::install(messages);
    ScreenClock screen;
    g_screen = &screen;
    Child c(size, 1);
    c.screen = &screen;
    const QString source = sourceBook(c, dir);
    const QDate today = Clock::today();
    QString error;
    if (!prepareHome(home.path(), source, today.addMonths(-3), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Settings::instance() = Settings();

    int contracts = 0, before = 0;
    {
        Book book;
        book.open(QDir(home.path()).filePath(QStringLiteral("Datenbank/")) + kBookName);
        contracts =
            Query::scalar(book, QStringLiteral("select count(*) from Kundennummer_TB where endlos and "
                                               "not inaktiv and KundenNr <> 1"))
                .toInt();
        before = Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB")).toInt();
    }

    auto* window = new MainWindow;
    c.window = window;
    c.tab = window->bookingsTab();
    BookSession& session = window->session();
    window->show();
    if (!waitFor([&] { return session.isIndexReady(); })) {
        std::fprintf(stderr, "the copy in memory was not read\n");
        return 1;
    }
    c.settle();

    // While the program ends: pictures of the window halfway, the summary closed when shown.
    double summaryAt = -1;
    QElapsedTimer t;
    int pictures = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!grabDir.isEmpty() && pictures < 3 && t.elapsed() > 100 + 250 * pictures && window->isVisible()) {
            QPixmap shot = window->grab();
            if (modal && modal != window) {
                // The window with the dialog over it, as the user sees it.
                QPainter p(&shot);
                p.drawPixmap(modal->mapTo(window, QPoint()), modal->grab());
            }
            shot.save(QDir(grabDir).filePath(QStringLiteral("ende_%1_%2.png").arg(size).arg(++pictures)));
        }
        if (modal && modal->objectName() == QLatin1String("Tcheckform")) {
            if (summaryAt < 0)
                summaryAt = t.nsecsElapsed() / 1e6;
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    watch.start();
    StallWatch stall;
    bool ended = false;
    QObject::connect(&session, &BookSession::closed, [&] { ended = true; });
    stall.start();
    t.start();
    window->close();
    if (!waitFor([&] { return ended; }, 3600 * 1000)) {
        std::fprintf(stderr, "the program did not end\n");
        return 1;
    }
    const double endedAt = t.nsecsElapsed() / 1e6;
    const double longest = stall.stop();
    watch.stop();
    delete window;
    int after = 0;
    {
        Book book;
        book.open(QDir(home.path()).filePath(QStringLiteral("Datenbank/")) + kBookName);
        after = Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB")).toInt();
    }
    const QString what =
        QStringLiteral("%1 Verträge fällig, %2 Buchungen eingetragen").arg(contracts).arg(after - before);
    c.line("end", QStringLiteral("Programmende bis Zusammenfassung (") + what + ')', summaryAt);
    c.line("end", QStringLiteral("Programmende bis beendet"), endedAt);
    c.line("end", QStringLiteral("Programmende: längste Zeit ohne Antwort"), longest);
    g_screen = nullptr;
    return 0;
}

// The floor of a click: a window of the main window's size with a table and two buttons;
// a click fills the table anew and has the whole window painted again. What a click of
// the program costs beyond that is the program's own.
int runFloorWindow(int runs) {
    ScreenClock screen;
    screen.startOnDisplay();
    g_screen = &screen;
    Child c(0, runs);
    c.screen = &screen;
    QWidget window;
    window.setFixedSize(kWindowSize);
    auto* layout = new QVBoxLayout(&window);
    auto* one = new QRadioButton(QStringLiteral("Monat"), &window);
    auto* other = new QRadioButton(QStringLiteral("Jahr"), &window);
    auto* row = new QHBoxLayout;
    row->addWidget(one);
    row->addWidget(other);
    row->addStretch(1);
    layout->addLayout(row);
    QStandardItemModel model(40, ColumnCount);
    auto* table = new QTableView(&window);
    table->setModel(&model);
    layout->addWidget(table, 1);
    int turn = 0;
    auto fill = [&] {
        ++turn;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int col = 0; col < model.columnCount(); ++col)
                model.setItem(r, col,
                              new QStandardItem(QStringLiteral("%1 / %2 / %3").arg(turn).arg(r).arg(col)));
        window.update();
    };
    fill();
    QObject::connect(one, &QRadioButton::clicked, &window, fill);
    QObject::connect(other, &QRadioButton::clicked, &window, fill);
    window.show();
    waitFor([&] { return window.isVisible(); });
    c.settle();
    const double ms = c.median([&] { c.click(one); }, [&] { c.click(other); });
    c.line("floor", QStringLiteral("leeres Fenster"), ms, -1, c.frames);
    g_screen = nullptr;
    return 0;
}

// The floor of the copy in memory: sqlite3 reading the columns the copy reads, every
// booking (the sorts' floors are taken in the book's own run, taking turns with the clicks).
int runFloors(int size, const QString& dir, int runs) {
    const double ms = Floors::engineReadMs(bookPath(dir, size), runs);
    if (ms < 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(bookPath(dir, size)));
        return 1;
    }
    QTextStream out(stdout);
    out << "floor\t" << size << '\t' << QStringLiteral("sqlite3") << '\t' << QString::number(ms, 'f', 1) << '\t'
        << size << "\t\n";
    out.flush();
    return 0;
}

// ---- the program as a process, watched on the screen ------------------------------------

// Handles nothing but waits: the parent watches other processes.
void pause(int ms) {
    QThread::usleep(ulong(ms) * 1000);
}

// Waits until the screen has not changed for quietMs since `from` (or the process ended);
// the last change after `from`, 0 with none.
qint64 screenQuiet(DamageWatch& damage, qint64 from, int quietMs, QProcess* p = nullptr,
                   int timeoutMs = 120000) {
    for (;;) {
        const qint64 now = Screen::nowNs();
        if (now - std::max(from, damage.lastNs()) >= qint64(quietMs) * 1000000 ||
            now - from >= qint64(timeoutMs) * 1000000)
            break;
        // With a process to watch, its end is noticed while waiting.
        if (p ? p->waitForFinished(2) || p->state() == QProcess::NotRunning : (pause(2), false))
            break;
    }
    const qint64 last = damage.lastNs();
    return last > from ? last : 0;
}

long peakKbOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

QProcessEnvironment displayEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// Starts the program runs + 1 times (the first warms the caches), each on a fresh copy of
// the book opened at start, and watches the screen from the launch: until the first
// drawing and until the screen has shown the month and stopped changing. The same for
// the floor program, an empty window of the same size with a table.
QStringList measureStartup(const QString& program, const QString& floorProgram, const QString& dir, int size,
                           int runs) {
    QStringList lines;
    DamageWatch damage;
    QString error;
    if (!Screen::available() || !damage.start(&error)) {
        std::fprintf(stderr, "the start is measured on a display only\n");
        return lines;
    }
    // shown: the program's month drawn on the screen. The program tells when it has painted
    // the month (--report-startup); what the screen showed until then (and a few
    // milliseconds after, for the server to report it) is the month. Its copy in memory
    // is painted later, and then it ends.
    auto one = [&](const QString& exe, const QStringList& args, double* first, double* settled,
                   long* peakKb, double* shown = nullptr) {
        QProcess p;
        p.setProcessEnvironment(displayEnvironment());
        p.setProcessChannelMode(shown ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
        // The screen left by the run before (a window closed) has settled first.
        screenQuiet(damage, Screen::nowNs(), 300);
        damage.forget();
        const qint64 t0 = Screen::nowNs();
        p.start(exe, shown ? args + QStringList{QStringLiteral("--report-startup")} : args);
        p.waitForStarted();
        qint64 usableAt = 0;
        if (shown) {
            QByteArray out;
            while (!usableAt && p.state() == QProcess::Running && Screen::nowNs() - t0 < qint64(60000) * 1000000) {
                p.waitForReadyRead(1);
                out += p.readAllStandardOutput();
                if (out.contains("usable-ms"))
                    usableAt = Screen::nowNs();
            }
            pause(10);
            qint64 lastBefore = 0;
            for (const DamageWatch::Damage& d : damage.since(t0))
                if (d.ns <= usableAt + 10000000)
                    lastBefore = d.ns;
            *shown = lastBefore ? (lastBefore - t0) / 1e6 : 0;
        }
        // A start has pauses without drawing (before the window maps); the screen counts as
        // settled after a second without change.
        const qint64 last = screenQuiet(damage, t0, 1000, &p);
        const std::vector<DamageWatch::Damage> seen = damage.since(t0);
        *first = seen.empty() ? 0 : (seen.front().ns - t0) / 1e6;
        if (qEnvironmentVariableIsSet("TW_BENCH_TRACE"))
            for (const DamageWatch::Damage& d : seen)
                std::fprintf(stderr, "  %7.2f ms damage %d,%d %dx%d\n", (d.ns - t0) / 1e6, d.x, d.y, d.width,
                             d.height);
        *settled = last ? (last - t0) / 1e6 : 0;
        *peakKb = peakKbOf(p.processId());
        // A program that has ended told its peak itself.
        if (shown && p.state() != QProcess::Running) {
            for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
                if (l.startsWith("peak-kb "))
                    *peakKb = l.mid(8).trimmed().toLong();
        }
        const bool ok = (shown ? *shown > 0 : p.state() == QProcess::Running) && last;
        p.kill();
        p.waitForFinished();
        return ok;
    };
    QVector<double> first, settled, peak, floorFirst, floorSettled, month;
    for (int r = 0; r <= runs; ++r) {
        QTemporaryDir home;
        if (!prepareHome(home.path(), bookPath(dir, size), Clock::today(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return lines;
        }
        double f = 0, s = 0, ff = 0, fs = 0, m = 0;
        long kb = 0, floorKb = 0;
        if (!one(program, {QStringLiteral("--home"), home.path()}, &f, &s, &kb, &m)) {
            std::fprintf(stderr, "the program did not show the book\n");
            return lines;
        }
        one(floorProgram, {}, &ff, &fs, &floorKb);
        if (r == 0)
            continue;
        first << f;
        settled << s;
        month << m;
        peak << kb;
        floorFirst << ff;
        floorSettled << fs;
    }
    auto fmt = [size](const char* group, const QString& name, double ms) {
        return QStringLiteral("%1\t%2\t%3\t%4\t\t")
            .arg(QLatin1String(group))
            .arg(size)
            .arg(name)
            .arg(ms, 0, 'f', 1);
    };
    lines << fmt("start", QStringLiteral("Start bis zum ersten Bild"), median(first))
          << fmt("start", QStringLiteral("Start bis der Monat gezeichnet ist"), median(month))
          << fmt("start", QStringLiteral("Start bis die Kopie gezeichnet ist (Bildschirm ruhig)"), median(settled))
          << fmt("startfloor", QStringLiteral("Start bis der Monat gezeichnet ist"), median(floorSettled))
          << fmt("startfloor", QStringLiteral("Start bis die Kopie gezeichnet ist (Bildschirm ruhig)"),
                 median(floorSettled))
          << fmt("startfloor", QStringLiteral("Start bis zum ersten Bild"), median(floorFirst))
          << fmt("start", QStringLiteral("Spitzen-RSS beim Start (MB)"), median(peak) / 1024.0);
    return lines;
}

// The real program ended as a user ends it, on a book whose fixed costs are due: its
// window's close button (the window manager's close request), then Return on every dialog
// it shows once the dialog has been drawn. From the last dialog gone until the process
// has ended; and the same close of the floor program.
QStringList measureEndOnScreen(const QString& program, const QString& floorProgram, const QString& dir,
                               int size, int runs) {
    QStringList lines;
    DamageWatch damage;
    FakeInput input;
    QString error;
    if (!Screen::available() || !damage.start(&error) || !input.open(&error)) {
        std::fprintf(stderr, "the program end is watched on a display only\n");
        return lines;
    }
    // Until the window shows; then the close button and the dialogs. Returns the time
    // from the last dialog gone (or the close, without dialogs) to the process's end.
    auto one = [&](const QString& exe, const QStringList& args, int* dialogs, double* total) -> double {
        QProcess p;
        p.setProcessEnvironment(displayEnvironment());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(exe, args);
        if (!p.waitForStarted())
            return -1;
        screenQuiet(damage, Screen::nowNs(), 1500, &p);
        const qint64 pid = p.processId();
        std::vector<FakeInput::Window> windows = input.windowsOf(pid);
        if (windows.empty()) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        const unsigned main = windows.front().id;
        *dialogs = 0;
        const qint64 closed = Screen::nowNs();
        input.closeWindow(main);
        qint64 lastGone = closed;
        unsigned answering = 0;
        qint64 answeredAt = 0;
        while (p.state() != QProcess::NotRunning) {
            if (p.waitForFinished(2))
                break;
            windows = input.windowsOf(pid);
            unsigned dialog = 0;
            for (const FakeInput::Window& w : windows)
                if (w.id != main)
                    dialog = w.id;
            if (answering && dialog != answering) {
                lastGone = Screen::nowNs();
                answering = 0;
            }
            if (!dialog || dialog == answering) {
                // A dialog that ignores its key for two seconds is closed by its button.
                if (answering && Screen::nowNs() - answeredAt > qint64(2000) * 1000000) {
                    std::fprintf(stderr, "a dialog of the program end did not take Return\n");
                    input.closeWindow(answering);
                    answeredAt = Screen::nowNs();
                }
                continue;
            }
            // A dialog: answered once it has been drawn.
            screenQuiet(damage, Screen::nowNs(), 200, &p);
            ++*dialogs;
            answering = dialog;
            answeredAt = Screen::nowNs();
            input.key(0xff0d); // Return
        }
        const qint64 end = Screen::nowNs();
        *total = (end - closed) / 1e6;
        return (end - lastGone) / 1e6;
    };
    QVector<double> after, total, floorAfter;
    int dialogs = 0;
    for (int r = 0; r <= runs; ++r) {
        QTemporaryDir home;
        if (!prepareHome(home.path(), bookPath(dir, size), Clock::today().addMonths(-3), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return lines;
        }
        double t = 0, ft = 0;
        int floorDialogs = 0;
        const double a = one(program, {QStringLiteral("--home"), home.path()}, &dialogs, &t);
        const double fa = one(floorProgram, {}, &floorDialogs, &ft);
        if (a < 0 || fa < 0) {
            std::fprintf(stderr, "the program end could not be watched\n");
            return lines;
        }
        if (r == 0)
            continue;
        after << a;
        total << t;
        floorAfter << fa;
    }
    auto fmt = [size](const char* group, const QString& name, double ms) {
        return QStringLiteral("%1\t%2\t%3\t%4\t\t")
            .arg(QLatin1String(group))
            .arg(size)
            .arg(name)
            .arg(ms, 0, 'f', 1);
    };
    lines << fmt("endscreen",
                 QStringLiteral("Programmende: nach dem letzten Dialog bis Prozess beendet (%1 Dialoge)")
                     .arg(dialogs),
                 median(after))
          << fmt("endscreen",
                 QStringLiteral("Programmende: Fenster schließen bis Prozess beendet, mit Dialogen"),
                 median(total))
          << fmt("endfloor",
                 QStringLiteral("Programmende: nach dem letzten Dialog bis Prozess beendet (%1 Dialoge)")
                     .arg(dialogs),
                 median(floorAfter));
    return lines;
}

// ---- the report --------------------------------------------------------------------------

QString thousands(int n) {
    return QLocale(QLocale::German).toString(n);
}

// The targets: at 3,000,000 bookings every view 50 ms and every sort 200 ms; below, a
// month, the next month and a year 25 ms, every other view and filter 35 ms, a sort
// 100 ms, a new booking shown 30 ms, the program end 2 s and 100 ms after the last dialog,
// the start 250 ms.
QString target(const QString& group, const QString& name, int size) {
    const bool huge = size > 1500000;
    if (group == QLatin1String("sort"))
        return huge ? QStringLiteral("≤ 200") : QStringLiteral("≤ 100");
    if (group == QLatin1String("view") || group == QLatin1String("filter"))
        return huge ? QStringLiteral("≤ 50")
               : (name.startsWith(QLatin1String("Monat")) || name.startsWith(QLatin1String("Jahr")) ||
                  name.contains(QLatin1String("Monat")))
                   ? QStringLiteral("≤ 25")
                   : QStringLiteral("≤ 35");
    if (group == QLatin1String("write"))
        return QStringLiteral("≤ 30");
    if (group == QLatin1String("search"))
        return name.contains(QLatin1String("ohne Antwort")) ? QStringLiteral("≤ 100")
               : huge                                       ? QStringLiteral("≤ 50")
                                                            : QString();
    if (group == QLatin1String("end") && name.contains(QLatin1String("ohne Antwort")))
        return QStringLiteral("≤ 100");
    if (group == QLatin1String("end") && name.contains(QLatin1String("Zusammenfassung")))
        return QStringLiteral("≤ 2000");
    if (group == QLatin1String("endscreen") && name.contains(QLatin1String("letzten Dialog")))
        return QStringLiteral("≤ 100");
    if (group == QLatin1String("start") && name.contains(QLatin1String("Monat gezeichnet")))
        return QStringLiteral("≤ 250");
    if (group == QLatin1String("open") && name.contains(QLatin1String("ohne Antwort")))
        return QStringLiteral("≤ 100");
    if (group == QLatin1String("open") && name.startsWith(QLatin1String("Klick")))
        return QStringLiteral("≤ 100");
    return QString();
}

struct Figure {
    QString group;
    int size = 0;
    QString name;
    double ms = 0;
    QString rows;
    QString frames;
};

// The table of every figure beside its floors: the same measurement on the book of 10,000
// bookings, and the floor of its kind (an empty window's click, std::sort, sqlite3, an
// empty program's start and end).
QString report(const std::vector<Figure>& figures) {
    auto find = [&](const QString& group, int size, const QString& name) -> const Figure* {
        for (const Figure& f : figures)
            if (f.group == group && f.size == size && f.name == name)
                return &f;
        return nullptr;
    };
    auto num = [](double v) { return QString::number(v, 'f', 1); };
    auto ratio = [](double v, double floor) {
        return floor > 0 ? QStringLiteral("%1").arg(v / floor, 0, 'f', 2) : QString();
    };
    QStringList table{
        QStringLiteral("| Buchungen im Buch | Messung | Zeilen | Bilder | Median (ms) | Ziel (ms) | "
                       "Boden | Boden (ms) | × Boden | 10.000 Buchungen (ms) | × 10.000 |"),
        QStringLiteral("|---:|---|---:|---:|---:|---:|---|---:|---:|---:|---:|")};
    const Figure* window = find(QStringLiteral("floor"), 0, QStringLiteral("leeres Fenster"));
    for (const Figure& f : figures) {
        if (f.group == QLatin1String("floor") || f.group == QLatin1String("sortfloor") ||
            f.group == QLatin1String("startfloor") || f.group == QLatin1String("endfloor") ||
            f.group == QLatin1String("rss") || f.group == QLatin1String("gen"))
            continue;
        QString floorName;
        const Figure* floor = nullptr;
        if (f.group == QLatin1String("sort")) {
            floorName = QStringLiteral("std::sort");
            floor = find(QStringLiteral("sortfloor"), f.size, f.name.section(QLatin1Char(' '), 0, 0));
        } else if (f.group == QLatin1String("open") && f.name.contains(QLatin1String("Kopie"))) {
            floorName = QStringLiteral("sqlite3");
            floor = find(QStringLiteral("floor"), f.size, QStringLiteral("sqlite3"));
        } else if (f.group == QLatin1String("start")) {
            floorName = QStringLiteral("leeres Programm");
            floor = find(QStringLiteral("startfloor"), f.size, f.name);
        } else if (f.group == QLatin1String("endscreen")) {
            floorName = QStringLiteral("leeres Programm");
            floor = find(QStringLiteral("endfloor"), f.size, f.name);
        } else if (f.group == QLatin1String("view") || f.group == QLatin1String("filter") ||
                   f.group == QLatin1String("write") || f.group == QLatin1String("panel") ||
                   f.group == QLatin1String("scroll")) {
            floorName = QStringLiteral("leeres Fenster");
            floor = window;
        }
        const Figure* small = f.size != 10000 ? find(f.group, 10000, f.name) : nullptr;
        table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |")
                     .arg(thousands(f.size), f.name, f.rows, f.frames, num(f.ms),
                          target(f.group, f.name, f.size), floor ? floorName : QString(),
                          floor ? num(floor->ms) : QString(), floor ? ratio(f.ms, floor->ms) : QString(),
                          small ? num(small->ms) : QString(), small ? ratio(f.ms, small->ms) : QString());
    }
    QStringList memory{QStringLiteral("| Buchungen im Buch | Spitzen-RSS über den ganzen Lauf (MB) |"),
                       QStringLiteral("|---:|---:|")};
    for (const Figure& f : figures)
        if (f.group == QLatin1String("rss"))
            memory << QStringLiteral("| %1 | %2 |")
                          .arg(thousands(f.size), QString::number(f.ms / 1024.0, 'f', 0));
    return table.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + memory.join(QLatin1Char('\n')) +
           QLatin1Char('\n');
}

// Runs this program again as a child with args; its lines go to take().
bool runChildProcess(const QStringList& args, const std::function<void(const QString&)>& take) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        take(line);
    return child.exitCode() == 0;
}

// A display of its own for the run: Xvfb of 1920 × 1080 and openbox on the first free
// display number from 120 on.
class OwnDisplay {
public:
    bool start() {
        for (int n = 120; n < 160; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QString display = QStringLiteral(":%1").arg(n);
            m_server.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                    QStringLiteral("1920x1080x24"),
                                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted())
                return false;
            if (!waitFor([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); },
                         10000))
                return false;
            qputenv("DISPLAY", display.toLatin1());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            m_manager.setProcessEnvironment(env);
            m_manager.start(QStringLiteral("openbox"), {});
            m_manager.waitForStarted();
            QThread::msleep(500);
            return true;
        }
        return false;
    }
    ~OwnDisplay() {
        for (QProcess* p : {&m_manager, &m_server})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
    }

private:
    QProcess m_server;
    QProcess m_manager;
};

} // namespace

int main(int argc, char** argv) {
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // The children that show the window draw on the display, unless told otherwise.
    const bool onDisplay = raw.contains(QStringLiteral("--screen"));
    if (!onDisplay)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    else
        qunsetenv("QT_QPA_PLATFORM");
    MemoryUse::returnLargeBlocks(); // as the program does
    BenchApplication app(argc, argv);
    // The books' upgrade and the program's messages are answered without a window.
    Messages::install(std::make_shared<ScriptedMessages>());
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    QDir().mkpath(dir);
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    g_quietMs = std::max(50, arg(args, QStringLiteral("--quiet"), QStringLiteral("500")).toInt());
    g_splitPercent = std::clamp(arg(args, QStringLiteral("--split"), QStringLiteral("0")).toInt(), 0, 100);
    const QString grab = arg(args, QStringLiteral("--grab"), QString());
    if (args.contains(QStringLiteral("--child")))
        return runChild(arg(args, QStringLiteral("--child"), QStringLiteral("10000")).toInt(), dir, runs,
                        grab);
    if (args.contains(QStringLiteral("--end")))
        return runEnd(arg(args, QStringLiteral("--end"), QStringLiteral("10000")).toInt(), dir, grab);
    // --home DIR --size N: a program home on a fresh copy of the book of N bookings, to start
    // the program on by hand (talerwerk2 --home DIR); --due: its fixed costs are due.
    if (args.contains(QStringLiteral("--home"))) {
        QString error;
        const QDate last = args.contains(QStringLiteral("--due")) ? Clock::today().addMonths(-3) : Clock::today();
        if (prepareHome(arg(args, QStringLiteral("--home"), QString()),
                        bookPath(dir, arg(args, QStringLiteral("--size"), QStringLiteral("10000")).toInt()), last,
                        &error))
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (args.contains(QStringLiteral("--floor-window")))
        return runFloorWindow(runs);
    if (args.contains(QStringLiteral("--floors")))
        return runFloors(arg(args, QStringLiteral("--floors"), QStringLiteral("10000")).toInt(), dir, runs);

    OwnDisplay own;
    if (args.contains(QStringLiteral("--xvfb")) && !own.start()) {
        std::fprintf(stderr, "Xvfb and openbox could not be started\n");
        return 1;
    }
    const bool screen = !args.contains(QStringLiteral("--offscreen")) && Screen::available();
    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000,3000000"))
            .split(QLatin1Char(','));
    const QStringList endSizes =
        arg(args, QStringLiteral("--end-sizes"), QStringLiteral("1000000")).split(QLatin1Char(','));
    const QStringList startSizes =
        arg(args, QStringLiteral("--start-sizes"), QStringLiteral("1000000,3000000")).split(QLatin1Char(','));
    const QString outFile = arg(args, QStringLiteral("--out"), QString());
    const QString program =
        arg(args, QStringLiteral("--program"),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../talerwerk2")));
    // The floor of the start and the end: an empty Qt program with a window of the same size.
    const QString floorProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tw_bench_floor"));
    const bool startupOnly = args.contains(QStringLiteral("--startup-only"));
    const bool endOnly = args.contains(QStringLiteral("--end-only"));

    std::vector<Figure> figures;
    auto take = [&](const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        if (f.size() >= 4)
            figures.push_back({f[0], f[1].toInt(), f[2].trimmed(), f[3].toDouble(), f.value(4), f.value(5)});
        else if (f.size() == 3 && f[0] == QLatin1String("rss"))
            figures.push_back({f[0], f[1].toInt(), QString(), f[2].toDouble(), QString(), QString()});
    };
    QStringList childArgs{QStringLiteral("--dir"),   dir,
                          QStringLiteral("--runs"),  QString::number(runs),
                          QStringLiteral("--quiet"), QString::number(g_quietMs)};
    if (screen)
        childArgs << QStringLiteral("--screen");
    if (g_splitPercent > 0)
        childArgs << QStringLiteral("--split") << QString::number(g_splitPercent);
    if (!grab.isEmpty())
        childArgs << QStringLiteral("--grab") << grab;
    if (!startupOnly && !endOnly) {
        runChildProcess(QStringList{QStringLiteral("--floor-window")} + childArgs, take);
        for (const QString& size : sizes) {
            if (!runChildProcess(QStringList{QStringLiteral("--child"), size.trimmed()} + childArgs, take))
                std::fprintf(stderr, "size %s failed\n", qPrintable(size));
            runChildProcess(QStringList{QStringLiteral("--floors"), size.trimmed()} + childArgs, take);
        }
    }
    if (!startupOnly && !args.contains(QStringLiteral("--no-end")))
        for (const QString& size : endSizes) {
            if (!runChildProcess(QStringList{QStringLiteral("--end"), size.trimmed()} + childArgs, take))
                std::fprintf(stderr, "program end %s failed\n", qPrintable(size));
            if (screen)
                for (const QString& line :
                     measureEndOnScreen(program, floorProgram, dir, size.trimmed().toInt(), runs))
                    take(line);
        }
    if (!endOnly && !args.contains(QStringLiteral("--no-startup")) && screen)
        for (const QString& size : startSizes)
            for (const QString& line :
                 measureStartup(program, floorProgram, dir, size.trimmed().toInt(), runs))
                take(line);
    const QString result = report(figures);
    std::printf("\n%s", qPrintable(result));
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write(result.toUtf8());
    }
    return 0;
}
