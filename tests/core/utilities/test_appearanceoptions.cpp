#include "app/settings.h"
#include "utilities/appearanceoptions.h"

#include <QtTest>

class TestAppearanceOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void styleNames() {
        const QStringList names = AppearanceOptions::styleNames();
        QCOMPARE(names.first(), AppearanceOptions::plainStyle());
        QCOMPARE(names.size(), 29);
        QVERIFY(names.contains("Auric"));
        QCOMPARE(AppearanceOptions::defaultStyle(), QString("Auric"));
        QVERIFY(!AppearanceOptions::isOffered("Gibt es nicht"));
        QVERIFY(!AppearanceOptions::isOffered("auric")); // names are matched exactly
        // An empty stored name is taken as "Amakrits"; any other name stays as it is.
        QCOMPARE(AppearanceOptions::styleAtStart(QString()), QString("Amakrits"));
        QCOMPARE(AppearanceOptions::styleAtStart("Gibt es nicht"), QString("Gibt es nicht"));
    }

    // Every value the reset touches, moved away from its default.
    static void scramble(Settings& s) {
        int count = 0;
        const AppearanceOptions::ColourKey* keys = AppearanceOptions::colourKeys(&count);
        for (int i = 0; i < count; ++i)
            s.*(keys[i].field) = 0x123456 + i;
        s.weekNumberColour = 1;
        s.weekNumberTextColour = 2;
        s.colourWeekdays = false;
        s.darkenOnHover = false;
        s.gridLines = false;
        s.alwaysOnTop = true;
        s.magnifier = false;
        s.colourHeadings = false;
        s.printPreview = false;
        s.backupCycle = 1;
        s.lastFontFamily = "Courier";
        s.driveCheckInterval = 10;
        s.categoriesAlphabetical = false;
        s.styleName = "Carbon";
        s.calendarBackgroundColour = 7; // the calendar's own colours are not part of it
    }

    void resetWithoutPresetsRestoresColoursAndStripes() {
        Settings s;
        scramble(s);
        AppearanceOptions::restoreDefaults(s, false);
        const Settings d;
        int count = 0;
        const AppearanceOptions::ColourKey* keys = AppearanceOptions::colourKeys(&count);
        QCOMPARE(count, 6);
        for (int i = 0; i < count; ++i)
            QCOMPARE(s.*(keys[i].field), d.*(keys[i].field));
        QCOMPARE(s.weekNumberColour, 16776960);
        QCOMPARE(s.weekNumberTextColour, 0);
        QVERIFY(s.colourWeekdays);
        QVERIFY(s.darkenOnHover);
        // The stripes are on in a fresh installation, and so after the reset.
        QVERIFY(s.gridLines);
        // Options of the presets, the style and the calendar's colours stay.
        QVERIFY(s.alwaysOnTop);
        QVERIFY(!s.magnifier);
        QVERIFY(!s.colourHeadings);
        QCOMPARE(s.styleName, QString("Carbon"));
        QCOMPARE(s.calendarBackgroundColour, 7);
    }

    void resetWithPresetsRestoresTheOptions() {
        Settings s;
        scramble(s);
        AppearanceOptions::restoreDefaults(s, true);
        QVERIFY(!s.alwaysOnTop);
        QVERIFY(s.magnifier);
        QVERIFY(s.colourHeadings);
        QVERIFY(s.printPreview);
        QCOMPARE(s.backupCycle, 3);
        QCOMPARE(s.lastFontFamily, QString("Segoe UI"));
        QCOMPARE(s.driveCheckInterval, 1);
        QVERIFY(s.categoriesAlphabetical);
        QVERIFY(s.gridLines);
        QCOMPARE(s.styleName, QString("Carbon"));
        QCOMPARE(s.calendarBackgroundColour, 7);
    }
};

QTEST_APPLESS_MAIN(TestAppearanceOptions)
#include "test_appearanceoptions.moc"
