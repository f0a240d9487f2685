#include "schematables.h"

#include "app/clock.h"
#include "app/crypt.h"
#include "book.h"
#include "query.h"
#include "settingsrow.h"

#include <QStringList>

namespace SchemaTables {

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

QString firstAutoEntryDate() {
    return Clock::today().addDays(-70).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace SchemaTables
