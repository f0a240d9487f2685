/*
 * Builds, on first use, a static catalogue of the book's tables. Each entry holds the table name,
 * key columns, German captions for the table, a row and each column, an article for sentences, the
 * column that names a row, and the BookChange flags that a write to it raises. find looks entries
 * up by lowercased name, so table and column names match case-insensitively. The BookTables
 * functions wrap find and fall back to generic German text or the raw name for unknown tables.
 */
#include "booktables.h"

#include <QHash>

namespace {

using Kind = BookColumn::Kind;

// A plain column: the fourth field, viewState, is false and no referenced table is set.
BookColumn col(const char* name, const char* caption, Kind kind = Kind::Plain) {
    return BookColumn{QString::fromUtf8(name), QString::fromUtf8(caption), kind, false};
}

// A number that names a row of another table.
BookColumn refCol(const char* name, const char* caption, const char* table) {
    // The fifth field names the table whose rows this number points to; the kind stays Plain.
    return BookColumn{QString::fromUtf8(name), QString::fromUtf8(caption), Kind::Plain, false,
                      QString::fromUtf8(table)};
}

// A column the views write for themselves.
BookColumn viewCol(const char* name, const char* caption, Kind kind = Kind::Plain) {
    // viewState true is what isViewState reports. Examples are Hauptkat.geoeffnet and
    // Zusatztabelle columns such as letzteauswahl and startjahr.
    return BookColumn{QString::fromUtf8(name), QString::fromUtf8(caption), kind, true};
}

// nameColumn defaults to empty for tables with no column that names a row, here Zahlungen_TB,
// Zusatztabelle, Ueberwachungstabelle, Budget_TB and Splitbuchungen_TB.
BookTable table(const char* name, const char* key, const char* caption, const char* rowText,
                const char* article, BookChanges note, QList<BookColumn> columns,
                const char* nameColumn = "") {
    BookTable t;
    t.name = QString::fromUtf8(name);
    // The key text is split at commas, so "A,B" would give a two-column key; every table listed
    // here passes a single column.
    t.key = QString::fromUtf8(key).split(QLatin1Char(','));
    t.caption = QString::fromUtf8(caption);
    t.rowText = QString::fromUtf8(rowText);
    t.article = QString::fromUtf8(article);
    t.nameColumn = QString::fromUtf8(nameColumn);
    // Versioninfo and Abschluss_TB pass {} here, so noteOf gives them no flag at all, unlike an
    // unknown table.
    t.note = note;
    t.columns = std::move(columns);
    return t;
}

// Called only from the static initializer in all(), so the list is built once per run.
QList<BookTable> makeTables() {
    // Budget_TB's columns are built apart from the list below because twelve monthly amount
    // columns follow the fixed ones.
    QList<BookColumn> budgetColumns = {
        col("BudgetNr", "Nr."),
        col("Kat_id", "Hauptkategorie", Kind::MainCategory),
        col("Unterkat_id", "Unterkategorie", Kind::SubCategory),
        col("Einnahme", "Einnahme", Kind::YesNo),
        col("Gueltig_ab", "gilt ab"),
        col("Jeden_Monat", "jeden Monat gleich", Kind::YesNo),
    };
    // Index 0 is January; the loop below reads months[m - 1] for m from 1 to 12.
    static const char* const months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // e.g. m = 3 gives column "Betrag_3" with caption "Betrag März"; each one has Kind::Money and
    // is not view state.
    for (int m = 1; m <= 12; ++m)
        budgetColumns << BookColumn{QStringLiteral("Betrag_%1").arg(m),
                                    QStringLiteral("Betrag ") + QString::fromUtf8(months[m - 1]), Kind::Money,
                                    false};

    // all() hands out entries in this order. Lookup by name does not depend on the order, but each
    // table name must stay unique, or the hash in find keeps only one of them.
    return {
        table("Versioninfo", "ID", "Versionen der Datenbank", "Version Nr. %1", "Die", {},
              {col("ID", "Nr."), col("Version", "Version")}, "Version"),
        table("Unterkat", "Nr", "Unterkategorien", "Unterkategorie Nr. %1", "Die", BookChange::Categories,
              {col("Nr", "Nr."), col("KategorieNr", "Hauptkategorie", Kind::MainCategory),
               col("Unterkategorie", "Unterkategorie")},
              "Unterkategorie"),
        table("Hauptkat", "KategorieNr", "Hauptkategorien", "Kategorie Nr. %1", "Die", BookChange::Categories,
              {col("KategorieNr", "Nr."), col("Hauptkategorie", "Hauptkategorie"),
               viewCol("geoeffnet", "aufgeklappt", Kind::YesNo), col("eingeblendet", "eingeblendet", Kind::YesNo),
               col("Reihenfolge", "Reihenfolge")},
              "Hauptkategorie"),
        table("Registertabelle", "Nr", "Register", "Register Nr. %1", "Das", BookChange::Registers,
              {col("Nr", "Nr."), col("Registername", "Register")}, "Registername"),
        table("Kassenzetteltabelle", "Nr", "Kassenzettel-Kategorien", "Kassenzettel-Kategorie Nr. %1", "Die",
              BookChange::Registers, {col("Nr", "Nr."), col("Kassenzettelname", "Kassenzettel-Kategorie")},
              "Kassenzettelname"),
        table("Timertabelle", "Nr", "Timer", "Timer Nr. %1", "Der", BookChange::Timers,
              {col("Nr", "Nr."), col("Termin", "Timer Datum"), col("vorabwarnzeit", "Tage vor Timerdatum warnen"),
               col("aktiv", "aktiv", Kind::YesNo), col("Grund", "Timer Grund")},
              "Grund"),
        table("Fav_Tabelle", "ID", "Favoriten", "Favorit Nr. %1", "Der", BookChange::Favourites,
              {col("ID", "Nr."), col("Favorit", "Favorit"), col("isteinnahme", "Einnahme", Kind::YesNo),
               col("Reihenfolge", "Reihenfolge")},
              "Favorit"),
        table("Mekzetteltabelle", "ID", "Notizblätter", "Notizblatt Nr. %1", "Das", BookChange::Notes,
              {col("ID", "Nr."), col("Blattname", "Blattname"), col("Zettel", "Text"),
               col("Reihenfolge", "Reihenfolge"), col("Kostenstelle_ID", "Kostenstelle"), col("Farbe", "Farbe"),
               col("Merkzettel", "Inhalt")},
              "Blattname"),
        table("Kassenzettelpdf_Tabelle", "ID", "Dokumente", "Dokument Nr. %1", "Das", BookChange::Documents,
              {col("ID", "Nr."), col("Kassenzettelpfad", "Datei"), col("ID_Nr", "Buchung"),
               col("ID_Fest_Nr", "Kostenstelle"), col("Sortierung", "Sortierung")},
              "Kassenzettelpfad"),
        table("Fristen_TB", "FristenNr", "Zahlungszyklen", "Zahlungszyklus Nr. %1", "Der", BookChange::Intervals,
              {col("FristenNr", "Nr."), col("Zahlungsweise", "Zahlungszyklus")}, "Zahlungsweise"),
        table("Adressen_TB", "AdressenNr", "Firmen", "Firma Nr. %1", "Die", BookChange::Companies,
              {col("AdressenNr", "Nr."),
               col("Firma", "Firma"),
               col("Ansprechpartner", "Ansprechpartner"),
               col("Postleitzahl", "Postleitzahl"),
               col("Ort", "Firmensitz / Ort"),
               col("Strasse", "Strasse / Haus-Nr."),
               col("Adresszusatz", "Adresszusatz"),
               col("Telefon", "Telefonnummer"),
               col("MobilesTelefon", "Handynummer"),
               col("Faxnummer", "Faxnummer"),
               col("EmailAdresse", "e-mail"),
               col("Bank", "Bank"),
               col("Bankleitzahl", "Bankleitzahl"),
               col("Kontonummer", "Kontonummer"),
               col("Oeffnungszeiten", "Öffnungszeiten"),
               col("Anmerkungen", "Infos / Bemerkungen"),
               col("Internet", "Hompage"),
               col("Pwort", "Passwort", Kind::Secret),
               col("Benutzername", "Login Benutzer", Kind::Secret)},
              "Firma"),
        table("Event_Tabelle", "ID", "Termine", "Termin Nr. %1", "Der", BookChange::Events,
              {col("ID", "Nr."), col("Termin", "Termin"), col("erinnern", "Timer aktivieren", Kind::YesNo),
               col("Timervorlauf", "Timer-Vorlauf"), col("Event", "Event / Bemerkung"),
               col("Event_kurz", "Markierung"), col("Tag", "Tag"), col("Monat", "Monat"), col("Jahr", "Jahr"),
               col("Farbe", "Farbe der Markierung"), col("S_Farbe", "Schriftfarbe"), col("Eventnr", "Termin-Gruppe"),
               col("multi", "Multiselect", Kind::YesNo), col("multistartende", "Beginn / Ende", Kind::YesNo),
               col("Favorit", "als Fav. sichern", Kind::YesNo)},
              "Event"),
        table("Kundennummer_TB", "KundenNr", "Kostenstellen", "Kostenstelle Nr. %1", "Die", BookChange::CostCentres,
              {col("KundenNr", "Nr."),
               refCol("Adressen_id", "Firma", "Adressen_TB"),
               col("Kundennummer", "Kundennummer"),
               col("Beschreibung", "Kostenstelle"),
               col("Einnahmen", "Einnahmen", Kind::YesNo),
               col("Infos", "Bemerkung"),
               col("Vertragsbeginn", "Vertragsbeginn"),
               col("Vertragsende", "Vertragsende"),
               col("Ersterzahltag", "erster Zahltag"),
               col("Timerdatum", "Timer Datum"),
               col("endlos", "Vertragsende nicht bestimmt", Kind::YesNo),
               col("hauptkat_id", "Hauptkategorie", Kind::MainCategory),
               col("unterkat_id", "Unterkategorie", Kind::SubCategory),
               col("Frist_id", "Zahlungszyklus"),
               col("inaktiv", "inaktiv", Kind::YesNo),
               col("steuerrelevant", "steuerrelevant", Kind::YesNo),
               col("Ordnung", "Reihenfolge"),
               col("Register_ID", "Register"),
               col("Dokumentname", "Dokument"),
               col("ueberwachen", "Kündigungs Datum / Zeitraum überwachen", Kind::YesNo),
               col("fruehstkuendigung", "frühst mögl.Kündig."),
               col("Laufzeittxt", "Infotext zu Kündigung"),
               col("kuendigmonat", "Kündigungsmonat"),
               col("kuendigjahr", "Kündigungsjahr"),
               col("Merkzettel_ID", "Merkzettel")},
              "Beschreibung"),
        table("Fremdstarttabelle", "ID", "Schnellstart-Knöpfe", "Schnellstart-Knopf Nr. %1", "Der",
              BookChange::QuickStart,
              {col("ID", "Nr."), col("Pr_Name", "Name"), col("Pr_Pfad", "Programm"),
               col("Reihenfolge", "Reihenfolge")},
              "Pr_Name"),
        table("Zahlungen_TB", "Nr", "Buchungen", "Buchung Nr. %1", "Die", BookChange::Bookings,
              {col("Nr", "Nr."),
               col("Zahlungsdatum", "Datum"),
               col("Zahlungsbetrag", "Summe", Kind::Money),
               col("Einnahme", "Einnahme", Kind::YesNo),
               col("Kassenbon", "Kassenbon archiviert", Kind::YesNo),
               refCol("Fristen_id", "Zyklus", "Fristen_TB"),
               col("Kat_id", "Hauptkategorie", Kind::MainCategory),
               col("Unterkat_id", "Unterkategorie", Kind::SubCategory),
               refCol("Adressen_id", "Firma", "Adressen_TB"),
               refCol("Kundennummer_id", "Kostenstelle", "Kundennummer_TB"),
               col("Infos", "Bemerkung"),
               col("Ohnewertung", "Ohne Wertung", Kind::YesNo),
               col("abgleich", "abgeglichen", Kind::YesNo),
               col("Karte", "EC / Visa", Kind::YesNo),
               col("Importschluessel", "Zeile des Kontoauszugs"),
               col("Import_id", "Import"),
               col("Importpruefwert", "Prüfwert des Imports")}),
        table("Zusatztabelle", "Nr", "Einstellungen der Datenbank", "Einstellungen der Datenbank", "Die",
              BookChange::SettingsRow,
              {col("Nr", "Nr."),
               col("Bargeldsumme", "Bargeld"),
               col("nochhaben", "noch haben (Betrag)"),
               col("Nochhabenname", "noch haben (Name)"),
               col("infokopfzeile", "Zusatzinfo Kopfzeile"),
               col("bankzugang", "Bankzugang"),
               col("bankuser", "Bank-Benutzer", Kind::Secret),
               col("bankhilfe", "Bank-Hilfe"),
               col("simpel", "einfache Ansicht", Kind::YesNo),
               col("passwort", "Bank-Passwort", Kind::Secret),
               viewCol("letzteauswahl", "zuletzt gewählter Zeitraum"),
               viewCol("zuletztgenutzt", "letzte Terminprüfung"),
               col("Merklist", "Merkliste"),
               col("iban", "IBAN"),
               col("bic", "BIC"),
               col("Vertragsdatenpfad", "Ordner der Vertragsdaten"),
               col("adminpw", "Hauptpasswort", Kind::Secret),
               viewCol("extra", "Vorschau", Kind::YesNo),
               viewCol("Auswertungsjahr", "Auswertungsjahr"),
               viewCol("letzter_autoeintrag", "letzte automatische Buchung"),
               viewCol("startjahr", "Jahr des gewählten Zeitraums")}),
        table("Ueberwachungstabelle", "ID", "Überwachte Kategorien", "Überwachung Nr. %1", "Die",
              BookChange::Watches,
              {col("ID", "Nr."), col("UeNr", "Überwachung"), col("hK_nr", "Hauptkategorie", Kind::MainCategory),
               col("uk_nr", "Unterkategorie", Kind::SubCategory)}),
        table("TblLaden", "ID", "Läden", "Laden Nr. %1", "Der", BookChange::Shops,
              {col("ID", "Nr."), col("Laden", "Laden"), col("Ordnung", "Reihenfolge"),
               col("Links", "Kategorie links"), col("Rechts", "Kategorie rechts")},
              "Laden"),
        table("Importe_TB", "ImportNr", "Kontoauszug-Importe", "Import Nr. %1", "Der", BookChange::Imports,
              {col("ImportNr", "Nr."), col("Importzeit", "importiert am"), col("Dateiname", "Datei"),
               col("Format", "Format"), col("Konto", "Konto"), col("Anzahl", "Buchungen")},
              "Dateiname"),
        table("Importregeln_TB", "RegelNr", "Importregeln", "Importregel Nr. %1", "Die", BookChange::Imports,
              {col("RegelNr", "Nr."), col("Gegenpartei", "Gegenpartei"), col("Stichworte", "Stichworte"),
               col("Kat_id", "Hauptkategorie", Kind::MainCategory),
               col("Unterkat_id", "Unterkategorie", Kind::SubCategory),
               refCol("Adressen_id", "Firma", "Adressen_TB"),
               col("Treffer", "Treffer"), col("Import_id", "Import")},
              "Gegenpartei"),
        table("Importregelstand_TB", "StandNr", "Importregeln vor einem Import",
              "Stand der Importregel Nr. %1", "Der", BookChange::Imports,
              {col("StandNr", "Nr."), col("Import_id", "Import"), col("RegelNr", "Importregel"),
               col("Gegenpartei", "Gegenpartei"), col("Stichworte", "Stichworte"),
               col("Kat_id", "Hauptkategorie", Kind::MainCategory),
               col("Unterkat_id", "Unterkategorie", Kind::SubCategory),
               refCol("Adressen_id", "Firma", "Adressen_TB"),
               col("Treffer", "Treffer"), col("Regel_Import_id", "Import der Regel")},
              "Gegenpartei"),
        table("Importprofile_TB", "ProfilNr", "Zuordnungen der Kontoauszüge", "Zuordnung Nr. %1", "Die",
              BookChange::Imports,
              {col("ProfilNr", "Nr."), col("Profilname", "Name"), col("Kopfzeile", "Kopfzeile"),
               col("Zuordnung", "Zuordnung")},
              "Profilname"),
        table("Budget_TB", "BudgetNr", "Budgets", "Budget Nr. %1", "Das", BookChange::Budgets,
              std::move(budgetColumns)),
        table("Abschluss_TB", "AbschlussNr", "Abschlüsse", "Abschluss Nr. %1", "Der", {},
              {col("AbschlussNr", "Nr."), col("Bis", "abgeschlossen bis"), col("Zeit", "abgeschlossen am"),
               col("Benutzer", "abgeschlossen von")},
              "Bis"),
        table("Splitbuchungen_TB", "SplitNr", "Teile von Splitbuchungen", "Buchungsteil Nr. %1", "Das",
              BookChange::Bookings,
              {col("SplitNr", "Nr."), col("Zahlungs_Nr", "Buchung"),
               col("Kat_id", "Hauptkategorie", Kind::MainCategory),
               col("Unterkat_id", "Unterkategorie", Kind::SubCategory), col("Betrag", "Summe", Kind::Money),
               col("Einnahme", "Einnahme", Kind::YesNo), col("Infos", "Bemerkung")}),
    };
}

// Case-insensitive equality, used for column lookups and for the split-part table test.
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Fills %1 with the key text when the template has it; key {42} on Zahlungen_TB gives "Buchung Nr.
// 42". Zusatztabelle's text has no %1, so every key names its row the same way.
QString BookTable::row(const QList<QVariant>& key) const {
    return rowText.contains(QLatin1String("%1")) ? rowText.arg(BookTables::keyText(key)) : rowText;
}

// Puts the table's article in front for the start of a sentence, e.g. "Die Buchung Nr. 42".
QString BookTable::rowInSentence(const QList<QVariant>& key) const {
    return article + QLatin1Char(' ') + row(key);
}

// Linear search in declaration order, so the first column matching case-insensitively wins. The
// returned pointer points into columns and lives as long as this table does, which for catalogue
// tables is the whole run.
const BookColumn* BookTable::column(const QString& name) const {
    for (const BookColumn& c : columns)
        if (same(c.name, name))
            return &c;
    return nullptr;
}

// An unknown column falls back to its own name, so a caption is always returned.
QString BookTable::columnCaption(const QString& name) const {
    const BookColumn* c = column(name);
    return c ? c->caption : name;
}

// An unknown column gives false, the same as an ordinary column.
bool BookTable::isViewState(const QString& name) const {
    const BookColumn* c = column(name);
    return c && c->viewState;
}

namespace BookTables {

// A function-local static, built by makeTables on the first call; every later call returns the
// same list.
const QList<BookTable>& all() {
    static const QList<BookTable> tables = makeTables();
    return tables;
}

// The hash stores pointers into the static list from all(), which is never changed after it is
// built, so they stay valid. Names are lowercased both when stored and when looked up, so
// "zahlungen_tb" finds Zahlungen_TB; a miss gives null.
const BookTable* find(const QString& name) {
    static const QHash<QString, const BookTable*> byName = [] {
        QHash<QString, const BookTable*> h;
        for (const BookTable& t : all())
            h.insert(t.name.toLower(), &t);
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

// Joins the key values with '/', e.g. {3, 7} gives "3/7"; an empty key gives an empty text.
QString keyText(const QList<QVariant>& key) {
    QStringList parts;
    for (const QVariant& v : key)
        parts << v.toString();
    return parts.join(QLatin1Char('/'));
}

// An unknown table gets a generic sentence with the key text and the table's own name.
QString rowInSentence(const QString& table, const QList<QVariant>& key) {
    if (const BookTable* t = find(table))
        return t->rowInSentence(key);
    return QStringLiteral("Der Eintrag %1 der Tabelle %2").arg(keyText(key), table);
}

// The same fallback as rowInSentence, but without the article, for use inside a sentence.
QString row(const QString& table, const QList<QVariant>& key) {
    if (const BookTable* t = find(table))
        return t->row(key);
    return QStringLiteral("Eintrag %1 der Tabelle %2").arg(keyText(key), table);
}

// An unknown table's caption is its own name.
QString caption(const QString& table) {
    const BookTable* t = find(table);
    return t ? t->caption : table;
}

// An unknown table or an unknown column gives back the column name unchanged.
QString columnCaption(const QString& table, const QString& column) {
    const BookTable* t = find(table);
    return t ? t->columnCaption(column) : column;
}

// An unknown table gives every bit set, so a write to it is reported as touching every kind of
// data. A known table with no flag gives none.
BookChanges noteOf(const QString& table) {
    if (const BookTable* t = find(table))
        return t->note;
    return BookChanges(0xffffffffu);
}

// False when either the table or the column is unknown.
bool isViewState(const QString& table, const QString& column) {
    const BookTable* t = find(table);
    return t && t->isViewState(column);
}

// This test uses only the name prefix, case-insensitively. Any table whose name starts with
// "Protokoll" counts, whether or not it is in the catalogue.
bool isJournalTable(const QString& table) {
    return table.startsWith(QLatin1String("Protokoll"), Qt::CaseInsensitive);
}

// Only Splitbuchungen_TB counts, compared case-insensitively.
bool isSplitPartTable(const QString& table) {
    return same(table, QStringLiteral("Splitbuchungen_TB"));
}

} // namespace BookTables
