#include "schema.h"

#include "app/clock.h"
#include "journalchain.h"
#include "journaltables.h"
#include "operation.h"
#include "periodclosing.h"
#include "schematables.h"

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
    SchemaTables::insertRow(b, QStringLiteral("Adressen_TB"),
                            {QStringLiteral("Firma"), QStringLiteral("Keine Angabe")});
    SchemaTables::createEventTabelle(b, true);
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
    SchemaTables::insertRow(b, QStringLiteral("Kundennummer_TB"),
                            {QStringLiteral("Adressen_id"), 1, QStringLiteral("Beschreibung"),
                             QStringLiteral("Keine Angabe"), QStringLiteral("Ordnung"), 0,
                             QStringLiteral("Register_ID"), 0, QStringLiteral("ueberwachen"), false,
                             QStringLiteral("Merkzettel_ID"), 0});
    SchemaTables::createFremdstart(b);
}

// The shops of the receipt buttons in a new book.
void insertStandardShops(Book& b) {
    int order = 1;
    for (const char* shop :
         {"Aldi", "Netto (Rot)", "Netto (Schwarz)", "Kaufland", "Rossmann", "Lidel", "Edeka", "Hornbach"})
        SchemaTables::insertRow(
            b, QStringLiteral("TblLaden"),
            {QStringLiteral("Laden"), QString::fromUtf8(shop), QStringLiteral("Ordnung"), order++});
}

// The one row of the book's own settings, with its start values.
void insertSettingsRow(Book& b, const PasswordSettings& passwords) {
    SchemaTables::insertRow(b, QStringLiteral("Zusatztabelle"),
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
                             SchemaTables::defaultAdminPassword(passwords),
                             QStringLiteral("extra"),
                             false,
                             QStringLiteral("Auswertungsjahr"),
                             2020,
                             QStringLiteral("letzter_autoeintrag"),
                             SchemaTables::firstAutoEntryDate()});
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
        SchemaTables::insertRow(b, QStringLiteral("Hauptkat"),
                                {QStringLiteral("Hauptkategorie"), QString::fromUtf8(c.name),
                                 QStringLiteral("Reihenfolge"), pos, QStringLiteral("geoeffnet"), true,
                                 QStringLiteral("eingeblendet"), true});
        for (const char* s : c.subs)
            SchemaTables::insertRow(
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
    SchemaTables::insertRow(b, QStringLiteral("Versioninfo"), {QStringLiteral("Version"), currentVersion()});
    b.exec(QStringLiteral(
        "Create TABLE Unterkat (Nr Counter PRIMARY KEY,KategorieNr long, Unterkategorie TEXT(50))"));
    SchemaTables::insertRow(
        b, QStringLiteral("Unterkat"),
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
    SchemaTables::insertRow(b, QStringLiteral("Mekzetteltabelle"),
                            {QStringLiteral("Blattname"), QStringLiteral("noch ohne Name"),
                             QStringLiteral("Reihenfolge"), 1, QStringLiteral("Kostenstelle_ID"), 0,
                             QStringLiteral("Farbe"), 16777215});
    b.exec(QStringLiteral("Create TABLE Kassenzettelpdf_Tabelle (ID Counter PRIMARY KEY, Kassenzettelpfad "
                          "TEXT(255),ID_Nr long,ID_Fest_Nr long,Sortierung long)"));
    b.exec(QStringLiteral("Create TABLE Fristen_TB (FristenNr Counter PRIMARY KEY, Zahlungsweise TEXT(50))"));
    for (const char* f : {"einmalig", "monatlich", "alle 2 Monate", "alle 3 Monate", "1/2 jährlich",
                          "jährlich", "alle 2 Jahre"})
        SchemaTables::insertRow(b, QStringLiteral("Fristen_TB"),
                                {QStringLiteral("Zahlungsweise"), QString::fromUtf8(f)});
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
    SchemaTables::createUeberwachung(b);
    b.exec(QStringLiteral("Create TABLE TblLaden (ID Counter PRIMARY KEY, Laden TEXT(100), Ordnung long "
                          ",Links TEXT(50), Rechts TEXT(50))"));
    insertStandardShops(b);
    insertSettingsRow(b, passwords);
    SchemaTables::createImportTables(b);
    SchemaTables::createCostCentreIndex(b);
    SchemaTables::keyImportRuleStates(b);
    JournalTables::createTables(b);
    JournalChain::addColumns(b);
    SchemaTables::createBudgetTable(b);
    PeriodClosing::createTable(b);
    SchemaTables::createSplitTable(b);
    b.exec(bookingsViewSql());
    b.exec(costCentresViewSql());

    if (standardCategories)
        insertStandardCategories(b);
    // Where the chain begins: every row the new book starts with.
    JournalChain::begin(b);
    t.commit();
}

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
