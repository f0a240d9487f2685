#pragma once

#include <QString>

// What the program shows for a value that could not be read or does not exist: "n.v.",
// never a number or "0,00 €" in its place.
inline QString notAvailable() {
    return QStringLiteral("n.v.");
}
