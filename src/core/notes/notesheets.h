#pragma once

#include "app/notice.h"
#include "store/book.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// The note sheets of a book (table Mekzetteltabelle): named rich-text pages with a position
// in the user's own order and a page colour. Every statement addresses a sheet by its ID and
// binds every value, so names may hold any character (an apostrophe too). Positions are
// kept 1..n without gaps by every change that touches them.
namespace NoteSheets {

// One entry of the sheet list.
struct Entry {
    qint64 id = 0;
    QString name;
    int position = 0;
};

// A whole sheet as stored.
struct Sheet {
    qint64 id = 0;
    QString name;
    int position = 0;
    int colour = 0xFFFFFF; // $00BBGGRR as stored in Farbe
    QByteArray content;    // RTF bytes of the editor; empty for a sheet never stored
};

constexpr int kDefaultColour = 0xFFFFFF;
constexpr int kMaxNameLength = 100;

// The sheets in the user's order (Reihenfolge) or alphabetically (German collation).
QVector<Entry> list(Book& book, bool alphabetical);
int count(Book& book);

std::optional<Sheet> load(Book& book, qint64 id);
// The sheet at a position; 0 is taken as 1. Nothing when there is no such sheet.
std::optional<Sheet> loadAtPosition(Book& book, int position);

// Writes the content (RTF bytes) and the page colour of one sheet in one step. False when
// the sheet does not exist (any more). DbError when the book fails.
bool storeContent(Book& book, qint64 id, const QByteArray& rtf, int colour);

// Writing over what was read: the sheet is written only while it still holds base (its
// content and colour as this program read them); otherwise another program has written it
// meanwhile, nothing is written and theirs holds what it wrote. In one transaction.
enum class StoreOutcome { Stored, Changed, Gone };
StoreOutcome storeContentOver(Book& book, qint64 id, const Sheet& base, const QByteArray& rtf, int colour,
                              Sheet* theirs);
// The choice when a sheet was written by another program meanwhile: 1 keep this program's
// page, 2 take the other one, 3 keep both (the other page, below it this one's).
Question conflictChoice(const QString& name);

// The refusal of a name as a German message, empty when the name can be used. Names are
// trimmed; empty (or only blanks), too long, holding one of \ / : * ? " < > , or already
// used by another sheet than exceptId are refused. creating picks the duplicate message
// of the "new" button, else the one of renaming.
QString checkName(Book& book, const QString& name, qint64 exceptId = 0, bool creating = true);

// The outcome of a change: ok, or the German message to show. id and position are those
// of the new sheet, or for a deletion the position of the sheet to show next.
struct Change {
    bool ok = false;
    QString message;
    qint64 id = 0;
    int position = 0;
};

// Appends a new sheet (colour $FFFFFF) after the last position.
Change create(Book& book, const QString& name);
// Same, with a first content.
Change create(Book& book, const QString& name, const QByteArray& rtf);
Change rename(Book& book, qint64 id, const QString& name);

// The German refusal when the sheet cannot be deleted (the first entry of the list in the
// order shown), empty when it can.
QString deleteRefusal(Book& book, qint64 id, bool alphabetical);
// Deletes the sheet and renumbers the others 1..n in their order, in one transaction.
// position is the sheet to show next: the one whose number is the deleted entry's 0-based
// index in the shown list, one less when it was the last entry, at least 1.
Change remove(Book& book, qint64 id, bool alphabetical);

// Moves the sheet at position from to position to (both 1..n, user's order) and renumbers
// all sheets by their new order in one transaction. False when a position is out of range.
bool move(Book& book, int from, int to);

// Lookups by name and number.
int positionOfName(Book& book, const QString& name);     // 0 when not found
QString nameAtPosition(Book& book, int position);        // "" when not found
qint64 idOfName(Book& book, const QString& name);        // 0 when not found
QString nameOfId(Book& book, qint64 id);                 // "kein Merkzettel" for 0 or not found
int navigationPosition(Book& book, const QString& name); // 0 for "kein Merkzettel" or not found

// The program's texts around the sheets.
QString noSheetName();  // "kein Merkzettel"
QString newNameTitle(); // title of the name dialog for a new sheet
QString renameTitle();  // title of the name dialog for renaming
QString createQuestion(const QString& name);
QString renameQuestion(const QString& oldName, const QString& newName);
QString deleteQuestion(const QString& name);
QString saveQuestion(const QString& name); // before leaving a sheet, manual saving
QString savedMessage(const QString& name);
QString listLabel(int listIndex, int count);            // listIndex 1-based
QString statusText(const QString& name, bool modified); // status bar panel
QString lostSaveMessage();                              // the current number was invalid
QString importOverwriteQuestion();
QString exportOneCaption(const QString& name); // context menu "Einzeln"
QString exportAllCaption(int count);           // context menu "alle Merkzettel"

} // namespace NoteSheets
