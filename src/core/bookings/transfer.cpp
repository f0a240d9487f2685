#include "transfer.h"

#include "bookingentry.h"
#include "bookingstore.h"
#include "categories/categories.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "store/schema.h"

#include <QFileInfo>

namespace Transfer {

namespace {

// The schema name the target book is attached under for the length of one transfer.
const QString kTarget = QStringLiteral("umbuchungsziel");

bool mainExists(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select * from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    q.bind(QStringLiteral("Hauptkategorie"), name);
    q.open();
    return !q.isEmpty();
}

QString fail(Result& r, const QString& message) {
    r.ok = false;
    r.message = message;
    return message;
}

} // namespace

QStringList mainCategories(Book& book) {
    return Categories::mainNames(book, true);
}

QStringList subCategories(Book& book, const QString& mainName) {
    const qint64 number = BookingEntry::mainNumber(book, mainName);
    QStringList out = number != 0 ? Categories::subNames(book, number) : QStringList();
    if (out.isEmpty())
        out << QStringLiteral("Ohne");
    return out;
}

std::optional<Money> amountOf(const QString& text, QString* reason) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("Summe fehlt!");
        return std::nullopt;
    }
    const auto m = Money::parse(t);
    if (!m || m->abs().raw() > Money::kMaxRaw) {
        if (reason)
            *reason =
                QStringLiteral("Der Betrag \"%1\" ist keine gültige Zahl. Bitte nur Ziffern und ein Komma "
                               "eingeben, z.B. 12,50.")
                    .arg(t);
        return std::nullopt;
    }
    // An income with a negative amount would break the sign convention of the target book.
    if (m->isNegative()) {
        if (reason)
            *reason = QStringLiteral(
                          "Eine Umbuchung mit negativem Betrag (%1) ist nicht möglich. Bitte einen "
                          "positiven Betrag eingeben; für die Gegenrichtung die Umbuchung in der anderen "
                          "Datenbank ausführen.")
                          .arg(t);
        return std::nullopt;
    }
    return m;
}

QString sourceRemark(const Request& r) {
    return QStringLiteral("Umbuchung nach: ") + r.targetEntry + QStringLiteral(" / ") + r.targetMain +
           QLatin1Char('/') + r.targetSub;
}

QString targetRemark(const Request& r) {
    return QStringLiteral("Umbuchung von: ") + r.sourceEntry + QStringLiteral(" / ") + r.sourceMain +
           QLatin1Char('/') + r.sourceSub;
}

namespace {

// Why the two books cannot take the transfer; empty when they can.
QString booksRefusal(Book& source, Book& target, const Request& request) {
    if (!source.isOpen() || !target.isOpen())
        return QStringLiteral("Die Ziel-Datenbank ist nicht geöffnet. Bitte eine Datenbank unter \"nach:\" "
                              "wählen.");
    const QString sourceFile = QFileInfo(source.path()).canonicalFilePath();
    if (sourceFile == QFileInfo(target.path()).canonicalFilePath())
        return QStringLiteral("Quelle und Ziel der Umbuchung sind dieselbe Datei (\"%1\"). Bitte eine andere "
                              "Datenbank unter \"nach:\" wählen.")
            .arg(sourceFile);
    // Either both books journal their side, or an undo would take back one side alone.
    if (!target.hasTable(QStringLiteral("Protokoll_TB")) ||
        !target.hasTable(QStringLiteral("Protokoll_Gegenbuch")))
        return QStringLiteral(
                   "Die Ziel-Datenbank \"%1\" ist noch nicht auf dem Stand dieses Programms: ihr fehlt das "
                   "Änderungsprotokoll. Bitte sie einmal öffnen und die Umbuchung danach wiederholen.")
            .arg(QFileInfo(target.path()).completeBaseName());
    if (request.targetMain.isEmpty())
        return QStringLiteral("Diese Datenbank hat noch keine Kategorien");
    if (request.sourceMain.isEmpty())
        return QStringLiteral("Die aktuelle Datenbank hat noch keine Kategorien.");
    try {
        if (const QString closed = PeriodClosing::dateRefusal(source, request.date); !closed.isEmpty())
            return closed;
        if (const QString closed = PeriodClosing::dateRefusal(target, request.date); !closed.isEmpty())
            return QStringLiteral("In der Ziel-Datenbank: %1").arg(closed);
        if (!mainExists(source, request.sourceMain))
            return QStringLiteral("Die Hauptkategorie \"%1\" gibt es in der aktuellen Datenbank nicht.")
                .arg(request.sourceMain);
        if (!mainExists(target, request.targetMain))
            return QStringLiteral("Die Hauptkategorie \"%1\" gibt es in der Ziel-Datenbank nicht.")
                .arg(request.targetMain);
    } catch (const DbError& e) {
        return QStringLiteral("Die Kategorien können nicht gelesen werden: %1").arg(e.message());
    }
    return QString();
}

// The two bookings of a transfer: the expense in the source book, the income in the
// target, both reconciled.
std::pair<NewBooking, NewBooking> bookingPair(Book& source, Book& target, const Request& request,
                                              Money amount) {
    NewBooking out;
    out.date = request.date;
    out.receipt = out.excludedFromEvaluation = out.card = false;
    out.reconciled = true;
    NewBooking in = out;
    out.amount = -amount;
    out.income = false;
    // Both main categories were found before; a main category gone since is refused by the store.
    out.category =
        BookingStore::categoryByName(source, request.sourceMain, request.sourceSub).value_or(CategoryPair());
    out.info = sourceRemark(request);
    in.amount = amount;
    in.income = true;
    in.category =
        BookingStore::categoryByName(target, request.targetMain, request.targetSub).value_or(CategoryPair());
    in.info = targetRemark(request);
    return {out, in};
}

// Writes both bookings in one transaction over the two files: SQLite commits attached
// databases atomically (rollback journals with a super-journal), so either both rows
// exist or neither.
void writeBoth(Book& source, Book& target, const NewBooking& out, const NewBooking& in, Result& result) {
    try {
        Query attach(source, QStringLiteral("ATTACH DATABASE :Pfad AS %1").arg(kTarget));
        attach.bind(QStringLiteral("Pfad"), target.path());
        attach.exec();
    } catch (const DbError& e) {
        fail(result, QStringLiteral("Die Ziel-Datenbank \"%1\" kann nicht zum Buchen geöffnet werden: %2")
                         .arg(target.path(), e.message()));
        return;
    }
    try {
        source.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(kTarget));
        Operation op(source,
                     QStringLiteral("Umbuchung nach %1").arg(QFileInfo(target.path()).completeBaseName()),
                     OperationKind::Transfer);
        // The target book keeps its own entry of the same transaction.
        op.recordAttached(
            kTarget, QStringLiteral("Umbuchung von %1").arg(QFileInfo(source.path()).completeBaseName()));
        result.sourceNr = BookingStore(source).insert(out);
        result.targetNr = BookingStore(source, kTarget).insert(in);
        op.commit();
        result.ok = true;
        target.noteChanged(BookChange::Bookings | BookChange::Journal, {result.targetNr});
    } catch (const DbError& e) {
        fail(result,
             QStringLiteral("Die Umbuchung wurde nicht gebucht, beide Datenbanken sind unverändert.\r\n\r\n"
                            "Grund: %1")
                 .arg(e.message()));
        result.sourceNr = result.targetNr = 0;
    }
    try {
        source.exec(QStringLiteral("DETACH DATABASE %1").arg(kTarget));
    } catch (const DbError&) {
        // A failed detach leaves only a harmless attachment on the connection.
    }
}

} // namespace

TargetUpgrade prepareTarget(Book& target, const PasswordSettings& passwords) {
    TargetUpgrade out;
    const QString name = QFileInfo(target.path()).completeBaseName();
    try {
        if (!BookSchema::needsUpgrade(target))
            return out;
        const BookSchema::Result r = BookSchema::upgrade(target, passwords, nullptr);
        if (r.outcome == BookSchema::Outcome::UpgradeFailed) {
            out.ok = false;
            out.message =
                QStringLiteral("Die Ziel-Datenbank \"%1\" konnte nicht auf den Stand dieses Programms "
                               "gebracht werden; es wurde nichts gebucht.\r\n\r\nGrund: %2")
                    .arg(name, r.error);
            return out;
        }
        // The new tables are read on a fresh connection.
        QString error;
        if (!target.reopen(&error)) {
            out.ok = false;
            out.message = error;
            return out;
        }
        out.upgraded = true;
        out.message =
            QStringLiteral("Die Datenbank \"%1\" wurde vor der Umbuchung auf die Version %2 gebracht. "
                           "Der Stand davor ist gesichert in:\r\n%3")
                .arg(name, r.versionText, r.backupPath);
    } catch (const DbError& e) {
        out.ok = false;
        out.message =
            QStringLiteral("Die Ziel-Datenbank \"%1\" kann nicht gelesen werden: %2").arg(name, e.message());
    }
    return out;
}

Result execute(Book& source, Book& target, const Request& request) {
    Result result;
    QString reason;
    const auto amount = amountOf(request.amountText, &reason);
    if (!amount) {
        fail(result, reason);
        return result;
    }
    if (const QString refusal = booksRefusal(source, target, request); !refusal.isEmpty()) {
        fail(result, refusal);
        return result;
    }
    const auto [out, in] = bookingPair(source, target, request, *amount);
    writeBoth(source, target, out, in, result);
    return result;
}

} // namespace Transfer
