#include "remarktexts.h"

#include "store/book.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Bookings {

namespace {

bool isDigit(char c) {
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
        p.wholeNumberStart = !openStart && isDigit(p.bytes.front());
        p.wholeNumberEnd = !openEnd && isDigit(p.bytes.back());
    }
    return p;
}

bool TextPattern::boundariesHold(const char* begin, const char* end, const char* at) const {
    if (wholeNumberStart && at > begin && isDigit(at[-1]))
        return false;
    const char* after = at + bytes.size();
    return !(wholeNumberEnd && after < end && isDigit(*after));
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

void RemarkTexts::add(qint32 nr, const char* utf8, qsizetype bytes) {
    if (bytes <= 0)
        return;
    const size_t start = m_text.size();
    foldUtf8ForSearch(utf8, bytes, m_text);
    if (m_text.size() == start)
        return; // blanks only
    m_text += '\0';
    // Offsets of 32 bits keep the block small; 4 GB of remarks is beyond any book.
    if (m_text.size() > std::numeric_limits<quint32>::max())
        throw DbError(QStringLiteral("Die Bemerkungen der Buchungen sind zu umfangreich für die Suche."));
    m_start.push_back(quint32(start));
    m_nr.push_back(nr);
}

void RemarkTexts::remove(const std::vector<qint64>& sortedNrs) {
    if (sortedNrs.empty() || m_nr.empty())
        return;
    for (size_t i = 0; i < m_nr.size(); ++i) {
        if (m_nr[i] < 0 || !std::binary_search(sortedNrs.begin(), sortedNrs.end(), qint64(m_nr[i])))
            continue;
        m_nr[i] = -1;
        m_deadBytes += textEnd(i) + 1 - m_start[i];
        ++m_deadTexts;
    }
    // Removed remarks are given back once they are a good part of the block.
    if (m_deadBytes > (1u << 20) && m_deadBytes > m_text.size() / 4)
        compact();
}

void RemarkTexts::compact() {
    std::string text;
    text.reserve(m_text.size() - m_deadBytes);
    std::vector<quint32> start;
    std::vector<qint32> nr;
    start.reserve(m_nr.size() - size_t(m_deadTexts));
    nr.reserve(start.capacity());
    for (size_t i = 0; i < m_nr.size(); ++i) {
        if (m_nr[i] < 0)
            continue;
        start.push_back(quint32(text.size()));
        nr.push_back(m_nr[i]);
        text.append(m_text, m_start[i], textEnd(i) + 1 - m_start[i]);
    }
    m_text = std::move(text);
    m_start = std::move(start);
    m_nr = std::move(nr);
    m_deadBytes = 0;
    m_deadTexts = 0;
}

void RemarkTexts::append(RemarkTexts&& other) {
    if (m_nr.empty()) {
        *this = std::move(other);
        return;
    }
    const auto shift = quint32(m_text.size());
    m_text += other.m_text;
    m_start.reserve(m_start.size() + other.m_start.size());
    for (quint32 s : other.m_start)
        m_start.push_back(s + shift);
    m_nr.insert(m_nr.end(), other.m_nr.begin(), other.m_nr.end());
    m_deadBytes += other.m_deadBytes;
    m_deadTexts += other.m_deadTexts;
    other.clear();
}

void RemarkTexts::clear() {
    m_text = std::string();
    m_start = std::vector<quint32>();
    m_nr = std::vector<qint32>();
    m_deadBytes = 0;
    m_deadTexts = 0;
}

void RemarkTexts::shrink() {
    if (m_deadTexts > 0)
        compact();
    m_text.shrink_to_fit();
    m_start.shrink_to_fit();
    m_nr.shrink_to_fit();
}

size_t RemarkTexts::bytes() const {
    return m_text.capacity() + m_start.capacity() * sizeof(quint32) + m_nr.capacity() * sizeof(qint32);
}

QString RemarkTexts::text(qint32 nr) const {
    for (size_t i = 0; i < m_nr.size(); ++i)
        if (m_nr[i] == nr)
            return QString::fromUtf8(m_text.data() + m_start[i], qsizetype(textEnd(i) - m_start[i]));
    return QString();
}

} // namespace Bookings
