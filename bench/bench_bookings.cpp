// Measures what a user of a big book feels, in the real main window on generated books of
// 10,000 to 3,000,000 bookings:
//
// - the first seconds: the window shown until the month is painted, a click on "alles bis
//   Ende" at once, the longest time the window did not answer until the copy of the
//   bookings in memory serves the view, and the memory that took;
// - the real clicks, each until the grid (or the panel it fills) has painted: the period
//   buttons, the month arrows, a category in the tree, every filter button, every column
//   header both ways, a page and a jump through the grid, a new booking saved and shown,
//   the ten-year sums beside the bookings and the tab "Jahresübersicht";
// - the peak resident memory over the whole run;
// - the program end with the fixed costs of every contract due: until the summary shows,
//   until the program has ended, and the longest time the window did not answer;
// - the start of the program from its launch until the month is painted, on a fresh copy
//   of the book whose fixed costs are not due (so the program end books nothing).
//
//   tw_bench [--dir DIR] [--sizes 10000,100000,1000000,3000000] [--runs N] [--out FILE]
//            [--program PATH] [--no-startup] [--startup-only] [--no-end] [--end-only]
//            [--end-sizes 1000000] [--start-sizes 1000000,3000000] [--grab DIR]
//
// Each size and each program end runs in its own process, so that its peak memory is its
// own. The generated books are kept in DIR (default /tmp/twbench-index) and reused; every
// run works on a fresh copy. --grab DIR saves pictures of the window there: "alles bis
// Ende" of each book and the window during the program end.

#include "app/clock.h"
#include "app/home.h"
#include "app/memoryuse.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingentry.h"
#include "floors.h"
#include "bookings/bookingstore.h"
#include "session/booksession.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingsgrid.h"
#include "ui/bookings/bookingsmodel.h"
#include "ui/bookings/bookingstab.h"
#include "ui/bookings/periodbar.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/messages.h"
#include "utilities/mainpassword.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace Bookings;
using namespace BenchTools;

namespace {

const QString kBookName = QStringLiteral("Haushalt.mdb");
const QString kCategory = QStringLiteral("Einkauf");

QString bookPath(const QString& dir, int size) {
    return QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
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
            if (password.isDefault(Settings::instance().standardAdminpw))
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

// Counts paints: of one widget (the grid), or of every widget of the program.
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

struct Child {
    int size;
    int runs;
    QTextStream out{stdout};
    MainWindow* window = nullptr;
    BookingsTab* tab = nullptr;
    PaintProbe* grid = nullptr; // the bookings grid
    PaintProbe* any = nullptr;  // every widget

    void line(const char* group, const QString& name, double ms, int rows = -1) {
        out << group << '\t' << size << '\t' << name << '\t' << QString::number(ms, 'f', 1) << '\t'
            << (rows >= 0 ? QString::number(rows) : QString()) << '\n';
        out.flush();
        // With TW_BENCH_MEMORY set, where the peak memory rose.
        if (qEnvironmentVariableIsSet("TW_BENCH_MEMORY"))
            std::fprintf(stderr, "memory after %s: peak %ld kB, now %ld kB\n", qPrintable(name),
                         MemoryUse::peakResidentKb(), MemoryUse::residentKb());
    }

    // One action until the probe saw a paint and the events it left behind are handled.
    double timed(const std::function<void()>& action, PaintProbe* probe = nullptr) {
        PaintProbe* p = probe ? probe : grid;
        const int before = p->paints;
        QElapsedTimer t;
        t.start();
        action();
        if (!waitFor([&] { return p->paints > before; }, 60000))
            std::fprintf(stderr, "no paint after an action\n");
        QApplication::processEvents();
        return t.nsecsElapsed() / 1e6;
    }
    // The median of runs timed actions after one for warming up; between two, `back`
    // (untimed) undoes the action.
    double median(const std::function<void()>& action, const std::function<void()>& back = {},
                  PaintProbe* probe = nullptr) {
        QVector<double> ms;
        for (int r = 0; r <= runs; ++r) {
            const double one = timed(action, probe);
            if (r > 0)
                ms << one;
            if (back) {
                back();
                settle();
            }
        }
        return BenchTools::median(ms);
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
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

void click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

void clickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickHeader(QHeaderView* header, int section) {
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
}

void clickTab(QTabWidget* tabs, const QString& objectName) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == objectName) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            return;
        }
    std::fprintf(stderr, "tab %s not found\n", qPrintable(objectName));
}

// The book of `size` bookings, generated when missing.
QString sourceBook(Child& c, const QString& dir) {
    const QString source = bookPath(dir, c.size);
    if (!QFileInfo::exists(source)) {
        QElapsedTimer t;
        t.start();
        BookGen::generate(source, c.size);
        c.line("gen", QStringLiteral("Buch erzeugen"), double(t.elapsed()));
    }
    return source;
}

void searchesTabsAndJournal(Child& c, MainWindow& window);

int runChild(int size, const QString& dir, int runs, const QString& grabDir) {
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Child c{size, runs};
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
    PaintProbe anyProbe(qApp);
    c.grid = &gridProbe;
    c.any = &anyProbe;
    BookSession& session = window.session();
    bool ready = false;
    int paintsAtOpen = -1;
    QObject::connect(&session, &BookSession::opened, [&] { paintsAtOpen = gridProbe.paints; });
    QObject::connect(&session, &BookSession::indexReady, [&] { ready = true; });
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
    click(untilEnd);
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
    c.settle();
    const double allShown = start.nsecsElapsed() / 1e6;
    const double longestStall = stall.stop();
    Q_UNUSED(ready);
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
            clickTreeItem(tree, root());
    };
    toRoot();
    c.settle();
    auto views = [&](const char* name, QAbstractButton* on, QAbstractButton* off) {
        click(off);
        c.settle();
        const double ms = c.median([&] { click(on); }, [&] { click(off); });
        click(on);
        c.settle();
        c.line("view", QString::fromUtf8(name), ms, c.rows());
    };
    views("Monat", month, untilEnd);
    views("Jahr", year, month);
    views("alles bis Ende", untilEnd, month);
    click(month);
    c.settle();
    c.line("view", QStringLiteral("nächster Monat"),
           c.median([&] { click(monthForward); }, [&] { click(monthBack); }), c.rows());
    c.line("view", QStringLiteral("voriger Monat"),
           c.median([&] { click(monthBack); }, [&] { click(monthForward); }), c.rows());
    // A category: the tree's click, in the year and over every booking.
    QTreeWidgetItem* category = treeItem(tree, kCategory);
    for (QAbstractButton* kind :
         {static_cast<QAbstractButton*>(year), static_cast<QAbstractButton*>(untilEnd)}) {
        click(kind);
        c.settle();
        const double ms = c.median([&] { clickTreeItem(tree, category); }, toRoot);
        clickTreeItem(tree, category);
        c.settle();
        c.line("filter",
               QStringLiteral("Kategorie ") + kCategory +
                   (kind == year ? QStringLiteral(" (Jahr)") : QStringLiteral(" (alles bis Ende)")),
               ms, c.rows());
        toRoot();
        c.settle();
    }
    if (!grabDir.isEmpty())
        window.grab().save(QDir(grabDir).filePath(QStringLiteral("bench_%1.png").arg(size)));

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
                click(on);
            },
            [&] {
                rows = c.rows();
                click(off);
            });
        c.line("filter", QString::fromUtf8(f.name), ms, rows);
    }

    // Every column header, both ways: a click on the sorted column turns its direction.
    BookingsGrid* grid = c.tab->grid();
    QHeaderView* header = grid->horizontalHeader();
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
    struct SortFigure {
        int col;
        bool descending;
        double ms;
        int rows;
    };
    QVector<SortFigure> sorts;
    for (int col = 0; col < ColumnCount; ++col) {
        bool descending = false;
        if (sortedColumn(&descending) != col) {
            clickHeader(header, col);
            c.settle();
            if (sortedColumn(&descending) != col)
                continue; // a column that does not sort
        }
        QVector<double> ms[2];
        for (int r = 0; r < 2 * (runs + 1); ++r) {
            const double one = c.timed([&] { clickHeader(header, col); });
            sortedColumn(&descending);
            if (r >= 2)
                ms[descending ? 1 : 0] << one;
        }
        // Their floors come at the end of the run (std::sort's keys would count into the
        // memory of the program).
        for (int d = 0; d < 2; ++d)
            sorts.push_back({col, d == 1, median(ms[d]), c.rows()});
    }
    if (bool d = false; sortedColumn(&d) != ColDate || d) {
        clickHeader(header, ColDate);
        c.settle();
        if (sortedColumn(&d) == ColDate && d)
            clickHeader(header, ColDate);
        c.settle();
    }

    // Moving through every booking: a page down and a jump.
    {
        QScrollBar* scroll = grid->rowScrollBar();
        scroll->setValue(0);
        c.settle();
        c.line("scroll", QStringLiteral("eine Seite weiter"),
               c.median([&] { scroll->triggerAction(QAbstractSlider::SliderPageStepAdd); }), c.rows());
        int jump = 0;
        c.line("scroll", QStringLiteral("Sprung an eine andere Stelle"), c.median([&] {
            jump = (jump + 3) % 10;
            scroll->setValue(scroll->maximum() / 10 * jump + 1);
        }),
               c.rows());
    }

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
        click(kind);
        c.settle();
        const int before = c.rows();
        const double ms = c.median(saveOne);
        if (c.rows() != before + runs + 1)
            std::fprintf(stderr, "the new bookings are not all shown\n");
        c.line("write",
               QStringLiteral("neue Buchung speichern + anzeigen (") +
                   (kind == month ? QStringLiteral("Monat") : QStringLiteral("alles bis Ende")) + ')',
               ms, c.rows());
    }

    // The sums of ten years beside the bookings: open, then a category chosen in the tree.
    if (QAction* sums = window.categoryPanel()->annualSumsAction(); sums && sums->isEnabled()) {
        sums->trigger();
        c.settle();
        const double ms = c.median([&] { clickTreeItem(tree, category); }, toRoot, &anyProbe);
        c.line("panel", QStringLiteral("Jahres-Summen (10 Jahre), Kategorie ") + kCategory, ms);
        click(c.find<QPushButton>("ButtonZeitraumReset"));
        c.settle();
    }

    // The tab "Jahresübersicht" filled (overview, totals, grid, chart) on its click.
    {
        const double ms =
            c.median([&] { clickTab(window.tabs(), QStringLiteral("TabJahresuebersicht")); },
                     [&] { clickTab(window.tabs(), QStringLiteral("BookingsTab")); }, &anyProbe);
        c.line("panel", QStringLiteral("Tab \"Jahresübersicht\""), ms);
    }
    searchesTabsAndJournal(c, window);
    c.out << "rss\t" << size << '\t' << MemoryUse::peakResidentKb() << '\n';
    c.out.flush();
    // Each sort beside its floor in the same run: std::sort of the same keys over every
    // booking, click and floor taking turns, and the ratio. The sorts above count into the
    // memory; these give the times.
    clickTab(window.tabs(), QStringLiteral("BookingsTab"));
    c.settle();
    click(untilEnd);
    toRoot();
    c.settle();
    for (int col = 0; col < ColumnCount; ++col) {
        if (std::none_of(sorts.begin(), sorts.end(), [&](const SortFigure& f) { return f.col == col; }))
            continue;
        QVector<double> clicks[2];
        int round = 0;
        const double floor = Floors::stdSortMs(session.bookingIndex(), col, 2 * runs + 1, [&] {
            const double ms = c.timed([&] { clickHeader(header, col); });
            bool descending = false;
            sortedColumn(&descending);
            if (round++ >= 2) // the first of each way warms up
                clicks[descending ? 1 : 0] << ms;
        });
        for (int d = 0; d < 2; ++d) {
            const double ms = median(clicks[d]);
            c.line("sort",
                   BookingsModel::plainTitle(col) + (d ? QStringLiteral(" ab") : QStringLiteral(" auf")) +
                       QStringLiteral(" (std::sort derselben Schlüssel %1 ms, Verhältnis %2)")
                           .arg(floor, 0, 'f', 1)
                           .arg(ms / std::max(0.1, floor), 0, 'f', 2),
                   ms, c.rows());
        }
    }
    return 0;
}

// The rest of a session, for the memory it takes: searches typed into the field (the first
// with the longest time the window did not answer), every tab once, the journal window.
void searchesTabsAndJournal(Child& c, MainWindow& window) {
    clickTab(window.tabs(), QStringLiteral("BookingsTab"));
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
        const double ms = c.timed([&] { clickTab(tabs, name); }, c.any);
        c.settle();
        c.line("tab", QStringLiteral("Tab \"") + tabs->tabText(i) + QLatin1Char('"'), ms);
    }
    clickTab(tabs, QStringLiteral("BookingsTab"));
    c.settle();
    if (QAction* journal = window.findChild<QAction*>(QStringLiteral("MenuAenderungsprotokoll"))) {
        const double ms = c.timed([&] { journal->trigger(); }, c.any);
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
    Child c{size, 1};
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
    return 0;
}

// Starts the program runs + 1 times, each on a fresh copy of the book opened at start;
// the first start warms the caches. From the launch: until the month is painted, until
// the copy in memory serves the view; and the peak memory.
QStringList measureStartup(const QString& program, const QString& dir, int size, int runs) {
    QStringList lines;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On a display (xvfb-run) the program draws there; else offscreen.
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString platform =
        env.contains(QStringLiteral("QT_QPA_PLATFORM")) ? QStringLiteral("offscreen") : QStringLiteral("X11");
    QVector<double> usable, index, peak;
    for (int r = 0; r <= runs; ++r) {
        QTemporaryDir home;
        QString error;
        if (!prepareHome(home.path(), bookPath(dir, size), Clock::today(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return lines;
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer t;
        t.start();
        p.start(program, {QStringLiteral("--home"), home.path(), QStringLiteral("--report-startup")});
        std::map<QString, double> got;
        double seen = -1, indexSeen = -1;
        QByteArray buffer;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            p.waitForReadyRead(5);
            buffer += p.readAllStandardOutput();
            while (buffer.contains('\n')) {
                const int end = int(buffer.indexOf('\n'));
                const QList<QByteArray> f = buffer.left(end).trimmed().split(' ');
                buffer.remove(0, end + 1);
                if (f.value(0) == "usable-ms")
                    seen = t.nsecsElapsed() / 1e6;
                if (f.value(0) == "index-ms")
                    indexSeen = t.nsecsElapsed() / 1e6;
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
        // The line is read a little after it was written: take the program's own clock
        // for the time between its two lines.
        usable << seen;
        index << seen + (got[QStringLiteral("index-ms")] - got[QStringLiteral("usable-ms")]);
        Q_UNUSED(indexSeen);
        peak << got[QStringLiteral("peak-kb")];
    }
    auto fmt = [](double v) { return QString::number(v, 'f', 1); };
    lines << QStringLiteral("start\t%1\t%2\t%3\t%4\t%5")
                 .arg(size)
                 .arg(platform, fmt(median(usable)), fmt(median(index)),
                      QString::number(qint64(median(peak))));
    return lines;
}

QString thousands(const QString& n) {
    return QLocale(QLocale::German).toString(n.toLongLong());
}

// The targets: at 3,000,000 bookings every view 50 ms and every sort 200 ms; below, a
// month, the next month and a year 25 ms, every other view and filter 35 ms, a sort
// 100 ms, a new booking shown 30 ms, the program end 2 s.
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
    if (group == QLatin1String("open") && name.contains(QLatin1String("ohne Antwort")))
        return QStringLiteral("≤ 100");
    if (group == QLatin1String("open") && name.startsWith(QLatin1String("Klick")))
        return QStringLiteral("≤ 100");
    return QString();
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    MemoryUse::returnLargeBlocks(); // as the program does
    QApplication app(argc, argv);
    // The books' upgrade and the program's messages are answered without a window.
    Messages::install(std::make_shared<ScriptedMessages>());
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    QDir().mkpath(dir);
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QString grab = arg(args, QStringLiteral("--grab"), QString());
    if (args.contains(QStringLiteral("--child")))
        return runChild(arg(args, QStringLiteral("--child"), QStringLiteral("10000")).toInt(), dir, runs,
                        grab);
    if (args.contains(QStringLiteral("--end")))
        return runEnd(arg(args, QStringLiteral("--end"), QStringLiteral("10000")).toInt(), dir, grab);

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
    const bool startupOnly = args.contains(QStringLiteral("--startup-only"));
    const bool endOnly = args.contains(QStringLiteral("--end-only"));

    QStringList table{QStringLiteral("| Buchungen im Buch | Messung | Zeilen | Median (ms) | Ziel (ms) |"),
                      QStringLiteral("|---:|---|---:|---:|---:|")};
    QStringList memory{QStringLiteral("| Buchungen im Buch | Spitzen-RSS über den ganzen Lauf (MB) |"),
                       QStringLiteral("|---:|---:|")};
    QStringList start{
        QStringLiteral("| Buchungen im Buch | Anzeige | ab Start bis Monat gezeichnet (ms) | ab Start bis "
                       "Kopie gezeichnet (ms) | Spitzen-RSS (MB) |"),
        QStringLiteral("|---:|---|---:|---:|---:|")};
    auto take = [&](const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        const QString& group = f.value(0);
        if (group == QLatin1String("rss"))
            memory << QStringLiteral("| %1 | %2 |")
                          .arg(thousands(f[1]), QString::number(f[2].toDouble() / 1024.0, 'f', 0));
        else if (group == QLatin1String("start"))
            start << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                         .arg(thousands(f[1]), f[2], f[3], f[4],
                              QString::number(f[5].toDouble() / 1024.0, 'f', 0));
        else if (f.size() >= 5)
            table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                         .arg(thousands(f[1]), f[2].trimmed(), f[4], f[3], target(group, f[2], f[1].toInt()));
    };
    QStringList childArgs{QStringLiteral("--dir"), dir, QStringLiteral("--runs"), QString::number(runs)};
    if (!grab.isEmpty())
        childArgs << QStringLiteral("--grab") << grab;
    for (const QString& size : startupOnly || endOnly ? QStringList() : sizes)
        if (!runChildProcess(QStringList{QStringLiteral("--child"), size.trimmed()} + childArgs, take))
            std::fprintf(stderr, "size %s failed\n", qPrintable(size));
    if (!startupOnly && !args.contains(QStringLiteral("--no-end")))
        for (const QString& size : endSizes)
            if (!runChildProcess(QStringList{QStringLiteral("--end"), size.trimmed()} + childArgs, take))
                std::fprintf(stderr, "program end %s failed\n", qPrintable(size));
    if (!endOnly && !args.contains(QStringLiteral("--no-startup")))
        for (const QString& size : startSizes)
            for (const QString& line : measureStartup(program, dir, size.trimmed().toInt(), runs))
                take(line);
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
