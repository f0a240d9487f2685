#pragma once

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

// The program's texts around the list.
QString heading(bool autoSave);         // label above the memo
QString autoSaveMessage(bool autoSave); // after a click on the heading
QString leaveQuestion();                // leaving the memo with unsaved edits
QString exitQuestion();                 // at program exit with unsaved edits
QString clearQuestion();                // "Alles löschen"

} // namespace TodoList
