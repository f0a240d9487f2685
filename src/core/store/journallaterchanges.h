#pragma once

#include "book.h"

#include <QByteArray>
#include <QString>
#include <functional>

// What stands in the way of taking back a journal entry: a later entry, still in effect, that
// changed the same rows (for a row changed in place: the same columns). An entry taken back
// (by an undo, or an undo by its redo) does not count while what took it back stands; nor does
// an entry that takes back one after it (the two cancel out); nor what the book remembers of
// the views.
namespace JournalLaterChanges {

// Why the changes of entry `after` cannot be taken back, in German ("<row> wurde danach
// geändert (...)"); empty when no later change meets them. changes is read only when some
// later entry stands. schema: the attached book whose journal holds the entry (empty: the
// book itself).
QString refusal(Book& book, qint64 after, const std::function<QByteArray()>& changes,
                const QString& schema = QString());

} // namespace JournalLaterChanges
