#include "bookingsexport.h"

#include "bookingfilter.h"
#include "store/rawstatement.h"

#include <algorithm>
#include <memory>

namespace BookingsExport {

namespace {

// Numbers looked up per statement; the rest of the last batch is filled with 0, which
// no booking has.
constexpr int kBatch = 400;

QByteArray batchSql() {
    QByteArray sql = "select Nr, Infos from Zahlungen_TB where Infos <> '' and Nr in (";
    for (int i = 1; i <= kBatch; ++i) {
        if (i > 1)
            sql += ',';
        sql += '?' + QByteArray::number(i);
    }
    return sql + ')';
}

} // namespace

BookTexts readTexts(Book& book, const QVector<qint64>& nrs) {
    BookTexts texts;
    ReadTransaction read(book);
    {
        RawStatement q(book, "select KundenNr, Kundennummer from Kundennummer_TB where KundenNr > 1");
        while (q.step())
            texts.contractNumbers.insert(q.integer(0), q.text(1));
    }
    QVector<qint64> sorted = nrs;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const QByteArray sql = batchSql();
    RawStatement q(book, sql.constData());
    for (qsizetype from = 0; from < sorted.size(); from += kBatch) {
        q.reset();
        for (int i = 0; i < kBatch; ++i) {
            const qsizetype at = from + i;
            q.bind(i + 1, at < sorted.size() ? sorted.at(at) : 0);
        }
        while (q.step())
            texts.remarks.insert(q.integer(0), q.text(1));
    }
    return texts;
}

QVector<TableExport::Column> columns() {
    using TableExport::Kind;
    using namespace Bookings;
    QVector<TableExport::Column> c = {
        {columnTitle(ColDate), Kind::Date, 11},
        {columnTitle(ColInterval), Kind::Text, 12},
        {columnTitle(ColAmount), Kind::Money, 15},
        {columnTitle(ColCard), Kind::Text, 10, false, true},
        {columnTitle(ColReconciled), Kind::Text, 4, false, true},
        {columnTitle(ColCategory), Kind::Text, 22},
        {columnTitle(ColSubcategory), Kind::Text, 22},
        {columnTitle(ColExcludedFromEvaluation), Kind::Text, 5, false, true},
        {QStringLiteral("Firma"), Kind::Text, 24},
        {QStringLiteral("Kostenstelle"), Kind::Text, 24},
        {QStringLiteral("Kundennummer"), Kind::Text, 16},
        {QStringLiteral("Bemerkung"), Kind::Text, 50, true},
    };
    return c;
}

TableExport::Table table(const QString& title, int rows, std::function<Line(int row)> lineAt,
                         BookTexts texts) {
    TableExport::Table t;
    t.title = title;
    t.sheetName = QStringLiteral("Buchungen");
    t.columns = columns();
    t.rows = rows;
    auto shared = std::make_shared<BookTexts>(std::move(texts));
    t.row = [lineAt = std::move(lineAt), shared](int r, QVector<TableExport::Value>& cells) {
        const Line l = lineAt(r);
        const QString x = QStringLiteral("x");
        cells[0].date = l.date;
        cells[1].text = l.interval;
        cells[2].money = l.amount;
        cells[3].text = l.card ? QStringLiteral("EC / Visa") : QString();
        cells[4].text = l.reconciled ? x : QString();
        cells[5].text = l.main;
        cells[6].text = l.sub;
        cells[7].text = l.excludedFromEvaluation ? x : QString();
        cells[8].text = l.companyNr > 1 ? l.company : QString();
        cells[9].text = l.costCentreNr > 1 ? l.costCentre : QString();
        cells[10].text = l.costCentreNr > 1 ? shared->contractNumbers.value(l.costCentreNr) : QString();
        cells[11].text = shared->remarks.value(l.nr);
    };
    return t;
}

} // namespace BookingsExport
