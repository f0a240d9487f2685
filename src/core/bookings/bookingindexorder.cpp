#include "bookingindexdetail.h"

#include <algorithm>
#include <limits>

// The order of the copy: the rows by date, sorted as words that carry key and place.

namespace Bookings::IndexDetail {

// A byte at a time: it needs no memory beyond the words, which keeps a sort of millions of
// rows from doubling what the copy takes.
template <typename Word> void sortWords(Word* a, size_t n, int bits) {
    while (bits > 0) {
        if (n <= 64) {
            std::sort(a, a + n);
            return;
        }
        const int low = std::max(0, bits - 8);
        const Word mask = Word((Word(1) << (bits - low)) - 1);
        auto digit = [&](Word w) { return size_t((w >> low) & mask); };
        size_t count[256] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[digit(a[i])];
        if (std::any_of(count, count + 256, [&](size_t c) { return c == n; })) {
            bits = low; // every word has the same digit here
            continue;
        }
        size_t begin[256], next[256];
        size_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            begin[b] = next[b] = sum;
            sum += count[b];
        }
        // Each word goes straight to the next free place of its bucket.
        for (int b = 0; b < 256; ++b) {
            const size_t end = begin[b] + count[b];
            while (next[b] < end) {
                Word w = a[next[b]];
                size_t d = digit(w);
                while (d != size_t(b)) {
                    std::swap(w, a[next[d]++]);
                    d = digit(w);
                }
                a[next[b]++] = w;
            }
        }
        for (int b = 0; b < 256; ++b)
            if (count[b] > 1)
                sortWords(a + begin[b], count[b], low);
        return;
    }
}

template void sortWords<quint32>(quint32* a, size_t n, int bits);
template void sortWords<quint64>(quint64* a, size_t n, int bits);

bool baseLess(const IndexRow& a, const IndexRow& b) {
    if (a.dateKey() != b.dateKey())
        return a.dateKey() < b.dateKey();
    if (a.stored(IndexRow::Reconciled) != b.stored(IndexRow::Reconciled))
        return a.stored(IndexRow::Reconciled) < b.stored(IndexRow::Reconciled);
    if (a.nr != b.nr)
        return a.nr < b.nr;
    // A split payment before its parts; the parts keep the order they were put in.
    return !a.isPart() && b.isPart();
}

// The rows come by number. Their sort key and position share one word, the words are
// sorted in place and the rows then moved along the cycles of the order, so that the
// sort needs eight bytes per row beside the rows.
void sortRows(std::vector<IndexRow>& rows) {
    const size_t n = rows.size();
    if (n < 2)
        return;
    qint64 minKey = std::numeric_limits<qint64>::max(), maxKey = 0;
    for (const IndexRow& r : rows)
        if (r.hasDate()) {
            minKey = std::min(minKey, r.dateKey());
            maxKey = std::max(maxKey, r.dateKey());
        }
    const int idxBits = std::max(1, bitWidth(quint64(n)));
    const quint64 maxDate = maxKey >= minKey ? quint64(maxKey - minKey) + 1 : 0;
    const int keyBits = bitWidth((maxDate << 2) | 3);
    if (keyBits + idxBits > 63) {
        std::stable_sort(rows.begin(), rows.end(), baseLess);
        return;
    }
    std::vector<quint64> words(n);
    for (size_t i = 0; i < n; ++i) {
        const IndexRow& r = rows[i];
        const quint64 date = r.hasDate() ? quint64(r.dateKey() - minKey) + 1 : 0;
        words[i] = (((date << 2) | quint64(r.stored(IndexRow::Reconciled))) << idxBits) | i;
    }
    sortWords(words.data(), n, keyBits + idxBits);
    // Position p receives the row that stood at words[p]; bit 63 marks a place done.
    const quint64 mask = (quint64(1) << idxBits) - 1, done = quint64(1) << 63;
    for (quint64& w : words)
        w &= mask;
    for (size_t start = 0; start < n; ++start) {
        if ((words[start] & done) || words[start] == start)
            continue;
        const IndexRow first = rows[start];
        size_t p = start;
        for (;;) {
            const size_t from = size_t(words[p] & mask);
            words[p] |= done;
            if (from == start) {
                rows[p] = first;
                break;
            }
            rows[p] = rows[from];
            p = from;
        }
    }
}

} // namespace Bookings::IndexDetail
