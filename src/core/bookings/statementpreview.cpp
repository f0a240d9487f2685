/*
 * Builds the preview of a read statement by matching each line against the book, then proposing a
 * target for each line that can still be taken. Matching runs in order of strength: the import key
 * first, then a same-day booking of the same amount whose remark carries the line, then the
 * nearest booking of the same amount within kSimilarDays. m_used keeps any booking from being
 * claimed by two lines. Proposals come in stages, and each stage gets only the lines the one
 * before left open: learned rules, then a company named in the counterparty, then the usual target
 * of typed-in remarks. Bookings near the statement come from the ready BookingIndex when there is
 * one, and from Zahlungen_TB otherwise.
 */
#include "statementcatalogue.h"
#include "statementimport.h"

#include "app/clock.h"
#include "bookings/bookingindex.h"
#include "bookings/statementtext.h"
#include "store/periodclosing.h"
#include "store/rawstatement.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace StatementImport {

namespace {

// Days around a statement line in which a booking of the same amount counts as similar.
constexpr int kSimilarDays = 3;
// How far back from a statement's end remarks are searched for the counterparty's name.
constexpr int kRemarkDays = 365;

// The date part of a stored date text as a Julian day; nothing for another form.
std::optional<qint32> storedDay(const RawStatement& st, int c) {
    sqlite3_stmt* row = st.get();
    // The first ten characters are read as an ISO date, so any time text after them is ignored;
    // NULL, numbers and texts shorter than ten bytes give nothing.
    if (sqlite3_column_type(row, c) != SQLITE_TEXT || sqlite3_column_bytes(row, c) < 10)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, c));
    const QDate d = QDate::fromString(QString::fromLatin1(text, 10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return qint32(d.toJulianDay());
}

// A booking near the statement's dates.
struct Candidate {
    // Julian day of the booking, the unit dayRange() searches by.
    qint32 day = 0;
    qint32 nr = 0;
    // Raw Money value, compared directly with StatementLine::amount.raw().
    qint64 amount = 0;
    Target target;
};

std::vector<Candidate> candidatesFromIndex(const Bookings::BookingIndex& index, qint32 fromDay,
                                           qint32 toDay) {
    // The index rows are ordered by dateKey(), which is what lower_bound needs. Because the upper
    // key is taken from toDay + 1, every row of toDay falls inside the range.
    const auto& rows = index.rows();
    const qint64 fromKey = qint64(fromDay) << 17;
    const qint64 toKey = qint64(toDay + 1) << 17;
    auto first = std::lower_bound(rows.begin(), rows.end(), fromKey,
                                  [](const Bookings::IndexRow& r, qint64 k) { return r.dateKey() < k; });
    std::vector<Candidate> out;
    // The rows come out in dateKey order, so the result is sorted by day as dayRange() requires.
    for (auto it = first; it != rows.end() && it->dateKey() < toKey; ++it) {
        // A statement line meets a payment as the bank booked it, never one of its parts.
        if (!it->hasDate() || it->amountEmpty() || it->isPart())
            continue;
        Candidate c;
        c.day = it->day;
        c.nr = it->nr;
        c.amount = index.amount(*it);
        const Bookings::RowKeys& k = index.keys(*it);
        c.target.category = k.category;
        c.target.subcategory = k.subcategory;
        c.target.company = k.company;
        out.push_back(c);
    }
    return out;
}

std::vector<Candidate> candidatesFromBook(Book& book, qint32 fromDay, qint32 toDay) {
    RawStatement st(book, "select Nr, Zahlungsdatum, Zahlungsbetrag, Kat_id, Unterkat_id, Adressen_id "
                          "from Zahlungen_TB where Zahlungsdatum >= ?1 and Zahlungsdatum < ?2");
    // Bounds are ISO texts compared as strings. The upper bound is the day after toDay and
    // excluded, so texts of toDay that carry a time still count.
    st.bind(1, QDate::fromJulianDay(fromDay).toString(Qt::ISODate).toLatin1());
    st.bind(2, QDate::fromJulianDay(toDay + 1).toString(Qt::ISODate).toLatin1());
    std::vector<Candidate> out;
    while (st.step()) {
        const auto day = storedDay(st, 1);
        // Rows whose date text is not an ISO date, or whose amount is NULL, cannot be matched by
        // day or amount and are dropped.
        if (!day || st.isNull(2))
            continue;
        Candidate c;
        c.day = *day;
        c.nr = qint32(st.integer(0));
        c.amount = Money::fromDouble(st.real(2)).raw();
        c.target.category = st.integer(3);
        c.target.subcategory = st.integer(4);
        c.target.company = st.integer(5);
        out.push_back(c);
    }
    // The query gives no order, and dayRange()'s binary search needs the candidates sorted by day.
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.day < b.day; });
    return out;
}

QString normalized(const QString& text) {
    // Collapses runs of whitespace and lowercases, so "  Miete   Juni " and "miete juni" compare
    // equal.
    return text.simplified().toLower();
}

// The booking's remark carries the line: it is the remark the import writes, or it holds
// the purpose (the counterparty for a line without purpose).
bool carriesLine(const QString& info, const StatementLine& line) {
    const QString text = normalized(info);
    if (text.isEmpty())
        return false;
    if (text == normalized(remarkOf(line)))
        return true;
    const QString needle = normalized(line.purpose.isEmpty() ? line.counterparty : line.purpose);
    return needle.size() >= 3 && text.contains(needle);
}

// Words of company names that say nothing about which company it is.
const QSet<QString>& nameNoise() {
    // Built once on first use and shared by every later call; it is compared against the words
    // counterpartyKey() yields.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"gmbh", "mbh", "ag",   "kg",   "ohg", "ug",    "se",   "ev",    "e",
              "v",    "co",  "kgaa", "gbr",  "inc", "ltd",   "llc",  "sarl",  "sa",
              "sca",  "scs", "bv",   "nv",   "und", "der",   "die",  "das",   "haftungsbeschränkt",
              "dr",   "med", "herr", "frau", "fa",  "firma", "sagt", "danke", "et",
              "cie",  "the"})
            s.insert(QString::fromUtf8(w));
        return s;
    }();
    return words;
}

QStringList nameWords(const QString& name) {
    // Splits the counterparty key at spaces and drops noise words, so legal forms and salutations
    // never decide a company match.
    QStringList out;
    for (const QString& w : counterpartyKey(name).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!nameNoise().contains(w))
            out << w;
    return out;
}

// The word a counterparty is searched by in typed remarks: its first telling word.
QString nameToken(const QString& counterparty) {
    // Words shorter than three letters are passed over; an empty result leaves the line out of the
    // remark stage.
    for (const QString& w : nameWords(counterparty))
        if (w.size() >= 3)
            return w;
    return QString();
}

struct Company {
    qint64 nr = 0;
    QStringList words;
    int letters = 0;
};

// The company whose name words all stand in the counterparty; the fullest name wins.
qint64 matchCompany(const std::vector<Company>& companies, const QString& counterparty) {
    // counterparty is already a counterparty key here, and words must be equal to match. A company
    // whose noise-free name has fewer than three letters is skipped, because it would match too
    // many counterparties. On equal letter counts the company read first wins, since only a
    // strictly larger count replaces best.
    const QStringList have = counterparty.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const Company* best = nullptr;
    for (const Company& c : companies) {
        if (c.words.isEmpty() || c.letters < 3)
            continue;
        const bool all =
            std::all_of(c.words.begin(), c.words.end(), [&](const QString& w) { return have.contains(w); });
        if (all && (!best || c.letters > best->letters))
            best = &c;
    }
    return best ? best->nr : 0;
}

struct TargetKey {
    // Ordered lexicographically so that it can key the std::map tallies.
    qint64 kat, unterkat, adressen;
    bool operator<(const TargetKey& o) const {
        return std::tie(kat, unterkat, adressen) < std::tie(o.kat, o.unterkat, o.adressen);
    }
};

// The most frequent target of a tally, when it has at least minCount and half of all.
std::optional<Target> usual(const std::map<TargetKey, int>& tally, int minCount) {
    // Example: the counts {A:3, B:2, C:1} total 6, and 2*3 is not below 6, so A wins. With {A:2,
    // B:2, C:1} the first A in map order is best, but 4 < 5, so there is no result. Ties keep the
    // earlier key in map order.
    int total = 0;
    const std::pair<const TargetKey, int>* best = nullptr;
    for (const auto& e : tally) {
        total += e.second;
        if (!best || e.second > best->second)
            best = &e;
    }
    if (!best || best->second < minCount || 2 * best->second < total)
        return std::nullopt;
    return Target{best->first.kat, best->first.unterkat, best->first.adressen};
}

// Builds the preview of one statement: reads its lines, matches them against the book
// (imported before, booked by hand, similar) and proposes a target for every line that
// can still be taken (learned rules, then the company, then typed-in remarks).
class PreviewBuilder {
public:
    PreviewBuilder(Book& book, const Bookings::BookingIndex* index)
        : m_book(book), m_index(index && index->isReady() ? index : nullptr) {}

    Preview build(const StatementResult& statement, const QString& fileName);

private:
    void readLines(const StatementResult& statement, const QString& fileName);
    void matchImported();
    void matchBooked();
    void matchSimilar();
    // The lines no rule speaks for.
    std::vector<size_t> proposeByRules();
    // The lines whose counterparty names no company with a usual category.
    std::vector<size_t> proposeByCompany(const std::vector<size_t>& open);
    void proposeByRemarks(const std::vector<size_t>& open);
    // How often each company's bookings (or, without any, its cost centres) went to a target.
    void tallyCompanies(std::unordered_map<qint64, std::map<TargetKey, int>>& tally);
    // How often remarks starting with each name token went to a target.
    void tallyRemarks(QHash<QString, std::map<TargetKey, int>>& tally);
    // The candidates within a range of days.
    std::pair<std::vector<Candidate>::const_iterator, std::vector<Candidate>::const_iterator>
    dayRange(qint32 from, qint32 to) const;
    const QString& remarkOf(qint32 nr);

    Book& m_book;
    const Bookings::BookingIndex* m_index; // only when ready
    Preview m_preview;
    Catalogue m_catalogue;
    // Both start at the opposite extreme so the first line sets them. They are only used after
    // build() has checked that there are lines.
    qint32 m_firstDay = std::numeric_limits<qint32>::max();
    qint32 m_lastDay = std::numeric_limits<qint32>::min();
    // Filled in order by matchImported, matchBooked and matchSimilar, so a booking claimed by an
    // earlier step is out of reach for the later ones.
    std::unordered_set<qint32> m_used; // bookings already matched to a line
    std::vector<Candidate> m_near;     // bookings around the statement's dates, by day
    // Prepared on the first remark lookup and released once matchBooked is done.
    std::optional<RawStatement> m_remarkQuery;
    // Remarks by booking number. A missing booking is cached as an empty text, so it is not
    // queried again.
    std::unordered_map<qint32, QString> m_remarks;
};

Preview PreviewBuilder::build(const StatementResult& statement, const QString& fileName) {
    readLines(statement, fileName);
    // An empty statement returns at once: no transaction is opened, and the day bounds are left at
    // their extremes.
    if (m_preview.lines.empty())
        return std::move(m_preview);
    ReadTransaction reading(m_book);
    m_catalogue.load(m_book);
    // Import keys are matched before the candidates, so bookings already imported enter m_used and
    // cannot be claimed again as Booked or Similar.
    matchImported();
    // The candidate range is widened by kSimilarDays on each side, so matchSimilar finds bookings
    // up to that many days beyond the first and the last line.
    m_near = m_index ? candidatesFromIndex(*m_index, m_firstDay - kSimilarDays, m_lastDay + kSimilarDays)
                     : candidatesFromBook(m_book, m_firstDay - kSimilarDays, m_lastDay + kSimilarDays);
    matchBooked();
    matchSimilar();
    // A line of a closed period that is not in the book cannot be booked any more.
    m_preview.closedUntil = PeriodClosing::closedUntil(m_book);
    for (PreviewLine& pl : m_preview.lines)
        if ((pl.match == Match::New || pl.match == Match::Similar) &&
            PeriodClosing::isClosed(m_preview.closedUntil, pl.line.bookingDate)) {
            pl.match = Match::Closed;
            pl.matchedBooking = 0;
        }
    // Imported and Booked lines show the target of their booking as both proposal and choice, even
    // though they cannot be taken.
    for (PreviewLine& pl : m_preview.lines)
        if (pl.match == Match::Imported || pl.match == Match::Booked) {
            pl.source = ProposalSource::Booking;
            pl.chosen = pl.proposal;
        }
    // When rules cover every takeable line, the company and remark stages are skipped with their
    // queries.
    if (const std::vector<size_t> open = proposeByRules(); !open.empty())
        proposeByRemarks(proposeByCompany(open));
    for (PreviewLine& pl : m_preview.lines) {
        if (!pl.canTake())
            continue;
        pl.chosen = pl.proposal;
        // Only New lines start ticked; a Similar line gets its proposal but waits for the user.
        pl.take = pl.match == Match::New;
    }
    return std::move(m_preview);
}

void PreviewBuilder::readLines(const StatementResult& statement, const QString& fileName) {
    Preview& p = m_preview;
    p.fileName = fileName;
    p.format = statement.format;
    p.accountIban = statement.accountIban;
    p.periodFrom = statement.periodFrom;
    p.periodTo = statement.periodTo;
    p.pendingLines = statement.pendingLines;
    // Owner names are reduced to the same sorted-word key as counterparties; names whose key comes
    // out empty are dropped.
    for (const QString& owner : statement.ownerNames)
        if (const QString key = nameKey(counterpartyKey(owner)); !key.isEmpty())
            p.ownerKeys.insert(key);
    p.lines.resize(size_t(statement.lines.size()));
    for (size_t i = 0; i < p.lines.size(); ++i) {
        PreviewLine& pl = p.lines[i];
        pl.line = statement.lines.at(qsizetype(i));
        // The counterparty key and purpose words are computed once here, because the rules and the
        // company stage compare these forms.
        pl.counterparty = counterpartyKey(pl.line.counterparty);
        pl.words = purposeWords(pl.line.purpose);
        const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
        m_firstDay = std::min(m_firstDay, day);
        m_lastDay = std::max(m_lastDay, day);
    }
}

// Lines imported before, by their key.
void PreviewBuilder::matchImported() {
    // Several bookings may carry one key, and a line takes the lowest-numbered one not yet used.
    // Two identical lines with the same key therefore find two bookings, and a third finds none
    // and stays New.
    RawStatement byKey(m_book, "select Nr, Kat_id, Unterkat_id, Adressen_id from Zahlungen_TB "
                               "where Importschluessel = ?1 order by Nr");
    for (PreviewLine& pl : m_preview.lines) {
        // The statement is reset before each bind, so it can be stepped again for the next line.
        byKey.reset();
        byKey.bind(1, pl.line.importKey.toLatin1());
        while (byKey.step()) {
            const qint32 nr = qint32(byKey.integer(0));
            if (m_used.count(nr))
                continue;
            m_used.insert(nr);
            pl.match = Match::Imported;
            pl.matchedBooking = nr;
            pl.proposal = {byKey.integer(1), byKey.integer(2), byKey.integer(3)};
            break;
        }
    }
}

std::pair<std::vector<Candidate>::const_iterator, std::vector<Candidate>::const_iterator>
PreviewBuilder::dayRange(qint32 from, qint32 to) const {
    // Both ends are inclusive: lower_bound finds the first day >= from, upper_bound the first day
    // > to. Example: dayRange(d - 3, d + 3) spans seven days.
    auto a = std::lower_bound(m_near.begin(), m_near.end(), from,
                              [](const Candidate& c, qint32 d) { return c.day < d; });
    auto b = std::upper_bound(a, m_near.end(), to, [](qint32 d, const Candidate& c) { return d < c.day; });
    return {a, b};
}

const QString& PreviewBuilder::remarkOf(qint32 nr) {
    // References into m_remarks stay valid after later insertions, because std::unordered_map
    // never moves its elements on rehash.
    auto it = m_remarks.find(nr);
    if (it == m_remarks.end()) {
        if (!m_remarkQuery)
            m_remarkQuery.emplace(m_book, "select Infos from Zahlungen_TB where Nr = ?1");
        m_remarkQuery->reset();
        m_remarkQuery->bind(1, nr);
        it = m_remarks.emplace(nr, m_remarkQuery->step() ? m_remarkQuery->text(0) : QString()).first;
    }
    return it->second;
}

// Bookings of the same date and amount that carry the line's purpose.
void PreviewBuilder::matchBooked() {
    for (PreviewLine& pl : m_preview.lines) {
        // Only lines still New are considered, so an imported line is never matched a second time.
        if (pl.match != Match::New)
            continue;
        const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
        const auto [a, b] = dayRange(day, day);
        for (auto it = a; it != b; ++it) {
            // The remark is read only when the amount matches and the booking is free, because the
            // || short-circuits. The first fitting booking of the day wins.
            if (it->amount != pl.line.amount.raw() || m_used.count(it->nr) ||
                !carriesLine(remarkOf(it->nr), pl.line))
                continue;
            m_used.insert(it->nr);
            pl.match = Match::Booked;
            pl.matchedBooking = it->nr;
            pl.proposal = it->target;
            break;
        }
    }
    // Only the prepared statement is dropped; the cached remarks stay in m_remarks.
    m_remarkQuery.reset();
}

// Bookings of the same amount a few days apart; the nearest wins.
void PreviewBuilder::matchSimilar() {
    for (PreviewLine& pl : m_preview.lines) {
        // Unlike Booked, no text is compared here, and the proposal is not taken from the booking;
        // the proposal stages decide the target.
        if (pl.match != Match::New)
            continue;
        const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
        const auto [a, b] = dayRange(day - kSimilarDays, day + kSimilarDays);
        const Candidate* nearest = nullptr;
        // Ties keep the earlier candidate in day order because the comparison is strict. For
        // example, of bookings two days before and two days after, the one before wins.
        for (auto it = a; it != b; ++it)
            if (it->amount == pl.line.amount.raw() && !m_used.count(it->nr) &&
                (!nearest || std::abs(it->day - day) < std::abs(nearest->day - day)))
                nearest = &*it;
        if (nearest) {
            m_used.insert(nearest->nr);
            pl.match = Match::Similar;
            pl.matchedBooking = nearest->nr;
        }
    }
}

// Returns the indices of takeable lines no usable rule covers. A rule whose target the catalogue
// rejects leaves its line open as if no rule had spoken.
std::vector<size_t> PreviewBuilder::proposeByRules() {
    ImportRules rules;
    rules.load(m_book);
    std::vector<size_t> open;
    for (size_t i = 0; i < m_preview.lines.size(); ++i) {
        PreviewLine& pl = m_preview.lines[i];
        if (!pl.canTake())
            continue;
        if (const Rule* r = rules.propose(pl.counterparty, pl.words)) {
            if (const auto t = m_catalogue.valid(r->target)) {
                pl.proposal = *t;
                pl.source = ProposalSource::Rule;
                pl.ruleNr = r->nr;
                continue;
            }
        }
        open.push_back(i);
    }
    return open;
}

std::vector<size_t> PreviewBuilder::proposeByCompany(const std::vector<size_t>& open) {
    std::vector<Company> companies;
    {
        // AdressenNr 1 is left out of the company match.
        RawStatement c(m_book, "select AdressenNr, Firma from Adressen_TB where AdressenNr <> 1");
        while (c.step()) {
            Company co;
            co.nr = c.integer(0);
            co.words = nameWords(c.text(1));
            for (const QString& w : std::as_const(co.words))
                co.letters += int(w.size());
            companies.push_back(std::move(co));
        }
    }
    // Each distinct counterparty is matched against the companies only once, however many lines
    // share it.
    QHash<QString, qint64> companyOf; // counterparty -> company (0: none)
    std::unordered_map<qint64, std::map<TargetKey, int>> tally;
    for (size_t i : open) {
        const QString& cp = m_preview.lines[i].counterparty;
        if (cp.isEmpty() || companyOf.contains(cp))
            continue;
        const qint64 nr = matchCompany(companies, cp);
        companyOf.insert(cp, nr);
        if (nr != 0)
            tally[nr];
    }
    if (!tally.empty())
        tallyCompanies(tally);

    std::vector<size_t> stillOpen;
    for (size_t i : open) {
        PreviewLine& pl = m_preview.lines[i];
        const qint64 company = companyOf.value(pl.counterparty);
        if (company != 0) {
            // Here a single booking is enough for a company's usual target, as long as it holds at
            // least half of the company's count.
            const auto t = usual(tally[company], 1);
            const auto v = t ? m_catalogue.valid(*t) : std::nullopt;
            // A company without a valid usual target still leaves its number in the proposal, with
            // category 0 and subcategory 1. Its line stays open, so the remark stage may still
            // supply a category.
            pl.proposal = v ? *v : Target{0, 1, company};
            pl.source = ProposalSource::Company;
            if (v)
                continue;
        }
        stillOpen.push_back(i);
    }
    return stillOpen;
}

void PreviewBuilder::tallyCompanies(std::unordered_map<qint64, std::map<TargetKey, int>>& tally) {
    if (m_index) {
        // The index path scans every row once and counts only the companies already in the tally;
        // parts are skipped, as in the candidates.
        for (const Bookings::IndexRow& r : m_index->rows()) {
            if (r.isPart())
                continue;
            const Bookings::RowKeys& k = m_index->keys(r);
            if (const auto it = tally.find(k.company); it != tally.end())
                ++it->second[{k.category, k.subcategory, k.company}];
        }
    } else {
        RawStatement byCompany(m_book, "select Kat_id, Unterkat_id, count(*) from Zahlungen_TB where "
                                       "Adressen_id = ?1 group by Kat_id, Unterkat_id");
        for (auto& [nr, counts] : tally) {
            byCompany.reset();
            byCompany.bind(1, nr);
            while (byCompany.step())
                counts[{byCompany.integer(0), byCompany.integer(1), nr}] = int(byCompany.integer(2));
        }
    }
    // A company without bookings yet: the categories of its cost centres.
    RawStatement centres(m_book,
                         "select hauptkat_id, unterkat_id from Kundennummer_TB where Adressen_id = ?1 "
                         "and not inaktiv");
    // Only companies that got no count at all fall back to their active cost centres, each of
    // which counts once.
    for (auto& [nr, counts] : tally) {
        if (!counts.empty())
            continue;
        centres.reset();
        centres.bind(1, nr);
        while (centres.step())
            ++counts[{centres.integer(0), centres.integer(1), nr}];
    }
}

void PreviewBuilder::proposeByRemarks(const std::vector<size_t>& open) {
    QHash<QString, std::map<TargetKey, int>> tally;
    // Tokens are gathered first, so tallyRemarks() reads the remarks in a single pass for all
    // lines.
    for (size_t i : open)
        if (const QString token = nameToken(m_preview.lines[i].line.counterparty); !token.isEmpty())
            tally[token];
    if (!tally.isEmpty())
        tallyRemarks(tally);
    for (size_t i : open) {
        PreviewLine& pl = m_preview.lines[i];
        const QString token = nameToken(pl.line.counterparty);
        if (token.isEmpty())
            continue;
        // At least two remarks must agree, and the winner must hold half of all remarks counted
        // for the token.
        const auto t = usual(tally.value(token), 2);
        const auto v = t ? m_catalogue.valid(*t) : std::nullopt;
        if (!v)
            continue;
        // A company set by the company stage wins over the one the remark bookings carry. When
        // that company is 1, the remarks' company is taken instead.
        const qint64 company = pl.proposal.company;
        pl.proposal = *v;
        if (company != 1)
            pl.proposal.company = company;
        pl.source = ProposalSource::Remarks;
    }
}

// Remarks of the year up to the statement's end and of the bookings since.
void PreviewBuilder::tallyRemarks(QHash<QString, std::map<TargetKey, int>>& tally) {
    RawStatement st(m_book, "select Kat_id, Unterkat_id, Adressen_id, substr(Infos, 1, 80) from Zahlungen_TB "
                            "where Zahlungsdatum >= ?1 and Zahlungsdatum < ?2 and Infos <> ''");
    // The window runs from kRemarkDays before the statement's last day up to and including
    // whichever is later, that day or today.
    const qint32 until = std::max(m_lastDay, qint32(Clock::today().toJulianDay()));
    st.bind(1, QDate::fromJulianDay(m_lastDay - kRemarkDays).toString(Qt::ISODate).toLatin1());
    st.bind(2, QDate::fromJulianDay(until + 1).toString(Qt::ISODate).toLatin1());
    while (st.step()) {
        // Only the first 80 characters are fetched, which is enough for the first four words.
        // Lowercasing them matches the lowercase tokens.
        const QString text = st.text(3).toLower();
        // The first four words of the remark.
        int words = 0;
        QString word;
        // Words are runs of letters and digits. The extra position at text.size() acts as a space
        // that ends the last word. Example: "bäcker-shop, brot" yields "bäcker", "shop", "brot". A
        // token anywhere among the first four words counts the booking's target, and a repeated
        // word counts it twice.
        for (qsizetype k = 0; k <= text.size() && words < 4; ++k) {
            const QChar c = k < text.size() ? text.at(k) : QChar(u' ');
            if (c.isLetterOrNumber()) {
                word += c;
                continue;
            }
            if (word.isEmpty())
                continue;
            ++words;
            if (const auto it = tally.find(word); it != tally.end())
                ++(*it)[{st.integer(0), st.integer(1), st.integer(2)}];
            word.clear();
        }
    }
}

} // namespace

int Preview::count(Match m) const {
    // Counts lines by how they matched, for the preview's summary.
    return int(std::count_if(lines.begin(), lines.end(), [m](const PreviewLine& l) { return l.match == m; }));
}

int Preview::taken() const {
    // Counts the lines currently ticked for writing, whatever their match.
    return int(std::count_if(lines.begin(), lines.end(), [](const PreviewLine& l) { return l.take; }));
}

Preview buildPreview(Book& book, const Bookings::BookingIndex* index, const StatementResult& statement,
                     const QString& fileName) {
    // A fresh builder per call, so no matching state carries over between statements.
    return PreviewBuilder(book, index).build(statement, fileName);
}

QList<int> spreadTarget(Preview& preview, int line) {
    QList<int> changed;
    // An index out of range, an empty counterparty or no chosen target leaves everything unchanged
    // and returns an empty list.
    if (line < 0 || size_t(line) >= preview.lines.size())
        return changed;
    const PreviewLine& from = preview.lines[size_t(line)];
    if (from.counterparty.isEmpty() || !from.chosen.isSet())
        return changed;
    for (size_t i = 0; i < preview.lines.size(); ++i) {
        PreviewLine& pl = preview.lines[i];
        // Only lines with no chosen target are filled, so a choice the user already made is never
        // overwritten; take is left as it was.
        if (int(i) == line || !pl.canTake() || pl.chosen.isSet() || pl.counterparty != from.counterparty)
            continue;
        pl.chosen = from.chosen;
        changed << int(i);
    }
    return changed;
}

} // namespace StatementImport
