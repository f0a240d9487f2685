/*
 * Checks Encrypt and Decrypt under key sets of four numbers: round trips, output length and
 * character range, the replacement of zero output characters, refused keys and characters. It also
 * checks the stored helpers and the key parsing built on the settings' key.
 */
#include "app/crypt.h"
#include "app/settings.h"

#include <QtTest>

class TestCrypt : public QObject {
    Q_OBJECT

    static QString trimmed(const QString& s) {
        // Strips characters up to 32 from both ends. This removes the NUL padding Decrypt leaves
        // (emptyText gets four) while keeping inner spaces.
        int a = 0, b = s.size();
        while (a < b && s.at(a).unicode() <= 32)
            ++a;
        while (b > a && s.at(b - 1).unicode() <= 32)
            --b;
        return s.mid(a, b - a);
    }

private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<QString>("clear");
        QTest::newRow("default password") << "kulpo";
        QTest::newRow("umlauts") << QString::fromUtf8("Größe-Übel ßäöü");
        QTest::newRow("four") << "abcd";
        QTest::newRow("one") << "x";
        QTest::newRow("symbols") << "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
        // All printable Latin-1 characters from 33 to 255, leaving out DEL and the C1 controls 128
        // to 159.
        QString latin1;
        for (int c = 33; c <= 255; ++c)
            if (c != 127 && !(c >= 128 && c < 160))
                latin1 += QChar(c);
        QTest::newRow("printable latin-1") << latin1;
    }
    void roundTrip() {
        QFETCH(QString, clear);
        for (const auto& k :
             {std::array{17, 23, 41, 59}, std::array{1, 1, 1, 2}, std::array{120, 100, 119, 7}}) {
            // Only key sets whose (k1 + k3) * 255 and (k2 + k4) * 255 stay below 65536 are run.
            // For 120, 100, 119, 7 these are 60945 and 27285, so all three sets run.
            if ((k[0] + k[2]) * 255 >= 65536 || (k[1] + k[3]) * 255 >= 65536)
                continue;
            const QString s = Encrypt(clear, k[0], k[1], k[2], k[3]);
            // Every started group of four characters gives eight, e.g. 5 characters give (5 + 3) /
            // 4 * 8 = 16. The empty text does not follow this: it still gives eight (see
            // emptyText).
            QCOMPARE(s.size(), ((clear.size() + 3) / 4) * 8);
            // Output characters stay within 1 to 255, so none is NUL.
            for (QChar c : s)
                QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
            QCOMPARE(trimmed(Decrypt(s, k[0], k[1], k[2], k[3])), clear);
        }
    }

    void emptyText() {
        const QString s = Encrypt(QString(), 17, 23, 41, 59);
        // The empty text encrypts to one group of eight 255s and decrypts to four NULs.
        QCOMPARE(s, QString(8, QChar(255)));
        const QString d = Decrypt(s, 17, 23, 41, 59);
        QCOMPARE(d, QString(4, QChar(0)));
        QCOMPARE(trimmed(d), QString());
    }

    void fiveCharactersGiveSixteen() { QCOMPARE(Encrypt("abcde", 17, 23, 41, 59).size(), 16); }

    void zeroBytesAreReplaced() {
        // 256 = 0x0100: low byte zero -> 253, 1. A character pair producing 0 -> 255, 255.
        const QString s = Encrypt(QString(QChar(0)) + QChar(0) + QChar(1) + QChar(0), 1, 1, 1, 2);
        QCOMPARE(s.at(0).unicode(), 255);
        QCOMPARE(s.at(1).unicode(), 255);
        QCOMPARE(s.at(4).unicode(), 254); // w3 = 1
        QCOMPARE(s.at(5).unicode(), 1);
        // The key 1, 1, 1, 1 + 1 equals the 1, 1, 1, 2 used to decrypt, which turns 253, 1 back
        // into both 128s.
        const QString t = Encrypt(QString(QChar(128)) + QChar(128), 1, 1, 1, 1 + 1);
        QCOMPARE(t.at(0).unicode(), 253); // 256 = 0x0100
        QCOMPARE(t.at(1).unicode(), 1);
        QCOMPARE(Decrypt(t, 1, 1, 1, 2).left(2), QString(QChar(128)) + QChar(128));
    }

    void badKeys_data() {
        QTest::addColumn<int>("k1");
        QTest::addColumn<int>("k2");
        QTest::addColumn<int>("k3");
        QTest::addColumn<int>("k4");
        // A zero key, a key of 121 (just above the 120 accepted in roundTrip), and a set where k1
        // * k4 = k2 * k3 = 12.
        QTest::newRow("zero") << 0 << 23 << 41 << 59;
        QTest::newRow("121") << 17 << 121 << 41 << 59;
        QTest::newRow("determinant 0") << 2 << 4 << 3 << 6;
    }
    void badKeys() {
        QFETCH(int, k1);
        QFETCH(int, k2);
        QFETCH(int, k3);
        QFETCH(int, k4);
        // Bad keys give an empty result both ways, even for a text encrypted with a good key.
        QVERIFY(Encrypt("geheim", k1, k2, k3, k4).isEmpty());
        QVERIFY(Decrypt(Encrypt("geheim", 17, 23, 41, 59), k1, k2, k3, k4).isEmpty());
    }

    void charactersBeyondTheBoundAreRefused() {
        // The euro sign lies outside Latin-1 and is refused; ÿ is U+00FF, the last Latin-1
        // character, and is accepted.
        QVERIFY(!canEncrypt(QString::fromUtf8("Preis 5€"), 17, 23, 41, 59));
        QVERIFY(Encrypt(QString::fromUtf8("Preis 5€"), 17, 23, 41, 59).isEmpty());
        QVERIFY(canEncrypt(QString::fromUtf8("ÿ"), 17, 23, 41, 59));
    }

    void storedHelpersUseTheKeySetting() {
        // A fresh Settings must yield the key set 17, 23, 41, 59, since encryptStored's result is
        // compared with Encrypt under those numbers.
        const ScramblingKey key = Settings().scramblingKey();
        const QString stored = encryptStored("kulpo", key);
        QCOMPARE(stored, Encrypt("kulpo", 17, 23, 41, 59));
        QCOMPARE(decryptTrimmed(stored, key), QString("kulpo"));
        QCOMPARE(decryptForDisplay(stored, key), QString("kulpo"));
        QVERIFY(decryptTrimmed(stored, ScramblingKey::fromText("1,2,3,4")) != QString("kulpo"));
    }

    void keySetText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("default") << "17,23,41,59" << QList<int>{17, 23, 41, 59};
        QTest::newRow("spaces") << " 1, 2 ,3 ,4 " << QList<int>{1, 2, 3, 4};
        // Missing fields and text that is not a number read as 0, and spaces around numbers are
        // ignored.
        QTest::newRow("too few") << "5,6" << QList<int>{5, 6, 0, 0};
        QTest::newRow("not a number") << "a,2,3,4" << QList<int>{0, 2, 3, 4};
        QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
    }
    void keySetText() {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        const ScramblingKey k = ScramblingKey::fromText(text);
        QCOMPARE((QList<int>{k.k1, k.k2, k.k3, k.k4}), keys);
        // A key set with a zero scrambles nothing rather than something unreadable.
        if (keys.contains(0))
            QVERIFY(encryptStored("kulpo", k).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCrypt)
#include "test_crypt.moc"
