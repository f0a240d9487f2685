/*
 * Tests the panel that sets the program's look, always through a real MainWindow built on a fresh
 * TestHome: colour keys read from the settings file, shown in the window, changed through the
 * panel and written back; the reset with and without its two options; readable text under every
 * style; repainting of open windows when the style changes; unknown style names; the hover rule of
 * the stay-on-top button; and the panels' opening, closing and check boxes. The file-level helpers
 * map a Probe value both to the widget that shows a colour and to the panel button that changes
 * it. The panel's chooseColour hook is replaced by lambdas that return fixed answers. Tests that
 * read the settings file back do it only after an inner-scoped window has been closed and
 * destroyed.
 */
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "testsupport.h"
#include "ui/app/mainwindow.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/bookingscommands.h"
#include "ui/bookings/bookingstab.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/notes/todopanel.h"
#include "ui/utilities/appearancepanel.h"
#include "utilities/appearanceoptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEnterEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

namespace {

// Reads the key from the settings file on disk through a new IniFile on each call, so it shows
// what was written out, not what Settings holds in memory.
QString settingsValue(const QString& section, const QString& key) {
    IniFile ini(Home::settingsFile());
    return ini.value(section, key);
}

// Overwrites the whole settings file; the tests call it before constructing MainWindow, whose
// start-up is expected to pick these values up.
void writeSettings(const QByteArray& text) {
    writeBytes(Home::settingsFile(), text);
}

// Looks the panel up among the window's parts by name; qobject_cast gives null if that part is not
// an AppearancePanel, which the tests check with QVERIFY.
AppearancePanel* panelOf(MainWindow& w) {
    return qobject_cast<AppearancePanel*>(w.part(QStringLiteral("PanelDesign")));
}

// Where each colour key shows in the main window.
enum Probe { GridBackground, ActiveBackground, ActiveText, ActiveButton, Highlight, SwitchColour };

// Returns text in which the probe's colour can be found: a palette colour name such as "#80c0ff"
// for the grid and the switch label, or the whole style sheet for the others, so callers test it
// with contains() against a pattern. ActiveBackground and ActiveText read the same field's style
// sheet and are told apart only by the pattern, "background: %1" or "color: %1".
QString shownColours(MainWindow& w, int probe) {
    switch (probe) {
    case GridBackground:
        return w.findChild<QTableView*>("GridBuchungen")->palette().color(QPalette::Base).name();
    case ActiveBackground:
    case ActiveText:
        return w.findChild<QLineEdit*>("EditMonat")->styleSheet();
    case ActiveButton:
        return w.findChild<QPushButton*>("ButtonOnTop")->styleSheet();
    case Highlight:
        return w.findChild<QGroupBox*>("PanelDatenbank")->styleSheet();
    case SwitchColour:
        return w.findChild<QLabel*>("PanelOnTop")->palette().color(QPalette::Window).name();
    }
    // Reached only for a value outside Probe; the empty string makes every contains() check with a
    // non-empty pattern fail.
    return QString();
}

// The panel button whose click opens the colour choice for the same probe, case for case with
// shownColours.
QPushButton* controlFor(AppearancePanel* panel, int probe) {
    switch (probe) {
    case GridBackground:
        return panel->backgroundField();
    case ActiveBackground:
        return panel->activeField();
    case ActiveText:
        return panel->activeTextButton();
    case ActiveButton:
        return panel->activeButtonSample();
    case Highlight:
        return panel->headingColourButton();
    case SwitchColour:
        return panel->switchButton();
    }
    return nullptr;
}

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is; the enter event puts the pointer at (1,1) in all three coordinate systems.
void hover(QWidget* w, bool enter) {
    if (enter) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}

} // namespace

class TestAppearancePanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row ties a settings key in its section to the probe where its colour shows and to the
    // text the colour takes there.
    void colourKeyReadAppliedAndWrittenBack_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("probe");
        QTest::addColumn<QString>("pattern"); // how the colour shows in the probe, %1 its name
        QTest::newRow("background") << "Optionen"
                                    << "hintergrundfarbe" << int(GridBackground) << "%1";
        QTest::newRow("active display") << "Optionen"
                                        << "Aktiv_Farbe" << int(ActiveBackground) << "background: %1";
        QTest::newRow("active text") << "Optionen"
                                     << "aktiverdsschrift" << int(ActiveText) << "color: %1";
        QTest::newRow("active button") << "Favoriten"
                                       << "aktivfarbe" << int(ActiveButton) << "color: %1";
        QTest::newRow("highlight") << "Favoriten"
                                   << "aktivfarbe2" << int(Highlight) << "color: %1";
        QTest::newRow("switch colour") << "Optionen"
                                       << "tastenfarbe" << int(SwitchColour) << "%1";
    }

    void colourKeyReadAppliedAndWrittenBack() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, probe);
        QFETCH(QString, pattern);
        TestHome home;
        // Light colours: they read on the dark default style as they are.
        const int stored = 0x80c0ff, chosen = 0xc0ffc0;
        // Stay-on-top on, so its button and indicator show their active colours.
        QByteArray ini = "[Optionen]\r\nImmer Oben=1\r\n";
        // Keys of "Optionen" go under the header already written; other sections get their own
        // header after it. For the "Favoriten" row the file becomes "[Optionen]\r\nImmer
        // Oben=1\r\n[Favoriten]\r\naktivfarbe=8438015\r\n", since QByteArray::number writes
        // 0x80c0ff in decimal.
        if (section == "Optionen")
            ini += key.toLatin1() + "=" + QByteArray::number(stored) + "\r\n";
        else
            ini += "[" + section.toLatin1() + "]\r\n" + key.toLatin1() + "=" + QByteArray::number(stored) +
                   "\r\n";
        writeSettings(ini);
        {
            MainWindow w;
            AppearancePanel* panel = panelOf(w);
            QVERIFY(panel);
            // Before the panel is touched, the window must already show the stored colour:
            // fromColourNumber turns the number into a QColor whose name() fills the row's
            // pattern.
            QVERIFY2(shownColours(w, probe).contains(pattern.arg(fromColourNumber(stored).name())),
                     qPrintable(shownColours(w, probe)));

            QColor offered;
            panel->open();
            // Cancel changes nothing.
            panel->chooseColour = [&](const QColor& start, const QString&) {
                // Records the colour the chooser was started with; the invalid QColor returned
                // stands for a cancelled choice.
                offered = start;
                return QColor();
            };
            controlFor(panel, probe)->click();
            // The chooser must start from the stored colour, not from a default.
            QCOMPARE(offered, fromColourNumber(stored));
            QVERIFY(shownColours(w, probe).contains(pattern.arg(fromColourNumber(stored).name())));

            // From here the chooser answers at once with the chosen colour, which must show in the
            // probe after the click.
            panel->chooseColour = [&](const QColor&, const QString&) { return fromColourNumber(chosen); };
            controlFor(panel, probe)->click();
            QVERIFY2(shownColours(w, probe).contains(pattern.arg(fromColourNumber(chosen).name())),
                     qPrintable(shownColours(w, probe)));
            // Closed inside the scope so that, once the window is gone, the file is expected to
            // hold the choice.
            w.close();
        }
        // The stored value is compared as a decimal number, as QString::number(chosen) writes it.
        QCOMPARE(settingsValue(section, key), QString::number(chosen));
    }

    // Sets every colour key through the pointers to members of the colourKeys table, plus four
    // options, away from their defaults, then checks both kinds of reset against a
    // default-constructed Settings.
    void resetRestoresEveryDefault() {
        TestHome home;
        MainWindow w;
        AppearancePanel* panel = panelOf(w);
        Settings& s = Settings::instance();
        int count = 0;
        const AppearanceOptions::ColourKey* keys = AppearanceOptions::colourKeys(&count);
        for (int i = 0; i < count; ++i)
            s.*(keys[i].field) = 0x010203 * (i + 1);
        s.gridLines = false;
        s.darkenOnHover = false;
        s.colourWeekdays = false;
        s.weekNumberColour = 5;
        // Carbon is chosen so that the first reset, which keeps the style, can be seen keeping it.
        panel->chooseStyle("Carbon");
        panel->open();
        // The following month's field follows the background colour at once.
        auto* nextMonth = w.findChild<QLineEdit*>("EditFolgemonat");
        // Compares against the background in force at each call, so it checks that the field
        // follows whatever the reset sets.
        const auto showsBackground = [&] {
            return nextMonth->styleSheet().contains("background: " + Appearance::background().name());
        };
        QVERIFY(showsBackground());
        QVERIFY(!panel->stripesBox()->isChecked());
        auto* grid = w.findChild<QTableView*>("GridBuchungen");
        QVERIFY(!grid->alternatingRowColors());

        // Without the two options: colours, weekend colouring, hover rule and stripes.
        panel->resetButton()->click();
        // A Settings built fresh holds the defaults the reset must bring back.
        const Settings d;
        for (int i = 0; i < count; ++i)
            QCOMPARE(s.*(keys[i].field), d.*(keys[i].field));
        QCOMPARE(s.weekNumberColour, d.weekNumberColour);
        QVERIFY(s.darkenOnHover && s.colourWeekdays && s.gridLines);
        QVERIFY(panel->stripesBox()->isChecked() && panel->weekendBox()->isChecked() &&
                panel->hoverBox()->isChecked());
        QVERIFY(grid->alternatingRowColors());
        // The test expects the default background to paint the grid's base white.
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(showsBackground());
        // Without the style option the reset leaves the style chosen before it, Carbon.
        QCOMPARE(Appearance::instance().styleInForce(), QString("Carbon"));
        QCOMPARE(w.statusText(StatusPanel::Design), QString(" Design: Carbon"));

        // With both: the style "Auric" and the options of the check boxes and switches.
        s.alwaysOnTop = true;
        // Stay-on-top on, magnifier and print preview off: each the opposite of what the reset
        // with presets is expected to bring back.
        s.magnifier = false;
        s.printPreview = false;
        // Switches of other windows, turned off as a user would (the tabs that hold them are
        // built when first needed).
        QVERIFY(w.part("TabJahresuebersicht") && w.part("TabCharts"));
        // Clicking the switch turns annualColourIncome off, which the check below confirms before
        // the reset.
        auto* incomeColours = w.findChild<QPushButton*>("ButtonSchalter1");
        incomeColours->click();
        QCheckBox* chartFigures = nullptr;
        // Found by its caption; if several boxes had that text, the last one found would be used.
        for (QCheckBox* c : w.findChildren<QCheckBox*>())
            if (c->text() == "Summen im Chart Anzeigen")
                chartFigures = c;
        QVERIFY(chartFigures);
        chartFigures->setChecked(false);
        QVERIFY(!incomeColours->isChecked() && !s.annualColourIncome && !s.chartValueLabels);
        // With both boxes checked the reset also sets the style Auric and the options of the check
        // boxes and switches.
        panel->withStyleBox()->setChecked(true);
        panel->withPresetsBox()->setChecked(true);
        panel->resetButton()->click();
        QCOMPARE(s.styleName, QString("Auric"));
        QCOMPARE(Appearance::instance().styleInForce(), QString("Auric"));
        QCOMPARE(panel->styleList()->currentItem()->text(), QString("Auric"));
        QCOMPARE(w.statusText(StatusPanel::Design), QString(" Design: Auric"));
        // The application palette is compared as well, so the style must really be applied, not
        // only named in Settings.
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 Appearance::paletteFor("Auric").color(QPalette::Window));
        QVERIFY(!s.alwaysOnTop && s.magnifier && s.printPreview);
        QVERIFY(incomeColours->isChecked() && chartFigures->isChecked());
        QVERIFY(panel->magnifierBox()->isChecked());
        // With stay-on-top now off and print preview on, both indicator labels must show the
        // colour for their new state.
        QCOMPARE(w.findChild<QLabel*>("PanelOnTop")->palette().color(QPalette::Window),
                 QColor(192, 192, 192));
        QCOMPARE(w.findChild<QLabel*>("PanelDruckvorschau")->palette().color(QPalette::Window),
                 fromColourNumber(8453888));
    }

    // Text on a background the program paints reads on its rows and on its stripes, for any
    // background colour under light and dark styles.
    void textReadsOnBackgroundAndStripes_data() {
        // Four styles times seven backgrounds give 28 rows, named by style and colour name, e.g.
        // "Carbon #ff0000".
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("background");
        for (const char* style : {"Fusion", "Light", "Carbon", "Auric"})
            for (const QColor bg :
                 {QColor(Qt::white), QColor(255, 0, 0), QColor(255, 192, 203), QColor(0, 120, 215),
                  QColor(128, 128, 128), QColor(255, 255, 160), QColor(20, 20, 60)})
                QTest::newRow(qPrintable(QString("%1 %2").arg(style, bg.name()))) << QString(style) << bg;
    }
    // Paints the background on a bare widget and requires the text colour to reach kReadableText
    // contrast against both the rows (Base) and the stripes (AlternateBase).
    void textReadsOnBackgroundAndStripes() {
        QFETCH(QString, style);
        QFETCH(QColor, background);
        TestHome home;
        Appearance::instance().applyStyle(style);
        // The guard puts the plain style back when the function returns, even after a failed
        // QVERIFY, so the next row does not start in this row's style.
        const auto plain =
            qScopeGuard([] { Appearance::instance().applyStyle(AppearanceOptions::plainStyle()); });
        QWidget grid;
        Appearance::paintBackground(&grid, background);
        const QPalette p = grid.palette();
        QVERIFY(Appearance::contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >=
                Appearance::kReadableText);
        QVERIFY(Appearance::contrast(p.color(QPalette::Text), p.color(QPalette::AlternateBase)) >=
                Appearance::kReadableText);
    }

    // After each switch the main window, an unrelated open dialog and the booking window must all
    // carry the style's Window colour.
    void switchingTheStyleRepaintsOpenWindows() {
        TestHome home;
        MainWindow w;
        AppearancePanel* panel = panelOf(w);
        QDialog other;
        other.show();
        QWidget* booking = w.bookingsTab()->commands()->bookingDialog();
        const struct {
            const char* name;
            bool dark;
        } styles[] = {{"Light", false}, {"Carbon", true}, {"Fusion", false}, {"Auric", true}};
        for (const auto& style : styles) {
            panel->chooseStyle(style.name);
            const QColor window = Appearance::paletteFor(style.name).color(QPalette::Window);
            QCOMPARE(w.palette().color(QPalette::Window), window);
            QCOMPARE(other.palette().color(QPalette::Window), window);
            QCOMPARE(booking->palette().color(QPalette::Window), window);
            // The table's dark flag must agree with the style: a Window colour lightness below 0.5
            // counts as dark.
            QCOMPARE(window.lightnessF() < 0.5, style.dark);
            QCOMPARE(Settings::instance().styleName, QString(style.name));
            QCOMPARE(w.statusText(StatusPanel::Design), QString(" Design: ") + style.name);
            // Text on the program's own light colours stays black under every style.
            QCOMPARE(w.findChild<QTableView*>("GridBuchungen")->palette().color(QPalette::Text),
                     QColor(Qt::black));
            // The program's own text colours are brought to a readable shade on the style.
            const QColor highlight = Appearance::captionColour(Appearance::highlight());
            // The heading's style sheet must hold the highlight as captionColour adjusts it for
            // the style.
            QVERIFY(w.findChild<QGroupBox*>("PanelDatenbank")->styleSheet().contains(highlight.name()));
            // The test expects readableOn to leave that colour as it is, i.e. it already reads on
            // the style's Window colour.
            QCOMPARE(Appearance::readableOn(highlight, window), highlight);
            for (const char* field :
                 {"EditEinnahmenFest", "EditAusgabenFest", "EditOffenFest", "EditKontoSoll"})
                QVERIFY2(w.findChild<QLineEdit*>(field)->styleSheet().contains("color: #000000"), field);
        }
    }

    // The windows built beside the colour settings follow a switch of the style and colours:
    // one control of each, with the colours it must show afterwards.
    void otherWindowsFollowTheLook() {
        // Checks one control of each of the windows built beside the colour settings under a light
        // style, then again after a dark style and new colours.
        TestHome home;
        MainWindow w;
        AppearancePanel* panel = panelOf(w);
        Settings& s = Settings::instance();
        enum Kind {
            Data,
            Striped,
            SelectionList,
            ActiveDisplay,
            Highlighted,
            HighlightedButton,
            Hint,
            Warning
        };
        const struct {
            const char* name;
            Kind kind;
        } controls[] = {
            {"ListKategorien", SelectionList},   // charts tab: category list
            {"ComboFavoriten", ActiveDisplay},   // charts tab: favourites box
            {"LabelPeriode", Highlighted},       // charts tab: month and year
            {"GridFavoriten", Data},             // chart favourites dialog
            {"GridJahresuebersicht", Data},      // annual overview
            {"LabelHinweisKategorien", Hint},    // annual overview
            {"GridMonatssummen", Data},          // fixed-cost evaluation
            {"GridJahresSummen", Data},          // yearly sums
            {"GridSchnellstart", Data},          // quick start organizer
            {"KeineVerbindung", Warning},        // about box
            {"GridVorschau", Striped},           // statement import
            {"ButtonTanken", HighlightedButton}, // booking window
        };
        // A fingerprint of what the control shows for its kind; comparing it before and after the
        // switch proves that the control was repainted, and does not merely match by chance.
        auto state = [](QWidget* c, Kind kind) {
            const QPalette p = c->palette();
            switch (kind) {
            case Data:
            case Striped:
            case SelectionList:
                return p.color(QPalette::Base).name() + p.color(QPalette::AlternateBase).name() +
                       p.color(QPalette::Highlight).name();
            case Hint:
            case Warning:
                return p.color(QPalette::WindowText).name();
            default:
                return c->styleSheet();
            }
        };
        // True when the control shows the colours Appearance gives for the current settings, e.g.
        // for Data a base of the background colour and text from textOn of it.
        auto follows = [](QWidget* c, Kind kind) {
            const QPalette p = c->palette();
            const QColor bg = Appearance::background();
            switch (kind) {
            case Data:
                return p.color(QPalette::Base) == bg && p.color(QPalette::Text) == Appearance::textOn(bg);
            case Striped:
                return p.color(QPalette::Base) == bg &&
                       p.color(QPalette::AlternateBase) == Appearance::stripeColour(bg);
            case SelectionList:
                return p.color(QPalette::Base) == bg &&
                       p.color(QPalette::Highlight) == Appearance::activeBackground();
            case ActiveDisplay:
                return c->styleSheet().contains(Appearance::activeBackground().name());
            case Highlighted:
                return c->styleSheet().contains(Appearance::captionColour(Appearance::highlight()).name());
            case HighlightedButton:
                return c->styleSheet().contains(
                    Appearance::captionColour(Appearance::highlight(), true).name());
            case Hint:
                return p.color(QPalette::WindowText) == Appearance::hintColour();
            case Warning:
                return p.color(QPalette::WindowText) == Appearance::warningColour();
            }
            return false;
        };
        // Light is chosen before the tabs are built, so the tabs built afterwards must take it on
        // their own.
        panel->chooseStyle("Light");
        // The tabs not shown yet are built now, after the look was chosen: they take it too.
        for (int i = 0; i < w.tabs()->count(); ++i)
            QVERIFY(w.part(w.tabs()->widget(i)->objectName()));
        QStringList before;
        for (const auto& c : controls) {
            auto* widget = w.findChild<QWidget*>(c.name);
            QVERIFY2(widget, c.name);
            QVERIFY2(follows(widget, c.kind), c.name);
            before << state(widget, c.kind);
        }
        // A dark style with a dark background colour and other active display colours.
        s.backgroundColour = 0x403020;
        s.highlightColour = 0x00a0ff;
        panel->chooseStyle("Auric");
        for (size_t i = 0; i < std::size(controls); ++i) {
            auto* widget = w.findChild<QWidget*>(controls[i].name);
            QVERIFY2(follows(widget, controls[i].kind), controls[i].name);
            // Every fingerprint must differ from its value under Light; a control left unpainted
            // fails here even if follows() happened to pass.
            QVERIFY2(state(widget, controls[i].kind) != before.at(int(i)), controls[i].name);
        }
    }

    // An unknown name falls back to Fusion and the status bar names the missing one; an empty name
    // falls back to Amakrits; a name on offer is used as it is.
    void unknownStyleName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<QString>("status");
        QTest::newRow("unknown") << "Gibt es nicht"
                                 << "Fusion"
                                 << " Design: Fusion  (\"Gibt es nicht\" ist nicht verfügbar)";
        QTest::newRow("empty") << ""
                               << "Amakrits"
                               << " Design: Amakrits";
        QTest::newRow("offered") << "Sky"
                                 << "Sky"
                                 << " Design: Sky";
    }

    void unknownStyleName() {
        QFETCH(QString, stored);
        QFETCH(QString, inForce);
        QFETCH(QString, status);
        TestHome home;
        // The name is written as UTF-8 under the key "fdefaultStyleName" that the window reads at
        // start.
        writeSettings("[Optionen]\r\nfdefaultStyleName=" + stored.toUtf8() + "\r\n");
        {
            MainWindow w;
            QCOMPARE(Appearance::instance().styleInForce(), inForce);
            QCOMPARE(w.statusText(StatusPanel::Design), status);
            QCOMPARE(QApplication::palette().color(QPalette::Window),
                     Appearance::paletteFor(inForce).color(QPalette::Window));
            w.close();
        }
        // The stored name itself is left as it was.
        QCOMPARE(settingsValue("Optionen", "fdefaultStyleName"), stored);
    }

    // All four combinations of the hover option and stay-on-top, with the caption expected under
    // the pointer and after it leaves.
    void hoverRule_data() {
        QTest::addColumn<bool>("darkOnHover");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<QString>("entered"); // "dark", "active" or "" for plain
        QTest::addColumn<QString>("left");
        QTest::newRow("active, option on") << true << true << "dark"
                                           << "active";
        QTest::newRow("plain, option on") << true << false << "dark"
                                          << "";
        QTest::newRow("active, option off") << false << true << "active"
                                            << "active";
        QTest::newRow("plain, option off") << false << false << ""
                                           << "";
    }

    void hoverRule() {
        QFETCH(bool, darkOnHover);
        QFETCH(bool, onTop);
        QFETCH(QString, entered);
        QFETCH(QString, left);
        TestHome home;
        writeSettings(QByteArray("[Optionen]\r\nmausdunkel=") + (darkOnHover ? "1" : "0") +
                      "\r\nImmer Oben=" + (onTop ? "1" : "0") + "\r\n");
        MainWindow w;
        // Black under the pointer and the active-button colour, as far as they read on the
        // style's buttons.
        const QString dark = Appearance::captionColour(Qt::black, true).name();
        // Each expected colour goes through captionColour with true, which adjusts it for the
        // style's buttons as the window does.
        const QString active = Appearance::captionColour(fromColourNumber(4449532), true).name();
        auto expected = [&](const QString& kind) {
            return kind == "dark" ? dark : kind == "active" ? active : QString();
        };
        auto* button = w.findChild<QPushButton*>("ButtonOnTop");
        // Takes the seven characters after the first "color: ", a name such as "#000000"; no
        // "color: " in the sheet gives an empty string, which stands for the plain caption.
        auto caption = [button] {
            const QString css = button->styleSheet();
            const int at = css.indexOf("color: ");
            return at < 0 ? QString() : css.mid(at + 7, 7);
        };
        hover(button, true);
        QCOMPARE(caption(), expected(entered));
        hover(button, false);
        QCOMPARE(caption(), expected(left));
        // The sample of the panel is always active.
        QPushButton* sample = panelOf(w)->activeButtonSample();
        // The sample counts as active whatever stay-on-top is: it darkens under the pointer only
        // with the hover option on and always returns to the active colour.
        hover(sample, true);
        QVERIFY(sample->styleSheet().contains(darkOnHover ? dark : active));
        hover(sample, false);
        QVERIFY(sample->styleSheet().contains(active));
    }

    // Runs twice, with 21 and 22 memo lines, because the to-do memo's scroll bar after closing
    // depends on the line count: always off for 21, as needed for 22.
    void openingAndClosingThePanels() {
        TestHome home;
        MainWindow w;
        AppearancePanel* panel = panelOf(w);
        CalendarPanel* calendar = w.calendarPanel();
        auto* todo = qobject_cast<TodoPanel*>(w.part("PanelToDo"));
        QVERIFY(todo);
        for (int lines : {21, 22}) {
            calendar->showHolidayList();
            QVERIFY(calendar->listPanelShown());
            // Builds exactly the number of lines: "Zeile\n" repeated one time fewer, then a last
            // "Zeile" without a line break.
            todo->memo()->setPlainText(QString("Zeile\n").repeated(lines - 1) + "Zeile");
            // The calendar's menu entry opens the same panels as the main menu.
            calendar->calendarMenu()->actions().first()->trigger();
            QVERIFY(panel->isOpen());
            QVERIFY(!calendar->listPanelShown());
            QVERIFY(todo->heading()->isHidden());
            QCOMPARE(todo->memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            panel->closeButton()->click();
            QVERIFY(!panel->isOpen());
            QVERIFY(!calendar->listPanelShown()); // the list stays hidden
            QVERIFY(!todo->heading()->isHidden());
            QCOMPARE(todo->memo()->verticalScrollBarPolicy(),
                     lines > 21 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        }
        // Closing wrote the calendar's colours, and only those.
        QCOMPARE(settingsValue("Optionen", "heutefarbe"), QString("5636095"));
        // The background colour was never changed, so closing must not write its key.
        QVERIFY(settingsValue("Optionen", "hintergrundfarbe").isEmpty());

        // The main menu entry must open the same panel the calendar's menu opened.
        w.findChild<QAction*>("MenuDesign")->trigger();
        QVERIFY(panel->isOpen());
        // The program end closes the panels as their button does.
        w.close();
        // Closing the window must close the panel as its close button does.
        QVERIFY(!panel->isOpen());
    }

    void programInScreenCentre() {
        TestHome home;
        MainWindow w;
        QAction* centre = w.findChild<QAction*>("MenuScreenMitte");
        QVERIFY(centre->isEnabled());
        centre->trigger();
        const QRect screen = w.screen()->geometry();
        // Expected top left: the screen's top left plus half the free space on each side, with
        // integer division; a 1000-pixel-wide window on a 1920-pixel screen starts 460 pixels in.
        QCOMPARE(w.geometry().topLeft(), screen.topLeft() + QPoint((screen.width() - w.width()) / 2,
                                                                   (screen.height() - w.height()) / 2));
    }

    // Each click turns an option that starts on to off, and the setting must follow at once, some
    // with a visible effect in the window.
    void checkBoxesStoreTheirOptions() {
        TestHome home;
        MainWindow w;
        AppearancePanel* panel = panelOf(w);
        panel->open();
        Settings& s = Settings::instance();
        auto* heading = w.findChild<QGroupBox*>("PanelDatenbank");
        QVERIFY(heading->styleSheet().contains(Appearance::highlight().name()));
        panel->headingsBox()->click();
        QVERIFY(!s.colourHeadings);
        QVERIFY(heading->styleSheet().isEmpty()); // plain: the style's text colour
        panel->stripesBox()->click();
        QVERIFY(!s.gridLines);
        QVERIFY(!w.findChild<QTableView*>("GridBuchungen")->alternatingRowColors());
        panel->weekendBox()->click();
        QVERIFY(!s.colourWeekdays);
        panel->magnifierBox()->click();
        QVERIFY(!s.magnifier);
        panel->hoverBox()->click();
        QVERIFY(!s.darkenOnHover);
        // The panels lie over the left part and go again with their close button.
        QVERIFY(panel->isOpen());
        panel->closeButton()->click();
        QVERIFY(!panel->isOpen());
    }
};

// Creates the application and runs each private slot as a test, feeding each _data slot's rows to
// its test.
QTEST_MAIN(TestAppearancePanel)
#include "test_appearancepanel.moc"
