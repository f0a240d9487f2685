#pragma once

#include "ui/common/mainpart.h"

class QComboBox;
class QPushButton;
class QuickStartOrganizer;

// The three quick-start buttons and the drop-down list beside the tabs: each starts a
// program, opens a file or a web page (in the chosen browser) of the book's quick-start
// table (positions 1 to 3 on the buttons, 4 and on in the list). Right-clicking a button offers the
// organizer.
class QuickStartPanel : public MainPart {
    Q_OBJECT
public:
    explicit QuickStartPanel(QWidget* parent = nullptr);

    PartPlace place() const override { return PartPlace::QuickStart; }
    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepQuickStart; }
    void bookOpened() override { refill(); }
    void bookClosing() override;

    // Fills the buttons and the list from the book.
    void refill();
    // What a button does: starts position n (1 to 3), or opens the organizer on it.
    void startPosition(int position);
    // The start button beside the list.
    void startListEntry();
    void openOrganizer(int position);

    QPushButton* button(int index) const { return m_buttons[index]; } // 0 to 2
    QComboBox* list() const { return m_list; }
    QPushButton* listStartButton() const { return m_listStart; }
    QuickStartOrganizer* organizer() const { return m_organizer; }

private:
    void setBookOpen(bool open);

    BookSession* m_session = nullptr;
    QPushButton* m_buttons[3] = {};
    QComboBox* m_list;
    QPushButton* m_listStart;
    QuickStartOrganizer* m_organizer = nullptr;
};
