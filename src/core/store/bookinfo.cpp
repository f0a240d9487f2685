/*
 * Reads and writes single facts of an open book through Query. It covers the label in row 1 of
 * Fristen_TB, whether Adressen_TB holds more than one row, and the number of Hauptkat rows. The
 * one write runs inside a settings Operation and is closed with op.commit().
 */
#include "bookinfo.h"

#include "jetsql.h"
#include "operation.h"
#include "query.h"
#include "schema.h"

#include <algorithm>

namespace BookInfo {

QString oneOffLabel(Book& book) {
    Query q(book, QStringLiteral("select * from Fristen_TB where FristenNr = 1"));
    q.open();
    return q.isEmpty() ? QStringLiteral("einmalig") : q.text(QStringLiteral("Zahlungsweise"));
}

void setOneOffLabel(Book& book, const QString& label) {
    Operation op(book, QStringLiteral("Bezeichnung einmaliger Zahlungen geändert"), OperationKind::Settings);
    Query q(book, QStringLiteral(
                      "update Fristen_TB set Zahlungsweise = :Zahlungsweise where FristenNr = :FristenNr"));
    q.bind(QStringLiteral("Zahlungsweise"), label);
    q.bind(QStringLiteral("FristenNr"), 1);
    q.exec();
    op.commit();
}

bool hasCompanies(Book& book) {
    Query q(book, QStringLiteral("select * from Adressen_TB"));
    q.open();
    // Only a count above one counts as having companies, so a table holding just its first row
    // still reports false.
    return q.recordCount() > 1;
}

int mainCategoryCount(Book& book) {
    return Query::scalar(book, QStringLiteral("select count(*) from Hauptkat")).toInt();
}

} // namespace BookInfo
