#include "money.h"

#include <QStringList>
#include <cmath>

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        return Money();
    return fromRaw(static_cast<std::int64_t>(std::llround(value * kScale)));
}

std::optional<Money> Money::parse(const QString& input) {
    QString t = input.trimmed();
    t.remove(QChar(0x20AC)).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // Decide the decimal separator: a comma when there is one; a point only when it is
    // the single separator and is followed by at most two digits (e.g. "12.5").
    int decimalPos = -1;
    const int commas = t.count(QLatin1Char(','));
    const int points = t.count(QLatin1Char('.'));
    if (commas > 1)
        return std::nullopt;
    if (commas == 1) {
        decimalPos = t.indexOf(QLatin1Char(','));
    } else if (points == 1 && t.size() - t.indexOf(QLatin1Char('.')) - 1 <= 2) {
        decimalPos = t.indexOf(QLatin1Char('.'));
    }
    QString intPart = decimalPos < 0 ? t : t.left(decimalPos);
    const QString fracPart = decimalPos < 0 ? QString() : t.mid(decimalPos + 1);
    // Thousands points must stand in groups of three.
    if (intPart.contains(QLatin1Char('.'))) {
        const QStringList groups = intPart.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (int i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return std::nullopt;
        intPart.remove(QLatin1Char('.'));
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    for (QChar c : intPart + fracPart)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    if (intPart.size() > 13)
        return std::nullopt;
    std::int64_t whole = intPart.isEmpty() ? 0 : intPart.toLongLong();
    // Four decimal places; a fifth digit rounds.
    QString frac = fracPart.left(5).leftJustified(5, QLatin1Char('0'));
    std::int64_t ten = frac.left(4).toLongLong();
    if (frac.at(4).unicode() >= '5')
        ++ten;
    std::int64_t raw = whole * kScale + ten;
    if (raw > kMaxRaw)
        return std::nullopt;
    return fromRaw(negative ? -raw : raw);
}

QString Money::toText(bool grouping, int decimals) const {
    std::int64_t v = m_raw < 0 ? -m_raw : m_raw;
    std::int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    // round half away from zero to the wanted decimals
    std::int64_t scaled = (v + divisor / 2) / divisor;
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const std::int64_t whole = scaled / unit;
    const std::int64_t frac = scaled % unit;
    QString digits = QString::number(whole);
    if (grouping)
        for (int i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char('.'));
    QString out = (m_raw < 0 && scaled != 0) ? QStringLiteral("-") : QString();
    out += digits;
    if (decimals > 0)
        out += QLatin1Char(',') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

QString Money::toCurrency(bool grouping) const {
    return toText(grouping) + QChar(0x00A0) + QChar(0x20AC);
}
