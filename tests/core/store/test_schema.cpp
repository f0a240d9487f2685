#include "app/clock.h"
#include "app/crypt.h"
#include "store/book.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

// Columns of every table as "name type", in order; C = counter key, Tn = TEXT(n),
// M = memo, B = yesno, L = long, F = float, D = datetime, O = oleobject.
const char* kTables[][2] = {
    {"Versioninfo", "ID C, Version T10"},
    {"Unterkat", "Nr C, KategorieNr L, Unterkategorie T50"},
    {"Hauptkat", "KategorieNr C, Hauptkategorie T50, geoeffnet B, eingeblendet B, Reihenfolge L"},
    {"Registertabelle", "Nr C, Registername T200"},
    {"Kassenzetteltabelle", "Nr C, Kassenzettelname T200"},
    {"Timertabelle", "Nr C, Termin D, vorabwarnzeit L, aktiv B, Grund T250"},
    {"Fav_Tabelle", "ID C, Favorit T100, isteinnahme B, Reihenfolge L"},
    {"Mekzetteltabelle",
     "ID C, Blattname T100, Zettel M, Reihenfolge L, Kostenstelle_ID L, Farbe L, Merkzettel O"},
    {"Kassenzettelpdf_Tabelle", "ID C, Kassenzettelpfad T255, ID_Nr L, ID_Fest_Nr L, Sortierung L"},
    {"Fristen_TB", "FristenNr C, Zahlungsweise T50"},
    {"Adressen_TB", "AdressenNr C, Firma T50, Ansprechpartner T50, Postleitzahl T10, Ort T50, Strasse T40, "
                    "Adresszusatz T30, "
                    "Telefon T30, MobilesTelefon T30, Faxnummer T30, EmailAdresse T50, Bank T50, "
                    "Bankleitzahl T20, Kontonummer T20, "
                    "Oeffnungszeiten M, Anmerkungen M, Internet T250, Pwort T100, Benutzername T100"},
    {"Event_Tabelle", "ID C, Termin D, erinnern B, Timervorlauf L, Event T255, Event_kurz T4, Tag L, Monat "
                      "L, Jahr L, Farbe L, "
                      "S_Farbe L, Eventnr L, multi B, multistartende B, Favorit B"},
    {"Kundennummer_TB",
     "KundenNr C, Adressen_id L, Kundennummer T100, Beschreibung T255, Einnahmen B, Infos M, Vertragsbeginn "
     "D, "
     "Vertragsende D, Ersterzahltag D, Timerdatum D, endlos B, hauptkat_id L, unterkat_id L, Frist_id L, "
     "inaktiv B, "
     "steuerrelevant B, Ordnung L, Register_ID L, Dokumentname T200, ueberwachen B, fruehstkuendigung D, "
     "Laufzeittxt T200, kuendigmonat L, kuendigjahr L, Merkzettel_ID L"},
    {"Fremdstarttabelle", "ID C, Pr_Name T50, Pr_Pfad T255, Reihenfolge L"},
    {"Zahlungen_TB", "Nr C, Zahlungsdatum D, Zahlungsbetrag F, Einnahme B, Kassenbon B, Fristen_id L, Kat_id "
                     "L, Unterkat_id L, "
                     "Adressen_id L, Kundennummer_id L, Infos M, Ohnewertung B, abgleich B, Karte B, "
                     "Importschluessel T64, Import_id L, Importpruefwert T64"},
    {"Zusatztabelle", "Nr C, Bargeldsumme T20, nochhaben T20, Nochhabenname T50, infokopfzeile T200, "
                      "bankzugang T250, bankuser T50, "
                      "bankhilfe T20, simpel B, passwort T50, letzteauswahl L, zuletztgenutzt D, Merklist M, "
                      "iban T30, bic T30, "
                      "Vertragsdatenpfad T255, adminpw T100, extra B, Auswertungsjahr L, letzter_autoeintrag "
                      "T10, startjahr T4"},
    {"Ueberwachungstabelle", "ID C, UeNr L, hK_nr L, uk_nr L"},
    {"TblLaden", "ID C, Laden T100, Ordnung L, Links T50, Rechts T50"},
    {"Importe_TB", "ImportNr C, Importzeit D, Dateiname T255, Format T10, Konto T40, Anzahl L"},
    {"Importregeln_TB",
     "RegelNr C, Gegenpartei T100, Stichworte T255, Kat_id L, Unterkat_id L, Adressen_id L, "
     "Treffer L, Import_id L"},
    {"Importprofile_TB", "ProfilNr C, Profilname T50, Kopfzeile M, Zuordnung M"},
    {"Importregelstand_TB", "StandNr C, Import_id L, RegelNr L, Gegenpartei T100, Stichworte T255, Kat_id L, "
                            "Unterkat_id L, Adressen_id L, Treffer L, Regel_Import_id L"},
    {"Protokoll_TB", "ProtokollNr C, Zeit L, Name M, Betreff M, Art T20, InstanzNr L, Rueckgaengig_Nr L, "
                     "Wiederholt_Nr L, Zeilen L, Aenderungen O, Pruefsummen O, Anker O, Kette O"},
    {"Protokoll_Instanzen", "InstanzNr C, Instanz T40, Benutzer M"},
    {"Protokoll_Buchungen", "Nr C, ProtokollNr L"}, // key: both columns
    {"Protokoll_Gegenbuch", "ProtokollNr C, Pfad M, GegenNr L"},
    {"Protokoll_Anfang", "Nr C, Pruefsummen O"},
    {"Budget_TB",
     "BudgetNr C, Kat_id L, Unterkat_id L, Einnahme B, Gueltig_ab D, Jeden_Monat B, Betrag_1 F, "
     "Betrag_2 F, Betrag_3 F, Betrag_4 F, Betrag_5 F, Betrag_6 F, Betrag_7 F, Betrag_8 F, Betrag_9 F, "
     "Betrag_10 F, Betrag_11 F, Betrag_12 F"},
    {"Abschluss_TB", "AbschlussNr C, Bis D, Zeit D, Benutzer M"},
    {"Splitbuchungen_TB", "SplitNr C, Zahlungs_Nr L, Kat_id L, Unterkat_id L, Betrag F, Einnahme B, Infos M"},
};
// Number of rows in kTables. newBookMatchesTheSchema uses it to cut b.tables(true) so that only
// the entries after the tables, the two views, remain.
const int kTableCount = int(sizeof kTables / sizeof kTables[0]);

// Maps a declared SQLite column type to the shorthand of kTables. Example: "text(50)" becomes
// "TEXT(50)", indexOf(')') is 7, so mid(5, 2) gives "50" and the result is "T50". A bare TEXT
// counts as memo, and anything starting with BOOLEAN counts as yesno. An unknown type comes back
// as "?" plus the type, so the string comparison fails and shows the type.
QString code(const QString& declared, bool pk) {
    // The key check comes before the type check, so a key column reports C whatever type it was
    // declared with.
    if (pk)
        return "C";
    const QString t = declared.toUpper();
    if (t.startsWith("TEXT("))
        return "T" + t.mid(5, t.indexOf(')') - 5);
    if (t == "TEXT")
        return "M";
    if (t.startsWith("BOOLEAN"))
        return "B";
    if (t == "INTEGER")
        return "L";
    if (t == "REAL")
        return "F";
    if (t == "DATETIME")
        return "D";
    if (t == "BLOB")
        return "O";
    return "?" + t;
}

QString columnsOf(Book& b, const QString& table) {
    Query q(b, QString("select name, type, pk from pragma_table_info('%1')").arg(table));
    q.open();
    QStringList cols;
    for (q.first(); !q.eof(); q.next())
        cols << q.text("name") + " " + code(q.text("type"), q.integer("pk") == 1);
    return cols.join(", ");
}

// Returns the first result column of every row as text. A query with no rows gives an empty list.
QStringList column(Book& b, const QString& sql) {
    Query q(b, sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

// A book as an old release left it: the tables and views of version 2.8, which the
// chain then extends column by column.
void buildOldBook(Book& b, const QString& version) {
    // Starts from the current schema with the same false flag that withoutStandardCategories
    // passes to ensure.
    BookSchema::create(b, false, settingsPasswords());
    // Versions compare as strings. This orders correctly here because every version used has one
    // digit on each side of the dot, for example "2.5" < "5.1".
    if (version < "5.1")
        stripChain(b);
    // Splitbuchungen_TB is always removed, so the upgrade must recreate it before the kTables
    // comparison in runUpgradeChain can pass.
    fixtureExec(b, "drop table Splitbuchungen_TB");
    // Clearing the table first leaves exactly one version row. runUpgradeChain later expects that
    // row plus one row per step.
    fixtureExec(b, "delete from Versioninfo");
    FixtureWrites fixture(b);
    Query v(b, "insert into Versioninfo (Version) values (:v)");
    v.bind("v", version);
    v.exec();
}

// Strips a current book back to 2.8: tables and columns that the steps add are removed.
void stripTo28(Book& b) {
    // The views go first for the reason given in runUpgradeChain: the column drops below would
    // otherwise be checked against them.
    fixtureExec(b, "drop view Abfrage2");
    fixtureExec(b, "drop view Kostenstellenabfrage");
    // Import tables and Splitbuchungen_TB are gone before the older tables are dropped, so what
    // remains is the 2.8 table set.
    stripImportSchema(b);
    for (const char* t :
         {"Kassenzettelpdf_Tabelle", "Ueberwachungstabelle", "Fremdstarttabelle", "Event_Tabelle"})
        fixtureExec(b, QString("drop table %1").arg(t));
    const struct {
        const char* table;
        QStringList columns;
    } drops[] = {
        {"Kundennummer_TB", {"Merkzettel_ID"}},
        {"Mekzetteltabelle", {"Kostenstelle_ID", "Farbe", "Merkzettel"}},
        {"Zusatztabelle", {"adminpw", "extra", "Auswertungsjahr", "letzter_autoeintrag", "startjahr"}},
        {"Adressen_TB", {"Pwort", "Benutzername"}},
        {"Hauptkat", {"geoeffnet", "eingeblendet", "Reihenfolge"}}};
    // Each listed column is dropped with its own ALTER TABLE statement, because SQLite's DROP
    // COLUMN removes one column at a time.
    for (const auto& d : drops)
        for (const QString& c : d.columns)
            fixtureExec(b, QString("ALTER TABLE %1 DROP COLUMN %2").arg(d.table, c));
    // With the columns gone, the views are created again in the form a 2.8 book had.
    b.exec(BookSchema::bookingsViewSql());
    QString old = BookSchema::costCentresViewSql();
    // The cost-centre view loses its Merkzettel_ID column, which was just dropped from
    // Kundennummer_TB. The replace depends on the exact text ",Merkzettel_ID" appearing in the
    // view SQL.
    old.replace(",Merkzettel_ID", "");
    b.exec(old);
}

} // namespace

// QtTest fixture. init and cleanup run around every slot, and upgradeChain runs once for each row
// of upgradeChain_data.
class TestSchema : public QObject {
    Q_OBJECT

    static void runUpgradeChain() {
        // QFETCH reads the current data row of upgradeChain, which calls this helper. A failed
        // QVERIFY here returns only from this helper, and upgradeChain has nothing after the call.
        QFETCH(QString, from);
        QFETCH(int, steps);
        TestHome home;
        const QString path = home.file("alt.mdb");
        QVERIFY(Book::createEmpty(path));
        {
            Book b;
            QVERIFY(b.open(path));
            buildOldBook(b, from);
            // 2.8 takes the separate full strip; all later versions take the cascade below.
            if (from == "2.8")
                stripTo28(b);
            if (from != "2.8") {
                // SQLite re-checks views on DROP COLUMN; build the old tables without them.
                fixtureExec(b, "drop view Abfrage2");
                fixtureExec(b, "drop view Kostenstellenabfrage");
                // Each else-if chain removes at most one piece of newer schema for a given version
                // range. For from "4.5": the first chain matches nothing, the second calls
                // stripJournalSchema because 4.5 lies in [4.4, 4.6), and the third matches
                // nothing. For from "4.2", only stripImportSchema runs.
                if (from == "4.9")
                    stripClosings(b);
                else if (from == "4.8")
                    dropJournalLinks(b);
                else if (from >= "4.6" && from < "4.8")
                    useEarlierJournalShape(b);
                if (from == "4.6")
                    stripBudgetSchema(b);
                else if (from >= "4.4" && from < "4.6")
                    stripJournalSchema(b);
                if (from == "4.4")
                    fixtureExec(b, "drop index tw_Zahlungen_Kunde");
                else if (from < "4.4")
                    stripImportSchema(b);
            }
            // Covers 3.8 and 2.8. For 2.8, stripTo28 already removed Event_Tabelle and these
            // Hauptkat and Zusatztabelle columns, so only 3.8 needs them dropped here.
            if (from <= "3.8") {
                if (from == "3.8") {
                    fixtureExec(b, "drop table Event_Tabelle");
                    for (const char* c : {"geoeffnet", "eingeblendet", "Reihenfolge"})
                        fixtureExec(b, QString("ALTER TABLE Hauptkat DROP COLUMN %1").arg(c));
                    for (const char* c : {"letzter_autoeintrag", "startjahr"})
                        fixtureExec(b, QString("ALTER TABLE Zusatztabelle DROP COLUMN %1").arg(c));
                }
                // Four categories are added in unsorted order, with mixed case and an umlaut.
                // After the upgrade the test expects Reihenfolge to order them Äpfel, auto, Bank,
                // Zucker, and all four closed but shown.
                for (const char* name : {"Zucker", "auto", "Äpfel", "Bank"}) {
                    FixtureWrites fixture(b);
                    Query q(b, "insert into Hauptkat (Hauptkategorie) values (:n)");
                    q.bind("n", QString::fromUtf8(name));
                    q.exec();
                }
            } else if (from == "4.2") {
                // A 4.2 book differs from the stripped 4.3 shape only by startjahr.
                fixtureExec(b, "ALTER TABLE Zusatztabelle DROP COLUMN startjahr");
            }
            if (from != "2.8") {
                // Both views are recreated over the old tables. 2.8 already did this inside
                // stripTo28.
                b.exec(BookSchema::bookingsViewSql());
                b.exec(BookSchema::costCentresViewSql());
            }
            // Newer books get one category, 'Auto'. Older ones have the four added above, so the
            // Hauptkat checks for them count exactly four rows.
            if (from > "3.8")
                fixtureExec(b, "insert into Hauptkat (Hauptkategorie) values ('Auto')");
            // This row is read back after the upgrade to check that StandNr 1 and the umlaut
            // survive the steps that rebuild the rule-state table.
            if (from >= "4.4")
                fixtureExec(
                    b, QString::fromUtf8("insert into Importregelstand_TB (Import_id, RegelNr, Gegenpartei) "
                                         "values (1, 1, 'Bäcker')"));
            // The booking below refers to Unterkat_id 2, and Abfrage2 later lists it as 'Tanken',
            // so this row must receive Nr 2.
            fixtureExec(b, "insert into Unterkat (KategorieNr, Unterkategorie) values (1, 'Tanken')");
            // One booking from the old book. The post-upgrade checks expect it to stay visible in
            // Abfrage2 and to have null import columns.
            fixtureExec(
                b,
                "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                "Unterkat_id, Adressen_id, Kundennummer_id, Infos) values ('2026-12-01', -12.5, 0, 1, 1, 2, "
                "1, 1, 'Tanken')");
        }
        Book b;
        QVERIFY(b.open(path));
        const auto r = BookSchema::ensure(b, false, settingsPasswords());
        // On failure the message shows r.error from ensure.
        QVERIFY2(r.outcome == BookSchema::Outcome::Upgraded, qPrintable(r.error));
        QCOMPARE(r.versionText, BookSchema::currentVersion());
        const QStringList texts = noticeTexts(r.notices);
        // One notice per applied step. From 2.8 that is 2.9 to 3.9 (11 steps), 4.0 to 4.9 (10) and
        // 5.0 to 5.2 (3), giving 24.
        QCOMPARE(texts.size(), steps);
        // The first notice names the version right after from. The final default "5.2" covers from
        // "5.1".
        QCOMPARE(texts.first(), QString("Datenbankupdate %1 erfolgreich")
                                    .arg(from == "2.8"   ? "2.9"
                                         : from == "3.8" ? "3.9"
                                         : from == "4.2" ? "4.3"
                                         : from == "4.3" ? "4.4"
                                         : from == "4.4" ? "4.5"
                                         : from == "4.5" ? "4.6"
                                         : from == "4.6" ? "4.7"
                                         : from == "4.7" ? "4.8"
                                         : from == "4.8" ? "4.9"
                                         : from == "4.9" ? "5.0"
                                         : from == "5.0" ? "5.1"
                                                         : "5.2"));
        if (from >= "4.4" && from < "4.6") {
            // The saved rule states keep their rows under the key they received.
            QCOMPARE(column(b, "select StandNr || '/' || Gegenpartei from Importregelstand_TB"),
                     QStringList{"1/Bäcker"});
            QCOMPARE(Query::scalar(b, "select count(*) from Protokoll_TB where Pruefsummen is null").toInt(), 0);
        }
        QCOMPARE(texts.last(), QString("Datenbankupdate 5.2 erfolgreich"));
        // One version row per step plus the row buildOldBook wrote. For example, from 4.9 there
        // are 3 steps and 4 rows.
        QCOMPARE(Query::scalar(b, "select count(*) from Versioninfo").toInt(), steps + 1);
        // After any chain, every table must match a new book column for column, including the
        // Splitbuchungen_TB that buildOldBook dropped.
        for (const auto& t : kTables)
            QCOMPARE(columnsOf(b, t[0]), QString::fromUtf8(t[1]));
        // Only 2.8 and 3.8 received the four unsorted categories.
        if (from < "4.2") {
            QCOMPARE(column(b, "select Hauptkategorie from Hauptkat order by Reihenfolge"),
                     QString::fromUtf8("Äpfel|auto|Bank|Zucker").split('|'));
            QCOMPARE(Query::scalar(b, "select count(*) from Hauptkat where not geoeffnet and eingeblendet")
                         .toInt(),
                     4);
        }
        // The booking of the old book is still listed, with no import of its own.
        QCOMPARE(column(b, "select Unterkategorie || '/' || Zahlungsbetrag from Abfrage2"),
                 QStringList{"Tanken/-12.5"});
        // count(*) comes back through column() as text, hence the string "1".
        QCOMPARE(column(b,
                        "select count(*) from Zahlungen_TB where Importschluessel is null and Import_id is "
                        "null and Importpruefwert is null"),
                 QStringList{"1"});
        // The bookings of a cost centre are found by their own index, not by reading them all.
        Query plan(b, "explain query plan select Zahlungsdatum from Zahlungen_TB where Kundennummer_id = 3 "
                      "order by Zahlungsdatum, Nr");
        plan.open();
        QVERIFY2(plan.text("detail").contains("tw_Zahlungen_Kunde"), qPrintable(plan.text("detail")));
        // The copy taken before the first step still carries the old version.
        QVERIFY(QFile::exists(r.backupPath));
        // The copy is named after the opened file and the old version. For alt.mdb from 4.9 the
        // name is alt_vor_Update_V4.9.mdb.
        QVERIFY(r.backupPath.endsWith(QString("alt_vor_Update_V%1.mdb").arg(from)));
        Book copy;
        QVERIFY(copy.open(r.backupPath));
        QCOMPARE(BookSchema::readVersion(copy), from);
    }

private Q_SLOTS:
    // newBookMatchesTheSchema expects zuletztgenutzt to equal this fixed instant.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 30))); }
    void cleanup() { Clock::reset(); }

    // Passing true makes ensure seed the standard categories, as the ten Hauptkat rows checked
    // below show.
    void newBookMatchesTheSchema() {
        TestHome home;
        const QString path = home.file("Datenbank/Talerwerk.mdb");
        QVERIFY(Book::createEmpty(path));
        Book b;
        QVERIFY(b.open(path));
        const auto r = BookSchema::ensure(b, true, settingsPasswords());
        QCOMPARE(int(r.outcome), int(BookSchema::Outcome::Created));
        // The version text 5.2 is reported as the number 52.
        QCOMPARE(r.versionNumber, 52);
        QCOMPARE(noticeTexts(r.notices), QStringList{"Datenbank (Version 5.2), neu erstellt!"});

        QStringList expectedTables;
        for (const auto& t : kTables) {
            expectedTables << t[0];
            QCOMPARE(columnsOf(b, t[0]), QString::fromUtf8(t[1]));
        }
        // Plain tables come back in the same order as kTables. tables(true) adds the views after
        // them.
        QCOMPARE(b.tables(), expectedTables);
        QCOMPARE(b.tables(true).mid(kTableCount), (QStringList{"Abfrage2", "Kostenstellenabfrage"}));
        QCOMPARE(column(b, "select Version from Versioninfo"), QStringList{"5.2"});
        QCOMPARE(column(b, "select Zahlungsweise from Fristen_TB order by FristenNr"),
                 QString::fromUtf8(
                     "einmalig|monatlich|alle 2 Monate|alle 3 Monate|1/2 jährlich|jährlich|alle 2 Jahre")
                     .split('|'));
        QCOMPARE(column(b, "select Firma from Adressen_TB"), QStringList{"Keine Angabe"});
        QCOMPARE(
            column(b,
                   "select Beschreibung || '/' || Adressen_id || '/' || Merkzettel_ID from Kundennummer_TB"),
            QStringList{"Keine Angabe/1/0"});
        // Each value is Pr_Name and Reihenfolge run together, so "- leer 1 -" and 1 give "- leer 1
        // -1".
        QCOMPARE(column(b, "select Pr_Name || Reihenfolge from Fremdstarttabelle"),
                 (QStringList{"- leer 1 -1", "- leer 2 -2", "- leer 3 -3"}));
        QCOMPARE(
            column(b, "select Laden from TblLaden order by Ordnung"),
            QString("Aldi|Netto (Rot)|Netto (Schwarz)|Kaufland|Rossmann|Lidel|Edeka|Hornbach").split('|'));
        // Each value is UeNr, hK_nr and uk_nr run together. Two rows with UeNr 1 and 2 and both
        // other columns 0 give "100" and "200".
        QCOMPARE(column(b, "select UeNr || hK_nr || uk_nr from Ueberwachungstabelle"),
                 (QStringList{"100", "200"}));
        // One note sheet: Blattname, Reihenfolge 1 and Farbe run together.
        QCOMPARE(column(b, "select Blattname || Reihenfolge || Farbe from Mekzetteltabelle"),
                 QStringList{"noch ohne Name116777215"});
        QCOMPARE(column(b, "select Unterkategorie || KategorieNr from Unterkat where Nr = 1"),
                 QStringList{"Ohne0"});

        Query z(b, "select * from Zusatztabelle");
        z.open();
        // The settings table holds exactly one row.
        QCOMPARE(z.recordCount(), 1);
        QCOMPARE(z.text("Nochhabenname"), QString("???:"));
        QCOMPARE(z.text("nochhaben"), QString("0"));
        QVERIFY(z.boolean("simpel"));
        QVERIFY(!z.boolean("extra"));
        QCOMPARE(z.integer("Auswertungsjahr"), 2020);
        QCOMPARE(z.text("letzter_autoeintrag"), QString("03.10.2026"));
        QCOMPARE(z.dateTime("zuletztgenutzt"), QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        // adminpw is stored encrypted and is compared only after decrypting with settingsKey.
        QCOMPARE(decryptTrimmed(z.text("adminpw"), settingsKey()), QString("kulpo"));

        QCOMPARE(
            column(b, "select Hauptkategorie from Hauptkat order by Reihenfolge"),
            QString::fromUtf8(
                "Auto|Einkauf|Gehalt|Gesundheit|Multimedia|Kleidung / Wäsche|Möbel|Steuern|Sparen|Urlaub")
                .split('|'));
        QCOMPARE(Query::scalar(b, "select count(*) from Hauptkat where geoeffnet and eingeblendet").toInt(),
                 10);
        QCOMPARE(column(b, "select Unterkategorie from Unterkat where KategorieNr = 6 order by Nr"),
                 QString::fromUtf8("Oberbekleidung|Schuhe|Unterbekleidung|Wäsche|Sonstiges").split('|'));
        // The "Ohne" row plus 33 standard subcategories.
        QCOMPARE(Query::scalar(b, "select count(*) from Unterkat").toInt(), 1 + 33);

        // Views: columns and qualified names, and a booking with a dangling reference drops out.
        Query v(b, "select * from Abfrage2");
        v.open();
        // Columns present in two joined tables, such as Infos, appear with their table name as a
        // prefix.
        QCOMPARE(
            v.fieldNames().join(","),
            QString(
                "Zahlungsdatum,Zahlungsbetrag,Zahlungsweise,FristenNr,Hauptkategorie,Unterkategorie,Firma,"
                "KundenNr,AdressenNr,Internet,Kundennummer,Einnahme,Beschreibung,Kundennummer_TB.Infos,"
                "Ansprechpartner,Telefon,Anmerkungen,Zahlungen_TB.Infos,Nr,Oeffnungszeiten,Vertragsbeginn,"
                "Vertragsende,Kassenbon,Ohnewertung,abgleich,Karte,Dokumentname"));
        fixtureExec(
            b,
            "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
            "Unterkat_id, "
            "Adressen_id, Kundennummer_id, Infos) values ('2026-12-01', -12.5, 0, 1, 1, 2, 1, 1, 'Tanken')");
        // Unterkat_id 99 has no row, so this second booking refers to nothing.
        fixtureExec(b,
                    "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
                    "Unterkat_id, "
                    "Adressen_id, Kundennummer_id) values ('2026-12-02', -1, 0, 1, 1, 99, 1, 1)");
        // Opening again re-runs the view. Only the first booking comes back, because a booking
        // whose subcategory does not exist is left out.
        v.open();
        QCOMPARE(v.recordCount(), 1);
        QCOMPARE(v.text("Zahlungen_TB.Infos"), QString("Tanken"));
        QCOMPARE(v.text("Unterkategorie"), QString("Tanken"));
        Query k(b, "select * from Kostenstellenabfrage");
        k.open();
        // Same column count as Abfrage2, with Merkzettel_ID as the last column. stripTo28 removes
        // that column for the 2.8 shape.
        QCOMPARE(k.fieldNames().size(), 27);
        QCOMPARE(k.fieldNames().last(), QString("Merkzettel_ID"));
        // The connection is closed before an outside program reads the file.
        b.close();

        // The sqlite3 tool reads the book as it is.
        QProcess tool;
        tool.start("sqlite3", {path, ".tables"});
        // If sqlite3 is missing, fails or takes over 10 seconds, this check is skipped rather than
        // failed.
        if (tool.waitForFinished(10000) && tool.exitCode() == 0)
            QVERIFY(tool.readAllStandardOutput().contains("Zahlungen_TB"));
    }

    void withoutStandardCategories() {
        TestHome home;
        Book b;
        QVERIFY(Book::createEmpty(home.file("x.mdb")));
        QVERIFY(b.open(home.file("x.mdb")));
        // With false, no main categories are seeded and Unterkat holds only "Ohne".
        BookSchema::ensure(b, false, settingsPasswords());
        QCOMPARE(Query::scalar(b, "select count(*) from Hauptkat").toInt(), 0);
        QCOMPARE(column(b, "select Unterkategorie from Unterkat"), QStringList{"Ohne"});
        // A second ensure on a current book reports Current and adds no notices.
        const auto again = BookSchema::ensure(b, false, settingsPasswords());
        QCOMPARE(int(again.outcome), int(BookSchema::Outcome::Current));
        QVERIFY(again.notices.isEmpty());
    }

    void upgradeChain_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("steps");
        // The row name equals the start version. steps counts the notices one upgrade to 5.2 must
        // produce.
        QTest::newRow("2.8") << "2.8" << 24;
        QTest::newRow("3.8") << "3.8" << 14;
        QTest::newRow("4.2") << "4.2" << 10;
        QTest::newRow("4.3") << "4.3" << 9;
        QTest::newRow("4.4") << "4.4" << 8;
        QTest::newRow("4.5") << "4.5" << 7;
        QTest::newRow("4.6") << "4.6" << 6;
        QTest::newRow("4.7") << "4.7" << 5;
        QTest::newRow("4.8") << "4.8" << 4;
        QTest::newRow("4.9") << "4.9" << 3;
        QTest::newRow("5.0") << "5.0" << 2;
        QTest::newRow("5.1") << "5.1" << 1;
    }
    void upgradeChain() {
        // A DbError thrown during the chain turns into a test failure that carries its message.
        try {
            runUpgradeChain();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    void unknownVersionIsLeftAlone() {
        TestHome home;
        QVERIFY(Book::createEmpty(home.file("a.mdb")));
        Book b;
        QVERIFY(b.open(home.file("a.mdb")));
        // 2.5 is below 2.8, where the chain starts. ensure leaves the book as it is, writes no
        // backup and reports the version unchanged.
        buildOldBook(b, "2.5");
        const auto r = BookSchema::ensure(b, false, settingsPasswords());
        QCOMPARE(int(r.outcome), int(BookSchema::Outcome::Current));
        QCOMPARE(r.versionText, QString("2.5"));
        QVERIFY(r.notices.isEmpty());
        QVERIFY(r.backupPath.isEmpty());
    }

    // Same DbError handling as upgradeChain.
    void failingStepRollsBackAndIsRetried() {
        try {
            runFailingStep();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

private:
    static void runFailingStep() {
        TestHome home;
        const QString path = home.file("a.mdb");
        QVERIFY(Book::createEmpty(path));
        {
            Book b;
            QVERIFY(b.open(path));
            // A 4.0 book: the fixture takes out the views, the Favorit column and the import
            // schema that 4.0 did not have.
            buildOldBook(b, "4.0");
            fixtureExec(b, "drop view Abfrage2");
            fixtureExec(b, "drop view Kostenstellenabfrage");
            fixtureExec(b, "ALTER TABLE Event_Tabelle DROP COLUMN Favorit");
            stripImportSchema(b);
            // 4.0 -> 4.1 adds a column and then writes the settings row; a settings table
            // without its row number makes the step fail after the column was added.
            fixtureExec(b, "drop table Zusatztabelle");
            // The key column is named Nummer instead of Nr.
            fixtureExec(b, "create table Zusatztabelle (Nummer integer primary key, Bargeldsumme text)");
            b.exec(BookSchema::bookingsViewSql());
            b.exec(BookSchema::costCentresViewSql());
        }
        Book b;
        QVERIFY(b.open(path));
        auto r = BookSchema::ensure(b, false, settingsPasswords());
        // The failed step is reported as a single error notice, and the version stays 4.0.
        QCOMPARE(int(r.outcome), int(BookSchema::Outcome::UpgradeFailed));
        QCOMPARE(noticeTexts(r.notices), QStringList{"Fehler beim Datenbankupdate"});
        QCOMPARE(BookSchema::readVersion(b), QString("4.0"));
        Query cols(b, "select * from Zusatztabelle");
        cols.open();
        // Only the original two columns remain, so the column the step had already added was
        // rolled back together with the failed write.
        QCOMPARE(cols.fieldNames(), (QStringList{"Nummer", "Bargeldsumme"}));

        // Mended book: the next opening runs the same step again and goes on to the end.
        fixtureExec(b, "drop table Zusatztabelle");
        // Mending means the expected key name Nr plus one settings row for the step to write.
        fixtureExec(b, "create table Zusatztabelle (Nr integer primary key, Bargeldsumme text)");
        fixtureExec(b, "insert into Zusatztabelle (Bargeldsumme) values ('')");
        QVERIFY(b.reopen());
        // The retry starts again at 4.1, so all 12 steps from 4.1 to 5.2 run.
        r = BookSchema::ensure(b, false, settingsPasswords());
        QCOMPARE(int(r.outcome), int(BookSchema::Outcome::Upgraded));
        QCOMPARE(noticeTexts(r.notices),
                 (QStringList{"Datenbankupdate 4.1 erfolgreich", "Datenbankupdate 4.2 erfolgreich",
                              "Datenbankupdate 4.3 erfolgreich", "Datenbankupdate 4.4 erfolgreich",
                              "Datenbankupdate 4.5 erfolgreich", "Datenbankupdate 4.6 erfolgreich",
                              "Datenbankupdate 4.7 erfolgreich", "Datenbankupdate 4.8 erfolgreich",
                              "Datenbankupdate 4.9 erfolgreich", "Datenbankupdate 5.0 erfolgreich",
                              "Datenbankupdate 5.1 erfolgreich", "Datenbankupdate 5.2 erfolgreich"}));
        QCOMPARE(Query::scalar(b, "select letzter_autoeintrag from Zusatztabelle").toString(),
                 QString("03.10.2026"));
        // Every opening that upgrades keeps its own copy.
        QVERIFY(QFile::exists(home.file("a_vor_Update_V4.0.mdb")));
        // The first attempt's copy already exists, so the second attempt's copy gets a "_2" suffix
        // instead of replacing it.
        QVERIFY(QFile::exists(home.file("a_vor_Update_V4.0_2.mdb")));
    }

private Q_SLOTS:
    // A SQLite file that is not a book must be refused without a single write, even with standard
    // categories requested.
    void foreignSqliteFileIsNotTouched() {
        TestHome home;
        const QString path = home.file("fremd.sqlite");
        {
            Book b;
            QVERIFY(Book::createEmpty(path));
            QVERIFY(b.open(path));
            fixtureExec(b, "create table kontakte (id integer primary key, name text)");
        }
        // The bytes are captured once before ensure. The lambda's QFile closes when the lambda
        // returns.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Book b;
        QVERIFY(b.open(path));
        const auto r = BookSchema::ensure(b, true, settingsPasswords());
        // ensure reports NotABook with exactly one notice, of kind Error.
        QCOMPARE(int(r.outcome), int(BookSchema::Outcome::NotABook));
        QCOMPARE(r.notices.size(), 1);
        QCOMPARE(int(r.notices.first().kind), int(Notice::Kind::Error));
        QVERIFY(r.notices.first().text.contains("keine Datenbank von Talerwerk2"));
        // The book is closed before the file's bytes are read again and compared with the earlier
        // copy.
        b.close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
