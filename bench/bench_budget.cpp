// Measures the tab "Budget" on generated books: the booked sums of a year from the
// bookings index, the plan against them, and the tab filled end to end (grid, chart and the
// tree's marks) from a book session whose index is ready, with a budget for every main
// category and one sub-category each.
//
//   tw_bench_budget [--dir DIR] [--sizes 10000,100000,1000000] [--runs N] [--out FILE]
//
// The books are those of tw_bench_index (DIR, default /tmp/twbench-index); missing ones are
// generated there. Each is measured on a copy, since opening a book upgrades it and the
// budgets are written into it. The year is last year, a full year of the generated ten.

#include "analysis/budgetevaluation.h"
#include "analysis/budgets.h"
#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "benchcontext.h"
#include "benchtools.h"
#include "bookgen.h"
#include "bookings/bookingindex.h"
#include "categories/categories.h"
#include "session/booksession.h"
#include "ui/analysis/budgetmodel.h"
#include "ui/analysis/budgettab.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BenchTools;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = arg(args, QStringLiteral("--dir"), QStringLiteral("/tmp/twbench-index"));
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QStringList sizes =
        arg(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    QDir().mkpath(dir);
    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Settings::instance() = Settings();
    const int year = Clock::today().year() - 1;
    const QLocale de(QLocale::German);
    auto ms = [](double v) { return QString::number(v, 'f', 1); };
    QStringList table{QStringLiteral("| Buchungen im Buch | Messung | ms | |"),
                      QStringLiteral("|---:|---|---:|---|")};

    for (const QString& sizeText : sizes) {
        const int size = sizeText.trimmed().toInt();
        const QString source = QDir(dir).filePath(QStringLiteral("bench_%1.mdb").arg(size));
        if (!QFileInfo::exists(source))
            BookGen::generate(source, size);
        const QString path = QDir(home.path()).filePath(QStringLiteral("bench_%1.mdb").arg(size));
        QFile::remove(path);
        if (!QFile::copy(source, path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return 1;
        }
        const QString label = de.toString(size);

        BenchContext context(QStringLiteral("TabBudget"));
        BookSession& session = context.session();
        QString error;
        if (!session.open(path, &error) || !waitFor([&] { return session.isIndexReady(); })) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        int budgets = 0;
        for (const auto& [main, name] : Categories::mainEntries(session.book())) {
            Budgets::Input in;
            in.key = {main, 0, false};
            in.fromYear = year;
            in.amount = QStringLiteral("500");
            budgets += Budgets::set(session.book(), in).ok;
            const auto subs = Categories::subEntries(session.book(), main);
            if (!subs.isEmpty()) {
                in.key.sub = subs.first().first;
                in.everyMonth = false;
                in.amounts[2] = QStringLiteral("1.200");
                budgets += Budgets::set(session.book(), in).ok;
            }
        }
        const QList<Budgets::Budget> all = Budgets::all(session.book());
        const Bookings::BookingIndex& index = session.bookingIndex();

        const double sums = timeIt(runs, [&] { Budgets::actualsFromIndex(index, year, year); });
        const double report = timeIt(runs, [&] {
            Budgets::makeReport(all, Budgets::actualsFromIndex(index, year, year), year, 12,
                                Budgets::namesFromIndex(index));
        });
        session.setPeriod(year, 12);
        BudgetTab tab;
        tab.resize(1160, 880);
        tab.build(context);
        tab.bookOpened();
        tab.show();
        tab.shown();
        app.processEvents();
        const double filled = timeIt(runs, [&] {
            tab.refreshNow();
            app.processEvents();
        });
        // What a saved booking costs the watch that tells when a budget is exceeded.
        const double watch = timeIt(runs, [&] {
            Budgets::OverrunWatch w;
            int first = 0, last = 0;
            Budgets::OverrunWatch::spanOf(all, Clock::today().year() + 1, &first, &last);
            w.follow(all, Budgets::actualsFromIndex(index, first, last), Budgets::namesFromIndex(index));
        });
        const QString note =
            QStringLiteral("%1 Budgets, %2 Zeilen").arg(budgets).arg(tab.model()->rowCount());
        table << QStringLiteral("| %1 | Summen eines Jahres aus dem Index | %2 | |").arg(label, ms(sums))
              << QStringLiteral("| %1 | Plan gegen Ist (Bericht) | %2 | %3 |").arg(label, ms(report), note)
              << QStringLiteral("| %1 | Tab \"Budget\" füllen (mit Grafik) | %2 | |").arg(label, ms(filled))
              << QStringLiteral("| %1 | Überschreitung prüfen (alle Jahre ab Budget) | %2 | |")
                     .arg(label, ms(watch));
        std::printf("%s\tsums %s\treport %s\ttab %s\twatch %s\n", qPrintable(label), qPrintable(ms(sums)),
                    qPrintable(ms(report)), qPrintable(ms(filled)), qPrintable(ms(watch)));
        std::fflush(stdout);
        session.close();
        QFile::remove(path);
    }
    const QString text = table.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::printf("\n%s", qPrintable(text));
    const QString out = arg(args, QStringLiteral("--out"), QString());
    if (!out.isEmpty()) {
        QFile f(out);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }
    return 0;
}
