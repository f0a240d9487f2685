#include "contracts/costcentreedit.h"
#include "contracts/registers.h"
#include "contractsfixture.h"

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_registers {

using namespace Registers;

namespace {

// A book with a company, three cost centres and one register "Versicherungen".
struct RegisterFixture : ContractsFixture {
    qint64 companyName = 0, liabilityInsurance = 0, contentsInsurance = 0, car = 0;
    RegisterFixture() {
        companyName = company("Allianz");
        liabilityInsurance = create(contract("Haftpflicht", companyName, d(1, 1, 2024)));
        contentsInsurance = create(contract("Hausrat", companyName, d(1, 1, 2024)));
        car = create(contract("Kfz", companyName, d(1, 1, 2024)));
        if (!Registers::create(book, "Versicherungen").isEmpty())
            qFatal("register");
    }
    qint64 reg(const QString& name) { return numberOf(book, name).value_or(0); }
    // Names in the register's order with their positions: "Hausrat:1 Kfz:2".
    QString content(const QString& name) {
        Query q(book,
                "select Beschreibung, Ordnung from Kundennummer_TB where Register_ID = :r order by Ordnung, "
                "KundenNr");
        q.bind("r", reg(name));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text("Beschreibung") + ":" + QString::number(q.integer("Ordnung"));
        return out.join(' ');
    }
    void setPosition(qint64 nr, qint64 position) {
        FixtureWrites fixture(book);
        Query q(book, "update Kundennummer_TB set Ordnung = :o where KundenNr = :k");
        q.bind("o", position);
        q.bind("k", nr);
        q.exec();
    }
};

} // namespace

class TestRegisters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each refusal names its reason and changes nothing.
    void refusals_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("file without a selected entry") << "file 0"
                                                       << "Es wurde keine Kostenstelle ausgewählt! ";
        QTest::newRow("file the placeholder") << "file 1"
                                              << "Es wurde keine Kostenstelle ausgewählt! ";
        QTest::newRow("file into a deleted register")
            << "file gone"
            << "Es ist kein Register aktiv oder noch kein Register vorhanden!";
        QTest::newRow("empty name") << "create "
                                    << "Bitte einen Namen für das Register eingeben!";
        QTest::newRow("blank name") << "create    "
                                    << "Bitte einen Namen für das Register eingeben!";
        QTest::newRow("name too long") << "create " + QString(201, QChar('x'))
                                       << "Der Name des Registers ist zu lang (höchstens 200 Zeichen)!";
        QTest::newRow("name taken") << "create versicherungen"
                                    << "Es gibt schon eine Register, mit dem gleichen \" Name \" !";
        QTest::newRow("rename to the unchanged name")
            << "rename Versicherungen"
            << "Es gibt schon eine Register, mit dem gleichen \" Name \" !";
        QTest::newRow("rename to another's name")
            << "rename Wohnung"
            << "Es gibt schon eine Register, mit dem gleichen \" Name \" !";
        QTest::newRow("rename after the register was deleted")
            << "rename gone"
            << "Es ist kein Register aktiv oder noch kein Register vorhanden!";
        QTest::newRow("delete a deleted register")
            << "remove gone"
            << "Es ist kein Register aktiv oder noch kein Register vorhanden!";
    }
    void refusals() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        RegisterFixture f;
        QVERIFY(Registers::create(f.book, "Wohnung").isEmpty());
        QVERIFY(Registers::create(f.book, "Alt").isEmpty());
        QVERIFY(remove(f.book, "Alt").isEmpty());
        QVERIFY(file(f.book, "Versicherungen", f.contentsInsurance).isEmpty());
        const QString before = f.content("Versicherungen");
        const QStringList regs = names(f.book);

        const QString verb = action.section(' ', 0, 0);
        const QString arg = action.section(' ', 1);
        QString got;
        if (verb == "file" && arg == "gone")
            got = file(f.book, "Alt", f.car);
        else if (verb == "file")
            got = file(f.book, "Versicherungen", arg.toLongLong());
        else if (verb == "create")
            got = Registers::create(f.book, arg);
        else if (verb == "rename" && arg == "gone")
            got = rename(f.book, "Alt", "Neu");
        else if (verb == "rename")
            got = rename(f.book, "Versicherungen", arg);
        else if (verb == "remove")
            got = remove(f.book, "Alt");
        QCOMPARE(got, message);
        QCOMPARE(names(f.book), regs);
        QCOMPARE(f.content("Versicherungen"), before);
        QCOMPARE(unfiled(f.book).size(), 2);
    }

    void createAndRename() {
        RegisterFixture f;
        QCOMPARE(Registers::create(f.book, "  Bank  "), QString());
        QCOMPARE(names(f.book), (QStringList{"Bank", "Versicherungen"}));
        // A change of case alone is allowed.
        QCOMPARE(rename(f.book, "Bank", "BANK"), QString());
        QCOMPARE(rename(f.book, "BANK", "Ärzte"), QString());
        QCOMPARE(names(f.book), (QStringList{"Ärzte", "Versicherungen"}));
        QVERIFY(!numberOf(f.book, "Bank"));
    }

    void filingAndOrder() {
        RegisterFixture f;
        QCOMPARE(unfiled(f.book).size(), 3);
        QCOMPARE(unfiled(f.book).first().name, QString("Haftpflicht"));
        for (qint64 k : {f.car, f.contentsInsurance, f.liabilityInsurance})
            QCOMPARE(file(f.book, "Versicherungen", k), QString());
        QCOMPARE(f.content("Versicherungen"), QString("Kfz:1 Hausrat:2 Haftpflicht:3"));
        QVERIFY(unfiled(f.book).isEmpty());

        QVERIFY(move(f.book, f.liabilityInsurance, true, false));
        QCOMPARE(f.content("Versicherungen"), QString("Kfz:1 Haftpflicht:2 Hausrat:3"));
        QVERIFY(!move(f.book, f.car, true, false));
        QVERIFY(!move(f.book, f.contentsInsurance, false, false));

        QCOMPARE(unfile(f.book, f.car), QString());
        QCOMPARE(f.content("Versicherungen"), QString("Haftpflicht:1 Hausrat:2"));
        QCOMPARE(unfiled(f.book).size(), 1);
    }

    // Equal positions are renumbered before the swap, so the entry really moves.
    void moveOnEqualPositions() {
        RegisterFixture f;
        for (qint64 k : {f.car, f.contentsInsurance, f.liabilityInsurance})
            file(f.book, "Versicherungen", k);
        for (qint64 k : {f.car, f.contentsInsurance, f.liabilityInsurance})
            f.setPosition(k, 4);
        // Equal positions show in the order the cost centres were made.
        QVERIFY(move(f.book, f.car, true, false));
        QCOMPARE(f.content("Versicherungen"), QString("Haftpflicht:1 Kfz:2 Hausrat:3"));
    }

    // With "nur aktive zeigen" the neighbour is the next active entry; hidden ones keep
    // their places.
    void moveOverAHiddenEntry() {
        RegisterFixture f;
        for (qint64 k : {f.car, f.contentsInsurance, f.liabilityInsurance})
            file(f.book, "Versicherungen", k);
        CostCentres::setInactive(f.book, f.contentsInsurance, true);
        QVERIFY(move(f.book, f.car, false, true));
        QCOMPARE(f.content("Versicherungen"), QString("Haftpflicht:1 Hausrat:2 Kfz:3"));
        QCOMPARE(entries(f.book, f.reg("Versicherungen"), true, d(1, 1, 2024)).size(), 2);
        QCOMPARE(entries(f.book, f.reg("Versicherungen"), false, d(1, 1, 2024)).size(), 3);
    }

    void deletingReleasesInactiveToo() {
        RegisterFixture f;
        file(f.book, "Versicherungen", f.car);
        file(f.book, "Versicherungen", f.contentsInsurance);
        CostCentres::setInactive(f.book, f.contentsInsurance, true);
        QCOMPARE(remove(f.book, "Versicherungen"), QString());
        QVERIFY(names(f.book).isEmpty());
        QCOMPARE(unfiled(f.book).size(), 3);
        QCOMPARE(Query::scalar(f.book, "select count(*) from Kundennummer_TB where Ordnung <> 0").toInt(), 0);
    }

    // Frist, company and the next payment by date within a year; a contract without end
    // has no end text.
    void sheetLines() {
        RegisterFixture f;
        file(f.book, "Versicherungen", f.car);
        file(f.book, "Versicherungen", f.contentsInsurance);
        // Written last (highest number) but due first: the payment of 16.02. is the next one,
        // before the monthly one of 01.03. written earlier.
        TestBooking early;
        early.date = d(16, 2, 2024);
        early.amount = -25.4;
        early.subcategory = 2;
        early.interval = 2;
        early.costCentre = int(f.contentsInsurance);
        addTestBooking(f.book, early);
        const QVector<Entry> lines = entries(f.book, f.reg("Versicherungen"), true, d(15, 2, 2024));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].name, QString("Hausrat"));
        QCOMPARE(lines[1].customerNumber, QString("K-Hausrat"));
        QCOMPARE(lines[1].companyName, QString("Allianz"));
        QCOMPARE(lines[1].intervalName, QString("monatlich"));
        QCOMPARE(lines[1].nextAmount, Money::fromCents(-2540));
        QCOMPARE(endText(lines[1]), QString());
        // Nothing due within the year: 0.
        const QVector<Entry> later = entries(f.book, f.reg("Versicherungen"), true, d(1, 1, 2031));
        QVERIFY(later[0].nextAmount.isZero());
    }

    void receiptFolders() {
        ContractsFixture f;
        using namespace ReceiptFolders;
        for (const char* n : {"Auto", "Haus", "Garten", "Kleidung"})
            QVERIFY(add(f.book, n).ok);
        clear(f.book, 2);
        AddResult r = add(f.book, "Urlaub");
        QCOMPARE(r.message, QString("Erfolgreich hinzugefügt als Nr. 2"));
        r = add(f.book, "Arzt");
        QCOMPARE(r.message, QString("Erfolgreich hinzugefügt als Nr. 5"));
        r = add(f.book, "Garten");
        QVERIFY(!r.ok && r.error);
        QCOMPARE(r.message, QString("Diese Kassenzettel-Kategorie besteht bereits! (Nr. 3)"));
        QCOMPARE(r.nr, qint64(3));
        QCOMPARE(add(f.book, "-").message, QString("Es wurde keine Kategorie ausgewählt!"));
        QCOMPARE(f.rows("Kassenzetteltabelle"), 5);
    }

    // The message names the number the folder got, even when numbers have a gap.
    void newFolderShowsItsRealNumber() {
        ContractsFixture f;
        fixtureExec(f.book, "insert into Kassenzetteltabelle (Nr, Kassenzettelname) values (1, 'Auto')");
        fixtureExec(f.book, "insert into Kassenzetteltabelle (Nr, Kassenzettelname) values (7, 'Haus')");
        const auto r = ReceiptFolders::add(f.book, "Garten");
        QCOMPARE(r.nr, qint64(8));
        QCOMPARE(r.message, QString("Erfolgreich hinzugefügt als Nr. 8"));
    }

    void moveFolderNames() {
        ContractsFixture f;
        using namespace ReceiptFolders;
        for (const char* n : {"Auto", "Haus", "Garten"})
            add(f.book, n);
        QCOMPARE(move(f.book, 2, true), std::optional<qint64>(1));
        QCOMPARE(move(f.book, 2, false), std::optional<qint64>(3));
        QCOMPARE(move(f.book, 1, true), std::nullopt);
        QCOMPARE(move(f.book, 3, false), std::nullopt);
        QStringList got;
        for (const Folder& folder : list(f.book))
            got << QString::number(folder.nr) + folder.name;
        QCOMPARE(got, (QStringList{"1Haus", "2Garten", "3Auto"}));
    }
};

} // namespace test_registers

QTEST_GUILESS_MAIN(test_registers::TestRegisters)
#include "test_registers.moc"
