#include "tapecalculator.h"

#include <algorithm>

namespace {

__extension__ typedef __int128 Int;

// A decimal number: mantissa / 10^scale.
struct Decimal {
    Int mantissa = 0;
    int scale = 0;
};

// An exact fraction with a positive denominator; every step checks for overflow.
struct Fraction {
    Int num = 0;
    Int den = 1;
};

const QString kTooLarge = QStringLiteral("Die Zahl ist zu groß für den Rechner.");

Int absolute(Int v) {
    return v < 0 ? -v : v;
}

Int gcd(Int a, Int b) {
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

std::optional<Int> power10(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i)
        if (__builtin_mul_overflow(p, Int(10), &p))
            return std::nullopt;
    return p;
}

std::optional<Fraction> reduced(Int num, Int den) {
    if (den == 0)
        return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Int g = gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return Fraction{num, den};
}

std::optional<Fraction> toFraction(Decimal d) {
    const auto den = power10(d.scale);
    if (!den)
        return std::nullopt;
    return reduced(d.mantissa, *den);
}

std::optional<Fraction> add(Fraction a, Fraction b, bool subtract) {
    Int x, y, den, num;
    if (__builtin_mul_overflow(a.num, b.den, &x) || __builtin_mul_overflow(b.num, a.den, &y) ||
        __builtin_mul_overflow(a.den, b.den, &den))
        return std::nullopt;
    if (subtract ? __builtin_sub_overflow(x, y, &num) : __builtin_add_overflow(x, y, &num))
        return std::nullopt;
    return reduced(num, den);
}

std::optional<Fraction> multiply(Fraction a, Fraction b) {
    // Cross-cancelling first keeps the products small.
    const Int g1 = std::max<Int>(gcd(a.num, b.den), 1);
    const Int g2 = std::max<Int>(gcd(b.num, a.den), 1);
    Int num, den;
    if (__builtin_mul_overflow(a.num / g1, b.num / g2, &num) ||
        __builtin_mul_overflow(a.den / g2, b.den / g1, &den))
        return std::nullopt;
    return reduced(num, den);
}

// Division by zero gives nothing; the callers tell it apart from overflow beforehand.
std::optional<Fraction> divide(Fraction a, Fraction b) {
    if (b.num == 0)
        return std::nullopt;
    return multiply(a, b.num < 0 ? Fraction{-b.den, -b.num} : Fraction{b.den, b.num});
}

// Rounds half away from zero to the given number of decimals.
std::optional<Decimal> roundTo(Fraction f, int decimals) {
    const auto p = power10(decimals);
    Int scaled;
    if (!p || __builtin_mul_overflow(f.num, *p, &scaled))
        return std::nullopt;
    Int q = scaled / f.den;
    const Int r = absolute(scaled % f.den);
    if (r >= f.den - r)
        q += scaled < 0 ? -1 : 1;
    return Decimal{q, decimals};
}

// Rounds as roundTo does, and gives nothing for a number the tape would not take back as
// input (more than 20 digits before the comma).
std::optional<Decimal> roundForTape(const std::optional<Fraction>& f, int decimals) {
    if (!f)
        return std::nullopt;
    const auto d = roundTo(*f, decimals);
    if (!d)
        return std::nullopt;
    const auto limit = power10(20 + d->scale);
    if (!limit || absolute(d->mantissa) >= *limit)
        return std::nullopt;
    return d;
}

// German notation without grouping and without trailing zeros: "19,75", "-20", "0,5".
QString format(Decimal d) {
    Int m = d.mantissa;
    int scale = d.scale;
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    if (m == 0)
        return QStringLiteral("0");
    const bool negative = m < 0;
    QString digits;
    for (Int v = absolute(m); v != 0; v /= 10)
        digits.prepend(QChar(static_cast<char16_t>(u'0' + static_cast<int>(v % 10))));
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
    if (scale > 0)
        digits.insert(digits.size() - scale, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A number as typed: sign, digits with optional thousands points in groups of three, a
// decimal comma. A euro sign and blanks around it are allowed, since amounts may be
// picked from the bookings list.
std::optional<Decimal> parseDecimal(const QString& input) {
    QString t = input;
    t.remove(QChar(0x20AC)).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0 && t.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return std::nullopt;
    QString whole = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    if (whole.contains(QLatin1Char('.'))) {
        const QStringList groups = whole.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return std::nullopt;
        whole.remove(QLatin1Char('.'));
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > 20 || fraction.size() > 18)
        return std::nullopt;
    Int m = 0;
    for (QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        m = m * 10 + (c.unicode() - u'0');
    }
    return Decimal{negative ? -m : m, static_cast<int>(fraction.size())};
}

QString invalidNumber(const QString& text) {
    return QStringLiteral("„%1“ ist keine gültige Zahl.").arg(text.trimmed());
}

std::optional<Fraction> parseFraction(const QString& text, QString* error) {
    const auto d = parseDecimal(text);
    if (!d) {
        *error = invalidNumber(text);
        return std::nullopt;
    }
    const auto f = toFraction(*d);
    if (!f)
        *error = kTooLarge;
    return f;
}

bool isOperator(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

bool isDigitOrComma(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',');
}

} // namespace

TapeCalculator::TapeCalculator(int decimals) {
    setDecimals(decimals);
}

void TapeCalculator::setDecimals(int decimals) {
    m_decimals = std::clamp(decimals, kMinDecimals, kMaxDecimals);
}

void TapeCalculator::setCurrentLine(int line) {
    m_current = std::clamp(line, 0, static_cast<int>(m_lines.size()) - 1);
}

void TapeCalculator::setText(const QString& text, int currentLine) {
    m_lines = text.split(QLatin1Char('\n'));
    setCurrentLine(currentLine);
}

void TapeCalculator::clearTape() {
    m_lines = QStringList{QString()};
    m_current = 0;
    m_error.clear();
}

void TapeCalculator::clearEntry() {
    m_lines[m_current].clear();
    m_error.clear();
}

bool TapeCalculator::type(QChar key) {
    if (key == QLatin1Char('p'))
        key = QLatin1Char('%');
    else if (key == QLatin1Char('.'))
        key = QLatin1Char(',');
    const bool digit = isDigitOrComma(key);
    // Blanks are not taken: the tape sets its own, and a typed one would drop an operator.
    if (!digit && !isOperator(key) && key != QLatin1Char('%'))
        return false;
    QString& line = m_lines[m_current];
    const QString before = line;
    if (!digit) {
        // A second operator replaces the first: drop the line's last character when it
        // ends with an operator and at most one blank.
        const qsizetype n = line.size();
        if ((n >= 1 && isOperator(line.at(n - 1))) ||
            (n >= 2 && line.at(n - 1) == QLatin1Char(' ') && isOperator(line.at(n - 2))))
            line.chop(1);
    } else if (line.size() > 1 && isOperator(line.back())) {
        line += QLatin1Char(' ');
    }
    if (isOperator(key)) {
        finishLine(key, before);
        return true;
    }
    m_lines[m_current] += key;
    return true;
}

void TapeCalculator::enter() {
    QString& line = m_lines[m_current];
    const QString before = line;
    const qsizetype n = line.size();
    if ((n >= 1 && isOperator(line.at(n - 1))) ||
        (n >= 2 && line.at(n - 1) == QLatin1Char(' ') && isOperator(line.at(n - 2))))
        line.chop(1);
    finishLine(QLatin1Char('\n'), before);
}

// Enter or an operator key on the current line: a line that holds "a op b" is computed
// and the result continues the tape; otherwise the key simply goes onto the tape.
void TapeCalculator::finishLine(QChar key, const QString& before) {
    QString& line = m_lines[m_current];
    if (!line.isEmpty())
        line += QLatin1Char(' ');
    // A leading minus belongs to the first number, so the operator is looked for from
    // the second character on ("-" from the third, as "-5" cannot hold a subtraction).
    QChar op;
    for (QChar candidate : {u'+', u'-', u'*', u'/'})
        if (line.indexOf(candidate, candidate == u'-' ? 2 : 1) >= 0)
            op = candidate;
    if (op.isNull()) {
        m_error.clear();
        if (key == QLatin1Char('\n')) {
            m_lines.insert(m_current + 1, QString());
            ++m_current;
        } else {
            line += key;
        }
        return;
    }
    const qsizetype at = line.indexOf(op, 1);
    const QString a = line.left(at).trimmed();
    const QString b = line.mid(at + 1).trimmed();
    if (a.isEmpty() || b.isEmpty()) {
        // An incomplete line is no error: the operator key is typed as usual.
        m_error.clear();
        if (key != QLatin1Char('\n'))
            line += key;
        return;
    }
    const Result result = compute(a, op, b, m_decimals);
    if (!result.ok()) {
        // The line stays as it was and the key is swallowed, so it can be mended.
        line = before;
        m_error = result.error;
        return;
    }
    m_error.clear();
    const QString shown = key == QLatin1Char('\n') ? result.value : result.value + QLatin1Char(' ');
    m_lines << shown << QString() << shown;
    m_current = static_cast<int>(m_lines.size()) - 1;
    storeResult(result.value);
    if (key != QLatin1Char('\n'))
        m_lines[m_current] += key;
}

void TapeCalculator::storeResult(const QString& value) {
    const QString unsignedValue = value.startsWith(QLatin1Char('-')) ? value.mid(1) : value;
    auto empty = std::find_if(m_memory.begin(), m_memory.end(), [](const QString& m) { return m.isEmpty(); });
    if (empty != m_memory.end()) {
        *empty = unsignedValue;
    } else {
        std::rotate(m_memory.begin(), m_memory.begin() + 1, m_memory.end());
        m_memory.back() = unsignedValue;
    }
    m_transfer = value;
}

void TapeCalculator::backspace() {
    QString& line = m_lines[m_current];
    if (!line.isEmpty()) {
        line.chop(1);
    } else if (m_current > 0) {
        m_lines.removeAt(m_current);
        --m_current;
    }
}

void TapeCalculator::appendValue(const QString& value) {
    m_lines[m_current] += QLatin1Char(' ') + value;
}

QString TapeCalculator::memory(int index) const {
    return index >= 0 && index < kMemoryCount ? m_memory[static_cast<std::size_t>(index)] : QString();
}

QString TapeCalculator::memoryCaption(int index) const {
    const QString value = memory(index);
    return value.isEmpty() ? QStringLiteral("Mem %1").arg(index + 1) : value;
}

bool TapeCalculator::recallMemory(int index) {
    const QString value = memory(index);
    if (value.isEmpty())
        return false;
    appendValue(value);
    m_transfer = value;
    return true;
}

void TapeCalculator::clearMemory() {
    m_memory.fill(QString());
    m_transfer.clear();
}

QString TapeCalculator::transferCaption() const {
    return m_transfer.isEmpty() ? QStringLiteral("Eintragen") : m_transfer + QStringLiteral(" / Eintragen");
}

std::optional<Money> TapeCalculator::transferAmount() const {
    if (m_transfer.isEmpty())
        return std::nullopt;
    return Money::parse(m_transfer);
}

TapeCalculator::Result TapeCalculator::compute(const QString& a, QChar op, const QString& b, int decimals) {
    decimals = std::clamp(decimals, kMinDecimals, kMaxDecimals);
    Result out;
    const auto left = parseFraction(a, &out.error);
    if (!left)
        return out;
    QString right = b.trimmed();
    const qsizetype percent = right.indexOf(QLatin1Char('%'));
    std::optional<Fraction> rightValue;
    if (percent >= 0) {
        if (!right.mid(percent + 1).trimmed().isEmpty()) {
            out.error = invalidNumber(right);
            return out;
        }
        rightValue = parseFraction(right.left(percent), &out.error);
        if (rightValue)
            rightValue = divide(*rightValue, Fraction{100, 1});
    } else {
        rightValue = parseFraction(right, &out.error);
    }
    if (!out.error.isEmpty())
        return out;
    if (!rightValue) {
        out.error = kTooLarge;
        return out;
    }
    std::optional<Fraction> value;
    switch (op.unicode()) {
    case u'+':
        value = add(*left, *rightValue, false);
        break;
    case u'-':
        value = add(*left, *rightValue, true);
        break;
    case u'*':
        value = multiply(*left, *rightValue);
        break;
    case u'/':
        if (rightValue->num == 0) {
            out.error = QStringLiteral("Division durch 0 ist nicht möglich.");
            return out;
        }
        value = divide(*left, *rightValue);
        break;
    default:
        out.error = QStringLiteral("Unbekannte Rechenart „%1“.").arg(op);
        return out;
    }
    const auto rounded = roundForTape(value, decimals);
    if (!rounded) {
        out.error = kTooLarge;
        return out;
    }
    out.value = format(*rounded);
    return out;
}

namespace {

struct VatInput {
    Fraction amount;
    Fraction rate; // as a fraction of 1 (19 % = 19/100)
};

// Both amount fields skip an empty text or a lone comma; anything else is taken to four
// decimals, as a booking amount would be.
std::optional<VatInput> readVatInput(const QString& amount, const QString& rate, QString* error) {
    const QString a = amount.trimmed();
    const QString r = rate.trimmed();
    const auto value = parseDecimal(a);
    if (!value) {
        *error = invalidNumber(a);
        return VatInput{};
    }
    const auto fraction = toFraction(*value);
    const auto four = fraction ? roundTo(*fraction, 4) : std::nullopt;
    const auto taken = four ? toFraction(*four) : std::nullopt;
    const auto rateValue = r.isEmpty() ? std::optional<Decimal>(Decimal{19, 0}) : parseDecimal(r);
    if (!rateValue) {
        *error = QStringLiteral("„%1“ ist kein gültiger Mehrwertsteuersatz.").arg(r);
        return VatInput{};
    }
    const auto rateFraction = toFraction(*rateValue);
    const auto share = rateFraction ? divide(*rateFraction, Fraction{100, 1}) : std::nullopt;
    if (!taken || !share) {
        *error = kTooLarge;
        return VatInput{};
    }
    return VatInput{*taken, *share};
}

bool skipVatField(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QStringLiteral(",");
}

} // namespace

std::optional<TapeCalculator::VatAmounts> TapeCalculator::fromNet(const QString& net, const QString& rate,
                                                                  int decimals) {
    if (skipVatField(net))
        return std::nullopt;
    decimals = std::clamp(decimals, kMinDecimals, kMaxDecimals);
    VatAmounts out;
    out.net = net;
    const auto in = readVatInput(net, rate, &out.error);
    if (!out.error.isEmpty())
        return out;
    const auto factor = add(Fraction{1, 1}, in->rate, false);
    const auto gross = factor ? multiply(in->amount, *factor) : std::nullopt;
    const auto vat = multiply(in->amount, in->rate);
    const auto grossRounded = roundForTape(gross, decimals);
    const auto vatRounded = roundForTape(vat, decimals);
    if (!grossRounded || !vatRounded) {
        out.error = kTooLarge;
        return out;
    }
    out.gross = format(*grossRounded);
    out.vat = format(*vatRounded);
    return out;
}

std::optional<TapeCalculator::VatAmounts> TapeCalculator::fromGross(const QString& gross, const QString& rate,
                                                                    int decimals) {
    if (skipVatField(gross))
        return std::nullopt;
    decimals = std::clamp(decimals, kMinDecimals, kMaxDecimals);
    VatAmounts out;
    out.gross = gross;
    const auto in = readVatInput(gross, rate, &out.error);
    if (!out.error.isEmpty())
        return out;
    const auto factor = add(Fraction{1, 1}, in->rate, false);
    if (factor && factor->num == 0) {
        out.error = QStringLiteral("Division durch 0 ist nicht möglich.");
        return out;
    }
    // The tax is taken from the exact net, not from the rounded one.
    const auto net = factor ? divide(in->amount, *factor) : std::nullopt;
    const auto vat = net ? multiply(*net, in->rate) : std::nullopt;
    const auto netRounded = roundForTape(net, decimals);
    const auto vatRounded = roundForTape(vat, decimals);
    if (!netRounded || !vatRounded) {
        out.error = kTooLarge;
        return out;
    }
    out.net = format(*netRounded);
    out.vat = format(*vatRounded);
    return out;
}

QString TapeCalculator::nextVatRate(const QString& rate) {
    const QString r = rate.trimmed();
    if (r.isEmpty() || r == QStringLiteral("7"))
        return QStringLiteral("19");
    if (r == QStringLiteral("19"))
        return QStringLiteral("7");
    return rate;
}

bool TapeCalculator::acceptsAmountKey(const QString& text, QChar key) {
    if (key == QLatin1Char('\b') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return true;
    return key == QLatin1Char(',') && !text.contains(QLatin1Char(','));
}
