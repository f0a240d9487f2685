#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// An amount of money as a 64-bit count of ten-thousandths of a euro. Every step rounds
// to the nearest ten-thousandth; sums never pass through double.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) {
        Money m;
        m.m_raw = raw;
        return m;
    }
    static Money fromDouble(double value);
    static Money fromCents(std::int64_t cents) { return fromRaw(cents * 100); }

    // Parses a German amount ("1.234,56", "-12,5", ",5", "12.5" with a point as the only
    // separator and at most two decimals is read as a decimal point too). Empty or
    // malformed text, or an amount beyond the range, gives nothing.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }

    Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money operator-() const { return fromRaw(-m_raw); }
    Money& operator+=(Money o) {
        m_raw += o.m_raw;
        return *this;
    }
    Money& operator-=(Money o) {
        m_raw -= o.m_raw;
        return *this;
    }
    Money abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }
    auto operator<=>(const Money&) const = default;

    // "1.234,50 €" (a non-breaking space before the sign); grouping can be switched off.
    QString toCurrency(bool grouping = true) const;
    // "1.234,50" without the sign.
    QString toText(bool grouping = true, int decimals = 2) const;

    // The largest amount a booking may hold; larger ones are refused at input.
    static constexpr std::int64_t kMaxRaw = 1'000'000'000'000LL * kScale; // one trillion euro

private:
    std::int64_t m_raw = 0;
};
