/*
 * Tests the company functions on a fresh ContractsFixture book. It covers automatic name suffixes
 * on create and refusals of empty, overlong and taken names. It also covers delete refusals while
 * bookings or cost centres use a company, and the placeholder that is never listed. Further tests
 * cover the letter index and its filter, the scrambled login password and the contract list of a
 * company. Pure helpers for list navigation and for turning address text into mail and web links
 * are tested without a book. Lookups must throw DbError when the book's tables are gone instead of
 * answering with a fallback.
 */
#include "app/crypt.h"
#include "contracts/costcentreedit.h"
#include "contracts/costcentrepayments.h"
#include "contracts/listnavigation.h"
#include "contractsfixture.h"

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_companies {

using namespace Companies;

class TestCompanies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Create reports the name it actually stored plus a notice, so the caller can show both when a
    // suffix was added.
    void duplicateNamesGetASuffixWithOneNotice() {
        ContractsFixture f;
        Company c;
        c.companyName = "Muster";
        auto first = create(f.book, c, settingsKey());
        QVERIFY(first.ok);
        QCOMPARE(first.name, QString("Muster"));
        QVERIFY(first.notice.isEmpty());
        auto second = create(f.book, c, settingsKey());
        QVERIFY(second.ok);
        QCOMPARE(second.name, QString("Muster_2"));
        QCOMPARE(second.notice, QString("Der Name der Firma wird automatisch umbenannt!"));
        // Names differing only in case are the same name, as they were for the old engine.
        c.companyName = "  muster ";
        auto third = create(f.book, c, settingsKey());
        // The input is trimmed and keeps its lower case. Two names already match it when case is
        // ignored, so it gets suffix _3.
        QCOMPARE(third.name, QString("muster_3"));
        QCOMPARE(names(f.book), (QStringList{"Muster", "Muster_2", "muster_3"}));
        QCOMPARE(numberOf(f.book, "Muster_2"), std::optional<qint64>(second.nr));
        QCOMPARE(nameOf(f.book, third.nr), std::optional<QString>("muster_3"));
    }

    void emptyOrOverlongNamesAreRefused() {
        ContractsFixture f;
        Company c;
        c.companyName = "   ";
        auto r = create(f.book, c, settingsKey());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QString("Es wurde noch kein Firmenname angegeben!"));
        // A 51-character name is refused with the general save message rather than a name message.
        // Count 0 shows that neither attempt wrote a row.
        c.companyName = QString(51, 'x');
        r = create(f.book, c, settingsKey());
        QVERIFY(!r.ok);
        QCOMPARE(r.message,
                 QString("Es ist ein Fehler beim Speichern aufgetreten, bitte Felder überprüfen!"));
        QCOMPARE(count(f.book), 0);
    }

    // updateRefusal and update give the same message, so the question can be asked before anything
    // is written.
    void renamingToItsOwnNameIsAllowedToAnothersRefused() {
        ContractsFixture f;
        const qint64 a = f.company("Alpha");
        f.company("Beta");
        auto c = *read(f.book, a, settingsKey());
        c.town = "Bonn";
        QVERIFY(updateRefusal(f.book, a, c, settingsKey()).isEmpty());
        QVERIFY(update(f.book, a, c, settingsKey()).ok);
        c.companyName = "ALPHA"; // only the case changes: still its own name
        QVERIFY(update(f.book, a, c, settingsKey()).ok);
        QCOMPARE(read(f.book, a, settingsKey())->companyName, QString("ALPHA"));
        QCOMPARE(read(f.book, a, settingsKey())->town, QString("Bonn"));
        c.companyName = "Beta";
        const QString taken = "Es gibt schon eine Firma, mit dem gleichen \" Name \" !";
        QCOMPARE(updateRefusal(f.book, a, c, settingsKey()), taken);
        auto r = update(f.book, a, c, settingsKey());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, taken);
        // The refused update left the name from the last successful update in place.
        QCOMPARE(read(f.book, a, settingsKey())->companyName, QString("ALPHA"));
        // The placeholder's name is taken too.
        c.companyName = "Keine Angabe";
        QCOMPARE(updateRefusal(f.book, a, c, settingsKey()), taken);
        QCOMPARE(updateQuestion("Alpha"),
                 QString("Sollen die gemachten Änderungen zur Firma :  \"  Alpha  \" übernehmen werden ?"));
    }

    // Three companies are used: one with a booking, one with a cost centre and one with nothing.
    void deletingIsRefusedWhileSomethingPointsToTheCompany() {
        ContractsFixture f;
        const qint64 booked = f.company("Gebucht");
        const qint64 contracted = f.company("Vertrag");
        const qint64 free = f.company("Frei");
        TestBooking b;
        b.date = d(1, 3, 2024);
        b.amount = -5;
        b.company = int(booked);
        addTestBooking(f.book, b);
        f.create(f.contract("Strom", contracted, d(1, 3, 2024)));
        // The contract's bookings would refuse first; without them the cost centre still does.
        CostCentres::deleteFrom(f.book, *CostCentres::numberOf(f.book, "Strom"), d(1, 1, 2000));

        // Bookings are checked before cost centres, so the booked company reports bookings.
        QCOMPARE(remove(f.book, booked),
                 QString("Diese Firma kann nicht gelöscht werden, da noch Buchungen vorhanden sind!"));
        // The contract's bookings were all removed above, so only the cost centre remains to
        // refuse the delete.
        QCOMPARE(remove(f.book, contracted),
                 QString("Diese Firma kann nicht gelöscht werden, da noch zugehörige Kostenstellen vorhanden "
                         "sind!"));
        QVERIFY(!deleteRefusal(f.book, kPlaceholder).isEmpty());
        // The placeholder is not counted, so three created companies give 3 even though the
        // refusal above left it in place.
        QCOMPARE(count(f.book), 3);
        QCOMPARE(deleteQuestion("Frei"), QString("Soll die Firma \" Frei \" wirklich gelöscht werden ?"));
        QVERIFY(remove(f.book, free).isEmpty());
        QCOMPARE(names(f.book), (QStringList{"Gebucht", "Vertrag"}));
    }

    // overviewText takes the number shown and the total number of companies.
    void placeholderIsNeverListedOrCounted() {
        ContractsFixture f;
        QCOMPARE(count(f.book), 0);
        QVERIFY(names(f.book).isEmpty());
        QVERIFY(letterIndex(f.book).isEmpty());
        f.company("Kaufland");
        QCOMPARE(count(f.book), 1);
        QCOMPARE(names(f.book), QStringList{"Kaufland"});
        QCOMPARE(names(f.book, "K"), QStringList{"Kaufland"});
        QCOMPARE(letterIndex(f.book), QStringList{"K"});
        QVERIFY(!find(f.book, "Keine Angabe", settingsKey()));
        QCOMPARE(overviewText(1, count(f.book)), QString("Firmenübersicht  (1 gezeigt, von 1 Firmen)"));
    }

    void letterIndexAndFilter() {
        ContractsFixture f;
        for (const char* n : {"apfel", "Anton", "Äpfel", "birne", "'t Hoekje", "Zoo", "ärger", "100%"})
            f.company(QString::fromUtf8(n));
        // The index holds the first characters, upper-cased. "apfel" and "Anton" share A, and Ä
        // forms its own entry apart from A.
        QCOMPARE(letterIndex(f.book), QString::fromUtf8("'|1|A|Ä|B|Z").split('|'));
        QCOMPARE(names(f.book, "A"), (QStringList{"Anton", "apfel"}));
        // The filter ignores case, so "a" selects the same names as "A".
        QCOMPARE(names(f.book, "a"), (QStringList{"Anton", "apfel"}));
        QCOMPARE(names(f.book, QString::fromUtf8("Ä")), QString::fromUtf8("Äpfel|ärger").split('|'));
        QCOMPARE(names(f.book, "'"), QStringList{"'t Hoekje"});
        QCOMPARE(names(f.book, "1"), QStringList{"100%"});
        // "%" and "_" select nothing, so neither acts as a pattern wildcard matching every name.
        // "100%" appears only under "1".
        QVERIFY(names(f.book, "%").isEmpty());
        QVERIFY(names(f.book, "_").isEmpty());
        // The current company stays while it fits the letter, in either case.
        const QStringList a = names(f.book, "A");
        // currentAfterRefill takes the refilled list, the current name, the letter and a flag. The
        // current name stays while it starts with the letter. Otherwise the first entry is chosen.
        // With the flag set the first entry is chosen even though apfel fits, and an empty list
        // gives an empty name.
        QCOMPARE(currentAfterRefill(a, "apfel", "A", false), QString("apfel"));
        QCOMPARE(currentAfterRefill(a, "birne", "A", false), QString("Anton"));
        QCOMPARE(currentAfterRefill(a, "apfel", "A", true), QString("Anton"));
        QCOMPARE(currentAfterRefill({}, "apfel", "C", false), QString());
    }

    // Quotes, semicolons and a comment marker in the name and notes are written and read back
    // unchanged. The suffix is appended after the whole quoted name.
    void aNameWithAQuoteRoundTrips() {
        ContractsFixture f;
        Company c;
        c.companyName = "O'Neil's Pub";
        c.notes = "Bar; 'x' -- \"y\"";
        const auto r = create(f.book, c, settingsKey());
        QVERIFY(r.ok);
        const auto back = find(f.book, "O'Neil's Pub", settingsKey());
        QVERIFY(back);
        QCOMPARE(back->notes, c.notes);
        QCOMPARE(numberOf(f.book, "O'Neil's Pub"), std::optional<qint64>(r.nr));
        QCOMPARE(names(f.book, "O"), QStringList{"O'Neil's Pub"});
        auto again = create(f.book, c, settingsKey());
        QCOMPARE(again.name, QString("O'Neil's Pub_2"));
    }

    void lookupsReportAFailingBookInsteadOfThePlaceholder() {
        ContractsFixture f;
        f.company("Muster");
        // An unknown name gives nullopt, not the placeholder's number.
        QCOMPARE(numberOf(f.book, "gibt es nicht"), std::nullopt);
        fixtureExec(f.book, "drop view Abfrage2");
        fixtureExec(f.book, "drop view Kostenstellenabfrage");
        fixtureExec(f.book, "drop table Adressen_TB");
        // With Adressen_TB gone each lookup throws DbError instead of returning an empty or
        // fallback answer.
        QVERIFY_THROWS_EXCEPTION(DbError, numberOf(f.book, "Muster"));
        QVERIFY_THROWS_EXCEPTION(DbError, nameOf(f.book, 2));
        QVERIFY_THROWS_EXCEPTION(DbError, names(f.book));
    }

    void loginPasswordIsScrambledAndComesBack() {
        ContractsFixture f;
        Company c;
        c.companyName = "Bank";
        c.userName = "max";
        c.password = QString::fromUtf8(" Gehe1m!§äß ");
        const auto r = create(f.book, c, settingsKey());
        QVERIFY(r.ok);
        // The stored column must be non-empty and must not contain the clear text, while read
        // returns the password exactly, including its spaces.
        const QString stored =
            Query::scalar(f.book, "select Pwort from Adressen_TB where AdressenNr = :n", {{"n", r.nr}})
                .toString();
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains("Gehe1m"));
        QCOMPARE(read(f.book, r.nr, settingsKey())->password, c.password);

        // The fourth argument states whether the main password is present. Without it the call is
        // refused and asks for focus on the main password field before the company's login is
        // looked at.
        auto locked = loginForClipboard(f.book, r.nr, LoginPart::Password, false, settingsKey());
        QVERIFY(!locked.ok);
        QVERIFY(locked.focusMainPassword);
        QCOMPARE(locked.message, QString("Nicht möglich, das Main-Passwort fehlt, bitte eintragen!"));
        // Only the clipboard text is trimmed. The stored password keeps its spaces.
        auto pw = loginForClipboard(f.book, r.nr, LoginPart::Password, true, settingsKey());
        QVERIFY(pw.ok);
        QCOMPARE(pw.text, QString::fromUtf8("Gehe1m!§äß")); // trimmed for the clipboard
        QCOMPARE(loginForClipboard(f.book, r.nr, LoginPart::User, true, settingsKey()).text, QString("max"));

        // An empty login: the lock is reported first, then what is missing.
        const qint64 empty = f.company("Leer");
        // Even for a company with no login stored, a missing main password is reported first. The
        // empty password and the empty user name are reported only once it is present.
        QVERIFY(
            loginForClipboard(f.book, empty, LoginPart::Password, false, settingsKey()).focusMainPassword);
        QCOMPARE(loginForClipboard(f.book, empty, LoginPart::Password, true, settingsKey()).message,
                 QString("Es wurde noch kein PW eingetragen!"));
        QCOMPARE(loginForClipboard(f.book, empty, LoginPart::User, true, settingsKey()).message,
                 QString("Es wurde noch kein Benutzer eingetragen!"));
        // No login stored reads back as an empty string, not as scrambled text.
        QCOMPARE(read(f.book, empty, settingsKey())->password, QString());
    }

    void aPasswordThatCannotBeStoredIsRefused() {
        ContractsFixture f;
        const qint64 nr = f.company("Portal");
        auto c = *read(f.book, nr, settingsKey());
        c.password = "alt";
        QVERIFY(update(f.book, nr, c, settingsKey()).ok);
        const QString before =
            Query::scalar(f.book, "select Pwort from Adressen_TB where AdressenNr = :n", {{"n", nr}})
                .toString();
        // Two kinds of values are refused: a CJK string and a password one character over
        // kMaxPassword. passwordProblem names the reason, and both update and create return
        // exactly that message.
        for (const QString& bad : {QString::fromUtf8("密码密码"), QString(kMaxPassword + 1, 'a')}) {
            c.password = bad;
            const QString problem = passwordProblem(bad, settingsKey());
            QVERIFY(!problem.isEmpty());
            const auto r = update(f.book, nr, c, settingsKey());
            QVERIFY(!r.ok);
            QCOMPARE(r.message, problem);
            Company fresh;
            fresh.companyName = "Neu";
            fresh.password = bad;
            QCOMPARE(create(f.book, fresh, settingsKey()).message, problem);
        }
        // The refused updates left the stored scrambled value untouched, and the refused create
        // added no "Neu".
        QCOMPARE(Query::scalar(f.book, "select Pwort from Adressen_TB where AdressenNr = :n", {{"n", nr}})
                     .toString(),
                 before);
        QCOMPARE(read(f.book, nr, settingsKey())->password, QString("alt"));
        QVERIFY(!find(f.book, "Neu", settingsKey()));
        // The longest one that fits the column is kept whole.
        c.password = QString(kMaxPassword, 'z');
        QVERIFY(update(f.book, nr, c, settingsKey()).ok);
        QCOMPARE(read(f.book, nr, settingsKey())->password, c.password);
    }

    void contractsOfACompany() {
        ContractsFixture f;
        const qint64 nr = f.company("Stadtwerke");
        f.create(f.contract("Wasser", nr, d(1, 2, 2024)));
        const qint64 gas = f.create(f.contract("Gas", nr, d(1, 1, 2024)));
        CostCentres::setInactive(f.book, gas, true);
        // The last argument selects active contracts only. Gas was set inactive, so only Wasser is
        // listed.
        auto active = contracts(f.book, nr, "Stadtwerke", true);
        QCOMPARE(active.rows.size(), 1);
        QCOMPARE(active.rows.at(0).name, QString("Wasser"));
        QCOMPARE(active.footer, QString("1 aktive Verträge"));
        QCOMPARE(active.title, QString("Laufende Verträge: Stadtwerke"));
        auto all = contracts(f.book, nr, "Stadtwerke", false);
        QCOMPARE(all.rows.size(), 2);
        // Gas starts on 01.01.2024 and Wasser on 01.02.2024, so Gas comes first in the full list.
        QCOMPARE(all.rows.at(0).name, QString("Gas")); // by contract start
        QCOMPARE(all.footer, QString("2 aktive + inaktive Verträge"));
    }

    void navigationWraps_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("expected");
        using M = ListNavigation::Move;
        // Each row gives the current index in a list of 5, a move and the expected index. First on
        // the first entry and Last on the last entry wrap to the other end, as do Previous on
        // index 0 and Next on index 4.
        QTest::newRow("first from middle") << 2 << int(M::First) << 0;
        QTest::newRow("first on first") << 0 << int(M::First) << 4;
        QTest::newRow("previous on first") << 0 << int(M::Previous) << 4;
        QTest::newRow("previous") << 3 << int(M::Previous) << 2;
        QTest::newRow("next on last") << 4 << int(M::Next) << 0;
        QTest::newRow("last on last") << 4 << int(M::Last) << 0;
        QTest::newRow("last") << 1 << int(M::Last) << 4;
    }
    void navigationWraps() {
        QFETCH(int, current);
        QFETCH(int, move);
        QFETCH(int, expected);
        QCOMPARE(ListNavigation::step(current, 5, ListNavigation::Move(move)), expected);
        // For an empty list every move gives -1.
        QCOMPARE(ListNavigation::step(0, 0, ListNavigation::Move(move)), -1);
    }

    // Each row gives the field text and the mail and web link expected from it, where an empty
    // string means no link is opened.
    void addressFieldsOpenOnlyMailAndWebAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("web");
        QTest::newRow("empty") << "  "
                               << ""
                               << "";
        QTest::newRow("plain address") << " info@stadtwerke.de "
                                       << "mailto:info@stadtwerke.de"
                                       << "";
        QTest::newRow("mailto given") << "mailto:a@b.de"
                                      << "mailto:a@b.de"
                                      << "";
        // An address with a query part gives no mail link, so nothing after "?" reaches the mail
        // program.
        QTest::newRow("attachment smuggled") << "a@b.de?attach=/etc/passwd"
                                             << ""
                                             << "";
        QTest::newRow("no at sign") << "stadtwerke.de"
                                    << ""
                                    << "http://stadtwerke.de";
        QTest::newRow("www") << "www.stadtwerke.de"
                             << ""
                             << "http://www.stadtwerke.de";
        QTest::newRow("https") << "https://kunden.example.de/login"
                               << ""
                               << "https://kunden.example.de/login";
        // A local path, a file URL and any other scheme give neither link.
        QTest::newRow("local file") << "/etc/passwd"
                                    << ""
                                    << "";
        QTest::newRow("file url") << "file:///home/x/brief.pdf"
                                  << ""
                                  << "";
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << ""
                                      << "";
    }
    void addressFieldsOpenOnlyMailAndWebAddresses() {
        QFETCH(QString, text);
        QFETCH(QString, mail);
        QFETCH(QString, web);
        QCOMPARE(mailtoAddress(text), mail);
        QCOMPARE(homepageAddress(text), web);
    }
};

} // namespace test_companies

// The test runs under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(test_companies::TestCompanies)
#include "test_companies.moc"
