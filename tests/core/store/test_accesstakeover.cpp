#include "accessbookfixture.h"
#include "app/clock.h"
#include "app/money.h"
#include "store/accesstakeover.h"
#include "store/book.h"
#include "store/booktables.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_accesstakeover {

using namespace AccessTakeOver;

namespace {

QByteArray fileHash(const QString& path) {
    return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256);
}

// Nothing of a failed take-over is left beside the target.
bool nothingWritten(const QString& target) {
    const QDir dir = QFileInfo(target).dir();
    return !QFileInfo::exists(target) &&
           dir.entryList({QFileInfo(target).fileName() + QStringLiteral("*")}, QDir::Files).isEmpty();
}

// Sets the value of column in a row of table (the first by default).
void setValue(QList<Jet4::Table>& tables, const QString& table, const QString& column, const QVariant& value,
              int row = 0) {
    for (Jet4::Table& t : tables)
        if (t.name == table)
            for (int i = 0; i < t.columns.size(); ++i)
                if (t.columns.at(i).name == column)
                    t.rows[row][i] = value;
}

// Zeroes the page of the file that holds text (as UTF-16), as a lost page would be.
void losePageWith(QByteArray& file, const QString& text) {
    const QByteArray needle(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const qsizetype at = file.indexOf(needle);
    QVERIFY(at > 0);
    const qsizetype page = at / 4096;
    std::fill(file.begin() + page * 4096, file.begin() + (page + 1) * 4096, '\0');
}

// Moves a column of a table to its end, values and all, and makes it a plain number.
void movePlainToEnd(QList<Jet4::Table>& tables, const QString& table, const QString& column) {
    for (Jet4::Table& t : tables) {
        if (t.name != table)
            continue;
        for (int i = 0; i < t.columns.size(); ++i) {
            if (t.columns.at(i).name != column)
                continue;
            Jet4::Column c = t.columns.takeAt(i);
            c.counter = false;
            t.columns << c;
            for (Jet4::Row& row : t.rows)
                row << row.takeAt(i);
            return;
        }
    }
}

QString runTool(const QStringList& args) {
    QProcess p;
    p.start(args.first(), args.mid(1));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestAccessTakeOver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2028, 3, 15), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    void writerFilesReadWithTheCommandLineTools();
    void takesOverEveryRowAndValue_data();
    void takesOverEveryRowAndValue();
    void awkwardValuesArriveExactly();
    void countersAreNotHandedOutTwice();
    void everyTableIsKeyedAsTheBookKeysIt();
    void charactersBeyondTheBasicPlaneArrive();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void cancellingLeavesNothing();
    void fullDiskLeavesNothing();
    void separateProcess_data();
    void separateProcess();
    void recognisesAccessHeaders();
};

// The test writer's files are what mdbtools itself reads: tables, column types and rows.
void TestAccessTakeOver::writerFilesReadWithTheCommandLineTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        QSKIP("mdbtools' command-line tools are not installed");
    TestHome home;
    const QString file =
        AccessBookFixture::write(home.file(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"));
    const QStringList tables = runTool({QStringLiteral("mdb-tables"), QStringLiteral("-1"), file})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(tables.size(), bookTables().size());
    const QString schema = runTool({QStringLiteral("mdb-schema"), file, QStringLiteral("access")});
    QVERIFY(schema.contains(QStringLiteral("[Zahlungsbetrag]\t\t\tDouble")));
    QVERIFY(schema.contains(QStringLiteral("[Event_kurz]\t\t\tText (4)")));
    QVERIFY(schema.contains(QStringLiteral("[Merkzettel]\t\t\tOLE")));
    QVERIFY(schema.contains(QStringLiteral("[Infos]\t\t\tMemo")));
    const QString rows = runTool({QStringLiteral("mdb-export"), file, QStringLiteral("Fristen_TB")});
    // mdb-export lists the rows marked deleted (3 and 9) as well.
    QCOMPARE(rows, QStringLiteral("FristenNr,Zahlungsweise\n1,\"Müller & Söhne – 5 €\"\n2,\n3,\n"
                                  "5,\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxä\"\n8,\"Straße 1\"\n"
                                  "9,\"Größe\"\n"));
    const QString old = AccessBookFixture::write(home.file(QStringLiteral("Alt.mdb")), QStringLiteral("2.8"));
    QVERIFY(runTool({QStringLiteral("mdb-schema"), old, QStringLiteral("access")})
                .contains(QStringLiteral("[Zahlungsbetrag]\t\t\tCurrency")));
}

// Every table of the book, every row left in the file and every value arrives; the book
// then stands at the current version, and the Access file is unchanged.
void TestAccessTakeOver::takesOverEveryRowAndValue_data() {
    QTest::addColumn<QString>("version");
    QTest::newRow("2.8") << QStringLiteral("2.8");
    QTest::newRow("4.3") << QStringLiteral("4.3");
}

void TestAccessTakeOver::takesOverEveryRowAndValue() {
    QFETCH(QString, version);
    TestHome home;
    QList<Jet4::Table> fixture = AccessBookFixture::tables(version);
    // The fixture's bookings name categories the book does not have; the first one is
    // given its category, company, cost centre and interval, the second all but a company.
    for (const char* column : {"Kat_id", "Unterkat_id", "Fristen_id", "Adressen_id", "Kundennummer_id"}) {
        setValue(fixture, QStringLiteral("Zahlungen_TB"), QLatin1String(column), 1, 0);
        setValue(fixture, QStringLiteral("Zahlungen_TB"), QLatin1String(column), 1, 1);
    }
    setValue(fixture, QStringLiteral("Zahlungen_TB"), QStringLiteral("Adressen_id"), 999, 1);
    const QString access = home.file(QStringLiteral("Konto.mdb"));
    Jet4::Writer w = AccessBookFixture::writer(fixture);
    w.setCompressText(version != QLatin1String("2.8"));
    QVERIFY(w.write(access));
    const QByteArray before = fileHash(access);
    const QDateTime modified = QFileInfo(access).lastModified();

    QStringList progressTables;
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    const Result r = run(access, target, settingsPasswords(), [&](const QString& table, qint64, qint64) {
        if (!table.isEmpty() && !progressTables.contains(table))
            progressTables << table;
        return true;
    });
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.version, version);
    QCOMPARE(r.reached, BookSchema::currentVersion());
    // Of the four bookings left one is listed: two lack their category, one its company.
    QCOMPARE(r.withoutCategory, qint64(2));
    QCOMPARE(r.unlisted, qint64(3));
    QCOMPARE(fileHash(access), before);
    QCOMPARE(QFileInfo(access).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".teil")));

    Book book;
    QVERIFY(book.open(target));
    QCOMPARE(BookSchema::readVersion(book), BookSchema::currentVersion());
    QCOMPARE(r.tables.size(), fixture.size());
    for (const Jet4::Table& t : fixture) {
        const auto count = std::find_if(r.tables.begin(), r.tables.end(),
                                        [&](const TableCount& c) { return c.table == t.name; });
        QVERIFY2(count != r.tables.end(), qPrintable(t.name));
        if (t.name == QLatin1String("Versioninfo"))
            continue; // the chain appends its own rows; checked below
        const qint64 live = t.rows.size() - t.deleted.size();
        QCOMPARE(count->read, live);
        QCOMPARE(count->written, live);
        QCOMPARE(Query::scalar(book, QStringLiteral("select count(*) from %1").arg(t.name)).toLongLong(),
                 live);
        for (int r = 0; r < t.rows.size(); ++r) {
            const Jet4::Row& row = t.rows.at(r);
            QSqlQuery q(book.database());
            q.prepare(
                QStringLiteral("select * from \"%1\" where \"%2\" = ?").arg(t.name, t.columns.first().name));
            q.addBindValue(row.first());
            QVERIFY(q.exec());
            if (t.deleted.contains(r)) {
                QVERIFY2(!q.next(),
                         qPrintable(QStringLiteral("%1 %2 deleted").arg(t.name, row.first().toString())));
                continue;
            }
            QVERIFY(q.next());
            for (int c = 1; c < t.columns.size(); ++c) {
                const Jet4::Column& col = t.columns.at(c);
                const QVariant expected = AccessBookFixture::storedValue(col.type, row.at(c));
                const QVariant actual = q.value(col.name);
                const QString where =
                    QStringLiteral("%1.%2 of %3").arg(t.name, col.name, row.first().toString());
                QVERIFY2(expected.isNull() == actual.isNull(), qPrintable(where));
                if (!expected.isNull())
                    QVERIFY2(actual == expected,
                             qPrintable(where + QStringLiteral(": ") + actual.toString()));
            }
        }
    }
    // The history of versions stays, the chain's steps follow it.
    Query versions(book, QStringLiteral("select * from Versioninfo order by ID"));
    versions.open();
    QStringList history;
    for (versions.first(); !versions.eof(); versions.next())
        history << versions.text(QStringLiteral("Version"));
    QCOMPARE(history.first(),
             version == QLatin1String("2.8") ? QStringLiteral("2.7") : QStringLiteral("4.1"));
    QCOMPARE(history.last(), BookSchema::currentVersion());
    // The upgrade filled the columns it added.
    if (version == QLatin1String("2.8")) {
        QCOMPARE(Query::scalar(book,
                               QStringLiteral("select count(*) from Kundennummer_TB where Merkzettel_ID = 0"))
                     .toInt(),
                 4);
        QCOMPARE(Query::scalar(book, QStringLiteral("select count(*) from Ueberwachungstabelle")).toInt(), 2);
    }
    QVERIFY(progressTables.contains(QStringLiteral("Zahlungen_TB")) || progressTables.isEmpty());
    Query view(book, QStringLiteral("select * from Abfrage2"));
    view.open();
}

// The values item by item: currency to the ten-thousandth, dates before 1900 with their
// time, memos over a page with umlauts and line breaks, binary objects with zero bytes.
void TestAccessTakeOver::awkwardValuesArriveExactly() {
    TestHome home;
    const QString access =
        AccessBookFixture::write(home.file(QStringLiteral("Alt.mdb")), QStringLiteral("2.8"));
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    const Result r = run(access, target, settingsPasswords());
    QVERIFY2(r.ok(), qPrintable(r.message));
    Book book;
    QVERIFY(book.open(target));
    // Currency read as ten-thousandths: Nr 1, 2, 5 and 8 hold 92233720368.5477, 19.99,
    // -0.01 and -1234.5678.
    Query q(book, QStringLiteral("select * from Zahlungen_TB order by Nr"));
    q.open();
    QList<qint64> amounts;
    for (q.first(); !q.eof(); q.next())
        amounts << q.money(QStringLiteral("Zahlungsbetrag")).raw();
    QCOMPARE(amounts, (QList<qint64>{922337203685477, 199900, -100, -12345678}));

    const QStringList dates = {
        Query::scalar(book, QStringLiteral("select Zahlungsdatum from Zahlungen_TB where Nr = 1")).toString(),
        Query::scalar(book, QStringLiteral("select Zahlungsdatum from Zahlungen_TB where Nr = 2")).toString(),
        Query::scalar(book, QStringLiteral("select Zahlungsdatum from Zahlungen_TB where Nr = 5"))
            .toString()};
    QCOMPARE(dates, (QStringList{QStringLiteral("1850-06-01"), QStringLiteral("2024-02-29 23:59:59"),
                                 QStringLiteral("2027-01-15 12:00:00")}));
    QCOMPARE(
        Query::scalar(book, QStringLiteral("select Vertragsbeginn from Kundennummer_TB where KundenNr = 1"))
            .toString(),
        QStringLiteral("1899-12-29 06:00:00"));

    const QString memo =
        Query::scalar(book, QStringLiteral("select Zettel from Mekzetteltabelle where ID = 8")).toString();
    QCOMPARE(memo.size(), 5000);
    QVERIFY(memo.startsWith(QStringLiteral("Größe Übung Ärger Öl € ß und so weiter, \r\n")));
    QCOMPARE(Query::scalar(book, QStringLiteral("select Einnahme from Zahlungen_TB where Nr = 2")).toInt(),
             -1);
    QCOMPARE(Query::scalar(book, QStringLiteral("select Einnahme from Zahlungen_TB where Nr = 1")).toInt(),
             0);
}

// Counters go on after the highest number the Access file ever handed out, also when the
// rows at the end were deleted there.
void TestAccessTakeOver::countersAreNotHandedOutTwice() {
    TestHome home;
    const QString access =
        AccessBookFixture::write(home.file(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"));
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    QVERIFY(run(access, target, settingsPasswords()).ok());
    Book book;
    QVERIFY(book.open(target));
    Operation op(book, QStringLiteral("Zahlungszyklus angelegt"), OperationKind::Other);
    Query ins(book, QStringLiteral("insert into Fristen_TB (Zahlungsweise) values ('neu')"));
    ins.exec();
    op.commit();
    QCOMPARE(ins.lastInsertId(), qint64(10));
}

// The journal follows rows by their key: a table whose key column is a plain number, not the
// first column, is keyed by it all the same; every table of the new book has its key.
void TestAccessTakeOver::everyTableIsKeyedAsTheBookKeysIt() {
    TestHome home;
    QList<Jet4::Table> tables = AccessBookFixture::tables(QStringLiteral("4.3"));
    movePlainToEnd(tables, QStringLiteral("TblLaden"), QStringLiteral("ID"));
    const QString access = home.file(QStringLiteral("Konto.mdb"));
    writeBytes(access, AccessBookFixture::writer(tables).build());
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    const Result r = run(access, target, settingsPasswords());
    QVERIFY2(r.problem == Problem::None, qPrintable(r.message));
    Book book;
    QVERIFY(book.open(target));
    for (const QString& name : book.tables()) {
        if (BookTables::isJournalTable(name))
            continue;
        const BookTable* t = BookTables::find(name);
        QVERIFY2(t, qPrintable(name));
        Query key(book, QStringLiteral("select name from pragma_table_info(:t) where pk > 0 order by pk"));
        key.bind(QStringLiteral("t"), name);
        key.open();
        QStringList columns;
        for (key.first(); !key.eof(); key.next())
            columns << key.text(QStringLiteral("name"));
        QCOMPARE(columns, t->key);
    }
}

// Emoji and other characters beyond the basic plane, in texts (plain, and compressed with
// a stretch of two-byte characters) and in memos kept in the row and over several pages.
void TestAccessTakeOver::charactersBeyondTheBasicPlaneArrive() {
    TestHome home;
    QList<Jet4::Table> tables = AccessBookFixture::tables(QStringLiteral("4.3"));
    const QString beach = QStringLiteral("Urlaub \U0001F3D6 am Meer"); // no zero byte: compressed
    const QString smile = QStringLiteral("Danke \U0001F600!");         // a zero byte: UTF-16
    const QString longMemo = QString(3000, QLatin1Char('x')) + QStringLiteral(" \U0001F389 ") +
                             QString(3000, QChar(0x20AC)) + QStringLiteral("\U0001F600");
    setValue(tables, QStringLiteral("Hauptkat"), QStringLiteral("Hauptkategorie"), beach);
    setValue(tables, QStringLiteral("Fristen_TB"), QStringLiteral("Zahlungsweise"), smile);
    setValue(tables, QStringLiteral("Zahlungen_TB"), QStringLiteral("Infos"), smile);
    setValue(tables, QStringLiteral("Mekzetteltabelle"), QStringLiteral("Zettel"), longMemo);
    Jet4::Writer w = AccessBookFixture::writer(tables);
    w.setCompressText(true);
    const QString access = home.file(QStringLiteral("Konto.mdb"));
    QVERIFY(w.write(access));
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    const Result r = run(access, target, settingsPasswords());
    QVERIFY2(r.ok(), qPrintable(r.message));
    Book book;
    QVERIFY(book.open(target));
    const QStringList values = {
        Query::scalar(book, QStringLiteral("select Hauptkategorie from Hauptkat where KategorieNr = 1"))
            .toString(),
        Query::scalar(book, QStringLiteral("select Zahlungsweise from Fristen_TB where FristenNr = 1"))
            .toString(),
        Query::scalar(book, QStringLiteral("select Infos from Zahlungen_TB where Nr = 1")).toString(),
        Query::scalar(book, QStringLiteral("select Zettel from Mekzetteltabelle where ID = 1")).toString()};
    QCOMPARE(values, (QStringList{beach, smile, smile, longMemo}));
}

void TestAccessTakeOver::refusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("words");
    QTest::newRow("cut off") << "cut" << int(Problem::Damaged) << "beschädigt oder unvollständig";
    QTest::newRow("cut off after a page")
        << "cutpage" << int(Problem::Damaged) << "die Datei ist abgeschnitten";
    QTest::newRow("100 bytes") << "short" << int(Problem::Damaged) << "beschädigt oder unvollständig";
    QTest::newRow("memo page lost") << "memopage" << int(Problem::Damaged)
                                    << "ein Wert der Spalte \"Zettel\" ist nicht vollständig";
    QTest::newRow("memo chain page lost")
        << "memochain" << int(Problem::Damaged) << "ein Wert der Spalte \"Zettel\" ist nicht vollständig";
    QTest::newRow("number twice") << "twice" << int(Problem::Damaged)
                                  << "die Nummer 1 steht in der Tabelle \"Fristen_TB\" zweimal";
    QTest::newRow("page lost") << "zeroed" << int(Problem::Damaged) << "beschädigt oder unvollständig";
    QTest::newRow("no book") << "nobook" << int(Problem::NotABook) << "kein Buch von Talerwerk2";
    QTest::newRow("version 2.7") << "2.7" << int(Problem::UnknownVersion) << "Version \"2.7\"";
    QTest::newRow("version 9.9") << "9.9" << int(Problem::UnknownVersion) << "Version \"9.9\"";
    QTest::newRow("password") << "password" << int(Problem::Password) << "mit einem Kennwort geschützt";
    QTest::newRow("not access") << "sqlite" << int(Problem::NotAccess) << "keine Access-Datei";
    QTest::newRow("date beyond the calendar")
        << "baddate" << int(Problem::Damaged) << "ein Datum der Spalte \"Zahlungsdatum\" ist ungültig";
    QTest::newRow("memo longer than taken over")
        << "toolong" << int(Problem::WriteFailed)
        << "Ein Text der Spalte \"Zettel\" in der Tabelle \"Mekzetteltabelle\" ist länger";
    QTest::newRow("table without its key")
        << "nokey" << int(Problem::NotABook) << "Die Tabelle \"TblLaden\" der Access-Datei \"";
}

// A German message says what is wrong, and no book is left behind.
void TestAccessTakeOver::refusesBadFiles() {
    QFETCH(QString, kind);
    QFETCH(int, problem);
    QFETCH(QString, words);
    TestHome home;
    const QString access = home.file(QStringLiteral("Konto.mdb"));
    QList<Jet4::Table> tables = AccessBookFixture::tables(QStringLiteral("4.3"));
    if (kind == QLatin1String("nobook"))
        tables.removeFirst();
    if (kind == QLatin1String("2.7") || kind == QLatin1String("9.9"))
        tables.first().rows = {{1, kind}};
    if (kind == QLatin1String("baddate")) // a day number far beyond the year 9999
        setValue(tables, QStringLiteral("Zahlungen_TB"), QStringLiteral("Zahlungsdatum"), 1e9);
    if (kind == QLatin1String("toolong"))
        setValue(tables, QStringLiteral("Mekzetteltabelle"), QStringLiteral("Zettel"),
                 QString(1 << 20, QLatin1Char('x')));
    if (kind == QLatin1String("nokey")) {
        // Its numbers kept as text: nothing a key could be made of.
        for (Jet4::Table& t : tables)
            if (t.name == QLatin1String("TblLaden")) {
                t.columns[0] = Jet4::Column{QStringLiteral("Kennung"), Jet4::Type::Text, 10, false};
                for (Jet4::Row& row : t.rows)
                    row[0] = row.at(0).toString();
            }
    }
    // A memo on a page of its own, or spread over several: the page in its middle is lost.
    const QString memoMiddle = QStringLiteral("MITTE");
    if (kind == QLatin1String("memopage") || kind == QLatin1String("memochain")) {
        const int half = kind == QLatin1String("memopage") ? 700 : 6000;
        setValue(tables, QStringLiteral("Mekzetteltabelle"), QStringLiteral("Zettel"),
                 QString(half, QLatin1Char('a')) + memoMiddle + QString(half, QLatin1Char('b')));
    }
    if (kind == QLatin1String("twice"))
        setValue(tables, QStringLiteral("Fristen_TB"), QStringLiteral("FristenNr"), 1, 1);
    Jet4::Writer w = AccessBookFixture::writer(tables);
    if (kind == QLatin1String("password"))
        w.setPassword(QStringLiteral("geheim"));
    QByteArray bytes = w.build();
    if (kind == QLatin1String("cut"))
        bytes.chop(1000);
    if (kind == QLatin1String("cutpage"))
        bytes.chop(4096);
    if (kind == QLatin1String("short"))
        bytes.truncate(100);
    if (kind == QLatin1String("memopage") || kind == QLatin1String("memochain"))
        losePageWith(bytes, memoMiddle);
    if (kind == QLatin1String("zeroed")) {
        // The last page holds rows of the catalog's own table; a page of bookings further
        // up is lost instead: find the first data page that names Zahlungen_TB's definition.
        const int bookingsTableDef = 3 + int(bookTables().indexOf(QStringLiteral("Zahlungen_TB")));
        for (int p = 3; p * 4096 < bytes.size(); ++p) {
            const char* page = bytes.constData() + p * 4096;
            if (page[0] == 0x01 && quint8(page[4]) == bookingsTableDef && page[5] == 0) {
                std::fill(bytes.begin() + p * 4096, bytes.begin() + (p + 1) * 4096, '\0');
                break;
            }
        }
    }
    if (kind == QLatin1String("sqlite")) {
        Book b;
        openNewBook(b, access);
        b.close();
    } else {
        writeBytes(access, bytes);
    }
    const QByteArray before = fileHash(access);
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    const Result r = run(access, target, settingsPasswords());
    QCOMPARE(int(r.problem), problem);
    QVERIFY2(r.message.contains(words), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("Konto.mdb")) || kind == QLatin1String("2.7") ||
            kind == QLatin1String("9.9") || kind == QLatin1String("toolong"));
    QVERIFY(nothingWritten(target));
    QCOMPARE(fileHash(access), before);
}

void TestAccessTakeOver::cancellingLeavesNothing() {
    TestHome home;
    const QString access =
        AccessBookFixture::write(home.file(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"), 2000);
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    int calls = 0;
    const Result r = run(access, target, settingsPasswords(), [&](const QString&, qint64 done, qint64 total) {
        ++calls;
        return done < total / 2;
    });
    QCOMPARE(int(r.problem), int(Problem::Cancelled));
    QVERIFY(calls > 1);
    QVERIFY(nothingWritten(target));
}

// A disk that fills up while the new book is written: the engine's reason, nothing left.
void TestAccessTakeOver::fullDiskLeavesNothing() {
    TestHome home;
    const QString access =
        AccessBookFixture::write(home.file(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"), 2000);
    // Written where the Access file is, under a name of its own; the message names the
    // book the user will find.
    const QString target = home.file(QStringLiteral("Konto_Uebernahme.mdb"));
    Result r;
    {
        FileSizeLimit limit(64 * 1024);
        r = run(access, target, settingsPasswords(), {}, access);
    }
    QCOMPARE(int(r.problem), int(Problem::WriteFailed));
    QVERIFY2(
        r.message.startsWith(QStringLiteral("Das neue Buch \"Konto.mdb\" kann nicht geschrieben werden")),
        qPrintable(r.message));
    QVERIFY(nothingWritten(target));
}

void TestAccessTakeOver::separateProcess_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem");
    QTest::newRow("sound") << "sound" << int(Problem::None);
    // A lost usage-map page makes libmdb itself crash: only the other process ends.
    QTest::newRow("reader crashes") << "crash" << int(Problem::Damaged);
    QTest::newRow("not a book") << "nobook" << int(Problem::NotABook);
    QTest::newRow("cancelled") << "cancel" << int(Problem::Cancelled);
}

// The take-over in a process of its own reports like the one in this process.
void TestAccessTakeOver::separateProcess() {
    QFETCH(QString, kind);
    QFETCH(int, problem);
    TestHome home;
    QList<Jet4::Table> tables = AccessBookFixture::tables(QStringLiteral("4.3"), 3000);
    if (kind == QLatin1String("nobook"))
        tables.removeFirst();
    QByteArray bytes = AccessBookFixture::writer(tables).build();
    if (kind == QLatin1String("crash"))
        std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\0');
    const QString access = home.file(QStringLiteral("Konto.mdb"));
    writeBytes(access, bytes);
    const QString target = home.file(QStringLiteral("Neu.mdb"));
    qint64 lastDone = 0;
    const Result r =
        runSeparately(access, target, settingsPasswords(), [&](const QString&, qint64 done, qint64) {
            lastDone = done;
            return kind != QLatin1String("cancel") || done == 0;
        });
    QCOMPARE(int(r.problem), problem);
    if (kind == QLatin1String("sound")) {
        QCOMPARE(r.version, QStringLiteral("4.3"));
        QCOMPARE(r.tables.size(), bookTables().size());
        QCOMPARE(r.tables.at(bookTables().indexOf(QStringLiteral("Zahlungen_TB"))).written, qint64(3004));
        QVERIFY(lastDone > 0);
        Book book;
        QVERIFY(book.open(target));
        QCOMPARE(Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB")).toInt(), 3004);
    } else {
        QVERIFY2(!r.message.isEmpty(), qPrintable(kind));
        if (kind == QLatin1String("crash"))
            QVERIFY2(r.message.contains(QStringLiteral("das Lesen ist abgebrochen")), qPrintable(r.message));
        QVERIFY(nothingWritten(target));
    }
}

void TestAccessTakeOver::recognisesAccessHeaders() {
    TestHome home;
    const QString jet4 =
        AccessBookFixture::write(home.file(QStringLiteral("Konto.mdb")), QStringLiteral("4.3"));
    QCOMPARE(Book::fileKind(jet4), Book::FileKind::AccessFile);
    const Header h = inspect(jet4);
    QVERIFY(h.access);
    QCOMPARE(h.jetVersion, 1);
    QVERIFY(!h.password);
    // A Jet 3 header: version 0 at 0x14, pages of 2 KiB.
    QByteArray jet3 = readBytes(jet4).left(2048 * 4);
    jet3[0x14] = 0;
    writeBytes(home.file(QStringLiteral("Alt97.mdb")), jet3);
    QCOMPARE(Book::fileKind(home.file(QStringLiteral("Alt97.mdb"))), Book::FileKind::AccessFile);
    QCOMPARE(inspect(home.file(QStringLiteral("Alt97.mdb"))).jetVersion, 0);
}

} // namespace test_accesstakeover

QTEST_GUILESS_MAIN(test_accesstakeover::TestAccessTakeOver)
#include "test_accesstakeover.moc"
