#include "noteicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace NoteIcons {

namespace {

constexpr int kSize = 20;
const QColor kInk(45, 45, 45);
const QColor kBlue(38, 98, 178);

// Draws on a 20 x 20 grid at twice the resolution, so the pictures stay sharp on dense screens.
QIcon paint(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(kSize * 2, kSize * 2);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        draw(p);
    }
    pm.setDevicePixelRatio(2);
    return QIcon(pm);
}

void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(15);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(0, -1, kSize, kSize - 2), Qt::AlignCenter, text);
    if (underline)
        p.fillRect(QRectF(5, 17, 10, 1.6), kInk);
}

void lines(QPainter& p, Qt::Alignment align) {
    const double widths[4] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const double w = widths[i];
        double x = 3;
        if (align == Qt::AlignHCenter)
            x = (kSize - w) / 2;
        else if (align == Qt::AlignRight)
            x = kSize - 3 - w;
        p.fillRect(QRectF(x, 4 + i * 4, w, 1.8), kInk);
    }
}

void page(QPainter& p, const QRectF& r, const QColor& fill) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot((to - from).x(), (to - from).y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 4 + n * 3);
    p.drawLine(to, to - d * 4 - n * 3);
}

void floppy(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(90, 120, 170));
    p.drawRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(6, 3, 8, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 11, 9, 6));
}

void drawSave(QPainter& p) {
    floppy(p);
}

void drawSaveModified(QPainter& p) {
    floppy(p);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(214, 40, 40));
    p.drawEllipse(QPointF(15, 15), 4.2, 4.2);
}

void drawImport(QPainter& p) {
    page(p, QRectF(6, 2.5, 11, 15), Qt::white);
    arrow(p, QPointF(1.5, 10), QPointF(12, 10), kBlue);
}

void drawExport(QPainter& p) {
    page(p, QRectF(2.5, 2.5, 11, 15), Qt::white);
    arrow(p, QPointF(7, 10), QPointF(18.5, 10), kBlue);
}

void drawCut(QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(6, 3), QPointF(13, 13));
    p.drawLine(QPointF(14, 3), QPointF(7, 13));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.6));
    p.drawEllipse(QPointF(6, 15.5), 2.6, 2.6);
    p.drawEllipse(QPointF(14, 15.5), 2.6, 2.6);
}

void drawCopy(QPainter& p) {
    page(p, QRectF(2.5, 2.5, 10, 12), Qt::white);
    page(p, QRectF(7.5, 6, 10, 12), QColor(232, 240, 252));
}

void drawPaste(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(196, 150, 90));
    p.drawRoundedRect(QRectF(3, 4, 12, 14), 1.5, 1.5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(6, 2.5, 6, 3));
    page(p, QRectF(9, 8, 8.5, 10), Qt::white);
}

void drawUndo(QPainter& p) {
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(5, 8);
    path.cubicTo(QPointF(9, 3.5), QPointF(17, 5), QPointF(16, 12));
    path.cubicTo(QPointF(15.5, 15), QPointF(13, 16.5), QPointF(10, 16.5));
    p.drawPath(path);
    p.drawLine(QPointF(5, 8), QPointF(4.5, 3.5));
    p.drawLine(QPointF(5, 8), QPointF(9.5, 8.5));
}

void drawBold(QPainter& p) {
    letter(p, QStringLiteral("F"), true, false, false);
}

void drawItalic(QPainter& p) {
    letter(p, QStringLiteral("K"), false, true, false);
}

void drawUnderline(QPainter& p) {
    letter(p, QStringLiteral("U"), false, false, true);
}

void drawAlignLeft(QPainter& p) {
    lines(p, Qt::AlignLeft);
}

void drawAlignCentre(QPainter& p) {
    lines(p, Qt::AlignHCenter);
}

void drawAlignRight(QPainter& p) {
    lines(p, Qt::AlignRight);
}

void drawBullets(QPainter& p) {
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(4.5, 5 + i * 5), 1.8, 1.8);
        p.fillRect(QRectF(8, 4.1 + i * 5, 9, 1.8), kInk);
    }
}

void drawPost(QPainter& p) {
    p.setPen(QPen(QColor(30, 140, 60), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 10.5), QPointF(8.5, 15), QPointF(16, 5)}));
}

void drawCancel(QPainter& p) {
    p.setPen(QPen(QColor(200, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
    p.drawLine(QPointF(15, 5), QPointF(5, 15));
}

using Draw = void (*)(QPainter&);

// The painting of each kind; the colour pictures have none of their own.
Draw drawing(Kind kind) {
    switch (kind) {
    case Kind::Save:
        return drawSave;
    case Kind::SaveModified:
        return drawSaveModified;
    case Kind::Import:
        return drawImport;
    case Kind::Export:
        return drawExport;
    case Kind::Cut:
        return drawCut;
    case Kind::Copy:
        return drawCopy;
    case Kind::Paste:
        return drawPaste;
    case Kind::Undo:
        return drawUndo;
    case Kind::Bold:
        return drawBold;
    case Kind::Italic:
        return drawItalic;
    case Kind::Underline:
        return drawUnderline;
    case Kind::AlignLeft:
        return drawAlignLeft;
    case Kind::AlignCentre:
        return drawAlignCentre;
    case Kind::AlignRight:
        return drawAlignRight;
    case Kind::Bullets:
        return drawBullets;
    case Kind::Post:
        return drawPost;
    case Kind::Cancel:
        return drawCancel;
    case Kind::TextColour:
    case Kind::PageColour:
        return nullptr;
    }
    return nullptr;
}

} // namespace

QIcon colourIcon(Kind kind, const QColor& colour) {
    return paint([kind, colour](QPainter& p) {
        if (kind == Kind::PageColour) {
            page(p, QRectF(4, 2.5, 12, 15), colour);
            return;
        }
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, -2, kSize, 16), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(colour);
        p.drawRect(QRectF(3, 15, 14, 3.5));
    });
}

QIcon icon(Kind kind) {
    if (kind == Kind::TextColour)
        return colourIcon(kind, Qt::black);
    if (kind == Kind::PageColour)
        return colourIcon(kind, Qt::white);
    const Draw draw = drawing(kind);
    return draw ? paint(draw) : QIcon();
}

} // namespace NoteIcons
