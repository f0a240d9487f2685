// Measures a bank statement import on a generated book: a CSV statement of 10,000 lines
// is read, matched against the book (its bookings copy in memory, as the open book holds
// it, and straight from SQL) and shown in the preview grid. Before, a statement of the
// months before is imported, so that learned rules exist, and writing it is measured too.
//
//   tw_bench_import [--book FILE] [--lines N] [--runs N]
//
// The book (default /tmp/twbench-index/bench_1000000.mdb) is copied and the copy upgraded;
// the file itself is never written. At the end the same statement goes through the real
// import window on the open book, as a user meets it.

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "benchtools.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingsview.h"
#include "bookings/statementimport.h"
#include "session/booksession.h"
#include "store/book.h"
#include "store/query.h"
#include "store/schema.h"
#include "ui/bookings/statementimportdialog.h"
#include "ui/bookings/statementpreviewmodel.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace StatementImport;

using namespace BenchTools;

namespace {

QString field(const QString& s) {
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

const char* const kCounterparties[] = {
    "Stadtwerke Nordhafen",
    "Wohnbau Nordhafen eG",
    "Hansa Versicherung",
    "Funkwelt Mobil",
    "Glasnetz AG",
    "Streamhaus",
    "Beitragsservice",
    "Fit & Fun Studio",
    "Ulmo Maschinenbau GmbH",
    "Nuvia Pflege",
    "Aldi SE",
    "Netto Marken-Discount",
    "Kaufland",
    "Rossmann",
    "Edeka Center",
    "Hornbach Baumarkt",
};
const char* const kPurposes[] = {
    "Abschlag Strom",    "Miete Wohnung",     "Beitrag KFZ-Haftpflicht", "Rechnung Mobilfunk",
    "Internet Tarif",    "Abo Monatsbeitrag", "Rundfunkbeitrag",         "Mitgliedsbeitrag Studio",
    "Lohn Gehalt",       "Gehalt Pflege",     "Einkauf Filiale",         "Einkauf Markt",
    "Einkauf Warenhaus", "Drogerie Einkauf",  "Lebensmittel Einkauf",    "Gartenbedarf Baumarkt",
};

// A statement in the layout of a savings bank's export: days from..to, lines lines. The
// first `copies` lines repeat bookings of the book with a remark (date, amount and remark)
// so that the duplicate search has work to do.
QByteArray statement(Book& book, const QDate& from, const QDate& to, int lines, int copies, quint32 seed) {
    QRandomGenerator rng(seed);
    QString out = QStringLiteral(
        "\"Auftragskonto\";\"Buchungstag\";\"Valutadatum\";\"Buchungstext\";\"Verwendungszweck\";"
        "\"Beguenstigter/Zahlungspflichtiger\";\"Kontonummer/IBAN\";\"BIC (SWIFT-Code)\";\"Betrag\";"
        "\"Waehrung\";\"Info\"\n");
    auto row = [&](const QDate& d, const QString& text, const QString& who, const Money& amount) {
        const QString date = d.toString(QStringLiteral("dd.MM.yy"));
        out += QStringList{field(QStringLiteral("DE89370400440532013000")),
                           field(date),
                           field(date),
                           field(amount.raw() < 0 ? QStringLiteral("LASTSCHRIFT")
                                                  : QStringLiteral("GUTSCHRIFT")),
                           field(text),
                           field(who),
                           field(QString()),
                           field(QString()),
                           field(amount.toText()),
                           field(QStringLiteral("EUR")),
                           field(QStringLiteral("Umsatz gebucht"))}
                   .join(QLatin1Char(';'));
        out += QLatin1Char('\n');
    };
    Query q(book, QStringLiteral("select Zahlungsdatum, Zahlungsbetrag, Infos from Zahlungen_TB where "
                                 "Zahlungsdatum between :von and :bis and Infos <> '' order by Nr"));
    q.bind(QStringLiteral("von"), from);
    q.bind(QStringLiteral("bis"), to);
    q.open();
    int written = 0;
    for (q.first(); !q.eof() && written < copies; q.next(), ++written)
        row(q.date(QStringLiteral("Zahlungsdatum")), q.text(QStringLiteral("Infos")), QString(),
            q.money(QStringLiteral("Zahlungsbetrag")));
    const int days = int(from.daysTo(to)) + 1;
    const int kinds = int(sizeof kCounterparties / sizeof kCounterparties[0]);
    for (int i = written; i < lines; ++i) {
        const int k = int(rng.bounded(kinds));
        const qint64 cents = qint64(rng.bounded(1, 50000));
        const Money amount = Money::fromCents(k == 8 || k == 9 ? cents * 10 : -cents);
        row(from.addDays(rng.bounded(days)),
            QString::fromUtf8(kPurposes[k]) + QStringLiteral(" Ref %1").arg(rng.bounded(100000)),
            QString::fromUtf8(kCounterparties[k]) +
                (k >= 10 ? QStringLiteral(" %1").arg(rng.bounded(900) + 100) : QString()),
            amount);
    }
    return out.toUtf8();
}

// The statement through the import window on the book open in a session: the file opened
// until the preview has painted (median of runs), then every line that still wants a
// category given one and the lines booked once until the window shows them as imported.
struct WindowTimes {
    double openMs = 0;
    double importMs = 0;
    int imported = 0;
    bool ok = false;
};

WindowTimes inImportWindow(const QString& bookPath, const QString& statementPath, int runs) {
    WindowTimes times;
    BookSession session;
    QString error;
    if (!session.open(bookPath, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return times;
    }
    waitFor([&] { return session.isIndexReady(); });
    StatementImportDialog dialog;
    dialog.setSession(&session);
    dialog.resize(1280, 800);
    dialog.show();
    QApplication::processEvents();
    bool opened = false;
    times.openMs = timeIt(runs, [&] {
        opened = dialog.openFile(statementPath);
        QApplication::processEvents();
        dialog.grid()->viewport()->repaint();
    });
    if (!opened)
        return times;
    StatementPreviewModel* model = dialog.model();
    for (size_t i = 0; i < dialog.preview().lines.size(); ++i) {
        const PreviewLine& l = dialog.preview().lines[i];
        if (l.take && !l.chosen.isSet())
            model->setData(model->index(int(i), StatementPreviewModel::ColCategory), QVariantList{2, 8, 1});
    }
    QObject::connect(&dialog, &StatementImportDialog::imported,
                     [&](qint64, const QList<qint64>& bookings) { times.imported = int(bookings.size()); });
    QElapsedTimer t;
    t.start();
    times.ok = dialog.importLines();
    QApplication::processEvents();
    dialog.grid()->viewport()->repaint();
    times.importMs = t.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source =
        arg(args, QStringLiteral("--book"), QStringLiteral("/tmp/twbench-index/bench_1000000.mdb"));
    const int lines = arg(args, QStringLiteral("--lines"), QStringLiteral("10000")).toInt();
    const int runs = std::max(1, arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());

    QTemporaryDir home;
    Home::set(home.path());
    Messages::install(std::make_shared<ScriptedMessages>());
    Settings::instance() = Settings();
    const QString path = QDir(home.path()).filePath(QStringLiteral("bench.mdb"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "Buch %s nicht gefunden\n", qPrintable(source));
        return 1;
    }
    Book book;
    QString error;
    if (!book.open(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    BookSchema::ensure(book, false, Settings().passwordSettings());
    Bookings::ensureIndexes(book);
    const int bookings = Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB")).toInt();
    std::printf("Buch: %d Buchungen, Version %s (Update %.0f ms)\n", bookings,
                qPrintable(BookSchema::readVersion(book)), t.nsecsElapsed() / 1e6);

    Bookings::BookingIndex index;
    index.load(book);
    const QDate today = Clock::today();

    // The months before: imported with a category for every line, so that rules exist.
    const QByteArray before = statement(book, today.addDays(-180), today.addDays(-91), lines, 0, 7);
    Preview first = buildPreview(book, &index, readWithProfiles(book, before, QStringLiteral("vorher.csv")),
                                 QStringLiteral("vorher.csv"));
    for (PreviewLine& l : first.lines)
        if (l.take && !l.chosen.isSet())
            l.chosen = Target{2, 8, 1};
    t.restart();
    const ImportResult written = writeImport(book, first);
    const double writeMs = t.nsecsElapsed() / 1e6;
    if (!written.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error));
        return 1;
    }
    index.load(book);
    std::printf("%d Buchungen importiert in %.0f ms, %d Regeln\n", int(written.bookings.size()), writeMs,
                Query::scalar(book, QStringLiteral("select count(*) from Importregeln_TB")).toInt());

    // The statement measured: the last three months, a tenth of it typed in before.
    const QByteArray bytes = statement(book, today.addDays(-90), today, lines, lines / 10, 11);
    const QString name = QStringLiteral("auszug.csv");
    StatementResult read;
    const double readMs = timeIt(runs, [&] { read = readWithProfiles(book, bytes, name); });
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(read.error));
        return 1;
    }
    Preview preview;
    const double indexMs = timeIt(runs, [&] { preview = buildPreview(book, &index, read, name); });
    Preview fromSql;
    const double sqlMs = timeIt(runs, [&] { fromSql = buildPreview(book, nullptr, read, name); });

    const TargetChoices choices = targetChoices(book);
    StatementPreviewModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 600);
    view.show();
    const double showMs = timeIt(runs, [&] {
        model.setPreview(nullptr, nullptr);
        model.setPreview(&preview, &choices);
        view.horizontalHeader()->setSectionResizeMode(StatementPreviewModel::ColPurpose,
                                                      QHeaderView::Stretch);
        app.processEvents();
        view.viewport()->repaint();
    });

    int proposed = 0;
    for (const PreviewLine& l : preview.lines)
        proposed += l.proposal.isSet() ? 1 : 0;
    std::printf("Auszug: %d Zeilen, %d neu, %d schon gebucht, %d ähnlich, %d mit Vorschlag\n",
                int(preview.lines.size()), preview.count(Match::New), preview.count(Match::Booked),
                preview.count(Match::Similar), proposed);
    std::printf("lesen (CSV)                       %7.1f ms\n", readMs);
    std::printf("abgleichen + Vorschläge (Index)   %7.1f ms\n", indexMs);
    std::printf("abgleichen + Vorschläge (SQL)     %7.1f ms\n", sqlMs);
    std::printf("Vorschau anzeigen                 %7.1f ms\n", showMs);
    std::printf("gesamt mit Index                  %7.1f ms\n", readMs + indexMs + showMs);
    std::printf("gesamt ohne Index                 %7.1f ms\n", readMs + sqlMs + showMs);

    const QString statementPath = QDir(home.path()).filePath(name);
    QFile out(statementPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "Auszug nicht geschrieben\n");
        return 1;
    }
    out.close();
    book.close();
    const WindowTimes window = inImportWindow(path, statementPath, runs);
    if (!window.ok) {
        std::fprintf(stderr, "Import im Fenster gescheitert\n");
        return 1;
    }
    std::printf("Importfenster: Datei öffnen bis Vorschau gezeichnet %7.1f ms\n", window.openMs);
    std::printf("Importfenster: %d Buchungen importieren bis gezeigt %7.1f ms\n", window.imported,
                window.importMs);
    return 0;
}
