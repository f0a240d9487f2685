#pragma once

#include "app/crypt.h"
#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Moving money from the open book to another book of the user: one expense here, one
// income there, both written in the same transaction or not at all.
namespace Transfer {

// Main categories of a book in alphabetical order.
QStringList mainCategories(Book& book);
// Sub-categories of a main category in alphabetical order; "Ohne" alone when the main
// category is unknown or has none.
QStringList subCategories(Book& book, const QString& mainName);

struct Request {
    QDate date;
    QString amountText;  // as typed: "50", "1234,5"
    QString sourceEntry; // the book list entry of the source, with its two leading blanks
    QString targetEntry; // the same for the target
    QString sourceMain, sourceSub;
    QString targetMain, targetSub;
};

struct Result {
    bool ok = false;
    QString message; // German reason when not ok
    qint64 sourceNr = 0;
    qint64 targetNr = 0;
};

// The amount of a request, or the German reason why it cannot be booked (empty text,
// no number, negative amount).
std::optional<Money> amountOf(const QString& text, QString* reason);

// A target book not opened since this program came keeps no journal of its side, so that a
// transfer into it could be taken back in the source book only. Before the transfer it is
// brought to the current version, with its copy of the state before, as opening it would.
struct TargetUpgrade {
    bool ok = true;
    bool upgraded = false;
    QString message; // German: why not, or what was done
};
TargetUpgrade prepareTarget(Book& target, const PasswordSettings& passwords);

// Books the transfer. target is an open book on the target file; its categories are
// resolved there. The target file is attached to the source connection so that both
// rows are committed together; any failure rolls both back. A target without the journal
// of the current version is refused (prepareTarget first).
Result execute(Book& source, Book& target, const Request& request);

// Remarks of the two rows.
QString sourceRemark(const Request& r);
QString targetRemark(const Request& r);

} // namespace Transfer
