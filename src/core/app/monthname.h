#pragma once

#include <QString>
#include <QStringList>

// "Januar" … "Dezember"; empty outside 1 to 12.
QString monthName(int month);

// The two short forms the program shows. Both are empty outside 1 to 12.
enum class ShortMonth {
    Caption, // "Jan.", "Feb.", "März", "April" … "Sept.", "Okt.", "Nov.", "Dez." (titles, chart captions)
    Compact, // "Jan.", "Feb.", "Mrz.", "Apr." … "Sep.", "Okt.", "Nov.", "Dez." (month lists, axes)
};
QString shortMonthName(int month, ShortMonth form = ShortMonth::Caption);
// All twelve in order.
QStringList shortMonthNames(ShortMonth form = ShortMonth::Caption);
