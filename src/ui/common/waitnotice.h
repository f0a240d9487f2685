#pragma once

#include <QString>

class QWidget;

// A notice laid over a part of a window whose figures wait for the bookings of a big book
// to be read: the stale figures underneath are covered until the part shows fresh ones.
namespace WaitNotice {

QString loadingText(); // "Die Buchungen werden geladen …"
void show(QWidget* over, const QString& text = loadingText());
void hide(QWidget* over);
bool isShown(const QWidget* over);

} // namespace WaitNotice
