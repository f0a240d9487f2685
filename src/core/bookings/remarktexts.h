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

// The remarks of the bookings as the search reads them: folded, in one block of UTF-8, so
// that the remarks of a million bookings take little more than their letters. Each remark
// is its booking number, written as the difference to the remark before in a byte or two
// below 0x20 (which no folded text holds), followed by its text. The copy of the bookings
// reads them with its rows and keeps them up to date with them.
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

    int count() const { return m_count - m_deadTexts; }
    // The memory the remarks take.
    size_t bytes() const;
    // The folded remark of booking nr (a scan; for tests and checks).
    QString text(qint32 nr) const;

    // Calls hit(nr) once for every remark that holds the pattern.
    template <typename Hit> void find(const TextPattern& p, Hit&& hit) const;

private:
    // Where a walk through the block stands: the remark read last and where the next begins.
    struct Walk {
        const char* next = nullptr; // the next remark (or the zero bytes of a removed text)
        qint32 nr = 0;              // the remark read last; the base of the next difference
        const char* text = nullptr; // its text; empty once removed
        const char* end = nullptr;
    };
    // Remarks are found from a group of them: where it begins and the number before it, so
    // that a hit far into the block needs no walk from its start.
    struct Group {
        quint32 offset = 0;
        qint32 before = 0;
        qint32 lowest = 0, highest = 0; // the numbers in it
    };
    static constexpr int kGroupSize = 64;

    // Reads the remark at w.next; false at the end of the block.
    bool read(Walk& w) const;
    // Walks on to the remark whose text holds at.
    void seek(const char* at, Walk& w) const;
    // Appends a remark already folded.
    void addFolded(qint32 nr, const char* text, size_t bytes);
    void writeNumber(qint32 nr);
    void noteAdded(qint32 nr, size_t start);
    void compact();

    std::string m_text;
    std::vector<Group> m_groups;
    qint32 m_last = 0;      // the number of the last remark added
    int m_count = 0;        // remarks in the block, removed ones included
    int m_inGroup = 0;      // remarks in the last group
    size_t m_deadBytes = 0; // bytes of removed remarks, given back now and then
    int m_deadTexts = 0;
};

const char* findBytes(const char* hay, size_t n, const char* needle, size_t m);

template <typename Hit> void RemarkTexts::find(const TextPattern& p, Hit&& hit) const {
    const size_t m = size_t(p.bytes.size());
    if (m == 0 || m_text.empty())
        return;
    // A folded pattern holds no byte below 0x20, so a match lies within one text.
    const char* from = m_text.data();
    const char* const end = from + m_text.size();
    Walk w;
    while (size_t(end - from) >= m) {
        const char* at = findBytes(from, size_t(end - from), p.bytes.constData(), m);
        if (!at)
            return;
        seek(at, w);
        if (p.boundariesHold(w.text, w.end, at)) {
            hit(w.nr);
            from = w.end; // once per remark
        } else {
            from = at + 1;
        }
    }
}

} // namespace Bookings
