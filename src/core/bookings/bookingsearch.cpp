#include "bookingsearch.h"

#include "app/money.h"
#include "bookingindex.h"
#include "store/rawstatement.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Bookings {

QString foldForSearch(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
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

// ---- terms ---------------------------------------------------------------------------------

bool SearchTerm::matchesAmount(qint64 amount) const {
    const qint64 v = withSign ? amount : std::llabs(amount);
    return v >= low && v <= high;
}

bool SearchTerm::matchesDate(const QDate& date) const {
    if (!date.isValid())
        return false;
    switch (kind) {
    case Kind::Day:
        return date == day;
    case Kind::Month:
        return date.year() == day.year() && date.month() == day.month();
    case Kind::Year:
        return date.year() == day.year();
    default:
        return false;
    }
}

namespace {

constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max() / 4;

// "12", "12,5", "1.234,50", "-12,50", "+3": the amount in ten-thousandths.
bool readAmount(const QString& text, qint64* raw, bool* sign) {
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+)(?:,(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    if (whole.size() > 12)
        return false;
    const QString fraction = m.captured(3).leftJustified(4, QLatin1Char('0'));
    qint64 v = whole.toLongLong() * Money::kScale + fraction.toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        v = -v;
    *raw = v;
    *sign = !m.captured(1).isEmpty();
    return true;
}

QString notUnderstood(const QString& term) {
    return QStringLiteral("\"") + term + QStringLiteral("\" ist als Suchbegriff nicht zu lesen.");
}

// One term; false with *error when it looks like a date or an amount that is none.
bool readTerm(const QString& t, SearchTerm* term, QString* error) {
    static const QRegularExpression dayRe(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    static const QRegularExpression monthRe(QStringLiteral("^(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression yearRe(QStringLiteral("^(19|20)\\d\\d$"));
    static const QRegularExpression compareRe(QStringLiteral("^(>=|<=|>|<)(.+)$"));
    static const QRegularExpression wholeRe(QStringLiteral("^\\d+$"));

    if (const auto m = dayRe.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += 2000;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid()) {
            *error = QStringLiteral("\"") + t + QStringLiteral("\" ist kein gültiges Datum.");
            return false;
        }
        term->kind = SearchTerm::Kind::Day;
        term->day = d;
        return true;
    }
    if (const auto m = monthRe.match(t); m.hasMatch()) {
        const int month = m.captured(1).toInt();
        if (month < 1 || month > 12) {
            *error = QStringLiteral("\"") + t + QStringLiteral("\" ist kein gültiger Monat.");
            return false;
        }
        term->kind = SearchTerm::Kind::Month;
        term->day = QDate(m.captured(2).toInt(), month, 1);
        return true;
    }
    if (yearRe.match(t).hasMatch()) {
        term->kind = SearchTerm::Kind::Year;
        term->day = QDate(t.toInt(), 1, 1);
        return true;
    }
    if (const int dots = int(t.indexOf(QStringLiteral(".."))); dots > 0) {
        qint64 a = 0, b = 0;
        bool signA = false, signB = false;
        if (!readAmount(t.left(dots), &a, &signA) || !readAmount(t.mid(dots + 2), &b, &signB)) {
            *error = notUnderstood(t);
            return false;
        }
        term->kind = SearchTerm::Kind::Amount;
        term->withSign = signA || signB;
        term->low = std::min(a, b);
        term->high = std::max(a, b);
        return true;
    }
    if (const auto m = compareRe.match(t); m.hasMatch()) {
        qint64 v = 0;
        bool sign = false;
        if (!readAmount(m.captured(2), &v, &sign)) {
            *error = notUnderstood(t);
            return false;
        }
        const QString op = m.captured(1);
        term->kind = SearchTerm::Kind::Amount;
        term->withSign = sign;
        const qint64 floor = sign ? -kNoLimit : 0;
        term->low = op == QLatin1String(">") ? v + 1 : op == QLatin1String(">=") ? v : floor;
        term->high = op == QLatin1String("<") ? v - 1 : op == QLatin1String("<=") ? v : kNoLimit;
        return true;
    }
    qint64 v = 0;
    bool sign = false;
    if (readAmount(t, &v, &sign)) {
        term->low = term->high = v;
        term->withSign = sign;
        if (wholeRe.match(t).hasMatch()) {
            term->kind = SearchTerm::Kind::NumberOrWord;
            term->word = t;
        } else {
            term->kind = SearchTerm::Kind::Amount;
        }
        return true;
    }
    term->kind = SearchTerm::Kind::Word;
    term->word = foldForSearch(t);
    return true;
}

} // namespace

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
        if (!readTerm(w, &t, &q.error)) {
            q.terms.clear();
            return q;
        }
        q.terms << t;
    }
    for (const QString& w : quoted) {
        SearchTerm t;
        t.word = foldForSearch(w.simplified());
        if (!t.word.isEmpty())
            q.terms << t;
    }
    return q;
}

bool matches(const SearchQuery& query, const SearchFields& b) {
    if (query.isEmpty())
        return false;
    auto inTexts = [&](const QString& word) {
        return std::any_of(b.texts.begin(), b.texts.end(),
                           [&](const QString& t) { return t.contains(word); });
    };
    for (const SearchTerm& t : query.terms) {
        bool ok = false;
        switch (t.kind) {
        case SearchTerm::Kind::Word:
            ok = inTexts(t.word);
            break;
        case SearchTerm::Kind::NumberOrWord:
            ok = (!b.amountEmpty && t.matchesAmount(b.amount)) || inTexts(t.word);
            break;
        case SearchTerm::Kind::Amount:
            ok = !b.amountEmpty && t.matchesAmount(b.amount);
            break;
        case SearchTerm::Kind::Day:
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

void BookingSearch::prepare(Book& book, const BookingIndex& index) {
    if (prepared(index))
        return;
    std::vector<std::pair<qint32, QString>> remarks;
    RawStatement st(book, "select Nr, Infos from Zahlungen_TB where Infos is not null and Infos <> ''");
    while (st.step()) {
        QString folded = foldForSearch(st.text(1));
        if (!folded.isEmpty())
            remarks.emplace_back(qint32(st.integer(0)), std::move(folded));
    }
    m_remarks = std::move(remarks);
    m_generation = index.generation();
    m_index = &index;
}

bool BookingSearch::prepared(const BookingIndex& index) const {
    return m_index == &index && m_generation == index.generation();
}

namespace {

// Per word: which names of a table hold it, by slot.
std::vector<bool> namesHolding(const NameTable& table, const QString& word,
                               const std::function<QString(int slot)>& text) {
    std::vector<bool> out(size_t(table.size()));
    for (int s = 0; s < table.size(); ++s)
        out[size_t(s)] = foldForSearch(text(s)).contains(word);
    return out;
}

// One word of the search: looked for once in the names (per key combination, as rows
// share them) and once in the remarks (as a set of numbers).
class WordCheck {
public:
    WordCheck(const BookingIndex& index, const QString& word,
              const std::vector<std::pair<qint32, QString>>& remarks, size_t numbers)
        : m_index(&index), m_remark(numbers) {
        const auto name = [](const NameTable& t) { return [&t](int s) { return t.at(s).name; }; };
        m_main = namesHolding(index.mains(), word, name(index.mains()));
        m_sub = namesHolding(index.subs(), word, name(index.subs()));
        m_company = namesHolding(index.companies(), word, name(index.companies()));
        const NameTable& centres = index.costCentres();
        m_costCentre = namesHolding(centres, word, [&](int s) {
            return centres.at(s).name + QLatin1Char('\n') + index.customerNumber(centres.at(s).key);
        });
        for (const auto& [nr, text] : remarks)
            if (nr >= 0 && size_t(nr) < m_remark.size() && text.contains(word))
                m_remark[size_t(nr)] = true;
    }

    bool holds(const IndexRow& r) {
        if (m_remark[size_t(r.nr)])
            return true;
        if (r.keys >= m_combination.size())
            m_combination.resize(size_t(r.keys) + 64, qint8(-1));
        qint8& known = m_combination[r.keys];
        if (known < 0) {
            const RowKeys& k = m_index->keys(r);
            known = slotHolds(m_main, m_index->mains(), k.category) ||
                    slotHolds(m_sub, m_index->subs(), k.subcategory) ||
                    slotHolds(m_company, m_index->companies(), k.company) ||
                    slotHolds(m_costCentre, m_index->costCentres(), k.costCentre);
        }
        return known == 1;
    }

private:
    static bool slotHolds(const std::vector<bool>& bySlot, const NameTable& table, qint32 key) {
        const int s = table.slotOf(key);
        return s >= 0 && bySlot[size_t(s)];
    }

    const BookingIndex* m_index;
    std::vector<bool> m_main, m_sub, m_company, m_costCentre;
    std::vector<qint8> m_combination; // -1 not yet known
    std::vector<bool> m_remark;       // by number
};

// A date term as its range of Julian days.
std::pair<qint64, qint64> dayRange(const SearchTerm& t) {
    if (!t.day.isValid())
        return {0, 0};
    const QDate last = t.kind == SearchTerm::Kind::Day     ? t.day
                       : t.kind == SearchTerm::Kind::Month ? t.day.addMonths(1).addDays(-1)
                                                           : t.day.addYears(1).addDays(-1);
    return {t.day.toJulianDay(), last.toJulianDay()};
}

} // namespace

std::shared_ptr<const SearchHits> BookingSearch::find(const BookingIndex& index,
                                                      const SearchQuery& query) const {
    const std::vector<IndexRow>& rows = index.rows();
    qint32 highest = 0;
    for (const IndexRow& r : rows)
        highest = std::max(highest, r.nr);
    std::vector<bool> hits(size_t(highest) + 1);
    int count = 0;
    if (query.isEmpty())
        return std::make_shared<SearchHits>(std::move(hits), 0);

    // Per term: the check of its word, the range of its days.
    std::vector<std::optional<WordCheck>> words(size_t(query.terms.size()));
    std::vector<std::pair<qint64, qint64>> days(size_t(query.terms.size()));
    for (int i = 0; i < query.terms.size(); ++i) {
        const SearchTerm& t = query.terms.at(i);
        if (t.kind == SearchTerm::Kind::Word || t.kind == SearchTerm::Kind::NumberOrWord)
            words[size_t(i)].emplace(index, t.word, m_remarks, hits.size());
        days[size_t(i)] = dayRange(t);
    }

    for (const IndexRow& r : rows) {
        bool ok = true;
        for (int i = 0; ok && i < query.terms.size(); ++i) {
            const SearchTerm& t = query.terms.at(i);
            switch (t.kind) {
            case SearchTerm::Kind::Word:
                ok = words[size_t(i)]->holds(r);
                break;
            case SearchTerm::Kind::NumberOrWord:
                ok = (!r.amountEmpty() && t.matchesAmount(index.amount(r))) || words[size_t(i)]->holds(r);
                break;
            case SearchTerm::Kind::Amount:
                ok = !r.amountEmpty() && t.matchesAmount(index.amount(r));
                break;
            case SearchTerm::Kind::Day:
            case SearchTerm::Kind::Month:
            case SearchTerm::Kind::Year:
                ok = r.hasDate() && r.day >= days[size_t(i)].first && r.day <= days[size_t(i)].second;
                break;
            }
        }
        if (ok && r.nr >= 0) {
            hits[size_t(r.nr)] = true;
            ++count;
        }
    }
    return std::make_shared<SearchHits>(std::move(hits), count);
}

} // namespace Bookings
