/*
 * Writes and checks bookings in Zahlungen_TB and their parts in Splitbuchungen_TB for one book,
 * with an optional attached schema. Each write that sets categories first passes categoryRefusal,
 * which remembers pairs it has already accepted. Split checks run through partsRefusal overloads:
 * from a payment number to the payment's own rules, then down to the per-part and sum rules
 * against a total. The insert statement is prepared on first use and kept, and whether the part
 * table exists is asked once and kept. Only categoryRefusal and insert qualify table names with
 * the schema; the other statements name the tables plainly.
 */
#include "bookingstore.h"

#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/rawstatement.h"
#include "store/schema.h"
#include "store/sqlfunctions.h"

#include <sqlite3.h>

namespace {

// The same -1 that toggleReconciled writes for a set flag.
constexpr qint64 kTrue = -1; // how a yesno column holds true

qint64 stored(bool value) {
    return value ? kTrue : 0;
}

// An amount in whole cents, rounded half away from zero.
qint64 cents(Money m) {
    // Raw holds ten-thousandths: raw 12345 gives (12345+50)/100 = 123 cents, raw -12350 gives
    // -((12350+50)/100) = -124.
    const qint64 raw = m.raw();
    return raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
}

Money sumOfParts(const QList<BookingPart>& parts) {
    Money sum;
    for (const BookingPart& p : parts)
        sum += p.amount;
    return sum;
}

} // namespace

// A transfer is recognised only by these prefixes at the start of the remark.
bool BookingStore::isTransferRemark(const QString& info) {
    return info.startsWith(QLatin1String("Umbuchung nach: ")) ||
           info.startsWith(QLatin1String("Umbuchung von: "));
}

BookingStore::BookingStore(Book& book, QString schema) : m_book(book), m_schema(std::move(schema)) {}

BookingStore::~BookingStore() = default;

// With schema "x", "Hauptkat" becomes "x.Hauptkat"; without one the name is used as given.
QString BookingStore::table(const char* name) const {
    const QString plain = QString::fromLatin1(name);
    return m_schema.isEmpty() ? plain : m_schema + QLatin1Char('.') + plain;
}

// Only a missing main category refuses; an empty sub name, or one not found under that main,
// leaves pair.sub as CategoryPair sets it.
std::optional<CategoryPair> BookingStore::categoryByName(Book& book, const QString& main, const QString& sub,
                                                         QString* refusal) {
    Query m(book, QStringLiteral("select KategorieNr from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    m.bind(QStringLiteral("Hauptkategorie"), main);
    m.open();
    if (m.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("Die Hauptkategorie \"%1\" gibt es nicht mehr.").arg(main);
        return std::nullopt;
    }
    CategoryPair pair;
    pair.main = m.integer(QStringLiteral("KategorieNr"));
    if (!sub.isEmpty()) {
        Query s(book, QStringLiteral("select Nr from Unterkat where Unterkategorie = :Unterkategorie and "
                                     "KategorieNr = :KategorieNr"));
        s.bind(QStringLiteral("Unterkategorie"), sub);
        s.bind(QStringLiteral("KategorieNr"), pair.main);
        s.open();
        if (!s.isEmpty())
            pair.sub = s.integer(QStringLiteral("Nr"));
    }
    return pair;
}

// Accepted pairs are remembered, so a pair is asked of the book once per store; refused pairs are
// asked again each time.
QString BookingStore::categoryRefusal(CategoryPair c) {
    if (m_knownCategories.contains({c.main, c.sub}))
        return QString();
    // The first column says whether the main exists; the second accepts sub-category 1 under any
    // main, else only a sub filed under that main.
    const QByteArray sql =
        QStringLiteral("select exists (select 1 from %1 where KategorieNr = ?1), ?2 = 1 or "
                       "exists (select 1 from %2 where Nr = ?2 and KategorieNr = ?1)")
            .arg(table("Hauptkat"), table("Unterkat"))
            .toUtf8();
    RawStatement st(m_book, sql.constData());
    st.bind(1, c.main);
    st.bind(2, c.sub);
    st.step();
    if (st.integer(0) == 0)
        return QStringLiteral("Die Hauptkategorie Nr. %1 gibt es nicht; es wurde nichts gebucht.")
            .arg(c.main);
    if (st.integer(1) == 0)
        return QStringLiteral(
                   "Die Unterkategorie Nr. %1 gehört nicht zur Hauptkategorie Nr. %2; es wurde nichts "
                   "gebucht.")
            .arg(c.sub)
            .arg(c.main);
    m_knownCategories.insert({c.main, c.sub});
    return QString();
}

void BookingStore::requireCategory(CategoryPair category) {
    if (const QString refusal = categoryRefusal(category); !refusal.isEmpty())
        throw DbError(refusal);
}

qint64 BookingStore::insert(const NewBooking& b) {
    requireCategory(b.category);
    // The statement is built on first insert; later inserts reuse it with the column set chosen
    // then.
    if (!m_insert) {
        // A book of an older version attached for a transfer may lack the import's columns.
        if (!m_schema.isEmpty()) {
            RawStatement columns(m_book,
                                 "select count(*) from pragma_table_info('Zahlungen_TB', ?1) where name = "
                                 "'Import_id' collate nocase");
            columns.bind(1, m_schema.toUtf8());
            m_importColumns = columns.step() && columns.integer(0) > 0;
        }
        QByteArray sql =
            "insert into Zahlungen_TB (Zahlungsdatum, Zahlungsbetrag, Einnahme, Kassenbon, Fristen_id, "
            "Kat_id, Unterkat_id, Adressen_id, Kundennummer_id, Infos, Ohnewertung, abgleich, Karte";
        // With the import columns the statement takes 16 parameters, otherwise 13.
        sql += m_importColumns
                   ? ", Importschluessel, Import_id, Importpruefwert) values (?1, ?2, ?3, ?4, ?5, ?6, "
                     "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)"
                   : ") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
        if (!m_schema.isEmpty())
            sql.replace("into Zahlungen_TB", "into " + m_schema.toUtf8() + ".Zahlungen_TB");
        m_insert = std::make_unique<RawStatement>(m_book, sql.constData());
    }
    RawStatement& st = *m_insert;
    st.reset();
    // Left unbound, a value stays NULL.
    auto flag = [&](int i, const std::optional<bool>& value) {
        if (value)
            st.bind(i, stored(*value));
    };
    if (b.date.isValid())
        st.bind(1, SqlFunctions::storeDate(b.date).toLatin1());
    // The amount is bound as a double through the engine's own call; a failing code becomes an
    // error of the book's handle.
    if (sqlite3_bind_double(st.get(), 2, b.amount.toDouble()) != SQLITE_OK)
        throwEngineError(m_book.handle());
    st.bind(3, stored(b.income));
    flag(4, b.receipt);
    st.bind(5, b.interval);
    st.bind(6, b.category.main);
    st.bind(7, b.category.sub);
    st.bind(8, b.company);
    st.bind(9, b.costCentre);
    if (!b.info.isNull())
        st.bind(10, b.info.toUtf8());
    flag(11, b.excludedFromEvaluation);
    flag(12, b.reconciled);
    flag(13, b.card);
    // A booking with import data is refused before step when the table lacks those columns, so
    // nothing is written.
    if (b.importNr != 0) {
        if (!m_importColumns)
            throw DbError(QStringLiteral("Die Datenbank kennt noch keine importierten Buchungen."));
        if (!b.importKey.isNull())
            st.bind(14, b.importKey.toUtf8());
        st.bind(15, b.importNr);
        if (!b.importCheck.isNull())
            st.bind(16, b.importCheck.toUtf8());
    }
    st.step();
    // The id of the last row inserted on this connection, which is the new booking's Nr.
    return sqlite3_last_insert_rowid(m_book.handle());
}

// With parts of 30,00 and 20,00, a change to 49,99 throws and writes nothing; 50,00 or 50,004
// passes, as both compare as 5000 cents.
bool BookingStore::change(qint64 nr, const ChangedBooking& b) {
    requireCategory(b.category);
    // A split payment keeps its parts: they must still make up its amount.
    if (hasPartTable()) {
        const QList<BookingPart> existing = parts(nr);
        if (!existing.isEmpty() && cents(sumOfParts(existing)) != cents(b.amount))
            throw DbError(QStringLiteral("Die Teile der Splitbuchung ergeben %1, die Buchung soll %2 betragen. "
                                         "Bitte die Aufteilung anpassen; es wurde nichts geändert.")
                              .arg(sumOfParts(existing).toCurrency(), b.amount.toCurrency()));
    }
    return writeChange(nr, b);
}

// Company, cost centre and interval are not touched; false when no row has this Nr.
bool BookingStore::writeChange(qint64 nr, const ChangedBooking& b) {
    Query q(m_book);
    q.add(QStringLiteral(
        "update Zahlungen_TB set Einnahme = :Einnahme,Zahlungsdatum = :Zahlungsdatum,Zahlungsbetrag = "
        ":Zahlungsbetrag, Infos = :Infos, "));
    q.add(
        QStringLiteral(" Kat_id = :Kat_id, Unterkat_id = :Unterkat_id, Kassenbon = :Kassenbon,Ohnewertung = "
                       ":Ohnewertung,Karte = :Karte,abgleich = :abgleich where ( Nr = :Nr)"));
    q.bind(QStringLiteral("Zahlungsdatum"), b.date);
    q.bind(QStringLiteral("Zahlungsbetrag"), b.amount);
    q.bind(QStringLiteral("Einnahme"), b.income);
    q.bind(QStringLiteral("Kat_id"), b.category.main);
    q.bind(QStringLiteral("Unterkat_id"), b.category.sub);
    q.bind(QStringLiteral("Infos"), b.info);
    q.bind(QStringLiteral("Kassenbon"), b.receipt);
    q.bind(QStringLiteral("Ohnewertung"), b.excludedFromEvaluation);
    q.bind(QStringLiteral("Karte"), b.card);
    q.bind(QStringLiteral("abgleich"), b.reconciled);
    q.bind(QStringLiteral("Nr"), nr);
    return q.exec() > 0;
}

// Parts go first; false when no payment row was deleted, even if parts were.
bool BookingStore::remove(qint64 nr) {
    removeParts(nr);
    Query q(m_book, QStringLiteral("delete From Zahlungen_TB where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    return q.exec() > 0;
}

// Parts are deleted while their payments still exist for the subselect to find, and the numbers
// are listed before the delete, so the result names the deleted bookings.
QList<qint64> BookingStore::removeCostCentreFrom(qint64 costCentreNr, const QDate& from) {
    const QString where = QStringLiteral(
        " Zahlungen_TB where Zahlungsdatum >= :Zahlungsdatum and Kundennummer_id = :Kundennummer_id");
    Query list(m_book, QStringLiteral("select Nr from") + where);
    Query del(m_book, QStringLiteral("delete From") + where);
    for (Query* q : {&list, &del}) {
        q->bind(QStringLiteral("Zahlungsdatum"), from);
        q->bind(QStringLiteral("Kundennummer_id"), costCentreNr);
    }
    // Bookings of a contract are never split; should one still hold parts, they go with it.
    if (hasPartTable()) {
        Query parts(m_book, QStringLiteral("delete from Splitbuchungen_TB where Zahlungs_Nr in (select Nr from") +
                                where + QLatin1Char(')'));
        parts.bind(QStringLiteral("Zahlungsdatum"), from);
        parts.bind(QStringLiteral("Kundennummer_id"), costCentreNr);
        parts.exec();
    }
    list.open();
    QList<qint64> gone;
    for (list.first(); !list.eof(); list.next())
        gone << list.integer(QStringLiteral("Nr"));
    del.exec();
    return gone;
}

// Only the payments move; their parts keep their categories unless moveParts is called for them.
int BookingStore::move(const QList<qint64>& numbers, CategoryPair to) {
    requireCategory(to);
    return moveRows("Zahlungen_TB", "Nr", numbers, to);
}

// Gives the rows of table with these keys the categories of to; returns how many changed.
int BookingStore::moveRows(const char* table, const char* key, const QList<qint64>& numbers, CategoryPair to) {
    Query q(m_book, QStringLiteral("update %1 set Kat_id = :Kat_id, Unterkat_id = :Unterkat_id where %2 = :Nr")
                        .arg(QLatin1String(table), QLatin1String(key)));
    int changed = 0;
    for (qint64 nr : numbers) {
        q.bind(QStringLiteral("Kat_id"), to.main);
        q.bind(QStringLiteral("Unterkat_id"), to.sub);
        q.bind(QStringLiteral("Nr"), nr);
        changed += q.exec();
    }
    return changed;
}

// Moves every booking of the cost centre, whatever its date.
int BookingStore::moveCostCentre(qint64 costCentreNr, CategoryPair to) {
    requireCategory(to);
    Query q(m_book,
            QStringLiteral("update Zahlungen_TB set Kat_id = :Kat_id, Unterkat_id = :Unterkat_id where "
                           "Kundennummer_id = :Kundennummer_id"));
    q.bind(QStringLiteral("Kat_id"), to.main);
    q.bind(QStringLiteral("Unterkat_id"), to.sub);
    q.bind(QStringLiteral("Kundennummer_id"), costCentreNr);
    return q.exec();
}

// Asked of the book on first use only and kept for the life of the store.
bool BookingStore::hasPartTable() {
    if (!m_partTable)
        m_partTable = m_book.hasTable(QStringLiteral("Splitbuchungen_TB"));
    return *m_partTable;
}

QString BookingStore::partsRefusal(qint64 nr, const QList<BookingPart>& parts) {
    return partsRefusal(nr, std::nullopt, parts);
}

// The payment must exist, have Fristen_id 1 (any other is refused as fixed costs) and not be a
// transfer; the parts are then checked against the given amount or, without one, the stored one.
QString BookingStore::partsRefusal(qint64 nr, std::optional<Money> amount, const QList<BookingPart>& parts) {
    if (!hasPartTable())
        return QStringLiteral("Diese Datenbank kennt noch keine Splitbuchungen (veraltete Datenbank).");
    Query payment(m_book,
                  QStringLiteral("select Zahlungsbetrag, Fristen_id, Infos from Zahlungen_TB where Nr = :Nr"));
    payment.bind(QStringLiteral("Nr"), nr);
    payment.open();
    if (payment.isEmpty())
        return QStringLiteral("Die Buchung Nr. %1 gibt es nicht; es wurde nichts aufgeteilt.").arg(nr);
    if (payment.integer(QStringLiteral("Fristen_id")) != 1)
        return QStringLiteral("Eine Buchung fester Kosten kann nicht aufgeteilt werden.");
    if (isTransferRemark(payment.text(QStringLiteral("Infos"))))
        return QStringLiteral("Eine Umbuchung auf ein anderes Konto kann nicht aufgeteilt werden.");
    return partsRefusal(amount ? *amount : payment.money(QStringLiteral("Zahlungsbetrag")), parts);
}

QString BookingStore::partsRefusal(Money total, const QList<BookingPart>& parts) {
    if (!hasPartTable())
        return QStringLiteral("Diese Datenbank kennt noch keine Splitbuchungen (veraltete Datenbank).");
    // Each part must be non-zero, in whole cents, signed as its income flag says and of a valid
    // category; their cent sum must equal the total's.
    if (parts.size() < 2)
        return QStringLiteral("Eine Aufteilung braucht mindestens zwei Teile.");
    for (int i = 0; i < parts.size(); ++i) {
        const BookingPart& p = parts.at(i);
        const QString part = QStringLiteral("Teil %1: ").arg(i + 1);
        if (p.amount.isZero())
            return part + QStringLiteral("der Betrag fehlt.");
        if (p.amount.raw() % 100 != 0)
            return part + QStringLiteral("der Betrag %1 hat mehr als zwei Nachkommastellen.")
                              .arg(p.amount.toText(true, 4));
        // An income of -5,00 or an expense of +5,00 is refused here.
        if (p.income == p.amount.isNegative())
            return part + QStringLiteral("eine Einnahme hat einen positiven, eine Ausgabe einen negativen Betrag.");
        if (const QString refusal = categoryRefusal(p.category); !refusal.isEmpty())
            return part + refusal;
    }
    const Money sum = sumOfParts(parts);
    // Parts of 30,00 and 19,99 against 50,00 are refused with a rest of 0,01.
    if (cents(sum) != cents(total))
        return QStringLiteral("Die Teile ergeben %1, die Buchung beträgt %2 (Rest %3). Die Teile müssen zusammen "
                              "genau den Betrag der Buchung ergeben; es wurde nichts aufgeteilt.")
            .arg(sum.toCurrency(), total.toCurrency(), Money::fromCents(cents(total) - cents(sum)).toCurrency());
    return QString();
}

// Checked against the payment's stored amount.
void BookingStore::setParts(qint64 nr, const QList<BookingPart>& parts) {
    if (const QString refusal = partsRefusal(nr, std::nullopt, parts); !refusal.isEmpty())
        throw DbError(refusal);
    writeParts(nr, parts);
}

// Replaces all parts: the old rows are deleted and new ones inserted without SplitNr, so earlier
// part numbers are not kept; a null remark is stored as an empty text.
void BookingStore::writeParts(qint64 nr, const QList<BookingPart>& parts) {
    removeParts(nr);
    Query q(m_book, QStringLiteral("insert into Splitbuchungen_TB (Zahlungs_Nr, Kat_id, Unterkat_id, Betrag, "
                                   "Einnahme, Infos) values (:Zahlungs_Nr, :Kat_id, :Unterkat_id, :Betrag, "
                                   ":Einnahme, :Infos)"));
    for (const BookingPart& p : parts) {
        q.bind(QStringLiteral("Zahlungs_Nr"), nr);
        q.bind(QStringLiteral("Kat_id"), p.category.main);
        q.bind(QStringLiteral("Unterkat_id"), p.category.sub);
        q.bind(QStringLiteral("Betrag"), p.amount);
        q.bind(QStringLiteral("Einnahme"), p.income);
        q.bind(QStringLiteral("Infos"), p.info.isNull() ? QString(QLatin1String("")) : p.info);
        q.exec();
    }
}

// False without the part table or when the payment had no parts.
bool BookingStore::removeParts(qint64 nr) {
    if (!hasPartTable())
        return false;
    Query q(m_book, QStringLiteral("delete from Splitbuchungen_TB where Zahlungs_Nr = :Zahlungs_Nr"));
    q.bind(QStringLiteral("Zahlungs_Nr"), nr);
    return q.exec() > 0;
}

QList<BookingPart> BookingStore::parts(qint64 nr) {
    QList<BookingPart> out;
    if (!hasPartTable())
        return out;
    Query q(m_book, QStringLiteral("select SplitNr, Kat_id, Unterkat_id, Betrag, Einnahme, Infos from "
                                   "Splitbuchungen_TB where Zahlungs_Nr = :Zahlungs_Nr order by SplitNr"));
    q.bind(QStringLiteral("Zahlungs_Nr"), nr);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        BookingPart p;
        p.nr = q.integer(QStringLiteral("SplitNr"));
        p.category = {q.integer(QStringLiteral("Kat_id")), q.integer(QStringLiteral("Unterkat_id"))};
        p.amount = q.money(QStringLiteral("Betrag"));
        p.income = q.boolean(QStringLiteral("Einnahme"));
        p.info = q.text(QStringLiteral("Infos"));
        out << p;
    }
    return out;
}

// The parts are checked against the new amount before anything is written; they are written only
// when the payment row was updated.
bool BookingStore::changeSplit(qint64 nr, const ChangedBooking& b, const QList<BookingPart>& parts) {
    requireCategory(b.category);
    if (const QString refusal = partsRefusal(nr, b.amount, parts); !refusal.isEmpty())
        throw DbError(refusal);
    if (!writeChange(nr, b))
        return false;
    writeParts(nr, parts);
    return true;
}

// Parts are keyed by SplitNr; without the part table nothing moves.
int BookingStore::moveParts(const QList<qint64>& partNumbers, CategoryPair to) {
    requireCategory(to);
    return hasPartTable() ? moveRows("Splitbuchungen_TB", "SplitNr", partNumbers, to) : 0;
}

// Flips the flag in one statement, writing -1 for true.
bool BookingStore::toggleReconciled(qint64 nr) {
    Query q(m_book,
            QStringLiteral(
                "update Zahlungen_TB set abgleich = case when abgleich then 0 else -1 end where Nr = :Nr"));
    q.bind(QStringLiteral("Nr"), nr);
    return q.exec() > 0;
}

namespace {

// The column name goes into the SQL text; only the value and the number are bound.
bool setColumn(Book& book, qint64 nr, const QString& column, const QVariant& value) {
    // The column is one of the store's own names, never input.
    Query q(book, QStringLiteral("update Zahlungen_TB set %1 = :Wert where Nr = :Nr").arg(column));
    q.bind(QStringLiteral("Wert"), value);
    q.bind(QStringLiteral("Nr"), nr);
    return q.exec() > 0;
}

} // namespace

bool BookingStore::setReceipt(qint64 nr, bool value) {
    return setColumn(m_book, nr, QStringLiteral("Kassenbon"), value);
}

bool BookingStore::setExcludedFromEvaluation(qint64 nr, bool value) {
    return setColumn(m_book, nr, QStringLiteral("Ohnewertung"), value);
}

bool BookingStore::setRemark(qint64 nr, const QString& text) {
    return setColumn(m_book, nr, QStringLiteral("Infos"), text);
}

// The company goes to Adressen_id, the column insert fills from NewBooking::company.
bool BookingStore::setCompany(qint64 nr, qint64 company) {
    return setColumn(m_book, nr, QStringLiteral("Adressen_id"), company);
}
