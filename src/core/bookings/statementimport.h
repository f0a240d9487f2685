#pragma once

#include "bookings/csvstatement.h"
#include "bookings/importrules.h"
#include "bookings/statementline.h"
#include "store/book.h"
#include "store/journal.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace Bookings {
class BookingIndex;
}

// Bringing a read statement into the book: matching its lines against the bookings,
// proposing where each goes, writing the chosen ones as reconciled bookings in one
// transaction, and taking a whole import back.
namespace StatementImport {

// The book has the tables of statement imports (a book whose upgrade failed has not).
bool importAvailable(Book& book);

// The remark of an imported booking: counterparty and purpose, cut to kRemarkWidth.
constexpr int kRemarkWidth = 255;
QString remarkOf(const StatementLine& line);

enum class Match {
    New,      // not in the book
    Imported, // its import key is in the book
    Booked,   // a booking of the same date and amount carries its purpose
    Similar,  // a booking of the same amount within three days, with another text
    Closed,   // not in the book, but its day lies in the book's closed period
};

enum class ProposalSource { None, Rule, Company, Remarks, Booking };

struct PreviewLine {
    StatementLine line;
    Match match = Match::New;
    qint64 matchedBooking = 0; // the booking of Imported, Booked and Similar
    Target proposal;
    ProposalSource source = ProposalSource::None;
    qint64 ruleNr = 0;
    // What the user decided; starts at the proposal, and at taking every new line.
    Target chosen;
    bool take = false;
    QString counterparty; // as the rules compare it
    QStringList words;

    // Imported and booked lines are never written again.
    bool canTake() const { return match == Match::New || match == Match::Similar; }
};

struct Preview {
    QString fileName;
    StatementFormat format = StatementFormat::Unknown;
    QString accountIban;
    QDate periodFrom, periodTo;
    QDate closedUntil; // the book's closed period, when it has one
    QList<int> pendingLines;
    // The account owner's names as the rules compare them, their words sorted (nameKey of
    // the counterparty key), so that "Mustermann, Max" is "Max Mustermann": never learned from.
    QSet<QString> ownerKeys;
    std::vector<PreviewLine> lines;

    int count(Match m) const;
    int taken() const;
};

// Matches every line of a read statement against the book and proposes its target. The
// bookings copy in memory serves the dates and amounts when it is ready; otherwise they
// are read from the book. Purposes are read only for bookings of the same date and
// amount. Throws DbError.
Preview buildPreview(Book& book, const Bookings::BookingIndex* index, const StatementResult& statement,
                     const QString& fileName);

// Gives every other takeable line of the same counterparty that has no category yet the
// target of line (the user chose a category for one of them). Returns the lines changed.
QList<int> spreadTarget(Preview& preview, int line);

struct ImportResult {
    bool ok = false;
    QString error; // German; nothing was written
    qint64 importNr = 0;
    QList<qint64> bookings;
    int skipped = 0; // lines whose key reached the book meanwhile
};

// Writes every taken line as a reconciled single booking (income or expense by its
// sign, paid by card, on its chosen categories and company) with its import key, all in
// one transaction together with the import's row and what the rules learn from it. A
// taken line without a category refuses the whole import.
ImportResult writeImport(Book& book, const Preview& preview);

struct ImportRecord {
    qint64 nr = 0;
    QDateTime time;
    QString fileName;
    QString format;
    QString account;
    int count = 0;   // bookings written
    int present = 0; // of them still in the book
    int changed = 0; // of them changed since
};
// Every import of the book, the newest first. Throws DbError.
QList<ImportRecord> imports(Book& book);
ImportRecord importRecord(Book& book, qint64 importNr);

// Why an import cannot be taken back: it is gone, or one of its bookings was changed since
// it was written (bookings deleted since do not hinder). Empty when it can.
QString undoRefusal(const ImportRecord& record);
// The journal entry of the operation that wrote the import; 0 when the journal holds it no
// longer (an import older than the journal, or its entry purged) or it was taken back.
qint64 journalEntry(Book& book, qint64 importNr);
// Takes an import back as the operation that wrote it (its bookings, its row and the rules
// it taught), through the journal's undo. Not done, with the German reason, when
// undoRefusal() or the journal refuses. Throws DbError.
UndoOutcome takeBack(Book& book, qint64 importNr);

// Column assignments of CSV files, stored per book under a name.
struct CsvProfile {
    qint64 nr = 0;
    QString name;
    QStringList header; // the captions of the header row; empty for a table without one
    CsvColumnMapping mapping;
};
QList<CsvProfile> csvProfiles(Book& book);
// Stores the mapping under name, replacing a profile of the same name. False with the
// German reason when the name is empty or too long.
bool saveCsvProfile(Book& book, const QString& name, const QStringList& header,
                    const CsvColumnMapping& mapping, QString* error = nullptr);
void deleteCsvProfile(Book& book, qint64 nr);
// The profile whose header row stands among the first rows of table, with skipRows set
// to where it stands there.
std::optional<CsvProfile> findCsvProfile(const QList<CsvProfile>& profiles, const CsvTable& table);

// Reads a statement file: a CSV table whose header row a stored profile knows is read
// with that profile's mapping, any other file as the reader recognises it. profile tells
// which one was used.
StatementResult readWithProfiles(Book& book, const QByteArray& bytes, const QString& fileName,
                                 std::optional<CsvProfile>* profile = nullptr);

// The categories and companies a line can be booked on, for the pickers of the preview.
struct TargetChoices {
    struct Sub {
        qint64 nr = 0;
        QString name;
    };
    struct Main {
        qint64 nr = 0;
        QString name;
        QList<Sub> subs; // alphabetical, without "Ohne"
    };
    QList<Main> mains;                       // alphabetical
    QList<QPair<qint64, QString>> companies; // "Keine Angabe" first, the others alphabetical

    // "Main / Sub", or the main category alone; empty for none or an unknown one.
    QString categoryText(const Target& t) const;
    QString companyText(qint64 nr) const;
};
TargetChoices targetChoices(Book& book);

// The German name of a format ("CSV", "CAMT.053", "MT940").
QString formatName(StatementFormat format);

} // namespace StatementImport
