#pragma once

#include <QDate>

class Book;

// "Protokoll bereinigen bis <Datum>": removes the journal's entries up to a day (not after
// today) after asking, keeping those of a closed period for their ten years, and says what
// it did. Returns whether entries were removed.
namespace JournalPurge {

bool run(Book& book, const QDate& until);

} // namespace JournalPurge
