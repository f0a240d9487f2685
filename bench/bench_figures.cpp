// Prints every figure the program computes over the bookings of one book, once from the
// copy in memory and once from SQL, one line each: the sums of the bookings view for many
// filters, the next month's balance and the preview, the annual overview with its totals,
// the fixed-cost evaluation, the yearly sums, the charts, the budgets' actuals, the
// savings and the search. A change to how figures are computed is checked by running it
// before and after on the same book and comparing the files.
//
//   tw_figures --book FILE [--out-copy FILE] [--out-sql FILE] [--today yyyy-MM-dd]
//
// The book is copied first (opening a book may add its indexes).

#include "analysis/annualoverview.h"
#include "analysis/bookingfigures.h"
#include "analysis/budgetevaluation.h"
#include "analysis/chartsums.h"
#include "analysis/fixedcostevaluation.h"
#include "analysis/savings.h"
#include "app/clock.h"
#include "app/home.h"
#include "benchtools.h"
#include "bookings/bookingindex.h"
#include "bookings/bookinglist.h"
#include "bookings/bookingsearch.h"
#include "bookings/bookingsums.h"
#include "categories/categories.h"
#include "store/book.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace BenchTools;

namespace {

// ---- what is asked, on one path -----------------------------------------------------------

struct Path {
    // Held by reference, so the Book must outlive the Path. `dump` reads categories through it,
    // and `search` runs its own query on it.
    Book& book;
    // In `main` this gets the loaded index on the copy pass, and a null pointer on the SQL pass or
    // when the index is not ready.
    Analysis::BookingFigures figures;

    Path(Book& b, const Bookings::BookingIndex* copy) : book(b), figures(b, copy) {}

    // Appends the number of every row in the view's own order, so `hashOf` captures both which
    // rows are shown and how they are sorted. The caller must pass a non-null list; it is only
    // appended to, never cleared.
    Bookings::BookingSums viewSums(const Bookings::BookingFilter& f, QList<qint64>* nrs) const {
        const Analysis::BookingFigures::BookingsView v = figures.bookings(f);
        // The view comes in one of two shapes: positions into the index copy, or a list of rows.
        // Both feed the same number list, so the two passes print hashes that can be compared.
        if (v.fromCopy) {
            // Each position `i` of the index view is turned into a row of the copy to read its
            // booking number.
            for (int i = 0; i < v.indexView.size(); ++i)
                nrs->append(figures.copy()->rowAt(v.indexView, i)->nr);
        } else {
            for (const auto& r : v.list.rows)
                nrs->append(r.nr);
        }
        return v.sums;
    }
    // These forwarders call `BookingFigures` one to one, so `dump` asks the same questions
    // whichever source the figures are built on.
    Bookings::Checked<Money> nextMonth(int y, int m) const { return figures.nextMonthBalance(y, m); }
    Bookings::Preview preview(int y, int m, const QDate& today) const { return figures.preview(y, m, today); }
    Analysis::AnnualOverview overview(const QString& scope, int year) const {
        return figures.annualOverview(scope, year);
    }
    Bookings::Checked<QVector<Bookings::FixedCostRow>> totals(int year) const {
        return figures.fixedCostTotals(year);
    }
    Analysis::FixedCostEvaluation evaluation(const Analysis::EvaluationMode& mode,
                                             const Analysis::EvaluationScope& scope, int year) const {
        return figures.fixedCostEvaluation(mode, scope, year);
    }
    Analysis::YearlySums yearly(const QString& main, const QString& sub, int first, bool without,
                                const QDate& today) const {
        return figures.yearlySums(main, sub, first, without, today);
    }
    Charts::Source charts() const { return figures.charts(); }
    Budgets::Actuals actuals(int first, int last) const { return figures.budgetActuals(first, last); }
    // Prints the hit count, then a 12-hex-digit MD5 prefix over the matching booking numbers.
    QString search(const QString& text) const {
        const auto hits = figures.search(Bookings::SearchQuery::parse(text));
        QList<qint64> nrs;
        // Walking every Nr of `Zahlungen_TB` in ascending order makes the digest independent of
        // the order the hits are held in.
        Query all(book, QStringLiteral("select Nr from Zahlungen_TB order by Nr"));
        for (all.open(); !all.eof(); all.next())
            if (hits->contains(all.value(0).toLongLong()))
                nrs << all.value(0).toLongLong();
        // Each number is followed by a comma, trailing one included. For example, numbers 3, 17
        // and 42 give the bytes "3,17,42,".
        QByteArray bytes;
        for (qint64 n : nrs)
            bytes += QByteArray::number(n) + ',';
        // The count comes from the hits themselves, while the digest covers only the hits met
        // while walking the table.
        return QString::number(hits->count()) + QLatin1Char(' ') +
               QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
    }
};

// ---- printing -----------------------------------------------------------------------------

QString m(const Money& v) {
    // Prints the raw value instead of a formatted amount, so the output does not depend on locale
    // or display formatting.
    return QString::number(v.raw());
}

// Eight amounts, then six counts, separated by spaces in a fixed order. Reordering them changes
// every "view" line and breaks comparison with files written before the change.
QString sumsText(const Bookings::BookingSums& s) {
    return QStringList{m(s.fixedIncome),
                       m(s.singleIncome),
                       m(s.fixedExpense),
                       m(s.singleExpense),
                       m(s.openIncome),
                       m(s.openFixedExpense),
                       m(s.openSingleExpense),
                       m(s.listedTotal),
                       QString::number(s.rows),
                       QString::number(s.fixed),
                       QString::number(s.single),
                       QString::number(s.reconciled),
                       QString::number(s.incomes),
                       QString::number(s.openIncomes)}
        .join(QLatin1Char(' '));
}

// One value per entry of the month sums, in their stored order.
QString months(const Analysis::MonthSums& ms) {
    QStringList out;
    for (const Money& v : ms)
        out << m(v);
    return out.join(QLatin1Char(' '));
}

// Order-sensitive by design. The list 1,2 hashes "1,2," and the list 2,1 hashes "2,1,", so two
// views with the same rows but a different sort print different digests.
QString hashOf(const QList<qint64>& nrs) {
    QByteArray bytes;
    for (qint64 n : nrs)
        bytes += QByteArray::number(n) + ',';
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
}

// Writes every figure for one Path in a fixed order. Both passes call it with the same book and
// `today`, so the two output files line up for a line-by-line diff.
void dump(const Path& p, QTextStream& out, const QDate& today) {
    using namespace Bookings;
    const QVector<QPair<qint64, QString>> mains = Categories::mainEntries(p.book);
    // The year before today. With `--today 2025-03-10` this is 2024, and several sections also
    // cover the year before and after it.
    const int year = today.year() - 1;

    // The bookings view.
    for (int kind = 0; kind < 3; ++kind)
        for (int flags = 0; flags < 16; ++flags)
            for (int period = 0; period < 3; ++period)
                for (int cat = 0; cat < 3; ++cat) {
                    // The loops give 3 kinds × 16 flag sets × 3 periods × 3 category depths, which
                    // is 432 filters. Each of the four flag bits switches one option.
                    BookingFilter f;
                    f.period = PeriodKind(period);
                    f.year = year;
                    // The month cycles through 3 to 9: flags 0 gives 3, flags 6 gives 9, flags 7
                    // gives 3 again, and flags 15 gives 4.
                    f.month = 3 + flags % 7;
                    f.kind = KindFilter(kind);
                    f.onlyUnrated = flags & 1;
                    f.onlyOpen = flags & 2;
                    // Bit 4 wins over bit 8, so flags 12 filters Above, not AtMost.
                    f.amount = flags & 4   ? AmountFilter::Above
                               : flags & 8 ? AmountFilter::AtMost
                                           : AmountFilter::None;
                    // The threshold is "50" whenever either amount bit is set; otherwise the text
                    // "?" is passed.
                    f.threshold = flags & 12 ? QStringLiteral("50") : QStringLiteral("?");
                    // Depth 1 restricts the view to one main category, and depth 2 also to that
                    // category's last sub-category. A book without main categories keeps all
                    // categories, so depths 1 and 2 repeat depth 0.
                    if (cat > 0 && !mains.isEmpty()) {
                        f.allCategories = false;
                        // The main category is picked as (flags + kind) modulo the count. With 5
                        // mains, flags 7 and kind 2, that is index 4.
                        f.main = mains.at((flags + kind) % mains.size()).second;
                        if (cat == 2) {
                            const auto subs =
                                Categories::subEntries(p.book, mains.at((flags + kind) % mains.size()).first);
                            // A main category without sub-categories leaves the sub-category
                            // empty.
                            f.sub = subs.isEmpty() ? QString() : subs.last().second;
                        }
                    }
                    // The sort column rotates with flags and period. Descending order reuses bit
                    // 1, the same bit as `onlyUnrated`.
                    f.sortField = columnField((flags + period) % ColumnCount);
                    f.descending = flags & 1;
                    QList<qint64> nrs;
                    // A fresh list per filter makes each hash cover only this view.
                    const BookingSums s = p.viewSums(f, &nrs);
                    out << "view " << kind << ' ' << flags << ' ' << period << ' ' << cat << ": "
                        << sumsText(s) << " order " << hashOf(nrs) << '\n';
                }

    // Beside the view.
    for (int y = year - 1; y <= year + 1; ++y)
        for (int mo = 1; mo <= 12; ++mo) {
            // Covers 36 months, from `year - 1` to `year + 1`, each with the next month's balance
            // and the preview.
            const Checked<Money> next = p.nextMonth(y, mo);
            const Preview pv = p.preview(y, mo, today);
            // The ok flag is printed next to the value, so a failed check also shows up as a
            // difference.
            out << "next " << y << '-' << mo << ": " << m(next.value) << ' ' << next.ok() << '\n';
            out << "preview " << y << '-' << mo << ": " << pv.previousYearTitle << " | " << pv.monthTitle
                << " | " << pv.toDateTitle << " | " << pv.fixedText << " | " << pv.fixedMonthlyText << " | "
                << Preview::toDateText(pv.slot[0]) << " | " << Preview::toDateText(pv.slot[1]) << " | "
                << m(pv.slot[0].month) << ' ' << m(pv.slot[1].month) << ' '
                << m(pv.slot[0].previousYearAverage) << ' ' << m(pv.slot[1].previousYearAverage) << " | "
                << pv.error << '\n';
        }

    // The annual overview and its totals.
    QStringList scopes{Analysis::allScope()};
    // The scopes are the all-scope first, then each main category by name.
    for (const auto& e : mains)
        scopes << e.second;
    // For each year, the overview of every scope is printed, then the fixed-cost totals once.
    for (int y = year - 1; y <= year + 1; ++y) {
        for (const QString& scope : scopes) {
            const Analysis::AnnualOverview o = p.overview(scope, y);
            out << "overview " << y << ' ' << scope << ": " << o.statusText << " | " << o.chartTitle << " | "
                << o.error << '\n';
            // Each row prints its kind as a number, then name, total, colour group and the month
            // values.
            for (const Analysis::OverviewRow& r : o.rows)
                out << "  " << int(r.kind) << ' ' << r.name << ' ' << m(r.total) << ' ' << r.colourGroup
                    << " : " << months(r.months) << '\n';
        }
        const auto totals = p.totals(y);
        out << "totals " << y << ": " << totals.error << '\n';
        for (const FixedCostRow& r : totals.value)
            out << "  " << r.name << ' ' << m(r.total) << ' ' << r.colourGroup << '\n';
    }

    // The fixed-cost evaluation.
    for (int mode = 0; mode < 3; ++mode) {
        // Mode 0 gives {true, false}, mode 1 gives {true, true}, and mode 2 gives {false, false}.
        const Analysis::EvaluationMode em{mode != 2, mode == 1};
        // Starts with a default scope, then adds each main category alone, followed by that main
        // with each of its sub-categories.
        QVector<Analysis::EvaluationScope> evScopes{{}};
        for (const auto& e : mains) {
            evScopes.append({e.second, QString()});
            for (const auto& s : Categories::subEntries(p.book, e.first))
                evScopes.append({e.second, s.second});
        }
        for (const Analysis::EvaluationScope& sc : evScopes) {
            // Evaluated for `year` only, not the neighbouring years.
            const Analysis::FixedCostEvaluation e = p.evaluation(em, sc, year);
            out << "evaluation " << mode << ' ' << sc.text() << ": " << e.caption << " | " << months(e.months)
                << " | " << m(e.total) << ' ' << m(e.average) << ' ' << e.highestMonth << ' ' << m(e.highest)
                << ' ' << e.lowestMonth << ' ' << m(e.lowest) << " | " << e.error << '\n';
            for (const Analysis::DetailBar& b : e.details)
                out << "  " << b.name << ' ' << m(b.value) << '\n';
        }
    }

    // The yearly sums.
    for (const auto& e : mains) {
        // The leading empty sub-category stands for the main category as a whole.
        QStringList subs{QString()};
        for (const auto& s : Categories::subEntries(p.book, e.first))
            subs << s.second;
        for (const QString& sub : subs)
            for (int without = 0; without < 2; ++without) {
                // The first year lies ten years before today's year; with today in 2025 that is
                // 2015. `without` is tried as false and then true.
                const Analysis::YearlySums s = p.yearly(e.second, sub, today.year() - 10, without, today);
                out << "yearly " << e.second << '/' << sub << ' ' << without << ": " << s.title << " | "
                    << m(s.currentSum) << ' ' << m(s.currentAverage) << ' ' << m(s.projection) << ' '
                    << m(s.monthSum) << ' ' << m(s.rangeTotal) << ' ' << s.previousPositive << s.expense
                    << " | " << s.error;
                // The past years are appended to the same line as year=sum/average.
                for (const auto& py : s.pastYears)
                    out << ' ' << py.year << '=' << m(py.sum) << '/' << m(py.average);
                out << '\n';
            }
    }

    // The charts.
    const Charts::Source src = p.charts();
    // The loops give 3 kinds × 4 modes × 2 nettings × 2 directions, with month 5 of `year`. Mode
    // bit 1 sets `monthMode` and bit 2 sets `upToMonth`.
    for (int kind = 0; kind < 3; ++kind)
        for (int mode = 0; mode < 4; ++mode) {
            Charts::Filter f;
            f.year = year;
            f.month = 5;
            f.monthMode = mode & 1;
            f.upToMonth = mode & 2;
            f.kind = Charts::BookingKind(kind);
            for (int netting = 0; netting < 2; ++netting) {
                f.netting = netting;
                for (int income = 0; income < 2; ++income) {
                    const Charts::Pie pie = Charts::mainPie(src, f, income);
                    out << "pie " << kind << mode << netting << income << ": " << m(pie.total) << ' '
                        << m(pie.unrated);
                    for (const Charts::Slice& s : pie.slices)
                        out << ' ' << s.key << '=' << m(s.sum);
                    out << '\n';
                    for (const auto& e : mains) {
                        // A sub-category pie is printed for every main category under the same
                        // filter and direction.
                        const Charts::Pie sub = Charts::subPie(src, f, income, e.first);
                        out << "  sub " << e.first << ": " << m(sub.total) << ' ' << m(sub.unrated);
                        for (const Charts::Slice& s : sub.slices)
                            out << ' ' << s.key << '=' << m(s.sum);
                        out << '\n';
                        // The month chart gets the income direction only without netting; with
                        // netting it gets `nullopt`.
                        const Charts::MonthChart mc =
                            Charts::monthChart(src, f, e.first, std::nullopt,
                                               netting ? std::nullopt : std::optional<bool>(income != 0));
                        out << "  month " << e.first << ": " << m(mc.total) << ' ' << m(mc.average) << ' '
                            << mc.averageMonths;
                        for (const Money& b : mc.bars)
                            out << ' ' << m(b);
                        out << '\n';
                    }
                }
            }
        }
    // The year span is computed once and used for every main category's year chart.
    const QPair<int, int> span = Charts::initialYears(src, today);
    out << "chart years: " << span.first << ' ' << span.second << '\n';
    for (const auto& e : mains) {
        const Charts::YearChart yc =
            Charts::yearChart(src, e.first, std::nullopt, span.first, span.second, today);
        out << "yearchart " << e.first << ": " << m(yc.total) << ' ' << yc.firstMonth;
        // A point without a per-month value prints "-".
        for (const auto& pt : yc.points)
            out << ' ' << pt.year << '=' << m(pt.sum) << '/'
                << (pt.perMonth ? m(*pt.perMonth) : QStringLiteral("-"));
        out << '\n';
    }

    // The budgets' actuals.
    const Budgets::Actuals a = p.actuals(year - 2, year + 1);
    for (const auto& e : mains) {
        // The list starts with 0 ahead of the sub-category ids, so each main category is also read
        // under key sub 0.
        QVector<qint64> subs{0};
        for (const auto& s : Categories::subEntries(p.book, e.first))
            subs << s.first;
        for (qint64 sub : subs)
            for (int income = 0; income < 2; ++income) {
                QStringList vals;
                for (int y = year - 2; y <= year + 1; ++y)
                    for (int mo = 1; mo <= 12; ++mo)
                        vals << m(a.at({e.first, sub, income != 0}, y, mo));
                out << "actuals " << e.first << '/' << sub << ' ' << income << ": "
                    << vals.join(QLatin1Char(' ')) << '\n';
            }
    }

    // The search.
    for (const QString& q :
         {QStringLiteral("Einkauf"), QStringLiteral("12"), QStringLiteral(">100"), QStringLiteral("3.2024"),
          QStringLiteral("31.01."), QStringLiteral("ae"), QStringLiteral("Auto 2023 <50")})
        out << "search " << q << ": " << p.search(q) << '\n';
}

// It is handed the book's file path, not a Path, so the index copy is not passed in. `main` still
// writes it into both files, keeping their tails aligned.
void dumpSavings(const QString& bookPath, const QVector<QPair<qint64, QString>>& mains, QTextStream& out,
                 const QDate& today) {
    // Computed twice: over all bookings, then over reconciled ones only.
    for (int reconciled = 0; reconciled < 2; ++reconciled) {
        Savings::List list;
        list.reconciledOnly = reconciled;
        // The first item has an empty main category, followed by one item per main category. The
        // sums print in this list order.
        list.items << Savings::Item{bookPath, QString(), QString()};
        for (const auto& e : mains)
            list.items << Savings::Item{bookPath, e.second, QString()};
        const Savings::Total t = Savings::compute(list, today);
        out << "savings " << reconciled << ": " << m(t.total) << ' ' << t.ok;
        for (const Savings::ItemSum& s : t.items)
            out << ' ' << m(s.sum);
        out << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = arg(args, QStringLiteral("--book"), QString());
    // `--book` is required. A missing one exits with 2; every other failure exits with 1.
    if (source.isEmpty()) {
        std::fprintf(stderr,
                     "tw_figures --book FILE [--out-copy FILE] [--out-sql FILE] [--today yyyy-MM-dd]\n");
        return 2;
    }
    const QString todayText = arg(args, QStringLiteral("--today"), QString());
    // Fixes the clock at noon of the given date, so "today", last year and the preview are
    // reproducible across runs.
    if (!todayText.isEmpty())
        Clock::setFixed(QDateTime(QDate::fromString(todayText, Qt::ISODate), QTime(12, 0)));
    const QDate today = Clock::today();
    // The home and the copied book live in a temporary directory that is removed when `home` goes
    // out of scope at the end of `main`.
    QTemporaryDir home;
    Home::set(home.path());
    const QString path = QDir(home.path()).filePath(QStringLiteral("figures.mdb"));
    // The copy lands in the fresh temporary directory, so no older file is in its way. The source
    // book itself is never opened.
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    Book book;
    QString why;
    if (!book.open(path, &why)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(why));
        return 1;
    }
    Bookings::BookingIndex index;
    // If the index cannot serve this book, only a warning is printed, and both passes then read
    // from SQL.
    index.load(book);
    if (!index.isReady())
        std::fprintf(stderr, "the copy cannot serve this book: %s\n", qPrintable(index.unusableReason()));

    // Pass 0 uses the copy and pass 1 uses SQL. The default output names are relative, so they
    // land in the current directory.
    for (int sql = 0; sql < 2; ++sql) {
        const QString file =
            arg(args, sql ? QStringLiteral("--out-sql") : QStringLiteral("--out-copy"),
                sql ? QStringLiteral("figures-sql.txt") : QStringLiteral("figures-copy.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        QTextStream out(&f);
        // Uses a null copy on the SQL pass, or whenever the index is not ready.
        const Path p{book, sql || !index.isReady() ? nullptr : &index};
        dump(p, out, today);
        // The main categories are read again from the book for each pass.
        dumpSavings(path, Categories::mainEntries(book), out, today);
    }
    return 0;
}
