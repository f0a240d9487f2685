/*
 * Reads the two kinds of value the grouped month statements return: the month key and a summed
 * amount.
 */
#include "annualqueries.h"

#include "store/query.h"

#include <cmath>

namespace Analysis {

bool yearMonth(const QVariant& key, int* year, int* month) {
    const QString t = key.toString();
    if (t.size() != 7 || t.at(4) != QLatin1Char('-'))
        return false;
    bool a = false, b = false;
    *year = t.left(4).toInt(&a);
    *month = t.mid(5, 2).toInt(&b);
    return a && b && *month >= 1 && *month <= 12;
}

Money rawSum(const QVariant& value) {
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return Money::fromRaw(value.toLongLong());
    const double v = value.toDouble();
    // A sum returned as a real is rounded to the nearest raw unit; NaN or infinity gives a default
    // Money.
    return std::isfinite(v) ? Money::fromRaw(std::llround(v)) : Money();
}

} // namespace Analysis
