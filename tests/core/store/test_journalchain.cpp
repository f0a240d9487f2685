#include "app/clock.h"
#include "bookings/bookingentry.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/journalcheck.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QtTest>
#include <algorithm>

using JournalChain::Finding;

namespace {

BookingEntry::Row booking(const QDate& date, double amount, const QString& info = QStringLiteral("Tanken")) {
    BookingEntry::Row r;
    r.date = date;
    r.amount = Money::fromDouble(amount);
    r.category = 1;
    r.subcategory = 1;
    r.info = info;
    return r;
}

// A new book, bookings 1 to 3 entered (entries 1 to 3) and booking 2 changed (entry 4).
void fillBook(Book& b, const QString& path) {
    openNewBook(b, path);
    BookingEntry::insertBooking(b, booking({2027, 4, 1}, -12.34));
    BookingEntry::insertBooking(b, booking({2027, 4, 2}, -20.0));
    BookingEntry::insertBooking(b, booking({2027, 4, 3}, -30.0));
    BookingEntry::updateBooking(b, 2, booking({2027, 4, 2}, -22.0));
}

// The kinds of the findings, sorted, as numbers (a table of cases carries them so).
QList<int> kinds(const JournalChain::Report& r) {
    QList<int> out;
    for (const Finding& f : r.findings)
        out << int(f.kind);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestJournalChain : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2027, 4, 15), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    // A book only the program wrote, undo and redo included, is reported clean.
    void untouchedBookIsClean() {
        TestHome home;
        Book b;
        fillBook(b, home.file("a.mdb"));
        QVERIFY(Journal::undo(b).done);
        QVERIFY(Journal::redo(b).done);
        QList<qint64> seen;
        const JournalChain::Report r = JournalChain::check(b.path(), [&](qint64 done, qint64) { seen << done; });
        QVERIFY2(r.clean(), qPrintable(r.text()));
        QCOMPARE(r.entries, 6);
        QVERIFY(r.rows > 3);
        QVERIFY(!seen.isEmpty());
        QVERIFY(r.summary().startsWith("Das Änderungsprotokoll ist vollständig und unverändert: 6 Einträge"));
        // A new book holds one entry, and says so in the singular.
        JournalChain::Report one;
        one.entries = 1;
        one.rows = 69;
        QCOMPARE(one.summary(), QString("Das Änderungsprotokoll ist vollständig und unverändert: 1 Eintrag, und "
                                        "alle 69 Datensätze des Buchs stimmen mit ihm überein."));
    }

    // Every kind of change behind the program's back is found, and named.
    void tamperingIsFound_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QString>("text");
        enum K : int {
            RowChanged = int(Finding::Kind::RowChanged),
            RowAdded = int(Finding::Kind::RowAdded),
            RowDeleted = int(Finding::Kind::RowDeleted),
            EntryChanged = int(Finding::Kind::EntryChanged),
            EntryMissing = int(Finding::Kind::EntryMissing),
            EntryMoved = int(Finding::Kind::EntryMoved),
            EntryAdded = int(Finding::Kind::EntryAdded),
        };
        QTest::newRow("value changed")
            << QStringList{"update Zahlungen_TB set Zahlungsbetrag = -999.99 where Nr = 1"} << QList<int>{K::RowChanged}
            << QString("Buchung Nr. 1: laut Protokoll −12,34 €, im Buch −999,99 € – außerhalb des Programms geändert");
        QTest::newRow("remark changed")
            << QStringList{"update Zahlungen_TB set Infos = 'Kino' where Nr = 3"} << QList<int>{K::RowChanged}
            << QString("Buchung Nr. 3: Bemerkung laut Protokoll „Tanken“, im Buch „Kino“ – außerhalb des "
                       "Programms geändert");
        QTest::newRow("row added") << QStringList{"insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, "
                                                  "Kat_id, Unterkat_id) values ('2027-04-05', -5, 1, 1)"}
                                   << QList<int>{K::RowAdded}
                                   << QString("Buchung Nr. 4: nicht im Protokoll – außerhalb des Programms "
                                              "hinzugefügt");
        QTest::newRow("row deleted") << QStringList{"delete from Zahlungen_TB where Nr = 3"} << QList<int>{K::RowDeleted}
                                     << QString("Buchung Nr. 3: laut Protokoll vorhanden, im Buch nicht – außerhalb "
                                                "des Programms gelöscht");
        QTest::newRow("category renamed") << QStringList{"update Hauptkat set Hauptkategorie = 'X' where "
                                                         "KategorieNr = 1"}
                                          << QList<int>{K::RowChanged} << QString();
        QTest::newRow("entry changed") << QStringList{"update Protokoll_TB set Name = 'Anders' where ProtokollNr = 2"}
                                       << QList<int>{K::EntryChanged} << QString();
        QTest::newRow("entry deleted") << QStringList{"delete from Protokoll_TB where ProtokollNr = 2"}
                                       << QList<int>{K::EntryMissing}
                                       << QString("Protokolleintrag Nr. 2 fehlt – er wurde außerhalb des Programms "
                                                  "gelöscht.");
        QTest::newRow("newest entry deleted")
            << QStringList{"delete from Protokoll_TB where ProtokollNr = 4"}
            << QList<int>{K::EntryMissing, K::RowChanged} << QString();
        QTest::newRow("entries swapped")
            << QStringList{"update Protokoll_TB set ProtokollNr = 100 where ProtokollNr = 2",
                           "update Protokoll_TB set ProtokollNr = 2 where ProtokollNr = 3",
                           "update Protokoll_TB set ProtokollNr = 3 where ProtokollNr = 100"}
            << QList<int>{K::EntryMoved, K::EntryMoved} << QString();
        QTest::newRow("entry slipped in")
            << QStringList{"insert into Protokoll_TB (Zeit, Name, Art) values (0, 'Eingeschoben', 'Buchung')"}
            << QList<int>{K::EntryAdded} << QString();
    }
    void tamperingIsFound() {
        QFETCH(QStringList, statements);
        QFETCH(QList<int>, found);
        QFETCH(QString, text);
        TestHome home;
        Book b;
        fillBook(b, home.file("a.mdb"));
        writeBehindTheProgram(b.path(), statements);
        const JournalChain::Report r = JournalChain::check(b.path());
        QVERIFY(!r.clean());
        QCOMPARE(kinds(r), found);
        if (!text.isEmpty())
            QCOMPARE(r.findings.first().text, text);
        QVERIFY(r.text().startsWith(found.size() == 1 ? "Die Prüfung des Änderungsprotokolls hat eine Abweichung "
                                                        "gefunden:\n"
                                                      : "Die Prüfung des Änderungsprotokolls hat 2 Abweichungen"));
    }

    // A purge keeps the chain checkable, the entries of the closed period among what stays,
    // and gives the space back.
    void purgeKeepsTheChain() {
        TestHome home;
        Book b;
        openNewBook(b, home.file("a.mdb"));
        // Bookings of the closed period and of the open one, in turns, with remarks that do not
        // pack down.
        QByteArray noise = "x";
        for (int i = 0; i < 40; ++i) {
            QByteArray remark;
            while (remark.size() < 4000) {
                noise = QCryptographicHash::hash(noise, QCryptographicHash::Sha256);
                remark += noise.toBase64();
            }
            BookingEntry::insertBooking(
                b, booking(i % 2 ? QDate(2027, 3, 1) : QDate(2027, 4, 10), -1.0 - i, QString::fromLatin1(remark)));
        }
        PeriodClosing::close(b, QDate(2027, 3, 31));
        Clock::setFixed(QDateTime(QDate(2027, 6, 1), QTime(8, 0)));
        BookingEntry::insertBooking(b, booking({2027, 6, 1}, -7.0));
        const qint64 before = QFileInfo(b.path()).size();
        const int removed = JournalTables::purgeUntil(b, QDate(2027, 4, 15));
        QCOMPARE(removed, 20); // those of the open bookings
        QVERIFY2(QFileInfo(b.path()).size() < before - 40000,
                 qPrintable(QString("%1 -> %2").arg(before).arg(QFileInfo(b.path()).size())));
        JournalChain::Report r = JournalChain::check(b.path());
        QVERIFY2(r.clean(), qPrintable(r.text()));

        // A second purge over the first one's gaps, then a change behind the program's back.
        Clock::setFixed(QDateTime(QDate(2037, 7, 1), QTime(8, 0)));
        QVERIFY(JournalTables::purgeUntil(b, QDate(2027, 6, 1)) > 0);
        r = JournalChain::check(b.path());
        QVERIFY2(r.clean(), qPrintable(r.text()));
        writeBehindTheProgram(b.path(), {"update Zahlungen_TB set Zahlungsbetrag = 1 where Nr = 2"});
        r = JournalChain::check(b.path());
        QCOMPARE(kinds(r), QList<int>{int(Finding::Kind::RowChanged)});
        QVERIFY(r.findings.first().text.startsWith("Buchung Nr. 2: "));
    }

    // The upgrade to the chain records the book as it is; from then on a change shows.
    void upgradeStartsTheChain() {
        TestHome home;
        const QString path = home.file("alt.mdb");
        {
            Book b;
            fillBook(b, path);
            // The entries stay, as a book of the version before keeps them.
            dropChainColumns(b);
            fixtureExec(b, "drop table Protokoll_Anfang");
            fixtureExec(b, "update Versioninfo set Version = '5.0'");
        }
        Book b;
        QVERIFY(b.open(path));
        QCOMPARE(int(BookSchema::ensure(b, false, settingsPasswords()).outcome), int(BookSchema::Outcome::Upgraded));
        JournalChain::Report r = JournalChain::check(path);
        QVERIFY2(r.clean(), qPrintable(r.text()));
        writeBehindTheProgram(path, {"update Zahlungen_TB set Zahlungsbetrag = -1 where Nr = 1"});
        r = JournalChain::check(path);
        QCOMPARE(kinds(r), QList<int>{int(Finding::Kind::RowChanged)});
        QCOMPARE(r.findings.first().text,
                 QString("Buchung Nr. 1: laut Protokoll −12,34 €, im Buch −1,00 € – außerhalb des Programms geändert"));
    }

    // A book whose chain an earlier build wrote (undo, redo, a closed period and a purge among
    // its entries) still checks clean, and the entries written now follow it: the encoding of
    // rows and entries stays byte for byte what books already hold.
    void chainOfAnEarlierBuildHolds() {
        TestHome home;
        const QString path = home.file("kette.mdb");
        QVERIFY(QFile::copy(QStringLiteral(TW_FIXTURES "/chainedbook.mdb"), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        JournalChain::Report r = JournalChain::check(path);
        QVERIFY2(r.clean(), qPrintable(r.text()));
        QCOMPARE(r.entries, 8);
        {
            Book b;
            QVERIFY(b.open(path));
            BookSchema::ensure(b, false, settingsPasswords());
            Clock::setFixed(QDateTime(QDate(2027, 6, 2), QTime(10, 0)));
            BookingEntry::insertBooking(b, booking({2027, 6, 2}, -8.5));
            BookingEntry::updateBooking(b, 4, booking({2027, 4, 4}, -4.5, QString()));
        }
        // The upgrade to the split bookings records the rows once more, then the two changes.
        r = JournalChain::check(path);
        QVERIFY2(r.clean(), qPrintable(r.text()));
        QCOMPARE(r.entries, 11);
        // A value the journal recorded against one emptied behind the program's back.
        writeBehindTheProgram(path, {"update Zahlungen_TB set Infos = null where Nr = 2"});
        r = JournalChain::check(path);
        QCOMPARE(kinds(r), QList<int>{int(Finding::Kind::RowChanged)});
        QCOMPARE(r.findings.first().text,
                 QString("Buchung Nr. 2: Bemerkung laut Protokoll „Kino“, im Buch leer – "
                         "außerhalb des Programms geändert"));
    }
};

QTEST_GUILESS_MAIN(TestJournalChain)
#include "test_journalchain.moc"
