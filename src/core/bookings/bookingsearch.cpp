/*
 * Parses the text of a search into terms and finds the bookings that hold every term, either in
 * the in-memory copy or directly in the database. parse splits the text at spaces outside quotes
 * and reads each unquoted word as a date, a range, a comparison, an amount, a number or a word.
 * Quoted words are always plain words, and one unreadable term empties the query and sets its
 * error. The copy's search builds per-term checks once, then tests every row. The database search
 * reads each payment and each part into SearchFields for matches. Both give hits by booking
 * number, the count of distinct bookings and hits by part number.
 */
#include "bookingsearch.h"

#include "app/money.h"
#include "bookingindex.h"
#include "countedbookings.h"
#include "store/rawstatement.h"
#include "store/storedvalues.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Bookings {

namespace {
// A quarter of the qint64 maximum leaves room to add or subtract half a unit or one unit from an
// open bound without overflow.
constexpr qint64 kNoLimitForRange = std::numeric_limits<qint64>::max() / 4;
} // namespace

// ---- terms ---------------------------------------------------------------------------------

bool SearchTerm::matchesAmount(qint64 amount) const {
    // Without a typed sign the absolute value is compared, so "12" finds both -12 and +12.
    qint64 v = withSign ? amount : std::llabs(amount);
    if (unit > 1) {
        // As shown: rounded half away from zero.
        const qint64 size = (std::llabs(v) + unit / 2) / unit * unit;
        v = v < 0 ? -size : size;
    }
    return v >= low && v <= high;
}

// Widens the shown range into raw bounds, so stored amounts can be compared without rounding each
// one. For example, low = high = 120000 with unit 100 gives 119950..120049; 120050 would show as
// 120100. A bound of -120000 starts at -120049.
std::pair<qint64, qint64> SearchTerm::storedRange() const {
    if (unit <= 1)
        return {low, high};
    const qint64 half = unit / 2;
    // Half away from zero: from L - half up for a positive bound (L - half + 1 for one at or
    // below zero), up to H + half - 1 for a bound at or above zero (H + half below it).
    const qint64 from = low <= -kNoLimitForRange ? low : low - half + (low <= 0 ? 1 : 0);
    const qint64 to = high >= kNoLimitForRange ? high : high + half - (high >= 0 ? 1 : 0);
    return {from, to};
}

// An invalid date never matches. Day compares the whole date, DayOfYear month and day, Month year
// and month, and Year the year alone.
bool SearchTerm::matchesDate(const QDate& date) const {
    if (!date.isValid())
        return false;
    switch (kind) {
    case Kind::Day:
        return date == day;
    case Kind::DayOfYear:
        return date.month() == day.month() && date.day() == day.day();
    case Kind::Month:
        return date.year() == day.year() && date.month() == day.month();
    case Kind::Year:
        return date.year() == day.year();
    default:
        return false;
    }
}

namespace {

constexpr qint64 kNoLimit = kNoLimitForRange;

struct TypedAmount {
    qint64 raw = 0;
    bool sign = false; // typed with "+" or "-"
    qint64 unit = 100; // the precision typed, at least whole cents
};

// "12", "12,5", "1.234,50", "-12,50", "+3", "12,0001": the amount in ten-thousandths.
std::optional<TypedAmount> readAmount(const QString& text) {
    // An optional sign; a whole part written either as plain digits or grouped in threes with
    // dots; then an optional comma with one to four decimals. "1.234" is 1234, while "12.5"
    // matches nothing here and becomes a word.
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+)(?:,(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    // More than 12 whole digits are refused, which keeps the scaled amount well inside qint64.
    if (whole.size() > 12)
        return std::nullopt;
    const QString fraction = m.captured(3);
    TypedAmount a;
    // The decimals are padded to four on the right, so ",5" adds 5000 ten-thousandths.
    a.raw = whole.toLongLong() * Money::kScale + fraction.leftJustified(4, QLatin1Char('0')).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        a.raw = -a.raw;
    a.sign = !m.captured(1).isEmpty();
    // The typed precision sets the rounding unit: four decimals compare exactly, three to tenths
    // of a cent, and fewer or none to whole cents.
    a.unit = fraction.size() == 4 ? 1 : fraction.size() == 3 ? 10 : 100;
    return a;
}

QString notUnderstood(const QString& term) {
    return QStringLiteral("\"") + term + QStringLiteral("\" ist als Suchbegriff nicht zu lesen.");
}

QString noDate(const QString& term) {
    return QStringLiteral("\"") + term + QStringLiteral("\" ist kein gültiges Datum.");
}

// A word, with "*" at either end lifting the rule for whole numbers there.
void readWord(QString t, SearchTerm* term) {
    // Any number of stars at either end is stripped and noted, so "**abc*" becomes the word "abc"
    // open at both ends.
    term->kind = SearchTerm::Kind::Word;
    while (t.startsWith(QLatin1Char('*'))) {
        term->openStart = true;
        t.remove(0, 1);
    }
    while (t.endsWith(QLatin1Char('*'))) {
        term->openEnd = true;
        t.chop(1);
    }
    term->word = foldForSearch(t);
}

// One term; false with *error when it looks like a date, an amount or a range that is none.
bool readTerm(const QString& t, SearchTerm* term, QString* error) {
    static const QRegularExpression dayRe(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    static const QRegularExpression dayOfYearRe(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.$"));
    static const QRegularExpression monthRe(QStringLiteral("^(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression yearRe(QStringLiteral("^(19|20)\\d\\d$"));
    static const QRegularExpression compareRe(QStringLiteral("^(>=|<=|>|<)(.*)$"));
    static const QRegularExpression wholeRe(QStringLiteral("^\\d+$"));

    // A starred term is always a word, even "*12". Stars alone leave an empty word, which is
    // refused.
    if (t.startsWith(QLatin1Char('*')) || t.endsWith(QLatin1Char('*'))) {
        readWord(t, term);
        if (term->word.isEmpty()) {
            *error = notUnderstood(t);
            return false;
        }
        return true;
    }
    if (const auto m = dayRe.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // A two-digit year is taken as 20xx: "1.2.99" is 1 February 2099.
        if (m.captured(3).size() == 2)
            year += 2000;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        // Out-of-range parts give an invalid QDate, so "31.02.2024" is refused.
        if (!d.isValid()) {
            *error = noDate(t);
            return false;
        }
        term->kind = SearchTerm::Kind::Day;
        term->day = d;
        return true;
    }
    if (const auto m = dayOfYearRe.match(t); m.hasMatch()) {
        // A leap year, so that "29.02." is a day.
        const QDate d(2000, m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid()) {
            *error = noDate(t);
            return false;
        }
        term->kind = SearchTerm::Kind::DayOfYear;
        term->day = d;
        return true;
    }
    if (const auto m = monthRe.match(t); m.hasMatch()) {
        // Only the month is checked; the four-digit year is taken as typed.
        const int month = m.captured(1).toInt();
        if (month < 1 || month > 12) {
            *error = QStringLiteral("\"") + t + QStringLiteral("\" ist kein gültiger Monat.");
            return false;
        }
        term->kind = SearchTerm::Kind::Month;
        term->day = QDate(m.captured(2).toInt(), month, 1);
        return true;
    }
    // Tried before amounts, so 1900 to 2099 as four plain digits is always a year and never an
    // amount.
    if (yearRe.match(t).hasMatch()) {
        term->kind = SearchTerm::Kind::Year;
        term->day = QDate(t.toInt(), 1, 1);
        return true;
    }
    // A range needs both ends: "50..100"; "50.." and "..100" are refused.
    if (const int dots = int(t.indexOf(QStringLiteral(".."))); dots >= 0) {
        const std::optional<TypedAmount> a = readAmount(t.left(dots)), b = readAmount(t.mid(dots + 2));
        if (!a || !b) {
            *error = notUnderstood(t);
            return false;
        }
        term->kind = SearchTerm::Kind::Amount;
        term->withSign = a->sign || b->sign;
        // The finer unit of the two ends wins, and min/max make "100..50" equal to "50..100".
        term->unit = std::min(a->unit, b->unit);
        term->low = std::min(a->raw, b->raw);
        term->high = std::max(a->raw, b->raw);
        return true;
    }
    // A comparison needs its amount: ">100"; ">" alone is refused.
    if (const auto m = compareRe.match(t); m.hasMatch()) {
        const std::optional<TypedAmount> v = readAmount(m.captured(2));
        if (!v) {
            *error = notUnderstood(t);
            return false;
        }
        const QString op = m.captured(1);
        term->kind = SearchTerm::Kind::Amount;
        term->withSign = v->sign;
        term->unit = v->unit;
        // Unsigned terms compare absolute values, so their open lower bound is 0; signed ones
        // reach down to the negative no-limit.
        const qint64 floor = v->sign ? -kNoLimit : 0;
        // Strict comparisons step by one typed unit: ">100" with unit 100 starts at 100,01, the
        // next value that can show after rounding.
        term->low = op == QLatin1String(">") ? v->raw + v->unit : op == QLatin1String(">=") ? v->raw : floor;
        term->high = op == QLatin1String("<") ? v->raw - v->unit : op == QLatin1String("<=") ? v->raw : kNoLimit;
        return true;
    }
    // "0012" is a number of a text, never an amount.
    const bool leadingZero = t.size() > 1 && t.startsWith(QLatin1Char('0')) && wholeRe.match(t).hasMatch();
    if (const std::optional<TypedAmount> v = leadingZero ? std::nullopt : readAmount(t)) {
        term->low = term->high = v->raw;
        term->withSign = v->sign;
        term->unit = v->unit;
        // Only plain digits become NumberOrWord, which matches an amount or a text. A sign, a
        // comma or grouping dots make the term an amount only.
        if (wholeRe.match(t).hasMatch()) {
            term->kind = SearchTerm::Kind::NumberOrWord;
            term->word = t;
        } else {
            term->kind = SearchTerm::Kind::Amount;
        }
        return true;
    }
    readWord(t, term);
    return true;
}

} // namespace

// A quote ends the current word and toggles quoting; wasQuoted is set on the opening quote, so the
// text inside goes to quoted. An unclosed quote sends the rest of the text to quoted.
SearchQuery SearchQuery::parse(const QString& text) {
    SearchQuery q;
    QStringList words;
    QStringList quoted; // the words written in quotes, taken as they are
    const QString s = text.trimmed();
    QString current;
    bool inQuotes = false, wasQuoted = false;
    auto finish = [&] {
        if (!current.isEmpty()) {
            (wasQuoted ? quoted : words) << current;
        }
        current.clear();
        wasQuoted = false;
    };
    for (const QChar c : s) {
        if (c == QLatin1Char('"')) {
            finish();
            wasQuoted = !inQuotes;
            inQuotes = !inQuotes;
        } else if (c.isSpace() && !inQuotes) {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    for (const QString& w : words) {
        SearchTerm t;
        // The first unreadable word clears every term, sets the error and stops; no later word is
        // read.
        if (!readTerm(w, &t, &q.error)) {
            q.terms.clear();
            return q;
        }
        q.terms << t;
    }
    // Quoted terms always follow the unquoted ones. They are read only as words, so stars still
    // open their ends, and one that ends up empty is dropped without an error.
    for (const QString& w : quoted) {
        SearchTerm t;
        readWord(w.trimmed(), &t);
        if (!t.word.isEmpty())
            q.terms << t;
    }
    return q;
}

// Every term must hold; an empty query matches nothing.
bool matches(const SearchQuery& query, const SearchFields& b) {
    if (query.isEmpty())
        return false;
    auto inTexts = [&](const SearchTerm& t) {
        const TextPattern p = t.pattern();
        return std::any_of(b.texts.begin(), b.texts.end(), [&](const QString& text) { return p.in(text); });
    };
    for (const SearchTerm& t : query.terms) {
        bool ok = false;
        switch (t.kind) {
        case SearchTerm::Kind::Word:
            ok = inTexts(t);
            break;
        case SearchTerm::Kind::NumberOrWord:
            ok = (!b.amountEmpty && t.matchesAmount(b.amount)) || inTexts(t);
            break;
        case SearchTerm::Kind::Amount:
            ok = !b.amountEmpty && t.matchesAmount(b.amount);
            break;
        case SearchTerm::Kind::Day:
        case SearchTerm::Kind::DayOfYear:
        case SearchTerm::Kind::Month:
        case SearchTerm::Kind::Year:
            ok = t.matchesDate(b.date);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// ---- the search over the copy ----------------------------------------------------------------

namespace {

// The reserved rows "Ohne" (sub-category) and "Keine Angabe" (company, cost centre) say
// that a booking has none: they are no text to be found.
constexpr qint32 kPlaceholderKey = 1;

// Per slot of a name table: whether its name holds the pattern.
std::vector<bool> namesHolding(const NameTable& table, const TextPattern& p,
                               const std::function<QString(int slot)>& text, bool withPlaceholder = false) {
    // Key 1 is skipped unless withPlaceholder is set. Each name is folded before the pattern is
    // applied.
    std::vector<bool> out(size_t(table.size()));
    for (int s = 0; s < table.size(); ++s)
        out[size_t(s)] = (withPlaceholder || table.at(s).key != kPlaceholderKey) && p.in(foldForSearch(text(s)));
    return out;
}

// One word of the search: looked for once in the names (per key combination, as rows
// share them) and once in the remarks (as a set of numbers).
struct WordCheck {
    std::vector<quint8> byCombination;
    std::vector<bool> remarkByNr;
    std::vector<bool> remarkByPart; // a part's own remark, by SplitNr

    // remarkByNr is sized by the caller's count of numbers, and remarkByPart by the highest part
    // number plus one.
    WordCheck(const BookingIndex& index, const SearchTerm& term, size_t numbers)
        : remarkByNr(numbers), remarkByPart(size_t(index.highestPartNr()) + 1) {
        const TextPattern p = term.pattern();
        // Builds a name reader for a table, capturing it by reference; the index's tables outlive
        // this constructor.
        const auto name = [](const NameTable& t) { return [&t](int s) { return t.at(s).name; }; };
        // Main categories have no placeholder: number 1 is a category like any other.
        const std::vector<bool> main = namesHolding(index.mains(), p, name(index.mains()), true);
        const std::vector<bool> sub = namesHolding(index.subs(), p, name(index.subs()));
        const std::vector<bool> company = namesHolding(index.companies(), p, name(index.companies()));
        const NameTable& centres = index.costCentres();
        // Description and contract number are two texts: a phrase does not run from one into the other.
        const std::vector<bool> centre = namesHolding(centres, p, [&](int s) { return centres.at(s).name; });
        const std::vector<bool> contract =
            namesHolding(centres, p, [&](int s) { return index.customerNumber(centres.at(s).key); });
        // A key the table does not know never holds.
        auto holds = [](const std::vector<bool>& bySlot, const NameTable& table, qint32 key) {
            const int s = table.slotOf(key);
            return s >= 0 && bySlot[size_t(s)];
        };
        const KeyCombinations& keys = index.combinations();
        byCombination.resize(keys.size());
        // Deciding names once per combination makes each row's name check a single lookup.
        for (size_t id = 0; id < keys.size(); ++id) {
            const RowKeys& k = keys.at(quint32(id));
            byCombination[id] = holds(main, index.mains(), k.category) ||
                                holds(sub, index.subs(), k.subcategory) ||
                                holds(company, index.companies(), k.company) ||
                                holds(centre, centres, k.costCentre) || holds(contract, centres, k.costCentre);
        }
        // Remark hits outside the sized range are ignored.
        index.remarks().find(p, [&](qint32 nr) {
            if (nr >= 0 && size_t(nr) < remarkByNr.size())
                remarkByNr[size_t(nr)] = true;
        });
        index.partRemarks().find(p, [&](qint32 nr) {
            if (nr >= 0 && size_t(nr) < remarkByPart.size())
                remarkByPart[size_t(nr)] = true;
        });
    }

    // A part row reads its payment's remark beside its own.
    bool holds(const IndexRow& r, qint32 splitNr) const {
        // r.nr must lie within remarkByNr; an out-of-range or zero splitNr only skips the part's
        // own remark.
        return byCombination[r.keys] || remarkByNr[size_t(r.nr)] ||
               (splitNr > 0 && size_t(splitNr) < remarkByPart.size() && remarkByPart[size_t(splitNr)]);
    }
};

// A date term as the Julian days it takes, over the days the copy spans.
struct DayCheck {
    // The defaults form an empty range, so a check left unfilled holds for no day.
    qint64 first = 0, last = -1; // a range of days
    qint64 base = 0;
    std::vector<bool> byDay; // DayOfYear: every day of the span

    DayCheck(const SearchTerm& t, const std::vector<IndexRow>& rows) {
        // Marks the given day in each year of the copy's span. A day that does not exist that
        // year, such as 29 February, is skipped, and a copy without dated rows leaves the check
        // empty.
        if (t.kind == SearchTerm::Kind::DayOfYear) {
            // The rows are in date order; those without a date come first.
            const auto dated = std::find_if(rows.begin(), rows.end(), [](const IndexRow& r) { return r.hasDate(); });
            if (dated == rows.end())
                return;
            // rows.back() carries the latest date because the rows are in date order.
            const QDate from = dated->date(), to = rows.back().date();
            base = from.toJulianDay();
            byDay.resize(size_t(to.toJulianDay() - base + 1));
            for (int y = from.year(); y <= to.year(); ++y) {
                const QDate d(y, t.day.month(), t.day.day());
                if (d.isValid() && d >= from && d <= to)
                    byDay[size_t(d.toJulianDay() - base)] = true;
            }
            return;
        }
        // Turns the term into a closed range of days: Day is one day, Month runs to its last day
        // (2.2024 runs from 1 to 29 February 2024) and Year runs to 31 December.
        const QDate lastDay = t.kind == SearchTerm::Kind::Day     ? t.day
                              : t.kind == SearchTerm::Kind::Month ? t.day.addMonths(1).addDays(-1)
                                                                  : t.day.addYears(1).addDays(-1);
        first = t.day.toJulianDay();
        last = lastDay.toJulianDay();
    }

    bool holds(const IndexRow& r) const {
        if (!r.hasDate())
            return false;
        if (!byDay.empty()) {
            const qint64 at = qint64(r.day) - base;
            // Days outside the span never hold.
            return at >= 0 && at < qint64(byDay.size()) && byDay[size_t(at)];
        }
        return r.day >= first && r.day <= last;
    }
};

} // namespace

std::shared_ptr<const SearchHits> findBookings(const BookingIndex& index, const SearchQuery& query) {
    const std::vector<IndexRow>& rows = index.rows();
    const qint64 highest = std::max<qint64>(0, index.highestNr());
    // Sized by the highest booking number, and never below one slot.
    std::vector<bool> hits(size_t(highest) + 1);
    int count = 0;
    if (query.isEmpty())
        return std::make_shared<SearchHits>(std::move(hits), 0);

    const int terms = int(query.terms.size());
    // The checks are built once per term, not once per row. Amount ranges are computed for every
    // term, but only the amount kinds read them.
    std::vector<std::optional<WordCheck>> words(static_cast<size_t>(terms));
    std::vector<std::optional<DayCheck>> days(static_cast<size_t>(terms));
    std::vector<std::pair<qint64, qint64>> amounts(static_cast<size_t>(terms));
    for (int i = 0; i < terms; ++i) {
        const SearchTerm& t = query.terms.at(i);
        amounts[size_t(i)] = t.storedRange();
        if (t.kind == SearchTerm::Kind::Word || t.kind == SearchTerm::Kind::NumberOrWord)
            words[size_t(i)].emplace(index, t, hits.size());
        else if (t.kind != SearchTerm::Kind::Amount)
            days[size_t(i)].emplace(t, rows);
    }

    // Compares the raw stored amount with the widened range, which gives the same answer as
    // matchesAmount without rounding each row.
    auto amountHolds = [&](const SearchTerm& t, int i, const IndexRow& r) {
        if (r.amountEmpty())
            return false;
        const qint64 a = index.amount(r);
        const qint64 v = t.withSign ? a : std::llabs(a);
        return v >= amounts[size_t(i)].first && v <= amounts[size_t(i)].second;
    };
    // Parts are matched to PartRefs by position: a split payment's row jumps to its first part,
    // and each following part row takes the next PartRef's SplitNr.
    std::vector<bool> partHits(size_t(index.highestPartNr()) + 1);
    const std::vector<PartRef>& parts = index.parts();
    size_t partAt = 0;
    for (const IndexRow& r : rows) {
        qint32 splitNr = 0;
        if (r.isSplit()) {
            partAt = index.partsOf(r.nr).first;
        } else if (r.isPart()) {
            splitNr = partAt < parts.size() ? parts[partAt].splitNr : 0;
            ++partAt;
        }
        // Rows with negative numbers are skipped only after the part walk has advanced, so the
        // walk stays in step.
        if (r.nr < 0)
            continue;
        bool ok = true;
        // Stops at the first term that fails.
        for (int i = 0; ok && i < terms; ++i) {
            const SearchTerm& t = query.terms.at(i);
            switch (t.kind) {
            case SearchTerm::Kind::Word:
                ok = words[size_t(i)]->holds(r, splitNr);
                break;
            case SearchTerm::Kind::NumberOrWord:
                ok = amountHolds(t, i, r) || words[size_t(i)]->holds(r, splitNr);
                break;
            case SearchTerm::Kind::Amount:
                ok = amountHolds(t, i, r);
                break;
            default:
                ok = days[size_t(i)]->holds(r);
                break;
            }
        }
        if (!ok)
            continue;
        // A matching part marks its SplitNr and also its payment's number, which is counted only
        // once.
        if (splitNr > 0 && size_t(splitNr) < partHits.size())
            partHits[size_t(splitNr)] = true;
        if (!hits[size_t(r.nr)]) {
            hits[size_t(r.nr)] = true;
            ++count;
        }
    }
    return std::make_shared<SearchHits>(std::move(hits), count, std::move(partHits));
}

std::shared_ptr<const SearchHits> findBookings(Book& book, const SearchQuery& query) {
    // An empty query gives empty hit vectors and no database read.
    if (query.isEmpty())
        return std::make_shared<SearchHits>(std::vector<bool>(), 0);
    // The placeholder rows (number 1 of sub-categories, companies and cost centres) are
    // no texts, as in the copy.
    RawStatement st(book, "select z.Nr, z.Zahlungsdatum, z.Zahlungsbetrag, z.Infos, h.Hauptkategorie, "
                          "case when z.Unterkat_id = 1 then null else u.Unterkategorie end, "
                          "case when z.Adressen_id = 1 then null else a.Firma end, "
                          "case when z.Kundennummer_id = 1 then null else k.Beschreibung end, "
                          "case when z.Kundennummer_id = 1 then null else k.Kundennummer end "
                          "from Zahlungen_TB z "
                          "left join Hauptkat h on h.KategorieNr = z.Kat_id "
                          "left join Unterkat u on u.Nr = z.Unterkat_id "
                          "left join Adressen_TB a on a.AdressenNr = z.Adressen_id "
                          "left join Kundennummer_TB k on k.KundenNr = z.Kundennummer_id");
    // The hit vectors grow on demand because the highest numbers are not known in advance.
    std::vector<bool> hits, partHits;
    int count = 0;
    SearchFields f;
    auto found = [&](qint64 nr, qint64 splitNr) {
        if (splitNr > 0) {
            if (size_t(splitNr) >= partHits.size())
                partHits.resize(size_t(splitNr) + 1);
            partHits[size_t(splitNr)] = true;
        }
        if (size_t(nr) >= hits.size())
            hits.resize(size_t(nr) + 1);
        if (!hits[size_t(nr)]) {
            hits[size_t(nr)] = true;
            ++count;
        }
    };
    while (st.step()) {
        const qint64 nr = st.integer(0);
        f.date = StoredValues::date(st.get(), 1);
        f.amountEmpty = st.isNull(2);
        f.amount = f.amountEmpty ? 0 : Money::fromDouble(st.real(2)).raw();
        f.texts.clear();
        // Six texts: the remark, the main category, the sub-category, the company, the cost
        // centre's description and its contract number. A NULL column is an empty text, and the
        // rest are folded for search.
        for (int c = 3; c <= 8; ++c)
            f.texts << (st.isNull(c) ? QString() : foldForSearch(st.text(c)));
        if (nr >= 0 && matches(query, f))
            found(nr, 0);
    }
    // Without split parts there is nothing more to read.
    if (!hasSplitParts(book))
        return std::make_shared<SearchHits>(std::move(hits), count, std::move(partHits));
    // A part: its own amount, categories and remark, its payment's date, remark, company and
    // cost centre.
    RawStatement parts(book, "select z.Nr, z.Zahlungsdatum, s.Betrag, s.Infos, z.Infos, h.Hauptkategorie, "
                             "case when s.Unterkat_id = 1 then null else u.Unterkategorie end, "
                             "case when z.Adressen_id = 1 then null else a.Firma end, "
                             "case when z.Kundennummer_id = 1 then null else k.Beschreibung end, "
                             "case when z.Kundennummer_id = 1 then null else k.Kundennummer end, s.SplitNr "
                             "from Splitbuchungen_TB s join Zahlungen_TB z on z.Nr = s.Zahlungs_Nr "
                             "left join Hauptkat h on h.KategorieNr = s.Kat_id "
                             "left join Unterkat u on u.Nr = s.Unterkat_id "
                             "left join Adressen_TB a on a.AdressenNr = z.Adressen_id "
                             "left join Kundennummer_TB k on k.KundenNr = z.Kundennummer_id");
    while (parts.step()) {
        const qint64 nr = parts.integer(0);
        f.date = StoredValues::date(parts.get(), 1);
        f.amountEmpty = parts.isNull(2);
        f.amount = f.amountEmpty ? 0 : Money::fromDouble(parts.real(2)).raw();
        f.texts.clear();
        // Seven texts: the part's remark, the payment's remark, the part's categories, and the
        // payment's company and cost centre texts.
        for (int c = 3; c <= 9; ++c)
            f.texts << (parts.isNull(c) ? QString() : foldForSearch(parts.text(c)));
        if (nr >= 0 && matches(query, f))
            found(nr, parts.integer(10));
    }
    return std::make_shared<SearchHits>(std::move(hits), count, std::move(partHits));
}

} // namespace Bookings
