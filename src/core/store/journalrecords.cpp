/*
 * Looks up the current values of rows named in the journal. Each kind of lookup uses one prepared
 * statement kept for the object's life, and each answer is cached by key, misses included. booking
 * reads a payment with its category names by number; name reads a registry table's naming column
 * by a single-column key.
 */
#include "journalrecords.h"

#include "booktables.h"
#include "rawstatement.h"

JournalRecords::JournalRecords(Book& book) : m_book(book) {}

JournalRecords::~JournalRecords() = default;

// A number that is not found is cached as well, as a Booking with found false, so repeated misses
// cost no query.
JournalRecords::Booking JournalRecords::booking(qint64 nr) {
    const auto known = m_bookings.constFind(nr);
    if (known != m_bookings.cend())
        return *known;
    if (!m_booking)
        m_booking = std::make_unique<RawStatement>(
            m_book,
            "select z.Zahlungsdatum, z.Zahlungsbetrag, z.Kat_id, h.Hauptkategorie, u.Unterkategorie "
            "from Zahlungen_TB z left join Hauptkat h on h.KategorieNr = z.Kat_id left join Unterkat u "
            "on u.Nr = z.Unterkat_id where z.Nr = ?");
    m_booking->reset();
    m_booking->bind(1, nr);
    Booking b;
    if (m_booking->step()) {
        b.found = true;
        // Only the first ten characters are parsed, so a stored date followed by a time still
        // reads as its day.
        b.date = QDate::fromString(m_booking->text(0).left(10), Qt::ISODate);
        b.amount = Money::fromDouble(m_booking->real(1));
        b.main = m_booking->integer(2);
        b.mainName = m_booking->text(3);
        b.subName = m_booking->text(4);
    }
    m_bookings.insert(nr, b);
    return b;
}

QString JournalRecords::name(const QString& table, const QString& key) {
    const BookTable* t = BookTables::find(table);
    if (!t || t->nameColumn.isEmpty() || t->key.size() != 1)
        return QString();
    const QString cacheKey = t->name + QLatin1Char('\x1f') + key;
    const auto known = m_names.constFind(cacheKey);
    if (known != m_names.cend())
        return *known;
    // One statement per registry table, built on first use; tables with a composite key or no
    // naming column were turned away above.
    std::shared_ptr<RawStatement>& st = m_nameStatements[t->name];
    if (!st) {
        // Names from the registry only, never from the journal's rows.
        const QByteArray sql = "select \"" + t->nameColumn.toUtf8() + "\" from \"" + t->name.toUtf8() +
                               "\" where \"" + t->key.first().toUtf8() + "\" = ?";
        st = std::make_shared<RawStatement>(m_book, sql.constData());
    }
    st->reset();
    bool number = false;
    // A key that reads as an integer is bound as one so that it matches integer keys; any other
    // key is bound as text.
    const qint64 n = key.toLongLong(&number);
    st->bind(1, number ? QVariant(n) : QVariant(key));
    const QString name = st->step() ? st->text(0) : QString();
    m_names.insert(cacheKey, name);
    return name;
}
