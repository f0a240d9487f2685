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
    QDate contractStart, contractEnd, firstPaymentDay, earliestCancellation;
};
WizardDefaults wizardDefaults(const QDate& today);
// A new contract start moves the first payment to it and the end 728 days after it.
WizardDefaults afterStartChanged(const WizardDefaults& d, const QDate& start);

struct NewCostCentre {
    QString name;
    QString customerNumber;
    qint64 company = 0; // 0: "noch keine Firma gewählt"
    bool taxRelevant = false;
    qint64 category = 0;
    qint64 subcategory = 1;
    qint64 interval = 2;
    QDate contractStart;
    bool endless = true; // "nicht bestimmt"
    QDate contractEnd;
    QDate earliestCancellation;
    bool watched = false;
    QString termText;
    QString info;
    bool income = false;
    QDate firstPaymentDay;
    QString amount; // as typed
};

// The wizard's checks, in its order: name or number empty, amount empty, company not
// chosen, then an amount that is no number (several commas) and an interval or category
// that does not exist. Empty when the wizard may go on.
QString wizardRefusal(Book& book, const NewCostCentre& n);

// The name and number the cost centre will get (a taken one gets _2, _3, …) with one
// notice for each that was changed.
struct Prepared {
    QString name;
    QString customerNumber;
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
    QString name; // the name stored, the new current cost centre
    QVector<qint64> bookings;
};
// Checks, renames, inserts the row and enters its payments (up to the contract end, or
// two years ahead without one), all in one transaction.
CreateResult create(Book& book, const NewCostCentre& n);

} // namespace CostCentres
