/*
 * A read-only table with a footer band under it, wrapped in one widget that passes the table's row
 * changes, double clicks and popup requests on as its own signals. Column titles (m_titles) and
 * optional second header lines (m_headers) are merged into the header labels by updateHeader,
 * which runs after each change to titles, header texts or the wrap switch. setRows replaces every
 * cell and keeps a parallel list of row data for rowData and findRow. Column alignments are
 * applied only when setRows creates the cells, so setColumnAlignment must come before setRows, and
 * setTitles resets every alignment to left.
 */
#include "contractgrid.h"
#include "ui/common/appearance.h"
#include "ui/common/gridfooter.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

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
    // The last column takes whatever width the others leave free.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // A custom policy makes the table emit customContextMenuRequested, which the handler below
    // turns into menuRequested.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::instance().addStriped(m_table);
    layout->addWidget(m_table, 1);
    // A plain grey band whose texts run on over the empty columns after them.
    m_footer = new GridFooter(m_table, this,
                              GridFooter::Look{.fill = QColor(224, 224, 224),
                                               .frame = QColor(160, 160, 160),
                                               .text = Qt::black,
                                               .bold = false,
                                               .runOn = true,
                                               .padding = 8});
    // The table was added with stretch 1 and the footer without, so extra height goes to the rows.
    layout->addWidget(m_footer);
    // m_headers is still empty here, so the header shows the titles on one line.
    updateHeader();

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // currentCellChanged also fires when only the column moves, as from (3,0) to (3,2); such
        // moves are not passed on.
        if (row != previous)
            Q_EMIT currentRowChanged(row);
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Q_EMIT rowDoubleClicked(row); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The popup acts on the row under the mouse.
        const int row = m_table->rowAt(pos.y());
        // A right click below the last row gives -1 and leaves the current row as it is.
        if (row >= 0 && row != currentRow())
            setCurrentRow(row);
        // The click position is in viewport coordinates and is mapped to screen coordinates for
        // the popup.
        Q_EMIT menuRequested(m_table->viewport()->mapToGlobal(pos));
    });
}

void ContractGrid::setTitles(const QStringList& titles) {
    m_titles = titles;
    // Earlier alignments are dropped with the old titles, but m_headers is kept.
    m_alignments = QVector<Qt::Alignment>(titles.size(), Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnCount(int(titles.size()));
    updateHeader();
}

void ContractGrid::setFooterText(int column, const QString& text) {
    m_footer->setText(column, text);
}

QString ContractGrid::footerText(int column) const {
    return m_footer->text(column);
}

void ContractGrid::setHeaderText(int column, const QString& text) {
    // Pads with empty texts so the index exists; column 3 on an empty list adds four entries.
    while (m_headers.size() <= column)
        m_headers << QString();
    m_headers[column] = text;
    updateHeader();
}

void ContractGrid::updateHeader() {
    // If any column has a second line, every column gets one, so the labels all have the same
    // number of lines.
    bool twoLines = false;
    for (const QString& h : m_headers)
        twoLines = twoLines || !h.isEmpty();
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    QStringList labels;
    for (int c = 0; c < m_titles.size(); ++c) {
        const QString title =
            m_wrapTitles ? QString(m_titles.at(c)).replace(gap, QStringLiteral("\n")) : m_titles.at(c);
        // Columns without header text get an empty second line.
        labels << (twoLines ? title + QLatin1Char('\n') + m_headers.value(c) : title);
    }
    m_table->setHorizontalHeaderLabels(labels);
}

void ContractGrid::setColumnWidths(const QVector<int>& widths) {
    // Widths beyond the column count are ignored, and columns without a width keep theirs.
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
    // Out-of-range columns are ignored. Vertical centring is always added to the given horizontal
    // alignment.
    if (column >= 0 && column < m_alignments.size())
        m_alignments[column] = alignment | Qt::AlignVCenter;
}

void ContractGrid::setRows(const QVector<QStringList>& rows, const QVector<QVariant>& data) {
    // The blocker lasts to the end of the method, so neither the refill nor the reset of the
    // cursor below emits currentRowChanged.
    const QSignalBlocker block(m_table);
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    // Data is stored as given. Rows without an entry give an invalid QVariant from rowData.
    m_data = data;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < m_table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).at(c));
            item->setTextAlignment(m_alignments.value(c, Qt::AlignLeft | Qt::AlignVCenter));
            m_table->setItem(r, c, item);
        }
    // After a refill no row is current, and no signal reports it; callers choose a row with
    // setCurrentRow.
    m_table->setCurrentCell(-1, -1);
}

void ContractGrid::clearRows() {
    // The data defaults to empty too, so m_data is cleared along with the rows.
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
    // Rows without data, or out of range, give an invalid QVariant.
    return m_data.value(row);
}

int ContractGrid::currentRow() const {
    return m_table->currentRow();
}

void ContractGrid::setCurrentRow(int row) {
    // Any out-of-range row, -1 included, clears the cursor and always emits -1, even when no row
    // was current.
    if (row < 0 || row >= m_table->rowCount()) {
        m_table->setCurrentCell(-1, -1);
        m_table->clearSelection();
        Q_EMIT currentRowChanged(-1);
        return;
    }
    // Checked before the cursor moves. Moving to a different row is reported through the
    // currentCellChanged handler.
    const bool same = row == m_table->currentRow();
    m_table->setCurrentCell(row, 0);
    m_table->scrollTo(m_table->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
    // Showing the same row again still refreshes what follows the cursor.
    if (same)
        Q_EMIT currentRowChanged(row);
}

int ContractGrid::findRow(const QVariant& data) const {
    // Linear search; with duplicate data the first matching row wins.
    for (int r = 0; r < m_data.size(); ++r)
        if (m_data.at(r) == data)
            return r;
    return -1;
}

void ContractGrid::setRowsBackground(const QColor& colour) {
    Appearance::paintBackground(m_table, colour);
}
