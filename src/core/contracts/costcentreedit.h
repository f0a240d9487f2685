#pragma once

#include "costcentre.h"

#include <QDate>
#include <QString>

// Changing a cost centre: the edit dialog's values, its checks and the write that moves
// the cost centre's bookings along; switching it inactive.
namespace CostCentres {

struct Edit {
    QString name;
    QString customerNumber;
    qint64 company = 1;
    bool taxRelevant = false;
    qint64 category = 0;
    qint64 subcategory = 1;
    QDate contractStart;
    bool noCancellationDate = false; // "Noch kein Datum eingetragen"
    QDate earliestCancellation;
    bool watched = false;
    QString termText;
    qint64 noteSheet = 0;
    bool inactive = false;
};
Edit editFrom(const CostCentre& c);
// Empty name or number, a name or number another cost centre has, an unknown company or
// category: the refusal text, else empty.
QString editRefusal(Book& book, qint64 nr, const Edit& e);
// Writes the row and moves every booking of the cost centre to its categories; returns
// the refusal (nothing written) or empty.
QString update(Book& book, qint64 nr, const Edit& e);
// Switches a cost centre inactive or back.
void setInactive(Book& book, qint64 nr, bool inactive);

} // namespace CostCentres
