#pragma once

#include "store/book.h"

#include <QString>

// The remarks of a cost centre (Infos), edited in place on the tab.
namespace CostCentres {

void setRemarks(Book& book, qint64 nr, const QString& info);
QString remarksQuestion(const QString& name);

} // namespace CostCentres
