// The change journal on the benchmark books: a booking saved with its journal entry, the move
// of 10,000 bookings taken back and the menu's check before it offers that, the bytes the
// journal needs per booking changed and per save of a note sheet, what the guard against writes
// outside an operation costs, how long the journal window takes for its first page of a long
// journal and of the move's 10,000 rows, and "Protokoll prüfen" (the chain and every row of the
// book against it, on two cores).
//   tw_bench_journal [--book /work/benchbooks/bench_1000000.mdb] [--generate 1000000]
// Without the book file, one of --generate bookings is made first.
#include "benchtools.h"
#include "bookgen.h"

#include "app/crypt.h"
#include "bookings/bookingdelete.h"
#include "bookings/bookingentry.h"
#include "bookings/moving.h"
#include "notes/notesheets.h"
#include "notes/rtfwriter.h"
#include "store/book.h"
#include "store/journal.h"
#include "store/journaltables.h"
#include "store/journalcheck.h"
#include "store/journalrecords.h"
#include "store/query.h"
#include "store/rawstatement.h"
#include "store/schema.h"
#include "ui/store/journaltexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <sqlite3.h>

namespace {

BookingEntry::Row row(int i) {
    BookingEntry::Row r;
    r.date = QDate(2027, 1, 1).addDays(i % 365);
    r.amount = Money::fromDouble(-12.34 - i % 100);
    r.category = 1;
    r.subcategory = 2;
    r.info = QStringLiteral("Einkauf %1").arg(i);
    return r;
}

void report(const char* what, double value, const char* unit) {
    std::printf("%-58s %10.2f %s\n", what, value, unit);
}

// A sheet as a household keeps one: a heading and 40 lines of notes, some of them bold; each
// save changes one line.
QByteArray noteSheet(int save) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Haushalt 2027"), bold);
    for (int line = 0; line < 40; ++line) {
        c.insertBlock();
        QString text = QStringLiteral("%1. Zählerstand Strom ablesen und Abschlag prüfen, Vertrag Nr. %2")
                           .arg(line + 1)
                           .arg(4711 + line);
        if (line == save % 40)
            text += QStringLiteral(" – erledigt am %1.").arg(save);
        c.insertText(text, line % 7 == 0 ? bold : QTextCharFormat());
    }
    return RtfWriter::writeRtf(doc);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString source = BenchTools::arg(app.arguments(), QStringLiteral("--book"),
                                           QStringLiteral("/work/benchbooks/bench_1000000.mdb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.mdb"));
    if (!QFile::exists(source)) {
        const int size =
            BenchTools::arg(app.arguments(), QStringLiteral("--generate"), QStringLiteral("1000000")).toInt();
        std::printf("generating a book of %d bookings\n", size);
        BookGen::generate(path, size);
    } else if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    Book book;
    QString error;
    if (!book.open(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer upgrading;
    upgrading.start();
    BookSchema::upgradeQuietly(book, PasswordSettings{}); // the books need only the journal steps
    report("upgrade: the chain begun with every row's digest", upgrading.nsecsElapsed() / 1e6, "ms");
    const qint64 bookings =
        Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB")).toLongLong();
    std::printf("book: %s (%lld bookings)\n", qPrintable(source), bookings);

    // The guard asks about every statement when it is prepared; the same lookup on a connection
    // without it tells what that costs.
    {
        sqlite3* plain = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READWRITE, nullptr);
        const char* lookup = "select Zahlungsbetrag from Zahlungen_TB where Nr = ?";
        auto lookups = [&](sqlite3* db) {
            return BenchTools::timeIt(5, [&] {
                for (int n = 1; n <= 20000; ++n) {
                    RawStatement st(db, lookup);
                    st.bind(1, qint64(n));
                    st.step();
                }
            });
        };
        const double guarded = lookups(book.handle());
        const double unguarded = lookups(plain);
        sqlite3_close(plain);
        report("20,000 statements prepared and run, with the guard", guarded, "ms");
        report("the same without it", unguarded, "ms");
        report("the guard per statement", (guarded - unguarded) * 1000.0 / 20000, "us");
    }

    int i = 0;
    report("booking saved with its journal entry (median of 30)",
           BenchTools::timeIt(30, [&] { BookingEntry::insertBooking(book, row(i++)); }), "ms");

    // Bytes per booking changed, one operation per booking as the user makes them.
    auto perOperation = [&](const char* what, int count, const std::function<void(int)>& op) {
        const qint64 before = JournalTables::storedBytes(book);
        for (int k = 0; k < count; ++k)
            op(k);
        report(what, double(JournalTables::storedBytes(book) - before) / count, "bytes");
    };
    QList<qint64> inserted;
    perOperation("journal per booking entered", 2000,
                 [&](int k) { inserted << BookingEntry::insertBooking(book, row(k)); });
    perOperation("journal per booking changed", 2000, [&](int k) {
        BookingEntry::Row r = row(k);
        r.info = QStringLiteral("geändert %1").arg(k);
        BookingEntry::updateBooking(book, inserted.at(k), r);
    });
    perOperation("journal per booking deleted", 2000,
                 [&](int k) { BookingDelete::remove(book, inserted.at(k)); });

    const NoteSheets::Change sheet = NoteSheets::create(book, QStringLiteral("Haushalt"));
    report("note sheet (RTF)", double(noteSheet(0).size()), "bytes");
    perOperation("journal per save of the note sheet", 100,
                 [&](int k) { NoteSheets::storeContent(book, sheet.id, noteSheet(k), 16777215); });

    QList<qint64> numbers;
    {
        Query q(book,
                QStringLiteral("select Nr from Zahlungen_TB where Kat_id <> 1 order by Nr limit 10000"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            numbers << q.integer(QStringLiteral("Nr"));
    }
    const qint64 beforeMove = JournalTables::storedBytes(book);
    QElapsedTimer t;
    t.start();
    MoveBookings::move(book, numbers, QStringLiteral("Auto"), QStringLiteral("Tanken"));
    report("move of 10,000 bookings with its journal entry", t.nsecsElapsed() / 1e6, "ms");
    report("journal per booking moved", double(JournalTables::storedBytes(book) - beforeMove) / numbers.size(),
           "bytes");
    // The menu asks before it offers the undo whether every row still holds what the move left.
    report("menu's check of the move's undo (10,000 rows)",
           BenchTools::timeIt(5,
                              [&] {
                                  if (const auto next = Journal::nextUndo(book))
                                      Journal::refusal(book, *next, false);
                              }),
           "ms");
    t.restart();
    const UndoOutcome undone = Journal::undo(book);
    report("move of 10,000 bookings taken back", t.nsecsElapsed() / 1e6, "ms");
    if (!undone.done) {
        std::fprintf(stderr, "undo refused: %s\n", qPrintable(undone.refusal));
        return 1;
    }
    // The journal window: the first page of the entries, and of the move's rows in words (its
    // booking named as it stands), as it shows them when the entry is chosen.
    report("journal window: first 200 entries of the list",
           BenchTools::timeIt(5, [&] { Journal::newestEntries(book, JournalFilter(), 0, 200); }), "ms");
    qint64 moveEntry = 0;
    for (const JournalEntry& e : Journal::newestEntries(book, JournalFilter(), 0, 10))
        if (e.name.contains(QLatin1String("verschoben")))
            moveEntry = e.id;
    report("journal window: first 200 rows of the move, worded",
           BenchTools::timeIt(5,
                              [&] {
                                  JournalRowReader rows(book, moveEntry);
                                  JournalTexts::Reader texts(book);
                                  for (const JournalRow& row : rows.next(200))
                                      texts.lines(row);
                              }),
           "ms");
    report("all 10,000 rows of the move, worded (printing, export)",
           BenchTools::timeIt(1,
                              [&] {
                                  JournalRowReader rows(book, moveEntry);
                                  JournalTexts::Reader texts(book);
                                  while (!rows.atEnd())
                                      for (const JournalRow& row : rows.next(500))
                                          texts.lines(row);
                              }),
           "ms");
    report("journal in the book", JournalTables::storedBytes(book) / 1024.0, "KiB");

    bool clean = true;
    report("Protokoll prüfen: the chain and every row (median of 3)", BenchTools::timeIt(3, [&] {
               const JournalChain::Report r = JournalChain::check(path);
               clean = clean && r.clean();
               if (!r.clean())
                   std::fprintf(stderr, "%s\n", qPrintable(r.text().left(2000)));
           }),
           "ms");
    return clean ? 0 : 1;
}
