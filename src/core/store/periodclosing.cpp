// Enforces a book's closed period. The closing table keeps one row per closing, and the latest
// last day is the closed-until date. The refusal functions turn a planned or finished write into a
// German message, or into an empty string when the write may go ahead. changesRefusal is the check
// Operation::commit runs on every changeset: it walks the changed rows, refuses any change to a
// closing except an insert by a Closing operation, and compares payment and split-part dates
// before and after the change with the closed-until day. BookingDates and PartPayments supply
// values the changeset lacks by reading the row as the book holds it now. touchesClosedPeriod
// tests a recorded changeset against a given day.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "periodclosing.h"

#include "app/clock.h"
#include "booktables.h"
#include "journalstore.h"
#include "query.h"
#include "rawstatement.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <optional>
#include <sqlite3.h>

namespace PeriodClosing {

namespace {

// Compared case-insensitively with the table names in a changeset.
const QLatin1String kBookings("Zahlungen_TB");
const QLatin1String kClosings("Abschluss_TB");

// The German display form, day.month.four-digit year.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A stored date ("yyyy-MM-dd", perhaps with a time); invalid for anything else.
QDate storedDate(const QVariant& v) {
    // Only the first ten characters are parsed as an ISO date, so a time part is ignored. Anything
    // else gives an invalid date, and isClosed treats an invalid date as not closed.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// An empty schema gives no prefix, so queries read the main book. Any other schema gives "name."
// so queries read that attached book.
QByteArray prefixOf(const QString& schema) {
    return schema.isEmpty() ? QByteArray() : schema.toUtf8() + '.';
}

// Looks for the closing table in that schema's sqlite_master. A book without it has no closings,
// so nothing in it is closed.
bool hasClosings(Book& book, const QByteArray& prefix) {
    RawStatement has(book, QByteArray("select count(*) from " + prefix +
                                      "sqlite_master where type = 'table' and name = 'Abschluss_TB'")
                               .constData());
    return has.step() && has.integer(0) > 0;
}

// hint appends the reversal-booking note. Callers leave it out when the write is a reconciliation.
QString closedBooking(qint64 nr, const QDate& date, const QDate& until, const QString& verb, bool hint) {
    QString text = QStringLiteral("Die Buchung Nr. %1 vom %2 liegt im abgeschlossenen Zeitraum (bis %3) und "
                                  "kann nicht mehr %4 werden.")
                       .arg(nr)
                       .arg(dateText(date), dateText(until), verb);
    if (hint)
        text += QStringLiteral(" Eine Korrektur ist nur noch als Stornobuchung möglich.");
    return text;
}

QString closedDay(const QDate& date, const QDate& until) {
    return QStringLiteral("Der Zeitraum bis %1 ist abgeschlossen: eine Buchung vom %2 kann nicht mehr "
                          "eingetragen werden.")
        .arg(dateText(until), dateText(date));
}

QString closingTouched() {
    return QStringLiteral("Ein abgeschlossener Zeitraum kann nicht wieder geöffnet oder geändert werden.");
}

// The dates of the booking rows of a changeset: from the changeset where it holds them, else
// (a change that left the date alone) as the book holds the row now.
class BookingDates {
public:
    BookingDates(Book& book, const QString& schema)
        : m_lookup(book, QByteArray("select Zahlungsdatum from " + prefixOf(schema) + "Zahlungen_TB where "
                                                                                     "Nr = ?")
                             .constData()) {
        RawStatement info(book, "select cid, name from pragma_table_info(?, ?)");
        info.bind(1, QByteArray("Zahlungen_TB"));
        info.bind(2, schema.isEmpty() ? QByteArray("main") : schema.toUtf8());
        while (info.step()) {
            m_names.insert(int(info.integer(0)), info.text(1));
            if (info.text(1).compare(QLatin1String("Zahlungsdatum"), Qt::CaseInsensitive) == 0)
                m_dateColumn = int(info.integer(0));
        }
    }

    // Before and after the change; invalid where the row did not exist or the date is unknown.
    std::pair<QDate, QDate> of(const JournalStore::ChangedRow& row) {
        QDate before, after;
        if (m_dateColumn < 0)
            return {before, after};
        // For an update, the changeset carries values only for the key and the changed columns. An
        // unset date therefore means the date was unchanged, and it is read from the row as it
        // stands.
        if (row.op != SQLITE_INSERT)
            before = row.before.value(m_dateColumn).isValid() ? storedDate(row.before.at(m_dateColumn))
                                                              : current(row);
        if (row.op != SQLITE_DELETE)
            after = row.after.value(m_dateColumn).isValid() ? storedDate(row.after.at(m_dateColumn))
                                                            : current(row);
        return {before, after};
    }

    // What a change of a row did, in the words of the refusal.
    QString verb(const JournalStore::ChangedRow& row) const {
        if (row.op == SQLITE_DELETE)
            return QStringLiteral("gelöscht");
        QSet<QString> changed;
        for (int c = 0; c < row.after.size(); ++c)
            if (row.after.at(c).isValid())
                changed.insert(m_names.value(c).toLower());
        changed.remove(QStringLiteral("nr"));
        if (changed == QSet<QString>{QStringLiteral("abgleich")})
            return QStringLiteral("abgeglichen");
        if (!changed.isEmpty() && (changed - QSet<QString>{QStringLiteral("kat_id"), QStringLiteral("unterkat_id")})
                                      .isEmpty())
            return QStringLiteral("verschoben");
        return QStringLiteral("geändert");
    }

private:
    // The first key column is taken as the payment number. A row no longer in the book gives an
    // invalid date.
    QDate current(const JournalStore::ChangedRow& row) {
        m_lookup.reset();
        m_lookup.bind(1, row.key.value(0).toLongLong());
        return m_lookup.step() ? storedDate(m_lookup.text(0)) : QDate();
    }

    RawStatement m_lookup;
    QHash<int, QString> m_names;
    int m_dateColumn = -1;
};

// The payment a part of a split booking belongs to, and that payment's date: a part lies
// in the closed period when its payment does.
class PartPayments {
public:
    // Two lookups: a split part's payment by SplitNr, and a payment's date by Nr.
    PartPayments(Book& book, const QString& schema)
        : m_part(book, QByteArray("select Zahlungs_Nr from " + prefixOf(schema) + "Splitbuchungen_TB where "
                                                                                  "SplitNr = ?")
                           .constData()),
          m_date(book, QByteArray("select Zahlungsdatum from " + prefixOf(schema) + "Zahlungen_TB where Nr = ?")
                           .constData()) {}

    // The payments the row belonged to before and after the change (0: none).
    std::pair<qint64, qint64> of(const JournalStore::ChangedRow& row) {
        // The payment column of a split part, read the same way as dates: from the changeset where
        // present, otherwise from the current row.
        const int c = BookTables::kSplitPaymentColumn;
        qint64 before = 0, after = 0;
        if (row.op != SQLITE_INSERT)
            before = row.before.value(c).isValid() ? row.before.at(c).toLongLong() : current(row);
        if (row.op != SQLITE_DELETE)
            after = row.after.value(c).isValid() ? row.after.at(c).toLongLong() : current(row);
        return {before, after};
    }

    // Payment 0 means no payment: step() is skipped and the date is invalid.
    QDate dateOf(qint64 payment) {
        m_date.reset();
        m_date.bind(1, payment);
        return payment != 0 && m_date.step() ? storedDate(m_date.text(0)) : QDate();
    }

private:
    // The part's current payment, or 0 when the part is no longer in the book.
    qint64 current(const JournalStore::ChangedRow& row) {
        m_part.reset();
        m_part.bind(1, row.key.value(0).toLongLong());
        return m_part.step() ? m_part.integer(0) : 0;
    }

    RawStatement m_part;
    RawStatement m_date;
};

} // namespace

// hasClosings finds this table by its name, so a book created without it cannot close periods.
void createTable(Book& book) {
    book.exec(QStringLiteral("Create TABLE Abschluss_TB (AbschlussNr Counter PRIMARY KEY, Bis datetime, Zeit "
                             "datetime, Benutzer memo)"));
}

// Rows are ordered by number, so the last one is the latest closing. The list is empty when the
// table is missing. Zeit is parsed from its first 19 characters, the form close() stores.
QList<Closing> closings(Book& book) {
    QList<Closing> out;
    if (!hasClosings(book, QByteArray()))
        return out;
    RawStatement st(book, "select AbschlussNr, Bis, Zeit, Benutzer from Abschluss_TB order by AbschlussNr");
    while (st.step()) {
        Closing c;
        c.nr = st.integer(0);
        c.until = storedDate(st.text(1));
        c.at = QDateTime::fromString(st.text(2).left(19), Qt::ISODate);
        c.user = st.text(3);
        out << c;
    }
    return out;
}

// max compares the stored values; for the "yyyy-MM-dd" form storedDate expects, that order is
// chronological. The result is invalid when the table is missing or empty.
QDate closedUntil(Book& book, const QString& schema) {
    const QByteArray prefix = prefixOf(schema);
    if (!hasClosings(book, prefix))
        return QDate();
    RawStatement st(book, QByteArray("select max(Bis) from " + prefix + "Abschluss_TB").constData());
    return st.step() && !st.isNull(0) ? storedDate(st.text(0)) : QDate();
}

// Built from the latest closing. The parenthesis appears only when the time or the user is known,
// and holds those parts joined by commas.
QString stateText(Book& book) {
    const QList<Closing> all = closings(book);
    if (all.isEmpty())
        return QStringLiteral("Kein Zeitraum abgeschlossen.");
    const Closing& last = all.last();
    QString text = QStringLiteral("Abgeschlossen bis %1").arg(dateText(last.until));
    QStringList when;
    if (last.at.isValid())
        when << QStringLiteral("am ") + dateText(last.at.date());
    if (!last.user.isEmpty())
        when << last.user;
    if (!when.isEmpty())
        text += QStringLiteral(" (") + when.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

// Checks run in order and the first failure wins. A new last day must lie strictly after the
// current closed-until day: equal is refused, and so is any day after today.
QString closeRefusal(Book& book, const QDate& until, const QDate& today) {
    if (!until.isValid())
        return QStringLiteral("Bitte den letzten Tag des Zeitraums angeben.");
    if (until > today)
        return QStringLiteral("Ein Zeitraum kann höchstens bis heute abgeschlossen werden.");
    if (!hasClosings(book, QByteArray()))
        return QStringLiteral("Dieses Buch kann noch keinen Zeitraum abschließen (veraltete Datenbank).");
    const QDate closed = closedUntil(book);
    if (closed.isValid() && until <= closed)
        return QStringLiteral("Der Zeitraum ist bereits bis %1 abgeschlossen.").arg(dateText(closed));
    return QString();
}

// Counts the bookings the new closing would take in, and how many of them are not yet reconciled
// (abgleich false). With no earlier closing, the lower bound is the text "0000". Numbers are
// formatted in German, and the wording is singular for exactly one.
QString closeQuestion(Book& book, const QDate& until) {
    Query count(book, QStringLiteral("select count(*) as Anzahl, coalesce(sum(case when abgleich then 0 else 1 "
                                     "end), 0) as Offen from Zahlungen_TB where Zahlungsdatum < :Danach and "
                                     "Zahlungsdatum > :Bisher"));
    const QDate closed = closedUntil(book);
    count.bind(QStringLiteral("Danach"), until.addDays(1));
    count.bind(QStringLiteral("Bisher"), closed.isValid() ? closed.addDays(1).toString(Qt::ISODate)
                                                          : QStringLiteral("0000"));
    count.open();
    const qint64 bookings = count.integer(QStringLiteral("Anzahl"));
    const qint64 open = count.integer(QStringLiteral("Offen"));
    QString text = QStringLiteral("Soll der Zeitraum bis einschließlich %1 abgeschlossen werden?\n\n")
                       .arg(dateText(until));
    text += bookings == 1 ? QStringLiteral("Die eine Buchung, die damit neu abgeschlossen wird, lässt")
                          : QStringLiteral("Die %1 Buchungen, die damit neu abgeschlossen werden, lassen")
                                .arg(QLocale(QLocale::German).toString(bookings));
    text += QStringLiteral(" sich danach nicht mehr ändern, löschen, verschieben oder abgleichen, und bis zu "
                           "diesem Tag kann nichts mehr gebucht werden; Korrekturen sind nur noch als "
                           "Stornobuchung möglich.");
    if (open > 0)
        text += open == 1 ? QStringLiteral("\n\nEine davon ist noch nicht abgeglichen.")
                          : QStringLiteral("\n\n%1 davon sind noch nicht abgeglichen.")
                                .arg(QLocale(QLocale::German).toString(open));
    text += QStringLiteral("\n\nDer Abschluss kann nicht rückgängig gemacht werden.");
    return text;
}

// The refusal is checked again against the clock's today. The insert runs inside a Closing
// operation, which is the only kind changesRefusal lets add a closing row. Benutzer is the
// instance's user@host.
void close(Book& book, const QDate& until) {
    const QDateTime now = Clock::now();
    if (const QString refusal = closeRefusal(book, until, now.date()); !refusal.isEmpty())
        throw DbError(refusal);
    Operation op(book, QStringLiteral("Zeitraum abgeschlossen bis %1").arg(dateText(until)),
                 OperationKind::Closing);
    Query insert(book, QStringLiteral("insert into Abschluss_TB (Bis, Zeit, Benutzer) values (:Bis, :Zeit, "
                                      ":Benutzer)"));
    insert.bind(QStringLiteral("Bis"), until);
    insert.bind(QStringLiteral("Zeit"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    insert.bind(QStringLiteral("Benutzer"), book.programInstance().user);
    insert.exec();
    op.commit();
}

// An invalid date on either side means not closed. The closed-until day itself counts as closed.
bool isClosed(const QDate& closedUntil, const QDate& bookingDate) {
    return closedUntil.isValid() && bookingDate.isValid() && bookingDate <= closedUntil;
}

// For entering a booking on a day in the main book: empty when the day is open.
QString dateRefusal(Book& book, const QDate& date) {
    const QDate until = closedUntil(book);
    return isClosed(until, date) ? closedDay(date, until) : QString();
}

// Judges a planned write by the booking's stored date. An unknown booking or an open date gives an
// empty string. A reconciliation gets no reversal hint; Change falls through to the message after
// the switch.
QString bookingRefusal(Book& book, qint64 nr, Write write) {
    const QDate until = closedUntil(book);
    if (!until.isValid())
        return QString();
    RawStatement st(book, "select Zahlungsdatum from Zahlungen_TB where Nr = ?");
    st.bind(1, nr);
    if (!st.step())
        return QString();
    const QDate date = storedDate(st.text(0));
    if (!isClosed(until, date))
        return QString();
    switch (write) {
    case Write::Delete:
        return closedBooking(nr, date, until, QStringLiteral("gelöscht"), true);
    case Write::Reconcile:
        return closedBooking(nr, date, until, QStringLiteral("abgeglichen"), false);
    case Write::Change:
        break;
    }
    return closedBooking(nr, date, until, QStringLiteral("geändert"), true);
}

// Returning false from the callback stops the walk, so only the first refusal is kept. Closing
// rows are checked even when nothing is closed yet; other rows are checked only when a
// closed-until day exists.
QString changesRefusal(Book& book, const QByteArray& changes, const QString& schema, OperationKind kind) {
    if (changes.isEmpty())
        return QString();
    // Read inside the operation: a closing it took away is seen in its rows below.
    const QDate until = closedUntil(book, schema);
    std::optional<BookingDates> dates;
    std::optional<PartPayments> parts;
    QString refusal;
    JournalStore::forEachRow(changes, [&](const JournalStore::ChangedRow& row) {
        // Only an insert by a Closing operation passes. Any update or delete of a closing, and an
        // insert by any other kind, is refused.
        if (row.table.compare(kClosings, Qt::CaseInsensitive) == 0) {
            if (row.op != SQLITE_INSERT || kind != OperationKind::Closing)
                refusal = closingTouched();
            return refusal.isEmpty();
        }
        if (!until.isValid())
            return true;
        // A part is refused when the payment it belonged to before or after the change lies in the
        // closed period. This catches moving it onto a closed payment as well as off one. The
        // message names that payment.
        if (BookTables::isSplitPartTable(row.table)) {
            if (!parts)
                parts.emplace(book, schema);
            const auto [before, after] = parts->of(row);
            for (qint64 payment : {before, after}) {
                const QDate date = parts->dateOf(payment);
                if (isClosed(until, date)) {
                    refusal = closedBooking(payment, date, until, QStringLiteral("geändert"), true);
                    break;
                }
            }
            return refusal.isEmpty();
        }
        if (row.table.compare(kBookings, Qt::CaseInsensitive) != 0)
            return true;
        if (!dates)
            dates.emplace(book, schema);
        // A booking dated on or before the closed-until day refuses with its verb. Otherwise a new
        // booking on a closed day gets closedDay, and an existing one moved onto a closed day gets
        // the moving message. For example, with closing day D, an open booking re-dated to D is
        // refused by the moving message.
        const auto [before, after] = dates->of(row);
        const qint64 nr = row.key.value(0).toLongLong();
        if (isClosed(until, before)) {
            const QString verb = dates->verb(row);
            refusal = closedBooking(nr, before, until, verb, verb != QLatin1String("abgeglichen"));
        }
        else if (isClosed(until, after)) {
            refusal = row.op == SQLITE_INSERT
                          ? closedDay(after, until)
                          : QStringLiteral("Die Buchung Nr. %1 kann nicht auf den %2 gelegt werden: der "
                                           "Zeitraum bis %3 ist abgeschlossen.")
                                .arg(nr)
                                .arg(dateText(after), dateText(until));
        }
        return refusal.isEmpty();
    });
    return refusal;
}

// Judges a recorded changeset of the main book against until. Any row of the closing table counts
// as touching.
bool touchesClosedPeriod(Book& book, const QByteArray& changes, const QDate& until) {
    std::optional<BookingDates> dates;
    std::optional<PartPayments> parts;
    bool touches = false;
    JournalStore::forEachRow(changes, [&](const JournalStore::ChangedRow& row) {
        if (row.table.compare(kClosings, Qt::CaseInsensitive) == 0) {
            touches = true;
        } else if (BookTables::isSplitPartTable(row.table)) {
            if (!parts)
                parts.emplace(book, QString());
            const auto [before, after] = parts->of(row);
            // A payment that is gone was deleted by the same change or a later one, whose
            // own rows carry its date.
            for (qint64 payment : {before, after})
                touches = touches || isClosed(until, parts->dateOf(payment));
        } else if (row.table.compare(kBookings, Qt::CaseInsensitive) == 0) {
            if (!dates)
                dates.emplace(book, QString());
            const auto [before, after] = dates->of(row);
            // Unlike changesRefusal, an unknown date counts as touching: a row that is no longer
            // in the book, with no date in the changeset, cannot be shown to lie after until. The
            // walk stops at the first touch, so assigning rather than or-ing loses nothing.
            touches = (row.op != SQLITE_INSERT && (!before.isValid() || before <= until)) ||
                      (row.op != SQLITE_DELETE && (!after.isValid() || after <= until));
        }
        return !touches;
    });
    return touches;
}

} // namespace PeriodClosing
