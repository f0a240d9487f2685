#pragma once

#include "app/money.h"
#include "categories/categorytreedata.h"
#include "store/book.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Cost centres (Kundennummer_TB): contracts and customer accounts with one company, a
// category pair and a payment interval, whose payments are bookings booked ahead. Row 1
// "Keine Angabe" stands for "no cost centre"; it is never listed, counted or changed.
//
// Reads throw DbError when the book cannot be read. Writes check first and return the
// German text the window shows; a refused write changes nothing, and every write of
// more than one statement runs in one transaction.
namespace CostCentres {

constexpr qint64 kPlaceholder = 1;

struct CostCentre {
    qint64 nr = 0; // KundenNr
    qint64 adressenId = 1;
    QString kundennummer;
    QString beschreibung;
    bool einnahmen = false;
    QString infos;
    QDate vertragsbeginn;
    QDate vertragsende; // invalid while endlos
    QDate ersterzahltag;
    QDate timerdatum; // invalid when no reminder is set
    bool endlos = false;
    qint64 hauptkatId = 0;
    qint64 unterkatId = 1;
    qint64 fristId = 2;
    bool inaktiv = false;
    bool steuerrelevant = false;
    qint64 ordnung = 0;
    qint64 registerId = 0;
    QString dokumentname;
    bool ueberwachen = false;
    QDate fruehstkuendigung; // invalid when not entered
    QString laufzeittxt;
    int kuendigmonat = 0; // 0 when not entered
    int kuendigjahr = 0;
    qint64 merkzettelId = 0;
    // Names of what the numbers point to (empty where a reference does not resolve).
    QString firma;
    QString hauptkategorie;
    QString unterkategorie;
    QString zahlungsweise;
};

// --- the list --------------------------------------------------------------------------

struct ListFilter {
    enum class Kind {
        All,          // "Alle Kostenstellen anzeigen"
        Inactive,     // "inaktive"
        FixedEnd,     // "festes Vertragsende"
        TaxRelevant,  // "steuerrelevante"
        Interval,     // an interval name
        MainCategory, // a main category
        SubCategory,  // a sub-category of a main category
        Company,      // the cost centres of one company
    };
    Kind kind = Kind::All;
    bool hideInactive = false; // "inaktive ausblenden"
    qint64 fristId = 0;
    qint64 hauptkatId = 0;
    qint64 unterkatId = 0;
    qint64 adressenId = 0;
};
// The filter a node of the cost-centre tree stands for; parentText is the main category
// of a sub-category node. Nothing for a blank node or an unknown name.
std::optional<ListFilter> filterForNode(Book& book, CategoryNode::Kind kind, const QString& text,
                                        const QString& parentText, bool hideInactive);
// Names in German order.
QStringList names(Book& book, const ListFilter& filter);
// Cost centres but the placeholder.
int count(Book& book);
// "Kostenstellenübersicht  (3 gezeigt, von 7 Kostenstellen)"
QString overviewText(int shown, int total);
// The cost centre to show after the list was refilled: the current one when it is
// listed, else the first entry; an empty list keeps the current name.
QString currentAfterRefill(const QStringList& listed, const QString& current);

// --- one cost centre ---------------------------------------------------------------------

std::optional<CostCentre> find(Book& book, const QString& beschreibung);
std::optional<CostCentre> read(Book& book, qint64 nr);

// Name → number and back. Nothing when there is no such cost centre; DbError when the
// book cannot be read, never the placeholder in its place.
std::optional<qint64> kostenstellennamezunummer(Book& book, const QString& beschreibung);
std::optional<QString> kostenstellennummerzuname(Book& book, qint64 nr);

// Texts of the detail panel.
QString cancellationText(const CostCentre& c); // "3 / 2027", "n.v." when both are empty
QString stateText(const CostCentre& c);        // "aktiv" / "inaktiv"
QString bookingsCaption(bool einnahmen);       // "Eingetragene Einnahmen" / "… Ausgaben"
QString amountCaption(bool einnahmen);         // "Einnahme:" / "Ausgabe:"
QString noCostCentreSelected();                // "Es wurde keine Kostenstelle ausgewählt! "

// --- the wizard --------------------------------------------------------------------------

// Why the wizard cannot open (no main category, no company), or empty. openCompanies
// tells whether the tab "Firmen" should open instead of the category dialog.
struct WizardBlock {
    QString message;
    bool openCompanies = false;
};
WizardBlock wizardBlock(Book& book);

// Start values of the wizard for a day.
struct WizardDefaults {
    QDate vertragsbeginn, vertragsende, ersterzahltag, fruehstkuendigung;
};
WizardDefaults wizardDefaults(const QDate& today);
// A new contract start moves the first payment to it and the end 728 days after it.
WizardDefaults afterStartChanged(const WizardDefaults& d, const QDate& start);

struct NewCostCentre {
    QString beschreibung;
    QString kundennummer;
    qint64 adressenId = 0; // 0: "noch keine Firma gewählt"
    bool steuerrelevant = false;
    qint64 hauptkatId = 0;
    qint64 unterkatId = 1;
    qint64 fristId = 2;
    QDate vertragsbeginn;
    bool endlos = true; // "nicht bestimmt"
    QDate vertragsende;
    QDate fruehstkuendigung;
    bool ueberwachen = false;
    QString laufzeittxt;
    QString infos;
    bool einnahme = false;
    QDate ersterzahltag;
    QString amount; // as typed
};

// The wizard's checks, in its order: name or number empty, amount empty, company not
// chosen, then an amount that is no number (several commas) and an interval or category
// that does not exist. Empty when the wizard may go on.
QString wizardRefusal(Book& book, const NewCostCentre& n);

// The name and number the cost centre will get (a taken one gets _2, _3, …) with one
// notice for each that was changed.
struct Prepared {
    QString beschreibung;
    QString kundennummer;
    QStringList notices;
};
Prepared prepare(Book& book, const NewCostCentre& n);

// The rows of the summary dialog: label and value, blank rows as two empty texts.
QVector<QPair<QString, QString>> summaryRows(Book& book, const NewCostCentre& n, const Prepared& p);

struct CreateResult {
    bool ok = false;
    QString message;     // refusal or save error
    QStringList notices; // renaming notices
    qint64 nr = 0;
    QString beschreibung; // the name stored, the new current cost centre
    QVector<qint64> bookings;
};
// Checks, renames, inserts the row and enters its payments (up to the contract end, or
// two years ahead without one), all in one transaction.
CreateResult create(Book& book, const NewCostCentre& n);

// --- the edit dialog -----------------------------------------------------------------------

struct Edit {
    QString beschreibung;
    QString kundennummer;
    qint64 adressenId = 1;
    bool steuerrelevant = false;
    qint64 hauptkatId = 0;
    qint64 unterkatId = 1;
    QDate vertragsbeginn;
    bool noCancellationDate = false; // "Noch kein Datum eingetragen"
    QDate fruehstkuendigung;
    bool ueberwachen = false;
    QString laufzeittxt;
    qint64 merkzettelId = 0;
    bool inaktiv = false;
};
Edit editFrom(const CostCentre& c);
// Empty name or number, a name or number another cost centre has, an unknown company or
// category: the refusal text, else empty.
QString editRefusal(Book& book, qint64 nr, const Edit& e);
// Writes the row and moves every booking of the cost centre to its categories; returns
// the refusal (nothing written) or empty.
QString update(Book& book, qint64 nr, const Edit& e);
// Switches a cost centre inactive or back.
void setInactive(Book& book, qint64 nr, bool inaktiv);

// Note sheets to link: ID and name in tab order; "kein Merkzettel" is id 0.
QVector<QPair<qint64, QString>> noteSheets(Book& book);
QString noNoteSheet(); // "kein Merkzettel"
// The sheet's name; empty for 0 or a sheet that is gone.
QString noteSheetName(Book& book, qint64 id);
// "    Springe zum Merkzettel: Name" / "    Springe zum Merkzettel:         n.v."
QString noteButtonCaption(const QString& sheetName);
QString noteMenuText(const QString& sheetName); // "Zum Merkzettel: " + name
// Asked when the note button is used without a linked sheet.
QString noNoteSheetQuestion();

// --- remarks -------------------------------------------------------------------------------

void setRemarks(Book& book, qint64 nr, const QString& infos);
QString remarksQuestion(const QString& name);

// --- contract end --------------------------------------------------------------------------

// The date the end dialog starts at: today, or the contract start when today is earlier.
QDate endDialogStart(const CostCentre& c, const QDate& today);
QString endDialogCaption(const QString& name); // "Vertragsende setzen: " + name
QString setEndQuestion(const QString& name, const QDate& end);
QString liftEndQuestion(const QString& name);
// Sets the end and deletes the payments after it (those on the end date stay). Refused
// (text returned) for a date before the contract start.
QString setEnd(Book& book, qint64 nr, const QDate& end);
// Lifts the end; no payment is added until the next extension.
void liftEnd(Book& book, qint64 nr);

// --- deleting ------------------------------------------------------------------------------

// True when a booking points to the cost centre.
bool zahlungvorhanden(Book& book, qint64 nr);
QString deleteRefusal(Book& book, qint64 nr);
QString deleteQuestion(const QString& name);
// Deletes when no booking points to it; returns the refusal otherwise.
QString remove(Book& book, qint64 nr);

// --- the cost centre's bookings -----------------------------------------------------------

struct Payment {
    qint64 nr = 0;
    QDate date;
    Money amount; // signed
    qint64 adressenId = 1;
};
struct Payments {
    QVector<Payment> rows; // by date
    Money total;
    int cursor = 0; // the first booking of the selected month (see initialCursor)
    // Footer headers of the grid: the count under "Zahlungsdatum", the sum under "Summe".
    static QString countHeader() { return QStringLiteral("Einträge"); }
    static QString totalHeader() { return QStringLiteral("ges.Summe"); }
};
// All bookings of the cost centre, or those of one company ("Nur die Rechnungen von
// dieser Firma zeigen"); the cursor on the first booking of month/year.
Payments payments(Book& book, qint64 nr, int month, int year, std::optional<qint64> adressenId = {});
// The first booking of the selected month, or of a later year, or the row count.
int initialCursor(const QVector<Payment>& rows, int month, int year);
QString filterButtonCaption(bool filtered); // "Nur die Rechnungen …" / "Alle Rechnungen …"
// Companies of the cost centre's bookings, highest number first.
QVector<QPair<qint64, QString>> bookingCompanies(Book& book, qint64 nr);
// Gives one booking another company.
QString reassignQuestion(const Payment& p, const QString& firma);
// DbError when the company does not exist.
void reassignBooking(Book& book, qint64 bookingNr, qint64 adressenId);
// "Löschen ab: ": deletes the bookings on and after from; returns their numbers.
QString deleteFromQuestion(const QDate& from);
QString deleteFromMenuText(const QDate& date); // "Löschen ab: D  (inkl.D)"
QVector<qint64> deleteFrom(Book& book, qint64 nr, const QDate& from);

// Documents linked to the cost centre, in their order: full paths.
QStringList documents(Book& book, qint64 nr);
// The documents box: file names (or the one "add" entry), its caption and position label.
struct DocumentsBox {
    QStringList entries;
    QString caption;  // "Unterlagen (2):"
    QString position; // "1 von 2" / "0 von 0"
};
DocumentsBox documentsBox(const QStringList& paths);

// --- the watched view --------------------------------------------------------------------

struct WatchFilter {
    enum class Kind { All, Interval, MainCategory, SubCategory, WithTimer, WithoutTimer };
    Kind kind = Kind::All;
    QString zahlungsweise;
    QString hauptkategorie;
    QString unterkategorie;
};
// The selection a node of the watch tree stands for; nothing for a blank node.
std::optional<WatchFilter> watchFilterForNode(CategoryNode::Kind kind, const QString& text,
                                              const QString& parentText);
// Watched, active cost centres of the selection, by earliest cancellation date.
QVector<CostCentre> watched(Book& book, const WatchFilter& f);
// Header of the name column and footer of the number column.
QPair<QString, QString> watchCaptions(const WatchFilter& f);
// Where the calendar goes for a row: the reminder date, else a year after the start.
QDate watchCalendarDate(const CostCentre& c);
QString timerButtonCaption(const CostCentre& c); // "Timer löschen" / "Timer setzen"
QString noWatchData();                           // "Keine Daten vorhanden!"
QString setTimerQuestion(const QString& name, const QDate& date);
QString clearTimerQuestion(const QString& name);
// Sets the reminder date, or clears it with an invalid date.
void setTimer(Book& book, qint64 nr, const QDate& date);

} // namespace CostCentres
