#pragma once

#include "calendar/monthsheet.h"

#include <QWidget>
#include <array>

// The owner-drawn month grid: 8 columns (week number, Monday ... Sunday) by 7 rows
// (header and six weeks). It draws what it is given and reports clicks on cells.
class CalendarGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int Spaltenbreite = 38;
    static constexpr int Zeilenhoehe = 22;

    explicit CalendarGrid(QWidget* parent = nullptr);

    using Farben =
        std::array<std::array<KalenderBlatt::Farben, KalenderBlatt::Spalten>, KalenderBlatt::Zeilen>;
    void setInhalt(const KalenderBlatt& blatt, const Farben& farben);

    const KalenderBlatt& blatt() const { return m_blatt; }
    const Farben& farben() const { return m_farben; }
    QString text(int zeile, int spalte) const { return m_blatt.zelle(zeile, spalte).text; }

    // Row and column under a point, or false for the lines and outside.
    bool zelleBei(const QPoint& pos, int& zeile, int& spalte) const;
    QRect zellRechteck(int zeile, int spalte) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void zelleGeklickt(int zeile, int spalte);
    void doppelKlick();
    void kontextmenue(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    KalenderBlatt m_blatt;
    Farben m_farben{};
};
