#pragma once

#include "store/book.h"

#include <QDialog>

class QLabel;
class QMenu;
class QTableWidget;

// "Chart Favoriten": the favourite main categories of the charts tab in their order (the
// first is the chart shown first), moved up and down and deleted here.
class ChartFavouritesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartFavouritesDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    void reload();

    // The arrow buttons: the current favourite one place up (-1) or down (+1).
    void moveCurrent(int delta);
    // The popup's "Favorit löschen": asks, then deletes the current favourite.
    void deleteCurrent();

    QTableWidget* table() const { return m_table; }
    QLabel* countLabel() const { return m_count; }

private:
    qint64 currentId() const;
    void selectId(qint64 id);

    Book* m_book = nullptr;
    QTableWidget* m_table;
    QLabel* m_count;
    QMenu* m_popup;
};
