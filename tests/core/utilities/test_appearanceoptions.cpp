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
        s.kwfarbe = 1;
        s.kwschrift = 2;
        s.wochentagfaerben = false;
        s.mausdunkel = false;
        s.gitterlinien = false;
        s.immerOben = true;
        s.lupe = false;
        s.einzelneFaerben = false;
        s.druckvorschau = false;
        s.sicherzyklus = 1;
        s.letzteschrift = "Courier";
        s.timerzeit = 10;
        s.alphabetisch = false;
        s.fdefaultStyleName = "Carbon";
        s.kalenderhintergrund = 7; // the calendar's own colours are not part of it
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
        QCOMPARE(s.kwfarbe, 16776960);
        QCOMPARE(s.kwschrift, 0);
        QVERIFY(s.wochentagfaerben);
        QVERIFY(s.mausdunkel);
        // The stripes are on in a fresh installation, and so after the reset.
        QVERIFY(s.gitterlinien);
        // Options of the presets, the style and the calendar's colours stay.
        QVERIFY(s.immerOben);
        QVERIFY(!s.lupe);
        QVERIFY(!s.einzelneFaerben);
        QCOMPARE(s.fdefaultStyleName, QString("Carbon"));
        QCOMPARE(s.kalenderhintergrund, 7);
    }

    void resetWithPresetsRestoresTheOptions() {
        Settings s;
        scramble(s);
        AppearanceOptions::restoreDefaults(s, true);
        QVERIFY(!s.immerOben);
        QVERIFY(s.lupe);
        QVERIFY(s.einzelneFaerben);
        QVERIFY(s.druckvorschau);
        QCOMPARE(s.sicherzyklus, 3);
        QCOMPARE(s.letzteschrift, QString("Segoe UI"));
        QCOMPARE(s.timerzeit, 1);
        QVERIFY(s.alphabetisch);
        QVERIFY(s.gitterlinien);
        QCOMPARE(s.fdefaultStyleName, QString("Carbon"));
        QCOMPARE(s.kalenderhintergrund, 7);
    }
};

QTEST_APPLESS_MAIN(TestAppearanceOptions)
#include "test_appearanceoptions.moc"
