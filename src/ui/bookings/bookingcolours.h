#pragma once

#include "ui/common/appearance.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QWidget>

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

// Background and text of an amount cell: fixed costs on light green or red, single
// bookings in green or red text on the given background; the selected row stronger.
struct CellColours {
    QColor background;
    QColor text;
};
inline CellColours amountColours(bool selected, bool single, bool income, const QColor& background) {
    // On the user's background colour the amount keeps its colour as far as it reads there.
    if (!selected)
        return single ? CellColours{background,
                                    Appearance::readableOn(income ? kGreen : QColor(Qt::red), background)}
                      : CellColours{income ? kLightGreen : kLightRed, Qt::black};
    if (!single)
        return {income ? kLime : QColor(Qt::red), income ? QColor(Qt::black) : QColor(Qt::white)};
    return {kLightGrey, income ? kGreen : QColor(Qt::red)};
}

// The reconciliation cell of a booking: "x" on green when reconciled (stronger when the row
// is selected), light grey when selected and not reconciled, else left as it is.
inline void paintReconciledCell(QPainter* p, const QRect& rect, bool reconciled, bool selected) {
    if (reconciled) {
        p->fillRect(rect, selected ? kLime : kReconciled);
        p->setPen(Qt::black);
        p->drawText(rect, Qt::AlignCenter, QStringLiteral("x"));
    } else if (selected) {
        p->fillRect(rect, kLightGrey);
    }
}

// A control's background in one of these colours, with its text readable on it.
inline void paintControl(QWidget* w, const QColor& c) {
    Appearance::paintBackground(w, c);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Appearance::textOn(c));
    w->setPalette(p);
}

// The user's background colour of the fields, and the colour of highlighted captions.
QColor fieldBackground();
QColor captionHighlight();
// A field's background and text colour; a text colour of its own is brought to a shade that
// reads on the background.
void paintField(QWidget* w, const QColor& bg, const QColor& fg = QColor());
} // namespace BookingColours
