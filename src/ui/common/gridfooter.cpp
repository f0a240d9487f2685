/*
 * Draws a footer under a table view with one text per column, aligned with the view's header
 * sections, and repaints whenever sections resize, the header's geometry changes or the view
 * scrolls sideways. Look chooses between drawing each column as a styled header section and
 * drawing a flat band with an optional frame, bold text and texts that run on across empty
 * neighbouring columns.
 */
#include "gridfooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

GridFooter::GridFooter(QTableView* view, QWidget* parent, const Look& look)
    : QWidget(parent), m_view(view), m_look(look) {
    if (m_look.headerSections)
        setAutoFillBackground(true);
    // One line of text plus the look's padding.
    setFixedHeight(fontMetrics().height() + m_look.padding);
    QHeaderView* header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setAlignment(int column, Qt::Alignment alignment) {
    m_alignments[column] = alignment;
    update();
}

void GridFooter::setText(int column, const QString& text) {
    // Pads the list with empty texts up to the column, so texts can be set in any order.
    while (m_texts.size() <= column)
        m_texts << QString();
    m_texts[column] = text;
    update();
}

void GridFooter::clear() {
    m_texts.clear();
    update();
}

void GridFooter::setMark(int column, const QPixmap& mark) {
    // A null pixmap removes the mark from every column.
    m_markColumn = mark.isNull() ? -1 : column;
    m_mark = mark;
    update();
}

Qt::Alignment GridFooter::alignmentOf(int column) const {
    // Vertical centring is always added to the column's alignment or the look's default.
    return m_alignments.value(column, m_look.alignment) | Qt::AlignVCenter;
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_look.headerSections)
        paintSections(p);
    else
        paintBand(p);
}

void GridFooter::paintSections(QPainter& p) {
    const QHeaderView* h = m_view->horizontalHeader();
    // Horizontal distance from the footer to the view's viewport in window coordinates. Section
    // positions are relative to the viewport and follow the scrolling, so adding this offset lines
    // them up inside the footer.
    const int offset = m_view->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    for (int i = 0; i < h->count(); ++i) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(offset + h->sectionViewportPosition(i), 0, h->sectionSize(i), height());
        opt.section = i;
        opt.text = m_texts.value(i);
        opt.textAlignment = alignmentOf(i);
        if (i == m_markColumn) {
            opt.icon = QIcon(m_mark);
            opt.iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
}

void GridFooter::paintBand(QPainter& p) {
    p.fillRect(rect(), m_look.fill.isValid() ? m_look.fill : palette().button().color());
    p.setPen(m_look.frame.isValid() ? m_look.frame : palette().mid().color());
    if (m_look.frameAllRound)
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    else
        p.drawLine(rect().topLeft(), rect().topRight());
    QFont f = font();
    f.setBold(m_look.bold);
    p.setFont(f);
    p.setPen(m_look.text.isValid() ? m_look.text : palette().buttonText().color());
    const QHeaderView* h = m_view->horizontalHeader();
    const int offset = m_view->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    const int columns = h->count();
    // With runOn, a text spreads over the empty columns after it. For texts "Summe", "", "",
    // "12,00", the first is drawn across columns 0 to 2 and the last in column 3 alone.
    for (int c = 0; c < columns && c < m_texts.size(); ++c) {
        if (m_texts.at(c).isEmpty() || h->isSectionHidden(c))
            continue;
        int last = c;
        while (m_look.runOn && last + 1 < columns && m_texts.value(last + 1).isEmpty())
            ++last;
        const int left = offset + h->sectionViewportPosition(c);
        const int right = offset + h->sectionViewportPosition(last) + h->sectionSize(last);
        // Four pixels of inset on each side of the span.
        QRect r(left + 4, 0, right - left - 8, height());
        if (c == m_markColumn) {
            // The mark is drawn at the left edge, and the text starts 3 pixels after it.
            p.drawPixmap(r.left(), (height() - m_mark.height()) / 2, m_mark);
            r.setLeft(r.left() + m_mark.width() + 3);
        }
        p.drawText(r, int(alignmentOf(c)),
                   p.fontMetrics().elidedText(m_texts.at(c), Qt::ElideRight, r.width()));
    }
}
