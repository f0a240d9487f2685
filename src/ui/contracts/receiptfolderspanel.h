#pragma once

#include "ui/common/reportprinter.h"

#include <QWidget>
#include <functional>

class Book;
class BookSession;
class GridFooter;
class QTableView;
class ReceiptFoldersModel;
class SpineLabelPrint;

// The numbered receipt folders of "Register Verwaltung" ("Kassenzettel-Kategorien:"): the
// grid with its footer and the notes beside it, the folder of the tree's category added,
// cleared, moved, and printed as a register or a label.
class ReceiptFoldersPanel : public QWidget {
    Q_OBJECT
public:
    // output hands a report out (the tab's seam); labels prints the folder label.
    ReceiptFoldersPanel(const std::function<void(const Report& report)>& output, SpineLabelPrint& labels,
                        QWidget* parent = nullptr);

    void setSession(BookSession* session) { m_session = session; }
    // Reads the folders again, on folder select (0: the first).
    void readFolders(qint64 select = 0);
    void clear();
    // The name a folder of the tree's selected category gets (empty: none selected).
    QString selectedCategory() const;

    void addReceiptFolder(); // the tree's selected category
    void clearFolder();
    void moveFolder(bool up);
    void printFolderRegister();
    void printFolderLabel();

    QTableView* foldersView() const { return m_folders; }
    qint64 currentFolder() const;
    void setCurrentFolder(qint64 nr);

private:
    Book* book() const;
    void showMenu(const QPoint& pos);

    const std::function<void(const Report& report)>& m_output;
    SpineLabelPrint& m_labels;
    BookSession* m_session = nullptr;
    QTableView* m_folders = nullptr;
    ReceiptFoldersModel* m_model = nullptr;
    GridFooter* m_footer = nullptr;
};
