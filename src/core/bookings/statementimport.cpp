/*
 * Turns a previewed bank statement into bookings and lets a whole import be listed and taken back.
 * writeImport checks the selection, then inside one Operation loads the catalogue and import
 * rules, inserts the Importe_TB head row, and inserts one booking per chosen line unless its
 * import key is already booked. It feeds the rules and finally stores the count. Each imported
 * booking carries a hash of its fields; importState recomputes it so importRecord can count
 * changed bookings, and undoRefusal blocks taking back such an import. takeBack finds the journal
 * entry that inserted the head row and undoes it. CSV profiles, stored as JSON, are recognised by
 * their header row when a file is read.
 */
#include "statementimport.h"
#include "statementcatalogue.h"

#include "app/clock.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingindex.h"
#include "bookings/bookingstore.h"
#include "bookings/statementreader.h"
#include "bookings/statementtext.h"
#include "store/engineerror.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/rawstatement.h"
#include "store/sqlfunctions.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace StatementImport {

namespace {

// The ISO date, the raw amount, the flags and the keys as decimal numbers, then the remark, joined
// by a separator character and hashed with SHA-256 into hex text. Any field that differs changes
// the value. importedBooking and checkValueOf must pass the fields in the same order, or every
// imported booking would count as changed.
QString checkValue(const QDate& date, Money amount, bool income, bool receipt, qint64 interval,
                   qint64 category, qint64 subcategory, qint64 company, qint64 costCentre,
                   const QString& info, bool excludedFromEvaluation, bool reconciled, bool card) {
    // The separator keeps neighbouring numbers apart, e.g. 1 and 23 cannot hash the same as 12 and
    // 3.
    const QChar sep(0x1f);
    QString text = date.toString(Qt::ISODate);
    for (qint64 v : std::initializer_list<qint64>{
             amount.raw(), qint64(income), qint64(receipt), interval, category, subcategory, company,
             costCentre, qint64(excludedFromEvaluation), qint64(reconciled), qint64(card)})
        text += sep + QString::number(v);
    // The free-text remark comes last, after all fixed-width-free numbers.
    text += sep + info;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Reads a stored booking's columns in the order checkValue expects.
QString checkValueOf(const Query& q) {
    return checkValue(q.date(QStringLiteral("Zahlungsdatum")), q.money(QStringLiteral("Zahlungsbetrag")),
                      q.boolean(QStringLiteral("Einnahme")), q.boolean(QStringLiteral("Kassenbon")),
                      q.integer(QStringLiteral("Fristen_id")), q.integer(QStringLiteral("Kat_id")),
                      q.integer(QStringLiteral("Unterkat_id")), q.integer(QStringLiteral("Adressen_id")),
                      q.integer(QStringLiteral("Kundennummer_id")), q.text(QStringLiteral("Infos")),
                      q.boolean(QStringLiteral("Ohnewertung")), q.boolean(QStringLiteral("abgleich")),
                      q.boolean(QStringLiteral("Karte")));
}

QString formatText(StatementFormat f) {
    switch (f) {
    case StatementFormat::Csv:
        return QStringLiteral("CSV");
    case StatementFormat::Camt053:
        return QStringLiteral("CAMT.053");
    case StatementFormat::Mt940:
        return QStringLiteral("MT940");
    // Unknown falls through to empty text.
    case StatementFormat::Unknown:
        break;
    }
    return QString();
}

// Present and changed bookings of one import.
struct ImportState {
    QList<qint64> nrs;
    int changed = 0;
};
// Walks the import's remaining bookings by number. A row whose recomputed hash differs from
// Importpruefwert counts as changed; deleted bookings are simply absent from nrs.
ImportState importState(Book& book, qint64 importNr) {
    Query q(book, QStringLiteral("select * from Zahlungen_TB where Import_id = :Import_id order by Nr"));
    q.bind(QStringLiteral("Import_id"), importNr);
    q.open();
    ImportState s;
    for (q.first(); !q.eof(); q.next()) {
        s.nrs << q.integer(QStringLiteral("Nr"));
        if (checkValueOf(q) != q.text(QStringLiteral("Importpruefwert")))
            ++s.changed;
    }
    return s;
}

ImportRecord recordOf(const Query& q) {
    ImportRecord r;
    r.nr = q.integer(QStringLiteral("ImportNr"));
    r.time = q.dateTime(QStringLiteral("Importzeit"));
    r.fileName = q.text(QStringLiteral("Dateiname"));
    r.format = q.text(QStringLiteral("Format"));
    r.account = q.text(QStringLiteral("Konto"));
    r.count = int(q.integer(QStringLiteral("Anzahl")));
    return r;
}

} // namespace

bool importAvailable(Book& book) {
    return book.isOpen() && book.hasTable(QStringLiteral("Importe_TB"));
}

// Example: counterparty "Bäckerei" and purpose "Brot" give "Bäckerei: Brot"; one of them alone is
// used as it is; with neither, the booking text is used. The result is cut to kRemarkWidth
// characters.
QString remarkOf(const StatementLine& line) {
    QString text;
    if (!line.counterparty.isEmpty() && !line.purpose.isEmpty())
        text = line.counterparty + QStringLiteral(": ") + line.purpose;
    else
        text = line.counterparty.isEmpty() ? line.purpose : line.counterparty;
    if (text.isEmpty())
        text = line.bookingText;
    return text.left(kRemarkWidth);
}

// Gives "main / sub", the main name alone when the sub-category is not in that main's list (such
// as 1 or "Ohne", which targetChoices leaves out), and empty text for an unknown main.
QString TargetChoices::categoryText(const Target& t) const {
    for (const Main& m : mains) {
        if (m.nr != t.category)
            continue;
        for (const Sub& s : m.subs)
            if (s.nr == t.subcategory)
                return m.name + QStringLiteral(" / ") + s.name;
        return m.name;
    }
    return QString();
}

QString TargetChoices::companyText(qint64 nr) const {
    for (const auto& c : companies)
        if (c.first == nr)
            return c.second;
    return QString();
}

// Main categories are sorted by name with the GERMAN collation. at maps a KategorieNr to its index
// in out.mains so sub-categories can be attached in a single pass. Sub-categories whose main is
// missing are dropped. For companies, "AdressenNr <> 1" sorts false first, so company 1 leads and
// the rest follow by name.
TargetChoices targetChoices(Book& book) {
    TargetChoices out;
    QHash<qint64, int> at;
    Query m(book,
            QStringLiteral("select KategorieNr, Hauptkategorie from Hauptkat order by Hauptkategorie collate "
                           "GERMAN"));
    m.open();
    for (m.first(); !m.eof(); m.next()) {
        at.insert(m.integer(QStringLiteral("KategorieNr")), int(out.mains.size()));
        out.mains.append(
            {m.integer(QStringLiteral("KategorieNr")), m.text(QStringLiteral("Hauptkategorie")), {}});
    }
    Query s(book,
            QStringLiteral("select Nr, KategorieNr, Unterkategorie from Unterkat where Nr <> 1 order by "
                           "Unterkategorie collate GERMAN"));
    s.open();
    for (s.first(); !s.eof(); s.next()) {
        const auto it = at.constFind(s.integer(QStringLiteral("KategorieNr")));
        if (it != at.cend() && s.text(QStringLiteral("Unterkategorie")) != QLatin1String("Ohne"))
            out.mains[*it].subs.append(
                {s.integer(QStringLiteral("Nr")), s.text(QStringLiteral("Unterkategorie"))});
    }
    Query c(book, QStringLiteral(
                      "select AdressenNr, Firma from Adressen_TB order by AdressenNr <> 1, Firma collate "
                      "GERMAN"));
    c.open();
    for (c.first(); !c.eof(); c.next())
        out.companies.append({c.integer(QStringLiteral("AdressenNr")), c.text(QStringLiteral("Firma"))});
    return out;
}

QString formatName(StatementFormat format) {
    return formatText(format);
}

namespace {

// Why the chosen lines cannot be imported as they stand; empty when they can.
QString selectionRefusal(const Preview& preview) {
    // The first taken line that fails decides the message, naming its source line. With no taken
    // line at all the import is refused too.
    int taken = 0;
    for (const PreviewLine& pl : preview.lines) {
        if (!pl.take)
            continue;
        ++taken;
        if (!pl.canTake())
            return QStringLiteral("Zeile %1: Die Buchung ist schon im Buch.").arg(pl.line.sourceLine);
        if (!pl.chosen.isSet())
            return QStringLiteral("Zeile %1: Für diese Buchung ist keine Kategorie gewählt.")
                .arg(pl.line.sourceLine);
    }
    if (taken == 0)
        return QStringLiteral("Es ist keine Zeile zum Importieren ausgewählt.");
    return QString();
}

// The import's row in Importe_TB, counted once its bookings are written; its number.
qint64 insertImportRecord(Book& book, const Preview& preview) {
    // Anzahl starts at 0 and is set by setImportCount only after the bookings are written. The
    // file name is reduced to its last part and cut to 255 characters, the account to 40.
    Query head(book, QStringLiteral("insert into Importe_TB (Importzeit, Dateiname, Format, Konto, Anzahl) "
                                    "values (:Importzeit, :Dateiname, :Format, :Konto, 0)"));
    head.bind(QStringLiteral("Importzeit"), Clock::now());
    head.bind(QStringLiteral("Dateiname"), QFileInfo(preview.fileName).fileName().left(255));
    head.bind(QStringLiteral("Format"), formatText(preview.format));
    head.bind(QStringLiteral("Konto"), preview.accountIban.left(40));
    head.exec();
    return head.lastInsertId();
}

void setImportCount(Book& book, qint64 importNr, int count) {
    Query q(book, QStringLiteral("update Importe_TB set Anzahl = :Anzahl where ImportNr = :ImportNr"));
    q.bind(QStringLiteral("Anzahl"), count);
    q.bind(QStringLiteral("ImportNr"), importNr);
    q.exec();
}

// The booking of one statement line: reconciled, paid by card, with the check value of its
// fields that tells later whether the user changed it.
NewBooking importedBooking(const StatementLine& line, const Target& target, qint64 importNr) {
    BookingEntry::Row row;
    row.date = line.bookingDate;
    row.amount = line.amount;
    row.income = line.amount.raw() > 0;
    row.category = target.category;
    row.subcategory = target.subcategory;
    row.company = target.company;
    row.info = remarkOf(line);
    row.card = true;
    row.reconciled = true;
    row.importKey = line.importKey;
    row.importNr = importNr;
    row.importCheck =
        checkValue(row.date, row.amount, row.income, row.receipt, 1, row.category, row.subcategory,
                   row.company, 1, row.info, row.excludedFromEvaluation, row.reconciled, row.card);
    NewBooking b;
    b.date = row.date;
    b.amount = row.amount;
    b.income = row.income;
    b.category = {row.category, row.subcategory};
    b.company = row.company;
    b.info = row.info;
    b.receipt = row.receipt;
    b.excludedFromEvaluation = row.excludedFromEvaluation;
    b.card = row.card;
    b.reconciled = row.reconciled;
    b.importKey = row.importKey;
    b.importNr = row.importNr;
    b.importCheck = row.importCheck;
    return b;
}

// Example: 1 gives "(1 Buchung)", 3 gives "(3 Buchungen)".
QString importName(qsizetype bookings) {
    return QStringLiteral("Kontoauszug importiert (%1)")
        .arg(bookings == 1 ? QStringLiteral("1 Buchung") : QStringLiteral("%1 Buchungen").arg(bookings));
}

} // namespace

// The selection is checked before the Operation is opened, so a refused selection writes nothing.
// Every early return inside the try resets importNr to 0 and reaches no commit. A DbError replaces
// the whole result, so ok is false, importNr is 0 and no booking numbers are reported.
ImportResult writeImport(Book& book, const Preview& preview) {
    ImportResult result;
    result.error = selectionRefusal(preview);
    if (!result.error.isEmpty())
        return result;

    try {
        Operation op(book, QStringLiteral("Kontoauszug importiert"), OperationKind::Import);
        Catalogue catalogue;
        catalogue.load(book);
        ImportRules rules;
        rules.load(book);
        result.importNr = insertImportRecord(book, preview);

        // One prepared statement is reused for every line through reset and bind.
        RawStatement known(book, "select 1 from Zahlungen_TB where Importschluessel = ?1");
        BookingStore store(book);
        for (const PreviewLine& pl : preview.lines) {
            if (!pl.take)
                continue;
            // valid also replaces a company that no longer exists with company 1. A category that
            // has vanished stops the whole import.
            const auto target = catalogue.valid(pl.chosen);
            if (!target) {
                result.error = QStringLiteral("Zeile %1: Die gewählte Kategorie gibt es nicht mehr.")
                                   .arg(pl.line.sourceLine);
                result.importNr = 0;
                result.bookings.clear();
                return result;
            }
            // Another window may have imported the same line meanwhile.
            known.reset();
            known.bind(1, pl.line.importKey.toLatin1());
            if (known.step()) {
                ++result.skipped;
                continue;
            }
            // The booking is inserted with the import number from the head row written above.
            result.bookings << store.insert(importedBooking(pl.line, *target, result.importNr));
            // A rule for the owner's own name would catch every line that names the owner.
            if (!preview.ownerKeys.contains(nameKey(pl.counterparty)))
                rules.learn(pl.counterparty, pl.words, *target,
                            pl.source == ProposalSource::Rule ? pl.ruleNr : 0, result.importNr);
        }
        // Every chosen line was already booked: nothing is committed and no import number is
        // reported.
        if (result.bookings.isEmpty()) {
            result.error = QStringLiteral("Alle ausgewählten Zeilen sind inzwischen schon im Buch.");
            result.importNr = 0;
            return result;
        }
        // The count is the number actually written; skipped lines are left out.
        setImportCount(book, result.importNr, int(result.bookings.size()));
        rules.save(book, result.importNr);
        op.setName(importName(result.bookings.size()));
        op.commit();
        result.ok = true;
    } catch (const DbError& e) {
        result = ImportResult();
        result.error = e.message();
    }
    return result;
}

// One grouped query counts the remaining bookings per import. Imports without any bookings get 0
// from the hash's default. The list runs newest first.
QList<ImportRecord> imports(Book& book) {
    QHash<qint64, int> present;
    {
        RawStatement st(book, "select Import_id, count(*) from Zahlungen_TB where Import_id is not null "
                              "group by Import_id");
        while (st.step())
            present.insert(st.integer(0), int(st.integer(1)));
    }
    Query q(book, QStringLiteral("select * from Importe_TB order by ImportNr desc"));
    q.open();
    QList<ImportRecord> out;
    for (q.first(); !q.eof(); q.next()) {
        ImportRecord r = recordOf(q);
        r.present = present.value(r.nr);
        out << r;
    }
    return out;
}

// An unknown number yields a default record whose nr is 0, which undoRefusal reports as no longer
// existing. Otherwise every booking of the import is rehashed to fill changed.
ImportRecord importRecord(Book& book, qint64 importNr) {
    Query q(book, QStringLiteral("select * from Importe_TB where ImportNr = :ImportNr"));
    q.bind(QStringLiteral("ImportNr"), importNr);
    q.open();
    if (q.isEmpty())
        return ImportRecord();
    ImportRecord r = recordOf(q);
    const ImportState s = importState(book, importNr);
    r.present = int(s.nrs.size());
    r.changed = s.changed;
    return r;
}

// Example: one changed booking gives "1 … wurde", two give "2 … wurden".
QString undoRefusal(const ImportRecord& record) {
    if (record.nr == 0)
        return QStringLiteral("Diesen Import gibt es nicht mehr.");
    if (record.changed > 0)
        return QStringLiteral("Der Import vom %1 kann nicht zurückgenommen werden: %2 seiner Buchungen %3 "
                              "seitdem geändert.")
            .arg(record.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
            .arg(record.changed)
            .arg(record.changed == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden"));
    return QString();
}

// Entries already undone are skipped. A match is an Inserted row of Importe_TB whose key is the
// import number as decimal text; the table name is compared case-insensitively.
qint64 journalEntry(Book& book, qint64 importNr) {
    JournalFilter filter;
    filter.kind = OperationKind::Import;
    const QList<JournalEntry> entries = Journal::entries(book, filter);
    const QString key = QString::number(importNr);
    // The newest first: an import is mostly taken back soon after.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->undoneBy != 0)
            continue;
        for (const JournalRow& row : Journal::rows(book, it->id))
            if (row.change == JournalRow::Inserted && row.key == key &&
                row.table.compare(QLatin1String("Importe_TB"), Qt::CaseInsensitive) == 0)
                return it->id;
    }
    return 0;
}

// The two refusals are checked first; only then is the whole journal entry that recorded the
// import undone.
UndoOutcome takeBack(Book& book, qint64 importNr) {
    const ImportRecord record = importRecord(book, importNr);
    UndoOutcome refused;
    refused.refusal = undoRefusal(record);
    if (!refused.refusal.isEmpty())
        return refused;
    const qint64 entry = journalEntry(book, importNr);
    if (entry == 0) {
        refused.refusal = QStringLiteral("Der Import vom %1 steht nicht mehr im Änderungsprotokoll und kann "
                                         "nicht zurückgenommen werden.")
                              .arg(record.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        return refused;
    }
    return Journal::undoEntry(book, entry);
}

// Profiles whose mapping cannot be read are left out. An empty or unreadable Kopfzeile gives an
// empty header, and such a profile is never matched by findCsvProfile.
QList<CsvProfile> csvProfiles(Book& book) {
    Query q(book, QStringLiteral("select * from Importprofile_TB order by Profilname collate GERMAN"));
    q.open();
    QList<CsvProfile> out;
    for (q.first(); !q.eof(); q.next()) {
        const auto mapping = CsvColumnMapping::fromJson(q.text(QStringLiteral("Zuordnung")).toUtf8());
        if (!mapping)
            continue; // written by a later version, or damaged: not offered
        CsvProfile p;
        p.nr = q.integer(QStringLiteral("ProfilNr"));
        p.name = q.text(QStringLiteral("Profilname"));
        for (const QJsonValue v :
             QJsonDocument::fromJson(q.text(QStringLiteral("Kopfzeile")).toUtf8()).array())
            p.header << v.toString();
        p.mapping = *mapping;
        out << p;
    }
    return out;
}

// The name is trimmed and must be 1 to 50 characters long, and the mapping must be complete.
// Saving under an existing name deletes that row and inserts a new one. Header cells are trimmed,
// as findCsvProfile trims the file's cells. Refusals and DbError messages go to *error when it is
// given.
bool saveCsvProfile(Book& book, const QString& name, const QStringList& header,
                    const CsvColumnMapping& mapping, QString* error) {
    const QString n = name.trimmed();
    auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (n.isEmpty())
        return refuse(QStringLiteral("Bitte einen Namen für die Zuordnung eingeben."));
    if (n.size() > 50)
        return refuse(QStringLiteral("Der Name der Zuordnung darf höchstens 50 Zeichen lang sein."));
    if (!mapping.isComplete())
        return refuse(QStringLiteral("Die Zuordnung braucht einen Buchungstag und einen Betrag."));
    QJsonArray cells;
    for (const QString& c : header)
        cells.append(c.trimmed());
    try {
        Operation op(book, QStringLiteral("Zuordnung %1 gespeichert").arg(n), OperationKind::Import);
        Query d(book, QStringLiteral("delete from Importprofile_TB where Profilname = :Profilname"));
        d.bind(QStringLiteral("Profilname"), n);
        d.exec();
        Query q(book, QStringLiteral("insert into Importprofile_TB (Profilname, Kopfzeile, Zuordnung) values "
                                     "(:Profilname, :Kopfzeile, :Zuordnung)"));
        q.bind(QStringLiteral("Profilname"), n);
        q.bind(QStringLiteral("Kopfzeile"),
               header.isEmpty() ? QString()
                                : QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact)));
        q.bind(QStringLiteral("Zuordnung"), QString::fromUtf8(mapping.toJson()));
        q.exec();
        op.commit();
    } catch (const DbError& e) {
        return refuse(e.message());
    }
    return true;
}

void deleteCsvProfile(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Zuordnung gelöscht"), OperationKind::Import);
    Query q(book, QStringLiteral("delete from Importprofile_TB where ProfilNr = :ProfilNr"));
    q.bind(QStringLiteral("ProfilNr"), nr);
    q.exec();
    op.commit();
}

// Rows are scanned from the top; the first row whose trimmed cells equal a profile's header
// exactly, with the same separator, wins. skipRows becomes that row's index, e.g. a header in the
// third row gives 2. The caller gets a copy, and the stored profile is unchanged.
std::optional<CsvProfile> findCsvProfile(const QList<CsvProfile>& profiles, const CsvTable& table) {
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        QStringList cells;
        for (const QString& c : table.rows.at(row))
            cells << c.trimmed();
        for (const CsvProfile& p : profiles) {
            if (p.header.isEmpty() || p.header != cells || p.mapping.separator != table.separator)
                continue;
            CsvProfile found = p;
            found.mapping.skipRows = int(row);
            return found;
        }
    }
    return std::nullopt;
}

// profile is cleared first so a caller never keeps a match from an earlier file. Files over
// kMaxFileBytes are refused before the format is detected. CAMT.053 and MT940 files skip the
// profiles.
StatementResult readWithProfiles(Book& book, const QByteArray& bytes, const QString& fileName,
                                 std::optional<CsvProfile>* profile) {
    if (profile)
        profile->reset();
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge();
    const StatementFormat format = detectFormat(bytes, fileName);
    if (format != StatementFormat::Camt053 && format != StatementFormat::Mt940) {
        const QList<CsvProfile> profiles = csvProfiles(book);
        if (!profiles.isEmpty()) {
            // A profile is found by the first rows; they are read from the file's beginning
            // alone, not from a decoded copy of all of it.
            constexpr qsizetype kHead = 256 * 1024;
            // The head ends at the last newline before the limit so no line is cut in half. With
            // no newline in that range, lastIndexOf returns -1 and the head is empty.
            const QByteArray head =
                bytes.size() <= kHead ? bytes : bytes.left(bytes.lastIndexOf('\n', kHead - 1) + 1);
            for (const CsvProfile& p : profiles) {
                // Each profile parses the head with its own separator, since the separator decides
                // how the cells split.
                const CsvTable table = readCsvTable(head, p.mapping.separator, 100);
                if (!table.ok)
                    continue;
                if (auto found = findCsvProfile({p}, table)) {
                    if (profile)
                        *profile = found;
                    // The first profile that matches reads the whole file with its mapping,
                    // including the found skipRows.
                    return readCsv(bytes, found->mapping);
                }
            }
        }
    }
    // Without a matching profile the file goes to the general reader.
    return readStatement(bytes, fileName);
}

} // namespace StatementImport
