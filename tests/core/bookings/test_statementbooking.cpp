/*
 * Tests the import of bank statements into a book. It covers reading files in several formats,
 * building a preview that marks each line as new, imported, booked or similar, proposing
 * categories, writing the import and taking it back. Each test builds a Fixture, which opens a
 * fresh book under a fixed clock and turns statement bytes into a preview through readWithProfiles
 * and buildPreview. Tests then set chosen targets on the preview lines, write them with
 * writeImport or importAll, and check the resulting rows with the small SQL helpers column and
 * count. The journal, undo and takeBack are checked against the same rows.
 */
#include "app/clock.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingindex.h"
#include "bookings/statementimport.h"
#include "bookings/statementreader.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/operation.h"
#include "store/query.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

// A namespace of its own keeps the names this file pulls in from its neighbours in the
// unity build.
namespace test_statementbooking {

using namespace StatementImport;

namespace {

// Standard categories: 1 "Auto" (2 "Tanken"), 2 "Einkauf" (8 "Essen / Trinken"), 3 "Gehalt"
// (9 "Ulmo"), 8 "Steuern" (29 "Grundstück"), 5 "Multimedia" (18 "Streaming").
const Target kFuel{1, 2, 1};
const Target kFood{2, 8, 1};
const Target kSalary{3, 9, 1};
const Target kProperty{8, 29, 1};
const Target kStreaming{5, 18, 1};

// Reads a fixture file from the statements folder below TW_FIXTURES; a missing file aborts the
// whole run through qFatal rather than failing one test, so no test runs on empty bytes.
QByteArray statementFile(const QString& name) {
    QFile f(QStringLiteral(TW_FIXTURES "/statements/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Runs the SQL and collects the first column of every row as text, in the order the query returns
// them; an empty result gives an empty list, which compares unequal to any expected row.
QStringList column(Book& b, const QString& sql) {
    Query q(b, sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

// The table name is pasted into the SQL unquoted, so it must be a plain table or view name as the
// tests pass it.
int count(Book& b, const QString& table) {
    return Query::scalar(b, "select count(*) from " + table).toInt();
}

// Turns each line's match into one letter by using the enum value as an index into "NIBS", so it
// relies on Match counting New, Imported, Booked and Similar from 0 in that order; for example,
// Match::Booked as 2 picks "B", and ing.csv's four lines give strings such as "NBNN".
QString matches(const StatementImport::Preview& p) {
    QStringList out;
    for (const PreviewLine& l : p.lines)
        out << QString("NIBS").mid(int(l.match), 1);
    return out.join(QString());
}

// A book with the standard categories and, when asked, the bookings copy in memory that
// the session keeps; the matching must give the same with and without it.
struct Fixture {
    // Holds the temporary home whose file() gives the path the book is created at, so each Fixture
    // works on its own new book.
    TestHome home;
    Book book;
    // Only loaded inside preview() when withIndex is set; otherwise it stays unused and
    // buildPreview receives nullptr.
    Bookings::BookingIndex index;
    bool withIndex;
    // Fixing the clock at 2024-04-20 10:00 makes the import time predictable; the refusal texts
    // "20.04.2024 10:00" and the journal purge date in takingAnImportBack depend on it.
    explicit Fixture(bool useIndex = false) : withIndex(useIndex) {
        Clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(10, 0)));
        openNewBook(book, home.file("Buch.mdb"));
    }
    // Resets the clock so the fixed time does not leak into the next test of the run.
    ~Fixture() { Clock::reset(); }
    // Reads the bytes through the stored CSV profiles and the built-in readers, aborting the run
    // on a read error, then builds the preview against the book's current bookings.
    StatementImport::Preview preview(const QByteArray& bytes, const QString& name) {
        const StatementResult r = readWithProfiles(book, bytes, name);
        if (!r.ok())
            qFatal("%s", qPrintable(r.error));
        // The index is reloaded on every preview so it sees bookings added since the last one,
        // such as typed test bookings or an earlier import; a stale copy would let the two modes
        // disagree.
        if (withIndex)
            index.load(book);
        return buildPreview(book, withIndex ? &index : nullptr, r, name);
    }
    // Uses the file name both to find the fixture and as the name the import is recorded under.
    StatementImport::Preview preview(const QString& name) { return preview(statementFile(name), name); }
    // Takes every new line on target and writes the import.
    ImportResult importAll(StatementImport::Preview& p, const Target& target) {
        // Only lines that are taken and still have no target get the given one; lines with a rule
        // or test choice keep theirs, and lines not taken are left alone. So in
        // ruleLearnedAndApplied the target kStreaming fills nothing when every line already
        // carries a proposal.
        for (PreviewLine& l : p.lines)
            if (l.take && !l.chosen.isSet())
                l.chosen = target;
        // writeImport writes only the taken lines, so the result's bookings list has one entry per
        // taken line.
        return writeImport(book, p);
    }
};

} // namespace

// Private slots are the test functions QtTest finds and runs; a slot ending in _data feeds the
// rows of the slot of the same name.
class TestStatementBooking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameFileTwiceBooksNothingTwice_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("withIndex");
        // Seven files times two index modes give fourteen rows, each named after the file with ",
        // copy in memory" appended in the index mode.
        for (const char* f : {"sparkasse.csv", "volksbank.csv", "dkb.csv", "ing.csv", "camt053_v02.xml",
                              "camt053_v08.xml", "mt940.sta"})
            for (bool index : {false, true})
                QTest::newRow(qPrintable(QString("%1%2").arg(f, index ? ", copy in memory" : "")))
                    << QString(f) << index;
    }
    void sameFileTwiceBooksNothingTwice() {
        QFETCH(QString, file);
        QFETCH(bool, withIndex);
        Fixture fx(withIndex);
        QList<qint64> noted;
        // Records every booking number the book reports as changed, so the test can check that the
        // import announces exactly its own bookings, once each and in order.
        fx.book.setChangeListener([&](BookChanges what, const QList<qint64>& nrs, bool) {
            if (what & BookChange::Bookings)
                noted << nrs;
        });
        // A fresh book knows none of the lines, so every line must be new and taken, whatever the
        // file format.
        StatementImport::Preview first = fx.preview(file);
        QVERIFY(!first.lines.empty());
        QCOMPARE(first.count(Match::New), int(first.lines.size()));
        QCOMPARE(first.taken(), int(first.lines.size()));
        // With no proposals in an empty book, kFuel becomes the target of every line.
        const ImportResult r = fx.importAll(first, kFuel);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bookings.size(), qsizetype(first.lines.size()));
        // Equality with r.bookings, not mere containment, rules out a booking being announced
        // twice or one being left out.
        QCOMPARE(noted, r.bookings);

        // Ordinary reconciled card bookings, income by sign, shown by the view.
        Query q(fx.book, "select * from Zahlungen_TB order by Nr");
        // Walks the bookings ordered by Nr in step with the preview lines, which holds only if the
        // import numbers its bookings in the order of the lines.
        q.open();
        // Each booking must carry the line's date, amount and remark and the import's key and
        // number. Einnahme must be set exactly when the amount is above zero, so a line of -12,50
        // gives an expense.
        for (const PreviewLine& l : first.lines) {
            QCOMPARE(q.date("Zahlungsdatum"), l.line.bookingDate);
            QCOMPARE(q.money("Zahlungsbetrag"), l.line.amount);
            QCOMPARE(q.boolean("Einnahme"), l.line.amount.raw() > 0);
            QVERIFY(q.boolean("abgleich") && q.boolean("Karte"));
            QVERIFY(!q.boolean("Kassenbon") && !q.boolean("Ohnewertung"));
            QCOMPARE(q.integer("Fristen_id"), 1);
            QCOMPARE(q.text("Infos"), remarkOf(l.line));
            QCOMPARE(q.text("Importschluessel"), l.line.importKey);
            QCOMPARE(q.integer("Import_id"), r.importNr);
            q.next();
        }
        // The view Abfrage2 must show every imported booking, so none is hidden by the flags the
        // import sets.
        QCOMPARE(Query::scalar(fx.book, "select count(*) from Abfrage2").toInt(), int(first.lines.size()));
        // Importe_TB gets one row whose Anzahl is the number of lines and whose Dateiname is the
        // file name, e.g. "3 sparkasse.csv".
        QCOMPARE(column(fx.book, "select Anzahl || ' ' || Dateiname from Importe_TB"),
                 QStringList{QString("%1 %2").arg(first.lines.size()).arg(file)});

        // The second time every line is known, nothing is taken and nothing written.
        const StatementImport::Preview second = fx.preview(file);
        // The second read finds every line by its import key, so all are Imported and none is
        // taken.
        QCOMPARE(second.count(Match::Imported), int(second.lines.size()));
        QCOMPARE(second.taken(), 0);
        for (const PreviewLine& l : second.lines) {
            // An imported line cannot be taken, and its chosen target is the one the earlier
            // import wrote, kFuel here.
            QVERIFY(!l.canTake());
            QCOMPARE(l.chosen, kFuel);
        }
        // Writing a preview with nothing taken is refused outright with an error, rather than
        // succeeding with no bookings.
        const ImportResult again = writeImport(fx.book, second);
        QVERIFY(!again.ok);
        QCOMPARE(again.error, QString("Es ist keine Zeile zum Importieren ausgewählt."));
        // Neither bookings nor a second import row may appear after the refused write.
        QCOMPARE(count(fx.book, "Zahlungen_TB"), int(first.lines.size()));
        QCOMPARE(count(fx.book, "Importe_TB"), 1);
    }

    // Both previews are built before either import, so b still takes all four lines when it is
    // written.
    void twoPreviewsOfOneFile() {
        // Two windows read the same file before either imports it.
        Fixture fx;
        StatementImport::Preview a = fx.preview("ing.csv");
        StatementImport::Preview b = fx.preview("ing.csv");
        // The first write succeeds, so the four lines of ing.csv are now in the book.
        QVERIFY(fx.importAll(a, kFood).ok);
        const ImportResult r = fx.importAll(b, kFood);
        QVERIFY(!r.ok);
        // writeImport checks the taken lines against the book again at writing time, so b's stale
        // preview is refused with this message instead of booking the four lines twice.
        QCOMPARE(r.error, QString("Alle ausgewählten Zeilen sind inzwischen schon im Buch."));
        QCOMPARE(count(fx.book, "Zahlungen_TB"), 4);
        QCOMPARE(count(fx.book, "Importe_TB"), 1);
    }

    // Each row types bookings by hand before reading ing.csv and lists the expected letter and
    // taken flag per line. The coffee line is on 2024-04-08 at -8,40, and the tax refund is +1154
    // on 2024-04-02.
    void bookingsAlreadyTyped_data() {
        QTest::addColumn<QList<TestBooking>>("typed");
        QTest::addColumn<QString>("expected"); // per line of ing.csv: New, Imported, Booked, Similar
        QTest::addColumn<QList<bool>>("taken");
        // The date of the two coffee lines of ing.csv, which share date and amount.
        const QDate coffee(2024, 4, 8);
        const QList<bool> all{true, true, true, true};
        QTest::newRow("nothing typed") << QList<TestBooking>{} << "NNNN" << all;
        // Case and the double blank in the text do not stop the match: the typed booking counts as
        // booked for the first coffee line, which is then not taken. The second coffee line stays
        // new, since one typed booking matches one line only.
        QTest::newRow("one coffee typed with its purpose")
            << QList<TestBooking>{{.date = coffee, .amount = -8.4, .info = "Café: Kaffee und  KUCHEN"}}
            << "NBNN" << QList<bool>{true, false, true, true};
        // Two typed bookings with the same date and amount cover both coffee lines, each booked
        // and not taken.
        QTest::newRow("both coffees typed")
            << QList<TestBooking>{{.date = coffee, .amount = -8.4, .info = "kaffee und kuchen"},
                                  {.date = coffee,
                                   .amount = -8.4,
                                   .info = "Kaffee und Kuchen bei Café Zucker"}}
            << "NBBN" << QList<bool>{true, false, false, true};
        // Same date and amount but unrelated text gives Similar, which is also left out of the
        // import.
        QTest::newRow("same day and amount, another text")
            << QList<TestBooking>{{.date = coffee, .amount = -8.4, .info = "Bäcker"}} << "NSNN"
            << QList<bool>{true, false, true, true};
        // The refund typed on 2024-04-04, two days after the line's 2024-04-02, is still found as
        // similar.
        QTest::newRow("refund typed two days later")
            << QList<TestBooking>{{.date = QDate(2024, 4, 4), .amount = 1154, .info = "Steuer"}} << "NNNS"
            << QList<bool>{true, true, true, false};
        // On 2024-04-06, four days after the line, the typed refund no longer matches, so every
        // line stays new.
        QTest::newRow("four days apart")
            << QList<TestBooking>{{.date = QDate(2024, 4, 6), .amount = 1154, .info = "Steuer"}} << "NNNN"
            << all;
        // The amount must be equal: -8,50 against the line's -8,40 matches nothing.
        QTest::newRow("same day, another amount")
            << QList<TestBooking>{{.date = coffee, .amount = -8.5, .info = "Kaffee und Kuchen"}} << "NNNN"
            << all;
        // The sign counts: a typed expense of -1154 does not match the refund of +1154 on the same
        // day.
        QTest::newRow("an expense does not match an income")
            << QList<TestBooking>{{.date = QDate(2024, 4, 2),
                                   .amount = -1154,
                                   .info = "Einkommensteuer 2023"}}
            << "NNNN" << all;
    }
    // The data rows give the typed bookings, the expected "NIBS" letters and the taken flags, read
    // from the columns set up above.
    void bookingsAlreadyTyped() {
        QFETCH(QList<TestBooking>, typed);
        QFETCH(QString, expected);
        QFETCH(QList<bool>, taken);
        // Each row is checked in both modes, each with a new Fixture, so typed bookings never
        // carry over between the modes.
        for (bool withIndex : {false, true}) {
            Fixture fx(withIndex);
            // Typed bookings go in before the preview, so the index, reloaded in preview(),
            // contains them.
            for (const TestBooking& t : typed)
                addTestBooking(fx.book, t);
            const StatementImport::Preview p = fx.preview("ing.csv");
            QCOMPARE(matches(p), expected);
            QList<bool> take;
            for (const PreviewLine& l : p.lines) {
                take << l.take;
                // A line refers to a booking in the book exactly when it is not new, for Imported,
                // Booked and Similar alike.
                QCOMPARE(l.matchedBooking != 0, l.match != Match::New);
            }
            QCOMPARE(take, taken);
        }
    }

    // Checks that choices made at import time are learned as rules, proposed on later statements,
    // replaced when corrected, and restored when an import is taken back.
    void ruleLearnedAndApplied() {
        Fixture fx;
        // February: the user books the electricity on "Steuern / Grundstück" and the rest on food.
        StatementImport::Preview feb = fx.preview("sparkasse.csv");
        QCOMPARE(feb.lines[0].line.counterparty, QString("Stadtwerke Mühlheim"));
        // An empty book has no rules and no bookings to propose from, so no line has a proposal.
        for (const PreviewLine& l : feb.lines)
            QCOMPARE(int(l.source), int(ProposalSource::None));
        feb.lines[0].chosen = kProperty;
        feb.lines[1].chosen = kSalary;
        // One rule is learned per line from its counterparty and purpose words, each with one hit.
        const ImportResult r = fx.importAll(feb, kFood);
        QVERIFY(r.ok);
        // Each rule is formatted as number, counterparty, words, category/subcategory/address,
        // hits and import, so comparisons also catch changes to rule numbers and to the import a
        // rule belongs to.
        auto rules = [&] {
            return column(fx.book,
                          "select RegelNr || '|' || Gegenpartei || '|' || Stichworte || '|' || Kat_id || "
                          "'/' || Unterkat_id || '/' || Adressen_id || '|' || Treffer || '|' || Import_id "
                          "from Importregeln_TB order by RegelNr");
        };
        const QStringList learnedInFebruary = rules();
        // Counterparties and words are stored in lower case, and the words keep only some of the
        // purpose, e.g. "abschlag strom" for the electricity line.
        QCOMPARE(
            column(fx.book, "select Gegenpartei || '|' || Stichworte || '|' || Kat_id || '/' || Unterkat_id "
                            "|| '|' || Treffer from Importregeln_TB order by RegelNr"),
            (QStringList{"stadtwerke mühlheim|abschlag strom|8/29|1", "bäckerei größer gmbh|gehalt|3/9|1",
                         "marktcafé|einkauf stand wochenmarkt|2/8|1"}));

        // The same account's statement as CAMT: the electricity is the same payment in
        // another format, found as similar and left out, with the learned proposal.
        const StatementImport::Preview camt = fx.preview("camt053_v02.xml");
        // The CAMT file holds the same electricity payment, so it is found as similar to the
        // booked one and not taken, yet still gets the rule's proposal.
        QCOMPARE(camt.lines[0].line.counterparty, QString("Stadtwerke Mühlheim"));
        QCOMPARE(camt.lines[0].match, Match::Similar);
        QVERIFY(!camt.lines[0].take);
        QCOMPARE(int(camt.lines[0].source), int(ProposalSource::Rule));
        QCOMPARE(camt.lines[0].chosen, kProperty);

        // March: proposed as learned, the rest has no proposal.
        auto month = [](const char* date, const char* name) {
            // Builds a later statement from sparkasse.csv by rewriting the three dates and the
            // month words of two purposes, so no line is recognised as imported or booked.
            QByteArray bytes = statementFile("sparkasse.csv");
            // Dates are replaced first with "05.02.24" and then "03.02.24" and "02.02.24"; all
            // three become the same new date.
            bytes.replace("05.02.24", date);
            bytes.replace("Abschlag Strom Februar", QByteArray("Abschlag Strom ") + name);
            bytes.replace("Gehalt Januar", QByteArray("Gehalt ") + name);
            bytes.replace("03.02.24", date);
            bytes.replace("02.02.24", date);
            return bytes;
        };
        // The file name stays sparkasse.csv, so the same profiles and readers apply to the
        // rewritten bytes.
        StatementImport::Preview mar = fx.preview(month("05.03.24", "M\xe4rz"), "sparkasse.csv");
        // With new dates and texts all three lines are new, and each gets the category learned in
        // February.
        QCOMPARE(matches(mar), QString("NNN"));
        QCOMPARE(int(mar.lines[0].source), int(ProposalSource::Rule));
        QCOMPARE(mar.lines[0].chosen, kProperty);
        QCOMPARE(mar.lines[1].chosen, kSalary);
        QCOMPARE(mar.lines[2].chosen, kFood);

        // The user corrects it: the old rule loses, the new one is proposed next time.
        mar.lines[0].chosen = kFuel;
        // The corrected electricity line should take over the rule for that counterparty; the
        // other two lines confirm their rules.
        const ImportResult march = fx.importAll(mar, kStreaming);
        QVERIFY(march.ok);
        // Taken back, the rules are as February left them; imported again, as before.
        const QStringList learnedInMarch = rules();
        // Taking the March import back must undo its rule changes as well as its bookings.
        QVERIFY(takeBack(fx.book, march.importNr).done);
        // The rules after the take-back equal the February list exactly, numbers and import ids
        // included.
        QCOMPARE(rules(), learnedInFebruary);
        // The same March statement can be read and imported again, giving the same correction as
        // before.
        mar = fx.preview(month("05.03.24", "M\xe4rz"), "sparkasse.csv");
        mar.lines[0].chosen = kFuel;
        QVERIFY(fx.importAll(mar, kStreaming).ok);
        // After the second March import, the first two rules read exactly as after the first March
        // import.
        QCOMPARE(rules().mid(0, 2), learnedInMarch.mid(0, 2));
        // The rule-state table Importregelstand_TB is expected to hold three rows after both March
        // imports.
        QCOMPARE(count(fx.book, "Importregelstand_TB"), 3);
        // The corrected rule replaces the old one for the electricity counterparty, now on 1/2
        // with a single hit.
        QCOMPARE(column(fx.book, "select Kat_id || '/' || Unterkat_id || ' ' || Treffer from Importregeln_TB "
                                 "where Gegenpartei = 'stadtwerke mühlheim'"),
                 QStringList{"1/2 1"});
        // The rules the user confirmed grew; the purposes' words narrowed to those shared.
        QCOMPARE(column(fx.book, "select Stichworte || ' ' || Treffer from Importregeln_TB "
                                 "where Gegenpartei = 'bäckerei größer gmbh'"),
                 QStringList{"gehalt 2"});
        // The April statement proposes the corrected target, so the correction holds for later
        // statements.
        const StatementImport::Preview apr = fx.preview(month("05.04.24", "April"), "sparkasse.csv");
        QCOMPARE(matches(apr), QString("NNN"));
        QCOMPARE(apr.lines[0].chosen, kFuel);
        QCOMPARE(int(apr.lines[0].source), int(ProposalSource::Rule));
    }

    // A reversal is booked on the party it came from, and the owner's own name (of an own
    // savings account here) never becomes a rule that would catch every line naming it.
    void noRuleForTheOwnersName() {
        // Checks that the owner's name, known from the statement, gives no rule and that a
        // reversal is booked on the other party's name.
        Fixture fx;
        StatementImport::Preview p = fx.preview("camt053_reversal.xml");
        // The preview carries the owner's name as a lower-case key, which the import uses to leave
        // the owner out of the rules.
        QVERIFY(p.ownerKeys.contains("erika mustermann"));
        QVERIFY(fx.importAll(p, kFuel).ok);
        // The reversal's remark names the utility that refunded the money, not the owner.
        QCOMPARE(column(fx.book, "select Infos from Zahlungen_TB where Zahlungsdatum = '2024-04-05'"),
                 QStringList{"Stadtwerke Mühlheim: Erstattung SEPA-Lastschrift Abschlag Strom April"});
        // Exactly the three other counterparties get rules; no rule is made for the owner's name.
        QCOMPARE(column(fx.book, "select Gegenpartei from Importregeln_TB order by Gegenpartei"),
                 (QStringList{"fitnessstudio kraft", "stadtwerke mühlheim", "verlag bücherwurm"}));
    }

    // A reversal without IBANs whose parties follow the money (the owner as the creditor):
    // the owner is known by name however it is written, so the other party is named and
    // no rule is learned for the owner.
    void theOwnerIsKnownByNameInAnyOrder_data() {
        // Each row writes the owner's name in a different way, with reordered parts, capitals or a
        // comma without a blank.
        QTest::addColumn<QString>("owner");
        QTest::newRow("surname first") << "Mustermann, Erika";
        QTest::newRow("surname first without comma, capitals") << "MUSTERMANN ERIKA";
        QTest::newRow("comma without blank") << "mustermann,erika";
        QTest::newRow("as the account says") << "Erika Mustermann";
    }
    // Checks that the owner's name is recognised in each spelling, so the other party is named and
    // no rule is learned for the owner.
    void theOwnerIsKnownByNameInAnyOrder() {
        QFETCH(QString, owner);
        Fixture fx;
        QByteArray bytes = statementFile("camt053_reversal.xml");
        const QByteArray parties = "<Dbtr><Nm>Erika Mustermann</Nm></Dbtr>\n"
                                   "            <Cdtr><Nm>Fitnessstudio Kraft</Nm></Cdtr>";
        // Guards the replace below: if the fixture text changed, replace would do nothing silently
        // and the test would pass without swapping the parties.
        QVERIFY(bytes.contains(parties));
        // Swaps the parties so the fitness studio is the debtor and the owner, in this row's
        // spelling, the creditor.
        bytes.replace(parties, "<Dbtr><Nm>Fitnessstudio Kraft</Nm></Dbtr>\n"
                               "            <Cdtr><Nm>" +
                                   owner.toUtf8() + "</Nm></Cdtr>");
        StatementImport::Preview p = fx.preview(bytes, "camt053_reversal.xml");
        // Finds the fitness studio's line by its booking date, 2024-04-10, since its place in the
        // lines is not fixed.
        const auto fitness = std::find_if(p.lines.begin(), p.lines.end(), [](const PreviewLine& l) {
            return l.line.bookingDate == QDate(2024, 4, 10);
        });
        QVERIFY(fitness != p.lines.end());
        // Even with the owner as creditor, the counterparty of this line is the other party.
        QCOMPARE(fitness->line.counterparty, QString("Fitnessstudio Kraft"));
        QVERIFY(fx.importAll(p, kFuel).ok);
        // The rules learned are the same three as when the owner is written as on the account.
        QCOMPARE(column(fx.book, "select Gegenpartei from Importregeln_TB order by Gegenpartei"),
                 (QStringList{"fitnessstudio kraft", "stadtwerke mühlheim", "verlag bücherwurm"}));
    }

    // Checks that a line without a counterparty still gets a rule, keyed on its purpose words
    // alone.
    void ruleWithoutCounterparty() {
        // The insurance line of the MT940 file names no counterparty: its words carry the rule.
        Fixture fx;
        StatementImport::Preview p = fx.preview("mt940.sta");
        // The third line of mt940.sta is the insurance payment and names no counterparty.
        QVERIFY(p.lines[2].line.counterparty.isEmpty());
        // Category 1, subcategory 5, address 1; this target stands out from the kFood given to the
        // other lines.
        p.lines[2].chosen = {1, 5, 1};
        QVERIFY(fx.importAll(p, kFood).ok);

        QByteArray next = statementFile("mt940.sta");
        // Changing the month in the purpose and the date in the :61: field makes the line new in
        // the next statement, so only the rule can give its target.
        next.replace("Versicherungsbeitrag Januar", "Versicherungsbeitrag Februar");
        next.replace(":61:240103D120,00", ":61:240203D120,00");
        const StatementImport::Preview q = fx.preview(next, "mt940.sta");
        // The line must be new, not imported or similar, or the proposal would not come from the
        // rule alone.
        QCOMPARE(q.lines[2].match, Match::New);
        QCOMPARE(q.lines[2].chosen, (Target{1, 5, 1}));
        QCOMPARE(int(q.lines[2].source), int(ProposalSource::Rule));
    }

    // Runs the proposals once against the book itself and once against the in-memory copy.
    void proposalsFromTheBook_data() {
        QTest::addColumn<bool>("withIndex");
        QTest::newRow("from the book") << false;
        QTest::newRow("copy in memory") << true;
    }
    // Checks proposals taken from earlier bookings: by a company named like the counterparty, and
    // by remarks that begin with it.
    void proposalsFromTheBook() {
        QFETCH(bool, withIndex);
        Fixture fx(withIndex);
        // A company of the same name with fixed costs on "Steuern / Grundstück".
        fixtureExec(fx.book, "insert into Adressen_TB (Firma) values ('Stadtwerke Mühlheim GmbH')");
        const int company = Query::scalar(fx.book, "select max(AdressenNr) from Adressen_TB").toInt();
        // Three monthly bookings on 8/29 against one on 1/2 for the same company: the proposal
        // goes by the larger number.
        for (int m = 1; m <= 3; ++m)
            addTestBooking(fx.book, {.date = QDate(2023, m, 5),
                                     .amount = -80,
                                     .category = 8,
                                     .subcategory = 29,
                                     .interval = 2,
                                     .company = company,
                                     .info = QString()});
        // The single booking on Auto/Tanken for the company is outvoted by the three above.
        addTestBooking(fx.book, {.date = QDate(2023, 4, 5),
                                 .amount = -80,
                                 .category = 1,
                                 .subcategory = 2,
                                 .company = company,
                                 .info = QString()});
        // Typed remarks that begin with the café's name, and one stray one.
        for (int m = 1; m <= 2; ++m)
            addTestBooking(fx.book, {.date = QDate(2024, m, 10),
                                     .amount = -5,
                                     .category = 2,
                                     .subcategory = 8,
                                     .info = "Marktcafé Frühstück"});
        // One remark names the café without beginning with its name; the two that begin with it,
        // on 2/8, make the proposal.
        addTestBooking(fx.book, {.date = QDate(2024, 1, 12),
                                 .amount = -5,
                                 .category = 1,
                                 .subcategory = 2,
                                 .info = "Parken am Marktcafé"});
        // The salary's payer was typed only once: not enough to go by.
        addTestBooking(fx.book, {.date = QDate(2024, 1, 3),
                                 .amount = 2000,
                                 .category = 3,
                                 .subcategory = 9,
                                 .info = "Bäckerei Lohn"});

        // The proposal sources differ per line: Company for the utility, None for the salary typed
        // once, Remarks for the café.
        const StatementImport::Preview p = fx.preview("sparkasse.csv");
        // The proposal carries the company's address id as its third field, not the default
        // address 1.
        QCOMPARE(int(p.lines[0].source), int(ProposalSource::Company));
        QCOMPARE(p.lines[0].chosen, (Target{8, 29, company}));
        // The single typed salary gives no proposal, so the line is left without a target.
        QCOMPARE(int(p.lines[1].source), int(ProposalSource::None));
        QVERIFY(!p.lines[1].chosen.isSet());
        // Two remarks beginning with the café's name on 2/8 outweigh the one stray remark on 1/2.
        QCOMPARE(int(p.lines[2].source), int(ProposalSource::Remarks));
        QCOMPARE(p.lines[2].chosen, kFood);

        // A deleted category is never proposed.
        fixtureExec(fx.book, "update Zahlungen_TB set Unterkat_id = 99 where Adressen_id = " +
                                 QString::number(company));
        // All bookings of the company now point to subcategory 99, which does not exist among the
        // categories.
        const StatementImport::Preview q = fx.preview("sparkasse.csv");
        QCOMPARE(int(q.lines[0].source), int(ProposalSource::Company));
        // The company is still proposed, but with category 0 and subcategory 1 instead of the
        // deleted subcategory.
        QCOMPARE(q.lines[0].chosen, (Target{0, 1, company}));
    }

    // Checks that spreadTarget copies one line's choice to lines of the preview that have none yet
    // and reports which lines it changed.
    void spreadingAChoice() {
        Fixture fx;
        StatementImport::Preview p = fx.preview("ing.csv");
        p.lines[1].chosen = kFood;
        QCOMPARE(spreadTarget(p, 1), QList<int>{2});
        QCOMPARE(p.lines[2].chosen, kFood);
        QVERIFY(!p.lines[0].chosen.isSet());
        p.lines[1].chosen = kFuel; // a line chosen already keeps its choice
        QCOMPARE(spreadTarget(p, 1), QList<int>{});
        QCOMPARE(p.lines[2].chosen, kFood);
    }

    // Checks that a refused write leaves the book untouched: no bookings, no import row and no
    // rules.
    void refusedImportsWriteNothing() {
        Fixture fx;
        StatementImport::Preview p = fx.preview("sparkasse.csv");
        p.lines[0].chosen = kFuel;
        p.lines[2].chosen = kFood;
        // A line taken without category.
        ImportResult r = writeImport(fx.book, p);
        // The line number in the message is not the index in p.lines, which is 1 here.
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QString("Zeile 3: Für diese Buchung ist keine Kategorie gewählt."));
        // A category deleted after the preview, on a line after others were written.
        p.lines[1].chosen = {6, 21, 1};
        fixtureExec(fx.book, "delete from Unterkat where Nr = 21");
        r = writeImport(fx.book, p);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QString("Zeile 3: Die gewählte Kategorie gibt es nicht mehr."));
        // All three tables must be empty after both refusals, as in the fresh book.
        for (const char* t : {"Zahlungen_TB", "Importe_TB", "Importregeln_TB"})
            QCOMPARE(count(fx.book, t), 0);
    }

    // An import is one operation of the journal: taken back through it, the book is as before
    // the import, rules included; done again, as after it.
    void anImportIsOneOperation() {
        // Checks that an import is one journal operation that undo and redo restore as a whole.
        Fixture fx;
        // The earlier import of dkb.csv gives a state with bookings and rules to return to.
        StatementImport::Preview earlier = fx.preview("dkb.csv");
        QVERIFY(fx.importAll(earlier, kFood).ok);
        // bookRows snapshots the book's rows, compared whole after undo and redo.
        const QStringList before = bookRows(fx.book);
        StatementImport::Preview p = fx.preview("sparkasse.csv");
        QVERIFY(fx.importAll(p, kFuel).ok);
        const QStringList after = bookRows(fx.book);
        // The newest journal entry must be the import, named with its number of bookings and of
        // kind Import.
        const auto entry = Journal::nextUndo(fx.book);
        QVERIFY(entry);
        QCOMPARE(entry->name, QString("Kontoauszug importiert (3 Buchungen)"));
        QCOMPARE(int(entry->kind), int(OperationKind::Import));
        // A single undo returns the book, rules included, to the state before the import.
        QVERIFY(Journal::undo(fx.book).done);
        QCOMPARE(bookRows(fx.book), before);
        // A single redo brings back exactly the state after the import.
        QVERIFY(Journal::redo(fx.book).done);
        QCOMPARE(bookRows(fx.book), after);
    }

    // Checks the import list, the refusal of take-back after changes, the take-back itself, and
    // refusal once the journal lost the import.
    void takingAnImportBack() {
        Fixture fx;
        // A rule from an earlier import stays; the rules this import made go with it.
        StatementImport::Preview earlier = fx.preview("dkb.csv");
        // dkb.csv brings three rules of its own, which must survive taking back the later import.
        QVERIFY(fx.importAll(earlier, kFood).ok);
        StatementImport::Preview p = fx.preview("sparkasse.csv");
        const ImportResult r = fx.importAll(p, kFuel);
        QVERIFY(r.ok);
        // Three rules from each of the two imports.
        QCOMPARE(count(fx.book, "Importregeln_TB"), 6);

        // The list is newest first, so first() is the sparkasse import.
        const QList<ImportRecord> list = imports(fx.book);
        QCOMPARE(list.size(), 2);
        // It records three bookings, three still present, the format, the account and the fixed
        // clock time.
        QCOMPARE(list.first().nr, r.importNr);
        QCOMPARE(list.first().count, 3);
        QCOMPARE(list.first().present, 3);
        QCOMPARE(list.first().format, QString("CSV"));
        QCOMPARE(list.first().account, QString("DE89370400440532013000"));
        QCOMPARE(list.first().time, QDateTime(QDate(2024, 4, 20), QTime(10, 0)));

        // Reconciling it anew, moving it, changing its remark: each one hinders.
        const qint64 nr = r.bookings.at(1);
        // Each direct change of one of the import's bookings is counted as changed and blocks the
        // take-back: reconciled flag, category, remark and date.
        const QStringList changes = {"update Zahlungen_TB set abgleich = 0 where Nr = %1",
                                     "update Zahlungen_TB set Kat_id = 2, Unterkat_id = 8 where Nr = %1",
                                     "update Zahlungen_TB set Infos = 'Gehalt' where Nr = %1",
                                     "update Zahlungen_TB set Zahlungsdatum = '2024-02-04' where Nr = %1"};
        // Writes back the values the import gave the booking; the changed count returning to 0
        // shows it compares current values, not a mark left by the edit.
        const QString restore = "update Zahlungen_TB set abgleich = -1, Kat_id = 1, Unterkat_id = 2, Infos = "
                                "'Bäckerei Größer GmbH: Gehalt Januar 2024', Zahlungsdatum = '2024-02-03' "
                                "where Nr = %1";
        for (const QString& change : changes) {
            // Only the booking's second line, the salary, is altered, so exactly one booking
            // counts as changed.
            fixtureExec(fx.book, change.arg(nr));
            QCOMPARE(importRecord(fx.book, r.importNr).changed, 1);
            // A refused take-back removes nothing: all six bookings remain.
            const UndoOutcome refused = takeBack(fx.book, r.importNr);
            QVERIFY(!refused.done);
            QCOMPARE(refused.refusal,
                     QString("Der Import vom 20.04.2024 10:00 kann nicht zurückgenommen werden: 1 seiner "
                             "Buchungen wurde seitdem geändert."));
            QCOMPARE(count(fx.book, "Zahlungen_TB"), 6);
            fixtureExec(fx.book, restore.arg(nr));
            QCOMPARE(importRecord(fx.book, r.importNr).changed, 0);
        }
        // Edited through the booking window with the same values: no change.
        BookingEntry::Row same;
        // Fills an edit with the values shown for the booking and the import's category 1/2 and
        // flags.
        const BookingEntry::Shown shown = BookingEntry::loadShown(fx.book, nr);
        same.date = shown.date;
        same.amount = shown.amount;
        same.income = shown.income;
        same.category = 1;
        same.subcategory = 2;
        same.info = shown.info;
        same.card = same.reconciled = true;
        // Saving unchanged values through the booking window must not count as a change.
        BookingEntry::updateBooking(fx.book, nr, same);
        QCOMPARE(importRecord(fx.book, r.importNr).changed, 0);

        // Taken back through the journal: its bookings, its row and the rules it taught go.
        QList<qint64> noted;
        // Records the booking numbers reported while the import is taken back.
        fx.book.setChangeListener([&](BookChanges what, const QList<qint64>& nrs, bool) {
            if (what & BookChange::Bookings)
                noted << nrs;
        });
        // With no booking changed, the take-back succeeds and reports exactly the import's
        // bookings.
        const UndoOutcome undone = takeBack(fx.book, r.importNr);
        QVERIFY2(undone.done, qPrintable(undone.refusal));
        QCOMPARE(noted, r.bookings);
        QCOMPARE(count(fx.book, "Zahlungen_TB"), 3);
        // Only the earlier import's bookings remain, so the only Import_id left is dkb's.
        QCOMPARE(column(fx.book, "select distinct Import_id from Zahlungen_TB"),
                 QStringList{QString::number(earlier.lines.empty() ? 0 : list.last().nr)});
        QCOMPARE(count(fx.book, "Importe_TB"), 1);
        // The rules from dkb.csv stay; the three this import made are gone.
        QCOMPARE(count(fx.book, "Importregeln_TB"), 3);
        // A second take-back of the same import is refused, since its row is gone.
        QCOMPARE(takeBack(fx.book, r.importNr).refusal, QString("Diesen Import gibt es nicht mehr."));

        // The statement can be imported again afterwards.
        StatementImport::Preview again = fx.preview("sparkasse.csv");
        // The statement's keys left with its bookings, so all three lines are new again.
        QCOMPARE(again.count(Match::New), 3);

        // A booking of it deleted behind the program's back: the journal cannot take the
        // import back whole, so nothing is taken back.
        const ImportResult r2 = fx.importAll(again, kFuel);
        QVERIFY(r2.ok);
        // A booking deleted directly in the table, bypassing the journal.
        fixtureExec(fx.book, "delete from Zahlungen_TB where Nr = " + QString::number(r2.bookings.at(0)));
        // The take-back is refused and names the missing booking; the other bookings and both
        // import rows stay.
        const UndoOutcome refused = takeBack(fx.book, r2.importNr);
        QVERIFY(!refused.done);
        QVERIFY2(refused.refusal.contains(QString("Die Buchung Nr. %1 ist nicht mehr vorhanden.")
                                              .arg(r2.bookings.at(0))),
                 qPrintable(refused.refusal));
        // Five bookings: three from dkb and the two left of the new import.
        QCOMPARE(count(fx.book, "Zahlungen_TB"), 5);
        QCOMPARE(count(fx.book, "Importe_TB"), 2);
        // Once the journal is purged it holds no way back for the import either.
        QVERIFY(JournalTables::purgeUntil(fx.book, QDate(2024, 4, 20)) > 0);
        // After purging up to the import's date the journal holds no entry for the import.
        QCOMPARE(journalEntry(fx.book, r2.importNr), 0);
        // Without a journal entry the take-back is refused with a message naming the import's
        // time.
        QCOMPARE(takeBack(fx.book, r2.importNr).refusal,
                 QString("Der Import vom 20.04.2024 10:00 steht nicht mehr im Änderungsprotokoll und kann "
                         "nicht zurückgenommen werden."));
        // The import row itself survives the purge and the refusal.
        QCOMPARE(count(fx.book, "Importe_TB"), 2);
    }

    // Checks saving, choosing and deleting CSV column profiles for files none of the readers
    // knows.
    void csvProfiles() {
        Fixture fx;
        // Captions no reader knows, '|' between the fields, two lines about the export on top.
        const QByteArray text = "Export vom 01.03.2024\nKonto 4711\nTag|Partner|Wert|Text\n"
                                "01.02.2024|Laden|-12,50|Einkauf\n03.02.2024|Chef|2000,00|Lohn\n";
        // Without a profile the unknown captions make the file no statement at all.
        QCOMPARE(readWithProfiles(fx.book, text, "export.csv").problem, StatementProblem::NotAStatement);

        // Columns are counted from 0: date, counterparty, amount, with the purpose from column 3;
        // two lines are skipped above the header.
        CsvColumnMapping m;
        m.separator = QLatin1Char('|');
        m.skipRows = 2;
        m.bookingDate = 0;
        m.counterparty = 1;
        m.amount = 2;
        m.purpose = {3};
        QString error;
        // A name of blanks only is refused with a message asking for a name.
        QVERIFY(!saveCsvProfile(fx.book, "  ", {}, m, &error));
        QCOMPARE(error, QString("Bitte einen Namen für die Zuordnung eingeben."));
        // A name of 51 characters is refused.
        QVERIFY(!saveCsvProfile(fx.book, QString(51, 'x'), {}, m, &error));
        CsvColumnMapping incomplete = m;
        incomplete.amount = -1;
        // Without an amount column the profile is refused; date and amount are both needed.
        QVERIFY(!saveCsvProfile(fx.book, "Haus", {}, incomplete, &error));
        QCOMPARE(error, QString("Die Zuordnung braucht einen Buchungstag und einen Betrag."));
        // The captions are stored with the profile, so it can find the header row again later.
        QVERIFY(saveCsvProfile(fx.book, "Hausbank", {"Tag", "Partner", "Wert", "Text"}, m));
        // Saving under the same name replaces it.
        QVERIFY(saveCsvProfile(fx.book, "Hausbank ", {"Tag", "Partner", "Wert", "Text"}, m));
        // Saving as "Hausbank " replaced the first profile, so the name is compared without the
        // trailing blank.
        QCOMPARE(count(fx.book, "Importprofile_TB"), 1);

        // The next export has one line more on top: the header row is found all the same.
        std::optional<CsvProfile> used;
        // One more line on top: the profile finds its header by the captions and reports skipRows
        // as 3, not the stored 2.
        const StatementResult r = readWithProfiles(fx.book, "Neu\n" + text, "export.csv", &used);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(used);
        QCOMPARE(used->name, QString("Hausbank"));
        QCOMPARE(used->mapping.skipRows, 3);
        QCOMPARE(r.lines.size(), 2);
        QCOMPARE(r.lines.at(1).counterparty, QString("Chef"));
        // "2000,00" with a decimal comma is read as 200000 cents.
        QCOMPARE(r.lines.at(1).amount, Money::fromCents(200000));

        // A file the readers know is read as they know it.
        QVERIFY(readWithProfiles(fx.book, statementFile("ing.csv"), "ing.csv", &used).ok());
        // For a file a built-in reader knows, no profile is used and the out-parameter is reset to
        // empty.
        QVERIFY(!used);
        // A damaged stored profile is not offered.
        fixtureExec(fx.book, "insert into Importprofile_TB (Profilname, Zuordnung) values ('Kaputt', '{')");
        // The stored row whose mapping cannot be read is left out of the list, which holds only
        // Hausbank.
        QCOMPARE(StatementImport::csvProfiles(fx.book).size(), 1);
        // Deleting the only listed profile leaves the unreadable row, which is the one row counted
        // afterwards.
        deleteCsvProfile(fx.book, StatementImport::csvProfiles(fx.book).first().nr);
        QCOMPARE(count(fx.book, "Importprofile_TB"), 1);
    }

    // Checks that remarks join counterparty and purpose and are cut to kRemarkWidth.
    void remarksAreCut() {
        StatementLine l;
        l.counterparty = "Laden";
        l.purpose = QString(300, 'x');
        // 300 characters of purpose are cut so the whole remark, "Laden: " included, is exactly
        // kRemarkWidth long.
        QCOMPARE(remarkOf(l).size(), kRemarkWidth);
        QVERIFY(remarkOf(l).startsWith("Laden: xxx"));
        // Without a counterparty the remark is the purpose alone, with no leading separator.
        l.counterparty.clear();
        l.purpose = "Zinsen";
        QCOMPARE(remarkOf(l), QString("Zinsen"));
        l.purpose.clear();
        l.bookingText = "Abschluss";
        // Without counterparty or purpose the booking text becomes the remark.
        QCOMPARE(remarkOf(l), QString("Abschluss"));
    }

    void wordsAndCounterparties() {
        // The key is in lower case, the number 4711 is dropped and the slashes become single
        // blanks.
        QCOMPARE(counterpartyKey("REWE Markt GmbH Filiale 4711//Köln/DE"),
                 QString("rewe markt gmbh filiale köln de"));
        // "SEPA-Lastschrift", "April", "2024" and "EREF+123" leave no word; "NETFLIX.COM" gives
        // "netflix" and "com", and the repeated netflix appears once.
        QCOMPARE(purposeWords("SEPA-Lastschrift Abo April 2024 NETFLIX.COM netflix EREF+123"),
                 (QStringList{"abo", "com", "netflix"}));
        // Numbers, dates and the short word "vom" are dropped, leaving only "rechnung".
        QCOMPARE(purposeWords("Rechnung 2023-991 vom 02.01."), QStringList{"rechnung"});
    }
};

} // namespace test_statementbooking

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(test_statementbooking::TestStatementBooking)
#include "test_statementbooking.moc"
