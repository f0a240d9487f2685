#include "calendargrid.h"

#include "ui/common/colours.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int Linie = 1; // grid line between the cells
}

CalendarGrid::CalendarGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Kalender"));
    setToolTip(QStringLiteral("dbl.Klick:  akt.Monat(alles)"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CalendarGrid::setInhalt(const KalenderBlatt& blatt, const Farben& farben) {
    m_blatt = blatt;
    m_farben = farben;
    update();
}

QSize CalendarGrid::sizeHint() const {
    return QSize(KalenderBlatt::Spalten * (Spaltenbreite + Linie) + Linie,
                 KalenderBlatt::Zeilen * (Zeilenhoehe + Linie) + Linie);
}

QRect CalendarGrid::zellRechteck(int zeile, int spalte) const {
    return QRect(Linie + spalte * (Spaltenbreite + Linie), Linie + zeile * (Zeilenhoehe + Linie),
                 Spaltenbreite, Zeilenhoehe);
}

bool CalendarGrid::zelleBei(const QPoint& pos, int& zeile, int& spalte) const {
    for (int z = 0; z < KalenderBlatt::Zeilen; ++z) {
        for (int s = 0; s < KalenderBlatt::Spalten; ++s) {
            if (zellRechteck(z, s).contains(pos)) {
                zeile = z;
                spalte = s;
                return true;
            }
        }
    }
    return false;
}

void CalendarGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.setFont(font());
    for (int z = 0; z < KalenderBlatt::Zeilen; ++z) {
        for (int s = 0; s < KalenderBlatt::Spalten; ++s) {
            const QRect r = zellRechteck(z, s);
            const auto& f = m_farben[z][s];
            p.fillRect(r, fromColourNumber(f.hintergrund));
            const QString t = text(z, s);
            if (t.isEmpty())
                continue;
            p.setPen(fromColourNumber(f.schrift));
            p.drawText(r, Qt::AlignCenter, t);
        }
    }
}

void CalendarGrid::mousePressEvent(QMouseEvent* event) {
    int z = 0, s = 0;
    if (event->button() == Qt::LeftButton && zelleBei(event->position().toPoint(), z, s))
        Q_EMIT zelleGeklickt(z, s);
    QWidget::mousePressEvent(event);
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doppelKlick();
}

void CalendarGrid::contextMenuEvent(QContextMenuEvent* event) {
    Q_EMIT kontextmenue(event->globalPos());
}
