#pragma once

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class BookSession;
class MainPart;

// The main window's share in the book session's open-book and close-book sequences, and
// the program's end: the parts' end-of-run work in their order, the backup check at the
// end, the settings written, the book closed.
class BookSequence : public QObject {
    Q_OBJECT
public:
    // What the window itself does when a book has opened.
    struct WindowSteps {
        std::function<void()> status; // the status bar and the book's own settings
        std::function<void()> title;
        std::function<void()> tree;   // the tree for the tab shown
        std::function<void()> last;   // after the parts: the tab's status, the tree's focus
    };
    BookSequence(BookSession& session, QObject* parent);

    // The list of books at start ("DB.txt"), with a warning for lines it cannot read (the
    // file stays as it is); returns the number of books listed.
    static int checkBookList();

    // The window's steps, and every part's bookOpened() at its place and bookClosing().
    void addSteps(const WindowSteps& window, const std::vector<MainPart*>& parts);
    // A part built later (a tab built when first shown): its steps from now on.
    void addPartSteps(MainPart* part);
    void addExitStep(int order, std::function<void()> step);

    // What the end needs of the window.
    struct EndSteps {
        QString bookName;
        std::function<void(int, int)> progress;
        std::function<void()> openBackupDialog;
        std::function<void()> rememberPosition;
    };
    void endProgram(const EndSteps& window);

private:
    BookSession& m_session;
    std::vector<std::pair<int, std::function<void()>>> m_exitSteps;
};
