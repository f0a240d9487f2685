#pragma once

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

// A text as the search compares it: lower case, "ä" "ö" "ü" "ß" written "ae" "oe" "ue"
// "ss", other accents dropped. "Mueller" and "MÜLLER" both become "mueller".
QString foldForSearch(const QString& text);

// One term of a search, as the user typed it.
struct SearchTerm {
    enum class Kind {
        Word,         // in a text of the booking
        NumberOrWord, // a plain whole number such as "12": the amount 12,00 or the word "12"
        Amount,       // "12,50", "-12,50", ">100", "<=50", "50..100"
        Day,          // "15.03.2025"
        Month,        // "3.2025"
        Year,         // "2025" (1900 to 2099)
    };
    Kind kind = Kind::Word;
    QString word;             // folded; Word and NumberOrWord
    qint64 low = 0, high = 0; // ten-thousandths, both bounds included; Amount and NumberOrWord
    bool withSign = false;    // compare the signed amount; else its size (income and expense alike)
    QDate day;                // Day; the first of the month for Month; 1 January for Year

    bool matchesAmount(qint64 amount) const;
    bool matchesDate(const QDate& date) const;
};

// What the user typed into the search field: terms separated by spaces, all of which a
// booking must meet; "text in quotes" is one word.
struct SearchQuery {
    QVector<SearchTerm> terms;
    QString error; // German, for the field's hint; the query is empty then

    bool isEmpty() const { return terms.isEmpty(); }
    static SearchQuery parse(const QString& text);
};

// A booking as a search sees it; the texts are folded (foldForSearch).
struct SearchFields {
    QDate date;
    qint64 amount = 0; // ten-thousandths
    bool amountEmpty = false;
    QStringList texts; // remark, category, sub-category, company, cost centre, contract number
};

// Whether one booking meets every term: the plain reading of the rules.
bool matches(const SearchQuery& query, const SearchFields& booking);

// The bookings a search found, by booking number.
class SearchHits {
public:
    explicit SearchHits(std::vector<bool> byNr, int count) : m_byNr(std::move(byNr)), m_count(count) {}
    bool contains(qint64 nr) const { return nr >= 0 && size_t(nr) < m_byNr.size() && m_byNr[size_t(nr)]; }
    int count() const { return m_count; }

private:
    std::vector<bool> m_byNr;
    int m_count = 0;
};

// The search over the whole book from the copy in memory: the names come from the
// index, the remarks (which the index does not keep) are read once and kept folded here
// until the index changes.
class BookingSearch {
public:
    // Reads the remarks again when the index has changed since they were read. Throws
    // DbError.
    void prepare(Book& book, const BookingIndex& index);
    bool prepared(const BookingIndex& index) const;

    std::shared_ptr<const SearchHits> find(const BookingIndex& index, const SearchQuery& query) const;

private:
    std::vector<std::pair<qint32, QString>> m_remarks; // number, folded remark; not empty
    quint64 m_generation = 0;
    const BookingIndex* m_index = nullptr;
};

} // namespace Bookings
