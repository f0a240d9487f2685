#include "holidays.h"

#include "app/settings.h"

QDate GetEasterDate(quint16 year) {
    const int y = year;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(y, n / 31, n % 31 + 1);
}

QDate bussUndBettag(int year) {
    // Counting back from 22 November to the nearest Wednesday (Qt: Monday = 1).
    const QDate d(year, 11, 22);
    return d.addDays(-((d.dayOfWeek() - Qt::Wednesday + 7) % 7));
}

QString feiertagDatumText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

void Feiertagstabelle::GetFeiertage(int jahr, const Optionen& optionen) {
    const QDate ostern = GetEasterDate(quint16(jahr));
    const auto fest = [jahr](int tag, int monat) { return feiertagDatumText(QDate(jahr, monat, tag)); };
    const auto oster = [&ostern](int tage) { return feiertagDatumText(ostern.addDays(tage)); };
    const auto wenn = [](bool an, const QString& datum, const QString& name) {
        return an ? Eintrag{datum, name} : Eintrag{};
    };

    m_jahr = jahr;
    m_slots = {
        Eintrag{fest(1, 1), QStringLiteral("Neujahr")},
        wenn(optionen.heilige, fest(6, 1), QStringLiteral("Heilige 3 Könige")),
        Eintrag{oster(-2), QStringLiteral("Karfreitag")},
        Eintrag{oster(1), QStringLiteral("Ostermontag")},
        Eintrag{fest(1, 5), QStringLiteral("Tag der Arbeit")},
        Eintrag{oster(39), QStringLiteral("Himmelfahrt")},
        Eintrag{oster(50), QStringLiteral("Pfingstmontag")},
        Eintrag{fest(3, 10), QStringLiteral("Tag der deutschen Einheit")},
        wenn(optionen.reformtag, fest(31, 10), QStringLiteral("Reformationstag")),
        wenn(optionen.busstag, feiertagDatumText(bussUndBettag(jahr)), QStringLiteral("Buß- und Bettag")),
        Eintrag{fest(25, 12), QStringLiteral("1.Weihnachtsfeiertag")},
        Eintrag{fest(26, 12), QStringLiteral("2.Weihnachtsfeiertag")},
    };
}

void Feiertagstabelle::GetFeiertage(int jahr) {
    GetFeiertage(jahr, optionenAusEinstellungen());
}

bool Feiertagstabelle::IstFeiertag(int jahr, int monat, int tag) const {
    const QString text = QStringLiteral("%1.%2.%3")
                             .arg(tag, 2, 10, QLatin1Char('0'))
                             .arg(monat, 2, 10, QLatin1Char('0'))
                             .arg(jahr, 4, 10, QLatin1Char('0'));
    for (const Eintrag& e : m_slots) {
        if (!e.isEmpty() && e.datum == text)
            return true;
    }
    return false;
}

bool Feiertagstabelle::IstFeiertag(const QDate& date) const {
    return date.isValid() && IstFeiertag(date.year(), date.month(), date.day());
}

QList<Feiertagstabelle::Eintrag> Feiertagstabelle::eintraege() const {
    QList<Eintrag> list;
    for (const Eintrag& e : m_slots) {
        if (!e.isEmpty())
            list.append(e);
    }
    return list;
}

QString Feiertagstabelle::kopfzeile() const {
    return QString::number(eintraege().size()) + QStringLiteral(" Feiertage  /  ") + QString::number(m_jahr);
}

Feiertagstabelle::Optionen Feiertagstabelle::optionenAusEinstellungen() {
    const Settings& s = Settings::instance();
    return Optionen{s.heilige, s.busstag, s.reformtag};
}
