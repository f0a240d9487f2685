#include "remarktexts.h"

#include "store/book.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Bookings {

namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks, tabs, line breaks and the other control characters all separate words alike.
bool isBlank(char16_t c) {
    return c <= 0x20 || QChar(c).isSpace();
}

} // namespace

QString foldForSearch(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    bool blank = false; // a blank is due before the next character
    for (const QChar c : text) {
        if (isBlank(c.unicode())) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank) {
            out += QLatin1Char(' ');
            blank = false;
        }
        switch (c.unicode()) {
        case 0x00E4: // ä
        case 0x00C4:
            out += QStringLiteral("ae");
            continue;
        case 0x00F6: // ö
        case 0x00D6:
            out += QStringLiteral("oe");
            continue;
        case 0x00FC: // ü
        case 0x00DC:
            out += QStringLiteral("ue");
            continue;
        case 0x00DF: // ß
        case 0x1E9E:
            out += QStringLiteral("ss");
            continue;
        default:
            break;
        }
        if (c.unicode() < 0x80) {
            out += c.toLower();
            continue;
        }
        // Other letters lose their accents: "é" is "e".
        const QString decomposed = c.decomposition();
        const QChar base =
            decomposed.isEmpty() || c.decompositionTag() != QChar::Canonical ? c : decomposed.at(0);
        out += base.toLower();
    }
    return out;
}

void foldUtf8ForSearch(const char* utf8, qsizetype bytes, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    if (std::any_of(s, s + bytes, [](unsigned char c) { return c >= 0x80; })) {
        const QByteArray folded = foldForSearch(QString::fromUtf8(utf8, bytes)).toUtf8();
        out.append(folded.constData(), size_t(folded.size()));
        return;
    }
    const size_t start = out.size();
    bool blank = false;
    for (qsizetype i = 0; i < bytes; ++i) {
        const unsigned char c = s[i];
        if (c <= 0x20) {
            blank = out.size() > start;
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
}

// ---- patterns ------------------------------------------------------------------------

TextPattern TextPattern::of(const QString& folded, bool openStart, bool openEnd) {
    TextPattern p;
    p.bytes = folded.toUtf8();
    if (!p.bytes.isEmpty()) {
        p.wholeNumberStart = !openStart && isAsciiDigit(p.bytes.front());
        p.wholeNumberEnd = !openEnd && isAsciiDigit(p.bytes.back());
    }
    return p;
}

bool TextPattern::boundariesHold(const char* begin, const char* end, const char* at) const {
    if (wholeNumberStart && at > begin && isAsciiDigit(at[-1]))
        return false;
    const char* after = at + bytes.size();
    return !(wholeNumberEnd && after < end && isAsciiDigit(*after));
}

bool TextPattern::in(const char* text, qsizetype n) const {
    const size_t m = size_t(bytes.size());
    if (m == 0)
        return false;
    const char* end = text + n;
    for (const char* from = text; size_t(end - from) >= m;) {
        const char* at = findBytes(from, size_t(end - from), bytes.constData(), m);
        if (!at)
            return false;
        if (boundariesHold(text, end, at))
            return true;
        from = at + 1;
    }
    return false;
}

bool TextPattern::in(const QString& folded) const {
    const QByteArray utf8 = folded.toUtf8();
    return in(utf8.constData(), utf8.size());
}

const char* findBytes(const char* hay, size_t n, const char* needle, size_t m) {
    return static_cast<const char*>(memmem(hay, n, needle, m));
}

// ---- the remarks ---------------------------------------------------------------------
//
// A number is written as the difference to the one before, zig-zagged (0, -1, 1, -2, ...
// as 0, 1, 2, 3, ...): digits of 15 in bytes 0x01-0x0F, most significant first, then the
// last digit of 16 in a byte 0x10-0x1F. A remark every few bookings takes one byte.

namespace {

constexpr unsigned char kLastDigit = 0x10;
constexpr unsigned char kText = 0x20; // the least byte of a folded text

} // namespace

void RemarkTexts::writeNumber(qint32 nr) {
    const qint64 diff = qint64(nr) - m_last;
    const quint64 z = diff >= 0 ? quint64(diff) << 1 : (quint64(-(diff + 1)) << 1) | 1;
    char digits[24];
    int n = 0;
    for (quint64 rest = z >> 4; rest > 0; rest /= 15)
        digits[n++] = char(1 + rest % 15);
    while (n > 0)
        m_text += digits[--n];
    m_text += char(kLastDigit + (z & 15));
}

bool RemarkTexts::read(Walk& w) const {
    const auto* p = reinterpret_cast<const unsigned char*>(w.next);
    const auto* end = reinterpret_cast<const unsigned char*>(m_text.data() + m_text.size());
    while (p < end && *p == 0) // a removed text
        ++p;
    if (p >= end)
        return false;
    quint64 z = 0;
    while (*p < kLastDigit)
        z = z * 15 + (*p++ - 1);
    z = z * 16 + (*p++ - kLastDigit);
    w.nr = qint32(qint64(w.nr) + ((z & 1) ? -qint64(z >> 1) - 1 : qint64(z >> 1)));
    w.text = reinterpret_cast<const char*>(p);
    while (p < end && *p >= kText)
        ++p;
    w.end = w.next = reinterpret_cast<const char*>(p);
    return true;
}

void RemarkTexts::seek(const char* at, Walk& w) const {
    if (w.text && at >= w.text && at < w.end)
        return;
    // Far ahead: from the group that holds at, without reading the remarks between.
    const quint32 offset = quint32(at - m_text.data());
    const auto g = std::upper_bound(m_groups.begin(), m_groups.end(), offset,
                                    [](quint32 o, const Group& group) { return o < group.offset; }) -
                   1;
    const char* groupStart = m_text.data() + g->offset;
    if (!w.next || groupStart >= w.next) {
        w.next = groupStart;
        w.nr = g->before;
    }
    while (read(w) && w.end <= at) {
    }
}

void RemarkTexts::noteAdded(qint32 nr, size_t start) {
    if (m_groups.empty() || m_inGroup == kGroupSize) {
        m_groups.push_back(Group{quint32(start), m_last, nr, nr});
        m_inGroup = 0;
    }
    Group& g = m_groups.back();
    g.lowest = std::min(g.lowest, nr);
    g.highest = std::max(g.highest, nr);
    ++m_inGroup;
    ++m_count;
    m_last = nr;
}

void RemarkTexts::add(qint32 nr, const char* utf8, qsizetype bytes) {
    if (bytes <= 0)
        return;
    const size_t start = m_text.size();
    writeNumber(nr);
    const size_t textStart = m_text.size();
    foldUtf8ForSearch(utf8, bytes, m_text);
    if (m_text.size() == textStart) {
        m_text.resize(start); // blanks only
        return;
    }
    // Offsets of 32 bits keep the groups small; 4 GB of remarks is beyond any book.
    if (m_text.size() > std::numeric_limits<quint32>::max()) {
        m_text.resize(start);
        throw DbError(QStringLiteral("Die Bemerkungen der Buchungen sind zu umfangreich für die Suche."));
    }
    noteAdded(nr, start);
}

void RemarkTexts::addFolded(qint32 nr, const char* text, size_t bytes) {
    const size_t start = m_text.size();
    writeNumber(nr);
    m_text.append(text, bytes);
    noteAdded(nr, start);
}

void RemarkTexts::remove(const std::vector<qint64>& sortedNrs) {
    if (sortedNrs.empty() || m_count == 0)
        return;
    const char* base = m_text.data();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const Group& group = m_groups[g];
        const auto first = std::lower_bound(sortedNrs.begin(), sortedNrs.end(), qint64(group.lowest));
        if (first == sortedNrs.end() || *first > group.highest)
            continue; // none of them in this group
        const char* groupEnd = g + 1 < m_groups.size() ? base + m_groups[g + 1].offset : base + m_text.size();
        Walk w;
        w.next = base + group.offset;
        w.nr = group.before;
        while (w.next < groupEnd && read(w)) {
            if (w.text == w.end || !std::binary_search(first, sortedNrs.end(), qint64(w.nr)))
                continue;
            std::memset(const_cast<char*>(w.text), 0, size_t(w.end - w.text));
            m_deadBytes += size_t(w.end - w.text);
            ++m_deadTexts;
        }
    }
    // Removed remarks are given back once they are a good part of the block.
    if (m_deadBytes > (1u << 20) && m_deadBytes > m_text.size() / 4)
        compact();
}

void RemarkTexts::compact() {
    RemarkTexts live;
    live.m_text.reserve(m_text.size() - m_deadBytes);
    Walk w;
    w.next = m_text.data();
    while (read(w))
        if (w.text != w.end)
            live.addFolded(w.nr, w.text, size_t(w.end - w.text));
    *this = std::move(live);
}

void RemarkTexts::append(RemarkTexts&& other) {
    if (m_count == 0) {
        *this = std::move(other);
        other.clear();
        return;
    }
    // Its first number was written against none; each is written anew against ours.
    m_text.reserve(m_text.size() + other.m_text.size() + 8);
    Walk w;
    w.next = other.m_text.data();
    while (other.read(w))
        if (w.text != w.end)
            addFolded(w.nr, w.text, size_t(w.end - w.text));
    other.clear();
}

void RemarkTexts::clear() {
    *this = RemarkTexts();
}

void RemarkTexts::shrink() {
    if (m_deadTexts > 0)
        compact();
    m_text.shrink_to_fit();
    m_groups.shrink_to_fit();
}

size_t RemarkTexts::bytes() const {
    return m_text.capacity() + m_groups.capacity() * sizeof(Group);
}

QString RemarkTexts::text(qint32 nr) const {
    Walk w;
    w.next = m_text.data();
    while (read(w))
        if (w.nr == nr && w.text != w.end)
            return QString::fromUtf8(w.text, qsizetype(w.end - w.text));
    return QString();
}

} // namespace Bookings
