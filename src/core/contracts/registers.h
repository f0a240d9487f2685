#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Registers (Registertabelle): named binders into which cost centres are filed in an
// order of the user's (Kundennummer_TB.Register_ID and Ordnung; 0 and 0 while in none).
// Reads throw DbError when the book cannot be read. Writes check first and return the
// German refusal (empty when done); they note BookChange::Registers, and those that file
// or release cost centres BookChange::CostCentres as well.
namespace Registers {

constexpr int kMaxName = 200;

// Register names in German order.
QStringList names(Book& book);
// The register's number; nothing when there is no register of that name.
std::optional<qint64> numberOf(Book& book, const QString& name);
// Shown in the register list while there is none.
QString noRegisterEntry(); // "Noch keine Register angelegt"

// Cost centres in no register (active and inactive), by name; the placeholder is left out.
struct CostCentreName {
    qint64 costCentreNr = 0;
    QString name;
};
QVector<CostCentreName> unfiled(Book& book);

// One line of the register grid and of the register sheet.
struct Entry {
    qint64 costCentreNr = 0;
    qint64 position = 0;
    bool inactive = false;
    QString name;
    QString customerNumber;
    QString intervalName; // the interval's Zahlungsweise
    QString companyName;  // Firmaanzeige
    Money nextAmount;     // the next payment within a year from today; 0 without one
    QDate contractEnd;    // invalid for a contract without end
};
// The register's cost centres in their order (only the active ones when asked).
QVector<Entry> entries(Book& book, qint64 registerNr, bool onlyActive, const QDate& today);
// "Vertragsende" as shown: the date, or empty for a contract without end.
QString endText(const Entry& e);

// --- the register dialog ---------------------------------------------------------------

QString newCaption();    // "Neues Register anlegen"
QString renameCaption(); // "Register Name ändern"
// Why a name cannot be stored: empty, too long, or taken ("Es gibt schon eine Register, …").
// renaming: the register's present name (its unchanged name counts as taken).
QString nameRefusal(Book& book, const QString& name, const QString& renaming = QString());
// New register; the name as stored (trimmed) becomes the current one.
QString create(Book& book, const QString& name);
// Renames the register currently called oldName; refused when it is gone.
QString rename(Book& book, const QString& oldName, const QString& newName);

// --- deleting, filing, order -----------------------------------------------------------

// "Es ist kein Register aktiv oder noch kein Register vorhanden!"
QString noActiveRegister();
QString deleteQuestion(const QString& name);
// Releases every cost centre of the register (active or not), then deletes it.
QString remove(Book& book, const QString& name);

// Files a registerless cost centre at the end of the register.
QString file(Book& book, const QString& registerName, qint64 costCentreNr);
QString unfileQuestion(const QString& name);
// Takes a cost centre out of its register and renumbers the rest.
QString unfile(Book& book, qint64 costCentreNr);
// Positions 1, 2, 3, … in the register's order.
void renumber(Book& book, qint64 registerNr);
QString repairedText(); // "Die Sortierung wurde erfolgreich repariert!"
// Moves a cost centre one place up or down among those shown (onlyActive as the grid).
// The register is renumbered first, so equal positions move too. False at the ends.
bool move(Book& book, qint64 costCentreNr, bool up, bool onlyActive);

} // namespace Registers

// Receipt folders (Kassenzetteltabelle): a numbered list of category names under which
// paper receipts are filed. A number once given stays with its row; a freed folder keeps
// its number with the name "-" until a new name takes its place.
namespace ReceiptFolders {

struct Folder {
    qint64 nr = 0;
    QString name;
};
// By number.
QVector<Folder> list(Book& book);
QString freeName(); // "-"

struct AddResult {
    bool ok = false;
    bool error = false; // the refusal is shown as an error
    QString message;    // success or refusal text
    qint64 nr = 0;      // the folder's number; on a duplicate the one that has the name
};
// A name goes into the first free folder, else into a new one at the end.
AddResult add(Book& book, const QString& name);
// The tree popup's entry for a selected category.
QString menuText(const QString& name);

QString clearQuestion(const QString& name);
// Frees a folder (its name becomes "-").
void clear(Book& book, qint64 nr);
// Exchanges the folder's name with its neighbour's; the neighbour's number (where the
// name went), or nothing at the ends.
std::optional<qint64> move(Book& book, qint64 nr, bool up);

} // namespace ReceiptFolders
