/*
 * Turns recorded journal rows into readable lines for the journal's lists, print and export.
 * Reader::lines splits a row into one Line per changed column and names its record through record
 * or otherRecord. It reads each value through value, which uses the BookTables column description
 * to show money, yes/no, categories and referenced records, and hides secrets. Category names are
 * looked up through the book and cached per Reader, and failed lookups fall back to the record's
 * number. The free helpers format times, program ids and shortened texts.
 */
#include "journaltexts.h"

#include "app/money.h"
#include "categories/categories.h"
#include "store/booktables.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>

namespace JournalTexts {

namespace {

const QString kBookings = QStringLiteral("Zahlungen_TB");

// Table and column names are matched without regard to case.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Returns the first column with a matching name. If none matches, it returns an invalid QVariant,
// which callers' isNull tests treat as absent.
QVariant valueIn(const QList<QPair<QString, QVariant>>& columns, const QString& name) {
    for (const auto& c : columns)
        if (sameName(c.first, name))
            return c.second;
    return {};
}

const BookColumn* columnOf(const QString& table, const QString& column) {
    const BookTable* t = BookTables::find(table);
    return t ? t->column(column) : nullptr;
}

// Stored dates and times are ISO text; they read as a German user writes them.
QString germanDateTime(const QString& text) {
    // Matches a date, optionally followed by a space or "T" and hours and minutes, with optional
    // seconds. Text of any other shape is returned unchanged.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return text;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A well-formed but impossible date, such as month 13, is also left as stored.
    if (!date.isValid())
        return text;
    QString out = date.toString(QStringLiteral("dd.MM.yyyy"));
    // A time of midnight is how a plain date is stored.
    const QString time = m.captured(4).isEmpty()
                             ? QString()
                             : m.captured(4) + QLatin1Char(':') + m.captured(5) +
                                   (m.captured(6).isEmpty() ? QString() : QLatin1Char(':') + m.captured(6));
    // A time of exactly midnight, with or without seconds, is dropped, so a stored plain date
    // shows only its day.
    if (!time.isEmpty() && time != QLatin1String("00:00") && time != QLatin1String("00:00:00"))
        out += QLatin1Char(' ') + time;
    return out;
}

QString plainText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        // Binary values show only their size, never their content.
        return QStringLiteral("(%1 Bytes)").arg(QLocale(QLocale::German).toString(v.toByteArray().size()));
    case QMetaType::Double:
        // Doubles show up to 15 significant digits with a German decimal comma.
        return QLocale(QLocale::German).toString(v.toDouble(), 'g', 15);
    default:
        return germanDateTime(v.toString());
    }
}

} // namespace

QList<OperationKind> kinds() {
    QList<OperationKind> out;
    // Builds every kind by counting from Booking to Other, so the enum's values in that range must
    // be contiguous.
    for (int k = int(OperationKind::Booking); k <= int(OperationKind::Other); ++k)
        out << OperationKind(k);
    return out;
}

QString programText(const JournalEntry& entry) {
    // Without a user name the host alone.
    const QString user = entry.user.startsWith(QLatin1Char('@')) ? entry.user.mid(1) : entry.user;
    if (user.isEmpty())
        return entry.instance;
    return entry.instance.isEmpty() ? user
                                    : user + QStringLiteral(" (") + entry.instance.left(8) + QLatin1Char(')');
}

QString subjectOf(const JournalEntry& entry) {
    return entry.subject.isEmpty() ? entry.name : entry.subject;
}

QString timeText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString shortened(const QString& text, int length) {
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Line breaks become spaces. A text longer than length is cut to length minus one characters
    // plus an ellipsis, so 100 characters at length 60 become 59 characters and "…".
    return flat.size() <= length ? flat : flat.left(length - 1) + QChar(0x2026);
}

QString Reader::mainName(qint64 nr) {
    auto it = m_mains.constFind(nr);
    // The first request for a number asks Categories and caches the answer, even an empty one;
    // later requests for that number read the map.
    if (it == m_mains.cend())
        it = m_mains.insert(nr, Categories::mainNameOf(m_book, nr));
    return *it;
}

QString Reader::subName(qint64 mainNr, qint64 subNr) {
    const QPair<qint64, qint64> key(mainNr, subNr);
    auto it = m_subs.constFind(key);
    if (it == m_subs.cend())
        it = m_subs.insert(key, Categories::subNameOf(m_book, mainNr, subNr));
    return *it;
}

QString Reader::value(const QString& table, const QString& column, const QVariant& v,
                      const QList<QPair<QString, QVariant>>& side) {
    if (v.isNull() || !v.isValid())
        return QString();
    // Columns that BookTables does not describe are treated as plain values.
    const BookColumn* described = columnOf(table, column);
    const BookColumn::Kind kind = described ? described->kind : BookColumn::Kind::Plain;
    // Logins, the bank PIN and the main password stay behind the main password: the journal
    // keeps their stored form for undo, but never shows or exports it.
    if (kind == BookColumn::Kind::Secret)
        return v.toString().isEmpty() ? QString() : QStringLiteral("(verborgen)");
    // A category deleted since shows its number: the name it had is not known any more.
    const auto named = [](const QString& name, qint64 nr) {
        // An empty name or the text "Fehler" counts as unknown and shows as "Nr. n".
        return name.isEmpty() || name == QLatin1String("Fehler") ? QStringLiteral("Nr. %1").arg(nr) : name;
    };
    // A column that refers to another table names the referenced record through m_records, passing
    // the number as text. A lookup error leaves the name empty, so "Nr. n" shows.
    if (const QString other = described ? described->refersTo : QString(); !other.isEmpty()) {
        QString name;
        try {
            name = m_records.name(other, QString::number(v.toLongLong()));
        } catch (const DbError&) {
            // The number alone still names it.
        }
        return named(shortened(name.trimmed(), 60), v.toLongLong());
    }
    switch (kind) {
    case BookColumn::Kind::Money:
        return Money::fromDouble(v.toDouble()).toCurrency();
    case BookColumn::Kind::YesNo:
        return v.toLongLong() != 0 ? QStringLiteral("ja") : QStringLiteral("nein");
    case BookColumn::Kind::MainCategory:
        return named(mainName(v.toLongLong()), v.toLongLong());
    case BookColumn::Kind::SubCategory: {
        // A change of the sub-category alone: a booking's main category as it stands.
        QVariant main;
        // The main category comes from the same row's values. If the table describes several
        // main-category columns, the last one overwrites the others.
        if (const BookTable* t = BookTables::find(table))
            for (const BookColumn& c : t->columns)
                if (c.kind == BookColumn::Kind::MainCategory)
                    main = valueIn(side, c.name);
        // Outside the bookings table, a sub-category without its main category shows only its
        // number. In bookings, the main category is read from the booking whose key lines stored
        // in m_key, and 0 is used when that read fails.
        if (main.isNull() && !sameName(table, kBookings))
            return QStringLiteral("Nr. %1").arg(v.toLongLong());
        const qint64 mainNr = main.isNull() ? mainOfBooking(m_key) : main.toLongLong();
        return named(subName(mainNr, v.toLongLong()), v.toLongLong());
    }
    default:
        return plainText(v);
    }
}

QString Reader::record(const JournalRow& row) {
    // Uses the values after the change, or the values before for a deletion, whose after list is
    // empty.
    const auto& columns = row.after.isEmpty() ? row.before : row.after;
    if (!sameName(row.table, kBookings))
        return otherRecord(row);
    QStringList parts;
    if (const QVariant date = valueIn(columns, QStringLiteral("Zahlungsdatum")); !date.isNull())
        parts << value(row.table, QStringLiteral("Zahlungsdatum"), date, columns);
    if (const QVariant amount = valueIn(columns, QStringLiteral("Zahlungsbetrag")); !amount.isNull())
        parts << value(row.table, QStringLiteral("Zahlungsbetrag"), amount, columns);
    const QVariant main = valueIn(columns, QStringLiteral("Kat_id"));
    const QVariant sub = valueIn(columns, QStringLiteral("Unterkat_id"));
    if (!main.isNull())
        parts << value(row.table, QStringLiteral("Kat_id"), main, columns) +
                     (sub.isNull() ? QString()
                                   : QStringLiteral(" / ") +
                                         value(row.table, QStringLiteral("Unterkat_id"), sub, columns));
    // Only a row holding date, amount and main category, as an inserted or deleted booking does,
    // is named from its own values. Otherwise the booking is read as it stands now.
    if (parts.size() == 3)
        return QStringLiteral("Buchung vom ") + parts.join(QStringLiteral(", "));
    // A change records the changed columns only: the booking as it stands names it.
    return booking(row.key.toLongLong());
}

QString Reader::otherRecord(const JournalRow& row) {
    const BookTable* table = BookTables::find(row.table);
    // A rowText without a "%1" placeholder names a table that has a single row.
    if (table && !table->rowText.contains(QLatin1String("%1")))
        return table->rowText; // the table's only row
    if (row.key.isEmpty())
        return QString();
    const QString number = QStringLiteral("Nr. ") + row.key;
    if (!table || table->nameColumn.isEmpty())
        return number;
    // The name as recorded, else as it stands now.
    QVariant name = valueIn(row.after, table->nameColumn);
    if (name.isNull())
        name = valueIn(row.before, table->nameColumn);
    QString text = name.isNull() ? QString() : name.toString();
    if (name.isNull()) {
        try {
            text = m_records.name(row.table, row.key);
        } catch (const DbError&) {
            // The number alone still names it.
        }
    }
    text = shortened(text.trimmed(), 60);
    // A found name reads like "Name (Nr. 7)"; with no name, only the number shows.
    return text.isEmpty() ? number : text + QStringLiteral(" (") + number + QLatin1Char(')');
}

qint64 Reader::mainOfBooking(qint64 nr) {
    try {
        return m_records.booking(nr).main;
    } catch (const DbError&) {
        // The sub-category then shows its number.
        return 0;
    }
}

QString Reader::booking(qint64 nr) {
    QString text = QStringLiteral("Buchung Nr. %1").arg(nr);
    try {
        // A booking that is not found, or a read error, keeps the plain "Buchung Nr. n" text.
        if (const JournalRecords::Booking b = m_records.booking(nr); b.found)
            text = QStringLiteral("Buchung vom %1, %2, %3 / %4")
                       .arg(b.date.toString(QStringLiteral("dd.MM.yyyy")), b.amount.toCurrency(), b.mainName,
                            b.subName);
    } catch (const DbError&) {
        // The number alone still names it.
    }
    return text;
}

QString Reader::partText(const QString& table, const QList<QPair<QString, QVariant>>& columns) {
    const QVariant main = valueIn(columns, QStringLiteral("Kat_id"));
    const QVariant sub = valueIn(columns, QStringLiteral("Unterkat_id"));
    QString text = value(table, QStringLiteral("Kat_id"), main, columns);
    const QString subName = value(table, QStringLiteral("Unterkat_id"), sub, columns);
    // A sub-category that is empty or reads "Ohne" is left out of the part's text.
    if (!subName.isEmpty() && subName != QLatin1String("Ohne"))
        text += QStringLiteral(" / ") + subName;
    text += QStringLiteral(": ") +
            value(table, QStringLiteral("Betrag"), valueIn(columns, QStringLiteral("Betrag")), columns);
    if (const QString remark = valueIn(columns, QStringLiteral("Infos")).toString().trimmed();
        !remark.isEmpty())
        text += QStringLiteral(" – ") + shortened(remark, 60);
    return text;
}

QVector<Line> Reader::lines(const JournalRow& row) {
    QVector<Line> out;
    // Set first, because value reads m_key for a booking's sub-category when the row carries no
    // main category.
    m_key = row.key.toLongLong();
    Line base;
    base.table = BookTables::caption(row.table);
    base.change = row.change == JournalRow::Inserted  ? QStringLiteral("neu")
                  : row.change == JournalRow::Deleted ? QStringLiteral("gelöscht")
                                                      : QStringLiteral("geändert");
    // A part written or removed whole (a split made, changed or taken back) reads as one line
    // under its payment: the part before or after, in the words of the booking window.
    if (BookTables::isSplitPartTable(row.table) && row.change != JournalRow::Changed) {
        const bool inserted = row.change == JournalRow::Inserted;
        const auto& columns = inserted ? row.after : row.before;
        base.record = booking(valueIn(columns, QStringLiteral("Zahlungs_Nr")).toLongLong());
        base.column = QStringLiteral("Teil");
        (inserted ? base.after : base.before) = partText(row.table, columns);
        return {base};
    }
    base.record = record(row);
    QStringList columns;
    // Columns are taken from before first, then any columns that appear only in after, so the
    // lines follow the recorded order.
    for (const auto& c : row.before)
        columns << c.first;
    for (const auto& c : row.after)
        if (!columns.contains(c.first, Qt::CaseInsensitive))
            columns << c.first;
    for (const QString& column : std::as_const(columns)) {
        const QVariant before = valueIn(row.before, column);
        const QVariant after = valueIn(row.after, column);
        // A changed row gives its key columns before only: they did not change.
        if (row.change == JournalRow::Changed && (!after.isValid() || before == after))
            continue;
        Line line = base;
        line.column = BookTables::columnCaption(row.table, column);
        line.before = value(row.table, column, before, row.before);
        line.after = value(row.table, column, after, row.after);
        // A new or deleted row lists what it held, not its empty columns.
        if (row.change != JournalRow::Changed && line.before.isEmpty() && line.after.isEmpty())
            continue;
        out << line;
    }
    // A row that yields no value line still gives its base line, so the record shows.
    if (out.isEmpty())
        out << base;
    return out;
}

} // namespace JournalTexts
