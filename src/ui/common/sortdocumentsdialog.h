#pragma once

#include "contracts/documents.h"

#include <QDialog>
#include <QVector>

class Book;
class QTableWidget;

// "Reihenfolge der Dokumente sortieren": the documents of a cost centre in their order,
// moved one place at a time with "hoch" and "runter". Every move is stored at once.
class SortDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SortDocumentsDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // Lists the owner's documents, the first one current.
    void setOwner(const Documents::Owner& owner);
    void moveCurrent(bool up);

    QTableWidget* grid() const { return m_grid; }
    // The link of the current row; 0 with none.
    qint64 currentId() const;
    void setCurrentId(qint64 id);

private:
    void load(qint64 current);

    Book* m_book = nullptr;
    Documents::Owner m_owner;
    QVector<Documents::Document> m_docs;
    QTableWidget* m_grid = nullptr;
};
