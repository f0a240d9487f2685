#pragma once

#include <QObject>
#include <QStringList>

class Book;
class QAction;
class QGridLayout;
class QLabel;
class QListWidget;
class QWidget;

// The two category lists of the booking window, main categories beside their
// sub-categories, with their headings and the numbers of the choice above them. A click
// or a key chooses as the window says (the signals); a right click only opens the popup
// with "Kategorien Verwalten" (Ctrl+K, also from anywhere in the window) and never moves
// the choice. The lists are filled from the book and read back as numbers.
class CategoryLists : public QObject {
    Q_OBJECT
public:
    // The controls are made in window, in the order of its Tab chain.
    explicit CategoryLists(QWidget* window);

    // Headings in row 0, the lists in row 1; column 2 is left for the window.
    QGridLayout* layout() const { return m_layout; }
    QListWidget* mainList() const { return m_main; }
    QListWidget* subList() const { return m_sub; }
    // "(main - sub)" numbers of the choice.
    QLabel* numbersLabel() const { return m_numbers; }

    // Every main category of the book; empty without an open book.
    void fillMain(Book* book);
    // The sub-categories of a main category; false (and the placeholder lines) when it
    // has none.
    bool fillSubs(Book* book, qint64 mainNumber);
    // The name of the chosen sub-category; empty when none is chosen or the main category
    // has none (the booking goes to "Ohne").
    QString chosenSubName() const;
    // Whether the sub list holds real sub-categories, not the placeholder lines.
    bool hasRealSubs() const;

Q_SIGNALS:
    // A click (byUser: the list had the focus) or a key (focusAmount false: the focus
    // stays in the list for the next key) chose a row.
    void mainChosen(int row, bool byUser, bool focusAmount);
    void subChosen(int row, bool byUser, bool focusAmount);
    // Return in a list: on to the amount.
    void returnPressed(QListWidget* list);
    // "Kategorien Verwalten".
    void manageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* m_layout;
    QLabel* m_numbers;
    QListWidget* m_main;
    QListWidget* m_sub;
};
