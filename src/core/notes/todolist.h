#pragma once

#include "app/notice.h"

#include <QString>
#include <optional>

class Book;

// The to-do list: one plain text in the book's settings row (Zusatztabelle.Merklist).
namespace TodoList {

// The stored text; nothing when the book has no settings row.
std::optional<QString> read(Book& book);

// Writes the text into the first settings row. False when the book has no settings row;
// DbError when the book fails.
bool store(Book& book, const QString& text);

// Writing over what was read: the text is written only while the stored list is still base
// (the list as this program read it); otherwise another program has written it meanwhile,
// nothing is written and theirs holds its text. In one transaction.
enum class StoreOutcome { Stored, Changed, NoRow };
StoreOutcome storeOver(Book& book, const QString& base, const QString& text, QString* theirs);
// Both lists in one: theirs, then the lines of mine that theirs does not hold (as often as
// mine holds them more often), in their order.
QString merged(const QString& theirs, const QString& mine);
// The choice when the list was written by another program meanwhile: 1 keep this
// program's list, 2 take the other one, 3 merge both.
Question conflictChoice();

// The program's texts around the list.
QString heading(bool autoSave);         // label above the memo
QString autoSaveMessage(bool autoSave); // after a click on the heading
QString leaveQuestion();                // leaving the memo with unsaved edits
QString exitQuestion();                 // at program exit with unsaved edits
QString clearQuestion();                // "Alles löschen"

} // namespace TodoList
