/*
 * Reads from the book what the bookings grid lacks, namely the contract numbers of cost centres,
 * the remarks of the listed bookings and the parts of split bookings, and turns grid lines plus
 * those texts into a TableExport::Table. readTexts sends the booking numbers in fixed batches of
 * "in (...)" statements built by batchSql and run by forBatches. table() first lays out every file
 * line as a pair of grid row and part place, then returns a row callback that fills cells on
 * demand from lineAt and the texts. The callback writes cells by index in the order columns()
 * lists them, so the two must change together.
 */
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

// Builds "<select> in (?1,?2,…,?400)"; the numbered placeholders let forBatches bind by position 1
// to kBatch.
QByteArray batchSql(const char* select) {
    QByteArray sql = select;
    sql += " in (";
    for (int i = 1; i <= kBatch; ++i) {
        if (i > 1)
            sql += ',';
        sql += '?' + QByteArray::number(i);
    }
    return sql + ')';
}

// Runs a batched statement over the numbers (sorted, unique), calling row for each result.
void forBatches(RawStatement& q, const QVector<qint64>& sorted,
                const std::function<void(RawStatement&)>& row) {
    // With 1000 numbers the passes start at 0, 400 and 800; the last binds 200 numbers and 200
    // zeros.
    for (qsizetype from = 0; from < sorted.size(); from += kBatch) {
        // Resetting before rebinding lets the same statement run again for the next batch.
        q.reset();
        for (int i = 0; i < kBatch; ++i) {
            const qsizetype at = from + i;
            q.bind(i + 1, at < sorted.size() ? sorted.at(at) : 0);
        }
        while (q.step())
            row(q);
    }
}

} // namespace

BookTexts readTexts(Book& book, const QVector<qint64>& nrs) {
    BookTexts texts;
    ReadTransaction read(book);
    {
        // Cost centre 1 is "Keine Angabe", which table() writes as an empty cell, so it needs no
        // contract number.
        RawStatement q(book, "select KundenNr, Kundennummer from Kundennummer_TB where KundenNr > 1");
        while (q.step())
            texts.contractNumbers.insert(q.integer(0), q.text(1));
    }
    // forBatches wants the numbers sorted and unique; a number given twice would otherwise append
    // its parts twice.
    QVector<qint64> sorted = nrs;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const QByteArray sql = batchSql("select Nr, Infos from Zahlungen_TB where Infos <> '' and Nr");
    RawStatement q(book, sql.constData());
    forBatches(q, sorted, [&texts](RawStatement& r) { texts.remarks.insert(r.integer(0), r.text(1)); });
    // A book without the part table gets no parts, so table() adds no "Aufteilung" column.
    if (!book.hasTable(QStringLiteral("Splitbuchungen_TB")))
        return texts;
    const QByteArray parts = batchSql(
        "select s.Zahlungs_Nr, h.Hauptkategorie, u.Unterkategorie, s.Betrag, s.Infos from Splitbuchungen_TB "
        "s "
        "left join Hauptkat h on h.KategorieNr = s.Kat_id left join Unterkat u on u.Nr = s.Unterkat_id "
        "where s.Zahlungs_Nr");
    // Ordering by payment and SplitNr appends each payment's parts in their stored order, which
    // the "Teil n/m" marks follow.
    RawStatement p(book, (parts + " order by s.Zahlungs_Nr, s.SplitNr").constData());
    forBatches(p, sorted, [&texts](RawStatement& r) {
        texts.parts[r.integer(0)].append({r.text(1), r.text(2), Money::fromDouble(r.real(3)), r.text(4)});
    });
    return texts;
}

QVector<TableExport::Column> columns(bool splitMarks) {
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
    if (splitMarks)
        c.append({QStringLiteral("Aufteilung"), Kind::Text, 10});
    return c;
}

TableExport::Table table(const QString& title, int rows, std::function<Line(int row)> lineAt, BookTexts texts,
                         Splits splits) {
    TableExport::Table t;
    t.title = title;
    t.sheetName = QStringLiteral("Buchungen");
    // The marks column appears when any listed booking has parts, under either Splits mode.
    const bool marks = !texts.parts.isEmpty();
    t.columns = columns(marks);
    // Each line of the file: the listed row and, for a part, its place (-1: the payment).
    auto places = std::make_shared<std::vector<std::pair<int, int>>>();
    places->reserve(rows);
    // Rows 0 to 2, with row 1 a payment of three parts under PerPart, give (0,-1), (1,0), (1,1),
    // (1,2), (2,-1), so t.rows is 5; under PaymentOnly each row gives one line.
    for (int r = 0; r < rows; ++r) {
        const int parts =
            splits == Splits::PerPart && marks ? int(texts.parts.value(lineAt(r).nr).size()) : 0;
        if (parts == 0)
            places->emplace_back(r, -1);
        for (int p = 0; p < parts; ++p)
            places->emplace_back(r, p);
    }
    t.rows = int(places->size());
    // The texts go into a shared_ptr so every copy of the callback uses the same hashes.
    auto shared = std::make_shared<BookTexts>(std::move(texts));
    t.row = [lineAt = std::move(lineAt), shared, places, marks](int at, QVector<TableExport::Value>& cells) {
        const auto [r, place] = places->at(at);
        Line l = lineAt(r);
        const QList<Part> parts = marks ? shared->parts.value(l.nr) : QList<Part>();
        QString remark = shared->remarks.value(l.nr);
        // Cell 12 is "Aufteilung": "3 Teile" for a split payment, empty for one without parts.
        if (marks)
            cells[12].text = parts.isEmpty() ? QString() : QStringLiteral("%1 Teile").arg(parts.size());
        // A part line takes the part's categories and amount; date, interval, flags, company and
        // cost centre stay the payment's.
        if (place >= 0) {
            const Part& p = parts.at(place);
            l.main = p.main;
            l.sub = p.sub;
            l.amount = p.amount;
            // A part without a remark of its own keeps the payment's.
            if (!p.info.isEmpty())
                remark = p.info;
            cells[12].text = QStringLiteral("Teil %1/%2").arg(place + 1).arg(parts.size());
        }
        const QString x = QStringLiteral("x");
        cells[0].date = l.date;
        cells[1].text = l.interval;
        cells[2].money = l.amount;
        cells[3].text = l.card ? QStringLiteral("EC / Visa") : QString();
        cells[4].text = l.reconciled ? x : QString();
        cells[5].text = l.main;
        cells[6].text = l.sub;
        cells[7].text = l.excludedFromEvaluation ? x : QString();
        // Number 1 means "Keine Angabe" and is written empty, as is its contract number.
        cells[8].text = l.companyNr > 1 ? l.company : QString();
        cells[9].text = l.costCentreNr > 1 ? l.costCentre : QString();
        cells[10].text = l.costCentreNr > 1 ? shared->contractNumbers.value(l.costCentreNr) : QString();
        cells[11].text = remark;
    };
    return t;
}

} // namespace BookingsExport
