#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QList>
#include <QString>
#include <array>

// Budgets: what a main category (or one of its sub-categories) may cost, or should bring
// in, in a month. A budget holds from a month on until a budget of the same category and
// kind set from a later month takes over; earlier months keep the plan they had. Each
// version holds one amount per calendar month, the same in every month or one per month
// of the year (a yearly bill in its month). Stored in Budget_TB, one row per version.
namespace Budgets {

// Which bookings a budget plans: a main category with all its sub-categories (sub 0) or
// one sub-category, and expenses or incomes.
struct Key {
    qint64 main = 0;
    qint64 sub = 0; // 0: the whole main category
    bool income = false;

    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
};

struct Budget {
    qint64 nr = 0;
    Key key;
    int fromYear = 0;
    int fromMonth = 1;
    bool everyMonth = true;
    std::array<Money, 12> amounts{}; // January to December

    // Months counted from the year 0, to compare the starts of versions.
    int fromIndex() const { return fromYear * 12 + fromMonth - 1; }
};

// All budgets of a book, ordered by key and start. Throws DbError.
QList<Budget> all(Book& book);
// The versions of one key, by start.
QList<Budget> versionsOf(const QList<Budget>& budgets, const Key& key);
// The version in force in a month: the last one starting at or before it; nullptr when the
// budget has not started yet.
const Budget* versionIn(const QList<Budget>& versionsOfKey, int year, int month);

// The name that stands for a key in lists and messages: "Einkauf" or "Einkauf / Drogerie";
// empty when the category no longer exists.
QString keyName(Book& book, const Key& key);

// What the user entered; amounts as typed.
struct Input {
    Key key;
    int fromYear = 0;
    int fromMonth = 1;
    bool everyMonth = true;
    QString amount;                  // everyMonth
    std::array<QString, 12> amounts; // per month
};

struct Outcome {
    bool ok = false;
    QString refusal; // German, names what was refused
    QString name;    // the operation's name
};

// Checks the input: the categories exist, every amount is a German amount of at least
// zero and at least one is above zero. Gives the refusal or an empty text, and the amounts
// read.
QString check(Book& book, const Input& input, std::array<Money, 12>* amounts = nullptr);
// Sets the budget from the month on: a version starting in the same month is replaced,
// later versions of the same key stay. One operation "Budget <Name> festgelegt".
Outcome set(Book& book, const Input& input);
// Removes every version of the key. One operation "Budget <Name> gelöscht".
Outcome remove(Book& book, const Key& key);

} // namespace Budgets
