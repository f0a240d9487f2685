#pragma once

#include "store/book.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

// Name dialog of the category management: one centred field, OK and Cancel. The caller
// sets the caption; a check refuses a name with a message and keeps the dialog open.
class CategoryNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit CategoryNameDialog(QWidget* parent = nullptr);
    QLineEdit* field() const { return m_nameEdit; }
    QString name() const;
    // Returns the refusal text for a name, empty when it is acceptable.
    std::function<QString(const QString&)> check;
    void accept() override;

private:
    QLineEdit* m_nameEdit;
};

// "Kategorien Verwalten": main categories on the left, the sub-categories of the one
// under the cursor on the right. In the watched-category mode it assigns slot E-1 or E-2.
class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CategoryDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // slot 0: normal mode; 1 or 2: watched-category mode for that slot.
    void prepare(int slot);

    // Actions of the popup menus.
    void newMain();
    void renameMain();
    void deleteMain();
    void newSub();
    void renameSub();
    void deleteSub();
    void assignSlot(bool withSub);

    QTableWidget* mainGrid() const { return m_mainGrid; }
    QTableWidget* subGrid() const { return m_subGrid; }
    CategoryNameDialog* nameDialog() const { return m_nameDialog; }
    bool selectMain(const QString& name);
    bool selectSub(const QString& name);

Q_SIGNALS:
    void slotAssigned(int slot);

private:
    void reloadMain(qint64 keepNumber = 0, int keepRow = -1);
    void reloadSub(qint64 keepNumber = 0, int keepRow = -1);
    qint64 currentMainNumber() const;
    qint64 currentSubNumber() const;
    QString currentMainName() const;
    QString currentSubName() const;
    bool askName(const QString& caption, const QString& preset, std::function<QString(const QString&)> check,
                 QString& name);

    Book* m_book = nullptr;
    int m_slot = 0;
    QTableWidget* m_mainGrid;
    QTableWidget* m_subGrid;
    QLabel* m_mainCount;
    QLabel* m_subCount;
    QWidget* m_subBox;
    QMenu* m_mainMenu;
    QMenu* m_subMenu;
    CategoryNameDialog* m_nameDialog;
};
