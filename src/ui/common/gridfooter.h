#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QPainter;
class QTableView;

// The footer row under a grid: a text per column (counts, sums, a caption), kept in line
// with the grid's columns as they are resized or scrolled sideways. The grids of the
// program differ only in how the row looks, which each sets once through Look.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    struct Look {
        // Every column drawn as a header section, like the titles above the grid; else
        // one band with the texts on it.
        bool headerSections = false;
        // The band's frame all round; else a line along its top alone.
        bool frameAllRound = true;
        // Invalid colours stand for the palette's button, mid and button text.
        QColor fill{};
        QColor frame{};
        QColor text{};
        bool bold = true;
        // A text runs on over the following columns while their texts are empty.
        bool runOn = false;
        // The row's height beyond the font's.
        int padding = 10;
        // Where a text sits in a column without an alignment of its own.
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // The footer may sit inside the view or beside it in the same window.
    GridFooter(QTableView* view, QWidget* parent, const Look& look);

    void setAlignment(int column, Qt::Alignment alignment);
    void setText(int column, const QString& text);
    QString text(int column) const { return m_texts.value(column); }
    void clear();
    // A small picture before the column's text (a null pixmap removes it).
    void setMark(int column, const QPixmap& mark);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void paintSections(QPainter& p);
    void paintBand(QPainter& p);
    Qt::Alignment alignmentOf(int column) const;

    QTableView* m_view;
    Look m_look;
    QStringList m_texts;
    QMap<int, Qt::Alignment> m_alignments;
    int m_markColumn = -1;
    QPixmap m_mark;
};
