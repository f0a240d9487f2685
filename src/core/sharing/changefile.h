#pragma once

// One change of a shared book as a file: what one copy of the book did in one operation,
// written into the shared folder for the other copies to take over. The file is the
// operation's journal entry (its changeset as the journal keeps it, its name, time, copy
// and user) and what the copy had taken over from the others when it was made, so that
// every copy applies the changes in an order that respects what each one built on.
//
// The form: a fixed mark with the form's version, the fields, and a BLAKE2b hash over all
// of it at the end. A file that a sync service has delivered only in part, or that was
// damaged on the way, fails the hash and is left for a later round; nothing of it is read.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace Sharing {

// Per copy of the book (its id), the highest change number it has made or taken over.
using Progress = std::map<QString, qint64>;

struct Change {
    QString book; // the id of the shared book; a file of another book is not taken over
    QString copy; // the id of the copy that made the change
    qint64 number = 0; // counts the changes of that copy from 1, without gaps
    Progress follows;  // what that copy had taken over from the others when it made it
    QDateTime time;    // when the operation was done (UTC)
    QString name;      // as journalled: "Buchung gelöscht"
    QString subject;   // the operation an undo or redo is about
    QString kind;      // the journal's kind key
    QString user;      // "user@host" of the copy
    QByteArray changes; // the changeset as the journal stores it

    bool operator==(const Change& o) const = default;
};

// The bytes of the file.
QByteArray encode(const Change& change);
// The change in these bytes; nothing when they are not a whole, undamaged change file
// (why, in German, in *why).
std::optional<Change> decode(const QByteArray& bytes, QString* why = nullptr);

// The name the change's file is written under: the copy's id and the number, so that the
// files of one copy sort in their order ("<copy>-000000042.twc"). Sync services may give a
// file another name (a conflict copy); the reader goes by what is inside.
QString fileName(const QString& copy, qint64 number);
// The copy and number a file name of that form tells; nothing for any other name.
std::optional<std::pair<QString, qint64>> parseFileName(const QString& name);

} // namespace Sharing
