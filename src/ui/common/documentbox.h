#pragma once

#include "contracts/documents.h"

#include <QVector>
#include <QWidget>
#include <functional>

class Book;
class BookSession;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class SortDocumentsDialog;

// The documents of one owner: a cost centre's contract documents or a booking's receipts
// (a fixed-cost booking shows its cost centre's). It lists the file names under the
// caption "Unterlagen (n):" or "Rechnungen (n):" and carries the commands of its popup:
// add, unlink, sort (cost centres), show the path, and the button that opens a document.
//
// Each entry keeps its link, so two files of the same name in different folders are never
// mixed up. The box follows every change of the documents, whoever made it.
class DocumentBox : public QWidget {
    Q_OBJECT
public:
    // CostCentre: a drop-down with the arrows, the position label and the sorting dialog;
    // Booking: a short list.
    enum class Kind { CostCentre, Booking };

    explicit DocumentBox(Kind kind, QWidget* parent = nullptr);

    void setBook(Book* book);
    // Reloads whenever the session reports changed documents.
    void followChanges(BookSession* session);
    // Shows the owner's documents, the first one selected; an invalid owner empties the box.
    void setOwner(const Documents::Owner& owner);
    void clear();
    void reload();
    Documents::Owner owner() const { return m_owner; }

    QString caption() const;
    QStringList entries() const;
    QString positionText() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The link of the selected entry; 0 for the entry to add one.
    qint64 currentId() const;

    // The commands.
    void addDocument();
    void unlinkCurrent();
    void showPath();
    void openCurrent();
    void sortDocuments();
    void selectPrevious();
    void selectNext();

    QMenu* popupMenu() const { return m_menu; }
    SortDocumentsDialog* sortDialog() const { return m_sortDialog; }

    // The file dialog; empty when cancelled. Tests replace it.
    std::function<QString(const QString& caption)> chooseFile;
    // Shows the sorting dialog modally.
    std::function<void(SortDocumentsDialog& dialog)> execSortDialog;

Q_SIGNALS:
    // A command ended: the tab gives the focus back to its list or grid.
    void commandFinished();

private:
    // The cost centre's drop-down of documents with its arrows, position and open button.
    QHBoxLayout* buildChooserRow();
    // The popup of the entries (the drop-down or the list).
    void buildPopupMenu(QWidget* entriesWidget);
    void fill(int select);
    void updatePosition();
    void prepareMenu();
    bool hasEntry() const;

    Kind m_kind;
    Book* m_book = nullptr;
    Documents::Owner m_owner;
    QVector<Documents::Document> m_docs;
    bool m_filling = false;

    QLabel* m_caption = nullptr;
    QComboBox* m_combo = nullptr;
    QListWidget* m_list = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_position = nullptr;
    QPushButton* m_open = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_add = nullptr;
    QAction* m_unlink = nullptr;
    QAction* m_sort = nullptr;
    QAction* m_path = nullptr;
    SortDocumentsDialog* m_sortDialog = nullptr;
};
