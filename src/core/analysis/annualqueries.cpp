#include "annualqueries.h"

#include "store/query.h"

#include <cmath>

namespace Analysis {

std::optional<qint64> mainNumber(Book& book, const QString& name) {
    Query q(book, QStringLiteral("select KategorieNr from Hauptkat where Hauptkategorie = :Hauptkategorie"));
    q.bind(QStringLiteral("Hauptkategorie"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<qint64> subNumber(Book& book, const QString& name, qint64 mainNr) {
    Query q(
        book,
        QStringLiteral(
            "select Nr from Unterkat where Unterkategorie = :Unterkategorie and Kategorienr = :Kategorienr"));
    q.bind(QStringLiteral("Unterkategorie"), name);
    q.bind(QStringLiteral("Kategorienr"), mainNr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.value(0).toLongLong();
}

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
    return std::isfinite(v) ? Money::fromRaw(std::llround(v)) : Money();
}

} // namespace Analysis
