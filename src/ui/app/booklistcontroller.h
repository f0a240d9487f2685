#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class BookList;
class BookSession;
class BookPathCleanupDialog;
class NewBookDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

// The books of the program home: the list "DB.txt" in the panel "Aktive Datenbank" with
// its four favourite buttons, choosing the book at start, opening, switching, creating,
// adding and cleaning up books, and bringing the other listed books up to the current
// schema after one was upgraded. It opens books through the session.
class BookListController : public QObject {
    Q_OBJECT
public:
    BookListController(BookSession& session, QWidget* window);

    // The panel to place on the main window.
    QGroupBox* panel() const { return m_panel; }
    QListWidget* listWidget() const { return m_list; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* favouriteButton(int index) const { return m_favButtons[size_t(index)]; }
    // The place at the foot of the panel for the savings total.
    QWidget* savingsPlace() const { return m_savingsPlace; }
    NewBookDialog* newBookDialog() const { return m_newBook; }
    BookPathCleanupDialog* cleanupDialog() const { return m_cleanup; }

    // The file name of the book chosen last ("Talerwerk.mdb"), also when it could not be opened.
    QString currentName() const { return m_name; }

    // Chooses the first book at start (favourites, then the last book) or offers to create
    // or choose one; ending is asked for with endRequested().
    void chooseStartBook();
    // Whether the start finds a book to open without asking which.
    bool hasStartBook();
    // Opens a book file and lists it (only real books join the list).
    bool openBookFile(const QString& path);
    // Creates a new book through the name dialog; atStart: cancelling ends the program.
    bool createNewBook(bool atStart);
    void addExistingBook();
    void cleanBookPaths();
    void switchToEntry(int row);
    void favouriteClicked(int index);
    void setFavourite(int index, const QString& entryText);
    void renameFavourite(int index, const QString& caption);
    // Fills the list from "DB.txt" and marks the book of that name.
    void showBookList(const QString& name);
    // The list's entries of the popup menu of the list ("Neue Datenbank erstellen", ...).
    void addListEntries(QMenu* menu);
    // The favourite buttons' captions from the settings.
    void applySettings();

Q_SIGNALS:
    // Another book is about to be opened by the user's choice.
    void switching();
    // The list changed; a transfer needs at least two books.
    void bookCountChanged(int books);
    // Nothing to work with: the program should end.
    void endRequested();
    // The popup of the list is about to open (the bank adds its entries).
    void listMenuRequested(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The book the start opens: a favourite, else the last one used, if listed; empty when
    // there is none (favourite: which favourite, or -1).
    static QString startBook(const BookList& list, int* favourite);
    void addToBookList(const QString& path);
    // A book file of no bytes: told, with the latest backup offered; true when the file holds
    // a book again (restored or made anew at the user's word).
    bool settleEmptyFile(const QString& path);
    void upgradeOtherBooks();
    void drawFavouriteButtons(const QString& chosenEntry);
    void paintFavourite(int index, bool highlighted, bool hover = false);
    void showFavouriteMenu(int index, const QPoint& pos);
    void startFavouriteRename(int index);

    BookSession& m_session;
    QPointer<QWidget> m_window;
    QString m_name;
    QGroupBox* m_panel = nullptr;
    QLabel* m_count = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_savingsPlace = nullptr;
    std::array<QPushButton*, 4> m_favButtons{};
    std::array<QLineEdit*, 4> m_favEdits{};
    NewBookDialog* m_newBook = nullptr;
    BookPathCleanupDialog* m_cleanup = nullptr;
};
