#pragma once

// "Rückgängig: <Name>" and "Wiederholen: <Name>" for the operations of the open book, in
// the main menu (MenuRueckgaengig, MenuWiederholen) and at the head of the bookings grid's
// popup. Their texts follow the journal after every change of the book; without an
// operation to take back or do again they read "Rückgängig" / "Wiederholen" and are off. A
// step the core would refuse (a later change touched the same values) keeps its text but is
// off, its reason as the tip; one refused when tried (another program, the other book of a
// transfer) is shown with its reason and not offered again until the book changes. The views
// follow the book's change notes as after any other write.
//
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z belong to a text field that has the focus (the search
// field, a note sheet, a remark): there they undo the typing, not the book.

#include "store/journal.h"
#include "ui/common/mainpart.h"

#include <QPointer>

class QAction;
class QMenu;

class UndoCommands : public MainPart {
    Q_OBJECT
public:
    explicit UndoCommands(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;
    void bookOpened() override { refresh(); }
    void setSession(BookSession* session);

    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

    // Takes back the newest operation not taken back / does the last one taken back again;
    // false when there was none or it was refused (the user was told why).
    bool undo();
    bool redo();
    // The texts and states of both entries from the journal as it stands.
    void refresh();
    // Puts both entries at the head of the bookings grid's popup.
    void addToGridMenu(QMenu* menu);

    // Whether a key typed in widget is the widget's own editing key, not the book's.
    static bool textFieldTakes(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool run(bool redo);
    QString blockedReason(Book& book, const JournalEntry& entry, bool redo) const;
    static void show(QAction* action, const QString& verb, const std::optional<JournalEntry>& entry,
                     const QString& blocked);

    // The step last refused, until the book changes.
    struct Refused {
        qint64 entry = 0;
        bool redo = false;
        QString reason;
    };
    Refused m_refused;

    QPointer<BookSession> m_session;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};
