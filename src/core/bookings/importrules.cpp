/*
 * Learns and proposes import rules. counterpartyKey and purposeWords reduce a statement line to a
 * counterparty key and a sorted, unique word list. propose looks up the rules filed under that key
 * and picks the best fit, and learn grows, narrows, penalises or adds rules in memory. load must
 * run first: it fills m_rules, the index of positions by counterparty and the m_loaded snapshot.
 * Rules are only appended and never erased, so positions stay valid and a dropped rule is only
 * marked removed; save then writes the dirty ones.
 */
#include "importrules.h"

#include "store/operation.h"
#include "store/query.h"

#include <QSet>
#include <algorithm>

namespace StatementImport {

namespace {

// counterpartyKey cuts its result with left() to this many characters, which can end the key in
// the middle of a word.
constexpr int kCounterpartyWidth = 100; // Importregeln_TB.Gegenpartei
// joinedWords stops before the text would pass this many characters; purposeWords and save both go
// through it, so stored and fresh word lists are cut alike.
constexpr int kWordsWidth = 255;        // Importregeln_TB.Stichworte

// Words of the banks' own texts, months and small words: they appear in every kind of
// payment and would only make unrelated lines look alike.
const QSet<QString>& commonWords() {
    // Built once, on the first call, by the lambda. fromUtf8 is needed because several entries
    // hold umlauts. All entries are lower case, as words() produces them.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"sepa",
                              "lastschrift",
                              "basislastschrift",
                              "folgelastschrift",
                              "erstlastschrift",
                              "einzug",
                              "überweisung",
                              "ueberweisung",
                              "gutschrift",
                              "dauerauftrag",
                              "kartenzahlung",
                              "girocard",
                              "zahlung",
                              "datum",
                              "uhr",
                              "uhrzeit",
                              "eref",
                              "mref",
                              "cred",
                              "svwz",
                              "abwa",
                              "abwe",
                              "kref",
                              "iban",
                              "bic",
                              "euro",
                              "eur",
                              "notprovided",
                              "referenz",
                              "mandat",
                              "mandatsref",
                              "mandatsreferenz",
                              "gläubiger",
                              "glaeubiger",
                              "kundenreferenz",
                              "januar",
                              "februar",
                              "märz",
                              "maerz",
                              "april",
                              "mai",
                              "juni",
                              "juli",
                              "august",
                              "september",
                              "oktober",
                              "november",
                              "dezember",
                              "jan",
                              "feb",
                              "mrz",
                              "apr",
                              "jun",
                              "jul",
                              "aug",
                              "sep",
                              "sept",
                              "okt",
                              "nov",
                              "dez",
                              "und",
                              "für",
                              "fuer",
                              "der",
                              "die",
                              "das",
                              "den",
                              "dem",
                              "des",
                              "mit",
                              "von",
                              "vom",
                              "bei",
                              "nach",
                              "zum",
                              "zur",
                              "auf",
                              "aus",
                              "ihr",
                              "ihre",
                              "ihren",
                              "wir",
                              "sie",
                              "end",
                              "ende",
                              "betrag",
                              "buchung",
                              "monat",
                              "jahr"})
            s.insert(QString::fromUtf8(w));
        return s;
    }();
    return words;
}

// Lower-case words of text: runs of letters and digits.
QStringList words(const QString& text) {
    QStringList out;
    QString current;
    // Example: "SEPA-Lastschrift 12/2024" gives sepa, lastschrift, 12, 2024; every character that
    // is neither letter nor digit ends a word and is dropped.
    for (QChar c : text.toLower()) {
        if (c.isLetterOrNumber()) {
            current += c;
        } else if (!current.isEmpty()) {
            out << current;
            current.clear();
        }
    }
    // The last word has no separator after it, so it is added here.
    if (!current.isEmpty())
        out << current;
    return out;
}

bool hasDigit(const QString& word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// Walks both lists together like a merge, advancing past the smaller word. Example: [abo, netflix]
// and [netflix, premium] give 1. Unsorted input makes it miss matches.
int shared(const QStringList& a, const QStringList& b) {
    // Both sorted.
    int n = 0;
    auto i = a.begin(), j = b.begin();
    while (i != a.end() && j != b.end()) {
        const int c = i->compare(*j);
        if (c == 0) {
            ++n;
            ++i;
            ++j;
        } else if (c < 0) {
            ++i;
        } else {
            ++j;
        }
    }
    return n;
}

// Keeps the words of a that binary_search finds in b, in a's order; b must be sorted, and a sorted
// a gives a sorted result for later comparisons.
QStringList intersection(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& w : a)
        if (std::binary_search(b.begin(), b.end(), w))
            out << w;
    return out;
}

// A rule for a line without counterparty needs words, and at least half of them in the line.
bool wordsFit(const Rule& r, int common) {
    if (!r.counterparty.isEmpty())
        return true;
    // Example: a three-word rule fits with two shared words (4 >= 3) but not with one (2 >= 3);
    // four words need two. A wordless rule without counterparty never fits.
    return !r.words.isEmpty() && common > 0 && 2 * common >= int(r.words.size());
}

QString joinedWords(const QStringList& words) {
    QString out;
    for (const QString& w : words) {
        // It breaks rather than skips, so once one word does not fit, every later word is dropped
        // too, even a shorter one. With 250 characters written, a five-letter word (256) ends the
        // list.
        if (out.size() + 1 + w.size() > kWordsWidth)
            break;
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += w;
    }
    return out;
}

} // namespace

QString counterpartyKey(const QString& counterparty) {
    QStringList kept;
    for (const QString& w : words(counterparty))
        if (!hasDigit(w))
            kept << w;
    // Example: "REWE Markt 4711" gives "rewe markt"; punctuation between words becomes a single
    // space.
    return kept.join(QLatin1Char(' ')).left(kCounterpartyWidth);
}

QStringList purposeWords(const QString& purpose) {
    QStringList out;
    for (const QString& w : words(purpose))
        if (w.size() >= 3 && !hasDigit(w) && !commonWords().contains(w))
            out << w;
    // Sorted and unique because shared() and intersection() need sorted lists, and each word
    // should count once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // Only as many as the column holds, so that a stored rule compares like a new one.
    return joinedWords(out).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void ImportRules::load(Book& book) {
    m_rules.clear();
    m_byCounterparty.clear();
    Query q(book, QStringLiteral("select * from Importregeln_TB order by RegelNr"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Rule r;
        r.nr = q.integer(QStringLiteral("RegelNr"));
        r.counterparty = q.text(QStringLiteral("Gegenpartei"));
        r.words = q.text(QStringLiteral("Stichworte")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Sorted here because shared() and intersection() need sorted lists.
        std::sort(r.words.begin(), r.words.end());
        r.target.category = q.integer(QStringLiteral("Kat_id"));
        r.target.subcategory = q.integer(QStringLiteral("Unterkat_id"));
        r.target.company = q.integer(QStringLiteral("Adressen_id"));
        r.hits = int(q.integer(QStringLiteral("Treffer")));
        r.importNr = q.integer(QStringLiteral("Import_id"));
        // Rules load in RegelNr order, and learn appends, so each counterparty's positions ascend;
        // propose's tie rule relies on this.
        m_byCounterparty[r.counterparty].push_back(int(m_rules.size()));
        m_rules.push_back(std::move(r));
    }
    // learn only appends, so the first m_loaded.size() positions of m_rules are these same rules;
    // save reads their old state from here.
    m_loaded = m_rules;
}

const Rule* ImportRules::propose(const QString& counterparty, const QStringList& words) const {
    // An exact match on the given text. A line without counterparty looks among the rules stored
    // with an empty one, which must then pass wordsFit.
    const auto it = m_byCounterparty.constFind(counterparty);
    if (it == m_byCounterparty.cend())
        return nullptr;
    const Rule* best = nullptr;
    int bestCommon = -1;
    for (int pos : *it) {
        const Rule& r = m_rules[size_t(pos)];
        if (r.removed)
            continue;
        // Example: rule A shares 2 words and has 5 hits, then rule B shares 2 and has 5: B wins.
        // If B has 4 hits, A stays. A rule sharing 3 wins whatever its hits.
        const int common = shared(r.words, words);
        if (!wordsFit(r, common))
            continue;
        // Later rules come later in the list; on a tie the newer one wins.
        if (!best || common > bestCommon || (common == bestCommon && r.hits >= best->hits)) {
            best = &r;
            bestCommon = common;
        }
    }
    return best;
}

Rule* ImportRules::findRule(qint64 nr) {
    // 0 is the number of a rule not yet stored, so a proposal by a rule learned in this session
    // finds nothing here and costs it no hits.
    if (nr == 0)
        return nullptr;
    for (Rule& r : m_rules)
        if (r.nr == nr && !r.removed)
            return &r;
    return nullptr;
}

void ImportRules::learn(const QString& counterparty, const QStringList& words, const Target& chosen,
                        qint64 proposedBy, qint64 importNr) {
    // Nothing to learn without a chosen target, or with neither counterparty nor words.
    if (!chosen.isSet() || (counterparty.isEmpty() && words.isEmpty()))
        return;
    if (Rule* wrong = findRule(proposedBy); wrong && wrong->target != chosen) {
        // Integer halving: 5 hits become 2, and 1 becomes 0, which removes the rule; it stays in
        // m_rules so positions keep their meaning.
        wrong->hits /= 2;
        wrong->dirty = true;
        if (wrong->hits <= 0)
            wrong->removed = true;
    }
    // operator[] adds an empty list for a new counterparty; the reference is used for the
    // push_back below.
    std::vector<int>& same = m_byCounterparty[counterparty];
    for (int pos : same) {
        Rule& r = m_rules[size_t(pos)];
        if (r.removed || r.target != chosen)
            continue;
        // Words every confirmed line shared stay. A rule without counterparty lives on its
        // words alone: lines sharing none of them make a rule of their own.
        const QStringList narrowed = intersection(r.words, words);
        if (r.counterparty.isEmpty() && narrowed.isEmpty())
            continue;
        // Example: [abo, netflix, premium] against [abo, netflix] leaves [abo, netflix]. A rule
        // with counterparty may narrow to no words and still grow, since it fits on its
        // counterparty alone.
        r.words = narrowed;
        ++r.hits;
        r.dirty = true;
        return;
    }
    // nr stays 0 until save inserts the rule; the words are taken as given and must be sorted for
    // later comparisons.
    Rule r;
    r.counterparty = counterparty;
    r.words = words;
    r.target = chosen;
    r.hits = 1;
    r.importNr = importNr;
    r.dirty = true;
    same.push_back(int(m_rules.size()));
    m_rules.push_back(std::move(r));
}

void ImportRules::save(Book& book, qint64 importNr) {
    Operation op(book, QStringLiteral("Importregeln gespeichert"), OperationKind::Import);
    // Must run before the second loop, which clears dirty. It stores, under this import, the
    // loaded state of every stored rule changed since load, including those about to be deleted.
    // Rules added since load lie past m_loaded and have no earlier state.
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        if (!m_rules[i].dirty)
            continue;
        const Rule& was = m_loaded[i];
        Query q(book,
                QStringLiteral(
                    "insert into Importregelstand_TB (Import_id, RegelNr, Gegenpartei, Stichworte, Kat_id, "
                    "Unterkat_id, Adressen_id, Treffer, Regel_Import_id) values (:Import_id, :RegelNr, "
                    ":Gegenpartei, :Stichworte, :Kat_id, :Unterkat_id, :Adressen_id, :Treffer, "
                    ":Regel_Import_id)"));
        q.bind(QStringLiteral("Import_id"), importNr);
        q.bind(QStringLiteral("RegelNr"), was.nr);
        q.bind(QStringLiteral("Gegenpartei"), was.counterparty);
        q.bind(QStringLiteral("Stichworte"), joinedWords(was.words));
        q.bind(QStringLiteral("Kat_id"), was.target.category);
        q.bind(QStringLiteral("Unterkat_id"), was.target.subcategory);
        q.bind(QStringLiteral("Adressen_id"), was.target.company);
        q.bind(QStringLiteral("Treffer"), was.hits);
        q.bind(QStringLiteral("Regel_Import_id"), was.importNr);
        q.exec();
    }
    for (Rule& r : m_rules) {
        if (!r.dirty)
            continue;
        if (r.removed) {
            // A removed rule that was never stored just loses its dirty mark and is never written.
            if (r.nr != 0) {
                Query d(book, QStringLiteral("delete from Importregeln_TB where RegelNr = :RegelNr"));
                d.bind(QStringLiteral("RegelNr"), r.nr);
                d.exec();
            }
            r.dirty = false;
            continue;
        }
        Query q(book);
        // New rules get the import that created them; an update leaves the stored Import_id as it
        // is.
        if (r.nr == 0) {
            q.setSql(
                QStringLiteral("insert into Importregeln_TB (Gegenpartei, Stichworte, Kat_id, Unterkat_id, "
                               "Adressen_id, Treffer, Import_id) values (:Gegenpartei, :Stichworte, "
                               ":Kat_id, :Unterkat_id, :Adressen_id, :Treffer, :Import_id)"));
            q.bind(QStringLiteral("Import_id"), r.importNr);
        } else {
            q.setSql(
                QStringLiteral("update Importregeln_TB set Gegenpartei = :Gegenpartei, Stichworte = "
                               ":Stichworte, Kat_id = :Kat_id, Unterkat_id = :Unterkat_id, Adressen_id = "
                               ":Adressen_id, Treffer = :Treffer where RegelNr = :RegelNr"));
            q.bind(QStringLiteral("RegelNr"), r.nr);
        }
        q.bind(QStringLiteral("Gegenpartei"), r.counterparty);
        q.bind(QStringLiteral("Stichworte"), joinedWords(r.words));
        q.bind(QStringLiteral("Kat_id"), r.target.category);
        q.bind(QStringLiteral("Unterkat_id"), r.target.subcategory);
        q.bind(QStringLiteral("Adressen_id"), r.target.company);
        q.bind(QStringLiteral("Treffer"), r.hits);
        q.exec();
        // The new number lets a later save update the row instead of inserting it again, and lets
        // findRule find the rule.
        if (r.nr == 0)
            r.nr = q.lastInsertId();
        // Clearing dirty keeps a second save from writing the rule again.
        r.dirty = false;
    }
    op.commit();
}

} // namespace StatementImport
