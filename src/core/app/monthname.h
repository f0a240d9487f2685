#pragma once

#include <QString>

// "Januar" … "Dezember"; empty outside 1 to 12.
QString monthName(int month);
