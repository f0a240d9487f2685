/*
 * Checks that readStatement turns CSV, CAMT.053 and MT940 bank statement bytes into
 * StatementResult lines, and that it refuses broken, foreign or oversized input with an exact
 * German message and no lines. Each data-driven slot has a _data twin that fills QtTest rows, and
 * the slot fetches one row and compares the reader's output against it. The helpers below make
 * that comparison textual: rowText and rows reduce each line to a "date | amount | counterparty |
 * purpose" string, and field reads the other members by short name. Further slots test the amount
 * and date parsers, import keys, user CSV mappings and their JSON form, and the size and entry
 * limits.
 */
#include "bookings/csvstatement.h"
#include "bookings/statementreader.h"
#include "bookings/statementtext.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_statementimport {

using namespace StatementImport;

namespace {

// Loads a test file from the statements folder under TW_FIXTURES. A missing file aborts the whole
// run through qFatal rather than failing one row, so a typo in a file name cannot pass as a reader
// error.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(TW_FIXTURES "/statements/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// "dd.MM.yyyy | amount | counterparty | purpose"
QString rowText(const StatementLine& l) {
    // The amount goes through Money::toText, so it appears in German form with thousands dots and
    // a decimal comma, as in "2.345,67". An empty counterparty leaves two spaces between the bars,
    // as in "08.02.2024 | -45,00 |  | SAMMEL-LS MIT 2 POSTEN".
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(l.bookingDate.toString(QStringLiteral("dd.MM.yyyy")), l.amount.toText(), l.counterparty,
             l.purpose);
}

// Keeps the reader's order, so comparing the list also checks the order in which readStatement
// returns the lines.
QStringList rows(const StatementResult& r) {
    QStringList out;
    for (const StatementLine& l : r.lines)
        out << rowText(l);
    return out;
}

// Maps the short keys used in the "details" column to StatementLine members. Dates use the same
// dd.MM.yyyy form as rowText, and "line" gives sourceLine as a decimal number.
QString field(const StatementLine& l, const QString& name) {
    if (name == QLatin1String("valueDate"))
        return l.valueDate.toString(QStringLiteral("dd.MM.yyyy"));
    if (name == QLatin1String("iban"))
        return l.counterpartyIban;
    if (name == QLatin1String("bic"))
        return l.counterpartyBic;
    if (name == QLatin1String("e2e"))
        return l.endToEndId;
    if (name == QLatin1String("mandate"))
        return l.mandateReference;
    if (name == QLatin1String("creditor"))
        return l.creditorId;
    if (name == QLatin1String("text"))
        return l.bookingText;
    if (name == QLatin1String("ref"))
        return l.bankReference;
    if (name == QLatin1String("account"))
        return l.account;
    if (name == QLatin1String("currency"))
        return l.currency;
    if (name == QLatin1String("line"))
        return QString::number(l.sourceLine);
    // An unknown key aborts the run, so a misspelt key in the test data cannot be read as an empty
    // value and pass by accident.
    qFatal("unknown field %s", qPrintable(name));
}

// Builds UTF-16 little-endian bytes with no byte order mark, the low byte of each code unit first.
// For ASCII text every second byte is zero, as in 'B' (0x42) becoming 0x42 0x00. This gives the
// reader input it cannot take for UTF-8 or Windows-1252.
QByteArray utf16LeWithoutBom(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test function. A slot with a matching _data slot runs once
// for each row that twin adds.
class TestStatementImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void malformed_data();
    void malformed();
    void csvLayouts_data();
    void csvLayouts();
    void ownSideIsNeverTheCounterparty_data();
    void ownSideIsNeverTheCounterparty();
    void amountsAndDates();
    void importKeys();
    void userMapping();
    void mappingText();
    void largeCsvIsRead();
    void filesBeyondAnyStatementAreRefused_data();
    void filesBeyondAnyStatementAreRefused();
};

// Each row names a fixture file and the format it must be recognised as. It also gives the
// expected line strings in reader order, single-field checks, the pendingLines list, the account
// IBAN, and a "from-to" period with optional "opening/closing" balances.
void TestStatementImport::fixtures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("expected");
    // "line index:field=value" for the columns the rows above leave out
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QList<int>>("pending");
    QTest::addColumn<QString>("accountIban");
    QTest::addColumn<QString>("summary"); // period and balances

    QTest::newRow("Sparkasse, Windows-1252, quoted line break")
        << "sparkasse.csv" << int(StatementFormat::Csv)
        << QStringList{"05.02.2024 | -86,00 | Stadtwerke Mühlheim | Abschlag Strom Februar",
                       "03.02.2024 | 2.345,67 | Bäckerei Größer GmbH | Gehalt Januar 2024",
                       "02.02.2024 | -12,50 | Marktcafé | Einkauf \"Wochenmarkt\" Stand 7"}
        << QStringList{"0:e2e=E2E-STROM-02",
                       "0:mandate=M-2023-0815",
                       "0:creditor=DE98ZZZ09999999999",
                       "0:iban=DE02120300000000202051",
                       "0:bic=BYLADEM1001",
                       "0:text=FOLGELASTSCHRIFT",
                       "1:e2e=",
                       "2:valueDate=01.02.2024",
                       "2:line=4",
                       "0:account=DE89370400440532013000"}
        << QList<int>{6} << "DE89370400440532013000"
        << "02.02.2024-05.02.2024";

    // Expects an empty accountIban and no balances in the summary, so the balance rows this file
    // carries must not end up as bookings or as statement balances.
    QTest::newRow("Volksbank, UTF-8 with BOM, lines before the table, Soll/Haben, balance rows")
        << "volksbank.csv" << int(StatementFormat::Csv)
        << QStringList{"01.03.2024 | -850,00 | Hausverwaltung Schmitt | Dauerauftrag Miete März",
                       "04.03.2024 | 1.020,30 | Krankenkasse Süd | Gutschrift Erstattung Rechnung 2024-117",
                       "11.03.2024 | -61,20 | Tankstelle Nord | Kartenzahlung girocard"}
        << QStringList{"1:valueDate=05.03.2024", "1:iban=DE75512108001245126199", "1:bic=SOGEDEFFXXX",
                       "1:line=13", "2:line=15"}
        << QList<int>{} << ""
        << "01.03.2024-11.03.2024";

    // "2:iban=" expects an empty counterparty IBAN on a line whose IBAN column holds the own
    // account.
    QTest::newRow("DKB, Windows-1252, lines before the table, payer and payee")
        << "dkb.csv" << int(StatementFormat::Csv)
        << QStringList{"30.01.2024 | -58,00 | Verkehrsbetriebe Köln | Monatskarte Februar",
                       "29.01.2024 | 250,00 | Max Mustermann | Anteil Urlaub Spanien",
                       "02.01.2024 | -1.234,56 | Ärztehaus am Markt | Rechnung Nr. 2023-991"}
        << QStringList{"0:creditor=DE44ZZZ00000012345",
                       "0:mandate=ABO-778",
                       "0:e2e=KR-2024-01",
                       "0:text=Ausgang",
                       "2:valueDate=29.12.2023",
                       "2:iban=", // the own account, not the other party's
                       "0:account=DE02120300000000202051"}
        << QList<int>{6} << "DE02120300000000202051"
        << "02.01.2024-30.01.2024";

    // The two equal "Café Zucker" lines must both survive as separate lines. importKeys relies on
    // this same fixture.
    QTest::newRow("ING, UTF-8, two currency columns, stray quotes, equal lines")
        << "ing.csv" << int(StatementFormat::Csv)
        << QStringList{"12.04.2024 | -24,90 | Bücherstube Weiß | Buch \"Kochen für alle\"",
                       "08.04.2024 | -8,40 | Café Zucker | Kaffee und Kuchen",
                       "08.04.2024 | -8,40 | Café Zucker | Kaffee und Kuchen",
                       "02.04.2024 | 1.154,00 | Finanzamt Mitte | Erstattung Einkommensteuer 2023"}
        << QStringList{"0:text=Lastschrift", "0:currency=EUR", "3:line=19"} << QList<int>{}
        << "DE12500105170648489890"
        << "02.04.2024-12.04.2024";

    QTest::newRow("CAMT.053 .02, two statements, batch split, pending")
        << "camt053_v02.xml" << int(StatementFormat::Camt053)
        << QStringList{"05.02.2024 | -86,00 | Stadtwerke Mühlheim | Abschlag Strom Februar 2024",
                       "06.02.2024 | 100,00 | Anna Schmidt | Mitgliedsbeitrag 2024 A. Schmidt",
                       "06.02.2024 | 200,00 | Bernd Meier | Mitgliedsbeitrag 2024 B. Meier",
                       "07.02.2024 | -12,50 | Bäckerei Korn | Brötchen & Kaffee",
                       "08.02.2024 | -45,00 |  | SAMMEL-LS MIT 2 POSTEN"}
        << QStringList{"0:e2e=E2E-STROM-02",
                       "0:mandate=M-2023-0815",
                       "0:creditor=DE98ZZZ09999999999",
                       "0:iban=DE02120300000000202051",
                       "0:bic=BYLADEM1001",
                       "0:ref=2024020512345",
                       "0:text=FOLGELASTSCHRIFT",
                       "0:account=DE89370400440532013000",
                       "1:e2e=",
                       "1:iban=DE44500105175407324931",
                       "2:e2e=BEITRAG-MEIER",
                       "2:ref=2024020600077",
                       "3:account=DE12500105170648489890",
                       "0:line=31",
                       "1:line=73",
                       "2:line=82"}
        << QList<int>{94} << "DE89370400440532013000"
        << "05.02.2024-08.02.2024 500,00/42,50";

    // The details check that a value date given with a time still yields the plain date, and that
    // SEPA keywords in the unstructured text fill e2e and text.
    QTest::newRow("CAMT.053 .08, Sts/Cd, DtTm, party in Pty, SEPA keywords in Ustrd")
        << "camt053_v08.xml" << int(StatementFormat::Camt053)
        << QStringList{"28.03.2024 | 1.500,00 | Muster AG | Lohn März 2024",
                       "29.03.2024 | -19,99 | Streamingdienst | Abo April"}
        << QStringList{"0:bic=INGDDEFFXXX", "0:e2e=LOHN-2024-03", "0:valueDate=28.03.2024",
                       "1:e2e=ABO-4-2024",  "1:text=LASTSCHRIFT", "1:line=30"}
        << QList<int>{47} << "DE02120300000000202051"
        << "28.03.2024-29.03.2024";

    QTest::newRow("MT940, two statements, structured :86: over two lines, year change")
        << "mt940.sta" << int(StatementFormat::Mt940)
        << QStringList{"29.12.2023 | -45,00 | Supermarkt Grün GmbH | Einkauf Lebensmittel Filiale 17",
                       "31.12.2023 | 1.200,00 | Muster AG | Gehalt Dezember 2023 inkl. Weihnachtsgeld",
                       "03.01.2024 | -120,00 |  | Versicherungsbeitrag Januar Police 4711-0815",
                       "04.01.2024 | 30,00 | Verlag Bücherwurm | Storno Lastschrift vom 02.01.2024"}
        << QStringList{"0:e2e=20231229-ABC",
                       "0:text=KARTENZAHLUNG",
                       "0:ref=POS123",
                       "0:bic=COBADEFFXXX",
                       "0:account=37040044/0532013000",
                       "1:valueDate=02.01.2024",
                       "1:iban=DE12500105170648489890",
                       "1:e2e=LOHN-12-2023",
                       "1:mandate=",
                       "1:line=7",
                       "2:account=DE89370400440532013000",
                       "2:ref=",
                       "3:text=RUECKLASTSCHRIFT"}
        << QList<int>{} << "DE89370400440532013000"
        << "29.12.2023-04.01.2024 1.000,00/2.065,00";
}

// The rows are compared as a whole list before the details, so a missing or extra line fails here
// and not as an out-of-range index below.
void TestStatementImport::fixtures() {
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, details);
    QFETCH(QList<int>, pending);
    QFETCH(QString, accountIban);
    QFETCH(QString, summary);

    const StatementResult r = readStatement(fixture(file), file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(int(r.format), format);
    QCOMPARE(rows(r), expected);
    // Each detail has the form "index:key=value". For "2:valueDate=01.02.2024" the colon is at 1
    // and the '=' at 11, so the index is 2 and the key is the 9 characters "valueDate". The first
    // '=' ends the key, so values may contain '=' themselves.
    for (const QString& d : std::as_const(details)) {
        const qsizetype colon = d.indexOf(QLatin1Char(':'));
        const qsizetype eq = d.indexOf(QLatin1Char('='));
        const int index = d.left(colon).toInt();
        // Rebuilds the detail string with the actual value in place of the expected one. A failing
        // check then prints the whole entry, including which line and key, in both versions.
        QCOMPARE(d.left(eq) + QLatin1Char('=') + field(r.lines.at(index), d.mid(colon + 1, eq - colon - 1)),
                 d);
    }
    QCOMPARE(r.pendingLines, pending);
    QCOMPARE(r.accountIban, accountIban);
    // The period always appears. Balances are added only when at least one exists; a missing side
    // becomes an empty string around the slash, as in "500,00/".
    QString actualSummary = r.periodFrom.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') +
                            r.periodTo.toString(QStringLiteral("dd.MM.yyyy"));
    if (r.openingBalance || r.closingBalance)
        actualSummary += QLatin1Char(' ') + (r.openingBalance ? r.openingBalance->toText() : QString()) +
                         QLatin1Char('/') + (r.closingBalance ? r.closingBalance->toText() : QString());
    QCOMPARE(actualSummary, summary);
    // Every fixture above is in euros, so each line's currency must come out as "EUR".
    for (const StatementLine& l : r.lines)
        QCOMPARE(l.currency, QStringLiteral("EUR"));
}

// A returned direct debit names its parties as the debit did, so the direction alone
// points at the owner; the other party is the one that is not the own account.
void TestStatementImport::ownSideIsNeverTheCounterparty_data() {
    // Each row gives a fixture, the counterparty of every line in order, and the owner names the
    // reader must report.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("counterparties");
    QTest::addColumn<QStringList>("owners");
    QTest::newRow("CAMT: reversal mark, own IBAN without the mark, no IBANs, own savings account")
        << "camt053_reversal.xml"
        << QStringList{"Stadtwerke Mühlheim", "Stadtwerke Mühlheim", "Verlag Bücherwurm",
                       "Fitnessstudio Kraft", "Erika Mustermann"}
        << QStringList{"Erika Mustermann"};
    QTest::newRow("MT940: the returned debit names the own account")
        << "mt940_reversal.sta" << QStringList{"Stadtwerke Muehlheim", ""} << QStringList{"Erika Mustermann"};
    QTest::newRow("CSV with payer and payee: the owner stands on both sides")
        << "dkb_reversal.csv"
        << QStringList{"Fitnessstudio Kraft", "Max Mustermann", "Fitnessstudio Kraft", "Stadtwerke Mühlheim"}
        << QStringList{"Erika Mustermann"};
    QTest::newRow("CSV naming the owner before the table")
        << "volksbank.csv" << QStringList{"Hausverwaltung Schmitt", "Krankenkasse Süd", "Tankstelle Nord"}
        << QStringList{"Erika Mustermann"};
}

// For each line the own account and the counterparty IBAN must not be the same account by
// sameAccount. An empty string in the expected list, as in the MT940 row, means the counterparty
// must stay empty rather than fall back to the owner.
void TestStatementImport::ownSideIsNeverTheCounterparty() {
    QFETCH(QString, file);
    QFETCH(QStringList, counterparties);
    QFETCH(QStringList, owners);
    const StatementResult r = readStatement(fixture(file), file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QStringList seen;
    for (const StatementLine& l : r.lines) {
        seen << l.counterparty;
        QVERIFY(!sameAccount(l.account, l.counterpartyIban));
    }
    QCOMPARE(seen, counterparties);
    QCOMPARE(r.ownerNames, owners);
}

// Each row holds raw bytes, a file name and the exact message readStatement must give. malformed
// also requires that no lines come back, so any error discards what was already read.
void TestStatementImport::malformed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("error");

    const QByteArray header = "Buchungstag;Valuta;Empfänger;Verwendungszweck;Betrag\n";
    const QByteArray camtHead =
        "<?xml version=\"1.0\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
        "<BkToCstmrStmt><Stmt><Acct><Id><IBAN>DE89370400440532013000</IBAN></Id></Acct>\n";
    const QByteArray mt940Head = ":20:STARTUMSE\n:25:37040044/0532013000\n:28C:1/1\n:60F:C240101EUR0,00\n";

    // A text with no table, a JSON file and empty input all get the general "unknown format"
    // message.
    QTest::newRow("a letter")
        << QByteArray("Sehr geehrte Damen und Herren,\nanbei der Auszug.\n") << "brief.txt"
        << "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940).";
    QTest::newRow("JSON")
        << QByteArray("{\"umsaetze\": []}") << "export.json"
        << "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940).";
    QTest::newRow("empty")
        << QByteArray() << "leer.csv"
        << "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940).";
    // The bytes start with the ZIP local file header signature "PK\x03\x04". The length 8 is given
    // explicitly because the literal contains NUL bytes that would end a plain C string.
    QTest::newRow("ZIP")
        << QByteArray("PK\x03\x04\x14\0\0\0", 8) << "camt.zip"
        << "Die Datei ist ein ZIP-Archiv. Bitte entpacken Sie es und wählen Sie die Kontoauszüge "
           "darin einzeln aus.";
    QTest::newRow("table without known columns")
        << QByteArray("Name;Stadt;Telefon\nMeier;Köln;0221\nSchulz;Bonn;0228\n") << "adressen.csv"
        << "Die Spalten der CSV-Datei wurden nicht erkannt. Bitte ordnen Sie Buchungstag und Betrag den "
           "Spalten "
           "zu.";
    QTest::newRow("amount no number") << header + "01.02.2024;01.02.2024;A;x;1,00\n02.02.2024;;B;y;12,3x\n"
                                      << "a.csv"
                                      << "Zeile 3: Der Betrag \"12,3x\" ist keine Zahl.";
    QTest::newRow("amount missing") << header + "01.02.2024;01.02.2024;A;x;\n"
                                    << "a.csv"
                                    << "Zeile 2: Der Betrag fehlt.";
    QTest::newRow("bad date") << header + "31.02.2024;;A;x;1,00\n"
                              << "a.csv"
                              << "Zeile 2: Das Datum \"31.02.2024\" ist ungültig.";
    QTest::newRow("bad value date") << header + "01.02.2024;1.2.;A;x;1,00\n"
                                    << "a.csv"
                                    << "Zeile 2: Das Datum \"1.2.\" ist ungültig.";
    QTest::newRow("quote never closed") << header + "01.02.2024;;A;\"offen\n02.02.2024;;B;y;1,00\n"
                                        << "a.csv"
                                        << "Zeile 2: Ein Feld in Anführungszeichen wird nicht geschlossen.";
    QTest::newRow("short row inside the table")
        << header + "01.02.2024;;A;x;1,00\n02.02.2024;B\n03.02.2024;;C;z;3,00\n"
        << "a.csv"
        << "Zeile 3: Die Zeile hat 2 Spalten, erwartet werden mindestens 5.";
    // The direction flag must be S or H. The message quotes the value it found.
    QTest::newRow("Soll/Haben flag") << QByteArray("Buchungstag;Betrag;Soll/Haben\n01.02.2024;5,00;X\n")
                                     << "a.csv"
                                     << "Zeile 2: Das Soll/Haben-Kennzeichen \"X\" ist weder S noch H.";
    // Both columns filled with non-zero values is an error. The csvLayouts row with "0,00" in
    // Haben shows that a zero there is not counted as filled.
    QTest::newRow("debit and credit both")
        << QByteArray("Datum;Soll;Haben\n01.02.2024;5,00;6,00\n") << "a.csv"
        << "Zeile 2: Soll und Haben sind beide gefüllt.";
    QTest::newRow("UTF-16 without BOM")
        << utf16LeWithoutBom(QStringLiteral("Buchungstag;Betrag\n01.02.2024;1,00\n")) << "a.csv"
        << "Zeile 1: Die Datei hat eine unbekannte Zeichenkodierung.";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "bild.csv"
                            << "Zeile 3: Die Datei hat eine unbekannte Zeichenkodierung.";
    // 0x81 has no character in Windows-1252, so the fallback decoding fails on the row where the
    // byte stands.
    QTest::newRow("byte unknown to Windows-1252")
        << header + "01.02.2024;;M\x81ller;x;1,00\n"
        << "a.csv"
        << "Zeile 2: Die Datei hat eine unbekannte Zeichenkodierung.";
    // The BOM announces UTF-8, but a lone 0xFC is not valid UTF-8. The reader reports the bad
    // encoding instead of falling back to another one.
    QTest::newRow("UTF-8 BOM with broken UTF-8")
        << QByteArray("\xEF\xBB\xBF") + header + "01.02.2024;;M\xFCller;x;1\n"
        << "a.csv"
        << "Zeile 2: Die Datei hat eine unbekannte Zeichenkodierung.";

    QTest::newRow("cut-off XML") << camtHead + "<Ntry><Amt Ccy=\"EUR\">1.00</Amt>\n<CdtDbtInd>CR"
                                 << "a.xml"
                                 << "Die XML-Datei ist unvollständig oder beschädigt (Zeile 5).";
    QTest::newRow("XML not well-formed") << camtHead + "<Ntry></Stmt>\n</BkToCstmrStmt></Document>\n"
                                         << "a.xml"
                                         << "Die XML-Datei ist unvollständig oder beschädigt (Zeile 4).";
    QTest::newRow("DTD with external entity")
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [\n"
               "<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n]>\n"
               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
               "<Ntry><AddtlNtryInf>&xxe;</AddtlNtryInf></Ntry></Stmt></BkToCstmrStmt></Document>\n")
        << "a.xml"
        << "Zeile 4: Die XML-Datei enthält eine DTD und wird nicht gelesen.";
    QTest::newRow("entity expansion")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY a \"aaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;\">]>\n<Document>&b;</Document>\n")
        << "a.xml"
        << "Zeile 2: Die XML-Datei enthält eine DTD und wird nicht gelesen.";
    // Without a DTD an unknown entity reference is a plain XML error, not the DTD message.
    QTest::newRow("undeclared entity") << camtHead + "<Ntry><AddtlNtryInf>&xxe;</AddtlNtryInf></Ntry>\n"
                                       << "a.xml"
                                       << "Die XML-Datei ist unvollständig oder beschädigt (Zeile 4).";
    // A camt.052 report is recognised as XML from ISO 20022 but refused, and the message names its
    // message identifier.
    QTest::newRow("camt.052 is no statement")
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\">"
               "<BkToCstmrAcctRpt/></Document>\n")
        << "a.xml"
        << "Die XML-Datei ist kein Kontoauszug im Format CAMT.053 (camt.052.001.02).";
    QTest::newRow("other XML")
        << QByteArray("<?xml version=\"1.0\"?>\n<rss><channel/></rss>\n") << "a.xml"
        << "Die Datei ist kein Kontoauszug in einem bekannten Format (CSV, CAMT.053, MT940).";
    QTest::newRow("CAMT amount no number")
        << camtHead + "<Ntry>\n<Amt Ccy=\"EUR\">12.3x</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                      "<BookgDt><Dt>2024-01-02</Dt></BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>\n"
        << "a.xml"
        << "Zeile 4: Der Betrag \"12.3x\" ist keine Zahl.";
    // The sign comes from CdtDbtInd, so a minus in Amt is rejected as not a number.
    QTest::newRow("CAMT negative amount")
        << camtHead + "<Ntry>\n<Amt Ccy=\"EUR\">-5.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                      "<BookgDt><Dt>2024-01-02</Dt></BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>\n"
        << "a.xml"
        << "Zeile 4: Der Betrag \"-5.00\" ist keine Zahl.";
    QTest::newRow("CAMT without direction")
        << camtHead + "<Ntry>\n<Amt Ccy=\"EUR\">5.00</Amt>"
                      "<BookgDt><Dt>2024-01-02</Dt></BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>\n"
        << "a.xml"
        << "Zeile 4: Das Soll/Haben-Kennzeichen \"\" ist weder CRDT noch DBIT.";
    QTest::newRow("CAMT bad date")
        << camtHead + "<Ntry>\n<Amt Ccy=\"EUR\">5.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                      "<BookgDt><Dt>2024-13-02</Dt></BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>\n"
        << "a.xml"
        << "Zeile 4: Das Datum \"2024-13-02\" ist ungültig.";
    // A bad batch part refuses the whole file, even after good entries.
    QTest::newRow("CAMT bad batch part")
        << camtHead + "<Ntry><Amt Ccy=\"EUR\">5.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                      "<BookgDt><Dt>2024-01-02</Dt></BookgDt></Ntry>\n"
                      "<Ntry><Amt Ccy=\"EUR\">3.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                      "<BookgDt><Dt>2024-01-02</Dt></BookgDt><NtryDtls>\n"
                      "<TxDtls><Amt>1.00</Amt></TxDtls>\n<TxDtls><Amt>2,00</Amt></TxDtls>\n"
                      "</NtryDtls></Ntry></Stmt></BkToCstmrStmt></Document>\n"
        << "a.xml"
        << "Zeile 7: Der Betrag \"2,00\" ist keine Zahl.";

    QTest::newRow("MT940 :61: garbage")
        << mt940Head + ":61:garbage\n:62F:C240101EUR0,00\n"
        << "a.sta"
        << "Zeile 5: Die Umsatzzeile beginnt nicht mit einem Valutadatum (JJMMTT): "
           "\"garbage\".";
    // 30 February does not exist, so "240230" is reported as the date text.
    QTest::newRow("MT940 bad date") << mt940Head + ":61:240230C1,00NTRFNONREF\n"
                                    << "a.sta"
                                    << "Zeile 5: Das Datum \"240230\" ist ungültig.";
    QTest::newRow("MT940 no direction")
        << mt940Head + ":61:240102X1,00NTRFNONREF\n"
        << "a.sta"
        << "Zeile 5: Die Umsatzzeile hat kein Soll/Haben-Kennzeichen (C, D, RC oder "
           "RD).";
    QTest::newRow("MT940 amount no number") << mt940Head + ":61:240102C12,3xNTRFNONREF\n"
                                            << "a.sta"
                                            << "Zeile 5: Der Betrag \"12,3x\" ist keine Zahl.";
    // Without the comma an MT940 amount is refused, even though "1200" is a whole number.
    QTest::newRow("MT940 amount without comma") << mt940Head + ":61:240102C1200NTRFNONREF\n"
                                                << "a.sta"
                                                << "Zeile 5: Der Betrag \"1200\" ist keine Zahl.";
    QTest::newRow("MT940 no transaction type") << mt940Head + ":61:240102C12,00\n"
                                               << "a.sta"
                                               << "Zeile 5: Die Umsatzzeile hat keinen Buchungsschlüssel.";
    // The :60F: balance has only four date digits, and the whole balance text appears in the
    // message.
    QTest::newRow("MT940 bad balance")
        << QByteArray(":20:X\n:25:DE89370400440532013000\n:60F:C2401EUR5\n") << "a.sta"
        << "Zeile 3: Der Saldo \"C2401EUR5\" ist nicht lesbar.";
}

// ok() must be false, the message must match exactly, and no partial lines may remain.
void TestStatementImport::malformed() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(QString, error);

    const StatementResult r = readStatement(bytes, fileName);
    QVERIFY(!r.ok());
    QCOMPARE(r.error, error);
    QVERIFY(r.lines.isEmpty());
}

// Each row is CSV text in UTF-8, the expected line strings, and the expected number of
// pendingLines.
void TestStatementImport::csvLayouts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("pending");

    // A debit column value is negated when it has no sign ("12,00" gives -12,00), and one already
    // negative stays negative ("-7,00" gives -7,00). A credit column value is kept as it is.
    QTest::newRow("debit and credit columns")
        << "Datum;Soll;Haben;Verwendungszweck\n01.02.2024;12,00;;A\n02.02.2024;;5,00;B\n03.02.2024;-7,00;0,"
           "00;C\n"
        << QStringList{"01.02.2024 | -12,00 |  | A", "02.02.2024 | 5,00 |  | B", "03.02.2024 | -7,00 |  | C"}
        << 0;
    // No purpose column, so each row string ends with " | " and an empty purpose.
    QTest::newRow("Ausgang and Eingang")
        << "Buchungstag;Empfänger;Ausgang;Eingang\n01.02.2024;Laden;1.000,00;\n02.02.2024;Chef;;2.000,00\n"
        << QStringList{"01.02.2024 | -1.000,00 | Laden | ", "02.02.2024 | 2.000,00 | Chef | "} << 0;
    // With a comma separator, quoting keeps the German amount "-1.234,56" and "Miete, Februar"
    // each in one field.
    QTest::newRow("comma separated")
        << "Buchungstag,Betrag,Verwendungszweck\n01.02.2024,\"-1.234,56\",\"Miete, Februar\"\n"
        << QStringList{"01.02.2024 | -1.234,56 |  | Miete, Februar"} << 0;
    QTest::newRow("tab separated") << "Buchungstag\tBetrag\tVerwendungszweck\n01.02.2024\t+12,00\tZins\n"
                                   << QStringList{"01.02.2024 | 12,00 |  | Zins"} << 0;
    // The direction stands in a column whose caption is a single space. S makes the amount
    // negative and H keeps it positive.
    QTest::newRow("S/H in a column without caption")
        << "\"Buchungstag\";\"Valuta\";\"Empfänger/Zahlungspflichtiger\";\"Umsatz\";\" \"\n"
           "\"01.02.2024\";\"01.02.2024\";\"Laden\";\"12,00\";\"S\"\n"
           "\"02.02.2024\";\"02.02.2024\";\"Chef\";\"40,00\";\"H\"\n"
        << QStringList{"01.02.2024 | -12,00 | Laden | ", "02.02.2024 | 40,00 | Chef | "} << 0;
    // A trailing minus or S makes the amount negative, a trailing H keeps it positive, and a
    // currency suffix is ignored.
    QTest::newRow("signs after the amount")
        << "Buchungstag;Betrag;Verwendungszweck\n01.02.2024;12,00-;a\n02.02.2024;3,00 S;b\n03.02.2024;4,00 "
           "H;c\n"
           "04.02.2024;5,50 EUR;d\n"
        << QStringList{"01.02.2024 | -12,00 |  | a", "02.02.2024 | -3,00 |  | b", "03.02.2024 | 4,00 |  | c",
                       "04.02.2024 | 5,50 |  | d"}
        << 0;
    // The text lines above the caption and the balance line after the blank row are not bookings.
    // The row whose booking day is "offen" counts as pending and not as a line.
    QTest::newRow("pending by date, closing lines after the table")
        << "\"Umsätze Girokonto\";\"Zeitraum: 30 Tage\";\n\n"
           "\"Buchungstag\";\"Wertstellung (Valuta)\";\"Vorgang\";\"Buchungstext\";\"Umsatz in EUR\";\n"
           "\"offen\";\"--\";\"Lastschrift\";\"Auftraggeber: Laden\";\"-5,00\";\n"
           "\"01.02.2024\";\"01.02.2024\";\"Übertrag\";\"Sparen Februar\";\"-100,00\";\n\n"
           "\"Alter Kontostand\";\"1.000,00 EUR\";\n"
        << QStringList{"01.02.2024 | -100,00 |  | Sparen Februar"} << 1;
    // Parts from several purpose columns are joined with a space, and an empty part adds no space.
    // The all-empty row and the repeated caption row yield no lines.
    QTest::newRow("several purpose columns, repeated header, empty rows")
        << "Buchungstag;Betrag;Verwendungszweck 1;Verwendungszweck 2\n01.02.2024;1,00;Teil eins;Teil "
           "zwei\n;;;\n"
           "Buchungstag;Betrag;Verwendungszweck 1;Verwendungszweck 2\n02.02.2024;2,00;;nur zwei\n"
        << QStringList{"01.02.2024 | 1,00 |  | Teil eins Teil zwei", "02.02.2024 | 2,00 |  | nur zwei"} << 0;
    // With SEPA keywords, the purpose shown is only the text after SVWZ+.
    QTest::newRow("SEPA keywords in a purpose column")
        << "Buchungstag;Betrag;Verwendungszweck\n01.02.2024;-9,99;EREF+E-1 MREF+M-2 CRED+DE00ZZZ1 SVWZ+Abo "
           "Musik\n"
        << QStringList{"01.02.2024 | -9,99 |  | Abo Musik"} << 0;
}

void TestStatementImport::csvLayouts() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(int, pending);

    // Every case here is read as "umsatz.csv", and only the count of pending lines is compared,
    // not their values.
    const StatementResult r = readStatement(text.toUtf8(), QStringLiteral("umsatz.csv"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(rows(r), expected);
    QCOMPARE(r.pendingLines.size(), pending);
}

void TestStatementImport::amountsAndDates() {
    // Amounts are given as whole cents, with -1 meaning the text must not parse. A genuine -0,01
    // amount therefore cannot be written in this table.
    struct AmountCase {
        const char* text;
        bool decimalComma;
        qint64 cents; // -1 = no amount
    };
    // A sign on both sides ("-12,00-") or a second comma is refused. "1.234,56" is refused when
    // the decimal mark is a point.
    const AmountCase amounts[] = {
        {"-1.234,56", true, -123456},  {"1234,56", true, 123456}, {"+12,00", true, 1200},
        {"12,00-", true, -1200},       {"-12,00-", true, -1},     {"7,5 S", true, -750},
        {"1.234,56 €", true, 123456},  {"12,3x", true, -1},       {"1,2,3", true, -1},
        {"-1,234.56", false, -123456}, {"1234.5", false, 123450}, {"1.234,56", false, -1},
    };
    for (const AmountCase& c : amounts) {
        const auto m = parseAmount(QString::fromUtf8(c.text), c.decimalComma);
        if (c.cents == -1)
            QVERIFY2(!m, c.text);
        else
            QVERIFY2(m && *m == Money::fromCents(c.cents), c.text);
    }
    // The two checks fit raw units of a ten-thousandth with rounding at the fifth decimal: 1.23456
    // becomes 12346 and 0.00001 becomes 0. A leading point without a digit, or a second point,
    // gives no value.
    QCOMPARE(parsePlainAmount(u"0.00001", QLatin1Char('.')), std::optional<Money>(Money::fromRaw(0)));
    QCOMPARE(parsePlainAmount(u"1.23456", QLatin1Char('.')), std::optional<Money>(Money::fromRaw(12346)));
    QVERIFY(!parsePlainAmount(u"1.2.3", QLatin1Char('.')));
    QVERIFY(!parsePlainAmount(u".5", QLatin1Char('.')));

    // Two-digit years map to a century: "24" gives 2024 and "99" gives 1999. Day and month may
    // have one digit, and ISO dates are accepted.
    QCOMPARE(parseDate(u"05.02.24"), QDate(2024, 2, 5));
    QCOMPARE(parseDate(u"31.12.99"), QDate(1999, 12, 31));
    QCOMPARE(parseDate(u"1.2.2024"), QDate(2024, 2, 1));
    QCOMPARE(parseDate(u"2024-02-29"), QDate(2024, 2, 29));
    // 2023 is no leap year, so 29.02.2023 is invalid. A three-digit year or a date without
    // separators is also refused.
    QVERIFY(!parseDate(u"29.02.2023").isValid());
    QVERIFY(!parseDate(u"01.02.024").isValid());
    QVERIFY(!parseDate(u"01022024").isValid());
    // The optional second argument gives an explicit format, here the order year, month, day.
    QCOMPARE(parseDate(u"24/02/05", QStringLiteral("yy/MM/dd")), QDate(2024, 2, 5));
}

// Reading the same bytes twice must give the same key for each line, and every key is 64
// characters long.
void TestStatementImport::importKeys() {
    const QByteArray ing = fixture(QStringLiteral("ing.csv"));
    const StatementResult first = readStatement(ing, QStringLiteral("ing.csv"));
    const StatementResult second = readStatement(ing, QStringLiteral("ing.csv"));
    QVERIFY(first.ok());
    QSet<QString> keys;
    for (qsizetype i = 0; i < first.lines.size(); ++i) {
        QCOMPARE(first.lines.at(i).importKey, second.lines.at(i).importKey);
        QCOMPARE(first.lines.at(i).importKey.size(), 64);
        keys.insert(first.lines.at(i).importKey);
    }
    // The two equal coffees stay two lines.
    QCOMPARE(keys.size(), first.lines.size());

    // An overlapping export (the last two lines dropped, one new on top) keys the shared
    // lines alike.
    QByteArray overlapping = ing;
    // Moves the date of the first row, the 12.04.2024 line, to 13.04.2024. Only that line's key
    // may change, so the keys of the other lines must not depend on it.
    overlapping.replace("12.04.2024;12.04.2024;B\xC3\xBC", "13.04.2024;13.04.2024;B\xC3\xBC");
    const StatementResult third = readStatement(overlapping, QStringLiteral("ing.csv"));
    QVERIFY(third.ok());
    QVERIFY(third.lines.at(0).importKey != first.lines.at(0).importKey);
    for (qsizetype i = 1; i < first.lines.size(); ++i)
        QCOMPARE(third.lines.at(i).importKey, first.lines.at(i).importKey);

    // Each of account, amount, counterparty and purpose changes the key.
    StatementLine base;
    base.account = QStringLiteral("DE89370400440532013000");
    base.bookingDate = QDate(2024, 1, 2);
    base.amount = Money::fromCents(-500);
    base.counterparty = QStringLiteral("Laden");
    base.purpose = QStringLiteral("Einkauf");
    QList<StatementLine> variants(5, base);
    variants[1].account = QStringLiteral("DE02120300000000202051");
    variants[2].amount = Money::fromCents(-501);
    variants[3].counterparty = QStringLiteral("Laden 2");
    variants[4].purpose = QStringLiteral("Einkauf 2");
    assignImportKeys(variants);
    QSet<QString> variantKeys;
    for (const StatementLine& l : variants)
        variantKeys.insert(l.importKey);
    // Five distinct keys show that account, amount, counterparty and purpose each enter the key.
    QCOMPARE(variantKeys.size(), 5);
}

void TestStatementImport::userMapping() {
    // No captions, ISO-like dates, a decimal point: only a mapping of the user reads it.
    const QByteArray text = "Export 2024\n2024/02/01|Laden|-1,234.50|Einkauf|DE89370400440532013000\n"
                            "2024/02/03|Chef|2000|Lohn|\n";
    // The automatic reader finds no known captions and gives NotAStatement as the problem rather
    // than guessing columns.
    QCOMPARE(readStatement(text, QStringLiteral("x.csv")).problem, StatementProblem::NotAStatement);

    // Column indices count from 0. skipRows 1 skips the "Export 2024" line, and hasHeader false
    // makes the next line data.
    CsvColumnMapping m;
    m.separator = QLatin1Char('|');
    m.skipRows = 1;
    m.hasHeader = false;
    m.dateFormat = QStringLiteral("yyyy/MM/dd");
    m.decimalComma = false;
    m.bookingDate = 0;
    m.counterparty = 1;
    m.amount = 2;
    m.purpose = {3};
    m.counterpartyIban = 4;
    // With a point as decimal mark, "2000" reads as 2000 euros and prints as "2.000,00". The empty
    // last field of the second row leaves its IBAN empty.
    const StatementResult r = readStatement(text, QStringLiteral("x.csv"), m);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(rows(r), (QStringList{"01.02.2024 | -1.234,50 | Laden | Einkauf",
                                   "03.02.2024 | 2.000,00 | Chef | Lohn"}));
    QCOMPARE(r.lines.first().counterpartyIban, QStringLiteral("DE89370400440532013000"));
    QCOMPARE(r.lines.first().sourceLine, 2);

    // The mapping the captions give is the one the mapping dialog starts from.
    const auto detected = detectCsvMapping(QString::fromUtf8(fixture(QStringLiteral("ing.csv"))));
    QVERIFY(detected);
    QCOMPARE(detected->skipRows, 14);
    QCOMPARE(detected->bookingDate, 0);
    QCOMPARE(detected->counterparty, 2);
    QCOMPARE(detected->amount, 7);
    QCOMPARE(detected->currency, 8);
    QCOMPARE(detected->purpose, QList<int>{4});
    QCOMPARE(detected->bookingText, 3);

    const CsvTable table = readCsvTable(fixture(QStringLiteral("sparkasse.csv")), QChar(), 3);
    QVERIFY(table.ok);
    QCOMPARE(table.separator, QLatin1Char(';'));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.lines, (QList<int>{1, 2, 3}));
    QCOMPARE(table.rows.at(1).at(11), QStringLiteral("Stadtwerke Mühlheim"));
}

void TestStatementImport::mappingText() {
    // Sets every kind of field, including two purpose columns and separate debit, credit, payer
    // and payee columns, so the JSON round trip covers them all. The restored mapping must compare
    // equal.
    CsvColumnMapping m;
    m.separator = QLatin1Char('\t');
    m.skipRows = 3;
    m.dateFormat = QStringLiteral("dd.MM.yy");
    m.decimalComma = false;
    m.bookingDate = 1;
    m.valueDate = 2;
    m.debit = 5;
    m.credit = 6;
    m.payer = 7;
    m.payee = 8;
    m.purpose = {3, 4};
    m.status = 9;
    const auto back = CsvColumnMapping::fromJson(m.toJson());
    QVERIFY(back);
    QCOMPARE(*back, m);

    // Each text must give no mapping: no JSON, an array instead of an object, missing required
    // columns, a separator of two characters, a negative skip, a fractional or textual index, and
    // a negative purpose index.
    const QByteArray refused[] = {
        "",
        "[1,2]",
        "{\"separator\":\";\",\"skipRows\":0}",                                    // no date, no amount
        "{\"separator\":\";;\",\"skipRows\":0,\"bookingDate\":0,\"amount\":1}",    // two characters
        "{\"separator\":\";\",\"skipRows\":-1,\"bookingDate\":0,\"amount\":1}",    // negative skip
        "{\"separator\":\";\",\"skipRows\":0,\"bookingDate\":0.5,\"amount\":1}",   // no index
        "{\"separator\":\";\",\"skipRows\":0,\"bookingDate\":0,\"amount\":\"1\"}", // text
        "{\"separator\":\";\",\"skipRows\":0,\"bookingDate\":0,\"amount\":1,\"purpose\":[-1]}",
    };
    for (const QByteArray& json : refused)
        QVERIFY2(!CsvColumnMapping::fromJson(json), json.constData());
}

void TestStatementImport::largeCsvIsRead() {
    // Ten thousand rows with quoted fields; the reader is one pass, so this stays quick.
    QByteArray text =
        "\"Buchungstag\";\"Valuta\";\"Name Zahlungsbeteiligter\";\"Verwendungszweck\";\"Betrag\"\n";
    // i / 10 puts ten rows on each day. The last row, i = 9999, gets start plus 999 days,
    // 26.09.2022. Its merchant is 9999 % 97 = 8, and its amount is -(1000 + 9999) euros and 99
    // cents, printed as -10.999,99.
    const QDate start(2020, 1, 1);
    for (int i = 0; i < 10000; ++i) {
        const QDate d = start.addDays(i / 10);
        text += QStringLiteral("\"%1\";\"%1\";\"Händler %2\";\"Rechnung %3\";\"-%4,%5\"\n")
                    .arg(d.toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(i % 97)
                    .arg(i)
                    .arg(1000 + i)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    const StatementResult r = readStatement(text, QStringLiteral("gross.csv"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    // Every one of the 10000 rows must come back, in order.
    QCOMPARE(r.lines.size(), 10000);
    QCOMPARE(rowText(r.lines.last()), QStringLiteral("26.09.2022 | -10.999,99 | Händler 8 | Rechnung 9999"));
    QCOMPARE(r.lines.last().sourceLine, 10001);
    QCOMPARE(r.periodFrom, start);
}

// Beyond what any statement holds a file is refused with the limit named, in every format,
// and through the file as the import dialog reads it.
void TestStatementImport::filesBeyondAnyStatementAreRefused_data() {
    // One entry more than kMaxEntries in each format must be refused. So must a valid CSV padded
    // with 20 MiB of spaces, which is over the size limit though its content is small.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    const QString entries =
        "Die Datei enthält mehr als 50.000 Umsätze und wird nicht eingelesen; so viele hat kein Kontoauszug.";
    const int n = kMaxEntries + 1;
    QTest::newRow("CSV") << "Buchungstag;Empfänger;Betrag\n" +
                                QByteArray("01.02.2024;Laden;-1,00\n").repeated(n)
                         << "a.csv" << entries;
    QTest::newRow("MT940") << ":20:X\n:25:DE89370400440532013000\n:60F:C240101EUR0,00\n" +
                                  QByteArray(":61:240102D1,00NMSCNONREF\n").repeated(n) +
                                  ":62F:C240102EUR0,00\n"
                           << "a.sta" << entries;
    // The entries carry no Ccy attribute. The entry limit must apply no matter whether that
    // attribute is present.
    QTest::newRow("CAMT.053")
        << "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
           "<BkToCstmrStmt><Stmt>" +
               QByteArray("<Ntry><Amt>1.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt></"
                          "BookgDt></Ntry>")
                   .repeated(n) +
               "</Stmt></BkToCstmrStmt></Document>"
        << "a.xml" << entries;
    QTest::newRow("larger than 20 MB")
        << "Buchungstag;Empfänger;Betrag\n01.02.2024;Laden;-1,00\n" + QByteArray(20 * 1024 * 1024, ' ')
        << "a.csv"
        << "Die Datei ist größer als 20 MB und wird nicht eingelesen; so groß ist kein Kontoauszug.";
}

// Both the entry limit and the size limit report TooLarge as the problem and leave no lines.
void TestStatementImport::filesBeyondAnyStatementAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, error);
    const StatementResult r = readStatement(bytes, name);
    QCOMPARE(r.error, error);
    QVERIFY(r.lines.isEmpty());
    QCOMPARE(int(r.problem), int(StatementProblem::TooLarge));
    // The bytes are written into a temporary directory, which is removed when dir goes out of
    // scope at the end of the function.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);
    // From the file: a file too large is refused on loading, too many entries on reading.
    QString readError;
    const std::optional<QByteArray> loaded = loadStatementFile(path, &readError);
    // When loadStatementFile returns bytes, reading them must fail with the entry message. When it
    // returns nothing, its readError must carry the size message. Either way the text equals the
    // one readStatement gave directly.
    QCOMPARE(loaded ? readStatement(*loaded, path).error : readError, error);
}

} // namespace test_statementimport

// Runs every test slot with a QCoreApplication and no GUI. The moc output included below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(test_statementimport::TestStatementImport)
#include "test_statementimport.moc"
