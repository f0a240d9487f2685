#include "shownsheet.h"
#include "noteeditor.h"

#include "app/settings.h"
#include "notes/rtfreader.h"
#include "notes/rtfwriter.h"
#include "session/booksession.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

QString ShownSheet::exitQuestion() {
    return QStringLiteral("Der Merkzettel wurde nicht gespeichert, jetzt speichern?");
}

ShownSheet::ShownSheet(NoteEditor* editor, QObject* parent) : QObject(parent), m_editor(editor) {}

bool ShownSheet::bookOpen() const {
    return m_session && m_session->isOpen();
}

bool ShownSheet::isModified() const {
    return m_id != 0 && m_editor->document()->isModified();
}

bool ShownSheet::differsFromBook() const {
    if (!bookOpen() || m_id == 0)
        return false;
    try {
        const std::optional<NoteSheets::Sheet> stored = NoteSheets::load(m_session->book(), m_id);
        return !stored || stored->content != m_base.content || stored->colour != m_base.colour ||
               stored->name != m_base.name;
    } catch (const DbError&) {
        return false;
    }
}

void ShownSheet::display(const NoteSheets::Sheet& sheet) {
    m_position = sheet.position;
    m_settings->lastSheet = m_position;
    m_id = sheet.id;
    m_name = sheet.name;
    m_base = sheet;
    m_editor->setPageColour(fromColourNumber(sheet.colour));
    QString warning;
    if (sheet.content.isEmpty())
        m_editor->document()->clear();
    else
        RtfReader::readRtf(sheet.content, m_editor->document(), &warning);
    m_editor->setEnabled(true);
    m_editor->document()->setModified(false);
    Q_EMIT displayed();
    if (!warning.isEmpty())
        Messages::warning(
            QStringLiteral("Der Merkzettel \"%1\" ist beschädigt und wird nur teilweise gezeigt.\r\n")
                .arg(sheet.name) +
            warning);
}

void ShownSheet::showNone() {
    m_id = 0;
    m_name.clear();
    m_editor->document()->clear();
    m_editor->document()->setModified(false);
    m_editor->setPageColour(Qt::white);
    m_editor->setEnabled(false);
    Q_EMIT cleared();
}

QByteArray ShownSheet::mergedWith(const NoteSheets::Sheet& theirs) const {
    // Both: the other page, below it this one's.
    QTextDocument both;
    RtfReader::readRtf(theirs.content, &both);
    QTextCursor end(&both);
    end.movePosition(QTextCursor::End);
    if (!both.isEmpty())
        end.insertBlock();
    end.insertFragment(QTextDocumentFragment(m_editor->document()));
    return RtfWriter::writeRtf(both);
}

bool ShownSheet::store() {
    if (!bookOpen() || m_id == 0)
        return false;
    bool stored = false;
    QByteArray rtf = RtfWriter::writeRtf(*m_editor->document());
    const int colour = toColourNumber(m_editor->pageColour());
    bool replaced = false; // the book now holds another page than the editor shows
    try {
        // The page is written over the text it was read as; another program's page
        // written meanwhile is never replaced unasked.
        for (;;) {
            NoteSheets::Sheet theirs;
            const NoteSheets::StoreOutcome outcome =
                NoteSheets::storeContentOver(m_session->book(), m_id, m_base, rtf, colour, &theirs);
            if (outcome != NoteSheets::StoreOutcome::Changed) {
                stored = outcome == NoteSheets::StoreOutcome::Stored;
                break;
            }
            const int choice = Messages::current().choose(NoteSheets::conflictChoice(m_name));
            m_base = theirs;
            if (choice == 2) {
                display(theirs);
                return true;
            }
            if (choice != 1) {
                rtf = mergedWith(theirs);
                replaced = true;
            }
        }
    } catch (const DbError& e) {
        // The sheet stays shown with its edits.
        Messages::error(
            QStringLiteral("Der Merkzettel \"%1\" konnte nicht gespeichert werden.\r\n").arg(m_name) +
            e.message());
        return false;
    }
    if (!stored) {
        // The sheet is gone from the book.
        m_position = 1;
        Messages::information(NoteSheets::lostSaveMessage());
        return false;
    }
    m_base.content = rtf;
    m_base.colour = colour;
    if (replaced) {
        NoteSheets::Sheet shown = m_base;
        display(shown);
    }
    m_editor->document()->setModified(false);
    return true;
}

ShownSheet::Left ShownSheet::leave(bool keepDeclined) {
    if (!isModified())
        return Left::Unchanged;
    if (m_settings->sheetsSaveAutomatically)
        return store() ? Left::Stored : Left::Failed;
    const QString name = m_name;
    if (Messages::confirm(NoteSheets::saveQuestion(name))) {
        if (!store())
            return Left::Failed;
        Messages::information(NoteSheets::savedMessage(name));
        return Left::Stored;
    }
    if (!keepDeclined)
        m_editor->document()->setModified(false);
    return Left::Declined;
}

void ShownSheet::askAtExit() {
    if (!isModified())
        return;
    if (Messages::confirm(exitQuestion()))
        store();
    else
        m_editor->document()->setModified(false);
}
