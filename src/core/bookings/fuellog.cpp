#include "fuellog.h"

#include "app/notavailable.h"
#include "app/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace FuelLog {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

QDate parseDate(const QString& text) {
    QDate d = QDate::fromString(text, kDateFormat);
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(text, QStringLiteral("dd.MM.yy"));
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d;
}

// "35", "35,5", "35.5" as ten-thousandths; nothing for anything else.
std::optional<qint64> parseLitres(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,9})(?:[,.](\\d{0,4}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString frac = m.captured(2);
    frac = frac.leftJustified(4, QLatin1Char('0'));
    return m.captured(1).toLongLong() * 10000 + frac.toLongLong();
}

std::optional<qint64> parseKm(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}$"));
    if (!re.match(text.trimmed()).hasMatch())
        return std::nullopt;
    return text.trimmed().toLongLong();
}

// Hundredths as "7", "7,1", "7,14".
QString hundredthsText(qint64 v) {
    QString t = QString::number(v / 100);
    const int frac = int(v % 100);
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char(',') + f;
    }
    return t;
}

// a / b rounded to the nearest, halves to the even neighbour (a >= 0, b > 0).
qint64 roundHalfEven(qint64 a, qint64 b) {
    qint64 q = a / b;
    const qint64 r = a % b;
    if (2 * r > b || (2 * r == b && (q % 2) != 0))
        ++q;
    return q;
}

} // namespace

QString fileName(const QString& bookFileName) {
    QString base = bookFileName;
    if (base.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        base.chop(4);
    else
        base = QFileInfo(base).completeBaseName();
    return base + QStringLiteral("_Tankdaten.txt");
}

QString path(const QString& homeFolder, const QString& bookFileName) {
    return QDir(homeFolder).filePath(fileName(bookFileName));
}

QVector<Entry> parse(const QStringList& lines) {
    static const QRegularExpression dateRe(QStringLiteral("^\\s*zuletzt getankt am:\\s*(.*)$"));
    static const QRegularExpression startRe(QStringLiteral("^\\s*Km Startwert:\\s*(.*)$"));
    static const QRegularExpression endRe(
        QStringLiteral("^\\s*Km Endwert:\\s*([^/]*?)\\s*(?:/\\s*getankt:\\s*(.*?)\\s*(?:Liter)?\\s*)?$"));
    static const QRegularExpression distanceRe(QStringLiteral(
        "^\\s*Strecke\\s*:\\s*(-?\\d*)\\s*(?:km)?\\s*(?:Verbrauch:\\s*(.*?)\\s*(?:Liter/100km)?"
        "\\s*)?$"));
    QVector<Entry> out;
    // A block begins with its date line; a block without one still counts.
    auto current = [&](bool newBlock) -> Entry& {
        if (newBlock || out.isEmpty())
            out.append(Entry());
        return out.last();
    };
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (const auto m = dateRe.match(line); m.hasMatch()) {
            Entry& e = current(true);
            e.dateText = m.captured(1).trimmed();
            e.date = parseDate(e.dateText);
        } else if (const auto m = startRe.match(line); m.hasMatch()) {
            Entry& e = current(!out.isEmpty() && !out.last().start.isEmpty());
            e.start = m.captured(1).trimmed();
        } else if (const auto m = endRe.match(line); m.hasMatch()) {
            Entry& e = current(!out.isEmpty() && !out.last().end.isEmpty());
            e.end = m.captured(1).trimmed();
            e.litres = m.captured(2).trimmed();
        } else if (const auto m = distanceRe.match(line); m.hasMatch()) {
            Entry& e = current(false);
            e.distance = m.captured(1).trimmed();
            const QString c = m.captured(2).trimmed();
            e.consumption = c == notAvailable() ? QString() : c;
        }
    }
    return out;
}

Log read(const QString& path) {
    Log log;
    const TextFile::Lines lines = TextFile::read(path);
    log.exists = lines.exists;
    log.ok = lines.ok;
    log.reason = lines.reason;
    if (lines.exists && lines.ok)
        log.entries = parse(lines.lines);
    return log;
}

std::optional<Entry> lastReading(const QVector<Entry>& entries) {
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (!it->end.isEmpty())
            return *it;
    return std::nullopt;
}

Calculation calculate(const QString& start, const QString& end, const QString& litres) {
    Calculation c;
    c.distanceText = QStringLiteral("in km");
    c.consumption = notAvailable();
    const auto s = parseKm(start), e = parseKm(end);
    if (!s || !e)
        return c;
    c.distance = *e - *s;
    c.distanceText = QString::number(*c.distance) + QStringLiteral(" km");
    const auto l = parseLitres(litres);
    // A distance of zero or less (end below start) gives no consumption.
    if (l && *c.distance > 0)
        c.consumption = hundredthsText(roundHalfEven(*l, *c.distance));
    return c;
}

QStringList blockLines(const QDate& date, const QString& start, const QString& end, const QString& litres) {
    const QString s = start.trimmed(), e = end.trimmed(), l = litres.trimmed();
    QStringList lines;
    lines << QString() << QStringLiteral("zuletzt getankt am:  ") + date.toString(kDateFormat) << QString();
    lines << (s.isEmpty() ? QString() : QStringLiteral("Km Startwert:   ") + s) << QString();
    lines << (e.isEmpty() ? QString()
                          : QStringLiteral("Km Endwert:    ") + e + QStringLiteral("   /   getankt: ") + l +
                                QStringLiteral(" Liter"))
          << QString();
    if (!s.isEmpty() && !e.isEmpty() && !l.isEmpty()) {
        const Calculation c = calculate(s, e, l);
        lines << QStringLiteral("Strecke:  ") + c.distanceText + QStringLiteral("    Verbrauch:  ") +
                     c.consumption + QStringLiteral(" Liter/100km");
    }
    return lines;
}

bool append(const QString& path, const QDate& date, const QString& start, const QString& end,
            const QString& litres, QString* reason) {
    if (start.trimmed().isEmpty() && end.trimmed().isEmpty() && litres.trimmed().isEmpty())
        return true;
    const TextFile::Lines old = TextFile::read(path);
    if (old.exists && !old.ok) {
        // Never replace a history that could not be read.
        if (reason)
            *reason = old.reason;
        return false;
    }
    QStringList lines = old.exists ? old.lines : QStringList();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines += blockLines(date, start, end, litres);
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    return TextFile::writeWhole(path, bytes, reason);
}

QString remarkLine(const Entry& latest) {
    QString line = QLatin1Char(' ') +
                   (latest.date.isValid() ? latest.date.toString(kDateFormat) : latest.dateText) +
                   QStringLiteral(" / Km-Stand: ") + latest.end + QStringLiteral(" km");
    if (!latest.consumption.isEmpty())
        line += QStringLiteral(" /   Ø ") + latest.consumption + QStringLiteral(" Liter");
    return line;
}

} // namespace FuelLog
