#include "statementimport.h"

#include "app/clock.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingindex.h"
#include "bookings/statementreader.h"
#include "bookings/statementtext.h"
#include "store/engineerror.h"
#include "store/query.h"
#include "store/rawstatement.h"
#include "store/sqlfunctions.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <map>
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
    qint32 day = 0;
    qint32 nr = 0;
    qint64 amount = 0;
    Target target;
};

std::vector<Candidate> candidatesFromIndex(const Bookings::BookingIndex& index, qint32 fromDay,
                                           qint32 toDay) {
    const auto& rows = index.rows();
    const qint64 fromKey = qint64(fromDay) << 17;
    const qint64 toKey = qint64(toDay + 1) << 17;
    auto first = std::lower_bound(rows.begin(), rows.end(), fromKey,
                                  [](const Bookings::IndexRow& r, qint64 k) { return r.dateKey() < k; });
    std::vector<Candidate> out;
    for (auto it = first; it != rows.end() && it->dateKey() < toKey; ++it) {
        if (!it->hasDate() || it->amountEmpty())
            continue;
        Candidate c;
        c.day = it->day;
        c.nr = it->nr;
        c.amount = index.amount(*it);
        const Bookings::RowKeys& k = index.keys(*it);
        c.target.kat = k.kat;
        c.target.unterkat = k.unterkat;
        c.target.adressen = k.adressen;
        out.push_back(c);
    }
    return out;
}

std::vector<Candidate> candidatesFromBook(Book& book, qint32 fromDay, qint32 toDay) {
    RawStatement st(book, "select Nr, Zahlungsdatum, Zahlungsbetrag, Kat_id, Unterkat_id, Adressen_id "
                          "from Zahlungen_TB where Zahlungsdatum >= ?1 and Zahlungsdatum < ?2");
    st.bind(1, QDate::fromJulianDay(fromDay).toString(Qt::ISODate).toLatin1());
    st.bind(2, QDate::fromJulianDay(toDay + 1).toString(Qt::ISODate).toLatin1());
    std::vector<Candidate> out;
    while (st.step()) {
        const auto day = storedDay(st, 1);
        if (!day || st.isNull(2))
            continue;
        Candidate c;
        c.day = *day;
        c.nr = qint32(st.integer(0));
        c.amount = Money::fromDouble(st.real(2)).raw();
        c.target.kat = st.integer(3);
        c.target.unterkat = st.integer(4);
        c.target.adressen = st.integer(5);
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.day < b.day; });
    return out;
}

QString normalized(const QString& text) {
    return text.simplified().toLower();
}

// The booking's remark carries the line: it is the remark the import writes, or it holds
// the purpose (the counterparty for a line without purpose).
bool carriesLine(const QString& infos, const StatementLine& line) {
    const QString text = normalized(infos);
    if (text.isEmpty())
        return false;
    if (text == normalized(remarkOf(line)))
        return true;
    const QString needle = normalized(line.purpose.isEmpty() ? line.counterparty : line.purpose);
    return needle.size() >= 3 && text.contains(needle);
}

// Words of company names that say nothing about which company it is.
const QSet<QString>& nameNoise() {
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
    QStringList out;
    for (const QString& w : counterpartyKey(name).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!nameNoise().contains(w))
            out << w;
    return out;
}

// The word a counterparty is searched by in typed remarks: its first telling word.
QString nameToken(const QString& counterparty) {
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
    qint64 kat, unterkat, adressen;
    bool operator<(const TargetKey& o) const {
        return std::tie(kat, unterkat, adressen) < std::tie(o.kat, o.unterkat, o.adressen);
    }
};

// The most frequent target of a tally, when it has at least minCount and half of all.
std::optional<Target> usual(const std::map<TargetKey, int>& tally, int minCount) {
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

// Which categories and companies exist, so that a proposal never names a deleted one.
struct Catalogue {
    QSet<qint64> mains;
    QHash<qint64, qint64> subMain; // Unterkat.Nr -> KategorieNr
    QSet<qint64> companies;

    void load(Book& book) {
        RawStatement m(book, "select KategorieNr from Hauptkat");
        while (m.step())
            mains.insert(m.integer(0));
        RawStatement s(book, "select Nr, KategorieNr from Unterkat");
        while (s.step())
            subMain.insert(s.integer(0), s.integer(1));
        RawStatement c(book, "select AdressenNr from Adressen_TB");
        while (c.step())
            companies.insert(c.integer(0));
    }
    bool validCategory(const Target& t) const {
        return mains.contains(t.kat) && (t.unterkat == 1 || subMain.value(t.unterkat, -1) == t.kat);
    }
    // The target with an unknown company replaced by "Keine Angabe"; nothing when its
    // category is gone.
    std::optional<Target> valid(Target t) const {
        if (!validCategory(t))
            return std::nullopt;
        if (!companies.contains(t.adressen))
            t.adressen = 1;
        return t;
    }
};

QString checkValue(const QDate& date, Money amount, bool einnahme, bool kassenbon, qint64 fristen, qint64 kat,
                   qint64 unterkat, qint64 adressen, qint64 kunden, const QString& infos, bool ohnewertung,
                   bool abgleich, bool karte) {
    const QChar sep(0x1f);
    QString text = date.toString(Qt::ISODate);
    for (qint64 v : std::initializer_list<qint64>{amount.raw(), qint64(einnahme), qint64(kassenbon), fristen,
                                                  kat, unterkat, adressen, kunden, qint64(ohnewertung),
                                                  qint64(abgleich), qint64(karte)})
        text += sep + QString::number(v);
    text += sep + infos;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString checkValueOf(const Query& q) {
    return checkValue(q.date(QStringLiteral("Zahlungsdatum")), q.money(QStringLiteral("Zahlungsbetrag")),
                      q.boolean(QStringLiteral("Einnahme")), q.boolean(QStringLiteral("Kassenbon")),
                      q.integer(QStringLiteral("Fristen_id")), q.integer(QStringLiteral("Kat_id")),
                      q.integer(QStringLiteral("Unterkat_id")), q.integer(QStringLiteral("Adressen_id")),
                      q.integer(QStringLiteral("Kundennummer_id")), q.text(QStringLiteral("Infos")),
                      q.boolean(QStringLiteral("Ohnewertung")), q.boolean(QStringLiteral("abgleich")),
                      q.boolean(QStringLiteral("Karte")));
}

QString formatText(StatementFormat f) {
    switch (f) {
    case StatementFormat::Csv:
        return QStringLiteral("CSV");
    case StatementFormat::Camt053:
        return QStringLiteral("CAMT.053");
    case StatementFormat::Mt940:
        return QStringLiteral("MT940");
    case StatementFormat::Unknown:
        break;
    }
    return QString();
}

// Present and changed bookings of one import.
struct ImportState {
    QList<qint64> nrs;
    int changed = 0;
};
ImportState importState(Book& book, qint64 importNr) {
    Query q(book, QStringLiteral("select * from Zahlungen_TB where Import_id = :Import_id order by Nr"));
    q.bind(QStringLiteral("Import_id"), importNr);
    q.open();
    ImportState s;
    for (q.first(); !q.eof(); q.next()) {
        s.nrs << q.integer(QStringLiteral("Nr"));
        if (checkValueOf(q) != q.text(QStringLiteral("Importpruefwert")))
            ++s.changed;
    }
    return s;
}

ImportRecord recordOf(const Query& q) {
    ImportRecord r;
    r.nr = q.integer(QStringLiteral("ImportNr"));
    r.time = q.dateTime(QStringLiteral("Importzeit"));
    r.fileName = q.text(QStringLiteral("Dateiname"));
    r.format = q.text(QStringLiteral("Format"));
    r.account = q.text(QStringLiteral("Konto"));
    r.count = int(q.integer(QStringLiteral("Anzahl")));
    return r;
}

} // namespace

bool importAvailable(Book& book) {
    return book.isOpen() && book.hasTable(QStringLiteral("Importe_TB"));
}

QString remarkOf(const StatementLine& line) {
    QString text;
    if (!line.counterparty.isEmpty() && !line.purpose.isEmpty())
        text = line.counterparty + QStringLiteral(": ") + line.purpose;
    else
        text = line.counterparty.isEmpty() ? line.purpose : line.counterparty;
    if (text.isEmpty())
        text = line.bookingText;
    return text.left(kRemarkWidth);
}

QString TargetChoices::categoryText(const Target& t) const {
    for (const Main& m : mains) {
        if (m.nr != t.kat)
            continue;
        for (const Sub& s : m.subs)
            if (s.nr == t.unterkat)
                return m.name + QStringLiteral(" / ") + s.name;
        return m.name;
    }
    return QString();
}

QString TargetChoices::companyText(qint64 nr) const {
    for (const auto& c : companies)
        if (c.first == nr)
            return c.second;
    return QString();
}

TargetChoices targetChoices(Book& book) {
    TargetChoices out;
    QHash<qint64, int> at;
    Query m(book,
            QStringLiteral("select KategorieNr, Hauptkategorie from Hauptkat order by Hauptkategorie collate "
                           "GERMAN"));
    m.open();
    for (m.first(); !m.eof(); m.next()) {
        at.insert(m.integer(QStringLiteral("KategorieNr")), int(out.mains.size()));
        out.mains.append(
            {m.integer(QStringLiteral("KategorieNr")), m.text(QStringLiteral("Hauptkategorie")), {}});
    }
    Query s(book,
            QStringLiteral("select Nr, KategorieNr, Unterkategorie from Unterkat where Nr <> 1 order by "
                           "Unterkategorie collate GERMAN"));
    s.open();
    for (s.first(); !s.eof(); s.next()) {
        const auto it = at.constFind(s.integer(QStringLiteral("KategorieNr")));
        if (it != at.cend() && s.text(QStringLiteral("Unterkategorie")) != QLatin1String("Ohne"))
            out.mains[*it].subs.append(
                {s.integer(QStringLiteral("Nr")), s.text(QStringLiteral("Unterkategorie"))});
    }
    Query c(book, QStringLiteral(
                      "select AdressenNr, Firma from Adressen_TB order by AdressenNr <> 1, Firma collate "
                      "GERMAN"));
    c.open();
    for (c.first(); !c.eof(); c.next())
        out.companies.append({c.integer(QStringLiteral("AdressenNr")), c.text(QStringLiteral("Firma"))});
    return out;
}

QString formatName(StatementFormat format) {
    return formatText(format);
}

int Preview::count(Match m) const {
    return int(std::count_if(lines.begin(), lines.end(), [m](const PreviewLine& l) { return l.match == m; }));
}

int Preview::taken() const {
    return int(std::count_if(lines.begin(), lines.end(), [](const PreviewLine& l) { return l.take; }));
}

Preview buildPreview(Book& book, const Bookings::BookingIndex* index, const StatementResult& statement,
                     const QString& fileName) {
    Preview p;
    p.fileName = fileName;
    p.format = statement.format;
    p.accountIban = statement.accountIban;
    p.periodFrom = statement.periodFrom;
    p.periodTo = statement.periodTo;
    p.pendingLines = statement.pendingLines;
    for (const QString& owner : statement.ownerNames)
        if (const QString key = counterpartyKey(owner); !key.isEmpty())
            p.ownerKeys.insert(key);
    p.lines.resize(size_t(statement.lines.size()));
    if (p.lines.empty())
        return p;

    qint32 firstDay = std::numeric_limits<qint32>::max(), lastDay = std::numeric_limits<qint32>::min();
    for (size_t i = 0; i < p.lines.size(); ++i) {
        PreviewLine& pl = p.lines[i];
        pl.line = statement.lines.at(qsizetype(i));
        pl.counterparty = counterpartyKey(pl.line.counterparty);
        pl.words = purposeWords(pl.line.purpose);
        const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
        firstDay = std::min(firstDay, day);
        lastDay = std::max(lastDay, day);
    }

    ReadTransaction reading(book);
    Catalogue catalogue;
    catalogue.load(book);

    // 1. Lines imported before, by their key.
    std::unordered_set<qint32> used;
    {
        RawStatement byKey(book, "select Nr, Kat_id, Unterkat_id, Adressen_id from Zahlungen_TB "
                                 "where Importschluessel = ?1 order by Nr");
        for (PreviewLine& pl : p.lines) {
            byKey.reset();
            byKey.bind(1, pl.line.importKey.toLatin1());
            while (byKey.step()) {
                const qint32 nr = qint32(byKey.integer(0));
                if (used.count(nr))
                    continue;
                used.insert(nr);
                pl.match = Match::Imported;
                pl.matchedBooking = nr;
                pl.proposal = {byKey.integer(1), byKey.integer(2), byKey.integer(3)};
                break;
            }
        }
    }

    // 2. Bookings of the same date and amount that carry the purpose, and 3. bookings of
    // the same amount a few days apart.
    const bool fromIndex = index && index->isReady();
    const std::vector<Candidate> near =
        fromIndex ? candidatesFromIndex(*index, firstDay - kSimilarDays, lastDay + kSimilarDays)
                  : candidatesFromBook(book, firstDay - kSimilarDays, lastDay + kSimilarDays);
    auto dayRange = [&](qint32 from, qint32 to) {
        auto a = std::lower_bound(near.begin(), near.end(), from,
                                  [](const Candidate& c, qint32 d) { return c.day < d; });
        auto b = std::upper_bound(a, near.end(), to, [](qint32 d, const Candidate& c) { return d < c.day; });
        return std::make_pair(a, b);
    };
    {
        RawStatement infos(book, "select Infos from Zahlungen_TB where Nr = ?1");
        std::unordered_map<qint32, QString> remarks;
        auto remark = [&](qint32 nr) -> const QString& {
            auto it = remarks.find(nr);
            if (it == remarks.end()) {
                infos.reset();
                infos.bind(1, nr);
                it = remarks.emplace(nr, infos.step() ? infos.text(0) : QString()).first;
            }
            return it->second;
        };
        for (PreviewLine& pl : p.lines) {
            if (pl.match != Match::New)
                continue;
            const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
            const auto [a, b] = dayRange(day, day);
            for (auto it = a; it != b; ++it) {
                if (it->amount != pl.line.amount.raw() || used.count(it->nr) ||
                    !carriesLine(remark(it->nr), pl.line))
                    continue;
                used.insert(it->nr);
                pl.match = Match::Booked;
                pl.matchedBooking = it->nr;
                pl.proposal = it->target;
                break;
            }
        }
    }
    for (PreviewLine& pl : p.lines) {
        if (pl.match != Match::New)
            continue;
        const qint32 day = qint32(pl.line.bookingDate.toJulianDay());
        const auto [a, b] = dayRange(day - kSimilarDays, day + kSimilarDays);
        const Candidate* nearest = nullptr;
        for (auto it = a; it != b; ++it)
            if (it->amount == pl.line.amount.raw() && !used.count(it->nr) &&
                (!nearest || std::abs(it->day - day) < std::abs(nearest->day - day)))
                nearest = &*it;
        if (nearest) {
            used.insert(nearest->nr);
            pl.match = Match::Similar;
            pl.matchedBooking = nearest->nr;
        }
    }
    for (PreviewLine& pl : p.lines)
        if (pl.match == Match::Imported || pl.match == Match::Booked) {
            pl.source = ProposalSource::Booking;
            pl.chosen = pl.proposal;
        }

    // Proposals: the learned rules first, then the company the counterparty names with
    // the categories its bookings usually have, then typed-in remarks that begin with the
    // counterparty's name.
    ImportRules rules;
    rules.load(book);
    std::vector<size_t> open;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        PreviewLine& pl = p.lines[i];
        if (!pl.canTake())
            continue;
        if (const Rule* r = rules.propose(pl.counterparty, pl.words)) {
            if (const auto t = catalogue.valid(r->target)) {
                pl.proposal = *t;
                pl.source = ProposalSource::Rule;
                pl.ruleNr = r->nr;
                continue;
            }
        }
        open.push_back(i);
    }

    if (!open.empty()) {
        std::vector<Company> companies;
        {
            RawStatement c(book, "select AdressenNr, Firma from Adressen_TB where AdressenNr <> 1");
            while (c.step()) {
                Company co;
                co.nr = c.integer(0);
                co.words = nameWords(c.text(1));
                for (const QString& w : std::as_const(co.words))
                    co.letters += int(w.size());
                companies.push_back(std::move(co));
            }
        }
        QHash<QString, qint64> companyOf; // counterparty -> company (0: none)
        std::unordered_map<qint64, std::map<TargetKey, int>> companyTally;
        for (size_t i : open) {
            const QString& cp = p.lines[i].counterparty;
            if (cp.isEmpty() || companyOf.contains(cp))
                continue;
            const qint64 nr = matchCompany(companies, cp);
            companyOf.insert(cp, nr);
            if (nr != 0)
                companyTally[nr];
        }
        if (!companyTally.empty()) {
            if (fromIndex) {
                for (const Bookings::IndexRow& r : index->rows()) {
                    const Bookings::RowKeys& k = index->keys(r);
                    if (const auto it = companyTally.find(k.adressen); it != companyTally.end())
                        ++it->second[{k.kat, k.unterkat, k.adressen}];
                }
            } else {
                RawStatement tally(
                    book, "select Kat_id, Unterkat_id, count(*) from Zahlungen_TB where Adressen_id = ?1 "
                          "group by Kat_id, Unterkat_id");
                for (auto& [nr, counts] : companyTally) {
                    tally.reset();
                    tally.bind(1, nr);
                    while (tally.step())
                        counts[{tally.integer(0), tally.integer(1), nr}] = int(tally.integer(2));
                }
            }
            // A company without bookings yet: the categories of its cost centres.
            RawStatement centres(
                book, "select hauptkat_id, unterkat_id from Kundennummer_TB where Adressen_id = ?1 "
                      "and not inaktiv");
            for (auto& [nr, counts] : companyTally) {
                if (!counts.empty())
                    continue;
                centres.reset();
                centres.bind(1, nr);
                while (centres.step())
                    ++counts[{centres.integer(0), centres.integer(1), nr}];
            }
        }

        std::vector<size_t> stillOpen;
        for (size_t i : open) {
            PreviewLine& pl = p.lines[i];
            const qint64 company = companyOf.value(pl.counterparty);
            if (company != 0) {
                const auto t = usual(companyTally[company], 1);
                const auto v = t ? catalogue.valid(*t) : std::nullopt;
                pl.proposal = v ? *v : Target{0, 1, company};
                pl.source = ProposalSource::Company;
                if (v)
                    continue;
            }
            stillOpen.push_back(i);
        }

        // Remarks of the year up to the statement's end and of the bookings since.
        QHash<QString, std::map<TargetKey, int>> remarkTally;
        for (size_t i : stillOpen)
            if (const QString token = nameToken(p.lines[i].line.counterparty); !token.isEmpty())
                remarkTally[token];
        if (!remarkTally.isEmpty()) {
            RawStatement st(book,
                            "select Kat_id, Unterkat_id, Adressen_id, substr(Infos, 1, 80) from Zahlungen_TB "
                            "where Zahlungsdatum >= ?1 and Zahlungsdatum < ?2 and Infos <> ''");
            const qint32 until = std::max(lastDay, qint32(Clock::today().toJulianDay()));
            st.bind(1, QDate::fromJulianDay(lastDay - kRemarkDays).toString(Qt::ISODate).toLatin1());
            st.bind(2, QDate::fromJulianDay(until + 1).toString(Qt::ISODate).toLatin1());
            while (st.step()) {
                const QString text = st.text(3).toLower();
                // The first four words of the remark.
                int words = 0;
                QString word;
                for (qsizetype k = 0; k <= text.size() && words < 4; ++k) {
                    const QChar c = k < text.size() ? text.at(k) : QChar(u' ');
                    if (c.isLetterOrNumber()) {
                        word += c;
                        continue;
                    }
                    if (word.isEmpty())
                        continue;
                    ++words;
                    if (const auto it = remarkTally.find(word); it != remarkTally.end())
                        ++(*it)[{st.integer(0), st.integer(1), st.integer(2)}];
                    word.clear();
                }
            }
        }
        for (size_t i : stillOpen) {
            PreviewLine& pl = p.lines[i];
            const QString token = nameToken(pl.line.counterparty);
            if (token.isEmpty())
                continue;
            const auto t = usual(remarkTally.value(token), 2);
            const auto v = t ? catalogue.valid(*t) : std::nullopt;
            if (!v)
                continue;
            const qint64 company = pl.proposal.adressen;
            pl.proposal = *v;
            if (company != 1)
                pl.proposal.adressen = company;
            pl.source = ProposalSource::Remarks;
        }
    }

    for (PreviewLine& pl : p.lines) {
        if (!pl.canTake())
            continue;
        pl.chosen = pl.proposal;
        pl.take = pl.match == Match::New;
    }
    return p;
}

QList<int> spreadTarget(Preview& preview, int line) {
    QList<int> changed;
    if (line < 0 || size_t(line) >= preview.lines.size())
        return changed;
    const PreviewLine& from = preview.lines[size_t(line)];
    if (from.counterparty.isEmpty() || !from.chosen.isSet())
        return changed;
    for (size_t i = 0; i < preview.lines.size(); ++i) {
        PreviewLine& pl = preview.lines[i];
        if (int(i) == line || !pl.canTake() || pl.chosen.isSet() || pl.counterparty != from.counterparty)
            continue;
        pl.chosen = from.chosen;
        changed << int(i);
    }
    return changed;
}

ImportResult writeImport(Book& book, const Preview& preview) {
    ImportResult result;
    int taken = 0;
    for (const PreviewLine& pl : preview.lines) {
        if (!pl.take)
            continue;
        ++taken;
        if (!pl.canTake()) {
            result.error = QStringLiteral("Zeile %1: Die Buchung ist schon im Buch.").arg(pl.line.sourceLine);
            return result;
        }
        if (!pl.chosen.isSet()) {
            result.error = QStringLiteral("Zeile %1: Für diese Buchung ist keine Kategorie gewählt.")
                               .arg(pl.line.sourceLine);
            return result;
        }
    }
    if (taken == 0) {
        result.error = QStringLiteral("Es ist keine Zeile zum Importieren ausgewählt.");
        return result;
    }

    try {
        Transaction t(book);
        Catalogue catalogue;
        catalogue.load(book);
        ImportRules rules;
        rules.load(book);

        Query head(book,
                   QStringLiteral("insert into Importe_TB (Importzeit, Dateiname, Format, Konto, Anzahl) "
                                  "values (:Importzeit, :Dateiname, :Format, :Konto, 0)"));
        head.bind(QStringLiteral("Importzeit"), Clock::now());
        head.bind(QStringLiteral("Dateiname"), QFileInfo(preview.fileName).fileName().left(255));
        head.bind(QStringLiteral("Format"), formatText(preview.format));
        head.bind(QStringLiteral("Konto"), preview.accountIban.left(40));
        head.exec();
        result.importNr = head.lastInsertId();

        RawStatement known(book, "select 1 from Zahlungen_TB where Importschluessel = ?1");
        for (const PreviewLine& pl : preview.lines) {
            if (!pl.take)
                continue;
            const auto target = catalogue.valid(pl.chosen);
            if (!target) {
                result.error = QStringLiteral("Zeile %1: Die gewählte Kategorie gibt es nicht mehr.")
                                   .arg(pl.line.sourceLine);
                result.importNr = 0;
                result.bookings.clear();
                return result;
            }
            // Another window may have imported the same line meanwhile.
            known.reset();
            known.bind(1, pl.line.importKey.toLatin1());
            if (known.step()) {
                ++result.skipped;
                continue;
            }
            BookingEntry::Row row;
            row.date = pl.line.bookingDate;
            row.amount = pl.line.amount;
            row.income = pl.line.amount.raw() > 0;
            row.kat = target->kat;
            row.unterkat = target->unterkat;
            row.adressen = target->adressen;
            row.infos = remarkOf(pl.line);
            row.karte = true;
            row.abgleich = true;
            row.importKey = pl.line.importKey;
            row.importNr = result.importNr;
            row.importCheck =
                checkValue(row.date, row.amount, row.income, row.kassenbon, 1, row.kat, row.unterkat,
                           row.adressen, 1, row.infos, row.ohnewertung, row.abgleich, row.karte);
            result.bookings << BookingEntry::insertBooking(book, row);
            // A rule for the owner's own name would catch every line that names the owner.
            if (!preview.ownerKeys.contains(pl.counterparty))
                rules.learn(pl.counterparty, pl.words, *target,
                            pl.source == ProposalSource::Rule ? pl.ruleNr : 0, result.importNr);
        }
        if (result.bookings.isEmpty()) {
            result.error = QStringLiteral("Alle ausgewählten Zeilen sind inzwischen schon im Buch.");
            result.importNr = 0;
            return result;
        }
        Query count(book,
                    QStringLiteral("update Importe_TB set Anzahl = :Anzahl where ImportNr = :ImportNr"));
        count.bind(QStringLiteral("Anzahl"), int(result.bookings.size()));
        count.bind(QStringLiteral("ImportNr"), result.importNr);
        count.exec();
        rules.save(book, result.importNr);
        t.commit();
        result.ok = true;
    } catch (const DbError& e) {
        result = ImportResult();
        result.error = e.message();
    }
    return result;
}

QList<ImportRecord> imports(Book& book) {
    QHash<qint64, int> present;
    {
        RawStatement st(book, "select Import_id, count(*) from Zahlungen_TB where Import_id is not null "
                              "group by Import_id");
        while (st.step())
            present.insert(st.integer(0), int(st.integer(1)));
    }
    Query q(book, QStringLiteral("select * from Importe_TB order by ImportNr desc"));
    q.open();
    QList<ImportRecord> out;
    for (q.first(); !q.eof(); q.next()) {
        ImportRecord r = recordOf(q);
        r.present = present.value(r.nr);
        out << r;
    }
    return out;
}

ImportRecord importRecord(Book& book, qint64 importNr) {
    Query q(book, QStringLiteral("select * from Importe_TB where ImportNr = :ImportNr"));
    q.bind(QStringLiteral("ImportNr"), importNr);
    q.open();
    if (q.isEmpty())
        return ImportRecord();
    ImportRecord r = recordOf(q);
    const ImportState s = importState(book, importNr);
    r.present = int(s.nrs.size());
    r.changed = s.changed;
    return r;
}

bool undoImport(Book& book, qint64 importNr, QString* error) {
    auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    try {
        Transaction t(book);
        const ImportRecord r = importRecord(book, importNr);
        if (r.nr == 0)
            return refuse(QStringLiteral("Diesen Import gibt es nicht mehr."));
        if (r.changed > 0)
            return refuse(
                QStringLiteral("Der Import vom %1 kann nicht zurückgenommen werden: %2 seiner Buchungen %3 "
                               "seitdem geändert.")
                    .arg(r.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                    .arg(r.changed)
                    .arg(r.changed == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden")));
        const ImportState s = importState(book, importNr);
        Query d(book, QStringLiteral("delete from Zahlungen_TB where Import_id = :Import_id"));
        d.bind(QStringLiteral("Import_id"), importNr);
        d.exec();
        removeRulesOfImport(book, importNr);
        Query h(book, QStringLiteral("delete from Importe_TB where ImportNr = :ImportNr"));
        h.bind(QStringLiteral("ImportNr"), importNr);
        h.exec();
        if (!s.nrs.isEmpty())
            book.noteChanged(BookChange::Bookings, s.nrs);
        t.commit();
    } catch (const DbError& e) {
        return refuse(e.message());
    }
    return true;
}

QList<CsvProfile> csvProfiles(Book& book) {
    Query q(book, QStringLiteral("select * from Importprofile_TB order by Profilname collate GERMAN"));
    q.open();
    QList<CsvProfile> out;
    for (q.first(); !q.eof(); q.next()) {
        const auto mapping = CsvColumnMapping::fromJson(q.text(QStringLiteral("Zuordnung")).toUtf8());
        if (!mapping)
            continue; // written by a later version, or damaged: not offered
        CsvProfile p;
        p.nr = q.integer(QStringLiteral("ProfilNr"));
        p.name = q.text(QStringLiteral("Profilname"));
        for (const QJsonValue v :
             QJsonDocument::fromJson(q.text(QStringLiteral("Kopfzeile")).toUtf8()).array())
            p.header << v.toString();
        p.mapping = *mapping;
        out << p;
    }
    return out;
}

bool saveCsvProfile(Book& book, const QString& name, const QStringList& header,
                    const CsvColumnMapping& mapping, QString* error) {
    const QString n = name.trimmed();
    auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (n.isEmpty())
        return refuse(QStringLiteral("Bitte einen Namen für die Zuordnung eingeben."));
    if (n.size() > 50)
        return refuse(QStringLiteral("Der Name der Zuordnung darf höchstens 50 Zeichen lang sein."));
    if (!mapping.isComplete())
        return refuse(QStringLiteral("Die Zuordnung braucht einen Buchungstag und einen Betrag."));
    QJsonArray cells;
    for (const QString& c : header)
        cells.append(c.trimmed());
    try {
        Transaction t(book);
        Query d(book, QStringLiteral("delete from Importprofile_TB where Profilname = :Profilname"));
        d.bind(QStringLiteral("Profilname"), n);
        d.exec();
        Query q(book, QStringLiteral("insert into Importprofile_TB (Profilname, Kopfzeile, Zuordnung) values "
                                     "(:Profilname, :Kopfzeile, :Zuordnung)"));
        q.bind(QStringLiteral("Profilname"), n);
        q.bind(QStringLiteral("Kopfzeile"),
               header.isEmpty() ? QString()
                                : QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact)));
        q.bind(QStringLiteral("Zuordnung"), QString::fromUtf8(mapping.toJson()));
        q.exec();
        t.commit();
    } catch (const DbError& e) {
        return refuse(e.message());
    }
    return true;
}

void deleteCsvProfile(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("delete from Importprofile_TB where ProfilNr = :ProfilNr"));
    q.bind(QStringLiteral("ProfilNr"), nr);
    q.exec();
}

std::optional<CsvProfile> findCsvProfile(const QList<CsvProfile>& profiles, const CsvTable& table) {
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        QStringList cells;
        for (const QString& c : table.rows.at(row))
            cells << c.trimmed();
        for (const CsvProfile& p : profiles) {
            if (p.header.isEmpty() || p.header != cells || p.mapping.separator != table.separator)
                continue;
            CsvProfile found = p;
            found.mapping.skipRows = int(row);
            return found;
        }
    }
    return std::nullopt;
}

StatementResult readWithProfiles(Book& book, const QByteArray& bytes, const QString& fileName,
                                 std::optional<CsvProfile>* profile) {
    if (profile)
        profile->reset();
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge();
    const StatementFormat format = detectFormat(bytes, fileName);
    if (format != StatementFormat::Camt053 && format != StatementFormat::Mt940) {
        const QList<CsvProfile> profiles = csvProfiles(book);
        if (!profiles.isEmpty()) {
            // A profile is found by the first rows; they are read from the file's beginning
            // alone, not from a decoded copy of all of it.
            constexpr qsizetype kHead = 256 * 1024;
            const QByteArray head =
                bytes.size() <= kHead ? bytes : bytes.left(bytes.lastIndexOf('\n', kHead - 1) + 1);
            for (const CsvProfile& p : profiles) {
                const CsvTable table = readCsvTable(head, p.mapping.separator, 100);
                if (!table.ok)
                    continue;
                if (auto found = findCsvProfile({p}, table)) {
                    if (profile)
                        *profile = found;
                    return readCsv(bytes, found->mapping);
                }
            }
        }
    }
    return readStatement(bytes, fileName);
}

} // namespace StatementImport
