#include "bookinglist.h"

#include "store/book.h"
#include "store/engineerror.h"
#include "store/jetsql.h"
#include "store/sqlfunctions.h"

#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace Bookings {

StringPool::StringPool() {
    m_texts.append(QString()); // index 0: the empty text
    m_index.insert(QByteArray(), 0);
}

quint32 StringPool::intern(const char* utf8, int length) {
    if (!utf8 || length <= 0)
        return 0;
    // Look up without copying; copy only texts seen for the first time.
    const QByteArray probe = QByteArray::fromRawData(utf8, length);
    auto it = m_index.constFind(probe);
    if (it != m_index.constEnd())
        return *it;
    const auto index = quint32(m_texts.size());
    m_texts.append(QString::fromUtf8(utf8, length));
    m_index.insert(QByteArray(utf8, length), index);
    return index;
}

quint32 StringPool::intern(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return intern(utf8.constData(), int(utf8.size()));
}

QVector<int> StringPool::germanRanks() const {
    QVector<int> order(m_texts.size());
    std::iota(order.begin(), order.end(), 0);
    QVector<QString> keys;
    keys.reserve(m_texts.size());
    for (const QString& t : m_texts)
        keys.append(JetSql::germanSortKey(t));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    QVector<int> rank(m_texts.size());
    int r = 0;
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i]] != keys[order[i - 1]])
            ++r;
        rank[order[i]] = r;
    }
    return rank;
}

int BookingList::indexOfNr(qint64 nr) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].nr == nr)
            return int(i);
    return -1;
}

namespace {

int digits(const unsigned char* s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

QDate readDate(sqlite3_stmt* st, int col) {
    const auto* s = sqlite3_column_text(st, col);
    const int n = sqlite3_column_bytes(st, col);
    if (!s || n == 0)
        return QDate();
    if (n >= 10 && s[4] == '-' && s[7] == '-') {
        const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return SqlFunctions::parseStoredDateTime(QString::fromUtf8(reinterpret_cast<const char*>(s), n)).date();
}

bool readFlag(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT: {
        const QString t =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))).trimmed();
        return !(t.isEmpty() || t == QLatin1String("0") ||
                 t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    default:
        return sqlite3_column_int64(st, col) != 0;
    }
}

quint32 readText(sqlite3_stmt* st, int col, StringPool& pool) {
    const auto* s = sqlite3_column_text(st, col);
    return pool.intern(reinterpret_cast<const char*>(s), sqlite3_column_bytes(st, col));
}

class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : m_db(db) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_st, nullptr) != SQLITE_OK)
            throw DbError(
                EngineError::german(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    sqlite3_stmt* get() const { return m_st; }
    void bind(int index, const QVariant& v) {
        int rc = SQLITE_OK;
        if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(m_st, index, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(m_st, index, v.toLongLong());
        } else {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DbError(
                EngineError::german(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

} // namespace

BookingList BookingList::load(Book& book, const BookingFilter& filter) {
    if (!book.isOpen())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    sqlite3* db = book.handle();
    if (!db)
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    const BuiltQuery built = buildBookingsQuery(filter);
    Statement st(db, built.sql);
    for (int i = 0; i < built.values.size(); ++i)
        st.bind(i + 1, built.values.at(i));

    BookingList list;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = st.get();
        BookingRow r;
        r.date = readDate(s, 0);
        r.amount = Money::fromDouble(sqlite3_column_double(s, 1));
        r.weise = readText(s, 2, list.pool);
        r.haupt = readText(s, 3, list.pool);
        r.unter = readText(s, 4, list.pool);
        r.firma = readText(s, 5, list.pool);
        r.kundenNr = sqlite3_column_int(s, 6);
        r.adressenNr = sqlite3_column_int(s, 7);
        r.einnahme = readFlag(s, 8);
        r.beschreibung = readText(s, 9, list.pool);
        r.nr = sqlite3_column_int64(s, 10);
        r.kassenbon = readFlag(s, 11);
        r.ohnewertung = readFlag(s, 12);
        r.abgleich = readFlag(s, 13);
        r.karte = readFlag(s, 14);
        r.kundennummer = readText(s, 15, list.pool);
        r.fristenNr = sqlite3_column_int(s, 16);
        list.rows.push_back(r);
    }
    if (rc != SQLITE_DONE)
        throw DbError(
            EngineError::german(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));

    // Names sort in German alphabetical order (umlauts with their letters, case ignored),
    // as the desktop engine did; the engine's byte order is only the first pass.
    const int col = columnOfField(filter.sortField);
    if (col == ColZyklus || col == ColHaupt || col == ColUnter) {
        const QVector<int> rank = list.pool.germanRanks();
        auto key = [&](const BookingRow& r) {
            return rank[int(col == ColZyklus ? r.weise : col == ColHaupt ? r.haupt : r.unter)];
        };
        // Equal ranks are equal names, which the engine has already put in the order of
        // the remaining sort keys (reconciled first, date, number).
        std::stable_sort(list.rows.begin(), list.rows.end(), [&](const BookingRow& a, const BookingRow& b) {
            const int ka = key(a), kb = key(b);
            return filter.descending ? ka > kb : ka < kb;
        });
    }
    return list;
}

int landingRow(int n, const std::function<qint64(int)>& nrAt, const std::function<QDate(int)>& dateAt,
               bool monthView, qint64 rememberedNr, const QDate& today) {
    if (n == 0)
        return -1;
    if (!monthView)
        return n - 1;
    if (rememberedNr > 0) {
        for (int i = 0; i < n; ++i)
            if (nrAt(i) == rememberedNr)
                return i;
    }
    const QDate tomorrow = today.addDays(1);
    if (n < 36) {
        for (int i = 0; i < n; ++i)
            if (dateAt(i) >= tomorrow)
                return i > 0 ? i - 1 : 0;
        return n - 1;
    }
    for (int i = n - 1; i >= 0; --i) {
        const QDate d = dateAt(i);
        if (d.isValid() && d <= tomorrow)
            return i;
    }
    return n - 1;
}

int landingRow(const BookingList& list, bool monthView, qint64 rememberedNr, const QDate& today) {
    return landingRow(
        list.size(), [&](int i) { return list.at(i).nr; }, [&](int i) { return list.at(i).date; }, monthView,
        rememberedNr, today);
}

} // namespace Bookings
