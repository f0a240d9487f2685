/*
 * Reads and writes the book's settings row in Zusatztabelle. When several rows exist, the one with
 * the lowest Nr is used. read returns default Values when the table or row is missing, and it
 * leaves any field whose column the book's schema lacks at its default. write updates the named
 * columns of that row inside an Operation recorded as a settings change, then commits it.
 */
#include "settingsrow.h"

#include "book.h"
#include "operation.h"
#include "query.h"

namespace SettingsRow {

namespace {

// The row with the cursor on it, or nothing.
std::optional<Query> openRow(Book& book) {
    // Books from before this table existed have no settings at all.
    if (!book.hasTable(QStringLiteral("Zusatztabelle")))
        return std::nullopt;
    // Ordering by Nr makes the cursor's first row the one with the lowest Nr. Any further rows are
    // ignored.
    Query z(book, QStringLiteral("select * from Zusatztabelle order by Nr"));
    z.open();
    if (z.isEmpty())
        return std::nullopt;
    return z;
}

} // namespace

Values read(Book& book) {
    Values v;
    const std::optional<Query> row = openRow(book);
    if (!row)
        return v;
    const Query& z = *row;
    v.found = true;
    // Columns added by later upgrade steps, such as startjahr, may be absent in an older book.
    // They read as an empty string instead of failing.
    auto text = [&z](const char* field) {
        const QString f = QLatin1String(field);
        return z.hasField(f) ? z.text(f) : QString();
    };
    v.lastAutoBooking = text("letzter_autoeintrag");
    v.infoHeader = text("infokopfzeile");
    // Without the column, firstSumsYear keeps its default from Values.
    if (z.hasField(QStringLiteral("Auswertungsjahr")))
        v.firstSumsYear = int(z.integer(QStringLiteral("Auswertungsjahr")));
    v.cashSum = text("Bargeldsumme");
    v.furtherAmount = text("nochhaben");
    v.furtherName = text("Nochhabenname");
    // A missing extra column reads as false.
    v.extra = z.hasField(QStringLiteral("extra")) && z.boolean(QStringLiteral("extra"));
    if (z.hasField(QStringLiteral("letzteauswahl")))
        v.savedPeriodKind = int(z.integer(QStringLiteral("letzteauswahl")));
    v.startYear = text("startjahr");
    return v;
}

std::optional<Row> readRow(Book& book) {
    std::optional<Query> row = openRow(book);
    if (!row)
        return std::nullopt;
    return Row(*row);
}

// Returns 0 when there is no table or no row. write takes 0 to mean there is nothing to update.
qint64 rowNr(Book& book) {
    if (!book.hasTable(QStringLiteral("Zusatztabelle")))
        return 0;
    Query q(book, QStringLiteral("select Nr from Zusatztabelle order by Nr"));
    q.open();
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("Nr"));
}

bool write(Book& book, const QList<QPair<QString, QVariant>>& columns) {
    const qint64 nr = rowNr(book);
    // It returns before any Operation is opened, so a failed write leaves no journal entry.
    if (nr <= 0 || columns.isEmpty())
        return false;
    Operation op(book, QStringLiteral("Einstellungen der Datenbank geändert"), OperationKind::Settings);
    QString sql = QStringLiteral("update Zusatztabelle set ");
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        // Each column name becomes both the assigned column and its parameter name. {"extra",
        // false} gives "update Zusatztabelle set extra = :extra where Nr = :Nr".
        sql += columns.at(i).first + QStringLiteral(" = :") + columns.at(i).first;
    }
    sql += QStringLiteral(" where Nr = :Nr");
    Query q(book, sql);
    for (const auto& [column, value] : columns)
        q.bind(column, value);
    q.bind(QStringLiteral("Nr"), nr);
    q.exec();
    // Commits only after the update has run, so the change and its journal record go in together.
    op.commit();
    return true;
}

} // namespace SettingsRow
