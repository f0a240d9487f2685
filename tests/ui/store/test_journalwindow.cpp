/*
 * Tests the journal window: its list of operations, the rows each operation changed, filters,
 * paging, undo state, printing, CSV export, purging and closing with Escape. JournalScreen pairs
 * the bookings tab with a JournalWindow on the same session and wires the grid's popup to the
 * window. Its write helper records one operation at a chosen time, so the order and dates of
 * entries are known. writeThree lays down the common data. The tests read the window back through
 * entry texts (0 time, 1 name, 2 kind, 3 state, 4 program) and change texts.
 */
#include "app/clock.h"
#include "bookingsscreen.h"
#include "spreadsheetreader.h"
#include "store/journal.h"
#include "store/operation.h"
#include "store/query.h"
#include "ui/common/datefield.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/reportprinter.h"
#include "ui/store/journalwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

namespace {

// The bookings tab with the journal window over the same book; operations are written
// at the times the test chooses.
struct JournalScreen : BookingsScreen {
    JournalWindow journal;

    JournalScreen() {
        journal.setSession(&fx.session);
        // Connecting gridMenuFilling lets the window add its history entry to the grid's popup,
        // which bookingHistoryFromTheGridPopup uses.
        QObject::connect(tab, &BookingsTab::gridMenuFilling, &journal, &JournalWindow::addToGridMenu);
    }
    ~JournalScreen() { journal.close(); }

    // One named operation at the given time that runs sql (named parameters from binds).
    void write(const QDateTime& at, const QString& name, OperationKind kind, const QString& sql,
               const QVariantMap& binds = {}) {
        // The fixed clock gives the operation its timestamp; cleanup resets it after each test.
        Clock::setFixed(at);
        Operation op(fx.book, name, kind);
        Query q(fx.book, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        fx.book.noteChanged(BookChange::Bookings);
        // Commit comes after the SQL has run and the change has been announced, so the rows
        // written since the Operation was created belong to this entry.
        op.commit();
    }
    QStringList names() const {
        QStringList out;
        // entryCount counts the rows loaded so far, which can be fewer than the label's total
        // until the list is fetched to its end.
        for (int r = 0; r < journal.entryCount(); ++r)
            out << journal.entryTexts(r).at(1);
        return out;
    }
    QStringList changes() const {
        QStringList out;
        // Each change row is joined with " | " as table, record, kind of change, column, before
        // and after, e.g. "Buchungen | … | geändert | Summe | -12,50 € | -1.234,50 €".
        for (int r = 0; r < journal.changeCount(); ++r)
            out << journal.changeTexts(r).join(" | ");
        return out;
    }
};

// at(6, 3, 11) is 06.03.2024 11:00; without an hour it is 10:00.
QDateTime at(int day, int month, int hour = 10) {
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

// Three operations on two days: a booking written, its amount changed, and a category
// renamed; the booking written last is returned.
qint64 writeThree(JournalScreen& s) {
    // Written on 04.03 for a booking dated 02.03 with -12,50 and Karte -1, which the window later
    // shows as "ja".
    s.write(at(4, 3), "Buchung gespeichert", OperationKind::Booking,
            "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Fristen_id, Kat_id, "
            "Unterkat_id, Adressen_id, Kundennummer_id, Ohnewertung, abgleich, Karte, Kassenbon) values "
            "('2024-03-02', -12.5, 0, 1, 1, 2, 1, 1, 0, 0, -1, 0)");
    // The booking just inserted is taken as the one with the highest number.
    const qint64 nr = Query::scalar(s.fx.book, "select max(Nr) from Zahlungen_TB").toLongLong();
    // Two columns changed in one operation give two change rows: the amount, and Karte from -1
    // ("ja") to 0 ("nein").
    s.write(at(6, 3), "Buchung geändert", OperationKind::Booking,
            "update Zahlungen_TB set Zahlungsbetrag = -1234.5, Karte = 0 where Nr = :n", {{"n", nr}});
    // Same day, an hour later, so it is the newest entry; Unterkat row 3 goes from "Wartung" to
    // "Tankstelle", as the CSV test reads.
    s.write(at(6, 3, 11), "Kategorie umbenannt", OperationKind::Category,
            "update Unterkat set Unterkategorie = 'Tankstelle' where Nr = 3");
    return nr;
}

} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // Newest first, each with its time, name, kind and program; the chosen entry shows its
    // rows readably: the booking by date, amount and categories, yes/no as words.
    void listsTheOperationsWithTheirRows() {
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        // Newest first, following the times 06.03 11:00, 06.03 10:00 and 04.03 10:00.
        QCOMPARE(s.names(), (QStringList{"Kategorie umbenannt", "Buchung geändert", "Buchung gespeichert"}));
        const QStringList newest = s.journal.entryTexts(0);
        QCOMPARE(newest.at(0), QString("06.03.2024 11:00:00"));
        QCOMPARE(newest.at(2), operationKindName(OperationKind::Category));
        QVERIFY2(!newest.at(4).isEmpty(), "the program that wrote it");
        // The list shows those texts, the whole name and who wrote it as tips.
        const QAbstractItemModel* entries = s.journal.entryList()->model();
        QCOMPARE(entries->headerData(1, Qt::Horizontal).toString(), QString("Vorgang"));
        QCOMPARE(entries->index(0, 0).data().toString(), newest.at(0));
        QCOMPARE(entries->index(0, 1).data(Qt::ToolTipRole).toString(), QString("Kategorie umbenannt"));
        QVERIFY(entries->index(0, 4).data(Qt::ToolTipRole).toString().contains("Programm-Kennung"));
        // The time column has no tip, while the name and program columns have one.
        QVERIFY(!entries->index(0, 0).data(Qt::ToolTipRole).isValid());

        // Row 1 is "Buchung geändert", the change of amount and Karte.
        s.journal.chooseRow(1);
        // Both rows describe the record by its current state, -1.234,50 € with its categories, not
        // by the value it had before the change.
        QCOMPARE(s.changes(),
                 (QStringList{
                     "Buchungen | Buchung vom 02.03.2024, -1.234,50 €, Auto / Tanken | geändert | "
                     "Summe | -12,50 € | -1.234,50 €",
                     "Buchungen | Buchung vom 02.03.2024, -1.234,50 €, Auto / Tanken | geändert | EC / Visa | "
                     "ja | nein"}
                      .replaceInStrings(QString::fromUtf8(" €"), QString::fromUtf8("\u00a0€"))));
        // A long value has its tip, a short one none.
        const QAbstractItemModel* changed = s.journal.changeList()->model();
        QCOMPARE(changed->headerData(5, Qt::Horizontal).toString(), QString("nachher"));
        // The long record description has a tip equal to its whole text, while the short
        // "geändert" in column 3 has none.
        QCOMPARE(changed->index(0, 1).data(Qt::ToolTipRole).toString(),
                 changed->index(0, 1).data().toString());
        QVERIFY(!changed->index(0, 3).data(Qt::ToolTipRole).isValid());
        s.journal.chooseRow(2);
        const QStringList inserted = s.changes();
        // An insert lists each value with "vorher" left empty and the new value after it.
        QVERIFY2(
            inserted.contains(QString::fromUtf8("Buchungen | Buchung vom 02.03.2024, -12,50\u00a0€, Auto / "
                                                "Tanken | neu | Datum |  | 02.03.2024")),
            qPrintable(inserted.join("\n")));
        // An empty column of a new row is left out.
        QVERIFY(inserted.filter("Bemerkung").isEmpty());
        // The interval, company and cost centre by their names, not their numbers.
        for (const char* line : {"| neu | Zyklus |  | einmalig", "| neu | Firma |  | Keine Angabe",
                                 "| neu | Kostenstelle |  | Keine Angabe"})
            QVERIFY2(!inserted.filter(QString::fromUtf8(line)).isEmpty(), qPrintable(inserted.join("\n")));
    }

    // A company's login and the bank PIN are kept for undo but never shown.
    void hidesLoginsAndPins() {
        JournalScreen s;
        s.open();
        // Benutzername and Pwort of the company, and passwort and adminpw of the settings, are the
        // values that must not show.
        s.write(
            at(4, 3), "Firma Stadtwerke angelegt", OperationKind::Company,
            "insert into Adressen_TB (Firma, Benutzername, Pwort) values ('Stadtwerke', 'kunde17', 'x#9q')");
        s.write(at(5, 3), "Bankdaten geändert", OperationKind::Settings,
                "update Zusatztabelle set passwort = 'p1n', adminpw = 'h4sh'");
        s.journal.showJournal();
        // Neither entry's rows may contain any of the four written values; each shows
        // "(verborgen)" in their place.
        for (int row : {0, 1}) {
            s.journal.chooseRow(row);
            const QString shown = s.changes().join("\n");
            QVERIFY2(shown.contains("(verborgen)"), qPrintable(shown));
            for (const char* secret : {"kunde17", "x#9q", "p1n", "h4sh"})
                QVERIFY2(!shown.contains(secret), qPrintable(shown));
        }
        // Tables, rows and columns named as the windows name them, never as stored.
        s.journal.chooseRow(0);
        QVERIFY(s.changes().contains("Einstellungen der Datenbank | Einstellungen der Datenbank | geändert | "
                                     "Bank-Passwort |  | (verborgen)"));
        s.journal.chooseRow(1);
        const QStringList company = s.changes();
        // The new company's record is named by its Firma and its number, here 2.
        QVERIFY2(company.contains("Firmen | Stadtwerke (Nr. 2) | neu | Passwort |  | (verborgen)"),
                 qPrintable(company.join("\n")));
        QVERIFY2(company.contains("Firmen | Stadtwerke (Nr. 2) | neu | Login Benutzer |  | (verborgen)"),
                 qPrintable(company.join("\n")));
        // Stored table and column names must appear neither in the change rows nor in the entry's
        // own texts.
        for (const char* stored : {"Adressen_TB", "Pwort", "Benutzername", "Zusatztabelle", "passwort"})
            QVERIFY2(company.filter(stored).isEmpty() && s.journal.entryTexts(0).filter(stored).isEmpty(),
                     stored);
    }

    // "Stand" tells what last happened to an entry: taken back, or taken back and done again
    // (then its change stands again).
    void stateFollowsUndoAndRedo() {
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        // Finds an entry by name and returns its state column; "?" when no entry has that name, so
        // a missing entry fails the comparison.
        auto stateOf = [&s](const QString& name) {
            for (int r = 0; r < s.journal.entryCount(); ++r)
                if (s.journal.entryTexts(r).at(1) == name)
                    return s.journal.entryTexts(r).at(3);
            return QString("?");
        };
        QCOMPARE(stateOf("Kategorie umbenannt"), QString());
        // Undo adds an entry "Rückgängig: …" with an empty state and marks the original
        // "rückgängig gemacht".
        QVERIFY(Journal::undo(s.fx.book).done);
        QCOMPARE(stateOf("Kategorie umbenannt"), QString("rückgängig gemacht"));
        QCOMPARE(stateOf("Rückgängig: Kategorie umbenannt"), QString());
        // Redo marks both the original and its undo entry "wiederholt" and adds a "Wiederholen: …"
        // entry.
        QVERIFY(Journal::redo(s.fx.book).done);
        QCOMPARE(stateOf("Kategorie umbenannt"), QString("wiederholt"));
        QCOMPARE(stateOf("Rückgängig: Kategorie umbenannt"), QString("wiederholt"));
        QCOMPARE(stateOf("Wiederholen: Kategorie umbenannt"), QString());
        // The second undo takes back the redo, so both the original and the redo entry read
        // "rückgängig gemacht".
        QVERIFY(Journal::undo(s.fx.book).done);
        QCOMPARE(stateOf("Kategorie umbenannt"), QString("rückgängig gemacht"));
        QCOMPARE(stateOf("Wiederholen: Kategorie umbenannt"), QString("rückgängig gemacht"));
    }

    // A long journal and an entry of many rows are read a page at a time as the lists are
    // scrolled; the count names them all, and scrolled to the end every row is there.
    void readsLongListsInPages() {
        JournalScreen s;
        {
            // The 1500 inserts of this block leave no entries: the count below, 251, is the one
            // update plus the 250 renames.
            FixtureWrites fixture(s.fx.book);
            for (int i = 0; i < 1500; ++i)
                fixtureExec(s.fx.book,
                            "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kat_id, "
                            "Unterkat_id, Fristen_id, Adressen_id, Kundennummer_id) values ('2024-03-02', "
                            "-1, 0, 1, 2, 1, 1, 1)");
        }
        s.open();
        s.write(at(4, 3), "1500 Buchungen geändert", OperationKind::Booking,
                "update Zahlungen_TB set Infos = 'neu'");
        for (int i = 0; i < 250; ++i)
            s.write(at(5, 3), "Kategorie umbenannt", OperationKind::Category,
                    QString("update Hauptkat set Hauptkategorie = 'Auto %1' where KategorieNr = 1").arg(i));
        s.journal.showJournal();
        QCOMPARE(s.journal.findChild<QLabel*>("LabelAnzahl")->text(), QString("251 Einträge"));
        QAbstractItemModel* entries = s.journal.entryList()->model();
        // Fewer than 251 rows loaded at first shows the list is read in pages, while the label
        // already names all 251.
        QVERIFY(s.journal.entryCount() < 251);
        // Fetches until canFetchMore says no, as scrolling to the end would.
        while (entries->canFetchMore(QModelIndex()))
            entries->fetchMore(QModelIndex());
        QCOMPARE(s.journal.entryCount(), 251);
        // Oldest last: index 250 is the first operation, the update of all bookings.
        QCOMPARE(s.journal.entryTexts(250).at(1), QString("1500 Buchungen geändert"));

        s.journal.chooseRow(250);
        QAbstractItemModel* changed = s.journal.changeList()->model();
        // The entry's 1500 change rows are paged as well: some, but not all, are loaded at first.
        QVERIFY(s.journal.changeCount() > 0 && s.journal.changeCount() < 1500);
        // The booking is described with its category as it stands now, "Auto 249" from the last
        // rename, not as it was when the update ran.
        QCOMPARE(s.changes().first(),
                 QString::fromUtf8(
                     "Buchungen | Buchung vom 02.03.2024, -1,00\u00a0€, Auto 249 / Tanken | geändert | "
                     "Bemerkung |  | neu"));
        while (changed->canFetchMore(QModelIndex()))
            changed->fetchMore(QModelIndex());
        QCOMPARE(s.journal.changeCount(), 1500);
    }

    // Period and kind narrow the list; a later change of the book shows at once.
    void filtersByPeriodAndKind() {
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        // A "von" date of 05.03 drops the entry of 04.03.
        s.journal.fromField()->setDate(QDate(2024, 3, 5));
        QCOMPARE(s.names(), (QStringList{"Kategorie umbenannt", "Buchung geändert"}));
        // With "bis" also 05.03 none remain, since the other two entries are from 06.03.
        s.journal.toField()->setDate(QDate(2024, 3, 5));
        QCOMPARE(s.names(), QStringList());
        QCOMPARE(s.journal.findChild<QLabel*>("LabelAnzahl")->text(), QString("0 Einträge"));
        // Invalid dates clear both bounds before the kind filter is tried alone.
        s.journal.fromField()->setDate(QDate());
        s.journal.toField()->setDate(QDate());
        s.journal.kindBox()->setCurrentIndex(
            s.journal.kindBox()->findText(operationKindName(OperationKind::Booking)));
        QCOMPARE(s.names(), (QStringList{"Buchung geändert", "Buchung gespeichert"}));

        // The new entry shows without calling showJournal again.
        s.write(at(7, 3), "Buchung gelöscht", OperationKind::Booking, "delete from Zahlungen_TB");
        QCOMPARE(s.names(), (QStringList{"Buchung gelöscht", "Buchung geändert", "Buchung gespeichert"}));
    }

    // "Verlauf dieser Buchung" of the grid's popup: the entries of that booking alone.
    void bookingHistoryFromTheGridPopup() {
        JournalScreen s;
        // A second booking whose own change on 08.03 must be left out of the history.
        const qint64 other = s.fx.add(QDate(2024, 3, 1), -5);
        s.open();
        const qint64 nr = writeThree(s);
        s.write(at(8, 3), "Buchung geändert", OperationKind::Booking,
                "update Zahlungen_TB set Zahlungsbetrag = -7 where Nr = :n", {{"n", other}});
        // Waits until the grid lists both bookings.
        QTRY_COMPARE(s.tab->model()->rowCount(), 2);

        // Row 0 is the other booking, as currentNr confirms; the loop then moves to writeThree's
        // booking, wherever it lies.
        s.grid()->setCurrentIndex(s.tab->model()->index(0, 0));
        QCOMPARE(s.tab->currentNr(), other);
        for (int row = 0; row < 2; ++row)
            if (s.tab->model()->row(row).nr == nr)
                s.grid()->setCurrentIndex(s.tab->model()->index(row, 0));
        QCOMPARE(s.tab->currentNr(), nr);
        bool found = false;
        // Queued before the menu is requested; it finds the history entry by object name, closes
        // the menu and then triggers the entry.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->objectName() == "MenuVerlaufBuchung" && a->isEnabled()) {
                    found = true;
                    menu->close();
                    a->trigger();
                    return;
                }
            menu->close();
        });
        Q_EMIT s.grid()->customContextMenuRequested(s.cell(0, 0));
        QTRY_VERIFY(found);
        QTRY_VERIFY(s.journal.isVisible());
        // Only the two operations on that booking, with the newest selected; the category rename
        // and the other booking's change are left out.
        QCOMPARE(s.names(), (QStringList{"Buchung geändert", "Buchung gespeichert"}));
        QCOMPARE(s.journal.entryList()->currentIndex().row(), 0);
        QVERIFY(s.journal.findChild<QLabel*>("LabelBuchung")->text().contains("02.03.2024"));

        s.journal.findChild<QPushButton*>("ButtonAlleEintraege")->click();
        // Showing all entries again brings back all four operations.
        QCOMPARE(s.journal.entryCount(), 4);
    }

    // The list as filtered, printed to a PDF: title, filter, every operation and its
    // values, page numbers; black text searchable.
    void printsToPdf() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing; scripts/setup installs it");
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        // The kind filter is set to bookings, so the print must leave out the category rename.
        s.journal.kindBox()->setCurrentIndex(
            s.journal.kindBox()->findText(operationKindName(OperationKind::Booking)));

        const QString pdf = s.home.file("protokoll.pdf");
        // Replacing choosePdfFile makes saveAsPdf write to the test's file without a dialog.
        ReportPrinter::choosePdfFile = [&](const QString&, QWidget*) { return pdf; };
        QVERIFY(s.journal.saveAsPdf());
        const QString text = poppler("pdftotext", {"-layout", pdf, "-"});
        for (const char* expected :
             {"Änderungsprotokoll", "Art: Buchungen", "Buchung geändert", "Buchung gespeichert",
              "Summe", "-1.234,50 €", "06.03.2024 10:00:00", "Seite 1 von 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains("Kategorie umbenannt"));
    }

    // The CSV file: one record per changed value with its operation beside it.
    void exportsCsv() {
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        s.journal.kindBox()->setCurrentIndex(
            s.journal.kindBox()->findText(operationKindName(OperationKind::Category)));
        // The path has no extension; the export adds ".csv", as its message shows.
        const QString path = s.home.file("protokoll");
        ExportFiles::choose = [&](QWidget*, const QString&, const QString&, const QStringList&, QString*) {
            return path;
        };
        QVERIFY(s.journal.exportCsv());
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"1 Eintrag wurde exportiert nach\n" + QDir::toNativeSeparators(path + ".csv")});
        // Drops the first three bytes, the UTF-8 byte order mark, before parsing.
        const QVector<QStringList> records = parseCsv(QString::fromUtf8(readBytes(path + ".csv").mid(3)));
        // A header and one record: the category rename changed a single value.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0), (QStringList{"Zeitpunkt", "Vorgang", "Art", "Stand", "Programm", "Tabelle",
                                             "Datensatz", "Änderung", "Spalte", "vorher", "nachher"}));
        const QStringList r = records.at(1);
        QCOMPARE(r.mid(0, 2), (QStringList{"06.03.2024 11:00:00", "Kategorie umbenannt"}));
        // From "Tabelle" on, the record reads as the change row does: table, record, change,
        // column, before, after.
        QCOMPARE(r.mid(5), (QStringList{"Unterkategorien", "Tankstelle (Nr. 3)", "geändert", "Unterkategorie",
                                        "Wartung", "Tankstelle"}));
    }

    // "Protokoll bereinigen bis <Datum>": the date of "bis", a clear question, and the
    // purge itself is the one entry left of those days.
    void purgesAfterAQuestion() {
        JournalScreen s;
        s.open();
        writeThree(s);
        // Today is 20.03, the latest day up to which the journal may be purged.
        Clock::setFixed(at(20, 3));
        s.journal.showJournal();
        // Without a "bis" date the purge button stays off.
        QVERIFY(!s.journal.purgeButton()->isEnabled());
        // Up to 04.03 covers only "Buchung gespeichert", one entry.
        s.journal.toField()->setDate(QDate(2024, 3, 4));
        QCOMPARE(s.journal.purgeButton()->text(), QString("Protokoll bereinigen bis 04.03.2024"));

        s.home.messages().queueAnswer(Messages::Answer::No);
        QVERIFY(!s.journal.purge());
        QCOMPARE(s.home.messages().shown.size(), 1);
        QVERIFY(s.home.messages().shown.at(0).text.startsWith(
            "Sollen alle Einträge des Änderungsprotokolls bis einschließlich 04.03.2024 entfernt werden "
            "(1 Eintrag)?"));
        // The list is still filtered to 04.03 and the declined purge removed nothing, so one entry
        // remains.
        QCOMPARE(s.journal.entryCount(), 1);

        s.home.messages().clear();
        QVERIFY(s.journal.purge());
        QCOMPARE(s.home.messages().texts().last(), QString("1 Eintrag wurde aus dem Protokoll entfernt."));
        s.journal.toField()->setDate(QDate());
        // With the bound cleared, the newest entry is the purge itself, of kind Journal, followed
        // by the two entries of 06.03; the purged one is gone.
        QCOMPARE(s.names().mid(1), (QStringList{"Kategorie umbenannt", "Buchung geändert"}));
        QCOMPARE(s.journal.entryTexts(0).at(2), operationKindName(OperationKind::Journal));

        // A day to come is refused: it would take today's entries too.
        s.journal.toField()->setDate(QDate(2024, 3, 21));
        s.home.messages().clear();
        QVERIFY(!s.journal.purge());
        QCOMPARE(s.home.messages().texts(),
                 QStringList{"Das Protokoll lässt sich höchstens bis heute bereinigen."});
    }

    // Escape closes the window from its list and from its fields, as a dialog closes.
    void escapeCloses_data() {
        // Object names of the widgets given the focus: the list, the "von" field and the kind box.
        QTest::addColumn<QString>("focus");
        QTest::newRow("list") << "GridProtokoll";
        QTest::newRow("date field") << "EditVon";
        QTest::newRow("kind") << "ComboArt";
    }
    void escapeCloses() {
        QFETCH(QString, focus);
        JournalScreen s;
        s.open();
        writeThree(s);
        s.journal.showJournal();
        // The window must be active for the key to reach its focus widget.
        QApplication::setActiveWindow(&s.journal);
        QVERIFY(QTest::qWaitForWindowActive(&s.journal));
        auto* target = s.journal.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // The key goes to whatever widget has the focus, so the test also fails if setFocus did
        // not take.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!s.journal.isVisible());
    }
};

QTEST_MAIN(TestJournalWindow)
#include "test_journalwindow.moc"
