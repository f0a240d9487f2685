#include "todopanel.h"

#include "app/settings.h"
#include "noteicons.h"
#include "notes/todolist.h"
#include "ui/common/appearance.h"
#include "ui/common/calendarview.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TodoPanel::TodoPanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("PanelToDo"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("ToDoUeberschrift"));
    m_heading->setCursor(Qt::PointingHandCursor);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    // The filter turns a left-button release on the heading into toggleAutoSave().
    m_heading->installEventFilter(this);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("ToDoMemo"));
    Appearance::instance().addData(m_memo);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter checks for external changes when the editor gains focus and may call leave() when
    // it loses it.
    m_memo->installEventFilter(this);
    // Stays disabled until reload() finds the book's settings row.
    m_memo->setEnabled(false);

    const auto button = [this](NoteIcons::Kind kind, const QString& tip, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(NoteIcons::icon(kind));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    m_post = button(NoteIcons::Kind::Post, QStringLiteral("Speichern"), "ToDoSpeichern");
    m_cancel = button(NoteIcons::Kind::Cancel, QStringLiteral("Änderungen verwerfen"), "ToDoVerwerfen");

    auto* navigator = new QHBoxLayout;
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(2);
    navigator->addWidget(m_post);
    navigator->addWidget(m_cancel);
    navigator->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_heading);
    layout->addWidget(m_memo, 1);
    layout->addLayout(navigator);

    // Only typing marks edits; reloads and stores that replace the text run with m_loading raised.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setUnsaved(true);
    });
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu is built afresh for each request, so its enabled states match the current
        // selection and clipboard; the unique_ptr deletes it once exec() returns.
        const std::unique_ptr<QMenu> menu = contextMenu();
        menu->exec(m_memo->mapToGlobal(pos));
    });
    connect(m_post, &QToolButton::clicked, this, &TodoPanel::post);
    connect(m_cancel, &QToolButton::clicked, this, &TodoPanel::cancel);

    // Both buttons start disabled because there is nothing to store yet.
    setUnsaved(false);
}

void TodoPanel::build(MainWindowContext& context) {
    // m_settings is set before updateHeading(), which dereferences it.
    m_context = &context;
    m_settings = &context.settings();
    updateHeading();
    // The list stands under the calendar.
    if (auto* calendar = context.find<CalendarView>())
        calendar->setTodoWidget(this);
    connect(&Appearance::instance(), &Appearance::presetsRestored, this, [this] {
        updateHeading();
        if (m_menuAction)
            m_menuAction->setChecked(m_settings->todoSaveAutomatically);
    });
    // The colour settings panel covers the heading; the list gives up its scroll bar meanwhile.
    connect(&context.links(), &PartLinks::designPanelShown, this, [this](bool shown) {
        m_heading->setVisible(!shown);
        // With the colour panel hidden and, say, 30 lines the scroll bar appears as needed; with
        // the panel shown it is always off.
        m_memo->setVerticalScrollBarPolicy(
            !shown && m_memo->document()->blockCount() > 21 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    });
    m_session = &context.session();
    // Another program wrote the book: the list shows what it holds, unless edits here
    // are not stored yet (storing then finds the other text and asks).
    connect(m_session, &BookSession::changedExternally, this, [this] {
        if (!m_unsaved)
            reload();
    });
    // A stored list taken back or done again shows at once; the list's own saves change nothing.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        // Only changes to the settings row matter, pending edits are kept, and a closed book has
        // nothing to read.
        if (!what.testFlag(BookChange::SettingsRow) || m_unsaved || !m_session->isOpen())
            return;
        try {
            // The list's own saves leave m_base equal to the stored text, so they cause no reload;
            // a missing row reads as an empty text.
            if (TodoList::read(m_session->book()).value_or(QString()) != m_base)
                reload();
        } catch (const DbError&) {
            // The next look at the book tells.
        }
    });
    // The entry may not exist; the QPointer also clears itself if the action is deleted.
    m_menuAction = context.menuAction(QStringLiteral("MenuToDoAuto"));
    if (m_menuAction) {
        m_menuAction->setEnabled(true);
        connect(m_menuAction, &QAction::triggered, this, &TodoPanel::setAutoSave);
    }
    // askAtExit() runs at program end at position kExitOrder among the exit steps.
    context.addExitStep(kExitOrder, [this] { askAtExit(); });
}

void TodoPanel::bookOpened() {
    // The settings are read after the window is built; the heading follows them here.
    updateHeading();
    reload();
}

void TodoPanel::bookClosing() {
    // Edits are settled as leave() does, before the book goes.
    if (m_unsaved)
        leave();
    // The editor is emptied without counting as an edit and stays disabled until the next reload.
    m_loading = true;
    m_memo->clear();
    m_loading = false;
    m_memo->setEnabled(false);
    setUnsaved(false);
}

// Drops any edits. A read error is reported and leaves text empty, so the editor ends up disabled,
// as with a missing row or a closed book.
void TodoPanel::reload() {
    std::optional<QString> text;
    if (m_session && m_session->isOpen()) {
        try {
            text = TodoList::read(m_session->book());
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die To-Do-Liste konnte nicht gelesen werden.\r\n") + e.message());
        }
    }
    m_base = text.value_or(QString());
    m_loading = true;
    m_memo->setPlainText(m_base);
    m_loading = false;
    // A book without its settings row has no place for the list.
    m_memo->setEnabled(text.has_value());
    setUnsaved(false);
}

// Returns false with a closed book, without a settings row or on a database error, and true once a
// text is stored or the other text is taken. On success, m_base and the editor both hold what the
// book now has.
bool TodoPanel::store() {
    if (!m_session || !m_session->isOpen())
        return false;
    QString text = m_memo->toPlainText();
    try {
        // The list is written over the text it was read as; another program's text
        // written meanwhile is never replaced unasked.
        for (;;) {
            QString theirs;
            const TodoList::StoreOutcome outcome =
                TodoList::storeOver(m_session->book(), m_base, text, &theirs);
            if (outcome == TodoList::StoreOutcome::NoRow) {
                Messages::error(
                    QStringLiteral("Die To-Do-Liste konnte nicht gespeichert werden: die Datenbank "
                                   "hat keine Zusatztabelle."));
                return false;
            }
            if (outcome == TodoList::StoreOutcome::Stored)
                break;
            // On a conflict theirs holds the book's current text. Choice 2 takes it without
            // writing, 1 writes ours over it, and any other value merges both. m_base becomes
            // theirs so the retry writes over what the book holds; if the book changes again
            // first, the loop asks again.
            const int choice = Messages::current().choose(TodoList::conflictChoice());
            m_base = theirs;
            if (choice == 2) {
                text = theirs;
                break;
            }
            if (choice != 1)
                text = TodoList::merged(theirs, text);
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die To-Do-Liste konnte nicht gespeichert werden.\r\n") + e.message());
        return false;
    }
    m_base = text;
    // Taking their text or merging changes it, so the editor is refreshed; the check spares the
    // cursor when the text is unchanged.
    if (m_memo->toPlainText() != text) {
        m_loading = true;
        m_memo->setPlainText(text);
        m_loading = false;
    }
    setUnsaved(false);
    return true;
}

void TodoPanel::setUnsaved(bool unsaved) {
    m_unsaved = unsaved;
    m_post->setEnabled(unsaved);
    m_cancel->setEnabled(unsaved);
}

void TodoPanel::updateHeading() {
    m_heading->setText(TodoList::heading(m_settings->todoSaveAutomatically));
}

// Does nothing before build() or without a category panel.
void TodoPanel::focusTree() {
    if (m_context && m_context->categoryPanel())
        m_context->categoryPanel()->tree()->setFocus();
}

void TodoPanel::leave() {
    if (!m_unsaved)
        return;
    // If the store fails, the edits stay and remain marked unsaved; a declined question reloads
    // and discards them.
    if (m_settings->todoSaveAutomatically || Messages::confirm(TodoList::leaveQuestion()))
        store();
    else
        reload();
}

void TodoPanel::post() {
    if (m_unsaved)
        store();
    focusTree();
}

void TodoPanel::cancel() {
    if (m_unsaved)
        reload();
    focusTree();
}

void TodoPanel::toggleAutoSave() {
    setAutoSave(!m_settings->todoSaveAutomatically);
    // The message reads the setting after it was flipped.
    Messages::information(TodoList::autoSaveMessage(m_settings->todoSaveAutomatically));
}

void TodoPanel::setAutoSave(bool on) {
    m_settings->todoSaveAutomatically = on;
    if (m_menuAction)
        m_menuAction->setChecked(on);
    updateHeading();
}

void TodoPanel::copyAll() {
    QGuiApplication::clipboard()->setText(m_memo->toPlainText());
}

void TodoPanel::clearAll() {
    if (!m_memo->isEnabled())
        return;
    // Confirmed: the emptied list is stored at once, and if that fails the empty editor stays
    // marked unsaved. Declined: pending edits are discarded as well.
    if (Messages::confirm(TodoList::clearQuestion())) {
        m_loading = true;
        m_memo->clear();
        m_loading = false;
        setUnsaved(true);
        if (!store())
            return;
        // Reads back what the book holds after the store.
        reload();
    } else if (m_unsaved) {
        reload();
    }
}

void TodoPanel::askAtExit() {
    if (!m_unsaved)
        return;
    // Unlike leave(), this asks even with automatic saving on.
    if (Messages::confirm(TodoList::exitQuestion()))
        store();
    else
        reload();
}

// The menu has no parent and the caller owns it. Paste needs an enabled editor and something to
// paste, Copy needs a selection, and Copy All works even on a disabled editor.
std::unique_ptr<QMenu> TodoPanel::contextMenu() {
    auto menu = std::make_unique<QMenu>();
    const bool editable = m_memo->isEnabled();
    QAction* paste = menu->addAction(QStringLiteral("Einfügen"), m_memo, &QPlainTextEdit::paste);
    paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    paste->setEnabled(editable && m_memo->canPaste());
    QAction* copy = menu->addAction(QStringLiteral("Kopieren"), m_memo, &QPlainTextEdit::copy);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    copy->setEnabled(m_memo->textCursor().hasSelection());
    menu->addAction(QStringLiteral("Alles Kopieren"), this, &TodoPanel::copyAll);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Alles löschen"), this, &TodoPanel::clearAll)->setEnabled(editable);
    return menu;
}

bool TodoPanel::eventFilter(QObject* watched, QEvent* e) {
    // The release is consumed, so the label does nothing else with it.
    if (watched == m_heading && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        toggleAutoSave();
        return true;
    }
    // Before the user types, the list catches up with another program's writes.
    if (watched == m_memo && e->type() == QEvent::FocusIn && m_session)
        m_session->checkExternalChanges();
    if (watched == m_memo && e->type() == QEvent::FocusOut) {
        // A context menu or another window taking the focus does not leave the list; the
        // question waits until the focus change is complete.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (QApplication::focusWidget() != m_memo && QApplication::activeModalWidget() == nullptr)
                    leave();
            });
    }
    return MainPart::eventFilter(watched, e);
}
