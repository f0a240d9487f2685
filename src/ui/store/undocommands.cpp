#include "undocommands.h"

#include "journaltexts.h"
#include "store/book.h"
#include "store/journal.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const QList<QKeySequence> kUndoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Z)};
const QList<QKeySequence> kRedoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};

} // namespace

UndoCommands::UndoCommands(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("UndoCommands"));
    m_undo = new QAction(QStringLiteral("Rückgängig"), this);
    m_undo->setShortcuts(kUndoKeys);
    m_redo = new QAction(QStringLiteral("Wiederholen"), this);
    m_redo->setShortcuts(kRedoKeys);
    for (QAction* a : {m_undo, m_redo}) {
        a->setEnabled(false);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(m_undo, &QAction::triggered, this, &UndoCommands::undo);
    connect(m_redo, &QAction::triggered, this, &UndoCommands::redo);
    qApp->installEventFilter(this);
}

void UndoCommands::build(MainWindowContext& context) {
    context.placeMenuEntry(QStringLiteral("MenuRueckgaengig"), m_undo);
    context.placeMenuEntry(QStringLiteral("MenuWiederholen"), m_redo);
    // The shortcuts work in the main window even where the menu is not reached.
    if (QWidget* window = context.window())
        window->addActions({m_undo, m_redo});
    connect(&context.links(), &PartLinks::bookingsMenuFilling, this,
            [this](QMenu* menu) { addToGridMenu(menu); });
    setSession(&context.session());
}

void UndoCommands::setSession(BookSession* session) {
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session) {
        // Every committed change of the book and every change another program made; either may
        // clear the way for a step refused before.
        const auto follow = [this] {
            m_refused = Refused();
            refresh();
        };
        connect(session, &BookSession::changed, this, follow);
        connect(session, &BookSession::changedExternally, this, follow);
        connect(session, &BookSession::opened, this, &UndoCommands::refresh);
        connect(session, &BookSession::closed, this, &UndoCommands::refresh);
    }
    refresh();
}

void UndoCommands::refresh() {
    std::optional<JournalEntry> undo, redo;
    QString undoBlocked, redoBlocked;
    if (m_session && m_session->isOpen()) {
        Book& book = m_session->book();
        try {
            undo = Journal::nextUndo(book);
            redo = Journal::nextRedo(book);
            // A step the core would refuse is shown, but not offered.
            if (undo)
                undoBlocked = blockedReason(book, *undo, false);
            if (redo)
                redoBlocked = blockedReason(book, *redo, true);
        } catch (const DbError&) {
            // A journal that cannot be read offers nothing to take back.
            undo.reset();
            redo.reset();
        }
    }
    show(m_undo, QStringLiteral("Rückgängig"), undo, undoBlocked);
    show(m_redo, QStringLiteral("Wiederholen"), redo, redoBlocked);
}

QString UndoCommands::blockedReason(Book& book, const JournalEntry& entry, bool redo) const {
    if (m_refused.entry == entry.id && m_refused.redo == redo)
        return m_refused.reason;
    return Journal::refusal(book, entry, redo);
}

void UndoCommands::show(QAction* action, const QString& verb, const std::optional<JournalEntry>& entry,
                        const QString& blocked) {
    action->setText(entry ? verb + QStringLiteral(": ") +
                                Keyboard::literalMenuText(JournalTexts::subjectOf(*entry))
                          : verb);
    action->setEnabled(entry.has_value() && blocked.isEmpty());
    action->setToolTip(blocked.isEmpty() ? action->text() : blocked);
    action->setStatusTip(blocked);
}

bool UndoCommands::undo() {
    return run(false);
}

bool UndoCommands::redo() {
    return run(true);
}

bool UndoCommands::run(bool redo) {
    if (!m_session || !m_session->isOpen())
        return false;
    // Another program may have written since the texts were made: the core decides on the
    // journal as it stands, and the views follow its change notes.
    UndoOutcome outcome;
    try {
        outcome = redo ? Journal::redo(m_session->book()) : Journal::undo(m_session->book());
    } catch (const DbError& e) {
        Messages::error((redo ? QStringLiteral("Das Wiederholen ist fehlgeschlagen: ")
                              : QStringLiteral("Das Rückgängigmachen ist fehlgeschlagen: ")) +
                        e.message());
        refresh();
        return false;
    }
    if (!outcome.done && !outcome.refusal.isEmpty()) {
        // The change that stands in the way may come from another program: the views show
        // it before the user reads why.
        m_session->checkExternalChanges();
        // Until the book changes again the step is not offered any more.
        if (outcome.entry)
            m_refused = {outcome.entry, redo, outcome.refusal};
        refresh();
        Messages::warning(outcome.refusal,
                          redo ? QStringLiteral("Wiederholen") : QStringLiteral("Rückgängig"));
    }
    if (outcome.done && !outcome.otherBook.isEmpty())
        m_session->noteOtherBookChanged(outcome.otherBook);
    refresh();
    return outcome.done;
}

void UndoCommands::addToGridMenu(QMenu* menu) {
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, m_undo);
    menu->insertAction(first, m_redo);
    if (first)
        menu->insertSeparator(first);
}

bool UndoCommands::textFieldTakes(const QObject* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

bool UndoCommands::eventFilter(QObject* watched, QEvent* e) {
    // A text field keeps its own undo keys: accepting the override hands it the key press
    // instead of the book's shortcut.
    if (e->type() == QEvent::ShortcutOverride && textFieldTakes(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence typed(key->keyCombination());
        if (kUndoKeys.contains(typed) || kRedoKeys.contains(typed))
            e->accept();
    }
    return MainPart::eventFilter(watched, e);
}
