#pragma once

#include "app/money.h"
#include "store/book.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// Fixed costs booked ahead: the series of payments of a cost centre, the change of a
// series from one payment on, and the extension of contracts without end when the
// program closes.
namespace FixedCosts {

// Months a contract without end is booked ahead.
constexpr int kHorizonMonths = 24;

// The payments of one cost centre.
struct Series {
    bool endless = false;
    bool income = false;
    Money amount; // the sign is set from income
    qint64 costCentreNr = 1;
    qint64 companyNr = 1;
    qint64 subcategory = 1;
    qint64 category = 0;
    qint64 interval = 2;
    QDate end;   // ignored for an endless series
    QDate first; // the first payment day; every later date is counted from it
};

// The dates of a series: first, then every step of months counted from first while on or
// before the last day (first plus 24 months for an endless one). The first payment is
// always there; an interval without step gives no dates.
QVector<QDate> seriesDates(const Series& s);
// Enters the series in one transaction; a failure leaves no booking of it behind.
// Returns the new booking numbers.
QVector<qint64> enterSeries(Book& book, const Series& s);

// The amount a typed text stands for, signed by direction; nothing (and the reason) for
// an empty text or one that is no number.
std::optional<Money> amountFromText(const QString& text, bool income, QString* error = nullptr);

// --- changing a series from one payment on ---------------------------------------------

struct ChangeDialog {
    bool found = false; // the cost centre exists
    QString caption;    // "Datum / Summe ändern: " + name
    bool hasPayment = false;
    QString oldDate;   // "altes Datum: " value, "n.v." without payment
    QString oldAmount; // "alte Summe: " value, "n.v." without payment
    QString interval;  // the interval's label
    QDate start;       // the date picker starts here: the old date, or today
};
// The dialog for the payment under the grid's cursor (none: the cost centre has none).
ChangeDialog changeDialog(Book& book, qint64 costCentreNr, std::optional<qint64> bookingNr,
                          const QDate& today);
// "Summe:" for the typed amount: the currency text, negative for an expense contract,
// "0,00 €" while empty.
QString newAmountText(const QString& typed, bool income);
// "Es wurde noch keine Summe angegeben!" or the reason the amount is no number; empty
// when the amount can be used.
QString changeRefusal(const QString& typed);
QString changeQuestion(const QDate& newDate, const QString& interval, const QString& amountText);
// Popup entry of the bookings grid: "Summe/Datum ab: D ändern (inkl.D)".
QString changeMenuText(const QDate& date);

struct ChangeResult {
    bool ok = false;
    QString message;
    QVector<qint64> deleted;
    QVector<qint64> entered;
};
// Deletes the payments from the earlier of the old and the new date on and enters the
// series anew from newDate with the new amount, in one transaction. oldDate is the
// payment the change starts from (none: today).
ChangeResult changeSeries(Book& book, qint64 costCentreNr, std::optional<QDate> oldDate, const QDate& newDate,
                          const QString& amountText, const QDate& today);

// --- the extension at program end ------------------------------------------------------

struct ExtensionRow {
    QDate date;
    Money amount;
    QString interval; // the step's name ("monatlich" …)
    QString name;     // the cost centre
    qint64 bookingNr = 0;
};
struct Extension {
    bool hadContracts = false;  // an active contract without end exists
    QVector<ExtensionRow> rows; // the bookings entered
    QStringList failed;         // contracts without any booking
};
// How far a long run has come: contracts done of all.
using Progress = std::function<void(int done, int total)>;

// Extends every active contract without end up to 24 months after today, each from its
// latest booking on the day its series is anchored on, in one transaction. Running it
// again adds only what is missing.
Extension extendContracts(Book& book, const QDate& today, const Progress& progress = {});

// The summary dialog after an extension.
struct Summary {
    QString caption;
    QStringList inactive;
    QString inactiveCaption;
    QStringList fixedEnd;
    QString fixedEndCaption;
    QStringList columns; // "Datum", "Summe", "Zyklus", "Kostenstelle"
    QVector<int> widths; // 85, 106, 126, 239
    QString gridCaption; // "Automatisch durchgeführte Buchungen (n)"
    QStringList failed;
    QString failedCaption; // "Fehler bei Kostenstelle: (Buchungen manuell prüfen)"
};
// lastDate: the previous extension; days counts the days since it.
Summary summary(Book& book, const Extension& e, const QDate& lastDate, const QDate& today);

// What the close of the main window does.
struct CloseRun {
    enum class Outcome {
        NotDue,      // the cycle has not passed; nothing happened
        FirstDate,   // no date was stored yet: today was stored, nothing booked
        Extended,    // the extension ran; today was stored
        NoContracts, // no active contract without end; the date stays
    };
    Outcome outcome = Outcome::NotDue;
    QString lastDate; // the date in force afterwards ("dd.MM.yyyy"), for "letztercheck"
    Extension extension;
    std::optional<Summary> summary; // when asked for and the extension ran
    QString notice;                 // the closing information text, if any
};
// cycleMonths: "autozyklus" (1, 2 or 3); showSummary: "auswertungzeigen".
CloseRun extendAtClose(Book& book, int cycleMonths, bool showSummary, const QDateTime& now,
                       const Progress& progress = {});

// The stored date of the last extension ("dd.MM.yyyy", empty when none).
QString lastExtension(Book& book);
void setLastExtension(Book& book, const QDate& date);
// The status text of the bookings tab.
QString statusText(Book& book);

} // namespace FixedCosts
