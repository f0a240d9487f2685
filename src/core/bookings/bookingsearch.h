#pragma once

#include "remarktexts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <utility>
#include <vector>

class Book;

namespace Bookings {

class BookingIndex;

// One term of a search, as the user typed it.
struct SearchTerm {
    enum class Kind {
        Word,         // in a text of the booking
        NumberOrWord, // a plain whole number such as "12": the amount 12,00 or the number 12 in a text
        Amount,       // "12,50", "-12,50", ">100", "<=50", "50..100"
        Day,          // "15.03.2025"
        DayOfYear,    // "31.01.": that day in every year
        Month,        // "3.2025"
        Year,         // "2025" (1900 to 2099)
    };
    Kind kind = Kind::Word;
    QString word;             // folded; Word and NumberOrWord
    bool openStart = false;   // "*" before the word: a number may go on before it
    bool openEnd = false;     // "*" after it
    qint64 low = 0, high = 0; // ten-thousandths, both bounds included; Amount and NumberOrWord
    // Amounts are compared as rounded to this many ten-thousandths: 100 (whole cents, as the
    // grid shows them) unless the term was typed with three or four decimals.
    qint64 unit = 100;
    bool withSign = false; // compare the signed amount; else its size (income and expense alike)
    QDate day;             // Day; DayOfYear (its year unused); the first of the month for Month;
                           // 1 January for Year

    bool matchesAmount(qint64 amount) const;
    // The amounts as stored (ten-thousandths, signed or their size as withSign says) that
    // matchesAmount() takes: rounding is monotonic, so they are one range.
    std::pair<qint64, qint64> storedRange() const;
    bool matchesDate(const QDate& date) const;
    TextPattern pattern() const { return TextPattern::of(word, openStart, openEnd); }
};

// What the user typed into the search field: terms separated by spaces, all of which a
// booking must meet; "text in quotes" is one word.
struct SearchQuery {
    QVector<SearchTerm> terms;
    QString error; // German, for the field's hint; the query is empty then

    bool isEmpty() const { return terms.isEmpty(); }
    static SearchQuery parse(const QString& text);
};

// A booking as a search sees it; the texts are folded (foldForSearch). The placeholders
// "Keine Angabe" (company, cost centre) and "Ohne" (sub-category) are no texts of it.
struct SearchFields {
    QDate date;
    qint64 amount = 0; // ten-thousandths
    bool amountEmpty = false;
    QStringList texts; // remark, category, sub-category, company, cost centre, contract number
};

// Whether one booking meets every term: the plain reading of the rules.
bool matches(const SearchQuery& query, const SearchFields& booking);

// The bookings a search found, by booking number, and the parts of split payments it found,
// by SplitNr. A payment is found when it or one of its parts meets the search; a part when
// its own fields, with its payment's date, remark, company and cost centre, meet it.
class SearchHits {
public:
    explicit SearchHits(std::vector<bool> byNr, int count, std::vector<bool> byPart = {})
        : m_byNr(std::move(byNr)), m_byPart(std::move(byPart)), m_count(count) {}
    bool contains(qint64 nr) const { return nr >= 0 && size_t(nr) < m_byNr.size() && m_byNr[size_t(nr)]; }
    bool containsPart(qint64 splitNr) const {
        return splitNr >= 0 && size_t(splitNr) < m_byPart.size() && m_byPart[size_t(splitNr)];
    }
    int count() const { return m_count; } // payments found

private:
    std::vector<bool> m_byNr;
    std::vector<bool> m_byPart;
    int m_count = 0;
};

// The search over the whole book from the copy in memory: names from its name tables,
// remarks from the folded remarks it reads with its rows. Nothing is read from the book,
// so that even the first search of a big book answers at once.
std::shared_ptr<const SearchHits> findBookings(const BookingIndex& index, const SearchQuery& query);
// The same search by SQL, for a book whose copy cannot serve it: every booking read with
// its names and checked by matches(). Throws DbError.
std::shared_ptr<const SearchHits> findBookings(Book& book, const SearchQuery& query);

} // namespace Bookings
