#pragma once

#include "bookings/moving.h"
#include "store/book.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Verschieben von Datensätzen in andere  Kategorien": the single bookings of the tree's
// sub-category are picked into a second list and given another category in one go.
class MoveBookingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MoveBookingsDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // The source (the tree's main and sub-category; an empty sub stands for "Ohne").
    void setSource(const QString& main, const QString& sub);

    // Reads the bookings of the source again and empties the lower list ("Reset").
    void reload();
    // Moves rows between the lists (row indexes of the list they leave).
    void pick(int row);
    void pickAll();
    void unpick(int row);
    // Gives the picked bookings the target categories.
    void moveToTarget();
    // Refills the target main list (after the category dialog).
    void refillTargets();

    QTableWidget* upperList() const { return m_upperList; }
    QTableWidget* lowerList() const { return m_lowerList; }
    QComboBox* targetMainList() const { return m_targetMainCombo; }
    QComboBox* targetSubList() const { return m_targetSubCombo; }
    QLabel* loadedLabel() const { return m_loadedLabel; }
    QLabel* stayingLabel() const { return m_stayingLabel; }
    QLabel* movingLabel() const { return m_movingLabel; }
    QLabel* movingShareLabel() const { return m_movingShareLabel; }
    QAction* moveAction() const { return m_moveAction; }
    QString sourceMain() const { return m_main; }
    QString sourceSub() const { return m_sub; }

    void reject() override;

Q_SIGNALS:
    // "Kategorien Verwalten" from the window.
    void manageCategoriesRequested();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void connectTarget(QPushButton* manageButton);
    void addListActions();
    void fillSubs();
    void updateCounters();
    void addRow(QTableWidget* grid, const MoveBookings::Entry& e);
    MoveBookings::Entry takeRow(QTableWidget* grid, int row);
    bool mayClose();

    Book* m_book = nullptr;
    QString m_main;
    QString m_sub = QStringLiteral("Ohne");
    int m_loaded = 0;
    QList<MoveBookings::Entry> m_upper;
    QList<MoveBookings::Entry> m_lower;

    QLineEdit* m_sourceEdit = nullptr;
    QTableWidget* m_upperList = nullptr;
    QTableWidget* m_lowerList = nullptr;
    QComboBox* m_targetMainCombo = nullptr;
    QComboBox* m_targetSubCombo = nullptr;
    QLabel* m_loadedLabel = nullptr;
    QLabel* m_stayingLabel = nullptr;
    QLabel* m_movingLabel = nullptr;
    QLabel* m_movingShareLabel = nullptr;
    QAction* m_pickAction = nullptr;
    QAction* m_pickAllAction = nullptr;
    QAction* m_moveAction = nullptr;
    QAction* m_unpickAction = nullptr;
    QPushButton* m_moveButton = nullptr;
};
