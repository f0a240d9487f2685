#pragma once

#include "store/book.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// What a statement import learns: from the counterparty of a line and the words of its
// purpose to the main and sub-category and the company the user booked it on.
namespace StatementImport {

// The counterparty as the rules compare it: lower case, words of letters and digits
// only, words holding a digit dropped (terminal and branch numbers change).
QString counterpartyKey(const QString& counterparty);
// The words of a purpose that tell one kind of payment from another: lower case, at
// least three letters, no digits, none of the words every bank writes; sorted, unique.
QStringList purposeWords(const QString& purpose);

// Where a line is booked. category 0: no category chosen yet.
struct Target {
    qint64 category = 0;
    qint64 subcategory = 1; // 1 is "Ohne", for a main category without sub-categories
    qint64 company = 1;     // 1 is the company "Keine Angabe"

    bool isSet() const { return category != 0; }
    bool operator==(const Target&) const = default;
};

struct Rule {
    qint64 nr = 0; // 0 until stored
    QString counterparty;
    QStringList words;
    Target target;
    int hits = 0;
    qint64 importNr = 0; // the import that created the rule
    bool removed = false;
    bool dirty = false;
};

// The rules of one book in memory: proposals for the lines of a statement, and learning
// from the lines the user confirmed.
class ImportRules {
public:
    // Throws DbError.
    void load(Book& book);

    // The rule that fits best: same counterparty (or, for a line without one, enough
    // shared words), then the most shared words, the most hits, the newest. Nullptr when
    // none fits.
    const Rule* propose(const QString& counterparty, const QStringList& words) const;

    // A line booked on chosen. The rule with that target grows (its words narrow to those
    // the lines share), or a new one is made; a rule that proposed another target loses
    // half its hits and is dropped at none.
    void learn(const QString& counterparty, const QStringList& words, const Target& chosen, qint64 proposedBy,
               qint64 importNr);

    // Writes what learn() changed; inside the caller's transaction. The rules as they were
    // before are kept under importNr, for taking the import back. Throws DbError.
    void save(Book& book, qint64 importNr);

    const std::vector<Rule>& rules() const { return m_rules; }

private:
    Rule* findRule(qint64 nr);

    std::vector<Rule> m_rules;
    std::vector<Rule> m_loaded;                        // the stored rules as loaded, at the same positions
    QHash<QString, std::vector<int>> m_byCounterparty; // positions in m_rules
};

} // namespace StatementImport
