#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class GridFooter;
class QHeaderView;
class QTableWidget;

// A read-only grid of the contract windows: whole rows selected, column titles with an
// optional second header line, a footer row with counts and sums.
class ContractGrid : public QWidget {
    Q_OBJECT
public:
    ContractGrid(const QStringList& titles, QWidget* parent = nullptr);
    // A grid drawn in a Designer form gets its titles afterwards (setTitles).
    explicit ContractGrid(QWidget* parent) : ContractGrid(QStringList(), parent) {}
    void setTitles(const QStringList& titles);

    QTableWidget* table() const { return m_table; }
    GridFooter* footer() const { return m_footer; }

    // The second header line of a column (empty: the title alone).
    void setHeaderText(int column, const QString& text);
    QString headerText(int column) const { return m_headers.value(column); }
    QString title(int column) const { return m_titles.value(column); }
    void setFooterText(int column, const QString& text);
    QString footerText(int column) const;
    void setColumnWidths(const QVector<int>& widths);
    // Every column as wide as its titles and cells.
    void fitColumns();
    // Titles whose words are set apart by several blanks show them on two lines.
    void setWrapTitles(bool on);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // Replaces the rows; data is kept with each row (a number, for example).
    void setRows(const QVector<QStringList>& rows, const QVector<QVariant>& data = {});
    void clearRows();
    int rowCount() const;
    QString text(int row, int column) const;
    QVariant rowData(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The row holding data, or -1.
    int findRow(const QVariant& data) const;
    // Colours the background of every cell.
    void setRowsBackground(const QColor& colour);

Q_SIGNALS:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);
    void menuRequested(const QPoint& globalPos);

private:
    void updateHeader();

    QTableWidget* m_table;
    GridFooter* m_footer;
    QStringList m_titles;
    QStringList m_headers;
    QVector<Qt::Alignment> m_alignments;
    QVector<QVariant> m_data;
    bool m_wrapTitles = false;
};
