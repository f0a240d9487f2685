#pragma once

#include "ui/common/mainpart.h"

#include <QScrollArea>

class BookListController;
class BookSession;
class CategoryPanel;
class PeriodBar;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

// The centre of the main window: the period bar over three columns (the category tree,
// the tabs, the column on the right with the hosts the parts are placed into and the
// window's switches) and the progress panel. On a screen smaller than the window's own
// size the columns can be narrowed or folded away at their handles, the right column
// scrolls on its own, and what still does not fit is scrolled to, never cut off.
class MainCentre : public QScrollArea {
    Q_OBJECT
public:
    MainCentre(BookSession& session, BookListController* bookList, QWidget* window);

    PeriodBar* periodBar() const { return m_periodBar; }
    CategoryPanel* categoryPanel() const { return m_categoryPanel; }
    QTabWidget* tabs() const { return m_tabs; }
    QSplitter* columns() const { return m_columns; }
    QWidget* rightColumn() const { return m_rightColumn; }
    // Where a part that stands in the right column goes (nullptr for other places).
    QWidget* host(PartPlace place) const;
    QPushButton* onTopButton() const { return m_onTopButton; }
    QLabel* onTopIndicator() const { return m_onTopIndicator; }
    QLabel* printIndicator() const { return m_printIndicator; }

    // The progress of long work (maximum 0: the panel hides).
    void showProgress(int value, int maximum);

Q_SIGNALS:
    void onTopClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildRightColumn(QWidget* parent, BookListController* bookList);
    void fitRightColumn();

    PeriodBar* m_periodBar = nullptr;
    QSplitter* m_columns = nullptr;
    CategoryPanel* m_categoryPanel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QScrollArea* m_rightScroll = nullptr;
    QWidget* m_rightColumn = nullptr;
    QWidget* m_calendarHost = nullptr;
    QWidget* m_bankHost = nullptr;
    QWidget* m_quickStartHost = nullptr;
    QPushButton* m_calculatorButton = nullptr;
    QPushButton* m_onTopButton = nullptr;
    QLabel* m_onTopIndicator = nullptr;
    QLabel* m_printIndicator = nullptr;
    QWidget* m_progressPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
};
