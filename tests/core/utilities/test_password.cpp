/*
 * Tests the main password and the bank data of a book: PBKDF2-SHA-256 against published vectors,
 * the salted hash format and its verification, and telling older scrambled stored values apart
 * from hashes. It covers upgrading a scrambled value to a hash on the first successful check, the
 * journal entries of a password change, resetting, and the remembered answer of the default check.
 * It also covers writing and reading encrypted bank data and finding a window by part of its
 * title. BookFixture opens a new book and attaches a MainPassword to it. Its column helper reads
 * stored values straight from the table, so tests can see what is actually written.
 */
#include "app/crypt.h"
#include "app/settings.h"
#include "store/journal.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "utilities/bankdata.h"
#include "utilities/mainpassword.h"
#include "utilities/passwordhash.h"
#include "utilities/windowsystem.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Members are built in declaration order, so the book exists before password is attached to it,
// and password is destroyed before the book.
struct BookFixture {
    TestHome home;
    Book book;
    MainPassword password;
    BookFixture() {
        openNewBook(book, home.file("p.mdb"), false);
        password.setBook(&book, settingsKey());
    }
    QString column(const QString& name) {
        // Reads the single value with Query::scalar, going round MainPassword and BankData so the
        // tests see the stored text itself.
        return Query::scalar(book, QStringLiteral("select %1 from Zusatztabelle").arg(name)).toString();
    }
};

} // namespace

class TestPassword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Published PBKDF2-HMAC-SHA-256 vectors.
    void pbkdf2Vectors_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("hex");
        // Each row gives the password, the salt, the iteration count, the output length in bytes
        // and the expected key in hex; the last row asks for 40 bytes, more than one 32-byte
        // SHA-256 block, so a second block and its truncation are tested.
        QTest::newRow("c=1") << QByteArray("password") << QByteArray("salt") << 1 << 32
                             << QByteArray(
                                    "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("c=2") << QByteArray("password") << QByteArray("salt") << 2 << 32
                             << QByteArray(
                                    "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                                << QByteArray(
                                       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        QTest::newRow("two blocks") << QByteArray("passwordPASSWORDpassword")
                                    << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096 << 40
                                    << QByteArray(
                                           "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"
                                           "c635518c7dac47e9");
    }
    void pbkdf2Vectors() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(int, length);
        QFETCH(QByteArray, hex);
        // The key is compared as lower-case hex, the form toHex produces.
        QCOMPARE(PasswordHash::pbkdf2Sha256(password, salt, iterations, length).toHex(), hex);
    }

    void hashFitsTheColumnAndVerifies() {
        TestHome home;
        // The password mixes umlauts, a euro sign, CJK characters and a trailing blank, so both
        // UTF-8 handling and exact comparison are tested.
        const QString pw = QString::fromUtf8("Größe € 漢字 ");
        const QString h = PasswordHash::hash(pw);
        // The whole encoded hash must fit into 100 characters.
        QVERIFY(h.size() <= 100);
        QVERIFY(PasswordHash::isHash(h));
        // The plain password must not show up in the stored text.
        QVERIFY(!h.contains(pw.trimmed()));
        QVERIFY(PasswordHash::verify(pw, h, settingsKey()));
        QVERIFY(!PasswordHash::verify(pw.trimmed(), h, settingsKey())); // compared exactly as typed
        QVERIFY(!PasswordHash::verify(QString(), h, settingsKey()));
        QVERIFY(PasswordHash::hash(pw) != h); // fresh salt each time

        // A check should stay quick enough to run on every keystroke.
        QElapsedTimer t;
        t.start();
        PasswordHash::verify(pw, h, settingsKey());
        // The time is only logged; no limit is asserted.
        qInfo("one check: %lld ms", t.elapsed());
    }

    void oldScrambledValuesAreToldApart_data() {
        QTest::addColumn<QString>("clear");
        QTest::newRow("default") << "kulpo";
        QTest::newRow("dollar signs") << "$$$$$$$$$$$$";
        QTest::newRow("hash-like text") << "$pbkdf2-sha256$1$abcd$abcd";
        QTest::newRow("umlauts") << QString::fromUtf8("Bärenhöhle");
    }
    void oldScrambledValuesAreToldApart() {
        QFETCH(QString, clear);
        TestHome home;
        // encryptStored gives the older reversible form, which isHash must not take for a hash,
        // even when the clear text itself looks like one.
        const QString scrambled = encryptStored(clear, settingsKey());
        QVERIFY(!PasswordHash::isHash(scrambled));
        // verify accepts the old form as well as hashes, and still refuses a different password.
        QVERIFY(PasswordHash::verify(clear, scrambled, settingsKey()));
        QVERIFY(!PasswordHash::verify(clear + "x", scrambled, settingsKey()));
    }

    void malformedHashesNeverMatch_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        // Each row keeps the $pbkdf2-sha256$ shape but breaks one part: zero iterations,
        // characters outside base64, or an empty key.
        QTest::newRow("zero iterations") << "$pbkdf2-sha256$0$c2FsdHNhbHQ$a2V5a2V5";
        QTest::newRow("bad base64") << "$pbkdf2-sha256$1000$c2Fs!!$a2V5a2V5";
        QTest::newRow("missing key") << "$pbkdf2-sha256$1000$c2FsdHNhbHQ$";
    }
    void malformedHashesNeverMatch() {
        QFETCH(QString, stored);
        TestHome home;
        QVERIFY(!PasswordHash::isHash(stored));
        // Neither an ordinary password, nor an empty one, nor the stored text itself may match.
        for (const QString& pw : {QStringLiteral("kulpo"), QString(), stored})
            QVERIFY(!PasswordHash::verify(pw, stored, settingsKey()));
    }

    void newBookHasTheDefaultAndIsUpgradedOnFirstCheck() {
        BookFixture f;
        const QString old = f.column("adminpw");
        QVERIFY(!PasswordHash::isHash(old)); // a new book stores the scrambled default
        MainPassword& mp = f.password;
        // The check is case-sensitive, and an empty password fails.
        QVERIFY(!f.password.check("Kulpo"));
        QVERIFY(!f.password.check(QString()));
        QCOMPARE(f.column("adminpw"), old); // a failed check writes nothing
        // The first successful check replaces the scrambled default with a hash, and stored()
        // reports the new value.
        QVERIFY(f.password.check("kulpo"));
        const QString upgraded = f.column("adminpw");
        QVERIFY(PasswordHash::isHash(upgraded));
        QCOMPARE(mp.stored(), upgraded);
        QVERIFY(mp.isDefault("kulpo"));
        QVERIFY(f.password.check("kulpo"));
        QCOMPARE(f.column("adminpw"), upgraded); // upgraded once only

        // The default check at opening upgrades as well.
        {
            // Writing the old scrambled value back inside a FixtureWrites scope stands for a book
            // that has not been upgraded yet.
            FixtureWrites fixture(f.book);
            Query put(f.book, QStringLiteral("update Zusatztabelle set adminpw = :adminpw"));
            put.bind(QStringLiteral("adminpw"), old);
            put.exec();
        }
        mp.setBook(&f.book, settingsKey());
        // Right after setBook the loaded value is still the scrambled one; the isDefault check
        // that follows writes the hash to the table.
        QVERIFY(!PasswordHash::isHash(mp.stored()));
        QVERIFY(mp.isDefault("kulpo"));
        QVERIFY(PasswordHash::isHash(f.column("adminpw")));

        // Opening the book again reads the hashed value.
        mp.setBook(nullptr, settingsKey());
        QVERIFY(!f.password.check("kulpo"));
        mp.setBook(&f.book, settingsKey());
        QVERIFY(f.password.check("kulpo"));
    }

    // Replacing the old scrambled form is no change by the user: nothing to take back and no
    // trace in the journal. A change by the user is journalled and undoable with hashes only,
    // also when the book still held the old form.
    void journalNeverHoldsTheOldForm() {
        // Runs once with the upgrade done by an earlier check, and once with the book still
        // holding the scrambled value when the password is changed.
        for (const bool checkedFirst : {true, false}) {
            BookFixture f;
            if (checkedFirst) {
                QVERIFY(f.password.check("kulpo"));
                QVERIFY(PasswordHash::isHash(f.column("adminpw")));
                // The upgrade leaves nothing to undo and no journal entry.
                QVERIFY(!Journal::nextUndo(f.book));
                QVERIFY(Journal::entries(f.book).isEmpty());
            }
            QVERIFY(f.password.change("neu"));
            const auto next = Journal::nextUndo(f.book);
            QVERIFY(next);
            QCOMPARE(next->subject, QString("Hauptpasswort geändert"));
            // Undo, redo and undo again leave the default password in force, which the checks
            // after setBook confirm.
            QVERIFY(Journal::undo(f.book).done);
            QVERIFY(Journal::redo(f.book).done);
            QVERIFY(Journal::undo(f.book).done);
            // Every adminpw value recorded before or after a change, in any row of any entry, must
            // be a hash, so undoing never writes the scrambled form back.
            for (const JournalEntry& e : Journal::entries(f.book))
                for (const JournalRow& row : Journal::rows(f.book, e.id))
                    for (const auto& value : row.before + row.after)
                        if (value.first == QLatin1String("adminpw"))
                            QVERIFY(PasswordHash::isHash(value.second.toString()));
            f.password.setBook(&f.book, settingsKey());
            QVERIFY(f.password.check("kulpo"));
            QVERIFY(!f.password.check("neu"));
        }
    }

    void changeAndReset() {
        BookFixture f;
        MainPassword& mp = f.password;
        // Leading and trailing blanks are kept: only the exact text passes, not the trimmed one.
        QVERIFY(mp.change("  geheim 2 "));
        QVERIFY(PasswordHash::isHash(f.column("adminpw")));
        QVERIFY(!f.password.check("kulpo"));
        QVERIFY(!f.password.check("geheim 2"));
        QVERIFY(f.password.check("  geheim 2 "));
        QVERIFY(!mp.isDefault("kulpo"));
        QVERIFY(!mp.change(QString())); // an empty password is never stored
        QVERIFY(f.password.check("  geheim 2 "));

        // isResetCode matches the typed code against the expected one, and empty input never
        // passes, even against an empty expected code as checked at the end.
        QVERIFY(!MainPassword::isResetCode(QString(), "4711"));
        QVERIFY(!MainPassword::isResetCode("1234", "4711"));
        QVERIFY(MainPassword::isResetCode("4711", "4711"));
        // reset stores the default text given by the caller, which then counts as the default.
        QVERIFY(mp.reset("kulpo"));
        QVERIFY(mp.isDefault("kulpo"));
        QVERIFY(f.password.check("kulpo"));

        // Both values are the caller's (the settings').
        QVERIFY(!mp.isDefault("anfang"));
        QVERIFY(mp.reset("anfang"));
        QVERIFY(mp.isDefault("anfang"));
        QVERIFY(f.password.check("anfang"));
        QVERIFY(!MainPassword::isResetCode(QString(), QString()));
    }

    // The default check is slow on purpose: its answer is kept for the stored value, and an
    // answer taken from elsewhere counts only while that value is still stored.
    void defaultAnswerRememberedUntilThePasswordChanges() {
        BookFixture f;
        MainPassword& mp = f.password;
        QVERIFY(mp.change("kulpo"));
        const QString first = mp.stored();
        // knowsDefault stays false until isDefault has run once and remembered its answer for the
        // value now stored.
        QVERIFY(!mp.knowsDefault("kulpo"));
        QVERIFY(mp.isDefault("kulpo"));
        QVERIFY(mp.knowsDefault("kulpo"));
        QVERIFY(!mp.knowsDefault("anders")); // another default text is checked anew
        QVERIFY(mp.change("geheim"));
        // A change of the password drops the remembered answer.
        QVERIFY(!mp.knowsDefault("kulpo"));
        mp.rememberDefault("kulpo", first, true); // for the value before: dropped
        QVERIFY(!mp.knowsDefault("kulpo"));
        QVERIFY(!mp.isDefault("kulpo"));
        // An answer remembered for the value now stored is used as given.
        mp.rememberDefault("geheim", mp.stored(), true);
        QVERIFY(mp.knowsDefault("geheim") && mp.isDefault("geheim"));
    }

    void withoutSettingsRowNothingPassesOrChanges() {
        BookFixture f;
        // Without a settings row, isLoaded is false, checks and changes fail, and bank data can be
        // neither read nor written.
        fixtureExec(f.book, "delete from Zusatztabelle");
        MainPassword& mp = f.password;
        mp.setBook(&f.book, settingsKey());
        QVERIFY(!mp.isLoaded());
        QVERIFY(!f.password.check("kulpo"));
        QVERIFY(!mp.change("neu"));
        QVERIFY(!f.password.check("neu"));
        QVERIFY(!BankData::read(f.book, settingsKey()));
        BankData d;
        d.bankuser = "4711";
        QVERIFY(!d.write(f.book, settingsKey()));
    }

    void bankDataRoundTrip() {
        BookFixture f;
        // simpel is set to 0 first, so the write can be seen to turn it to -1.
        fixtureExec(f.book, "update Zusatztabelle set simpel = 0");
        BankData d;
        // The address holds ?, & and single quotes, which must come back unchanged.
        d.bankzugang = "https://banking.example.de/login?x=1&y='2'";
        d.bankuser = "12345678";
        d.pin = QString::fromUtf8("Pin-äöü 1");
        d.bankhilfe = "Online-B";
        d.iban = "DE02120300000000202051";
        d.bic = "BYLADEM1001";
        QString error;
        QVERIFY(d.write(f.book, settingsKey(), &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(f.column("simpel").toInt(), -1);
        const QString stored = f.column("passwort");
        // The PIN is stored encrypted: the column does not contain it, and decryptForDisplay turns
        // it back into the typed text.
        QVERIFY(!stored.contains("Pin"));
        QCOMPARE(decryptForDisplay(stored, settingsKey()), d.pin);
        const auto back = BankData::read(f.book, settingsKey());
        QVERIFY(back);
        QCOMPARE(back->bankzugang, d.bankzugang);
        QCOMPARE(back->bankuser, d.bankuser);
        QCOMPARE(back->pin, d.pin);
        QCOMPARE(back->bankhilfe, d.bankhilfe);
        QCOMPARE(back->iban, d.iban);
        QCOMPARE(back->bic, d.bic);

        // A PIN of the longest length still fits its column; an empty one reads empty.
        d.pin = QString(24, QLatin1Char('9'));
        QVERIFY(d.write(f.book, settingsKey()));
        QCOMPARE(BankData::read(f.book, settingsKey())->pin, d.pin);
        d.pin.clear();
        QVERIFY(d.write(f.book, settingsKey()));
        QCOMPARE(BankData::read(f.book, settingsKey())->pin, QString());
    }

    void bankDataThatCannotBeStoredChangesNothing_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // field indexes the fields array in the test: 0 the address, 1 the user, 2 the PIN, 3 the
        // window-title part.
        QTest::newRow("pin too long") << 2 << QString(25, QLatin1Char('1'))
                                      << QString::fromUtf8("Die Pin darf höchstens 24 Zeichen lang sein!");
        // € lies outside Latin-1, so this PIN cannot be stored.
        QTest::newRow("pin beyond latin-1")
            << 2 << QString::fromUtf8("€uro")
            << QString::fromUtf8("Die Pin enthält Zeichen, die nicht gespeichert werden "
                                 "können! Bitte nur Buchstaben, Ziffern und übliche "
                                 "Sonderzeichen verwenden.");
        QTest::newRow("address too long")
            << 0 << QString(251, QLatin1Char('a'))
            << QString::fromUtf8("Die Internetadresse der Bank darf höchstens 250 Zeichen "
                                 "lang sein!");
        QTest::newRow("window title too long")
            << 3 << QString(21, QLatin1Char('a'))
            << QString::fromUtf8("Der Teil des Fenstertitels darf höchstens 20 "
                                 "Zeichen lang sein!");
    }
    void bankDataThatCannotBeStoredChangesNothing() {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        BookFixture f;
        BankData d;
        d.bankuser = "alt";
        d.pin = "1234";
        QVERIFY(d.write(f.book, settingsKey()));
        BankData bad = d;
        // The user is changed as well, so a partial write would show up as a new user name.
        bad.bankuser = "neu";
        QString* fields[] = {&bad.bankzugang, &bad.bankuser, &bad.pin, &bad.bankhilfe};
        *fields[field] = value;
        QString error;
        QVERIFY(!bad.write(f.book, settingsKey(), &error));
        QCOMPARE(error, message);
        QVERIFY(!error.contains(value)); // no secret in a message
        // The values written before stay, so the refused write changed nothing.
        QCOMPARE(BankData::read(f.book, settingsKey())->bankuser, QString("alt"));
        QCOMPARE(BankData::read(f.book, settingsKey())->pin, QString("1234"));
    }

    void findWindowByTitle_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QList<quint64>>("skip");
        QTest::addColumn<quint64>("found");
        // Windows are searched in list order and the first title containing the part wins; ids in
        // skip are passed over, case must match, and an empty part finds nothing even though every
        // title contains it.
        QTest::newRow("first in order wins") << "Online" << QList<quint64>{} << quint64(2);
        QTest::newRow("own window passed over") << "Online" << QList<quint64>{2} << quint64(3);
        QTest::newRow("case as typed") << "online" << QList<quint64>{} << quint64(0);
        QTest::newRow("empty finds none") << "" << QList<quint64>{} << quint64(0);
        QTest::newRow("none") << "Volksbank" << QList<quint64>{} << quint64(0);
    }
    void findWindowByTitle() {
        QFETCH(QString, part);
        QFETCH(QList<quint64>, skip);
        QFETCH(quint64, found);
        const QList<WindowSystem::Window> list{
            {1, "Editor"}, {2, "Sparkasse Online-Banking"}, {3, "Online-Banking - Firefox"}, {4, ""}};
        const WindowSystem::Window* w = WindowSystem::find(list, part, skip);
        // A null result is compared as id 0, which the rows use for "none found".
        QCOMPARE(w ? w->id : quint64(0), found);
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
