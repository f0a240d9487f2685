/*
 * Enters and continues series of fixed-cost bookings for cost centres. seriesDates derives the
 * dates from an interval's month step, enterSeries books them, and changeSeries deletes a centre's
 * bookings from a date and enters the series again. extendContracts continues every active endless
 * contract up to kHorizonMonths past today, using PaymentContinuation with statements prepared
 * once. extendAtClose decides from the stored last run (dd.MM.yyyy) whether extendContracts is
 * due, and records the new date. The remaining functions build the texts and summaries for the
 * dialogs.
 */
#include "fixedcosts.h"

#include "app/notavailable.h"
#include "bookings/bookingentry.h"
#include "bookings/bookingstore.h"
#include "companies.h"
#include "costcentre.h"
#include "intervals.h"
#include "store/operation.h"
#include "store/periodclosing.h"
#include "store/query.h"
#include "store/rawstatement.h"
#include "store/schema.h"
#include "store/settingsrow.h"

#include <QTime>
#include <sqlite3.h>

namespace FixedCosts {

namespace {

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A stored date ("yyyy-MM-dd", perhaps with a time); invalid for anything else.
QDate storedDate(const QString& text) {
    // Only the first ten characters are parsed, so a time after the date is ignored and any other
    // text gives an invalid date.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// One booking of a fixed cost; remark and flags stay empty.
NewBooking payment(const Series& s, const QDate& date, Money amount) {
    // The amount is used as given, so the caller must already have applied the sign.
    NewBooking b;
    b.date = date;
    b.amount = amount;
    b.income = s.income;
    b.interval = s.interval;
    b.category = {s.category, s.subcategory};
    b.company = s.companyNr;
    b.costCentre = s.costCentreNr;
    b.info = QString(); // NULL, not an empty text
    return b;
}

// The amount is left unset; changeSeries fills it in from the typed text.
Series seriesOf(const CostCentres::CostCentre& c) {
    Series s;
    s.endless = c.endless;
    s.income = c.income;
    s.costCentreNr = c.nr;
    s.companyNr = c.company;
    s.subcategory = c.subcategory;
    s.category = c.category;
    s.interval = c.interval;
    s.end = c.contractEnd;
    s.first = c.firstPaymentDay;
    return s;
}

// The SQL must contain :Platzhalter, which is always bound to the placeholder cost centre.
QStringList namesOf(Book& book, const QString& sql) {
    Query q(book, sql);
    q.bind(QStringLiteral("Platzhalter"), CostCentres::kPlaceholder);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Beschreibung"));
    return out;
}

} // namespace

// The first date is included whenever the step is positive and the first date valid. A fixed end
// that is invalid leaves only that date. Later dates come from nthPayment and stop at the first
// one after the end, so a date on the end is still booked.
QVector<QDate> seriesDates(const Series& s) {
    const int step = Intervals::monthStep(s.interval);
    if (step <= 0 || !s.first.isValid())
        return {};
    const QDate end = s.endless ? s.first.addMonths(kHorizonMonths) : s.end;
    QVector<QDate> dates{s.first};
    if (!end.isValid())
        return dates;
    for (int k = 1;; ++k) {
        const QDate d = Intervals::nthPayment(s.first, step, k);
        if (d > end)
            break;
        dates.append(d);
    }
    return dates;
}

QVector<qint64> enterSeries(Book& book, const Series& s) {
    const QVector<QDate> dates = seriesDates(s);
    // No dates means no Operation and an empty result.
    if (dates.isEmpty())
        return {};
    // The sign is set here from income whatever the stored amount was: 50 as an expense becomes
    // -50, and as income it becomes 50.
    const Money amount = s.income ? s.amount.abs() : -s.amount.abs();
    QVector<qint64> nrs;
    Operation op(book, QStringLiteral("Festkosten eingetragen"), OperationKind::FixedCost);
    BookingStore store(book);
    for (const QDate& d : dates)
        nrs.append(store.insert(payment(s, d, amount)));
    op.commit();
    return nrs;
}

// Blank text gets its own message; everything else, including the sign from income, is left to
// BookingEntry::signedAmount.
std::optional<Money> amountFromText(const QString& text, bool income, QString* error) {
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Es wurde noch keine Summe angegeben!");
        return std::nullopt;
    }
    return BookingEntry::signedAmount(text, income, error);
}

// found stays false when the cost centre is missing. The start date is today unless the given
// booking exists and belongs to this cost centre, in which case its date and amount are shown as
// the old values.
ChangeDialog changeDialog(Book& book, qint64 costCentreNr, std::optional<qint64> bookingNr,
                          const QDate& today) {
    ChangeDialog d;
    const auto c = CostCentres::read(book, costCentreNr);
    if (!c)
        return d;
    d.found = true;
    d.caption = QStringLiteral("Datum / Summe ändern: ") + c->name;
    // Without a stored interval name, the label is derived from the interval's step.
    d.interval = c->intervalName.isEmpty() ? Intervals::stepLabel(c->interval) : c->intervalName;
    d.oldDate = notAvailable();
    d.oldAmount = notAvailable();
    d.start = today;
    if (bookingNr) {
        Query q(book, QStringLiteral("select * from Zahlungen_TB where Nr = :Nr and Kundennummer_id = "
                                     ":Kundennummer_id"));
        q.bind(QStringLiteral("Nr"), *bookingNr);
        q.bind(QStringLiteral("Kundennummer_id"), costCentreNr);
        q.open();
        if (!q.isEmpty()) {
            d.hasPayment = true;
            d.start = q.date(QStringLiteral("Zahlungsdatum"));
            d.oldDate = dateText(d.start);
            d.oldAmount = q.money(QStringLiteral("Zahlungsbetrag")).toCurrency();
        }
    }
    return d;
}

QString newAmountText(const QString& typed, bool income) {
    if (typed.trimmed().isEmpty())
        return Money().toCurrency();
    const auto m = amountFromText(typed, income);
    return m ? m->toCurrency() : notAvailable();
}

// Parsed as an expense only to find an error; the sign does not affect whether the text is valid.
QString changeRefusal(const QString& typed) {
    QString error;
    if (!amountFromText(typed, false, &error))
        return error;
    return QString();
}

QString changeQuestion(const QDate& newDate, const QString& interval, const QString& amountText) {
    return QStringLiteral("Erste Buchung am \" ") + dateText(newDate) + QStringLiteral(" \" und ") +
           interval + QStringLiteral(" \" ") + amountText + QStringLiteral(" \" eintragen?");
}

QString changeMenuText(const QDate& date) {
    const QString d = dateText(date);
    return QStringLiteral("Summe/Datum ab: ") + d + QStringLiteral(" ändern (inkl.") + d + QLatin1Char(')');
}

ChangeResult changeSeries(Book& book, qint64 costCentreNr, std::optional<QDate> oldDate, const QDate& newDate,
                          const QString& amountText, const QDate& today) {
    ChangeResult r;
    const auto c = CostCentres::read(book, costCentreNr);
    if (!c || costCentreNr == CostCentres::kPlaceholder) {
        r.message = QStringLiteral("Die Kostenstelle wurde nicht gefunden!");
        return r;
    }
    QString error;
    const auto amount = amountFromText(amountText, c->income, &error);
    if (!amount) {
        r.message = error;
        return r;
    }
    if (Intervals::monthStep(c->interval) <= 0 || !newDate.isValid()) {
        r.message = QStringLiteral("Für diese Kostenstelle kann keine Zahlungsreihe eingetragen werden!");
        return r;
    }
    // Starting earlier than the old payment must not leave the old ones in between.
    const QDate from = std::min(oldDate.value_or(today), newDate);
    if (const QDate closed = PeriodClosing::closedUntil(book); PeriodClosing::isClosed(closed, from)) {
        // The message names the closing date and the first day after it that can still be changed.
        r.message = QStringLiteral("Der Zeitraum bis %1 ist abgeschlossen: die Festkosten lassen sich erst ab "
                                   "dem %2 ändern.")
                        .arg(dateText(closed), dateText(closed.addDays(1)));
        return r;
    }
    Series s = seriesOf(*c);
    s.amount = *amount;
    s.first = newDate;
    Operation op(book, QStringLiteral("Festkosten %1 ab %2 geändert").arg(c->name, dateText(newDate)),
                 OperationKind::FixedCost);
    // Deletion comes before entry in the same Operation, so the new series does not meet the old
    // bookings.
    for (qint64 nr : BookingStore(book).removeCostCentreFrom(costCentreNr, from))
        r.deleted.append(nr);
    r.entered = enterSeries(book, s);
    op.commit();
    r.ok = true;
    return r;
}

namespace {

// The series of an endless contract as its row of Kundennummer_TB stands.
Series contractSeries(const Query& cc) {
    // Only the fields extend needs are read. The amount, first date and end stay unset, because
    // continuation works from the bookings already made.
    Series s;
    s.income = cc.boolean(QStringLiteral("Einnahmen"));
    s.costCentreNr = cc.integer(QStringLiteral("KundenNr"));
    s.companyNr = cc.integer(QStringLiteral("Adressen_id"));
    s.category = cc.integer(QStringLiteral("hauptkat_id"));
    s.subcategory = cc.integer(QStringLiteral("unterkat_id"));
    s.interval = cc.integer(QStringLiteral("Frist_id"));
    return s;
}

// Continues the payments of contracts up to a horizon. The statements are prepared once
// for every contract: a book of a million bookings has hundreds of them. The dates come
// from the index by cost centre alone; the amount of the latest booking is read on its own.
class PaymentContinuation {
public:
    // The closing date is read once for the whole run. Both statements take the cost centre as
    // parameter ?1 and are reset before each use.
    explicit PaymentContinuation(Book& book)
        : m_store(book), m_closed(PeriodClosing::closedUntil(book)),
          m_datesOf(book, "select Zahlungsdatum from Zahlungen_TB where Kundennummer_id = ?1 "
                          "order by Zahlungsdatum, Nr"),
          m_latest(book, "select Zahlungsbetrag from Zahlungen_TB where Kundennummer_id = ?1 "
                         "order by Zahlungsdatum desc, Nr desc limit 1") {}

    // Enters the payments of one contract after its last one up to the horizon, each with
    // the amount of the latest. False when there is nothing to continue from (no payment,
    // or an interval without step, or categories that are gone).
    bool extend(const Series& s, const QString& name, const QDate& horizon, Extension& e) {
        // The anchor day comes from the existing dates, so a series that was moved keeps its day
        // of the month when it is continued.
        const int step = Intervals::monthStep(s.interval);
        const QVector<QDate> dates = paymentDates(s.costCentreNr);
        // A contract whose categories are gone is left for the user to check, not booked.
        if (dates.isEmpty() || step <= 0 || !m_store.categoryRefusal({s.category, s.subcategory}).isEmpty())
            return false;
        const Money amount = latestAmount(s.costCentreNr);
        const QDate last = dates.last();
        const int day = Intervals::anchorDay(dates, step);
        const QString interval = Intervals::stepLabel(s.interval);
        // The first new payment must lie before the horizon, later ones may fall on it.
        if (Intervals::stepFrom(last, day, step, 1) >= horizon)
            return true;
        for (int k = 1;; ++k) {
            const QDate d = Intervals::stepFrom(last, day, step, k);
            if (d > horizon)
                break;
            // A closed period takes no more bookings; the series goes on after it.
            if (PeriodClosing::isClosed(m_closed, d))
                continue;
            const qint64 nr = m_store.insert(payment(s, d, amount));
            m_entered << nr;
            e.rows.append({d, amount, interval, name, nr});
        }
        return true;
    }

    const QList<qint64>& entered() const { return m_entered; }

private:
    QVector<QDate> paymentDates(qint64 costCentreNr) {
        QVector<QDate> dates;
        // reset lets the prepared statement run again for another cost centre without being
        // prepared anew.
        m_datesOf.reset();
        m_datesOf.bind(1, costCentreNr);
        while (m_datesOf.step()) {
            const QDate d = storedDate(m_datesOf.text(0));
            // Rows whose date text does not parse are left out of the dates instead of stopping
            // the run.
            if (d.isValid())
                dates.append(d);
        }
        return dates;
    }

    Money latestAmount(qint64 costCentreNr) {
        m_latest.reset();
        m_latest.bind(1, costCentreNr);
        // The latest booking is chosen by date and then by Nr. A cost centre without rows gives an
        // empty Money.
        return m_latest.step() ? Money::fromDouble(m_latest.real(0)) : Money();
    }

    BookingStore m_store;
    QDate m_closed;
    RawStatement m_datesOf;
    RawStatement m_latest;
    QList<qint64> m_entered;
};

} // namespace

Extension extendContracts(Book& book, const QDate& today, const Progress& progress) {
    Extension e;
    // Only contracts that are endless, not inactive and not the placeholder are continued. The
    // German collation sets the order of the summary rows and of the failed names.
    const QDate horizon = today.addMonths(kHorizonMonths);
    Query cc(book,
             QStringLiteral("select * From Kundennummer_TB where endlos and not inaktiv and KundenNr <> "
                            ":Platzhalter order by Beschreibung collate GERMAN"));
    cc.bind(QStringLiteral("Platzhalter"), CostCentres::kPlaceholder);
    cc.open();
    // With no contract, hadContracts stays false and no Operation is opened.
    if (cc.isEmpty())
        return e;
    e.hadContracts = true;
    Operation op(book, QStringLiteral("Feste Buchungen fortgeschrieben"), OperationKind::FixedCost);
    PaymentContinuation payments(book);
    const int total = cc.recordCount();
    int done = 0;
    for (cc.first(); !cc.eof(); cc.next(), ++done) {
        // progress gets the number done before each contract, then total of total once at the end.
        if (progress)
            progress(done, total);
        const QString name = cc.text(QStringLiteral("Beschreibung"));
        if (!payments.extend(contractSeries(cc), name, horizon, e))
            e.failed << name;
    }
    if (progress)
        progress(total, total);
    op.commit();
    return e;
}

Summary summary(Book& book, const Extension& e, const QDate& lastDate, const QDate& today) {
    Summary s;
    // An invalid last date, or one after today, gives 0 days. Exactly 1 day uses the singular
    // caption.
    const qint64 days = lastDate.isValid() ? std::max<qint64>(0, lastDate.daysTo(today)) : 0;
    s.caption =
        days == 1 ? QStringLiteral("automatische Buchung Festkosten  (letzte vor 1 Tag) + Infos")
                  : QStringLiteral("automatische Buchung Festkosten (letzte vor %1 Tagen) + Infos").arg(days);
    s.inactive =
        namesOf(book, QStringLiteral("select Beschreibung From Kundennummer_TB where inaktiv and "
                                     "KundenNr <> :Platzhalter order by Beschreibung collate GERMAN"));
    s.inactiveCaption = QStringLiteral("inaktive Kostenstellen (%1)").arg(s.inactive.size());
    s.fixedEnd =
        namesOf(book, QStringLiteral("select Beschreibung From Kundennummer_TB where not endlos and not "
                                     "inaktiv and KundenNr <> :Platzhalter order by Beschreibung "
                                     "collate GERMAN"));
    s.fixedEndCaption = QStringLiteral("Kostenstellen mit festen Vertragsende (%1)").arg(s.fixedEnd.size());
    s.columns = {QStringLiteral("Datum"), QStringLiteral("Summe"), QStringLiteral("Zyklus"),
                 QStringLiteral("Kostenstelle")};
    // One width for each of the four columns above, in the same order.
    s.widths = {85, 106, 126, 239};
    s.gridCaption = QStringLiteral("Automatisch durchgeführte Buchungen (%1)").arg(e.rows.size());
    s.failed = e.failed;
    s.failedCaption = QStringLiteral("Fehler bei Kostenstelle: (Buchungen manuell prüfen)");
    return s;
}

QString lastExtension(Book& book) {
    return SettingsRow::read(book).lastAutoBooking.trimmed();
}

void setLastExtension(Book& book, const QDate& date) {
    Operation op(book, QStringLiteral("Datum der festen Buchungen gesetzt"), OperationKind::FixedCost);
    // A false result from the write means there was no settings row to update, and it is reported
    // as a DbError.
    if (!SettingsRow::write(book, {{QStringLiteral("letzter_autoeintrag"), dateText(date)}}))
        throw DbError(QStringLiteral("Die Datenbank hat keine Einstellungszeile."));
    op.commit();
}

CloseRun extendAtClose(Book& book, int cycleMonths, bool showSummary, const QDateTime& now,
                       const Progress& progress) {
    CloseRun r;
    const QDate today = now.date();
    const QString stored = lastExtension(book);
    r.lastDate = stored;
    // The first run only records today as the last date and books nothing.
    if (stored.isEmpty()) {
        setLastExtension(book, today);
        r.outcome = CloseRun::Outcome::FirstDate;
        r.lastDate = dateText(today);
        return r;
    }
    // An unreadable date does not block the extension: running it again adds nothing twice.
    const QDate last = QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
    // For example, with cycleMonths 0 treated as 1, a last run on the 5th is due once now passes
    // midnight of the 5th one month later. An unreadable stored date is always due.
    const bool due =
        !last.isValid() || now > QDateTime(last.addMonths(std::max(1, cycleMonths)), QTime(0, 0));
    // Not due returns the default outcome with lastDate as it was stored.
    if (!due)
        return r;
    Operation op(book, QStringLiteral("Feste Buchungen fortgeschrieben"), OperationKind::FixedCost);
    r.extension = extendContracts(book, today, progress);
    // The date moves on only when there were contracts, so an empty book is checked again at the
    // next close.
    if (r.extension.hadContracts)
        setLastExtension(book, today);
    op.commit();
    if (!r.extension.hadContracts) {
        r.outcome = CloseRun::Outcome::NoContracts;
        r.notice =
            QStringLiteral("Information !, keine automatische Eintragung von festen Buchungen durchgeführt "
                           "(eventuell keine Kostenstellen und Firmen vorhanden)");
        return r;
    }
    r.outcome = CloseRun::Outcome::Extended;
    r.lastDate = dateText(today);
    if (showSummary)
        r.summary = summary(book, r.extension, last, today);
    r.notice =
        QStringLiteral("Sollten weitere Datenbanken mit Firmen und festen Kosten bestehen, bitte Programm "
                       "mit diesen Datenbanken einzeln beenden!");
    return r;
}

QString statusText(Book& book) {
    // Books without companies report no fixed bookings, whatever date is stored.
    if (Companies::count(book) > 0)
        return QStringLiteral("feste Buchungen zuletzt aktualisiert am:    ") + lastExtension(book);
    return QStringLiteral("Diese Datenbank hat keine festen Buchungen !");
}

} // namespace FixedCosts
