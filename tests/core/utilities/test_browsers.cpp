/*
 * Tests the browser helpers: which typed texts are accepted as addresses to open and in what form,
 * and the argument lists passed to each browser. It also covers finding browser programs on a
 * given search path, the hints for browsers that cannot be used, and the order in which the switch
 * buttons go round the browsers. The address test compares checkedAddress's result with the
 * expected text and requires an error message exactly when nothing is returned. The search-path
 * test builds a temporary bin directory with executable and non-executable files.
 */
#include "testsupport.h"
#include "utilities/browsers.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_browsers {

using namespace Browsers;

class TestBrowsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << "https://www.example.de/konto?a=1#x"
                               << "https://www.example.de/konto?a=1#x";
        // Blanks around the text are trimmed before it is checked.
        QTest::newRow("http, blanks around") << "  http://bank.example.de  "
                                             << "http://bank.example.de";
        QTest::newRow("bare www name") << "www.firma.de"
                                       << "http://www.firma.de";
        QTest::newRow("bare name with port and path") << "firma.de:8080/shop"
                                                      << "http://firma.de:8080/shop";
        // A domain with non-ASCII letters comes out in its ACE (xn--) form.
        QTest::newRow("umlaut domain") << "https://müller.de"
                                       << "https://xn--mller-kva.de";
        QTest::newRow("mailto") << "mailto:info@firma.de"
                                << "mailto:info@firma.de";
        QTest::newRow("file") << "file:///home/anna/notiz.html"
                              << "file:///home/anna/notiz.html";
        // Texts that start with a hyphen are refused, dotted or not, so none of them can reach a
        // browser as an option.
        QTest::newRow("option") << "-foo"
                                << "";
        QTest::newRow("long option") << "--incognito"
                                     << "";
        QTest::newRow("option with dot") << "-foo.de"
                                         << "";
        // A blank or a line break inside the text refuses it, so no second argument can come along
        // with the address.
        QTest::newRow("blank inside") << "www.firma.de --foo"
                                      << "";
        // Only http, https, mailto and file pass, and each needs a proper part after the colon:
        // http a host, file an absolute path, mailto an address.
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("ftp") << "ftp://firma.de"
                             << "";
        QTest::newRow("http without host") << "http:/pfad"
                                           << "";
        QTest::newRow("relative file") << "file:notiz.html"
                                       << "";
        QTest::newRow("mailto without address") << "mailto:"
                                                << "";
        QTest::newRow("plain word") << "Kontoauszug"
                                    << "";
        QTest::newRow("line break") << "https://a.de\n--x"
                                    << "";
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QString error;
        const auto checked = checkedAddress(text, &error);
        QCOMPARE(checked.value_or(QString()), opened);
        // An error is set exactly when no address is returned.
        QCOMPARE(error.isEmpty(), !opened.isEmpty());
        // A blank text has its own message, tested in emptyAddress, so the common refusal text is
        // checked only for texts that are not blank.
        if (opened.isEmpty() && !text.trimmed().isEmpty())
            QVERIFY2(error.contains("ist keine Adresse, die im Browser geöffnet werden kann"),
                     qPrintable(error));
    }

    void emptyAddress() {
        QString error;
        // Blanks alone count as no address at all, with a message of its own.
        QVERIFY(!checkedAddress("   ", &error));
        QCOMPARE(error, QString("Es ist keine Internet-Adresse angegeben."));
    }

    void argumentsEndOptions() {
        // Chrome and Brave get "--" before the address so that nothing after it is read as an
        // option; Firefox gets the address alone.
        QCOMPARE(arguments(Chrome, "https://a.de"), (QStringList{"--", "https://a.de"}));
        QCOMPARE(arguments(Brave, "https://a.de"), (QStringList{"--", "https://a.de"}));
        QCOMPARE(arguments(Firefox, "https://a.de"), QStringList{"https://a.de"});
    }

    void foundOnTheSearchPath() {
        TestHome home;
        const QString bin = home.file("bin");
        QVERIFY(QDir().mkpath(bin));
        // Each fake program is a shell script with owner read and execute rights, so it counts as
        // an executable browser.
        for (const char* name : {"chromium", "firefox-esr"}) {
            const QString path = bin + "/" + name;
            writeBytes(path, "#!/bin/sh\n");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Not executable: not a browser.
        writeBytes(bin + "/brave", "x");
        // Chrome is found as chromium and Firefox as firefox-esr, so a browser can be found under
        // more than one program name.
        QCOMPARE(findProgram(Chrome, {bin}), bin + "/chromium");
        QCOMPARE(findProgram(Firefox, {bin}), bin + "/firefox-esr");
        QCOMPARE(findProgram(Brave, {bin}), QString());
        QCOMPARE(findProgram(Edge, {bin}), QString());
        // Brave's file lacks the execute right, and Edge and Avg have no file at all.
        QCOMPARE(findProgram(Avg, {bin}), QString());
        // A browser that is not installed and a browser with no Linux build get different hints,
        // and the system browser gets none.
        QVERIFY(unavailableHint(Brave).startsWith("„Brave“ ist nicht installiert"));
        QCOMPARE(unavailableHint(Avg), QString("Den Browser „AVG“ gibt es für Linux nicht."));
        QCOMPARE(unavailableHint(System), QString());
    }

    // The switch buttons go round the browsers that can be used; the desktop's default is
    // always one of them.
    void cycle() {
        // Every browser except Avg counts as usable.
        const auto all = [](int n) { return n != Avg; };
        int n = Chrome;
        QList<int> seen;
        for (int i = 0; i < 5; ++i)
            seen << (n = next(n, all));
        // Starting from Chrome, the order runs Edge, Firefox, Brave, System and then back to
        // Chrome, passing over Avg.
        QCOMPARE(seen, (QList<int>{Edge, Firefox, Brave, System, Chrome}));
        const auto onlyFirefox = [](int n) { return n == Firefox; };
        // With only Firefox usable, next swings between Firefox and System; with nothing usable it
        // still lands on System.
        QCOMPARE(next(Firefox, onlyFirefox), int(System));
        QCOMPARE(next(System, onlyFirefox), int(Firefox));
        QCOMPARE(next(0, [](int) { return false; }), int(System));
        // An unknown number falls back to the System entry.
        QCOMPARE(browser(42).number, int(System));
        QCOMPARE(browser(Edge).caption, QString("IE: Edge"));
        QCOMPARE(browser(Edge).status, QString("Standard-Browser: Edge"));
    }
};

} // namespace test_browsers

QTEST_GUILESS_MAIN(test_browsers::TestBrowsers)
#include "test_browsers.moc"
