#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace Bookings {

// A text as the search compares it: lower case, "ä" "ö" "ü" "ß" written "ae" "oe" "ue"
// "ss", other accents dropped, every run of blanks, tabs and line breaks one blank and
// none at either end. "Mueller" and "MÜLLER" both become "mueller".
QString foldForSearch(const QString& text);
// The same from UTF-8 to UTF-8, appended to out; a text of plain ASCII takes no detour
// through QString.
void foldUtf8ForSearch(const char* utf8, qsizetype bytes, std::string& out);

// What a word of a search looks for in a folded text. A digit at either end of the word
// must not continue in the text ("12" is not found in "0012", "120" or "1234567"), unless
// the word says so with "*" at that end ("12*" finds "1234567").
struct TextPattern {
    QByteArray bytes; // folded, UTF-8
    bool wholeNumberStart = false;
    bool wholeNumberEnd = false;

    static TextPattern of(const QString& folded, bool openStart, bool openEnd);
    bool isEmpty() const { return bytes.isEmpty(); }
    // Whether the folded text holds the pattern.
    bool in(const char* text, qsizetype n) const;
    bool in(const QString& folded) const;
    // A match at pos of text [begin, end) keeps the rules for digits at its ends.
    bool boundariesHold(const char* begin, const char* end, const char* at) const;
};

// The remarks of the bookings as the search reads them: folded, in one block of UTF-8 with
// the booking number of each, so that the remarks of a million bookings take a few
// megabytes instead of a string object each. The copy of the bookings reads them with its
// rows and keeps them up to date with them.
class RemarkTexts {
public:
    // The remark of booking nr, folded; an empty remark is not kept. A booking's older
    // remark must have been removed first.
    void add(qint32 nr, const char* utf8, qsizetype bytes);
    // Forgets the remarks of these bookings (numbers ascending).
    void remove(const std::vector<qint64>& sortedNrs);
    // Takes over the remarks of another part read beside this one.
    void append(RemarkTexts&& other);
    void clear();
    // Gives back the room grown beyond what is held (after a load).
    void shrink();

    int count() const { return int(m_nr.size()) - m_deadTexts; }
    // The memory the remarks take.
    size_t bytes() const;
    // The folded remark of booking nr (a scan; for tests and checks).
    QString text(qint32 nr) const;

    // Calls hit(nr) once for every remark that holds the pattern.
    template <typename Hit> void find(const TextPattern& p, Hit&& hit) const;

private:
    size_t textEnd(size_t i) const { return i + 1 < m_start.size() ? m_start[i + 1] - 1 : m_text.size() - 1; }
    void compact();

    std::string m_text;           // the remarks, each followed by a zero byte
    std::vector<quint32> m_start; // where each remark begins, ascending
    std::vector<qint32> m_nr;     // its booking; -1 once removed
    size_t m_deadBytes = 0;       // bytes of removed remarks, given back now and then
    int m_deadTexts = 0;
};

const char* findBytes(const char* hay, size_t n, const char* needle, size_t m);

template <typename Hit> void RemarkTexts::find(const TextPattern& p, Hit&& hit) const {
    const size_t m = size_t(p.bytes.size());
    if (m == 0 || m_text.empty())
        return;
    const char* base = m_text.data();
    const size_t n = m_text.size();
    size_t from = 0;
    size_t text = 0; // the remark the search stands in
    while (from + m <= n) {
        const char* at = findBytes(base + from, n - from, p.bytes.constData(), m);
        if (!at)
            return;
        const size_t pos = size_t(at - base);
        // The remark holding the match: remarks are in order, so step forward.
        while (text + 1 < m_start.size() && m_start[text + 1] <= pos)
            ++text;
        const size_t end = textEnd(text);
        if (m_nr[text] >= 0 && p.boundariesHold(base + m_start[text], base + end, at)) {
            hit(m_nr[text]);
            from = end + 1; // once per remark
        } else {
            from = pos + 1;
        }
    }
}

} // namespace Bookings
