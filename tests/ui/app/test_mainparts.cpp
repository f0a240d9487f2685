#include "app/home.h"
#include "app/clock.h"
#include "store/booklist.h"
#include "testsupport.h"
#include "ui/analysis/annualoverviewtab.h"
#include "ui/analysis/chartstab.h"
#include "ui/app/mainwindow.h"
#include "ui/app/standardparts.h"
#include "ui/notes/notestab.h"
#include "ui/common/periodbar.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/categories/categorypanel.h"
#include "uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A tab that declares nothing but its caption: the period bar offers every kind on it and
// the tree shows the bookings' categories.
class PlainTab : public MainPart {
    Q_OBJECT
public:
    PlainTab() { setObjectName(QStringLiteral("TabProbe")); }
    QString caption() const override { return QStringLiteral("Probe"); }
    void build(MainWindowContext& context) override { m_context = &context; }
    void shown() override { ++shownCount; }
    int shownCount = 0;
    MainWindowContext* m_context = nullptr;
};

// What the shell shows around a tab: the tree's entries, the sub-category button and the
// period bar's kind, steps and reset.
struct ShellState {
    QStringList tree;
    bool subButton = false;
    QString kind;
    bool untilEnd = false;
    bool reset = false;
    QString month;

    bool operator==(const ShellState&) const = default;
};

void collect(const QTreeWidgetItem* item, QStringList& out, int depth) {
    out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out, depth + 1);
}

ShellState stateOf(MainWindow& w) {
    ShellState s;
    QTreeWidget* tree = w.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), s.tree, 0);
    s.subButton = w.categoryPanel()->findChild<QPushButton*>("ButtonVerbergen")->isEnabled();
    for (QRadioButton* r : w.periodBar()->findChildren<QRadioButton*>())
        if (r->isChecked())
            s.kind = r->objectName();
    s.untilEnd = w.periodBar()->findChild<QRadioButton*>("RadioBisEnde")->isEnabled();
    s.reset = w.periodBar()->findChild<QPushButton*>("ButtonZeitraumReset")->isEnabled();
    s.month = w.periodBar()->findChild<QLineEdit*>("EditMonat")->text();
    return s;
}

char* describe(const ShellState& s) {
    return qstrdup(
        qPrintable(QStringLiteral("kind %1, bis Ende %2, reset %3, month %4, sub button %5, tree %6")
                       .arg(s.kind)
                       .arg(s.untilEnd)
                       .arg(s.reset)
                       .arg(s.month)
                       .arg(s.subButton)
                       .arg(s.tree.mid(0, 6).join(QLatin1Char('|')))));
}

QStringList tabNames(const MainWindow& w) {
    QStringList names;
    for (int i = 0; i < w.tabs()->count(); ++i)
        names << w.tabs()->widget(i)->objectName();
    return names;
}

// A new book in the home, listed in "DB.txt"; empty when it could not be listed.
QString listedBook(TestHome& home) {
    const QString path = home.file("Datenbank/A.mdb");
    {
        Book b;
        openNewBook(b, path);
    }
    return BookList(Home::bookListFile()).add(path) ? path : QString();
}

// Each tab shown after the bookings tab: what the shell shows on it.
QMap<QString, ShellState> visitFromBookings(MainWindow& w) {
    QMap<QString, ShellState> states;
    for (const QString& name : tabNames(w)) {
        w.context().showTab(QStringLiteral("BookingsTab"));
        w.context().showTab(name);
        states[name] = stateOf(w);
    }
    return states;
}

} // namespace

namespace QTest {
template <> char* toString(const ShellState& s) {
    return describe(s);
}
} // namespace QTest

class TestMainParts : public QObject {
    Q_OBJECT
    std::unique_ptr<PasswordDialogCanceller> m_closer;

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
        // The default-password warning opens the password dialog; these tests leave it.
        m_closer = std::make_unique<PasswordDialogCanceller>();
    }
    void cleanup() {
        Clock::reset();
        m_closer.reset();
    }

    // A tab registered in the middle of the others: every tab keeps its tree and period
    // bar, and the new one gets what it declares, wherever it stands.
    void tabInTheMiddle() {
        TestHome home;
        const QString path = listedBook(home);
        QVERIFY(!path.isEmpty());

        MainWindow standard;
        QVERIFY(standard.openBookFile(path));
        const QMap<QString, ShellState> expected = visitFromBookings(standard);
        const QStringList standardTabs = tabNames(standard);
        QVERIFY(standardTabs.size() >= 5);
        QVERIFY(expected.value("BookingsTab").tree.size() > 5);
        QCOMPARE(expected.value("TabCharts").kind, QString("RadioJahr"));
        QVERIFY(expected.value("TabFirmen").tree != expected.value("BookingsTab").tree);

        std::vector<MainWindow::PartFactory> parts = StandardParts::all();
        PlainTab* plain = nullptr;
        parts.insert(parts.begin() + 2,
                     [&plain](MainWindowContext&) -> QObject* { return plain = new PlainTab; });
        MainWindow w(parts);
        QVERIFY(w.openBookFile(path));
        QStringList withPlain = standardTabs;
        withPlain.insert(2, "TabProbe");
        QCOMPARE(tabNames(w), withPlain);
        QCOMPARE(w.tabs()->tabText(2), QString("Probe"));
        QCOMPARE(plain->m_context, &w.context());
        QCOMPARE(w.context().find<PlainTab>(), plain);

        const QMap<QString, ShellState> shown = visitFromBookings(w);
        for (const QString& name : standardTabs)
            QCOMPARE(shown.value(name), expected.value(name));
        // The plain tab: the bookings' tree and every period kind, as on the bookings tab.
        QCOMPARE(shown.value("TabProbe"), expected.value("BookingsTab"));
        QVERIFY(plain->shownCount > 0);

        // Walked through in order, each tab shows what it declares, also after the tabs
        // that choose the year view or fill the tree themselves.
        for (int i = 0; i < w.tabs()->count(); ++i) {
            auto* tab = qobject_cast<MainPart*>(w.tabs()->widget(i));
            w.tabs()->setCurrentIndex(i);
            const ShellState s = stateOf(w);
            QCOMPARE(s.untilEnd, tab->periodUse() != PeriodUse::Years);
            QCOMPARE(s.reset, tab->periodUse() != PeriodUse::OneYear);
            if (tab->periodUse() != PeriodUse::AnyKind)
                QCOMPARE(s.kind, QString("RadioJahr"));
            QCOMPARE(s.subButton, tab->treeUse().subcategoryButton);
        }
    }

    // The tabs that do nothing until they are shown stand in the tab widget with their
    // captions and are built when first needed: shown by the user, asked for by another
    // part, a menu entry of theirs chosen. Built, each stands where its stand-in stood.
    void tabsBuiltWhenNeeded() {
        TestHome home;
        const QString path = listedBook(home);
        QVERIFY(!path.isEmpty());
        MainWindow w;
        QVERIFY(w.openBookFile(path));
        auto builtTabs = [&w] {
            QStringList names;
            for (MainPart* p : w.context().parts())
                if (p->place() == PartPlace::Tab)
                    names << p->objectName();
            return names;
        };
        const QStringList all{"BookingsTab",         "TabFirmen", "TabKostenstellen", "TabCharts",
                              "TabJahresuebersicht", "TabBudget", "TabMerkzettel",    "TabRegister"};
        QCOMPARE(tabNames(w), all);
        QCOMPARE(builtTabs(), (QStringList{"BookingsTab", "TabKostenstellen", "TabBudget"}));
        QCOMPARE(w.tabs()->tabText(4), QString("Jahresübersicht"));

        // Shown by the user.
        w.tabs()->setCurrentIndex(4);
        auto* annual = qobject_cast<AnnualOverviewTab*>(w.tabs()->currentWidget());
        QVERIFY(annual);
        QCOMPARE(w.context().currentTab(), QString("TabJahresuebersicht"));
        QCOMPARE(w.tabs()->tabText(4), annual->caption());
        QCOMPARE(w.periodBar()->findChild<QRadioButton*>("RadioBisEnde")->isEnabled(),
                 annual->periodUse() != PeriodUse::Years);

        // Asked for by another part: a cost centre's note sheet shows the notes tab.
        Q_EMIT w.context().links().noteSheetRequested(0);
        QVERIFY(qobject_cast<NotesTab*>(w.tabs()->currentWidget()));
        QCOMPARE(w.context().currentTab(), QString("TabMerkzettel"));

        // A menu entry of a tab not built: enabled, and chosen it is carried out.
        QAction* favourites = w.context().menuAction("MenuChartFavoriten");
        QVERIFY(favourites->isEnabled());
        QString opened;
        whenModal([&opened](QWidget* dialog) {
            opened = dialog->objectName();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        favourites->trigger();
        QVERIFY(!opened.isEmpty());
        QVERIFY(w.find<ChartsTab>());

        // By name, and in the order of registration among the parts.
        QVERIFY(w.part("TabRegister"));
        QVERIFY(w.part("TabFirmen"));
        QCOMPARE(builtTabs(), all);
        QCOMPARE(tabNames(w), all);
        for (int i = 0; i < w.tabs()->count(); ++i)
            QCOMPARE(w.tabs()->tabText(i), qobject_cast<MainPart*>(w.tabs()->widget(i))->caption());
    }

    // A click outside the calendar's month asks for "aktueller Monat (alles)" of the period
    // bar, which the calendar does not know: the window carries the request out.
    void calendarResetsThePeriod() {
        TestHome home;
        const QString path = listedBook(home);
        QVERIFY(!path.isEmpty());
        MainWindow w;
        QVERIFY(w.openBookFile(path));
        const ShellState current = stateOf(w);
        w.context().session().setPeriod(2025, 1);
        QVERIFY(stateOf(w).month != current.month);
        Q_EMIT w.context().find<CalendarPanel>()->currentMonthAllRequested();
        QCOMPARE(stateOf(w).month, current.month);
    }
};

QTEST_MAIN(TestMainParts)
#include "test_mainparts.moc"
