#pragma once

#include "ui/common/mainpart.h"

#include <QPointer>
#include <memory>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The to-do list beside the calendar: one plain text of the book with a heading above and
// a save / discard pair below. Edits are stored when the memo is left (at once, or after a
// question when automatic saving is off), with the buttons, and at program end.
class TodoPanel : public MainPart {
    Q_OBJECT
public:
    // Its question at program end comes before the other end-of-run work.
    static constexpr int kExitOrder = 30;

    explicit TodoPanel(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepCalendar + 1; }
    void bookOpened() override;
    void bookClosing() override;

    // Edits not stored yet.
    bool isUnsaved() const { return m_unsaved; }

    // The memo is left: stores at once with automatic saving, else asks.
    void leave();
    // The buttons below: store, or discard the edits; both hand the focus to the tree.
    void post();
    void cancel();
    // A click on the heading; the menu entry sets the option without a message.
    void toggleAutoSave();
    void setAutoSave(bool on);
    // The context menu's entries.
    void copyAll();
    void clearAll();
    // Program end: asks about edits not stored yet.
    void askAtExit();

    std::unique_ptr<QMenu> contextMenu();

    QPlainTextEdit* memo() const { return m_memo; }
    QLabel* heading() const { return m_heading; }
    QToolButton* postButton() const { return m_post; }
    QToolButton* cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void reload();
    bool store();
    void setUnsaved(bool unsaved);
    void updateHeading();
    void focusTree();

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    QLabel* m_heading;
    QPlainTextEdit* m_memo;
    QToolButton* m_post;
    QToolButton* m_cancel;
    QPointer<QAction> m_menuAction;
    QString m_base; // the list as last read from the book
    bool m_unsaved = false;
    bool m_loading = false;
};
