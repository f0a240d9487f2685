/*
 * Holds the ordered chain of schema upgrade steps, each a source version, a target version and a
 * function that changes the book's tables. all() builds the list once, as a function-local static,
 * and returns it by reference. Every step's from equals the to of the step before it. Three
 * helpers serve single steps. createJournalOf46 first gives Importregelstand_TB a key and then
 * builds the journal tables of 4.6. columnIndex and isMainPasswordRehash let the 4.7 to 4.8 step
 * pass JournalTables::compactTables a test that picks out entries which only re-stored the main
 * password in its other form.
 */
#include "schemasteps.h"

#include "app/crypt.h"
#include "book.h"
#include "jetsql.h"
#include "journalchain.h"
#include "journalstore.h"
#include "journaltables.h"
#include "periodclosing.h"
#include "query.h"
#include "schema.h"
#include "schematables.h"
#include "utilities/passwordhash.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// The change journal as version 4.6 brought it; 4.8 makes its entries smaller.
void createJournalOf46(Book& book) {
    // This has to come before the journal tables, because the journal records rows by their
    // primary key and this table had none until now.
    SchemaTables::keyImportRuleStates(book);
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
    // A missing adminpw column or an entry with no recorded changes can't be a rehash.
    if (adminpw < 0 || changes.isEmpty())
        return false;
    QString before, after;
    bool onlyThat = true;
    int rows = 0;
    // Each row reassigns onlyThat, and the check after the loop also requires exactly one row. So
    // an entry with any second row is rejected even if that row would pass on its own.
    JournalStore::forEachRow(JournalStore::unpack(changes), [&](const JournalStore::ChangedRow& row) {
        ++rows;
        // The single row must be an update of the settings table that carries a value for adminpw
        // in its after-image.
        onlyThat = row.table.compare(QLatin1String("Zusatztabelle"), Qt::CaseInsensitive) == 0 &&
                   row.op == SQLITE_UPDATE && adminpw < row.after.size() && row.after.at(adminpw).isValid();
        // Every other after-image column from index 1 on must be empty, so the update touched
        // nothing but the password. Column 0 is not checked.
        for (int c = 1; onlyThat && c < row.after.size(); ++c)
            onlyThat = c == adminpw || !row.after.at(c).isValid();
        if (onlyThat) {
            before = row.before.at(adminpw).toString();
            after = row.after.at(adminpw).toString();
        }
        return onlyThat;
    });
    // Exactly one side may be a hash. If before is scrambled and after is a hash, isHash gives
    // false and true, and the entry goes on. If both are hashes, the password really changed, and
    // the entry is rejected.
    if (!onlyThat || rows != 1 || PasswordHash::isHash(before) == PasswordHash::isHash(after))
        return false;
    // Either direction counts, whether the rehash itself or taking it back, so the scrambled and
    // hashed values are sorted by form, not by before or after.
    const QString scrambled = PasswordHash::isHash(before) ? after : before;
    const QString hashed = PasswordHash::isHash(before) ? before : after;
    // The entry only counts as a rehash when the unscrambled old form verifies against the hash,
    // that is, when both hold the same password.
    return PasswordHash::verify(decryptTrimmed(scrambled, key), hashed, key);
}

} // namespace

namespace SchemaSteps {

// Built on first call and kept for the program's life. Callers walk it oldest first, so a new step
// belongs at the end.
const std::vector<Step>& all() {
    static const std::vector<Step> steps = {
        {"2.8", "2.9",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Kundennummer_TB Add Merkzettel_ID long "));
             // ALTER leaves the new column NULL in existing rows, so each added column here is
             // filled with 0 explicitly.
             b.exec(QStringLiteral("update Kundennummer_TB set Merkzettel_ID = 0"));
             b.exec(QStringLiteral("ALTER table Mekzetteltabelle Add Kostenstelle_ID long "));
             b.exec(QStringLiteral("update Mekzetteltabelle set Kostenstelle_ID = 0"));
             // The view is dropped and written again from BookSchema's current definition rather
             // than altered.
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
             // The third field marks this as the step that adds the main password column.
             b.exec(QStringLiteral("ALTER table Adressen_TB Add Pwort Text(100), Benutzername Text(100) "));
         },
         true},
        {"3.1", "3.2", [](Book& b, const PasswordSettings&) { SchemaTables::createUeberwachung(b); }},
        {"3.2", "3.3",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add extra yesno"));
             // This goes through SettingsRow::write, which changes nothing when the book has no
             // settings row.
             SchemaTables::setSettingsRow(b, QStringLiteral("extra"), false);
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
             SchemaTables::setSettingsRow(b, QStringLiteral("Auswertungsjahr"), 2020);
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
        {"3.7", "3.8", [](Book& b, const PasswordSettings&) { SchemaTables::createFremdstart(b); }},
        {"3.8", "3.9",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral(
                 "ALTER table Hauptkat Add geoeffnet yesno, eingeblendet yesno, Reihenfolge long "));
             // Existing main categories get a display order from the German sort key of their
             // names. stable_sort keeps categories with equal keys in the order they were read.
             // With three categories, Reihenfolge becomes 1, 2 and 3, each closed (geoeffnet
             // false) and shown (eingeblendet true).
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
        {"3.9", "4.0", [](Book& b, const PasswordSettings&) { SchemaTables::createEventTabelle(b, false); }},
        {"4.0", "4.1",
         [](Book& b, const PasswordSettings&) {
             b.exec(QStringLiteral("ALTER table Zusatztabelle Add letzter_autoeintrag Text(10)"));
             // The first automatic-entry date is seventy days before today, as dd.MM.yyyy.
             SchemaTables::setSettingsRow(b, QStringLiteral("letzter_autoeintrag"),
                                          SchemaTables::firstAutoEntryDate());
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
             SchemaTables::createImportTables(b);
         }},
        {"4.4", "4.5", [](Book& b, const PasswordSettings&) { SchemaTables::createCostCentreIndex(b); }},
        {"4.5", "4.6", [](Book& b, const PasswordSettings&) { createJournalOf46(b); }},
        {"4.6", "4.7", [](Book& b, const PasswordSettings&) { SchemaTables::createBudgetTable(b); }},
        {"4.7", "4.8",
         [](Book& b, const PasswordSettings& passwords) {
             // The position is looked up once, before compacting, so each journal entry's row
             // images can be indexed by it.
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
             // The chain columns must exist before the existing entries can be chained.
             JournalChain::addColumns(b);
             JournalChain::chainExisting(b);
         }},
        {"5.1", "5.2",
         [](Book& b, const PasswordSettings&) {
             // The split table is created only when it is absent, so a book that already has it
             // passes this step unchanged.
             if (!b.hasTable(QStringLiteral("Splitbuchungen_TB")))
                 SchemaTables::createSplitTable(b);
         }},
    };
    return steps;
}

} // namespace SchemaSteps
