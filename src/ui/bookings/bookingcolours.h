#pragma once

#include <QColor>

// The fixed colours of the bookings views: expenses light red, incomes light green, card
// payments light blue, and the marks of reconciled bookings.
namespace BookingColours {
inline const QColor kLightRed(255, 164, 164);
inline const QColor kLightGreen(170, 255, 170);
inline const QColor kLightGrey(230, 230, 230);
inline const QColor kCardBlue(189, 216, 244);
inline const QColor kReconciled(204, 255, 204);
inline const QColor kGreen(0, 128, 0);
inline const QColor kLime(0, 255, 0);
inline const QColor kSkyBlue(166, 202, 240);
} // namespace BookingColours
