/*
 * Serialises the tables handed to Writer into one byte image of 4096-byte pages. The page image is
 * built by PageSet. encodeRow turns each row into its on-page form and calls longValue, which
 * spills large memo and binary values onto extra pages. build reserves the header, map and
 * definition pages first, then writes every user table and finally the catalog, whose rows point
 * at the reserved definition pages. Each page's number is its index in PageSet::pages.
 */
#include "jet4writer.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <cstring>

namespace Jet4 {
namespace {

constexpr int PageSize = 4096;
constexpr int DataHeader = 14; // page type .. row count; the row offsets follow
// Memo and binary values of up to 160 bytes are stored right after their 12-byte header inside the
// row.
constexpr int InlineLongValue = 160;
// 4096 - 14 - 2 - 16 = 4064 bytes: the most a long value can hold on a single page of its own,
// leaving the row offset slot and some slack.
constexpr int SingleLongValue = PageSize - DataHeader - 2 - 16;
// 4060 bytes: a chain piece holds 4 bytes fewer than a single page, because each piece starts with
// the 4-byte pointer to the next one.
constexpr int ChainChunk = PageSize - DataHeader - 2 - 4 - 16;

// The put and append helpers all write little-endian, lowest byte first; put16 keeps only the low
// 16 bits of v.
void put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void append16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void append32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
void append64(QByteArray& b, quint64 v) {
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
// memcpy takes the IEEE bit pattern of the double unchanged, and append64 writes it little-endian.
void appendDouble(QByteArray& b, double d) {
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    append64(b, bits);
}

// Gives the bytes a column takes in the row's fixed area. Bool takes 0 because its value lives
// only in the null mask (see encodeRow), and -1 marks a variable-length column.
int fixedSize(Type t) {
    switch (t) {
    case Type::Bool:
        return 0;
    case Type::Byte:
        return 1;
    case Type::Int:
        return 2;
    case Type::Long:
    case Type::Float:
        return 4;
    case Type::Money:
    case Type::Double:
    case Type::DateTime:
        return 8;
    default:
        return -1; // variable
    }
}

bool isFixed(Type t) {
    return fixedSize(t) >= 0;
}

QByteArray ucs2(const QString& s) {
    QByteArray out;
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Text of a column: compressed (0xff 0xfe, then one byte per character, a zero byte
// switching to two bytes per character and back), else UCS-2. A character with a zero
// byte cannot stand among two-byte characters, so text holding one stays UCS-2.
QByteArray encodeText(const QString& s, bool compress) {
    // An empty string, compression switched off, or any character that is U+0000 or has a zero low
    // byte while above 0xff (such as U+0100) all fall back to plain UCS-2.
    bool fits = compress && !s.isEmpty();
    for (QChar c : s)
        fits = fits && c.unicode() != 0 && (c.unicode() < 0x100 || (c.unicode() & 0xff) != 0);
    if (!fits)
        return ucs2(s);
    // For "5€" the output is ff fe, 35, then 00 to switch modes, then ac 20. A later character
    // below 0x100 would add another 00 before it.
    QByteArray out("\xff\xfe", 2);
    bool oneByte = true;
    for (QChar c : s) {
        const bool small = c.unicode() < 0x100;
        if (small != oneByte) {
            out.append('\0');
            oneByte = small;
        }
        if (small)
            out.append(char(c.unicode()));
        else
            append16(out, c.unicode());
    }
    return out;
}

// Parses the decimal text into ten-thousandths. "-12.3456" becomes -123456 and "12.3" becomes
// 123000. Digits past the fourth decimal are cut off, not rounded.
qint64 scaledMoney(const QString& text) {
    QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    const QString whole = t.section(QLatin1Char('.'), 0, 0);
    QString frac = t.section(QLatin1Char('.'), 1);
    // "3" is padded to "30000" and cut to "3000". "23456" becomes "2345".
    frac = (frac + QStringLiteral("0000")).left(4);
    const qint64 v = whole.toLongLong() * 10000 + frac.toLongLong();
    return negative ? -v : v;
}

// Builds data and long-value pages: rows are laid from the end of a page towards its
// header, their offsets after the header.
class PageSet {
public:
    QList<QByteArray> pages;

    // Header bytes: 0 is the page type and 1 is always 0x01. The page's number is its position in
    // pages, so pages must only ever be appended.
    int newPage(quint8 type) {
        QByteArray p(PageSize, '\0');
        p[0] = char(type);
        p[1] = 0x01;
        pages << p;
        return int(pages.size() - 1);
    }

    // Bytes 4–7 name the owning table definition page, or hold the "LVAL" marker on long-value
    // pages. A fresh page has 4082 bytes free.
    int newDataPage(quint32 tdefPage, bool longValues) {
        const int n = newPage(0x01);
        QByteArray& p = pages[n];
        if (longValues)
            std::memcpy(p.data() + 4, "LVAL", 4);
        else
            put32(p, 4, tdefPage);
        put16(p, 2, PageSize - DataHeader);
        return n;
    }

    // The row count is the little-endian word at bytes 12–13; the free space is the word at bytes
    // 2–3.
    static int rowCount(const QByteArray& p) { return quint8(p[12]) | (quint8(p[13]) << 8); }
    static int freeSpace(const QByteArray& p) { return quint8(p[2]) | (quint8(p[3]) << 8); }

    // The extra 2 bytes are the row's slot in the offset list after the header.
    bool fits(int page, int length) const { return freeSpace(pages.at(page)) >= length + 2; }

    // Puts a row on a page that has room for it; returns its row number.
    int place(int page, const QByteArray& row, bool deleted) {
        QByteArray& p = pages[page];
        const int rows = rowCount(p);
        // A new row ends where the previous row starts. The mask 0x1fff strips the deleted flag
        // (0x8000) from that stored offset.
        const int end = rows == 0 ? PageSize
                                  : (quint8(p[DataHeader + 2 * (rows - 1)]) |
                                     (quint8(p[DataHeader + 2 * (rows - 1) + 1]) << 8)) &
                                        0x1fff;
        const int start = end - int(row.size());
        std::memcpy(p.data() + start, row.constData(), size_t(row.size()));
        // The row's start offset goes into the next slot, with bit 15 set for a row that is
        // written but marked deleted.
        put16(p, DataHeader + 2 * rows, quint32(start) | (deleted ? 0x8000u : 0u));
        put16(p, 12, quint32(rows + 1));
        // Both the row bytes and its 2-byte offset slot are taken from the free space.
        put16(p, 2, quint32(freeSpace(p) - int(row.size()) - 2));
        return rows;
    }
};

// The 12-byte header of a memo or binary value, with the value itself when it is short,
// else pointing at long-value pages.
QByteArray longValue(PageSet& pages, const QByteArray& data) {
    QByteArray head;
    const quint32 length = quint32(data.size());
    // Inline form: the length with bit 31 set, two zero words, then the data itself.
    if (data.size() <= InlineLongValue) {
        append32(head, length | 0x80000000u);
        append32(head, 0);
        append32(head, 0);
        return head + data;
    }
    // Single-page form: the length with bit 30 set, then a pointer that is the page number shifted
    // left 8 bits, OR-ed with the row number.
    if (data.size() <= SingleLongValue) {
        const int page = pages.newDataPage(0, true);
        const int row = pages.place(page, data, false);
        append32(head, length | 0x40000000u);
        append32(head, quint32(page) << 8 | quint32(row));
        append32(head, 0);
        return head;
    }
    // A chain: each piece starts with the pointer to the next one, the last with 0.
    QList<QByteArray> chunks;
    for (int at = 0; at < data.size(); at += ChainChunk)
        chunks << data.mid(at, ChainChunk);
    quint32 next = 0;
    // The pieces are written back to front so each piece already knows the pointer of the one
    // after it. When the loop ends, next points at the first piece. A 9000-byte value becomes
    // pieces of 4060, 4060 and 880 bytes, and the 880-byte piece holds 0.
    for (qsizetype i = chunks.size() - 1; i >= 0; --i) {
        QByteArray piece;
        append32(piece, next);
        piece += chunks.at(i);
        const int page = pages.newDataPage(0, true);
        const int row = pages.place(page, piece, false);
        next = quint32(page) << 8 | quint32(row);
    }
    // Chain form: the plain length with no flag bits, and the pointer to the first piece.
    append32(head, length);
    append32(head, next);
    append32(head, 0);
    return head;
}

// Row layout: a 2-byte column count, then the fixed area, then the variable data, then (if any
// variable columns exist) the end offset, the start offsets in reverse column order and their
// count, and finally the null mask.
QByteArray encodeRow(PageSet& pages, const Table& t, const Row& r, bool compress) {
    const int n = int(t.columns.size());
    int fixedBytes = 0;
    for (const Column& c : t.columns)
        if (isFixed(c.type))
            fixedBytes += fixedSize(c.type);
    QByteArray row;
    append16(row, quint32(n));
    row.append(QByteArray(fixedBytes, '\0'));
    // One bit per column, rounded up to whole bytes (9 columns take 2 bytes). A set bit means the
    // value is present.
    QByteArray nulls((n + 7) / 8, '\0');
    QList<quint32> varStarts;
    int fixedAt = 0;
    for (int i = 0; i < n; ++i) {
        const Column& c = t.columns.at(i);
        // Columns beyond the end of r are treated as null, so short rows are allowed.
        const QVariant v = i < r.size() ? r.at(i) : QVariant();
        const bool present = v.isValid() && !v.isNull();
        // For Bool the mask bit itself is the value. A null and a false both leave it clear.
        if (c.type == Type::Bool) {
            if (present && v.toBool())
                nulls[i / 8] = char(quint8(nulls[i / 8]) | (1u << (i % 8)));
            continue;
        }
        if (present)
            nulls[i / 8] = char(quint8(nulls[i / 8]) | (1u << (i % 8)));
        if (isFixed(c.type)) {
            QByteArray bytes;
            if (present) {
                switch (c.type) {
                case Type::Byte:
                    bytes.append(char(v.toInt()));
                    break;
                case Type::Int:
                    append16(bytes, quint32(v.toInt()));
                    break;
                case Type::Long:
                    // The value is cut to its low 32 bits.
                    append32(bytes, quint32(qint32(v.toLongLong())));
                    break;
                case Type::Money:
                    append64(bytes, quint64(scaledMoney(v.toString())));
                    break;
                case Type::Float: {
                    const float f = v.toFloat();
                    quint32 bits;
                    std::memcpy(&bits, &f, sizeof bits);
                    append32(bytes, bits);
                    break;
                }
                case Type::Double:
                    appendDouble(bytes, v.toDouble());
                    break;
                case Type::DateTime:
                    // A QDate counts as midnight. Any other value is taken as an already computed
                    // day number.
                    if (v.typeId() == QMetaType::QDate)
                        appendDouble(bytes, Writer::dayNumber(v.toDate().startOfDay()));
                    else if (v.typeId() == QMetaType::QDateTime)
                        appendDouble(bytes, Writer::dayNumber(v.toDateTime()));
                    else
                        appendDouble(bytes, v.toDouble());
                    break;
                default:
                    break;
                }
                // A null fixed column keeps the zero bytes its slot started with, but fixedAt
                // still advances past it.
                std::memcpy(row.data() + 2 + fixedAt, bytes.constData(), size_t(bytes.size()));
            }
            fixedAt += fixedSize(c.type);
            continue;
        }
        // Every variable column gets a start offset, even a null one. A null column then starts
        // where the next one does, so it has zero length.
        varStarts << quint32(row.size());
        if (!present)
            continue;
        switch (c.type) {
        case Type::Text:
            row += encodeText(v.toString(), compress);
            break;
        case Type::Binary:
            row += v.toByteArray();
            break;
        case Type::Memo:
            row += longValue(pages, ucs2(v.toString()));
            break;
        case Type::Ole:
            row += longValue(pages, v.toByteArray());
            break;
        default:
            break;
        }
    }
    // The end offset lets the length of the last variable column be worked out from its start.
    if (!varStarts.isEmpty()) {
        append16(row, quint32(row.size())); // end of the variable data
        for (qsizetype k = varStarts.size() - 1; k >= 0; --k)
            append16(row, varStarts.at(k));
        append16(row, quint32(varStarts.size()));
    }
    return row + nulls;
}

// A usage map of type 0: the first page it covers, then one bit per page.
QByteArray usageMap(const QList<int>& owned) {
    // For owned {5, 6, 13} the first page is 5. The bitmap has (13-5)/8+1 = 2 bytes: bits 0 and 1
    // of byte 0, and bit 0 of byte 1. An empty list gives first page 0 and a single zero byte.
    int first = owned.isEmpty() ? 0 : owned.first();
    int last = first;
    for (int p : owned) {
        first = qMin(first, p);
        last = qMax(last, p);
    }
    QByteArray map(1, '\0');
    append32(map, quint32(first));
    QByteArray bits((last - first) / 8 + 1, '\0');
    for (int p : owned)
        bits[(p - first) / 8] = char(quint8(bits[(p - first) / 8]) | (1u << ((p - first) % 8)));
    return map + bits;
}

// Builds the definition page contents: a 63-byte header, one 25-byte entry per column, then the
// column names as length-prefixed UCS-2, ended by 0xffff. Offsets and ids in the entries follow
// column order.
QByteArray tableDefinition(const Table& t, int rows, qint64 nextCounter, bool system, quint32 usedPointer,
                           quint32 freePointer) {
    const int n = int(t.columns.size());
    int vars = 0;
    for (const Column& c : t.columns)
        vars += isFixed(c.type) ? 0 : 1;
    // Byte 16 holds the live row count, byte 20 the next counter value, byte 40 the system or user
    // mark, and 41–45 the column counts. Bytes 55 and 59 hold the pointers to the used-page and
    // free-page maps.
    QByteArray d(63, '\0');
    d[0] = 0x02;
    d[1] = 0x01;
    put32(d, 16, quint32(rows));
    put32(d, 20, quint32(nextCounter));
    d[24] = 0x01;
    d[40] = char(system ? 0x53 : 0x4e);
    put16(d, 41, quint32(n));
    put16(d, 43, quint32(vars));
    put16(d, 45, quint32(n));
    put32(d, 47, 0); // logical indexes
    put32(d, 51, 0); // index entries
    put32(d, 55, usedPointer);
    put32(d, 59, freePointer);
    int fixedAt = 0;
    int varIndex = 0;
    for (int i = 0; i < n; ++i) {
        const Column& c = t.columns.at(i);
        QByteArray e(25, '\0');
        e[0] = char(c.type);
        put16(e, 5, quint32(i));
        put16(e, 9, quint32(i));
        // 0x02 is set on every column, 0x01 is added for fixed-size ones and 0x04 for counters.
        quint8 flags = 0x02; // may be null
        if (isFixed(c.type)) {
            flags |= 0x01;
            put16(e, 21, quint32(fixedAt));
            // Bool is declared with length 1 but takes no bytes in the fixed area, so fixedAt does
            // not move for it.
            put16(e, 23, quint32(c.type == Type::Bool ? 1 : fixedSize(c.type)));
            fixedAt += fixedSize(c.type);
        } else {
            put16(e, 7, quint32(varIndex++));
            // A Text column's length is stated in bytes, two per character. Binary is declared as
            // 255, and long values as 0.
            put16(e, 23, c.type == Type::Text ? quint32(c.length * 2) : c.type == Type::Binary ? 255u : 0u);
        }
        if (c.counter)
            flags |= 0x04;
        e[15] = char(flags);
        if (c.type == Type::Text || c.type == Type::Memo) {
            put16(e, 11, 0x409); // general sort order
            e[16] = 0x01;        // compressed text allowed
        }
        d += e;
    }
    for (const Column& c : t.columns) {
        const QByteArray name = ucs2(c.name);
        append16(d, quint32(name.size()));
        d += name;
    }
    append16(d, 0xffff);
    // The total definition length goes into byte 8 and the free space into bytes 2–3, and both are
    // known only once the names are appended.
    put32(d, 8, quint32(d.size()));
    put16(d, 2, quint32(PageSize - d.size() - 8));
    return d;
}

// Standard RC4: the key schedule over key, then each byte in [from, from+length) is XORed with the
// keystream.
void rc4(QByteArray& data, int from, int length, const QByteArray& key) {
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < length; ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[from + k] = char(quint8(data[from + k]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// Builds page 0: the format signature, version 1 at 0x14, code page 1252, sort order 0x409, and
// the creation day number at 0x72.
QByteArray headerPage(const QString& password) {
    QByteArray p(PageSize, '\0');
    p[1] = 0x01;
    std::memcpy(p.data() + 4, "Standard Jet DB", 15);
    put32(p, 0x14, 1); // Jet 4
    put16(p, 0x3c, 1252);
    put16(p, 0x6e, 0x409);
    const double created = 45000.5;
    quint64 bits;
    std::memcpy(&bits, &created, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[0x72 + i] = char((bits >> (8 * i)) & 0xff);
    // The password, UCS-2 in 40 bytes, masked with the whole days of the creation date.
    QByteArray pwd = ucs2(password.left(20));
    // At most 20 characters are kept, giving 40 bytes of UCS-2, padded with zeros.
    pwd.resize(40, '\0');
    QByteArray mask;
    // The mask is the four little-endian bytes of the creation value's whole-day part, repeated
    // over the 40 bytes.
    append32(mask, quint32(qint32(created)));
    for (int i = 0; i < 40; ++i)
        p[0x42 + i] = char(quint8(pwd[i]) ^ quint8(mask[i % 4]));
    // This runs after the password and creation value are written, so the 128 bytes from 0x18 that
    // hold them are both encrypted.
    rc4(p, 0x18, 128, QByteArray("\xc7\xda\x39\x6b", 4));
    return p;
}

} // namespace

// Negative day numbers carry the time fraction in the same sign. 06:00 on the day before the base
// gives -1 - 0.25 = -1.25, and 18:00 on the day after gives 1.75.
double Writer::dayNumber(const QDateTime& dt) {
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// The page numbers for the header, usage maps, catalog definition and each table definition are
// fixed before any data is written. Data pages can then point back at their definition, and
// catalog rows at the table pages.
QByteArray Writer::build() const {
    PageSet pages;
    pages.pages << headerPage(m_password);
    const int mapPage = pages.newDataPage(0, false); // page 1: the usage maps
    pages.newPage(0x02);                             // page 2: the catalog's definition
    // Table i's definition goes on page 3 + i.
    QList<int> tdefPages;
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        tdefPages << pages.newPage(0x02);

    // Usage maps go on page 1 until it is full, then onto new data pages. The result is the map's
    // page/row pointer.
    auto placeMap = [&](const QByteArray& map) {
        int page = mapPage;
        if (!pages.fits(page, int(map.size())))
            page = pages.newDataPage(0, false);
        return quint32(page) << 8 | quint32(pages.place(page, map, false));
    };

    // Places every row of t on the table's own data pages and builds its two usage maps. It then
    // writes the definition into the reserved page, padded to a full page.
    auto writeTable = [&](const Table& t, int tdefPage, bool system) {
        QList<int> owned;
        int current = -1;
        int live = 0;
        qint64 maxCounter = 0;
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            // A row is encoded before its page is chosen, so any long-value pages it needs come
            // before a data page opened for it.
            const QByteArray row = encodeRow(pages, t, t.rows.at(r), m_compress);
            if (current < 0 || !pages.fits(current, int(row.size()))) {
                current = pages.newDataPage(quint32(tdefPage), false);
                owned << current;
            }
            // Deleted rows take space and an offset slot but are left out of the live row count.
            const bool deleted = t.deleted.contains(int(r));
            pages.place(current, row, deleted);
            if (!deleted)
                ++live;
            for (qsizetype c = 0; c < t.columns.size(); ++c)
                if (t.columns.at(c).counter && c < t.rows.at(r).size())
                    maxCounter = qMax(maxCounter, t.rows.at(r).at(c).toLongLong());
        }
        const QByteArray used = usageMap(owned);
        // The free map has the same type byte and first page as the used map, followed by a single
        // zero byte, so no page is listed as free.
        QByteArray freeMap = used.left(5);
        freeMap.append('\0');
        const quint32 usedPointer = placeMap(used);
        const quint32 freePointer = placeMap(freeMap);
        // The next counter is one past the highest counter value seen, so a table without rows or
        // counters gets 1.
        QByteArray d = tableDefinition(t, live, maxCounter + 1, system, usedPointer, freePointer);
        d.resize(PageSize, '\0');
        pages.pages[tdefPage] = d;
    };

    // The catalog lists itself and every user table. Each user table's Id is its definition page
    // number.
    Table catalog;
    catalog.name = QStringLiteral("MSysObjects");
    catalog.columns = {{QStringLiteral("Id"), Type::Long},
                       {QStringLiteral("ParentId"), Type::Long},
                       {QStringLiteral("Name"), Type::Text, 128},
                       {QStringLiteral("Type"), Type::Int},
                       {QStringLiteral("DateCreate"), Type::DateTime},
                       {QStringLiteral("DateUpdate"), Type::DateTime},
                       {QStringLiteral("Flags"), Type::Long},
                       {QStringLiteral("LvProp"), Type::Ole}};
    const QDateTime stamp(QDate(2023, 3, 1), QTime(12, 0));
    catalog.rows << Row{2,     0,     QStringLiteral("MSysObjects"), 1,
                        stamp, stamp, qint64(qint32(0x80000002u)),   QVariant()};
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        catalog.rows << Row{tdefPages.at(i), 0, m_tables.at(i).name, 1, stamp, stamp, 0, QVariant()};

    // The catalog is written last so its data pages follow those of all user tables.
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        writeTable(m_tables.at(i), tdefPages.at(i), false);
    writeTable(catalog, 2, true);

    QByteArray file;
    file.reserve(qsizetype(pages.pages.size()) * PageSize);
    for (const QByteArray& p : std::as_const(pages.pages))
        file += p;
    return file;
}

// The image is built before the file is opened with truncation. A failed open or a short write
// both return false with the file's error text.
bool Writer::write(const QString& path, QString* error) const {
    QFile f(path);
    const QByteArray data = build();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace Jet4
