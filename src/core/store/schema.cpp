#include "schema.h"

#include "app/clock.h"
#include "app/crypt.h"
#include "app/taskprogress.h"
#include "jetsql.h"
#include "journal.h"
#include "journaltables.h"
#include "journalchain.h"
#include "journalstore.h"
#include "periodclosing.h"
#include "query.h"
#include "settingsrow.h"
#include "utilities/passwordhash.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

void insertRow(Book& book, const QString& table, const QVariantList& columns) {
    // columns: name, value, name, value, ...
    QStringList names, params;
    for (int i = 0; i + 1 < columns.size(); i += 2) {
        names << columns.at(i).toString();
        params << QLatin1Char(':') + columns.at(i).toString();
    }
    Query q(book, QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (int i = 0; i + 1 < columns.size(); i += 2)
        q.bind(columns.at(i).toString(), columns.at(i + 1));
    q.exec();
}

void createUeberwachung(Book& book) {
    book.exec(QStringLiteral(
        "Create TABLE Ueberwachungstabelle (ID Counter PRIMARY KEY, UeNr long, hK_nr long ,uk_nr long )"));
    for (int slot : {1, 2})
        insertRow(book, QStringLiteral("Ueberwachungstabelle"),
                  {QStringLiteral("UeNr"), slot, QStringLiteral("hK_nr"), 0, QStringLiteral("uk_nr"), 0});
}

void createFremdstart(Book& book) {
    book.exec(QStringLiteral("Create TABLE Fremdstarttabelle (ID Counter PRIMARY KEY,Pr_Name Text(50),  "
                             "Pr_Pfad TEXT(255), Reihenfolge long)"));
    for (int i = 1; i <= 3; ++i)
        insertRow(book, QStringLiteral("Fremdstarttabelle"),
                  {QStringLiteral("Pr_Name"), QStringLiteral("- leer %1 -").arg(i),
                   QStringLiteral("Reihenfolge"), i});
}

void createEventTabelle(Book& book, bool withFavorit) {
    QString sql =
        QStringLiteral("Create TABLE Event_Tabelle (ID Counter PRIMARY KEY,Termin datetime, erinnern yesno, "
                       "Timervorlauf long, Event "
                       "TEXT(255), Event_kurz TEXT(4) ,Tag long, Monat long, \n"
                       "Jahr long, Farbe long, S_Farbe long,Eventnr long,multi yesno,multistartende yesno");
    sql += withFavorit ? QStringLiteral(",Favorit yesno)") : QStringLiteral(")");
    book.exec(sql);
}

// Statement imports: the imports that can be taken back, the rules learned from them and
// the column assignments of the users' CSV files. Bookings find their import by Import_id
// and a statement line by Importschluessel; both are looked up through partial indexes,
// which stay small because most bookings are typed in.
void createImportTables(Book& book) {
    book.exec(QStringLiteral("Create TABLE Importe_TB (ImportNr Counter PRIMARY KEY, Importzeit datetime, "
                             "Dateiname TEXT(255), Format TEXT(10), Konto TEXT(40), Anzahl long)"));
    book.exec(QStringLiteral(
        "Create TABLE Importregeln_TB (RegelNr Counter PRIMARY KEY, Gegenpartei TEXT(100), Stichworte "
        "TEXT(255), Kat_id long, Unterkat_id long, Adressen_id long, Treffer long, Import_id long)"));
    // The rules as they were before an import changed them, to restore them when it is
    // taken back.
    book.exec(QStringLiteral(
        "Create TABLE Importregelstand_TB (Import_id long, RegelNr long, Gegenpartei TEXT(100), Stichworte "
        "TEXT(255), Kat_id long, Unterkat_id long, Adressen_id long, Treffer long, Regel_Import_id long)"));
    book.exec(QStringLiteral("Create TABLE Importprofile_TB (ProfilNr Counter PRIMARY KEY, Profilname "
                             "TEXT(50), Kopfzeile memo, Zuordnung memo)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Zahlungen_Importschluessel ON Zahlungen_TB (Importschluessel) "
                             "WHERE Importschluessel IS NOT NULL"));
    book.exec(QStringLiteral(
        "CREATE INDEX tw_Zahlungen_Import ON Zahlungen_TB (Import_id) WHERE Import_id IS NOT NULL"));
}

// Everything that selects bookings by their cost centre (the extension of the fixed costs
// at program end, the bookings of a contract, the checks before a contract is deleted)
// finds them by this index instead of reading every booking of the book.
void createCostCentreIndex(Book& book) {
    book.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS tw_Zahlungen_Kunde ON Zahlungen_TB (Kundennummer_id, Zahlungsdatum)"));
}

// A key for the only table that had none: the journal records rows by their primary key.
void keyImportRuleStates(Book& book) {
    // Renaming a table re-checks every view of the book; copying out and back does not.
    book.exec(QStringLiteral("create table Importregelstand_alt as select * from Importregelstand_TB"));
    book.exec(QStringLiteral("drop table Importregelstand_TB"));
    book.exec(QStringLiteral(
        "Create TABLE Importregelstand_TB (StandNr Counter PRIMARY KEY, Import_id long, RegelNr long, "
        "Gegenpartei TEXT(100), Stichworte TEXT(255), Kat_id long, Unterkat_id long, Adressen_id long, "
        "Treffer long, Regel_Import_id long)"));
    book.exec(QStringLiteral(
        "insert into Importregelstand_TB (Import_id, RegelNr, Gegenpartei, Stichworte, Kat_id, Unterkat_id, "
        "Adressen_id, Treffer, Regel_Import_id) select Import_id, RegelNr, Gegenpartei, Stichworte, Kat_id, "
        "Unterkat_id, Adressen_id, Treffer, Regel_Import_id from Importregelstand_alt"));
    book.exec(QStringLiteral("drop table Importregelstand_alt"));
}

// The change journal as version 4.6 brought it; 4.8 makes its entries smaller.
void createJournalOf46(Book& book) {
    keyImportRuleStates(book);
    book.exec(QStringLiteral(
        "Create TABLE Protokoll_TB (ProtokollNr Counter PRIMARY KEY, Zeit datetime, Name memo, Betreff memo, "
        "Art TEXT(20), Instanz TEXT(40), Benutzer memo, Rueckgaengig_Nr long, Wiederholt_Nr long, "
        "Zeilen long, Aenderungen oleobject)"));
    book.exec(QStringLiteral("CREATE TABLE Protokoll_Buchungen (Nr INTEGER NOT NULL, ProtokollNr INTEGER NOT "
                             "NULL, PRIMARY KEY (Nr, ProtokollNr)) WITHOUT ROWID"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Instanz ON Protokoll_TB (Instanz, ProtokollNr)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Zeit ON Protokoll_TB (Zeit)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Rueckgaengig ON Protokoll_TB (Rueckgaengig_Nr) "
                             "WHERE Rueckgaengig_Nr IS NOT NULL"));
    book.exec(QStringLiteral("CREATE INDEX tw_Protokoll_Wiederholt ON Protokoll_TB (Wiederholt_Nr) "
                             "WHERE Wiederholt_Nr IS NOT NULL"));
}

int columnIndex(Book& book, const QString& table, const QString& column) {
    Query q(book, QStringLiteral("select cid from pragma_table_info(:t) where name = :c"));
    q.bind(QStringLiteral("t"), table);
    q.bind(QStringLiteral("c"), column);
    q.open();
    return q.isEmpty() ? -1 : int(q.integer(QStringLiteral("cid")));
}

// An entry that only replaced the main password's old scrambled form by the hash of the same
// password (or took that back): no change by the user, and it kept the old form in the journal.
bool isMainPasswordRehash(const QByteArray& changes, int adminpw, const ScramblingKey& key) {
    if (adminpw < 0 || changes.isEmpty())
        return false;
    QString before, after;
    bool onlyThat = true;
    int rows = 0;
    JournalStore::forEachRow(JournalStore::unpack(changes), [&](const JournalStore::ChangedRow& row) {
        ++rows;
        onlyThat = row.table.compare(QLatin1String("Zusatztabelle"), Qt::CaseInsensitive) == 0 &&
                   row.op == SQLITE_UPDATE && adminpw < row.after.size() && row.after.at(adminpw).isValid();
        for (int c = 1; onlyThat && c < row.after.size(); ++c)
            onlyThat = c == adminpw || !row.after.at(c).isValid();
        if (onlyThat) {
            before = row.before.at(adminpw).toString();
            after = row.after.at(adminpw).toString();
        }
        return onlyThat;
    });
    if (!onlyThat || rows != 1 || PasswordHash::isHash(before) == PasswordHash::isHash(after))
        return false;
    const QString scrambled = PasswordHash::isHash(before) ? after : before;
    const QString hashed = PasswordHash::isHash(before) ? before : after;
    return PasswordHash::verify(decryptTrimmed(scrambled, key), hashed, key);
}

// Budgets: one row per version of a category's plan, from its first month on; Betrag_1 to
// Betrag_12 are the amounts of January to December (all equal when Jeden_Monat).
void createBudgetTable(Book& book) {
    QString columns;
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(", Betrag_%1 float").arg(m);
    book.exec(
        QStringLiteral("Create TABLE Budget_TB (BudgetNr Counter PRIMARY KEY, Kat_id long, Unterkat_id long, "
                       "Einnahme yesno, Gueltig_ab datetime, Jeden_Monat yesno") +
        columns + QLatin1Char(')'));
}

// The parts of a split booking: each a share of one payment of Zahlungen_TB (Zahlungs_Nr) in
// categories of its own, signed and with its direction as the payment's amount is. The
// payment row itself stays as it is, so every reader of the payment keeps working.
void createSplitTable(Book& book) {
    book.exec(QStringLiteral("Create TABLE Splitbuchungen_TB (SplitNr Counter PRIMARY KEY, Zahlungs_Nr long, "
                             "Kat_id long, Unterkat_id long, Betrag float, Einnahme yesno, Infos memo)"));
    book.exec(QStringLiteral("CREATE INDEX tw_Splitbuchungen_Zahlung ON Splitbuchungen_TB (Zahlungs_Nr)"));
}

void setSettingsRow(Book& book, const QString& column, const QVariant& value) {
    SettingsRow::write(book, {{column, value}});
}

// A new book's main password is kept in the old scrambled form until its first check
// replaces it by a hash.
QString defaultAdminPassword(const PasswordSettings& passwords) {
    return encryptStored(passwords.defaultMainPassword, passwords.key);
}

struct Step {
    const char* from;
    const char* to;
    std::function<void(Book&, const PasswordSettings&)> run;
    bool addsMainPassword = false; // the step adds the column of the main password
};

const std::vector<Step>& upgradeSteps() {
    static const std::vector<Step> steps = {
        {"2.8", "2.9",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Kundennummer_TB Add Merkzettel_ID long "));
             b.exec(QStringLiteral("update Kundennummer_TB set Merkzettel_ID = 0"));
             b.exec(QStringLiteral("ALTER table Mekzetteltabelle Add Kostenstelle_ID long "));
             b.exec(QStringLiteral("update Mekzetteltabelle set Kostenstelle_ID = 0"));
             b.exec(QStringLiteral("drop view Kostenstellenabfrage "));
             b.exec(BookSchema::costCentresViewSql());
         }},
        {"2.9", "3.0",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("Create TABLE Kassenzettelpdf_Tabelle (ID Counter PRIMARY KEY, "
                                   "Kassenzettelpfad TEXT(255),ID_Nr long)"));
         }},
        {"3.0", "3.1",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add adminpw Text(100)"));
             b.exec(QStringLiteral("ALTER table Adressen_TB Add Pwort Text(100), Benutzername Text(100) "));
         },
         true},
        {"3.1", "3.2", [](Book& b, const PasswordSettings&) { createUeberwachung(b); }},
        {"3.2", "3.3",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add extra yesno"));
             setSettingsRow(b, QStringLiteral("extra"), false);
         }},
        {"3.3", "3.4",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("drop view Abfrage2"));
             b.exec(BookSchema::bookingsViewSql());
             b.exec(QStringLiteral("ALTER table Kassenzettelpdf_Tabelle Add ID_Fest_Nr long"));
             b.exec(QStringLiteral("update Kassenzettelpdf_Tabelle set ID_Fest_Nr = 0"));
         }},
        {"3.4", "3.5",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add Auswertungsjahr long"));
             setSettingsRow(b, QStringLiteral("Auswertungsjahr"), 2020);
         }},
        {"3.5", "3.6",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Kassenzettelpdf_Tabelle Add Sortierung long"));
             b.exec(QStringLiteral("update Kassenzettelpdf_Tabelle set Sortierung = 2"));
         }},
        {"3.6", "3.7",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Mekzetteltabelle add Farbe Long, Merkzettel oleobject"));
             b.exec(QStringLiteral("update Mekzetteltabelle set Farbe = 16777215"));
         }},
        {"3.7", "3.8", [](Book& b, const PasswordSettings&) { createFremdstart(b); }},
        {"3.8", "3.9",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral(
                 "ALTER table Hauptkat Add geoeffnet yesno, eingeblendet yesno, Reihenfolge long "));
             Query all(b, QStringLiteral("select KategorieNr, Hauptkategorie from Hauptkat"));
             all.open();
             QVector<QPair<QString, qint64>> cats;
             for (all.first(); !all.eof(); all.next())
                 cats.append({JetSql::germanSortKey(all.text(QStringLiteral("Hauptkategorie"))),
                              all.integer(QStringLiteral("KategorieNr"))});
             std::stable_sort(cats.begin(), cats.end(),
                              [](const auto& a, const auto& c) { return a.first < c.first; });
             int pos = 1;
             for (const auto& c : cats) {
                 Query u(b, QStringLiteral(
                                "update Hauptkat set geoeffnet = :g, eingeblendet = :e, Reihenfolge = :r "
                                "where KategorieNr = :nr"));
                 u.bind(QStringLiteral("g"), false);
                 u.bind(QStringLiteral("e"), true);
                 u.bind(QStringLiteral("r"), pos++);
                 u.bind(QStringLiteral("nr"), c.second);
                 u.exec();
             }
         }},
        {"3.9", "4.0", [](Book& b, const PasswordSettings&) { createEventTabelle(b, false); }},
        {"4.0", "4.1",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add letzter_autoeintrag Text(10)"));
             setSettingsRow(b, QStringLiteral("letzter_autoeintrag"), shortDate(Clock::today().addDays(-70)));
         }},
        {"4.1", "4.2",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Event_Tabelle Add Favorit yesno"));
         }},
        {"4.2", "4.3",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add startjahr Text(4)"));
         }},
        {"4.3", "4.4",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zahlungen_TB Add Importschluessel TEXT(64), Import_id long, "
                                   "Importpruefwert TEXT(64)"));
             createImportTables(b);
         }},
        {"4.4", "4.5", [](Book& b, const PasswordSettings&) { createCostCentreIndex(b); }},
        {"4.5", "4.6", [](Book& b, const PasswordSettings&) { createJournalOf46(b); }},
        {"4.6", "4.7", [](Book& b, const PasswordSettings&) { createBudgetTable(b); }},
        {"4.7", "4.8",
         [](Book& b, const PasswordSettings& passwords) {
             const int adminpw = columnIndex(b, QStringLiteral("Zusatztabelle"), QStringLiteral("adminpw"));
             JournalTables::compactTables(b, [&](const QByteArray& changes) {
                 return isMainPasswordRehash(changes, adminpw, passwords.key);
             });
         }},
        {"4.8", "4.9", [](Book& b, const PasswordSettings&) { JournalStore::createLinkTable(b); }},
        {"4.9", "5.0", [](Book& b, const PasswordSettings&) { PeriodClosing::createTable(b); }},
        // The chain over the journal; the step's own record of the rows starts it.
        {"5.0", "5.1",
         [](Book& b, const PasswordSettings&) {
             JournalChain::addColumns(b);
             JournalChain::chainExisting(b);
         }},
        {"5.1", "5.2",
         [](Book& b, const PasswordSettings&) {
             if (!b.hasTable(QStringLiteral("Splitbuchungen_TB")))
                 createSplitTable(b);
         }},
    };
    return steps;
}

// One step in a transaction of its own, ending with the version it reaches.
void runStep(Book& book, const Step& step, const PasswordSettings& passwords) {
    Transaction t(book);
    step.run(book, passwords);
    if (step.addsMainPassword)
        setSettingsRow(book, QStringLiteral("adminpw"), defaultAdminPassword(passwords));
    insertRow(book, QStringLiteral("Versioninfo"), {QStringLiteral("Version"), QLatin1String(step.to)});
    // What the step wrote outside the journal is recorded as the rows the journal knows.
    JournalChain::recordState(book, QStringLiteral("Datenbankupdate auf Version %1").arg(QLatin1String(step.to)));
    t.commit();
}

QString freeBackupName(const QString& bookPath, const QString& version) {
    const QFileInfo fi(bookPath);
    const QString base = fi.completeBaseName() + QStringLiteral("_vor_Update_V") + version;
    QString candidate = fi.dir().filePath(base + QLatin1Char('.') + fi.suffix());
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = fi.dir().filePath(base + QStringLiteral("_%1.").arg(n) + fi.suffix());
    return candidate;
}

} // namespace

QString BookSchema::bookingsViewSql() {
    return QStringLiteral(
        "create view Abfrage2 as select Zahlungsdatum, Zahlungsbetrag, Zahlungsweise, FristenNr, "
        "Hauptkategorie, "
        "Unterkategorie, Firma, KundenNr, AdressenNr, Internet, Kundennummer, Einnahme, \n"
        "Beschreibung, [Kundennummer_TB].Infos, Ansprechpartner, Telefon, Anmerkungen, [Zahlungen_TB].Infos, "
        "[Zahlungen_TB].Nr, Oeffnungszeiten,Vertragsbeginn, \n"
        "Vertragsende,Kassenbon,Ohnewertung,abgleich,Karte,Dokumentname \n"
        "FROM [Kundennummer_TB] INNER JOIN ([Adressen_TB]  INNER JOIN ([Fristen_TB] INNER JOIN ([Unterkat] "
        "INNER JOIN "
        "([Hauptkat] INNER JOIN [Zahlungen_TB] ON Hauptkat.KategorieNr = Zahlungen_TB.Kat_id) \n"
        " ON Unterkat.Nr = Zahlungen_TB.Unterkat_id) ON Fristen_TB.FristenNr = Zahlungen_TB.Fristen_id) ON "
        "Adressen_TB.AdressenNr = Zahlungen_TB.Adressen_id)  ON Kundennummer_TB.KundenNr = "
        "Zahlungen_TB.Kundennummer_id");
}

QString BookSchema::costCentresViewSql() {
    return QStringLiteral(
        "create view Kostenstellenabfrage as select  KundenNr, Dokumentname, Adressen_id, Kundennummer, "
        "Beschreibung, "
        "Einnahmen, Infos, Vertragsbeginn, Vertragsende, Ersterzahltag, Timerdatum, endlos, \n"
        " hauptkat_id, unterkat_id, Frist_id, Hauptkategorie, Unterkategorie, Zahlungsweise, Firma, inaktiv, "
        "steuerrelevant,ueberwachen, fruehstkuendigung, Laufzeittxt, kuendigmonat,kuendigjahr,Merkzettel_ID "
        "\n"
        "FROM [Adressen_TB]  INNER JOIN ([Fristen_TB] INNER JOIN ([Unterkat] INNER JOIN ([Hauptkat] INNER "
        "JOIN "
        "[Kundennummer_TB] ON Hauptkat.KategorieNr = Kundennummer_TB.hauptkat_id) \n"
        " ON Unterkat.Nr = Kundennummer_TB.Unterkat_id) ON Fristen_TB.FristenNr = Kundennummer_TB.Frist_id) "
        "ON "
        "Adressen_TB.AdressenNr = Kundennummer_TB.Adressen_id");
}

int BookSchema::versionNumber(const QString& v) {
    if (v.size() < 3 || !v.at(0).isDigit() || !v.at(2).isDigit())
        return 0;
    return (v.at(0).digitValue()) * 10 + v.at(2).digitValue();
}

QString BookSchema::readVersion(Book& book) {
    Query q(book, QStringLiteral("select * from Versioninfo order by ID "));
    q.open();
    if (q.isEmpty())
        return QString();
    q.last();
    return q.text(QStringLiteral("Version"));
}

namespace {

// The companies and the cost centres, each with the row "Keine Angabe" that bookings
// without one point to, with the events and the first-start table between them.
void createCompanyAndCostCentreTables(Book& b) {
    b.exec(QStringLiteral(
        "Create TABLE Adressen_TB (AdressenNr Counter PRIMARY KEY, Firma TEXT(50), Ansprechpartner TEXT(50), "
        "Postleitzahl TEXT(10), Ort TEXT(50), Strasse TEXT(40), \n"
        "Adresszusatz TEXT(30),Telefon TEXT(30),MobilesTelefon TEXT(30), Faxnummer  TEXT(30), EmailAdresse "
        "TEXT(50), \n"
        "Bank TEXT(50), Bankleitzahl TEXT(20), Kontonummer TEXT(20), Oeffnungszeiten memo, Anmerkungen memo, "
        "Internet "
        "TEXT(250),Pwort Text(100), Benutzername Text(100))"));
    insertRow(b, QStringLiteral("Adressen_TB"), {QStringLiteral("Firma"), QStringLiteral("Keine Angabe")});
    createEventTabelle(b, true);
    b.exec(QStringLiteral(
        "Create TABLE Kundennummer_TB (KundenNr Counter PRIMARY KEY, Adressen_id long, Kundennummer "
        "TEXT(100), "
        "Beschreibung TEXT(255), Einnahmen yesno, Infos memo, \n"
        "Vertragsbeginn datetime,Vertragsende datetime,Ersterzahltag datetime, Timerdatum datetime, endlos "
        "yesno, "
        "hauptkat_id long, \n"
        "unterkat_id long, Frist_id long, inaktiv yesno, steuerrelevant yesno, Ordnung long, Register_ID "
        "long,Dokumentname text(200), \n"
        "ueberwachen yesno, fruehstkuendigung datetime,Laufzeittxt text(200),kuendigmonat long,kuendigjahr "
        "long,Merkzettel_ID long)"));
    insertRow(b, QStringLiteral("Kundennummer_TB"),
              {QStringLiteral("Adressen_id"), 1, QStringLiteral("Beschreibung"),
               QStringLiteral("Keine Angabe"), QStringLiteral("Ordnung"), 0, QStringLiteral("Register_ID"), 0,
               QStringLiteral("ueberwachen"), false, QStringLiteral("Merkzettel_ID"), 0});
    createFremdstart(b);
}

// The shops of the receipt buttons in a new book.
void insertStandardShops(Book& b) {
    int order = 1;
    for (const char* shop :
         {"Aldi", "Netto (Rot)", "Netto (Schwarz)", "Kaufland", "Rossmann", "Lidel", "Edeka", "Hornbach"})
        insertRow(b, QStringLiteral("TblLaden"),
                  {QStringLiteral("Laden"), QString::fromUtf8(shop), QStringLiteral("Ordnung"), order++});
}

// The one row of the book's own settings, with its start values.
void insertSettingsRow(Book& b, const PasswordSettings& passwords) {
    insertRow(b, QStringLiteral("Zusatztabelle"),
              {QStringLiteral("Bargeldsumme"),
               QString(),
               QStringLiteral("Nochhabenname"),
               QStringLiteral("???:"),
               QStringLiteral("nochhaben"),
               QStringLiteral("0"),
               QStringLiteral("simpel"),
               true,
               QStringLiteral("letzteauswahl"),
               0,
               QStringLiteral("infokopfzeile"),
               QString(),
               QStringLiteral("bankzugang"),
               QString(),
               QStringLiteral("bankuser"),
               QString(),
               QStringLiteral("bankhilfe"),
               QString(),
               QStringLiteral("passwort"),
               QString(),
               QStringLiteral("zuletztgenutzt"),
               Clock::now(),
               QStringLiteral("adminpw"),
               defaultAdminPassword(passwords),
               QStringLiteral("extra"),
               false,
               QStringLiteral("Auswertungsjahr"),
               2020,
               QStringLiteral("letzter_autoeintrag"),
               shortDate(Clock::today().addDays(-70))});
}

// The main and sub categories a new book may start with.
void insertStandardCategories(Book& b) {
    struct Cat {
        const char* name;
        std::vector<const char*> subs;
    };
    const std::vector<Cat> cats = {
        {"Auto", {"Tanken", "Wartung", "Steuern", "Versicherung", "Zubehör"}},
        {"Einkauf", {"Drogerie", "Essen / Trinken"}},
        {"Gehalt", {"Ulmo", "Nuvia"}},
        {"Gesundheit", {"Apotheke", "Behandlungen", "Sport", "Wellness", "Zahnarzt"}},
        {"Multimedia", {"Hardware", "Software", "Streaming"}},
        {"Kleidung / Wäsche", {"Oberbekleidung", "Schuhe", "Unterbekleidung", "Wäsche", "Sonstiges"}},
        {"Möbel", {"Bad", "Küche", "Wohnzimmer", "Kinderzimmer", "Schlafzimmer"}},
        {"Steuern", {"Grundstück", "Lohnsteuerhilfe"}},
        {"Sparen", {"ExtraKonto", "C24-Konto"}},
        {"Urlaub", {"Buchung", "Ausgaben"}},
    };
    int pos = 1;
    for (const Cat& c : cats) {
        insertRow(b, QStringLiteral("Hauptkat"),
                  {QStringLiteral("Hauptkategorie"), QString::fromUtf8(c.name), QStringLiteral("Reihenfolge"),
                   pos, QStringLiteral("geoeffnet"), true, QStringLiteral("eingeblendet"), true});
        for (const char* s : c.subs)
            insertRow(
                b, QStringLiteral("Unterkat"),
                {QStringLiteral("Unterkategorie"), QString::fromUtf8(s), QStringLiteral("KategorieNr"), pos});
        ++pos;
    }
}

} // namespace

void BookSchema::create(Book& b, bool standardCategories, const PasswordSettings& passwords) {
    UnjournalledWrites creating(b, UnjournalledWrites::Reason::BookCreation);
    Transaction t(b);
    b.exec(QStringLiteral("Create TABLE Versioninfo (ID Counter PRIMARY KEY, Version TEXT(10))"));
    insertRow(b, QStringLiteral("Versioninfo"), {QStringLiteral("Version"), currentVersion()});
    b.exec(QStringLiteral(
        "Create TABLE Unterkat (Nr Counter PRIMARY KEY,KategorieNr long, Unterkategorie TEXT(50))"));
    insertRow(b, QStringLiteral("Unterkat"),
              {QStringLiteral("Unterkategorie"), QStringLiteral("Ohne"), QStringLiteral("KategorieNr"), 0});
    b.exec(QStringLiteral(
        "Create TABLE Hauptkat (KategorieNr Counter PRIMARY KEY, Hauptkategorie TEXT(50),geoeffnet "
        "yesno, eingeblendet yesno, Reihenfolge long)"));
    b.exec(QStringLiteral("Create TABLE Registertabelle (Nr Counter PRIMARY KEY, Registername Text (200))"));
    b.exec(QStringLiteral(
        "Create TABLE Kassenzetteltabelle (Nr Counter PRIMARY KEY, Kassenzettelname Text (200))"));
    b.exec(QStringLiteral(
        "Create TABLE Timertabelle (Nr Counter PRIMARY KEY, Termin datetime,vorabwarnzeit long, aktiv "
        "yesno, Grund Text (250))"));
    b.exec(QStringLiteral("Create TABLE Fav_Tabelle (ID Counter PRIMARY KEY, Favorit TEXT(100),isteinnahme "
                          "yesno ,Reihenfolge long )"));
    b.exec(QStringLiteral(
        "Create TABLE Mekzetteltabelle (ID Counter PRIMARY KEY, Blattname TEXT(100),Zettel memo "
        ",Reihenfolge long,Kostenstelle_ID long,Farbe Long, Merkzettel oleobject )"));
    insertRow(b, QStringLiteral("Mekzetteltabelle"),
              {QStringLiteral("Blattname"), QStringLiteral("noch ohne Name"), QStringLiteral("Reihenfolge"),
               1, QStringLiteral("Kostenstelle_ID"), 0, QStringLiteral("Farbe"), 16777215});
    b.exec(QStringLiteral("Create TABLE Kassenzettelpdf_Tabelle (ID Counter PRIMARY KEY, Kassenzettelpfad "
                          "TEXT(255),ID_Nr long,ID_Fest_Nr long,Sortierung long)"));
    b.exec(QStringLiteral("Create TABLE Fristen_TB (FristenNr Counter PRIMARY KEY, Zahlungsweise TEXT(50))"));
    for (const char* f : {"einmalig", "monatlich", "alle 2 Monate", "alle 3 Monate", "1/2 jährlich",
                          "jährlich", "alle 2 Jahre"})
        insertRow(b, QStringLiteral("Fristen_TB"), {QStringLiteral("Zahlungsweise"), QString::fromUtf8(f)});
    createCompanyAndCostCentreTables(b);
    b.exec(QStringLiteral("Create TABLE Zahlungen_TB (Nr Counter PRIMARY KEY, Zahlungsdatum datetime, "
                          "Zahlungsbetrag float, Einnahme "
                          "yesno, Kassenbon yesno, Fristen_id long, \n"
                          "Kat_id long, Unterkat_id long ,Adressen_id long, Kundennummer_id long, Infos "
                          "memo, Ohnewertung yesno, "
                          "abgleich yesno, Karte yesno, Importschluessel TEXT(64), Import_id long, "
                          "Importpruefwert TEXT(64))"));
    b.exec(QStringLiteral(
        "Create TABLE Zusatztabelle (Nr Counter PRIMARY KEY,Bargeldsumme TEXT(20),nochhaben TEXT(20), "
        "Nochhabenname "
        "TEXT(50), infokopfzeile TEXT(200), \n"
        "bankzugang TEXT(250), bankuser TEXT(50) ,bankhilfe TEXT(20), simpel yesno, passwort TEXT(50), "
        "letzteauswahl "
        "long, zuletztgenutzt datetime, Merklist memo,iban text(30), \n"
        "bic text(30),Vertragsdatenpfad text(255),adminpw Text(100),extra yesno,Auswertungsjahr "
        "long,letzter_autoeintrag Text(10),startjahr Text(4))"));
    createUeberwachung(b);
    b.exec(QStringLiteral("Create TABLE TblLaden (ID Counter PRIMARY KEY, Laden TEXT(100), Ordnung long "
                          ",Links TEXT(50), Rechts TEXT(50))"));
    insertStandardShops(b);
    insertSettingsRow(b, passwords);
    createImportTables(b);
    createCostCentreIndex(b);
    keyImportRuleStates(b);
    JournalTables::createTables(b);
    JournalChain::addColumns(b);
    createBudgetTable(b);
    PeriodClosing::createTable(b);
    createSplitTable(b);
    b.exec(bookingsViewSql());
    b.exec(costCentresViewSql());

    if (standardCategories)
        insertStandardCategories(b);
    // Where the chain begins: every row the new book starts with.
    JournalChain::begin(b);
    t.commit();
}

bool BookSchema::knowsVersion(const QString& versionText) {
    const auto& steps = upgradeSteps();
    return versionText == currentVersion() || std::any_of(steps.begin(), steps.end(), [&](const Step& s) {
               return versionText == QLatin1String(s.from);
           });
}

QString BookSchema::upgradeQuietly(Book& book, const PasswordSettings& passwords) {
    UnjournalledWrites upgrading(book, UnjournalledWrites::Reason::SchemaUpgrade);
    QString version = readVersion(book);
    for (const Step& s : upgradeSteps()) {
        if (version != QLatin1String(s.from))
            continue;
        runStep(book, s, passwords);
        version = QLatin1String(s.to);
    }
    return version;
}

BookSchema::Result BookSchema::ensure(Book& book, bool standardCategories,
                                      const PasswordSettings& passwords) {
    Result r;
    const QStringList tables = book.tables(true);
    if (!tables.contains(QStringLiteral("Versioninfo"), Qt::CaseInsensitive)) {
        if (!tables.isEmpty()) {
            r.outcome = Outcome::NotABook;
            r.error = QStringLiteral(
                          "Die Datei \"%1\" ist keine Datenbank von Talerwerk2. Sie wird nicht verändert.")
                          .arg(book.path());
            r.notices << Notice::error(r.error);
            return r;
        }
        try {
            create(book, standardCategories, passwords);
        } catch (const DbError& e) {
            r.outcome = Outcome::CreateFailed;
            r.error = e.message();
            r.notices << Notice::warning(
                QStringLiteral("Fehler bei der Datenbank Erstellung, das Programm wird beendet!"));
            return r;
        }
        r.outcome = Outcome::Created;
        r.versionText = currentVersion();
        r.versionNumber = versionNumber(r.versionText);
        r.notices << Notice::information(
            QStringLiteral("Datenbank (Version %1), neu erstellt!").arg(currentVersion()));
        return r;
    }

    return upgrade(book, passwords, nullptr);
}

bool BookSchema::needsUpgrade(Book& book) {
    if (!book.tables(true).contains(QStringLiteral("Versioninfo"), Qt::CaseInsensitive))
        return false;
    const QString version = readVersion(book);
    const auto& steps = upgradeSteps();
    return std::any_of(steps.begin(), steps.end(),
                       [&](const Step& s) { return version == QLatin1String(s.from); });
}

BookSchema::Result BookSchema::upgrade(Book& book, const PasswordSettings& passwords,
                                       TaskProgress* progress) {
    Result r;
    r.versionText = readVersion(book);
    r.versionNumber = versionNumber(r.versionText);
    const auto& steps = upgradeSteps();
    auto applies = [&](const Step& s) { return r.versionText == QLatin1String(s.from); };
    if (std::none_of(steps.begin(), steps.end(), applies))
        return r;

    // Before the first step of this opening: a copy that carries the old version.
    if (progress) {
        progress->setText(QStringLiteral("Sicherungskopie vor dem Datenbankupdate …"));
        progress->set(0, 0);
    }
    r.backupPath = freeBackupName(book.path(), r.versionText);
    QString copyError;
    const auto copied = [progress](int done, int total) {
        if (progress)
            progress->set(done, total);
    };
    if (!book.backupTo(r.backupPath, &copyError, copied)) {
        r.outcome = Outcome::UpgradeFailed;
        r.error = copyError;
        r.backupPath.clear();
        r.notices << Notice::information(
            QStringLiteral("Fehler beim Datenbankupdate") + QStringLiteral("\r\n") +
            QStringLiteral("Vor dem Update konnte keine Sicherungskopie angelegt werden: ") + copyError);
        return r;
    }

    UnjournalledWrites upgrading(book, UnjournalledWrites::Reason::SchemaUpgrade);
    for (const Step& s : steps) {
        if (!applies(s))
            continue;
        if (progress) {
            progress->setText(QStringLiteral("Datenbankupdate auf Version %1 …").arg(QLatin1String(s.to)));
            progress->set(0, 0);
        }
        try {
            runStep(book, s, passwords);
        } catch (const DbError& e) {
            r.outcome = Outcome::UpgradeFailed;
            r.error = e.message();
            r.notices << Notice::information(QStringLiteral("Fehler beim Datenbankupdate"));
            return r;
        }
        r.versionText = QLatin1String(s.to);
        r.versionNumber = versionNumber(r.versionText);
        r.notices << Notice::information(QStringLiteral("Datenbankupdate ") + r.versionText +
                                         QStringLiteral(" erfolgreich"));
        if (r.versionText == currentVersion())
            r.outcome = Outcome::Upgraded;
    }
    return r;
}
