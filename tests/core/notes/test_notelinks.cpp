#include "notes/notelinks.h"

#include <QtTest>

class TestNoteLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void found_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("web addresses") << "siehe https://example.de/a?b=1 und www.test.de."
                                       << QStringList{"https://example.de/a?b=1", "www.test.de"};
        QTest::newRow("mail") << "(mailto:info@firma.de), oder hans.mueller@web.de!"
                              << QStringList{"mailto:info@firma.de", "hans.mueller@web.de"};
        QTest::newRow("none") << "Milch, Brot 3.50 Euro; www ist kein Name" << QStringList{};
        QTest::newRow("other schemes are plain text") << "file:///etc/passwd ftp://x.de" << QStringList{};
    }
    void found() {
        QFETCH(QString, text);
        QFETCH(QStringList, addresses);
        QStringList got;
        for (const auto& [start, length] : NoteLinks::find(text))
            got << text.mid(start, length);
        QCOMPARE(got, addresses);
    }

    void atPosition() {
        const QString text = "Termin: www.amt.de/form bitte";
        QCOMPARE(NoteLinks::at(text, 10), QString("www.amt.de/form"));
        QCOMPARE(NoteLinks::at(text, 3), QString());
    }

    void openable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << "http://example.de/x"
                              << "http://example.de/x";
        QTest::newRow("https with blanks around") << "  https://bank.de  "
                                                  << "https://bank.de";
        QTest::newRow("www") << "www.example.de"
                             << "http://www.example.de";
        QTest::newRow("mailto") << "mailto:a@b.de"
                                << "mailto:a@b.de";
        QTest::newRow("plain mail") << "a.b@c.de"
                                    << "mailto:a.b@c.de";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("program") << "/usr/bin/xterm"
                                 << "";
        QTest::newRow("text with blanks") << "www.a.de rm -rf"
                                          << "";
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void openable() {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(NoteLinks::openable(text), address);
    }
};

QTEST_GUILESS_MAIN(TestNoteLinks)
#include "test_notelinks.moc"
