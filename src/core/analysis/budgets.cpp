/*
 * Reads, validates, writes and deletes budget versions in Budget_TB. all() turns each row with a
 * readable start date into a Budget, and versionsOf and versionIn then pick, for one key, the
 * version with the latest start at or before a given month. check() tests an Input against the
 * category tables and parses its amounts. set() runs check first and writes only when it gives no
 * refusal, either overwriting the row with the same key and start month or inserting a new one,
 * inside an Operation. remove() deletes every version of a key and commits its Operation only when
 * at least one row went.
 */
#include "budgets.h"

#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "store/operation.h"
#include "store/query.h"

#include <QDate>
#include <algorithm>

namespace Budgets {

namespace {

// Budget_TB holds one amount column per calendar month, Betrag_1 to Betrag_12; month 3 gives
// "Betrag_3".
QString amountColumn(int month) {
    return QStringLiteral("Betrag_%1").arg(month);
}

// Start dates are written as the first day of the month in ISO form (year Y, month 3 gives
// "Y-03-01"); set() looks up an existing version by comparing Gueltig_ab with this same text.
QString firstOfMonth(int year, int month) {
    return QDate(year, month, 1).toString(Qt::ISODate);
}

// nullopt when no main category has this number; check() and keyName() use it as the existence
// test.
std::optional<QString> mainName(Book& book, qint64 main) {
    Query q(book, QStringLiteral("select Hauptkategorie from Hauptkat where KategorieNr = :nr"));
    q.bind(QStringLiteral("nr"), main);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Hauptkategorie"));
}

// Both numbers must match, so a sub-category number that belongs to another main category gives
// nullopt.
std::optional<QString> subName(Book& book, qint64 main, qint64 sub) {
    Query q(book,
            QStringLiteral("select Unterkategorie from Unterkat where Nr = :nr and KategorieNr = :main"));
    q.bind(QStringLiteral("nr"), sub);
    q.bind(QStringLiteral("main"), main);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Unterkategorie"));
}

// One budget amount as typed; the refusal names the month where there is one.
std::optional<Money> readAmount(const QString& text, const QString& where, QString* refusal) {
    // A blank field counts as zero, so a month left empty in per-month mode simply plans nothing.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    const auto m = Money::parse(t);
    // `where` is inserted right after the quoted amount, so it is either empty or starts with a
    // space, as in " im März".
    if (!m) {
        *refusal = QStringLiteral("Der Betrag \"%1\"%2 ist keine gültige Zahl. Bitte nur Ziffern und ein "
                                  "Komma eingeben, z.B. 1.234,50.")
                       .arg(t, where);
        return std::nullopt;
    }
    if (m->isNegative()) {
        *refusal = QStringLiteral("Der Betrag \"%1\"%2 ist negativ. Ein Budget wird ohne Vorzeichen "
                                  "eingegeben.")
                       .arg(t, where);
        return std::nullopt;
    }
    return m;
}

} // namespace

// The ORDER BY makes the list grouped by key and sorted by start; BudgetNr breaks ties between
// rows with the same start.
QList<Budget> all(Book& book) {
    Query q(book, QStringLiteral("select * from Budget_TB order by Kat_id, Unterkat_id, Einnahme, "
                                 "Gueltig_ab, BudgetNr"));
    q.open();
    QList<Budget> list;
    for (q.first(); !q.eof(); q.next()) {
        Budget b;
        b.nr = q.integer(QStringLiteral("BudgetNr"));
        b.key.main = q.integer(QStringLiteral("Kat_id"));
        b.key.sub = q.integer(QStringLiteral("Unterkat_id"));
        b.key.income = q.boolean(QStringLiteral("Einnahme"));
        const QDate from = q.date(QStringLiteral("Gueltig_ab"));
        // A row whose start is not a valid date is dropped here, so it never reaches versionsOf or
        // versionIn.
        if (!from.isValid())
            continue;
        b.fromYear = from.year();
        b.fromMonth = from.month();
        b.everyMonth = q.boolean(QStringLiteral("Jeden_Monat"));
        for (int m = 1; m <= 12; ++m)
            b.amounts[size_t(m - 1)] = q.money(amountColumn(m));
        list << b;
    }
    return list;
}

// stable_sort keeps the incoming order among equal starts; with a list from all() that is BudgetNr
// order, so versionIn picks the highest BudgetNr of equal starts.
QList<Budget> versionsOf(const QList<Budget>& budgets, const Key& key) {
    QList<Budget> out;
    for (const Budget& b : budgets)
        if (b.key == key)
            out << b;
    std::stable_sort(out.begin(), out.end(),
                     [](const Budget& a, const Budget& b) { return a.fromIndex() < b.fromIndex(); });
    return out;
}

const Budget* versionIn(const QList<Budget>& versions, int year, int month) {
    // Same month count as Budget::fromIndex: year Y, month 3 gives Y*12 + 2.
    const int at = year * 12 + month - 1;
    const Budget* found = nullptr;
    // Expects versions sorted by start, as versionsOf returns them; the loop keeps the last match,
    // and if every version starts after the month nothing matches and nullptr comes back.
    for (const Budget& b : versions)
        if (b.fromIndex() <= at)
            found = &b;
    return found;
}

QString keyName(Book& book, const Key& key) {
    const auto main = mainName(book, key.main);
    // An unknown main category gives an empty name; with sub 0 the main name stands alone.
    if (!main || key.sub == 0)
        return main.value_or(QString());
    const auto sub = subName(book, key.main, key.sub);
    // A sub-category that does not belong to the main one makes the whole name empty rather than
    // falling back to the main name.
    return sub ? *main + QStringLiteral(" / ") + *sub : QString();
}

QString check(Book& book, const Input& input, std::array<Money, 12>* amounts) {
    if (input.key.main <= 0 || !mainName(book, input.key.main))
        return QStringLiteral("Bitte eine Hauptkategorie wählen.");
    if (input.key.sub != 0 && !subName(book, input.key.main, input.key.sub))
        return QStringLiteral("Die Unterkategorie gehört nicht zu dieser Hauptkategorie.");
    // QDate validity already limits the month to 1–12; the year is further held to 1900–9999.
    if (!QDate(input.fromYear, input.fromMonth, 1).isValid() || input.fromYear < 1900 ||
        input.fromYear > 9999)
        return QStringLiteral("Bitte einen gültigen Monat wählen, ab dem das Budget gilt.");
    std::array<Money, 12> read{};
    QString refusal;
    // One amount is copied into all twelve months; blank is refused here because readAmount would
    // take it as zero.
    if (input.everyMonth) {
        if (input.amount.trimmed().isEmpty())
            return QStringLiteral("Bitte einen Betrag eingeben.");
        const auto m = readAmount(input.amount, QString(), &refusal);
        if (!m)
            return refusal;
        read.fill(*m);
    } else {
        // The first month with an unreadable or negative amount stops the check and its refusal
        // names that month.
        for (int i = 0; i < 12; ++i) {
            const auto m =
                readAmount(input.amounts[size_t(i)], QStringLiteral(" im ") + monthName(i + 1), &refusal);
            if (!m)
                return refusal;
            read[size_t(i)] = *m;
        }
    }
    const bool anyAmount = std::any_of(read.begin(), read.end(), [](Money m) { return !m.isZero(); });
    if (!anyAmount)
        return input.everyMonth
                   ? QStringLiteral("Ein Budget von 0,00 € plant nichts. Bitte einen Betrag über "
                                    "0 eingeben oder das Budget löschen.")
                   : QStringLiteral("Bitte für mindestens einen Monat einen Betrag über 0 eingeben.");
    // Each amount is held to kMaxRaw / 12, so twelve of them added together stay within kMaxRaw.
    const bool tooLarge =
        std::any_of(read.begin(), read.end(), [](Money m) { return m.raw() > Money::kMaxRaw / 12; });
    if (tooLarge)
        return QStringLiteral("Der Betrag ist zu groß.");
    // amounts may be null, so check() also serves as a pure validation without giving back the
    // parsed values.
    if (amounts)
        *amounts = read;
    return QString();
}

Outcome set(Book& book, const Input& input) {
    Outcome out;
    std::array<Money, 12> amounts{};
    // The amounts written below are exactly the ones check() parsed, so nothing is read twice.
    out.refusal = check(book, input, &amounts);
    if (!out.refusal.isEmpty())
        return out;
    out.name = QStringLiteral("Budget %1 festgelegt").arg(keyName(book, input.key));
    Operation op(book, out.name, OperationKind::Budget);
    // A version is identified by key plus start month; a match is overwritten in place and every
    // other version of the key stays as it was.
    Query existing(book,
                   QStringLiteral("select BudgetNr from Budget_TB where Kat_id = :main and Unterkat_id = "
                                  ":sub and Einnahme = :income and Gueltig_ab = :from"));
    existing.bind(QStringLiteral("main"), input.key.main);
    existing.bind(QStringLiteral("sub"), input.key.sub);
    existing.bind(QStringLiteral("income"), input.key.income);
    existing.bind(QStringLiteral("from"), firstOfMonth(input.fromYear, input.fromMonth));
    existing.open();
    QStringList columns{QStringLiteral("Jeden_Monat")};
    for (int m = 1; m <= 12; ++m)
        columns << amountColumn(m);
    Query w(book);
    // The update touches only Jeden_Monat and the twelve amounts; key and start of the row stay
    // unchanged.
    if (!existing.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = :") + c;
        w.setSql(QStringLiteral("update Budget_TB set %1 where BudgetNr = :nr")
                     .arg(sets.join(QStringLiteral(", "))));
        w.bind(QStringLiteral("nr"), existing.integer(QStringLiteral("BudgetNr")));
    } else {
        // For an insert the key and start columns join the same list, so the named parameters and
        // the shared binds below fit both statements.
        columns << QStringLiteral("Kat_id") << QStringLiteral("Unterkat_id") << QStringLiteral("Einnahme")
                << QStringLiteral("Gueltig_ab");
        QStringList params;
        for (const QString& c : columns)
            params << QLatin1Char(':') + c;
        w.setSql(QStringLiteral("insert into Budget_TB (%1) values (%2)")
                     .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        w.bind(QStringLiteral("Kat_id"), input.key.main);
        w.bind(QStringLiteral("Unterkat_id"), input.key.sub);
        w.bind(QStringLiteral("Einnahme"), input.key.income);
        w.bind(QStringLiteral("Gueltig_ab"), firstOfMonth(input.fromYear, input.fromMonth));
    }
    // These binds serve the update and the insert alike.
    w.bind(QStringLiteral("Jeden_Monat"), input.everyMonth);
    for (int m = 1; m <= 12; ++m)
        w.bind(amountColumn(m), amounts[size_t(m - 1)]);
    w.exec();
    // The operation is committed only after the write has run.
    op.commit();
    out.ok = true;
    return out;
}

Outcome remove(Book& book, const Key& key) {
    Outcome out;
    out.name = QStringLiteral("Budget %1 gelöscht").arg(keyName(book, key));
    Operation op(book, out.name, OperationKind::Budget);
    Query q(book,
            QStringLiteral(
                "delete from Budget_TB where Kat_id = :main and Unterkat_id = :sub and Einnahme = :income"));
    q.bind(QStringLiteral("main"), key.main);
    q.bind(QStringLiteral("sub"), key.sub);
    q.bind(QStringLiteral("income"), key.income);
    // exec() gives the number of rows deleted; zero means the key had no version, and the refusal
    // returns without committing.
    if (q.exec() == 0) {
        out.refusal = QStringLiteral("Für diese Kategorie ist kein Budget festgelegt.");
        return out;
    }
    op.commit();
    out.ok = true;
    return out;
}

} // namespace Budgets
