/*
 * Creates a new book at path and fills it with a household's bookings for the benchmarks: fixed
 * contract payments over ten calendar years, then single purchases spread up to today, some of
 * them split into three parts. generate first reads the schema's category numbers into name
 * lookups, so each insert maps the tables' names to numbers, falling back to 1 where a name is
 * missing. All rows go through prepared statements inside one transaction marked as book creation,
 * and the journal chain begins before that transaction commits. Random choices come from a
 * generator seeded with seed, and the counts written are returned in Stats.
 */
#include "bookgen.h"

#include "app/clock.h"
#include "app/settings.h"
#include "store/book.h"
#include "store/journalchain.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"

#include <QDate>
#include <QHash>
#include <QVector>
#include <random>
#include <sqlite3.h>

namespace BookGen {

namespace {

// A recurring payment: each contract set turns every entry into one company, one customer-number
// row and a booking every monthStep(interval) months. amount is signed, and a booking's income
// flag follows that sign, while income only reaches the customer-number row.
struct Contract {
    const char* companyName;
    const char* description;
    const char* main;
    const char* sub; // nullptr: "Ohne"
    int interval;    // 2 monthly … 6 yearly
    double amount;
    bool income;
};

// Everyday contracts of a household.
const Contract kContracts[] = {
    {"Ulmo Maschinenbau GmbH", "Gehalt Anna", "Gehalt", "Ulmo", 2, 3240.00, true},
    {"Nuvia Pflege", "Gehalt Ben", "Gehalt", "Nuvia", 2, 1875.50, true},
    {"Stadtwerke Nordhafen", "Strom Wohnung", "Einkauf", nullptr, 2, -86.00, false},
    {"Wohnbau Nordhafen eG", "Miete", "Möbel", nullptr, 2, -945.00, false},
    {"Hansa Versicherung", "KFZ-Haftpflicht", "Auto", "Versicherung", 6, -512.40, false},
    {"Finanzamt Nordhafen", "KFZ-Steuer", "Auto", "Steuern", 6, -148.00, false},
    {"Funkwelt Mobil", "Handyvertrag", "Multimedia", nullptr, 2, -24.99, false},
    {"Glasnetz AG", "Internet 250", "Multimedia", nullptr, 2, -39.95, false},
    {"Streamhaus", "Streaming-Abo", "Multimedia", "Streaming", 2, -13.99, false},
    {"Beitragsservice", "Rundfunkbeitrag", "Multimedia", nullptr, 4, -55.08, false},
    {"Fit & Fun Studio", "Fitness", "Gesundheit", "Sport", 2, -29.90, false},
    {"Zahnplus Versicherung", "Zahnzusatz", "Gesundheit", "Zahnarzt", 2, -17.50, false},
    {"Steuerring e.V.", "Lohnsteuerhilfe", "Steuern", "Lohnsteuerhilfe", 6, -119.00, false},
    {"Sparkasse Nordhafen", "Sparplan", "Sparen", "ExtraKonto", 2, -200.00, false},
    {"Grundsteueramt", "Grundsteuer", "Steuern", "Grundstück", 4, -96.30, false},
};

// A kind of single purchase, drawn between low and high euros; weight is its share of the table's
// total of 84, so Essen / Trinken with 40 gets about 48% of single bookings.
struct SingleKind {
    const char* main;
    const char* sub;
    double low, high;
    int weight;
    bool income;
};

const SingleKind kSingles[] = {
    {"Einkauf", "Essen / Trinken", 4, 140, 40, false},
    {"Einkauf", "Drogerie", 2, 45, 12, false},
    {"Auto", "Tanken", 35, 95, 9, false},
    {"Auto", "Wartung", 60, 900, 1, false},
    {"Auto", "Zubehör", 8, 120, 1, false},
    {"Gesundheit", "Apotheke", 3, 60, 4, false},
    {"Gesundheit", "Behandlungen", 20, 250, 1, false},
    {"Multimedia", "Hardware", 15, 1200, 1, false},
    {"Multimedia", "Software", 5, 90, 1, false},
    {"Kleidung / Wäsche", "Oberbekleidung", 15, 180, 4, false},
    {"Kleidung / Wäsche", "Schuhe", 30, 160, 2, false},
    {"Kleidung / Wäsche", "Sonstiges", 5, 50, 1, false},
    {"Möbel", "Küche", 10, 600, 1, false},
    {"Möbel", "Wohnzimmer", 20, 900, 1, false},
    {"Urlaub", "Buchung", 200, 2400, 1, false},
    {"Urlaub", "Ausgaben", 10, 300, 2, false},
    {"Gehalt", "Ulmo", 50, 900, 1, true},
    {"Sparen", "C24-Konto", 20, 400, 1, true},
};

// The shop remark picks from this array with rng() % 7, so that modulus has to match its seven
// entries.
const char* const kShops[] = {"Aldi", "Netto (Rot)", "Kaufland", "Rossmann", "Lidel", "Edeka", "Hornbach"};

// Months between two bookings for an interval code: 3 gives every two months, 4 quarterly, 5
// half-yearly; any code outside 2 to 6 falls back to 24 months.
int monthStep(int interval) {
    switch (interval) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 6;
    case 6:
        return 12;
    default:
        return 24;
    }
}

// Only prepare and step results pass through here; SQLITE_DONE and SQLITE_ROW count as success so
// that step results can be checked the same way.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

Stats generate(const QString& path, int bookings, unsigned seed, int splitPercent) {
    if (!Book::createEmpty(path))
        throw DbError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(path));
    Book book;
    QString error;
    if (!book.open(path, &error))
        throw DbError(error);
    BookSchema::create(book, true, Settings().passwordSettings());

    QHash<QString, int> mainNr;
    // Keyed as main number, slash, sub name, so equal sub names under different main categories
    // stay apart.
    QHash<QString, int> subNr; // "main/sub"
    {
        Query q(book, QStringLiteral("select KategorieNr, Hauptkategorie from Hauptkat"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            mainNr.insert(q.text(QStringLiteral("Hauptkategorie")),
                          int(q.integer(QStringLiteral("KategorieNr"))));
        Query s(book, QStringLiteral("select Nr, KategorieNr, Unterkategorie from Unterkat"));
        s.open();
        for (s.first(); !s.eof(); s.next())
            subNr.insert(QString::number(s.integer(QStringLiteral("KategorieNr"))) + QLatin1Char('/') +
                             s.text(QStringLiteral("Unterkategorie")),
                         int(s.integer(QStringLiteral("Nr"))));
    }
    // A null name, or one the schema lacks, gives subcategory 1.
    auto sub = [&](int main, const char* name) {
        return name ? subNr.value(QString::number(main) + QLatin1Char('/') + QString::fromUtf8(name), 1) : 1;
    };

    const QDate today = Clock::today();
    // Fixed bookings run from 1 January nine years back to 31 December of this year, so they reach
    // past today; single bookings stop at today.
    const QDate first(today.year() - 9, 1, 1);
    const QDate last(today.year(), 12, 31);
    std::mt19937 rng(seed);
    Stats stats;

    // The generated rows are the book as it was made, not changes to journal.
    UnjournalledWrites creating(book, UnjournalledWrites::Reason::BookCreation);
    // Every row goes into this one transaction, which commits only after the journal chain has
    // begun.
    Transaction tx(book);
    sqlite3* db = book.handle();
    sqlite3_stmt* ins = nullptr;
    // Prepared once and reset after each step; because reset keeps old bindings, every column is
    // bound anew on each call.
    check(db, sqlite3_prepare_v2(
                  db,
                  "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, "
                  "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Infos, Ohnewertung, abgleich, Karte) "
                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  -1, &ins, nullptr));
    sqlite3_stmt* insPart = nullptr;
    check(db, sqlite3_prepare_v2(db,
                                 "insert into Splitbuchungen_TB (Zahlungs_Nr, Kat_id, Unterkat_id, Betrag, "
                                 "Einnahme, Infos) values (?,?,?,?,?,?)",
                                 -1, &insPart, nullptr));
    // Cents are stored as euros, the income flag is -1 only for positive cents, and a null info
    // becomes an empty string, where insert stores NULL for the booking's remark.
    auto insertPart = [&](qint64 payment, int category, int subcategory, qint64 cents, const char* info) {
        sqlite3_bind_int64(insPart, 1, payment);
        sqlite3_bind_int(insPart, 2, category);
        sqlite3_bind_int(insPart, 3, subcategory);
        sqlite3_bind_double(insPart, 4, double(cents) / 100.0);
        sqlite3_bind_int(insPart, 5, cents > 0 ? -1 : 0);
        // SQLITE_STATIC holds because every info passed in is a string literal, which outlives the
        // statement.
        if (info)
            sqlite3_bind_text(insPart, 6, info, -1, SQLITE_STATIC);
        else
            sqlite3_bind_text(insPart, 6, "", 0, SQLITE_STATIC);
        check(db, sqlite3_step(insPart));
        sqlite3_reset(insPart);
    };
    auto insert = [&](const QDate& d, double amount, int interval, int category, int subcategory, int company,
                      int costCentre, const char* info, bool excludedFromEvaluation, bool card,
                      bool receipt) {
        const QByteArray date = d.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(ins, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 2, amount);
        // Flags are stored as -1 for true and 0 for false throughout.
        sqlite3_bind_int(ins, 3, amount > 0 ? -1 : 0);
        sqlite3_bind_int(ins, 4, receipt ? -1 : 0);
        sqlite3_bind_int(ins, 5, interval);
        sqlite3_bind_int(ins, 6, category);
        sqlite3_bind_int(ins, 7, subcategory);
        sqlite3_bind_int(ins, 8, company);
        sqlite3_bind_int(ins, 9, costCentre);
        if (info)
            sqlite3_bind_text(ins, 10, info, -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(ins, 10);
        sqlite3_bind_int(ins, 11, excludedFromEvaluation ? -1 : 0);
        // Bookings up to two weeks ago are reconciled with the bank statement.
        sqlite3_bind_int(ins, 12, d < today.addDays(-14) ? -1 : 0);
        sqlite3_bind_int(ins, 13, card ? -1 : 0);
        check(db, sqlite3_step(ins));
        sqlite3_reset(ins);
    };

    // Companies and cost centres; scale the contracts with the size of the book so that
    // fixed costs stay a realistic share (a business book has many more).
    const int contractSets = std::max(1, bookings / 20000);
    struct Live {
        int costCentre, company, category, subcategory, interval;
        double amount;
        int day;
    };
    QVector<Live> live;
    for (int set = 0; set < contractSets; ++set) {
        for (const Contract& c : kContracts) {
            // Later sets append " 2", " 3" and so on, which keeps company names and descriptions
            // distinct.
            const QString suffix = set == 0 ? QString() : QStringLiteral(" %1").arg(set + 1);
            Query a(book,
                    QStringLiteral(
                        "insert into Adressen_TB (Firma, Internet, Oeffnungszeiten, Anmerkungen) values "
                        "(:Firma, :Internet, :Oeffnungszeiten, :Anmerkungen)"));
            a.bind(QStringLiteral("Firma"), QString::fromUtf8(c.companyName) + suffix);
            a.bind(QStringLiteral("Internet"), QStringLiteral("https://www.example.org/"));
            a.bind(QStringLiteral("Oeffnungszeiten"),
                   QStringLiteral("Mo - Fr 8:00 - 18:00\nSa 9:00 - 13:00"));
            a.bind(QStringLiteral("Anmerkungen"), QStringLiteral("Kundenservice über das Online-Portal"));
            a.exec();
            const int company = int(a.lastInsertId());
            const int category = mainNr.value(QString::fromUtf8(c.main), 1);
            const int subcategory = sub(category, c.sub);
            Query k(book,
                    QStringLiteral(
                        "insert into Kundennummer_TB (Adressen_id, Kundennummer, Beschreibung, Einnahmen, "
                        "Infos, Vertragsbeginn, Ersterzahltag, endlos, hauptkat_id, unterkat_id, Frist_id, "
                        "inaktiv, steuerrelevant, Ordnung, Register_ID, ueberwachen, Merkzettel_ID) values "
                        "(:a, :kn, :b, :e, :i, :vb, :vb, -1, :k, :u, :f, 0, 0, 0, 0, 0, 0)"));
            k.bind(QStringLiteral("a"), company);
            // Derived from the new company's id, e.g. company 3 gives KD-100251.
            k.bind(QStringLiteral("kn"), QStringLiteral("KD-%1").arg(100230 + company * 7));
            k.bind(QStringLiteral("b"), QString::fromUtf8(c.description) + suffix);
            k.bind(QStringLiteral("e"), c.income);
            k.bind(QStringLiteral("i"),
                   QStringLiteral("Vertrag vom %1, Kündigung 3 Monate zum Jahresende").arg(first.year()));
            k.bind(QStringLiteral("vb"), first);
            k.bind(QStringLiteral("k"), category);
            k.bind(QStringLiteral("u"), subcategory);
            k.bind(QStringLiteral("f"), c.interval);
            k.exec();
            // The customer-number row's id serves as cost centre; the day stays within 1 to 28 so
            // every month has it and addMonths keeps it unchanged.
            live.append({int(k.lastInsertId()), company, category, subcategory, c.interval, c.amount,
                         1 + int(rng() % 28)});
        }
    }
    for (const Live& l : std::as_const(live)) {
        for (QDate d(first.year(), first.month(), l.day); d <= last; d = d.addMonths(monthStep(l.interval))) {
            insert(d, l.amount, l.interval, l.category, l.subcategory, l.company, l.costCentre, nullptr,
                   false, false, false);
            ++stats.fixed;
        }
    }

    // Single bookings, spread evenly over the days up to today.
    int totalWeight = 0;
    for (const SingleKind& s : kSingles)
        totalWeight += s.weight;
    // Fixed bookings count against the request: with 1,000 requested, one set already writes 1,310
    // fixed bookings, singles is 0 and the book holds more than asked.
    const int singles = std::max(0, bookings - stats.fixed);
    const qint64 days = first.daysTo(today) + 1;
    // The split payments, spread evenly over the single bookings.
    const qint64 splits =
        std::min<qint64>(singles, qint64(bookings) * std::clamp(splitPercent, 0, 100) / 100);
    const int shopping = mainNr.value(QStringLiteral("Einkauf"), 1);
    const int health = mainNr.value(QStringLiteral("Gesundheit"), 1);
    qint64 owed = 0; // splits due; an income waits for the next expense
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < singles; ++i) {
        // Booking i lands at first plus i·days/singles days, so i = 0 falls on first and the last
        // one on or before today.
        const QDate d = first.addDays(qint64(i) * days / std::max(1, singles));
        // Walks the table subtracting weights: a pick of 45 passes Essen / Trinken (40), leaving
        // 5, which is below 12 and selects Drogerie.
        int pick = int(rng() % unsigned(totalWeight));
        const SingleKind* kind = &kSingles[0];
        for (const SingleKind& s : kSingles) {
            if (pick < s.weight) {
                kind = &s;
                break;
            }
            pick -= s.weight;
        }
        // The product of two uniform draws leans toward low, averaging a quarter of the range:
        // Tanken at 35 to 95 averages about 50.
        const double raw = kind->low + (kind->high - kind->low) * unit(rng) * unit(rng);
        const double amount = std::round(raw * 100.0) / 100.0 * (kind->income ? 1 : -1);
        const int category = mainNr.value(QString::fromUtf8(kind->main), 1);
        const char* info = (rng() % 5 == 0) ? kShops[rng() % 7] : nullptr;
        // Single bookings use interval 1, company 1 and cost centre 1; about one in 40 is excluded
        // from evaluation, one in three is a card payment and one in two has a receipt.
        insert(d, amount, 1, category, sub(category, kind->sub), 1, 1, info, rng() % 40 == 0, rng() % 3 == 0,
               rng() % 2 == 0);
        ++stats.single;
        // owed rises exactly splits times over the loop, each time floor((i+1)·splits/singles)
        // steps up: with 10 singles and 3 splits, at i = 3, 6 and 9.
        if (splits > 0 && qint64(i + 1) * splits / singles != qint64(i) * splits / singles)
            ++owed;
        // Only an expense takes a split, and an income leaves owed for the next expense; splits
        // still owed after the last single are never written, so stats.split can fall below
        // splits.
        if (owed > 0 && amount < 0) {
            --owed;
            // Half in the booking's own category, the rest in two others, to the cent.
            const qint64 payment = sqlite3_last_insert_rowid(db);
            const qint64 total = std::llround(amount * 100.0);
            // Example: -12.35 gives total -1235, half -617 (division truncates toward zero), third
            // -309 and a last part of -309, summing to -1235 exactly.
            const qint64 half = total / 2, third = (total - half) / 2;
            insertPart(payment, category, sub(category, kind->sub), half, nullptr);
            insertPart(payment, shopping, sub(shopping, "Drogerie"), third,
                       rng() % 4 == 0 ? "Geschenk" : nullptr);
            insertPart(payment, health, sub(health, "Apotheke"), total - half - third, nullptr);
            ++stats.split;
            stats.parts += 3;
        }
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(insPart);
    Query(book, QStringLiteral("update Ueberwachungstabelle set hK_nr = 1, uk_nr = 2 where UeNr = 1")).exec();
    Query(book, QStringLiteral("update Ueberwachungstabelle set hK_nr = 2, uk_nr = 0 where UeNr = 2")).exec();
    // The journal's chain begins with the book as it was made.
    JournalChain::begin(book);
    tx.commit();
    book.close();
    return stats;
}

} // namespace BookGen
