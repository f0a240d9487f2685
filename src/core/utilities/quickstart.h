#pragma once

#include "store/book.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The programs and files of the quick-start buttons (Fremdstarttabelle), per book. Positions
// 1 to 3 are the three buttons, 4 and on the drop-down list; they are kept 1, 2, 3, ...
// without gaps. Reads throw DbError when the book cannot be read. Writes check first and
// return the German refusal (empty when done); they note BookChange::QuickStart.
namespace QuickStart {

constexpr int kMaxName = 50;
constexpr int kMaxPath = 255;
constexpr int kButtons = 3;

struct Entry {
    qint64 id = 0;
    QString name;
    QString path;
    int position = 0;
};

// All entries in position order.
QVector<Entry> entries(Book& book);
// The entry at a position; nothing when there is none.
std::optional<Entry> at(Book& book, int position);

// What the buttons and the list show. An empty table leaves the list as it was.
struct Captions {
    QStringList buttons; // always kButtons captions
    QStringList list;    // positions 4, 5, ...
    bool keepList = false;
};
Captions captions(const QVector<Entry>& entries);
QString emptyCaption(int button); // "- leer 2 -"

// Why a caption and path cannot be stored (too long, line breaks); empty when they can.
QString refusal(const QString& name, const QString& path);
// A new entry behind the last; its position goes to *position.
QString add(Book& book, const QString& name, const QString& path, int* position = nullptr);
QString change(Book& book, int position, const QString& name, const QString& path);
// Deletes the entry and moves the ones behind it up, in one step.
QString remove(Book& book, int position);
QString deleteQuestion(const QString& name); // "Soll "x" wirklich gelöscht werden ?"

// Moves the entry with key id from position `from` to `to`; the entry there takes `from`.
enum class MoveResult { Moved, NotPossible };
MoveResult move(Book& book, qint64 id, int from, int to);
QString notPossibleText(); // "Das ist nicht möglich!"

// What pressing position n does.
enum class Action {
    Organize, // no entry or no usable path: the organizer opens on that position
    Program,  // an executable file: started directly
    Document, // any other file or folder: opened with the desktop's program for it
    WebPage,  // a web address (http://, https://, www.): opened in the chosen browser
    Missing,  // the path does not exist
};
struct Start {
    Action action = Action::Organize;
    QString path;
};
Start startFor(Book& book, int position);
Start startFor(const std::optional<Entry>& entry);
// "Die Datei  "…"  konnte nicht gefunden werden!"
QString missingText(const QString& path);
// The desktop could not start or open an existing file.
QString failedText(const QString& path);
// The start button beside the list with no entry chosen.
QString noListEntryText();

} // namespace QuickStart
