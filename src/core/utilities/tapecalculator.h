#pragma once

#include "app/money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The adding-machine tape behind the calculator window: the typing rules, the result that
// follows a complete line, nine memories and the value handed to a booking. Numbers are
// exact decimals; every result is rounded half away from zero to the chosen places, so a
// cent never goes astray the way it does in binary floating point.
class TapeCalculator {
public:
    static constexpr int kMemoryCount = 9;
    static constexpr int kMinDecimals = 2;
    static constexpr int kMaxDecimals = 6;

    explicit TapeCalculator(int decimals = kMinDecimals);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals); // clamped to 2..6

    // The tape, one entry per line. Typing works at the end of the current line; results
    // are appended at the end of the tape, which then becomes the current line.
    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    int currentLine() const { return m_current; }
    void setCurrentLine(int line);
    // Takes over the tape after edits the window made itself (deleting, pasting).
    void setText(const QString& text, int currentLine);
    void clearTape();  // "Clear Rechner" / "C"
    void clearEntry(); // empties the current line only

    // One typed character: a digit, ",", one of "+-*/", "p" or "%" (percent); "."
    // counts as ",". Returns false for a key the tape does not take.
    bool type(QChar key);
    // Enter: a complete line is computed; any other line is ended and a new one started.
    void enter();
    void backspace();

    // The German message of the last line that could not be computed; empty after a
    // line that could.
    QString error() const { return m_error; }

    // Appends a blank and the text to the current line (an amount picked elsewhere).
    void appendValue(const QString& value);

    // Memories, counted from 0. An unused memory holds an empty text.
    QString memory(int index) const;
    QString memoryCaption(int index) const; // "Mem 1" ... or the value
    // Appends the memory's value to the current line and offers it for transfer; false
    // (and nothing changes) for an unused memory.
    bool recallMemory(int index);
    void clearMemory(); // "Clear Mem": all memories and the transfer value

    // The value for the booking window's amount field.
    QString transferValue() const { return m_transfer; }
    QString transferCaption() const; // "Eintragen" or value + " / Eintragen"
    std::optional<Money> transferAmount() const;

    // One computation "a op b" with op one of "+-*/"; "%" at the end of b divides it by
    // 100. Gives the value in German notation without trailing zeros ("19,75", "-20"),
    // or an error message.
    struct Result {
        QString value;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };
    static Result compute(const QString& a, QChar op, const QString& b, int decimals);

    // The net/gross converter. Nothing (no result, no error) for an empty field or a
    // lone ","; an empty rate counts as 19. Amounts are taken to four decimals first.
    struct VatAmounts {
        QString net;
        QString gross;
        QString vat;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };
    static std::optional<VatAmounts> fromNet(const QString& net, const QString& rate, int decimals);
    static std::optional<VatAmounts> fromGross(const QString& gross, const QString& rate, int decimals);
    // A click into the rate field: "19" and "7" swap, empty becomes "19", others stay.
    static QString nextVatRate(const QString& rate);
    // The amount fields take digits, one "," and Backspace ('\b').
    static bool acceptsAmountKey(const QString& text, QChar key);

private:
    void finishLine(QChar key, const QString& before);
    void storeResult(const QString& value);

    QStringList m_lines{QString()};
    int m_current = 0;
    int m_decimals = kMinDecimals;
    std::array<QString, kMemoryCount> m_memory;
    QString m_transfer;
    QString m_error;
};
