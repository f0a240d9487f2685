/*
 * Drives CalendarPanel, HolidayList, HolidayOptionsDialog and CalendarColours through Qt Test
 * against a fixed clock and a fresh TestHome. It checks grid cell texts, colours, labels, emitted
 * signals and what ends up in Settings and in the settings file. Each slot builds its own panel or
 * dialog, and init pins today to Tuesday 12 May 2026, so a panel opens on May 2026 unless
 * setPeriod moves it. Holiday choices flow from the dialog into Settings::instance at once and the
 * panel follows them live, but only accept writes them to disk. Books created in the home supply
 * event rows for the grid markers and the context menu.
 */
#include "app/clock.h"
#include "app/home.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "store/book.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/common/calendarcolours.h"
#include "ui/common/calendargrid.h"
#include "ui/calendar/calendarpanel.h"
#include "ui/calendar/holidaylist.h"
#include "ui/calendar/holidayoptionsdialog.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Clicks the centre of the cell's rectangle, as a user would. Column 0 holds week numbers, and the
// cases below place Friday in column 5 and Saturday in column 6.
void clickCell(CalendarPanel& p, int row, int col) {
    QTest::mouseClick(p.grid(), Qt::LeftButton, {}, p.grid()->cellRect(row, col).center());
}

// Separators become "-" and disabled actions get " (aus)" appended directly to their text. An
// action text that ends in a space, such as "Neues - Event ", therefore shows two spaces before
// the marker.
QStringList menuTexts(QMenu& menu) {
    QStringList t;
    for (QAction* a : menu.actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (aus)"));
    return t;
}

} // namespace

// Each private slot is one test run with init before it and cleanup after it. The _data slot feeds
// one row per case to stateDecidesSwitches.
class TestCalendarPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Releases the fixed time set by init or by holidayListColours, so no test inherits another's
    // clock.
    void cleanup() { Clock::reset(); }
    void monthAndHolidayList();
    void holidayListColours();
    void optionsDialogStoresOnOk();
    void optionsDialogClosedWithoutOk();
    void optionsDialogFromPanel();
    void stateDecidesSwitches_data();
    void stateDecidesSwitches();
    void noStateGivesSwitchesBack();
    void calendarFollowsState();
    void stateStoredForNextStart();
    void failuresAreReported();
    void switches();
    void eventMarkersFromBook();
    void clicks();
    void listPanelState();
    void contextMenu();
    void colourKeys();

private:
    // Recreated in init, so every test starts in a new home. optionsDialogClosedWithoutOk relies
    // on its settings file not existing yet.
    std::unique_ptr<TestHome> m_home;
};

void TestCalendarPanel::init() {
    m_home = std::make_unique<TestHome>();
    // 12 May 2026 is a Tuesday in calendar week 20. Tests use it as the current month, as the
    // today cell at row 3, column 2, and as the highlighted week row.
    Clock::setFixed(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
}

void TestCalendarPanel::monthAndHolidayList() {
    CalendarPanel p;
    p.setSettings(Settings::instance());
    QCOMPARE(p.titleLabel()->text(), QStringLiteral("Kalender:   aktueller Monat"));
    // Worked check: May 2026 has 21 weekdays, and three holidays fall on weekdays (1, 14 and 25
    // May), giving 18 and 3.
    QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 18 / FT = 3"));
    // Row 1 is the first week of the month. Friday 1 May carries the "-F" holiday suffix.
    QCOMPARE(p.grid()->text(1, 5), QStringLiteral("1-F"));
    // Column 0 holds the week number: 11 to 17 May form week 20.
    QCOMPARE(p.grid()->text(3, 0), QStringLiteral("20"));

    p.setPeriod(2026, 12);
    QCOMPARE(p.titleLabel()->text(), QStringLiteral("Kalender:   Dezember  2026"));
    // 25 and 26 December 2026 fall on Friday and Saturday, and both are marked, so holidays on a
    // weekend are marked too.
    QCOMPARE(p.grid()->text(4, 5), QStringLiteral("25-F"));
    QCOMPARE(p.grid()->text(4, 6), QStringLiteral("26-F"));

    HolidayList* l = p.holidayList();
    // One header row holding the count and the year, then one row per holiday of the year, ending
    // with 26 December.
    QCOMPARE(l->rowCount(), 10);
    QCOMPARE(l->item(0, 0)->text(), QStringLiteral("Datum"));
    QCOMPARE(l->item(0, 1)->text(), QStringLiteral("9 Feiertage  /  2026"));
    QCOMPARE(l->item(9, 1)->text(), QStringLiteral("2.Weihnachtsfeiertag"));

    // Another year rebuilds the table: no holidays of the year before.
    p.setPeriod(2027, 12);
    // isHoliday answers only for the year now loaded, so 2026 dates are no longer known after the
    // switch to 2027.
    QVERIFY(p.isHoliday(2027, 12, 25));
    QVERIFY(!p.isHoliday(2026, 12, 25));
    QCOMPARE(l->item(0, 1)->text(), QStringLiteral("9 Feiertage  /  2027"));
}

void TestCalendarPanel::holidayListColours() {
    // Rows that are neither today nor in the displayed month take this setting as their
    // background, as checked on row 1 below.
    Settings::instance().backgroundColour = 0x123456;
    // Moving today to 14 May puts it on Himmelfahrt, so one list row shows the today colour while
    // 1 May shows the colour for the displayed month.
    Clock::setFixed(QDateTime(QDate(2026, 5, 14), QTime(9, 0)));
    CalendarPanel p; // May 2026
    p.setSettings(Settings::instance());
    HolidayList* l = p.holidayList();
    const auto colour = [l](int row) {
        return qMakePair(l->rowColours(row).background, l->rowColours(row).text);
    };
    const auto& s = Settings::instance();
    // Row 0 is the header and takes the highlight and active text pair from Settings.
    QCOMPARE(colour(0), qMakePair(s.highlightColour, s.activeTextColour));
    QCOMPARE(l->item(4, 1)->text(), QStringLiteral("Tag der Arbeit"));
    QCOMPARE(colour(4), qMakePair(0xAAFFAA, 0)); // in the displayed month
    QCOMPARE(l->item(5, 1)->text(), QStringLiteral("Himmelfahrt"));
    QCOMPARE(colour(5), qMakePair(0xA4A4FF, 0)); // today
    QCOMPARE(colour(1), qMakePair(0x123456, 0)); // any other
}

void TestCalendarPanel::optionsDialogStoresOnOk() {
    HolidayOptionsDialog f(Settings::instance());
    f.setYear(2023);
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Feiertage Bundesland abhängig"));
    QCOMPARE(f.epiphanyDate()->text(), QStringLiteral("06.01.2023"));
    QCOMPARE(f.repentanceDayDate()->text(), QStringLiteral("22.11.2023"));
    QCOMPARE(f.reformationDayDate()->text(), QStringLiteral("31.10.2023"));
    QVERIFY(!f.repentanceDayBox()->isChecked());

    f.repentanceDayBox()->click();
    QVERIFY(Settings::instance().holidayRepentanceDay); // at once, before OK
    f.reformationDayBox()->click();
    // accept is the step that writes the settings file. The check below reads it into a separate
    // Settings, so it sees only what reached disk.
    f.accept();

    Settings stored;
    stored.read(Home::settingsFile());
    QVERIFY(stored.holidayRepentanceDay);
    QVERIFY(stored.holidayReformationDay);
    QVERIFY(!stored.holidayEpiphany);
    // A successful save shows no message; compare failuresAreReported.
    QVERIFY(m_home->messages().shown.isEmpty());
}

void TestCalendarPanel::optionsDialogClosedWithoutOk() {
    HolidayOptionsDialog f(Settings::instance());
    f.show();
    f.epiphanyBox()->click();
    f.reject();
    QVERIFY(Settings::instance().holidayEpiphany); // stays for this run
    // reject writes nothing, so the file that init's fresh home lacks is still absent.
    QVERIFY(!QFile::exists(Home::settingsFile()));
    f.show(); // shows the state of the run
    QVERIFY(f.epiphanyBox()->isChecked());
}

void TestCalendarPanel::optionsDialogFromPanel() {
    CalendarPanel p;
    p.setSettings(Settings::instance());
    // Tuesday 6 January is not marked while epiphany is off, so the cell shows a plain "6".
    p.setPeriod(2026, 1);
    QCOMPARE(p.grid()->text(2, 2), QStringLiteral("6"));
    QSignalSpy changed(&p, &CalendarPanel::holidaysChanged);
    // The callback is registered first because the action opens the dialog modally, and trigger
    // returns only after the callback has accepted it. The dialog shows 18.11.2026 without
    // setYear, so it gets the panel's year.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<HolidayOptionsDialog*>(w);
        QVERIFY(f);
        QCOMPARE(f->repentanceDayDate()->text(), QStringLiteral("18.11.2026"));
        f->epiphanyBox()->click();
        f->accept();
    });
    p.holidaysAction()->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(p.grid()->text(2, 2), QStringLiteral("6-F"));
    QCOMPARE(p.holidayList()->item(2, 1)->text(), QStringLiteral("Heilige 3 Könige"));
    // January 2026 has 22 weekdays, and 1 and 6 January both fall on weekdays, giving 20 working
    // days and 2 holidays.
    QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 20 / FT = 2"));
}

// Each row holds the combo index (cast from FederalState), the year, and the three switches the
// state must force. The two Bavaria rows show the year alone changing the reformation day.
void TestCalendarPanel::stateDecidesSwitches_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("epiphany");
    QTest::addColumn<bool>("repentanceDay");
    QTest::addColumn<bool>("reformationDay");
    QTest::newRow("Bayern 2026") << int(FederalState::BY) << 2026 << true << false << false;
    QTest::newRow("Bayern 2017, Reformationsjubiläum")
        << int(FederalState::BY) << 2017 << true << false << true;
    QTest::newRow("Sachsen") << int(FederalState::SN) << 2026 << false << true << true;
    QTest::newRow("Sachsen-Anhalt") << int(FederalState::ST) << 2026 << true << false << true;
    QTest::newRow("Bremen 2017") << int(FederalState::HB) << 2017 << false << false << true;
    QTest::newRow("Berlin") << int(FederalState::BE) << 2026 << false << false << false;
}

void TestCalendarPanel::stateDecidesSwitches() {
    QFETCH(int, state);
    QFETCH(int, year);
    QFETCH(bool, epiphany);
    QFETCH(bool, repentanceDay);
    QFETCH(bool, reformationDay);
    Settings::instance().holidayRepentanceDay = true; // the user's own choice, overruled by the state

    HolidayOptionsDialog f(Settings::instance());
    f.setYear(year);
    f.show();
    // 17 entries: index 0 for no state, then the states, with each FederalState value used
    // directly as its combo index.
    QCOMPARE(f.stateChoice()->count(), 17);
    QCOMPARE(f.stateChoice()->itemText(0), QStringLiteral("keins (nur bundesweite Feiertage)"));
    QCOMPARE(f.stateChoice()->currentIndex(), 0);
    // Both Bavarian switches stay disabled until Bavaria is chosen.
    QVERIFY(!f.assumptionBox()->isEnabled());
    QVERIFY(!f.augsburgBox()->isEnabled());

    QSignalSpy changed(&f, &HolidayOptionsDialog::optionsChanged);
    // A single index change must emit optionsChanged exactly once and write the state code and all
    // three switches into Settings immediately.
    f.stateChoice()->setCurrentIndex(state);
    QCOMPARE(changed.count(), 1);
    const Settings& s = Settings::instance();
    QCOMPARE(s.holidayState, stateCode(FederalState(state)));
    QCOMPARE(s.holidayEpiphany, epiphany);
    QCOMPARE(s.holidayRepentanceDay, repentanceDay);
    QCOMPARE(s.holidayReformationDay, reformationDay);
    // The boxes show what the state decides and cannot be changed.
    QCOMPARE(f.epiphanyBox()->isChecked(), epiphany);
    QCOMPARE(f.repentanceDayBox()->isChecked(), repentanceDay);
    QCOMPARE(f.reformationDayBox()->isChecked(), reformationDay);
    // Each of the three boxes is locked while a state decides it.
    for (QCheckBox* box : {f.epiphanyBox(), f.repentanceDayBox(), f.reformationDayBox()})
        QVERIFY(!box->isEnabled());
    const bool bavaria = FederalState(state) == FederalState::BY;
    QCOMPARE(f.assumptionBox()->isEnabled(), bavaria);
    QCOMPARE(f.augsburgBox()->isEnabled(), bavaria);
}

void TestCalendarPanel::noStateGivesSwitchesBack() {
    Settings::instance().holidayRepentanceDay = true;
    HolidayOptionsDialog f(Settings::instance());
    f.setYear(2026);
    f.show();
    // The user's own choices before any state: repentance day preset on, reformation day clicked
    // on, and epiphany left off.
    f.reformationDayBox()->click();
    f.stateChoice()->setCurrentIndex(int(FederalState::BY));
    // The Augsburg box is enabled only after Bavaria is chosen on the line above.
    f.augsburgBox()->click();
    QVERIFY(Settings::instance().holidayAugsburg);
    // Both Bavarian dates are filled in for the dialog's year, 2026.
    QCOMPARE(f.augsburgDate()->text(), QStringLiteral("08.08.2026"));
    QCOMPARE(f.assumptionDate()->text(), QStringLiteral("15.08.2026"));

    // Back to no state: the switches are the user's again, as they were before.
    f.stateChoice()->setCurrentIndex(0);
    const Settings& s = Settings::instance();
    // No state is stored as an empty string.
    QCOMPARE(s.holidayState, QString());
    QVERIFY(!s.holidayEpiphany);
    QVERIFY(s.holidayRepentanceDay);
    QVERIFY(s.holidayReformationDay);
    for (QCheckBox* box : {f.epiphanyBox(), f.repentanceDayBox(), f.reformationDayBox()})
        QVERIFY(box->isEnabled());
    QVERIFY(f.repentanceDayBox()->isChecked() && f.reformationDayBox()->isChecked());
    // The Bavarian switch is shown off and does nothing here, but is not forgotten.
    QVERIFY(!f.augsburgBox()->isEnabled());
    QVERIFY(!f.augsburgBox()->isChecked());
    QVERIFY(s.holidayAugsburg);
    // Choosing Bavaria again shows the remembered Augsburg choice in its box once more.
    f.stateChoice()->setCurrentIndex(int(FederalState::BY));
    QVERIFY(f.augsburgBox()->isChecked());
}

void TestCalendarPanel::calendarFollowsState() {
    CalendarPanel p;
    p.setSettings(Settings::instance());
    p.setPeriod(2026, 6);
    HolidayList* l = p.holidayList();
    const auto listTexts = [l] {
        QStringList t;
        for (int row = 0; row < l->rowCount(); ++row)
            t << l->item(row, 0)->text() + QLatin1Char(' ') + l->item(row, 1)->text();
        return t;
    };
    // Snapshot of the nationwide list, used later to prove that returning to no state rebuilds
    // exactly the same rows.
    const QStringList nationwide = listTexts();
    QCOMPARE(nationwide.size(), 10);
    // Fronleichnam, 4 June 2026, a Thursday: row 1, column "Do".
    QCOMPARE(p.grid()->text(1, 4), QStringLiteral("4"));
    // June 2026 has 22 weekdays and no nationwide holiday.
    QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 22 / FT = 0"));

    QSignalSpy changed(&p, &CalendarPanel::holidaysChanged);
    // Captures p, l and listTexts by reference so the checks run while the modal dialog is still
    // open.
    whenModal([&](QWidget* w) {
        auto* f = qobject_cast<HolidayOptionsDialog*>(w);
        QVERIFY(f);
        // The calendar follows while the dialog is still open.
        f->stateChoice()->setCurrentIndex(int(FederalState::BY));
        QVERIFY(p.isHoliday(2026, 6, 4));
        QCOMPARE(p.grid()->text(1, 4), QStringLiteral("4-F"));
        // Fronleichnam on Thursday 4 June turns one working day into a holiday: 21 and 1.
        QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 21 / FT = 1"));
        // Bavaria adds holidays to reach 12, and Fronleichnam lands at row 8 in date order,
        // coloured as a day of the displayed month.
        QCOMPARE(l->item(0, 1)->text(), QStringLiteral("12 Feiertage  /  2026"));
        QCOMPARE(l->item(8, 0)->text(), QStringLiteral("04.06.2026"));
        QCOMPARE(l->item(8, 1)->text(), QStringLiteral("Fronleichnam"));
        QCOMPARE(l->rowColours(8).background, 0xAAFFAA); // in the displayed month

        // Both Bavarian switches: the list keeps a row for each.
        f->assumptionBox()->click();
        f->augsburgBox()->click();
        // Two more holidays make 14, and with the header row that gives 15 rows. Augsburg (8
        // August) sorts before Mariä Himmelfahrt (15 August), and 26 December stays last.
        QCOMPARE(l->rowCount(), 15);
        QCOMPARE(l->item(0, 1)->text(), QStringLiteral("14 Feiertage  /  2026"));
        QCOMPARE(l->item(9, 1)->text(), QStringLiteral("Augsburger Friedensfest"));
        QCOMPARE(l->item(10, 1)->text(), QStringLiteral("Mariä Himmelfahrt"));
        QCOMPARE(l->item(14, 1)->text(), QStringLiteral("2.Weihnachtsfeiertag"));

        // Switching to Berlin drops the Bavarian holidays, so 4 June is ordinary again, and adds
        // Internationaler Frauentag in March.
        f->stateChoice()->setCurrentIndex(int(FederalState::BE));
        QCOMPARE(p.grid()->text(1, 4), QStringLiteral("4"));
        QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 22 / FT = 0"));
        QCOMPARE(l->item(0, 1)->text(), QStringLiteral("10 Feiertage  /  2026"));
        QCOMPARE(l->item(2, 1)->text(), QStringLiteral("Internationaler Frauentag"));

        // Returning to index 0 while the dialog is still open must rebuild the nationwide list
        // exactly.
        f->stateChoice()->setCurrentIndex(0);
        QCOMPARE(listTexts(), nationwide);
        f->accept();
    });
    p.holidaysAction()->trigger();
    // The spy counts one emission for the whole dialog run, although the state changed three times
    // while the dialog was open.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(listTexts(), nationwide);
    QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 22 / FT = 0"));
}

void TestCalendarPanel::stateStoredForNextStart() {
    {
        HolidayOptionsDialog f(Settings::instance());
        f.setYear(2026);
        f.show();
        f.stateChoice()->setCurrentIndex(int(FederalState::BY));
        f.augsburgBox()->click();
        f.accept();
    }
    // Raw ini access checks the key names and values as written, not as Settings interprets them.
    IniFile ini(Home::settingsFile());
    QCOMPARE(ini.value("Feiertage", "Bundesland"), QStringLiteral("BY"));
    QCOMPARE(ini.value("Feiertage", "Augsburg"), QStringLiteral("1"));
    QCOMPARE(ini.value("Feiertage", "Mariae_Himmelfahrt"), QStringLiteral("0"));
    // The old keys as Bavaria has them, for a reader that knows no states.
    QCOMPARE(ini.value("Feiertage", "heilige"), QStringLiteral("1"));
    QCOMPARE(ini.value("Feiertage", "busstag"), QStringLiteral("0"));
    QCOMPARE(ini.value("Feiertage", "reformtag"), QStringLiteral("0"));

    // The next start reads them back.
    Settings::instance() = Settings();
    Settings::instance().read(Home::settingsFile());
    CalendarPanel p;
    p.setSettings(Settings::instance());
    p.setPeriod(2026, 8);
    QCOMPARE(p.grid()->text(2, 6), QStringLiteral("8-F")); // Saturday 8 August, Augsburg
    QCOMPARE(p.grid()->text(3, 6), QStringLiteral("15"));  // Mariä Himmelfahrt is off
    HolidayOptionsDialog f(Settings::instance());
    f.show();
    // The dialog restores Bavaria from the stored code, with Augsburg checked and enabled and
    // epiphany locked.
    QCOMPARE(f.stateChoice()->currentText(), QStringLiteral("Bayern"));
    QVERIFY(f.augsburgBox()->isChecked() && f.augsburgBox()->isEnabled());
    QVERIFY(!f.assumptionBox()->isChecked());
    QVERIFY(!f.epiphanyBox()->isEnabled());
}

void TestCalendarPanel::failuresAreReported() {
    // The settings file cannot be written: the choice counts for this run, and the user is told.
    QVERIFY(QDir().mkpath(Home::settingsFile()));
    HolidayOptionsDialog f(Settings::instance());
    f.show();
    f.repentanceDayBox()->click();
    f.accept();
    // A failed save still closes the dialog and keeps the choice in memory, and it reports exactly
    // one message.
    QVERIFY(!f.isVisible());
    QVERIFY(Settings::instance().holidayRepentanceDay);
    QCOMPARE(m_home->messages().shown.size(), 1);
    QVERIFY(m_home->messages().shown.at(0).text.startsWith(
        QStringLiteral("Die Feiertagsauswahl konnte nicht gespeichert werden.")));

    // A book without the events table: holidays and weeks are still shown.
    m_home->messages().clear();
    const QString path = m_home->file("Leer.mdb");
    // createEmpty without BookSchema::create leaves out Event_Tabelle, which eventMarkersFromBook
    // creates.
    QVERIFY(Book::createEmpty(path));
    Book book;
    QVERIFY(book.open(path));
    CalendarPanel p;
    p.setSettings(Settings::instance());
    p.setBook(&book);
    // Holiday and week-number cells are still filled even though reading events failed.
    QCOMPARE(p.grid()->text(1, 5), QStringLiteral("1-F"));
    QCOMPARE(p.grid()->text(3, 0), QStringLiteral("20"));
    QVERIFY(!m_home->messages().shown.isEmpty());
    QVERIFY(m_home->messages().shown.last().text.startsWith(
        QStringLiteral("Die Events konnten nicht gelesen werden.")));
}

void TestCalendarPanel::switches() {
    // Simple mode is forced first, so the opening checks see blank overflow cells and an empty
    // working days label.
    Settings::instance().calendarExtended = false;
    CalendarPanel p;
    p.setSettings(Settings::instance());
    p.setPeriod(2027, 2);
    QCOMPARE(p.extendedSwitch()->text(), QStringLiteral("Einfach"));
    QCOMPARE(p.workingDaysLabel()->text(), QString());
    // February 2027 starts on a Monday and has 28 days, so it fills rows 1 to 4 exactly. In simple
    // mode row 5 stays blank, week number column included.
    QCOMPARE(p.grid()->text(5, 0), QString());
    QCOMPARE(p.grid()->text(5, 1), QString());

    p.extendedSwitch()->click();
    QCOMPARE(p.extendedSwitch()->text(), QStringLiteral("Erweitert"));
    QVERIFY(Settings::instance().calendarExtended);
    // Extended mode fills row 5 with the next month, 1 March in the Monday column. February 2027
    // has 20 weekdays and no holiday, giving 20 and 0.
    QCOMPARE(p.grid()->text(5, 1), QStringLiteral("1"));
    QCOMPARE(p.workingDaysLabel()->text(), QStringLiteral("Arbtg.= 20 / FT = 0"));

    // Each switch flips its own label and writes its setting in the same step.
    QCOMPARE(p.eventsSwitch()->text(), QStringLiteral("E. On"));
    p.eventsSwitch()->click();
    QCOMPARE(p.eventsSwitch()->text(), QStringLiteral("E. Off"));
    QVERIFY(!Settings::instance().showEvents);
    QCOMPARE(p.prioritySwitch()->text(), QStringLiteral("F > E"));
    p.prioritySwitch()->click();
    QCOMPARE(p.prioritySwitch()->text(), QStringLiteral("E > F"));
    QVERIFY(Settings::instance().eventsOnTop);
    // The easy button toggles calendarEasy, here from on to off.
    p.easyButton()->click();
    QVERIFY(!Settings::instance().calendarEasy);
}

void TestCalendarPanel::eventMarkersFromBook() {
    const QString path = m_home->file("Kasse.mdb");
    QVERIFY(Book::createEmpty(path));
    Book book;
    QVERIFY(book.open(path));
    BookSchema::create(book, true, settingsPasswords());
    FixtureWrites fixture(book);
    // Both events carry the short text "-K", background 255 and text colour 65280. 14 May is also
    // Himmelfahrt, while 20 May is an ordinary Wednesday.
    Query q(book, "insert into Event_Tabelle (Termin, Event_kurz, Farbe, S_Farbe, multi, multistartende) "
                  "values (:Termin, '-K', 255, 65280, 0, -1)");
    for (const QDate& d : {QDate(2026, 5, 14), QDate(2026, 5, 20)}) {
        q.bind("Termin", d);
        q.exec();
    }

    CalendarPanel p;
    p.setSettings(Settings::instance());
    QCOMPARE(p.grid()->text(4, 3), QStringLiteral("20")); // no book yet
    p.setBook(&book);
    QCOMPARE(p.grid()->text(4, 3), QStringLiteral("20-K"));
    // The event's Farbe becomes the cell background and its S_Farbe the text colour, with the
    // stored numbers passed through as they are.
    QCOMPARE(p.grid()->colours()[4][3].background, 255);
    QCOMPARE(p.grid()->colours()[4][3].text, 65280);
    QCOMPARE(p.grid()->text(3, 4), QStringLiteral("14-F")); // F > E
    // With events on top, the event marker replaces the holiday marker on 14 May.
    p.prioritySwitch()->click();
    QCOMPARE(p.grid()->text(3, 4), QStringLiteral("14-K"));
    // Turning events off removes every event marker, so 14 May falls back to the holiday marker
    // whatever the priority.
    p.eventsSwitch()->click();
    QCOMPARE(p.grid()->text(4, 3), QStringLiteral("20"));
    QCOMPARE(p.grid()->text(3, 4), QStringLiteral("14-F"));
    // Events are switched back on, so the last check shows that detaching the book, not the
    // switch, removes the marker.
    p.eventsSwitch()->click();

    p.setBook(nullptr);
    QCOMPARE(p.grid()->text(4, 3), QStringLiteral("20"));
}

void TestCalendarPanel::clicks() {
    Settings::instance().calendarExtended = false;
    CalendarPanel p;
    p.setSettings(Settings::instance());
    auto* todo = new QTextEdit;
    auto* events = new QListWidget;
    p.setTodoWidget(todo);
    p.setEventsWidget(events);
    p.show();
    QVERIFY(p.listPanelShown()); // "Feiertage zeigen" by default
    QSignalSpy month(&p, &CalendarPanel::currentMonthAllRequested);
    QSignalSpy today(&p, &CalendarPanel::todayRequested);

    // May 2026 in simple mode: row 1 starts with empty cells; 1 May is a holiday (row 1, Fr).
    clickCell(p, 1, 1);
    QCOMPARE(month.count(), 1);
    clickCell(p, 1, 5); // holiday: closes the shown list panel
    QVERIFY(!p.listPanelShown());
    clickCell(p, 1, 5); // and opens it again
    QVERIFY(p.listPanelShown());
    // A holiday click reopens the holiday list, not the events widget.
    QVERIFY(!p.eventsShown());
    clickCell(p, 2, 1); // an ordinary day does nothing
    QVERIFY(p.listPanelShown());
    QCOMPARE(month.count(), 1);

    // Double click: today's bookings and the to-do list.
    QTest::mouseDClick(p.grid(), Qt::LeftButton, {}, p.grid()->cellRect(2, 2).center());
    QCOMPARE(today.count(), 1);
    QVERIFY(!p.listPanelShown());

    // With "easy" off, marked days do nothing; empty cells still show the month.
    p.easyButton()->click();
    clickCell(p, 1, 5);
    QVERIFY(!p.listPanelShown());
    // Another empty cell before 1 May, so the month request fires a second time.
    clickCell(p, 1, 2);
    QCOMPARE(month.count(), 2);
}

void TestCalendarPanel::listPanelState() {
    // Without a to-do list the panel cannot be closed; events need their list.
    {
        // The stored settings ask for a hidden events list, but with no widgets set the panel
        // keeps the holiday list shown.
        Settings::instance().calendarListShown = false;
        Settings::instance().calendarListIsEvents = true;
        CalendarPanel p;
        p.setSettings(Settings::instance());
        QVERIFY(p.listPanelShown());
        QVERIFY(!p.eventsShown());
        // Without a to-do widget or a calculator, those buttons and the list switch stay disabled.
        QVERIFY(!p.todoButton()->isEnabled());
        QVERIFY(!p.calculatorButton()->isEnabled());
        QVERIFY(!p.switchListButton()->isEnabled());
        QCOMPARE(p.switchListButton()->text(), QStringLiteral("Events"));
        // The calculator button depends only on this call, not on the widgets.
        p.setCalculatorAvailable(true);
        QVERIFY(p.calculatorButton()->isEnabled());
        QSignalSpy calc(&p, &CalendarPanel::calculatorRequested);
        p.calculatorButton()->click();
        QCOMPARE(calc.count(), 1);
    }
    // With both lists the saved state is restored and the buttons switch and store it.
    {
        Settings::instance().calendarListShown = true;
        Settings::instance().calendarListIsEvents = true;
        CalendarPanel p;
        p.setSettings(Settings::instance());
        p.setTodoWidget(new QTextEdit);
        p.setEventsWidget(new QListWidget);
        // The stored events choice takes effect here because both widgets now exist.
        QVERIFY(p.eventsShown());
        // The switch button names the list it would change to, so it reads "Feiertage" while
        // events are shown.
        QCOMPARE(p.switchListButton()->text(), QStringLiteral("Feiertage"));
        p.switchListButton()->click();
        QVERIFY(p.listPanelShown() && !p.eventsShown());
        QCOMPARE(p.switchListButton()->text(), QStringLiteral("Events"));
        QVERIFY(!Settings::instance().calendarListIsEvents);
        // The to-do button closes the list panel and clears calendarListShown.
        p.todoButton()->click();
        QVERIFY(!p.listPanelShown());
        QVERIFY(!Settings::instance().calendarListShown);
        // The events button reopens the panel on the events list and sets both stored flags.
        p.eventsButton()->click();
        QVERIFY(p.eventsShown());
        QVERIFY(Settings::instance().calendarListShown);
        QVERIFY(Settings::instance().calendarListIsEvents);
    }
}

void TestCalendarPanel::contextMenu() {
    const QString path = m_home->file("Kasse.mdb");
    QVERIFY(Book::createEmpty(path));
    Book book;
    QVERIFY(book.open(path));
    BookSchema::create(book, true, settingsPasswords());

    CalendarPanel p;
    p.setSettings(Settings::instance());
    {
        // Without a book or event editing, both event actions are disabled.
        auto menu = p.calendarMenu();
        QCOMPARE(menuTexts(*menu), (QStringList{"Design / Farben", "-", "Neues - Event  (aus)",
                                                "Event - Ändern (aus)", "-", "lokale Feiertage"}));
    }
    p.setBook(&book);
    // A book plus event editing enables only "new event"; editing still needs an event to edit.
    p.setEventEditingAvailable(true);
    {
        auto menu = p.calendarMenu();
        QCOMPARE(menuTexts(*menu).mid(2, 2), (QStringList{"Neues - Event ", "Event - Ändern (aus)"}));
    }
    {
        FixtureWrites fixture(book);
        // One event on 2 June 2026, while the displayed month is still May.
        Query(book, "insert into Event_Tabelle (Termin, Event_kurz, multi) values ('2026-06-02', '-A', 0)")
            .exec();
    }
    {
        auto menu = p.calendarMenu();
        QCOMPARE(menuTexts(*menu).at(3), QStringLiteral("Event - Ändern"));
        QSignalSpy edit(&p, &CalendarPanel::editEventRequested);
        // Triggering the now enabled edit action emits editEventRequested once.
        menu->actions().at(3)->trigger();
        QCOMPARE(edit.count(), 1);
    }
    // An event before the displayed month is not in its list.
    p.setPeriod(2026, 7);
    QCOMPARE(menuTexts(*p.calendarMenu()).at(3), QStringLiteral("Event - Ändern (aus)"));

    QSignalSpy design(&p, &CalendarPanel::designRequested);
    // Action 0 is "Design / Farben", which emits designRequested.
    p.calendarMenu()->actions().at(0)->trigger();
    QCOMPARE(design.count(), 1);
}

void TestCalendarPanel::colourKeys() {
    CalendarPanel p;
    p.setSettings(Settings::instance());
    CalendarColours colours;
    // Connecting coloursChanged to refresh lets the grid redraw from Settings after each pick.
    QObject::connect(&colours, &CalendarColours::coloursChanged, &p, &CalendarPanel::refresh);
    // The colour picker is replaced by a function returning a fixed colour, so no dialog opens.
    colours.chooseColour = [](const QColor&, const QString&) { return QColor(0x11, 0x22, 0x33); };
    colours.field("Heute")->click();
    // QColor(0x11, 0x22, 0x33) is stored as 0x332211: red goes to the lowest byte and blue to the
    // highest.
    QCOMPARE(Settings::instance().todayColour, 0x332211);
    QCOMPARE(p.grid()->colours()[3][2].background, 0x332211); // 12 May, today
    colours.textButton("Samstag")->click();
    QCOMPARE(Settings::instance().weekendTextColour, 0x332211);
    colours.field("aktuelle Kalenderwoche")->click();
    // The current week row, row 3, shows the new week number background in column 0.
    QCOMPARE(p.grid()->colours()[3][0].background, 0x332211);

    // A cancelled choice changes nothing.
    colours.chooseColour = [](const QColor&, const QString&) { return QColor(); };
    colours.field("Wochentage Standard")->click();
    // An invalid QColor counts as a cancel, so weekdayColour keeps the value of a fresh Settings.
    QCOMPARE(Settings::instance().weekdayColour, Settings().weekdayColour);

    Settings::instance().highlightColour = 0x445566;
    Settings::instance().activeTextColour = 0;
    // save writes only some colour keys. The checks below read them back both through Settings and
    // as raw ini entries.
    QVERIFY(colours.save());
    Settings stored;
    stored.read(Home::settingsFile());
    QCOMPARE(stored.todayColour, 0x332211);
    QCOMPARE(stored.weekendTextColour, 0x332211);
    QCOMPARE(stored.weekNumberColour, Settings().weekNumberColour); // written at exit, not here
    IniFile ini(Home::settingsFile());
    // "KWfarbe" is missing because save leaves out the week number colour, while the background
    // text key is written.
    QVERIFY(!ini.contains("Optionen", "KWfarbe"));
    QVERIFY(ini.contains("Optionen", "kalenderhintergrundschrift"));

    // Restores the colour settings to a fresh Settings' values and sets activeTextColour to
    // 0xFFFFFF, but leaves highlightColour as set above.
    colours.resetToDefaults();
    QCOMPARE(Settings::instance().todayColour, Settings().todayColour);
    QCOMPARE(Settings::instance().weekendTextColour, Settings().weekendTextColour);
    QCOMPARE(Settings::instance().weekNumberColour, Settings().weekNumberColour);
    QCOMPARE(Settings::instance().activeTextColour, 0xFFFFFF);
    QCOMPARE(Settings::instance().highlightColour, 0x445566);
}

// Expands to a main that creates the application object the widgets need and runs every test slot.
QTEST_MAIN(TestCalendarPanel)
#include "test_calendarpanel.moc"
