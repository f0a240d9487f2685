/*
 * Tests the booking search from end to end. Free text is folded and parsed into terms, and those
 * terms select bookings either through the in-memory copy (BookingIndex) or through SQL over the
 * book. Both results are checked against matches() applied to a plain per-booking reading built
 * here from the tables. The helpers create cost centres with their companies, build that plain
 * reading, and turn a search into the sorted remarks it finds. Each test opens its own fresh book
 * under a TestHome, fills it, loads the index and only then searches. The last tests drive the
 * remark block (RemarkTexts) directly against a plain map.
 */
#include "analysis/bookingfigures.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsearch.h"
#include "store/query.h"
#include "testsupport.h"

#include <QtTest>
#include <map>
#include <random>
#include <set>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_bookingsearch {

using namespace Bookings;

namespace {

// Converts euros to whole ten-thousandths, rounding to the nearest, as the parsed terms express
// amounts; 12.5 gives 125000 and -12.0001 gives -120001.
qint64 raw(double euro) {
    return qRound64(euro * 10000);
}

// Inserts an address row and then a cost-centre row pointing at it, and returns the cost centre's
// id. The given category goes into hauptkat_id, while sub-category and Frist_id are fixed at 1 and
// 2.
qint64 company(Book& b, const QString& companyName, const QString& description, const QString& number,
               int category) {
    FixtureWrites fixture(b);
    Query a(b, "insert into Adressen_TB (Firma) values (:f)");
    a.bind("f", companyName);
    a.exec();
    // The address id is taken before the second insert because the cost-centre row needs it as its
    // Adressen_id.
    const qint64 companyNr = a.lastInsertId();
    Query k(b,
            "insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, hauptkat_id, "
            "unterkat_id, Frist_id) values (:a, :n, :b, 0, :k, 1, 2)");
    k.bind("a", companyNr);
    k.bind("n", number);
    k.bind("b", description);
    k.bind("k", category);
    k.exec();
    return k.lastInsertId();
}

// Every booking as the plain reading of the rules sees it, by number; the placeholder rows
// (number 1 of sub-categories, companies and cost centres) are no texts.
QMap<qint64, SearchFields> plainBook(Book& b) {
    // Columns 3 to 8 give six texts in a fixed order: remark, category, sub-category, company,
    // cost-centre description and cost-centre number. The case expressions turn rows pointing at
    // id 1 into null, which is read below as an empty text.
    QMap<qint64, SearchFields> out;
    Query q(b,
            "select z.Nr, z.Zahlungsdatum, z.Zahlungsbetrag, z.Infos, h.Hauptkategorie, "
            "case when z.Unterkat_id = 1 then null else u.Unterkategorie end, "
            "case when z.Adressen_id = 1 then null else a.Firma end, "
            "case when z.Kundennummer_id = 1 then null else k.Beschreibung end, "
            "case when z.Kundennummer_id = 1 then null else k.Kundennummer end from Zahlungen_TB z "
            "left join Hauptkat h on h.KategorieNr = z.Kat_id left join Unterkat u on u.Nr = z.Unterkat_id "
            "left join Adressen_TB a on a.AdressenNr = z.Adressen_id "
            "left join Kundennummer_TB k on k.KundenNr = z.Kundennummer_id");
    for (q.open(); !q.eof(); q.next()) {
        SearchFields f;
        // Only the first ten characters, the yyyy-MM-dd part, are parsed, so a time of day after
        // the date does not make fromString fail.
        f.date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
        f.amountEmpty = q.value(2).isNull();
        f.amount = raw(q.value(2).toDouble());
        for (int c = 3; c <= 8; ++c)
            f.texts << foldForSearch(q.value(c).toString());
        out.insert(q.value(0).toLongLong(), f);
    }
    return out;
}

// The bookings of a search as their remarks, sorted.
QStringList found(Book& b, const BookingIndex& index, const QString& text) {
    const SearchQuery q = SearchQuery::parse(text);
    if (!q.error.isEmpty())
        return {"E:" + q.error};
    const std::shared_ptr<const SearchHits> hits = findBookings(index, q);
    QStringList out;
    Query all(b, "select Nr, Infos from Zahlungen_TB order by Nr");
    for (all.open(); !all.eof(); all.next())
        if (hits->contains(all.value(0).toLongLong()))
            out << all.value(1).toString();
    out.sort();
    return out;
}

} // namespace

// Each slot builds its own data; none relies on state left by another.
class TestBookingSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Folding lowercases, writes umlauts as two letters and ß as ss, and drops accents, so
    // "MÜLLER" becomes "mueller".
    void folding() {
        QCOMPARE(foldForSearch(QString::fromUtf8("Schornsteinfeger MÜLLER Straße Café")),
                 QString("schornsteinfeger mueller strasse cafe"));
        // Line breaks and runs of blanks are one blank, so that a phrase crosses them.
        QCOMPARE(foldForSearch(" Hotel am See\r\n\tZimmer  12 "), QString("hotel am see zimmer 12"));
        // The UTF-8 folder works on raw bytes into a std::string and must give exactly what the
        // QString folder gives for the same text, including the collapsed whitespace.
        for (const QString& text : {QString(" Hotel am See\r\n\tZimmer  12 "), QString::fromUtf8("Gebühr\nMÜLLER  é")}) {
            std::string utf8;
            const QByteArray bytes = text.toUtf8();
            foldUtf8ForSearch(bytes.constData(), bytes.size(), utf8);
            QCOMPARE(QString::fromStdString(utf8), foldForSearch(text));
        }
    }

    // How a term is read; what the field's hint says.
    void terms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        // An upper bound the user left open is expected to be this value, a quarter of the qint64
        // range.
        const QString big = QString::number(std::numeric_limits<qint64>::max() / 4);
        QTest::newRow("word") << "Schornstein"
                              << "W:schornstein";
        QTest::newRow("umlaut") << QString::fromUtf8("Gebühr") << "W:gebuehr";
        QTest::newRow("amount") << "12,50"
                                << "A:125000..125000";
        QTest::newRow("one decimal") << "12,5"
                                     << "A:125000..125000";
        QTest::newRow("signed") << "-12,50"
                                << "A+:-125000..-125000";
        QTest::newRow("thousands") << "1.234,56"
                                   << "A:12345600..12345600";
        QTest::newRow("whole number") << "12"
                                      << "N:120000..120000";
        // "Above" starts one unit past the number; with a cent as unit, 100 euro gives 1000000 +
        // 100 = 1000100.
        QTest::newRow("above") << ">100"
                               << "A:1000100.." + big;
        QTest::newRow("at least") << ">=100"
                                  << "A:1000000.." + big;
        // An unsigned "below" starts at 0 and ends one cent under the limit: 500000 - 100 =
        // 499900.
        QTest::newRow("below") << "<50"
                               << "A:0..499900";
        // Four decimals make the unit a single ten-thousandth, so the range is exactly 120001.
        QTest::newRow("four decimals") << "12,0001"
                                       << "A/1:120001..120001";
        // Three decimals give a unit of 10. Here 0,005 is 50, so "above" starts at 50 + 10 = 60.
        QTest::newRow("above, three decimals") << ">0,005"
                                               << "A/10:60.." + big;
        QTest::newRow("range") << "50..100"
                               << "A:500000..1000000";
        // Bounds given the wrong way round are swapped rather than refused.
        QTest::newRow("range turned") << "100..50"
                                      << "A:500000..1000000";
        QTest::newRow("signed range") << "-100..-50"
                                      << "A+:-1000000..-500000";
        QTest::newRow("day") << "15.03.2025"
                             << "D:2025-03-15";
        QTest::newRow("short year") << "1.3.25"
                                    << "D:2025-03-01";
        QTest::newRow("day without year") << "31.01."
                                          << "T:01-31";
        QTest::newRow("leap day without year") << "29.2."
                                               << "T:02-29";
        QTest::newRow("month") << "3.2025"
                               << "M:2025-03-01";
        QTest::newRow("year") << "2025"
                              << "Y:2025-01-01";
        // 2150 is read as a whole number where 2025 is read as a year, so not every four-digit
        // number is taken as a year.
        QTest::newRow("number not a year") << "2150"
                                           << "N:21500000..21500000";
        // Leading zeros keep a number a word, so "0012" is only found as text.
        QTest::newRow("leading zeros are no amount") << "0012"
                                                     << "W:0012";
        QTest::newRow("contract number") << "K-12"
                                         << "W:k-12";
        QTest::newRow("quoted") << "\"12,50 Euro\""
                                << "W:12,50 euro";
        QTest::newRow("quoted over lines") << "\"Hotel  am\nSee\""
                                           << "W:hotel am see";
        // A "*" after or before a number makes it an open word instead of a whole number.
        QTest::newRow("number goes on after") << "12*"
                                              << "W*:12";
        QTest::newRow("number goes on before") << "*4567"
                                               << "*W:4567";
        QTest::newRow("no day") << "31.02.2025"
                                << "E:\"31.02.2025\" ist kein gültiges Datum.";
        QTest::newRow("no month") << "13.2025"
                                  << "E:\"13.2025\" ist kein gültiger Monat.";
        QTest::newRow("no amount") << ">viel"
                                   << "E:\">viel\" ist als Suchbegriff nicht zu lesen.";
        // Open ranges and a comparison without its amount are all refused alike.
        QTest::newRow("range without end") << "50.."
                                           << "E:\"50..\" ist als Suchbegriff nicht zu lesen.";
        QTest::newRow("range without start") << "..100"
                                             << "E:\"..100\" ist als Suchbegriff nicht zu lesen.";
        QTest::newRow("comparison alone") << ">"
                                          << "E:\">\" ist als Suchbegriff nicht zu lesen.";
        QTest::newRow("at most alone") << "<="
                                       << "E:\"<=\" ist als Suchbegriff nicht zu lesen.";
        QTest::newRow("star alone") << "*"
                                    << "E:\"*\" ist als Suchbegriff nicht zu lesen.";
        QTest::newRow("no day without year") << "31.02."
                                             << "E:\"31.02.\" ist kein gültiges Datum.";
    }
    // A query with an error must carry no terms, and a valid one here must hold exactly one term,
    // which is rendered into the reading format of terms_data.
    void terms() {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        const SearchQuery q = SearchQuery::parse(text);
        QString got;
        if (!q.error.isEmpty()) {
            QVERIFY(q.isEmpty());
            got = "E:" + q.error;
        } else {
            QCOMPARE(q.terms.size(), 1);
            const SearchTerm& t = q.terms.first();
            switch (t.kind) {
            case SearchTerm::Kind::Word:
                got = QString(t.openStart ? "*" : "") + "W" + (t.openEnd ? "*" : "") + ":" + t.word;
                break;
            case SearchTerm::Kind::NumberOrWord:
            case SearchTerm::Kind::Amount:
                // The unit appears in the reading only when it differs from 100, a cent in
                // ten-thousandths.
                got = QString(t.kind == SearchTerm::Kind::Amount ? "A" : "N") + (t.withSign ? "+" : "") +
                      (t.unit != 100 ? "/" + QString::number(t.unit) : QString()) + ":" +
                      QString::number(t.low) + ".." + QString::number(t.high);
                break;
            case SearchTerm::Kind::DayOfYear:
                got = "T:" + t.day.toString("MM-dd");
                break;
            case SearchTerm::Kind::Day:
                got = "D:" + t.day.toString(Qt::ISODate);
                break;
            case SearchTerm::Kind::Month:
                got = "M:" + t.day.toString(Qt::ISODate);
                break;
            case SearchTerm::Kind::Year:
                got = "Y:" + t.day.toString(Qt::ISODate);
                break;
            }
        }
        QCOMPARE(got, reading);
    }

    // The search over the copy finds exactly what the plain reading of every booking
    // finds, for a table of queries over a generated book of eleven years.
    void findsWhatAPlainScanFinds() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("suche.mdb"));
        const qint64 chimneySweep = company(book, "Schornsteinfeger Kühn", "Kehrbezirk", "SF-2025-17", 4);
        const qint64 washingMachine =
            company(book, QString::fromUtf8("Elektro Müller"), "Waschmaschine", "K-12", 5);
        const QStringList remarks = {QString(),
                                     QString(),
                                     QString::fromUtf8("Gebühr für den Schornstein"),
                                     QString::fromUtf8("Äpfel und Birnen"),
                                     "Rechnung Nr. 12",
                                     QString::fromUtf8("Straßenfest; \"Kasse\"\nzweite Zeile"),
                                     "Waschmaschine Bosch",
                                     "Jahresabrechnung 2025",
                                     "Tel. +49 170 1234567",
                                     "Kd-Nr. 0012",
                                     "Hotel am See\r\nZimmer 12"};
        // The amounts sit on the edges the rules care about: 100 against 100.01, 99.996 that shows
        // as 100,00, -12.0001 with four decimals, and signs on either side of 12,50.
        const double amounts[] = {-12.5,  12.5,  -12.0,  -499.0, 100.0, 100.01,
                                  -50.0,  2025.0, -0.99, 3240.0, -12.0001, 99.996};
        // A fixed seed keeps the generated book the same on every run.
        std::mt19937 rng(36);
        {
            // The 3000 inserts run in one transaction that is committed once at the end.
            Transaction t(book);
            for (int i = 0; i < 3000; ++i) {
                TestBooking b;
                b.date = QDate(2015, 1, 1).addDays(int(rng() % 4000));
                b.amount = amounts[rng() % std::size(amounts)];
                b.category = 1 + int(rng() % 5);
                b.subcategory = 1 + int(rng() % 10);
                b.info = remarks.at(int(rng() % remarks.size()));
                // About one booking in ten gets a cost centre, and its company is then read from
                // that cost centre so the two always agree.
                if (rng() % 10 == 0) {
                    b.costCentre = int(rng() % 2 ? chimneySweep : washingMachine);
                    b.company =
                        int(Query::scalar(book, "select Adressen_id from Kundennummer_TB where KundenNr = :k",
                                          {{"k", b.costCentre}})
                                .toLongLong());
                }
                addTestBooking(book, b);
            }
            t.commit();
        }
        BookingIndex index;
        index.load(book);
        // If the copy cannot be used, its stated reason is printed with the failure.
        QVERIFY2(index.isReady(), qPrintable(index.unusableReason()));
        const QMap<qint64, SearchFields> plain = plainBook(book);
        // One plain row per booking shows the left joins did not duplicate or drop any.
        QCOMPARE(plain.size(), 3000);

        const QStringList queries = {"Schornstein", "schornsteinfeger",
                                     "KUEHN",       "ae",
                                     "gebuehr",     QString::fromUtf8("Straße"),
                                     "12,50",       "12,5",
                                     "-12,50",      "+12,50",
                                     "12",          ">100",
                                     "<=12",        "50..100",
                                     "-100..-50",   "2025",
                                     "3.2025",      "15.03.2020",
                                     "Tanken 2019", "K-12",
                                     "sf-2025",     "Auto -12,50 2016",
                                     "\"Nr. 12\"",  "Waschmaschine 499",
                                     "nichtda",     "0,99",
                                     "keine",       "ohne",
                                     "12,00",       "12,0001",
                                     "100",         "<=100",
                                     "1234567",     "12*",
                                     "*4567",       "0012",
                                     "31.01.",      "29.02.",
                                     "\"see zimmer\"", "\"kasse\" zweite\""};
        int nonEmpty = 0;
        for (const QString& text : queries) {
            const SearchQuery q = SearchQuery::parse(text);
            QVERIFY2(q.error.isEmpty(), qPrintable(text));
            const std::shared_ptr<const SearchHits> hits = findBookings(index, q);
            // The overload that takes the book searches by SQL; it must agree booking by booking
            // with the copy and with matches().
            const std::shared_ptr<const SearchHits> bySql = findBookings(book, q);
            int expected = 0;
            for (auto it = plain.begin(); it != plain.end(); ++it) {
                const bool want = matches(q, it.value());
                expected += want;
                QVERIFY2(hits->contains(it.key()) == want,
                         qPrintable(text + ": booking " + QString::number(it.key())));
                QVERIFY2(bySql->contains(it.key()) == want,
                         qPrintable(text + " by SQL: booking " + QString::number(it.key())));
            }
            QCOMPARE(hits->count(), expected);
            QCOMPARE(bySql->count(), expected);
            nonEmpty += expected > 0;
        }
        // Up to four queries may find nothing (such as "nichtda" or the placeholder words); more
        // empty results would mean the generated book no longer exercises the rules.
        QVERIFY(nonEmpty >= queries.size() - 4);

        // The view of the hits: the whole book, with the filters of the grid.
        BookingFilter f;
        // The year is set to 2015, yet the view holds every hit, because a search shows hits from
        // the whole book whatever the period.
        f.year = 2015;
        f.search = findBookings(index, SearchQuery::parse("Schornstein"));
        const IndexView all = index.query(f);
        QCOMPARE(all.size(), f.search->count());
        // Restricting the kind must then drop some of those hits.
        f.kind = KindFilter::Fixed;
        QVERIFY(index.query(f).size() < all.size());

        // A changed remark is found after the copy follows the change.
        const qint64 nr = plain.firstKey();
        {
            FixtureWrites fixture(book);
            Query change(book, "update Zahlungen_TB set Infos = 'Kaminkehrer' where Nr = :n");
            change.bind("n", nr);
            change.exec();
        }
        // The copy only learns of the change through apply with this booking's number; the search
        // and the stored remark text are then checked for the folded new remark.
        index.apply(book, BookChange::Bookings, {nr}, false);
        QVERIFY(findBookings(index, SearchQuery::parse("kaminkehrer"))->contains(nr));
        QCOMPARE(index.remarks().text(qint32(nr)), QString("kaminkehrer"));
    }

    // The rules a user meets, each on a booking that shows it: numbers only whole unless a
    // "*" says otherwise, no placeholder texts, a day in every year, a phrase over a line
    // break, amounts as shown.
    void rulesOnABook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("remarks");
        // "12" finds "Zimmer 12" and the amount -12.0001, shown as 12,00. It does not find the
        // phone number, where 12 is only part of 1234567.
        QTest::newRow("number inside a phone number") << "12" << QStringList{"Zimmer 12", "zwölf Euro"};
        QTest::newRow("the phone number") << "1234567" << QStringList{"Tel. +49 170 1234567"};
        QTest::newRow("number goes on") << "12*" << QStringList{"Tel. +49 170 1234567", "Zimmer 12"};
        QTest::newRow("leading zeros") << "0012" << QStringList{"Kd-Nr. 0012"};
        // Words found only in the placeholder rows find nothing, and "ohne" finds only the remark
        // that contains it, not sub-category 1.
        QTest::newRow("placeholder") << "keine" << QStringList{};
        QTest::newRow("placeholder sub-category") << "ohne" << QStringList{"ohne Beleg"};
        // A day without year finds January 31 of both years but not the booking a day earlier.
        QTest::newRow("day in every year") << "31.01." << QStringList{"Januar 2019", "Januar 2023"};
        QTest::newRow("phrase over a line break") << "\"see zimmer\"" << QStringList{"Hotel am See\r\nZimmer 7"};
        // -12.0001 is matched by its shown value 12,00, with or without the sign, and by its exact
        // ten-thousandths, but not by 12,0002.
        QTest::newRow("amount as shown") << "12,00" << QStringList{"zwölf Euro"};
        QTest::newRow("signed amount as shown") << "-12,00" << QStringList{"zwölf Euro"};
        QTest::newRow("amount to the ten-thousandth") << "12,0001" << QStringList{"zwölf Euro"};
        QTest::newRow("other ten-thousandth") << "12,0002" << QStringList{};
        // 99.996 shows as 100,00, so it is above 99,99 but not above 100.
        QTest::newRow("above as shown") << ">99,99" << QStringList{"Hundert"};
        QTest::newRow("not above as shown") << ">100" << QStringList{};
    }
    void rulesOnABook() {
        QFETCH(QString, text);
        QFETCH(QStringList, remarks);
        TestHome home;
        Book book;
        openNewBook(book, home.file("regeln.mdb"));
        // The lambda takes sub-category 1, the placeholder, unless a booking asks for another.
        auto add = [&](const QDate& d, double amount, const QString& info, int sub = 1) {
            TestBooking b;
            b.date = d;
            b.amount = amount;
            b.info = info;
            b.subcategory = sub;
            addTestBooking(book, b);
        };
        add(QDate(2024, 3, 1), -5, "Tel. +49 170 1234567");
        add(QDate(2024, 3, 2), -5, "Kd-Nr. 0012");
        add(QDate(2024, 3, 3), -5, "Zimmer 12");
        add(QDate(2024, 3, 4), -5, "Hotel am See\r\nZimmer 7");
        add(QDate(2024, 3, 5), -5, "ohne Beleg", 2);
        add(QDate(2019, 1, 31), -5, "Januar 2019", 2);
        add(QDate(2023, 1, 31), -5, "Januar 2023", 2);
        add(QDate(2023, 1, 30), -5, "Januar 2023, ein Tag vorher", 2);
        add(QDate(2024, 3, 6), -12.0001, QString::fromUtf8("zwölf Euro"), 2);
        add(QDate(2024, 3, 7), 99.996, "Hundert", 2);
        BookingIndex index;
        index.load(book);
        // The copy's hits must equal the row's remarks, and the plain reading must find the same
        // number of bookings.
        QCOMPARE(found(book, index, text), remarks);
        // The plain reading of the rules agrees.
        const SearchQuery q = SearchQuery::parse(text);
        const QMap<qint64, SearchFields> plain = plainBook(book);
        int plainHits = 0;
        for (const SearchFields& f : plain)
            plainHits += matches(q, f);
        QCOMPARE(plainHits, remarks.size());
    }

    // A book the copy cannot serve is searched by SQL under the same rules, and the list
    // shows the hits from the whole book, whatever the period.
    void searchWithoutTheCopy() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("ohnekopie.mdb"));
        auto add = [&](const QDate& d, double amount, const QString& info) {
            TestBooking b;
            b.date = d;
            b.amount = amount;
            b.info = info;
            return addTestBooking(book, b);
        };
        const qint64 sweep = add(QDate(2019, 5, 2), -80, QString::fromUtf8("Schornsteinfeger Müller"));
        const qint64 odd = add(QDate(2024, 3, 5), -12.5, "Tanken");
        add(QDate(2024, 3, 6), -20, "Kaminkehrer");
        // A yes/no field the copy does not reproduce keeps it from serving this book.
        fixtureExec(book, "update Zahlungen_TB set Karte = 2 where Nr = " + QString::number(odd));
        BookingIndex index;
        index.load(book);
        QVERIFY(!index.isReady());
        // Given an unready index, the figures are not served from the copy and searches go to SQL.
        const Analysis::BookingFigures figures(book, &index);
        QVERIFY(!figures.fromCopy());

        const auto hits = figures.search(SearchQuery::parse("mueller"));
        QCOMPARE(hits->count(), 1);
        QVERIFY(hits->contains(sweep));
        QCOMPARE(figures.search(SearchQuery::parse("12,50"))->count(), 1);
        QVERIFY(figures.search(SearchQuery::parse("12,50"))->contains(odd));
        // "3.2024" selects the two bookings of March 2024.
        QCOMPARE(figures.search(SearchQuery::parse("3.2024"))->count(), 2);

        BookingFilter f;
        f.period = PeriodKind::Month;
        f.year = 2024;
        f.month = 3;
        f.search = hits;
        // The filter asks for March 2024, yet the list holds the 2019 sweep booking found by
        // "mueller", with one row in the sums as well.
        const auto view = figures.bookings(f);
        QCOMPARE(view.list.rows.size(), size_t(1));
        QCOMPARE(view.list.rows.front().nr, sweep);
        QCOMPARE(view.sums.rows, 1);
    }

    // The remarks come with the copy: a search reads nothing from the book, not even the
    // first one.
    // The block of remarks against a plain map of them, through additions in and out of
    // number order (far apart, negative, the highest numbers), removals, a second part
    // taken over and the removed ones given back.
    void remarksFollowEveryChange() {
        // The words are raw UTF-8 bytes, one of them only blanks and a line break, so some remarks
        // fold to empty text.
        const char* const words[] = {"Hotel", "am", "See", "Zimmer 12", "M\xc3\xbcller", "STRASSE",
                                     "\xc3\xa4pfel", "Kd-Nr. 0012", "1234567", "  \n", "caf\xc3\xa9"};
        std::mt19937 rng(11);
        // A remark is one to four words, each followed by a blank or, one time in three, a line
        // break.
        auto remark = [&] {
            QByteArray text;
            for (int w = 0, n = 1 + int(rng() % 4); w < n; ++w)
                text += QByteArray(words[rng() % std::size(words)]) + (rng() % 3 ? " " : "\n");
            return text;
        };
        std::map<qint32, QString> plain;
        // The remark block gets the raw bytes, while the map keeps only non-empty folded text. The
        // counts then agree only if blank remarks are left out of the block.
        auto addTo = [&](RemarkTexts& r, std::map<qint32, QString>& m, qint32 nr) {
            const QByteArray text = remark();
            r.add(nr, text.constData(), text.size());
            if (const QString folded = foldForSearch(QString::fromUtf8(text)); !folded.isEmpty())
                m[nr] = folded;
        };
        const TextPattern patterns[] = {TextPattern::of("hotel", true, true), TextPattern::of("12", false, false),
                                        TextPattern::of("0012", false, false),
                                        TextPattern::of("aepfel", true, true), TextPattern::of("mueller", true, true),
                                        TextPattern::of("e", true, true), TextPattern::of("cafe", true, true),
                                        TextPattern::of("see zimmer", true, true)};
        // Every pattern must report each number once and exactly the numbers whose folded text
        // contains it. Every stored text must also read back as the folded text.
        auto check = [&](const RemarkTexts& r, const char* step) {
            QCOMPARE(r.count(), int(plain.size()));
            for (const TextPattern& p : patterns) {
                std::set<qint32> hits, want;
                r.find(p, [&](qint32 nr) { QVERIFY2(hits.insert(nr).second, step); });
                for (const auto& [nr, text] : plain)
                    if (p.in(text))
                        want.insert(nr);
                QVERIFY2(hits == want, qPrintable(QString(step) + ": " + QString::fromUtf8(p.bytes)));
            }
            for (const auto& [nr, text] : plain)
                QCOMPARE(r.text(nr), text);
        };

        RemarkTexts remarks;
        qint32 nr = 0;
        for (int i = 0; i < 3000; ++i)
            addTo(remarks, plain, nr += 1 + qint32(rng() % (i % 500 == 0 ? 100000 : 6)));
        // These numbers are added after the ascending run and out of order, down to the lowest and
        // up to the highest qint32 values. Any already present is skipped so no number is added
        // twice.
        for (qint32 far : {-5, 0, std::numeric_limits<qint32>::max(), 7, std::numeric_limits<qint32>::min() + 1})
            if (!plain.count(far))
                addTo(remarks, plain, far);
        check(remarks, "added");

        std::vector<qint64> gone;
        for (const auto& [n, text] : plain)
            if (rng() % 3 == 0)
                gone.push_back(n);
        // Removing a number that was never added must change nothing.
        gone.push_back(424242424); // none
        remarks.remove(gone);
        for (qint64 n : gone)
            plain.erase(qint32(n));
        check(remarks, "removed");
        // A changed remark: removed, then added again out of order.
        const qint32 changed = plain.begin()->first;
        remarks.remove({changed});
        plain.erase(changed);
        addTo(remarks, plain, changed);
        check(remarks, "changed");

        RemarkTexts upper;
        std::map<qint32, QString> upperPlain;
        // Every other number from ten past the last generated one; the first two are removed
        // before the second block is taken over.
        for (qint32 n = nr + 10; n < nr + 3000; n += 2)
            addTo(upper, upperPlain, n);
        upper.remove({nr + 10, nr + 12});
        upperPlain.erase(nr + 10);
        upperPlain.erase(nr + 12);
        // Appending moves the whole second block in and leaves it empty.
        remarks.append(std::move(upper));
        plain.insert(upperPlain.begin(), upperPlain.end());
        QCOMPARE(upper.count(), 0);
        check(remarks, "appended");

        // Shrinking may not grow the block and must keep every text and hit.
        const size_t before = remarks.bytes();
        remarks.shrink();
        QVERIFY(remarks.bytes() <= before);
        check(remarks, "shrunk");

        // After clearing, the count is 0 and no pattern finds anything.
        remarks.clear();
        plain.clear();
        check(remarks, "cleared");
    }

    // The book is closed before searching, so the phrase across the line break and the number must
    // be found from the copy alone.
    void remarksComeWithTheCopy() {
        TestHome home;
        Book book;
        openNewBook(book, home.file("kopie.mdb"));
        TestBooking b;
        b.date = QDate(2024, 5, 1);
        b.amount = -20;
        b.info = QString::fromUtf8("Kaminkehrer Müller\nRechnung 4711");
        const qint64 nr = addTestBooking(book, b);
        BookingIndex index;
        index.load(book);
        book.close();
        QCOMPARE(index.remarks().count(), 1);
        QVERIFY(findBookings(index, SearchQuery::parse("\"mueller rechnung\""))->contains(nr));
        QVERIFY(findBookings(index, SearchQuery::parse("4711"))->contains(nr));
    }
};

} // namespace test_bookingsearch

// Runs the test class as its own program; the generated moc file provides the slot machinery.
QTEST_MAIN(test_bookingsearch::TestBookingSearch)
#include "test_bookingsearch.moc"
