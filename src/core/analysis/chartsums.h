#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace Bookings {
class BookingIndex;
}

// The sums behind the charts tab: income and expense pies by main or sub-category, a
// category's months of a year with their average, and a category's years. They are
// computed from the session's copy of the bookings when it is ready, else by SQL; both
// give the same figures. Money is summed in ten-thousandths throughout. Bookings "Ohne
// Wertung" count like every other (the sums under the bookings leave them out); a pie says
// how much of its total they make.
namespace Charts {

// Which bookings count: all, the fixed costs of contracts (interval other than the
// one-off one) or the single bookings.
enum class BookingKind { All, Fixed, OneOff };

struct Filter {
    int year = 0;
    int month = 1;          // the period's month
    bool monthMode = false; // false: the year (January up to month or December)
    bool upToMonth = false; // "nur bis Monat"
    BookingKind kind = BookingKind::All;
    // Income and expense bookings of a category are summed together (refunds net against
    // costs); otherwise the income side counts only income bookings and the expense side
    // only expense bookings.
    bool netting = false;
};

// One booking as the charts read it.
struct Row {
    enum class Direction : quint8 { Income, Expense, Unknown }; // Unknown: Einnahme is empty
    QDate date;
    qint64 category = 0, subcategory = 0, interval = 0;
    bool hasInterval = false;
    Direction direction = Direction::Unknown;
    Money amount;
    bool unrated = false; // "Ohne Wertung"
};

// Where the bookings come from: the copy in memory when given and ready, else the book.
class Source {
public:
    explicit Source(Book& book, const Bookings::BookingIndex* index = nullptr);

    bool usesIndex() const { return m_index != nullptr; }
    // Every booking dated from from up to (not including) to. Throws DbError.
    void forEach(const QDate& from, const QDate& to, const std::function<void(const Row&)>& visit) const;
    // The date of the earliest booking; invalid when there is none. Throws DbError.
    QDate firstBookingDate() const;

    // Category names (alphabetical) and numbers. Throw DbError.
    QVector<QPair<qint64, QString>> mainCategories() const;
    QVector<QPair<qint64, QString>> subCategories(qint64 mainNumber) const;
    // 0 when there is no main category of that exact name.
    qint64 mainNumber(const QString& name) const;
    qint64 subNumber(qint64 mainNumber, const QString& name) const;

private:
    Book& m_book;
    const Bookings::BookingIndex* m_index;
};

struct Slice {
    qint64 key = 0; // main category number, or sub-category number in a drill-down
    QString name;
    Money sum; // signed
};
struct Pie {
    QVector<Slice> slices; // alphabetical; only sums of the pie's sign
    Money total;
    Money unrated; // the part of total booked "Ohne Wertung"
};

// The main categories with a positive (income) or negative (expense) sum in the period.
Pie mainPie(const Source& source, const Filter& filter, bool income);
// The same for the sub-categories of one main category.
Pie subPie(const Source& source, const Filter& filter, bool income, qint64 mainNumber);

// The months of the year for one category: the bars and what the average is taken over.
struct MonthChart {
    QVector<Money> bars; // months 1 … N
    Money total;         // the sum the average is taken over
    // The months the average divides by; 0 when there is none yet (January while only
    // the months up to the running one count: no month has passed).
    int averageMonths = 0;
    Money average;
    bool withoutRunningMonth = false; // the last (running) month is left out
    bool hasAverage() const { return averageMonths > 0; }
};
// side: the income or expense side the category was chosen on; nothing while netting.
MonthChart monthChart(const Source& source, const Filter& filter, qint64 mainNumber,
                      std::optional<qint64> subNumber, std::optional<bool> incomeSide);

// A category's sums from year `from` to year `to`.
struct YearPoint {
    int year = 0;
    Money sum;                     // signed
    std::optional<Money> perMonth; // the monthly average; none when no month counts
};
struct YearChart {
    QVector<YearPoint> points;
    Money total;
    int firstMonth = 0; // month of the first booking of year `from`; 0 when it has none
};
// The running year counts its completed months only. An empty range (from after to, or
// more than a century) gives no points.
YearChart yearChart(const Source& source, qint64 mainNumber, std::optional<qint64> subNumber, int from,
                    int to, const QDate& today);
// The years the year chart opens with: up to this year (the previous one in January) and
// from the year of the first booking (2015 without bookings), at most 8 years back.
QPair<int, int> initialYears(const Source& source, const QDate& today);

// Money divided into n equal parts, rounded to the nearest ten-thousandth.
Money divided(Money m, int n);

} // namespace Charts
