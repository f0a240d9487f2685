#pragma once

#include <QObject>
#include <QStringList>
#include <optional>
#include <utility>

class Book;
class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// The two category lists of the booking window, main categories beside their
// sub-categories, with their headings and the numbers of the choice above them. A click
// or a key chooses as the window says (the signals); a right click only opens the popup
// with "Kategorien Verwalten" (Ctrl+K, also from anywhere in the window) and never moves
// the choice. The lists are filled from the book and read back as numbers; the line
// under them shows the category chosen.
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
    // The chosen category in words ("Auto / Tanken"), read-only; the window places it.
    QLineEdit* shownCategory() const { return m_shown; }

    void setBook(Book* book) { m_book = book; }

    // Every main category of the book; empty without an open book.
    void fillMain(Book* book);
    // The sub-categories of a main category; false (and the placeholder lines) when it
    // has none.
    bool fillSubs(Book* book, qint64 mainNumber);
    // Whether the sub list holds real sub-categories, not the placeholder lines.
    bool hasRealSubs() const;

    // Choosing a row as a click does (byUser: the list had the focus; focusAmount false:
    // chosen by key, the focus stays in the list); announced by chosen().
    void selectMain(int row, bool byUser, bool focusAmount = true);
    void selectSub(int row, bool byUser, bool focusAmount = true);
    // Chooses by names as a user would click them; a main category not found leaves the
    // lists as they are, an empty or unknown sub chooses the main category alone.
    void choose(const QString& main, const QString& sub);
    // A new booking: the tree's selection (empty main: none) is chosen without asking for
    // defaults; the sub list of the first main category is shown otherwise.
    void preset(const QString& treeMain, const QString& treeSub);
    // A stored booking's category, shown and selected as it is.
    void showStored(const QString& main, const QString& sub);
    // The category chosen (main, sub; sub empty without sub-categories), or nothing while
    // none is chosen.
    std::optional<std::pair<QString, QString>> chosenCategory() const;

Q_SIGNALS:
    // "Kategorien Verwalten".
    void manageRequested();
    // A row was chosen: main with sub (empty when it has none); learn is false when only
    // a main category without sub-categories was confirmed from the sub list.
    void chosen(const QString& main, const QString& sub, bool learn, bool byUser, bool focusAmount);
    // Return in a list after its row was chosen: on to the amount.
    void leftForAmount();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void leaveForAmount(QListWidget* list);

    Book* m_book = nullptr;
    QGridLayout* m_layout;
    QLineEdit* m_shown;
    QLabel* m_numbers;
    QListWidget* m_main;
    QListWidget* m_sub;
};
