/*
 * Turns the booking window's input into stored bookings and reads back what the window needs. The
 * reading helpers query the book directly through Query: sub-category lists, a main category's
 * number, defaults learned from past bookings, a stored booking for a change, and cost centres.
 * The amount helpers parse typed text into signed Money and add up "+" sums. Each write runs
 * inside an Operation named for what it does, goes through BookingStore, and commits last; a split
 * write checks its parts before inserting anything.
 */
#include "bookingentry.h"

#include "bookingstore.h"
#include "store/operation.h"
#include "store/query.h"

#include <algorithm>

namespace BookingEntry {

QStringList subcategories(Book& book, qint64 mainNumber) {
    if (mainNumber == 0)
        return {};
    Query q(book, QStringLiteral("select * from Unterkat where KategorieNr = :KategorieNr order by "
                                 "Unterkategorie collate GERMAN"));
    q.bind(QStringLiteral("KategorieNr"), mainNumber);
    q.open();
    // Only the first row of the sorted list is checked: when "Ohne" sorts first, the whole list
    // counts as empty even if other sub-categories follow it.
    if (q.isEmpty() || q.text(QStringLiteral("Unterkategorie")) == QLatin1String("Ohne"))
        return {};
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Unterkategorie"));
    return out;
}

QStringList placeholderLines() {
    // Index 0 is an empty line; isPlaceholder compares only with indexes 1 and 2, so an empty line
    // is never taken for a placeholder.
    return {QString(), QStringLiteral("        keine Unterkategorien"),
            QStringLiteral("                vorhanden")};
}

bool isPlaceholder(const QString& line) {
    const QStringList p = placeholderLines();
    return line == p.at(1) || line == p.at(2);
}

std::optional<Money> signedAmount(const QString& text, bool income, QString* error) {
    QString t = text.trimmed();
    // Every minus sign is removed, wherever it stands, so "-12,50" and "12,50" parse alike; the
    // sign comes from income alone further down.
    t.remove(QLatin1Char('-'));
    const auto m = Money::parse(t);
    if (!m) {
        if (error) {
            QString digits = t;
            digits.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
            // With commas and points removed, a text of more than 13 digits is reported as too
            // large, e.g. "12345678901234" (14 digits); any other failure, such as "12a", gets the
            // invalid-number message. An empty text is never all digits.
            bool allDigits = !digits.isEmpty();
            for (QChar c : digits)
                allDigits = allDigits && c.isDigit();
            *error = allDigits && digits.size() > 13
                         ? QStringLiteral("Der Betrag \"%1\" ist zu groß.").arg(text.trimmed())
                         : QStringLiteral(
                               "Der Betrag \"%1\" ist keine gültige Zahl. Bitte nur Ziffern und ein Komma "
                               "eingeben, z.B. 12,50.")
                               .arg(text.trimmed());
        }
        return std::nullopt;
    }
    // The absolute value takes the sign the direction gives: "12,50" as an expense gives -12,50,
    // as an income 12,50.
    const Money a = m->abs();
    return income ? a : -a;
}

QString plainText(Money m) {
    // The text carries four decimals; trailing zeros and then a bare comma are cut, only when a
    // comma is present, so the zeros of a whole number stay: "19,5000" becomes "19,5", "3,0000"
    // becomes "3," and then "3".
    QString s = m.toText(false, 4);
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
    }
    return s;
}

std::optional<QString> addUp(const QString& sumLine) {
    QString t = sumLine;
    // Spaces are dropped only for the check and the sum; a text without "+" is returned as given,
    // spaces included.
    t.remove(QLatin1Char(' '));
    if (!t.contains(QLatin1Char('+')))
        return sumLine;
    Money total;
    for (const QString& part : t.split(QLatin1Char('+'))) {
        // Empty pieces from a leading, trailing or doubled "+" are skipped: "10++2" gives 12, "+5"
        // gives 5. One unparsable piece makes the whole line fail.
        if (part.isEmpty())
            continue;
        const auto m = Money::parse(part);
        if (!m)
            return std::nullopt;
        total += *m;
    }
    return plainText(total);
}

Defaults learnDefaults(Book& book, qint64 mainNumber, std::optional<qint64> subNumber, int year) {
    Defaults d;
    // The sub-category clause is shared by both queries below; without a sub number every
    // sub-category of the main one counts.
    const QString pair = subNumber ? QStringLiteral(" and Unterkat_id = :Unterkat_id") : QString();
    Query last(book, QStringLiteral("select * from Zahlungen_TB where abgleich and Kat_id = :Kat_id") + pair +
                         QStringLiteral(" order by Nr"));
    last.bind(QStringLiteral("Kat_id"), mainNumber);
    if (subNumber)
        last.bind(QStringLiteral("Unterkat_id"), *subNumber);
    last.open();
    if (!last.isEmpty()) {
        // Rows come ordered by Nr, so the last is the reconciled booking with the highest number;
        // with none, income stays unset.
        last.last();
        d.income = last.boolean(QStringLiteral("Einnahme"));
    }
    auto count = [&](bool card) {
        Query q(book, QStringLiteral("select count(*) from Zahlungen_TB where ") +
                          (card ? QStringLiteral("Karte") : QStringLiteral("not Karte")) +
                          QStringLiteral(" and Kat_id = :Kat_id") + pair +
                          QStringLiteral(" and Year(Zahlungsdatum) = :Jahr"));
        q.bind(QStringLiteral("Kat_id"), mainNumber);
        if (subNumber)
            q.bind(QStringLiteral("Unterkat_id"), *subNumber);
        q.bind(QStringLiteral("Jahr"), year);
        q.open();
        return q.value(0).toLongLong();
    };
    // Only bookings of the category in the given year are counted; a tie such as 0 against 0 keeps
    // card false, so card is proposed only when card bookings outnumber cash ones.
    d.card = count(false) < count(true);
    return d;
}

qint64 mainNumber(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select * from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    q.bind(QStringLiteral("Hauptkategorie"), name);
    q.open();
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("KategorieNr"));
}

Shown loadShown(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select * from Abfrage2 where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    q.open();
    Shown s;
    // Without a matching row the caller gets found false and the struct's default fields.
    if (q.isEmpty())
        return s;
    s.found = true;
    s.info = q.text(QStringLiteral("Zahlungen_TB.Infos"));
    s.date = q.date(QStringLiteral("Zahlungsdatum"));
    s.amount = q.money(QStringLiteral("Zahlungsbetrag"));
    s.receipt = q.boolean(QStringLiteral("Kassenbon"));
    s.excludedFromEvaluation = q.boolean(QStringLiteral("Ohnewertung"));
    s.card = q.boolean(QStringLiteral("Karte"));
    s.reconciled = q.boolean(QStringLiteral("abgleich"));
    s.income = q.boolean(QStringLiteral("Einnahme"));
    s.paymentMethod = q.text(QStringLiteral("Zahlungsweise"));
    // Interval number 1 is the one-off interval; any other makes the booking a recurring one.
    s.single = q.integer(QStringLiteral("FristenNr")) == 1;
    s.main = q.text(QStringLiteral("Hauptkategorie"));
    s.sub = q.text(QStringLiteral("Unterkategorie"));
    return s;
}

namespace {

// Copies only the fields every write shares; company, receipt, card, evaluation and import fields
// stay at NewBooking's defaults, which insertFixedCost relies on.
NewBooking newBooking(const Row& r) {
    NewBooking b;
    b.date = r.date;
    b.amount = r.amount;
    b.income = r.income;
    b.category = {r.category, r.subcategory};
    b.info = r.info;
    b.reconciled = r.reconciled;
    return b;
}

} // namespace

NewBooking newBookingOf(const Row& r) {
    NewBooking b = newBooking(r);
    b.company = r.company;
    b.receipt = r.receipt;
    b.excludedFromEvaluation = r.excludedFromEvaluation;
    b.card = r.card;
    b.importKey = r.importKey;
    b.importNr = r.importNr;
    b.importCheck = r.importCheck;
    return b;
}

qint64 insertBooking(Book& book, const Row& r) {
    // The operation is opened before the write; commit is reached only when insert returns, so a
    // thrown error leaves it uncommitted.
    Operation op(book, QStringLiteral("Buchung erfasst"), OperationKind::Booking);
    const qint64 nr = BookingStore(book).insert(newBookingOf(r));
    op.commit();
    return nr;
}

namespace {

ChangedBooking changedBooking(const Row& r) {
    ChangedBooking c;
    c.date = r.date;
    c.amount = r.amount;
    c.income = r.income;
    c.category = {r.category, r.subcategory};
    c.info = r.info;
    c.receipt = r.receipt;
    c.excludedFromEvaluation = r.excludedFromEvaluation;
    c.card = r.card;
    c.reconciled = r.reconciled;
    return c;
}

} // namespace

void updateBooking(Book& book, qint64 nr, const Row& r) {
    Operation op(book, QStringLiteral("Buchung geändert"), OperationKind::Booking);
    BookingStore(book).change(nr, changedBooking(r));
    op.commit();
}

qint64 insertSplitBooking(Book& book, const Row& r, const QList<BookingPart>& parts) {
    Operation op(book, QStringLiteral("Splitbuchung erfasst"), OperationKind::Booking);
    BookingStore store(book);
    // Checked before the payment is written, so a refusal names the parts, not the row.
    if (const QString refusal = store.partsRefusal(r.amount, parts); !refusal.isEmpty())
        throw DbError(refusal);
    NewBooking b = newBookingOf(r);
    // With no parts the row's own categories stay.
    if (!parts.isEmpty())
        b.category = parts.first().category;
    const qint64 nr = store.insert(b);
    // The parts are written after the payment because they need its new number.
    store.setParts(nr, parts);
    op.commit();
    return nr;
}

bool sameParts(const QList<BookingPart>& a, const QList<BookingPart>& b) {
    // Lists of different length are never equal, and order counts: the same parts in another order
    // count as changed.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BookingPart& x, const BookingPart& y) {
        return x.category.main == y.category.main && x.category.sub == y.category.sub &&
               x.amount == y.amount && x.income == y.income && x.info == y.info;
    });
}

void changeBooking(Book& book, qint64 nr, const Row& r, const QList<BookingPart>& parts) {
    Operation op(book, QStringLiteral("Buchung geändert"), OperationKind::Booking);
    BookingStore store(book);
    // The stored parts are read inside the operation, before anything changes, so the name can be
    // chosen by comparing them with the new ones.
    const QList<BookingPart> before = store.parts(nr);
    ChangedBooking c = changedBooking(r);
    if (parts.isEmpty()) {
        if (!before.isEmpty()) {
            op.setName(QStringLiteral("Aufteilung aufgehoben"));
            // The parts go before the payment is changed, so the payment is left as one booking of
            // the row's own categories.
            store.removeParts(nr);
        }
        store.change(nr, c);
    } else {
        if (before.isEmpty())
            op.setName(QStringLiteral("Buchung aufgeteilt"));
        else if (!sameParts(before, parts))
            op.setName(QStringLiteral("Aufteilung geändert"));
        // The row's categories are replaced by the first part's, and changeSplit writes the
        // payment and its parts together.
        c.category = parts.first().category;
        store.changeSplit(nr, c, parts);
    }
    op.commit();
}

QStringList fixedCostCentres(Book& book) {
    Query q(book, QStringLiteral(
                      "select * from Kundennummer_TB where not inaktiv and Frist_id > :Frist_id order by "
                      "Beschreibung collate GERMAN"));
    // Interval 1 is the one-off one, so Frist_id > 1 keeps only recurring cost centres.
    q.bind(QStringLiteral("Frist_id"), 1);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Beschreibung"));
    return out;
}

CostCentre costCentre(Book& book, const QString& name) {
    Query q(book, QStringLiteral(
                      "select * from Kundennummer_TB where not inaktiv and Beschreibung = :Beschreibung"));
    q.bind(QStringLiteral("Beschreibung"), name);
    q.open();
    CostCentre c;
    // An inactive or unknown name gives found false with the struct's defaults.
    if (q.isEmpty())
        return c;
    c.found = true;
    c.interval = q.integer(QStringLiteral("Frist_id"));
    c.category = q.integer(QStringLiteral("hauptkat_id"));
    c.subcategory = q.integer(QStringLiteral("unterkat_id"));
    c.company = q.integer(QStringLiteral("Adressen_id"));
    c.nr = q.integer(QStringLiteral("KundenNr"));
    return c;
}

qint64 insertFixedCost(Book& book, const Row& r, const CostCentre& cc) {
    Operation op(book, QStringLiteral("Festkosten gebucht"), OperationKind::FixedCost);
    NewBooking b = newBooking(r);
    // The cost centre decides interval, categories, company and number; receipt, card and
    // evaluation stay unset.
    b.interval = cc.interval;
    b.category = {cc.category, cc.subcategory};
    b.company = cc.company;
    b.costCentre = cc.nr;
    const qint64 nr = BookingStore(book).insert(b);
    op.commit();
    return nr;
}

} // namespace BookingEntry
