#pragma once

#include "store/book.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Main and sub-categories of a book: the lookups by name and number that the whole
// program uses, and the changes made in the category dialog and the tree.
namespace Categories {

// Lookups; they never throw: a failing or empty lookup gives the fallback.
qint64 mainNumberOf(Book& book, const QString& name);                   // fallback 1
QString mainNameOf(Book& book, qint64 number);                          // fallback "Fehler"
QString subNameOf(Book& book, qint64 mainNumber, qint64 subNumber);     // "" / "Fehler"
qint64 subNumberOf(Book& book, const QString& name, qint64 mainNumber); // fallback 1 ("Ohne")
bool isShown(Book& book, const QString& mainName);                      // false when no row
bool isSavedOpen(Book& book, const QString& mainName);                  // false when no row

// Exact lookups for the callers that must tell an unknown name from a failing read:
// nothing when there is no such category; a failing read throws DbError.
std::optional<qint64> mainNumber(Book& book, const QString& name);
std::optional<qint64> subNumber(Book& book, const QString& name, qint64 mainNumber);

// Main categories in tree order ("alphabetisch" or own order).
QStringList mainNames(Book& book, bool alphabetical);
QStringList subNames(Book& book, qint64 mainNumber);
// Numbers with names, alphabetical: all main categories, or the sub-categories of one.
QVector<QPair<qint64, QString>> mainEntries(Book& book);
QVector<QPair<qint64, QString>> subEntries(Book& book, qint64 mainNumber);

// The outcome of a change from the dialog; message is the German text to show on refusal.
struct Change {
    bool ok = false;
    QString message;
    qint64 number = 0;
};

// Names are trimmed; an empty name or one that exists already (among main categories, or
// among the sub-categories of the same main category) is refused.
QString checkMainName(Book& book, const QString& name, qint64 exceptNumber = 0);
QString checkSubName(Book& book, qint64 mainNumber, const QString& name, qint64 exceptNumber = 0);

Change newMain(Book& book, const QString& name);
Change renameMain(Book& book, qint64 number, const QString& name);
// Refusal text when the main category cannot be deleted, empty when it can.
QString mainDeleteRefusal(Book& book, qint64 number);
void deleteMain(Book& book, qint64 number);

// Refusal text when the first sub-category cannot be added, empty when it can.
QString newSubRefusal(Book& book, qint64 mainNumber);
Change newSub(Book& book, qint64 mainNumber, const QString& name);
Change renameSub(Book& book, qint64 subNumber, qint64 mainNumber, const QString& name);
QString subDeleteRefusal(Book& book, qint64 mainNumber, qint64 subNumber);
void deleteSub(Book& book, qint64 subNumber);

// Order and visibility.
enum class MoveResult { Moved, AtEdge, NotFound };
MoveResult moveMain(Book& book, const QString& name, bool up, bool includeHidden);
void setShown(Book& book, const QString& name, bool shown);
// Writes the expanded state of every main category whose saved state differs.
void saveOpenStates(Book& book, const QList<QPair<QString, bool>>& states);

// Watched-category slots 1 and 2.
QString slotLabel(Book& book, int slot);
void assignSlot(Book& book, int slot, qint64 mainNumber, qint64 subNumber);

} // namespace Categories
