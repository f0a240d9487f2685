#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The fuel log of a book: "<book>_Tankdaten.txt" in the program home. Each fill-up is a
// block of lines (an empty line, "zuletzt getankt am:  " + date, an empty line,
// "Km Startwert:   " + start, an empty line, "Km Endwert:    " + end + "   /   getankt: "
// + litres + " Liter", an empty line, "Strecke:  " + distance + " km    Verbrauch:  " +
// consumption + " Liter/100km"); new fill-ups are appended, so the file keeps the history
// and its last block is the latest. Lines are read by their prefixes, not by position.
namespace FuelLog {

struct Entry {
    QDate date;
    QString dateText;           // as written, for a date that does not parse
    QString start, end, litres; // as typed; empty when not given
    QString distance;           // whole kilometres, empty when not given
    QString consumption;        // litres per 100 km ("7", "7,14"); empty when not computed
};

// "Talerwerk.mdb" -> "Talerwerk_Tankdaten.txt"; the file's place in the program home.
QString fileName(const QString& bookFileName);
QString path(const QString& homeFolder, const QString& bookFileName);

// The fill-ups of a file's (or a remark's) lines, oldest first.
QVector<Entry> parse(const QStringList& lines);
struct Log {
    bool exists = false;
    bool ok = true; // false when an existing file could not be read
    QString reason;
    QVector<Entry> entries;
};
Log read(const QString& path);
// The latest fill-up with an end reading: its end is the next start.
std::optional<Entry> lastReading(const QVector<Entry>& entries);

// What the fuel fields show for start, end and litres as typed.
struct Calculation {
    std::optional<qint64> distance; // end - start, when both are given
    QString distanceText;           // "500 km", or "in km" without both readings
    QString consumption;            // "7", "7,14"; "n.v." when it cannot be computed
};
Calculation calculate(const QString& start, const QString& end, const QString& litres);

// The lines of one fill-up (the last only when start, end and litres are all given).
QStringList blockLines(const QDate& date, const QString& start, const QString& end, const QString& litres);
// Appends a fill-up to the file in one step; false with a German reason when the file
// stays as it was. Nothing is appended when no reading was given.
bool append(const QString& path, const QDate& date, const QString& start, const QString& end,
            const QString& litres, QString* reason = nullptr);

// The one line the remark shows when the fuel area opens.
QString remarkLine(const Entry& latest);
inline QString noValuesText() {
    return QStringLiteral(" noch keine Werte vorhanden");
}

} // namespace FuelLog
