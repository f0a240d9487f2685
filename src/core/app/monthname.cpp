#include "monthname.h"

QString monthName(int month) {
    static const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString shortMonthName(int month, ShortMonth form) {
    // Only March, April and September are written differently in the two forms.
    static const char* const caption[] = {"Jan.", "Feb.", "März",  "April", "Mai",  "Juni",
                                          "Juli", "Aug.", "Sept.", "Okt.",  "Nov.", "Dez."};
    static const char* const compact[] = {"Jan.", "Feb.", "Mrz.", "Apr.", "Mai",  "Juni",
                                          "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8((form == ShortMonth::Compact ? compact : caption)[month - 1]);
}

QStringList shortMonthNames(ShortMonth form) {
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << shortMonthName(m, form);
    return names;
}
