#pragma once

#include "store/book.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The wizard that creates a cost centre: whether it may open, its start values, its
// checks, the summary it shows, and the creation with the first payments.
namespace CostCentres {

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

} // namespace CostCentres
