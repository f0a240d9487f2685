#include "contractgrid.h"
#include "ui/common/appearance.h"

#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

ContractGridFooter::ContractGridFooter(QTableWidget* table, QWidget* parent)
    : QWidget(parent), m_table(table) {
    setFixedHeight(fontMetrics().height() + 8);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void ContractGridFooter::setText(int column, const QString& text) {
    while (m_texts.size() <= column)
        m_texts << QString();
    m_texts[column] = text;
    update();
}

void ContractGridFooter::clear() {
    m_texts.clear();
    update();
}

void ContractGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(224, 224, 224));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    const QHeaderView* h = m_table->horizontalHeader();
    // The footer sits beside the table in the same parent.
    const int offset = m_table->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    const int columns = h->count();
    for (int c = 0; c < columns && c < m_texts.size(); ++c) {
        if (m_texts.at(c).isEmpty() || h->isSectionHidden(c))
            continue;
        int end = c + 1;
        while (end < columns && (end >= m_texts.size() || m_texts.at(end).isEmpty()))
            ++end;
        const int left = offset + h->sectionViewportPosition(c);
        const int right = offset + h->sectionViewportPosition(end - 1) + h->sectionSize(end - 1);
        const QRect r(left + 4, 0, right - left - 8, height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(m_texts.at(c), Qt::ElideRight, r.width()));
    }
}

ContractGrid::ContractGrid(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_titles(titles), m_alignments(titles.size(), Qt::AlignLeft | Qt::AlignVCenter) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_table = new QTableWidget(0, int(titles.size()), this);
    m_table->setTabKeyNavigation(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::instance().addStriped(m_table);
    layout->addWidget(m_table, 1);
    m_footer = new ContractGridFooter(m_table, this);
    layout->addWidget(m_footer);
    updateHeader();

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            Q_EMIT currentRowChanged(row);
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Q_EMIT rowDoubleClicked(row); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The popup acts on the row under the mouse.
        const int row = m_table->rowAt(pos.y());
        if (row >= 0 && row != currentRow())
            setCurrentRow(row);
        Q_EMIT menuRequested(m_table->viewport()->mapToGlobal(pos));
    });
}

void ContractGrid::setHeaderText(int column, const QString& text) {
    while (m_headers.size() <= column)
        m_headers << QString();
    m_headers[column] = text;
    updateHeader();
}

void ContractGrid::updateHeader() {
    bool twoLines = false;
    for (const QString& h : m_headers)
        twoLines = twoLines || !h.isEmpty();
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    QStringList labels;
    for (int c = 0; c < m_titles.size(); ++c) {
        const QString title =
            m_wrapTitles ? QString(m_titles.at(c)).replace(gap, QStringLiteral("\n")) : m_titles.at(c);
        labels << (twoLines ? title + QLatin1Char('\n') + m_headers.value(c) : title);
    }
    m_table->setHorizontalHeaderLabels(labels);
}

void ContractGrid::setColumnWidths(const QVector<int>& widths) {
    for (int c = 0; c < widths.size() && c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, widths.at(c));
}

void ContractGrid::setWrapTitles(bool on) {
    m_wrapTitles = on;
    updateHeader();
}

void ContractGrid::fitColumns() {
    m_table->resizeColumnsToContents();
}

void ContractGrid::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column >= 0 && column < m_alignments.size())
        m_alignments[column] = alignment | Qt::AlignVCenter;
}

void ContractGrid::setRows(const QVector<QStringList>& rows, const QVector<QVariant>& data) {
    const QSignalBlocker block(m_table);
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    m_data = data;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < m_table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).at(c));
            item->setTextAlignment(m_alignments.value(c, Qt::AlignLeft | Qt::AlignVCenter));
            m_table->setItem(r, c, item);
        }
    m_table->setCurrentCell(-1, -1);
}

void ContractGrid::clearRows() {
    setRows({});
}

int ContractGrid::rowCount() const {
    return m_table->rowCount();
}

QString ContractGrid::text(int row, int column) const {
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QVariant ContractGrid::rowData(int row) const {
    return m_data.value(row);
}

int ContractGrid::currentRow() const {
    return m_table->currentRow();
}

void ContractGrid::setCurrentRow(int row) {
    if (row < 0 || row >= m_table->rowCount()) {
        m_table->setCurrentCell(-1, -1);
        m_table->clearSelection();
        Q_EMIT currentRowChanged(-1);
        return;
    }
    const bool same = row == m_table->currentRow();
    m_table->setCurrentCell(row, 0);
    m_table->scrollTo(m_table->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
    // Showing the same row again still refreshes what follows the cursor.
    if (same)
        Q_EMIT currentRowChanged(row);
}

int ContractGrid::findRow(const QVariant& data) const {
    for (int r = 0; r < m_data.size(); ++r)
        if (m_data.at(r) == data)
            return r;
    return -1;
}

void ContractGrid::setRowsBackground(const QColor& colour) {
    Appearance::paintBackground(m_table, colour);
}
