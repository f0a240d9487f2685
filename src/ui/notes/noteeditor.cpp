#include "noteeditor.h"

#include "notes/notelinks.h"

#include <QContextMenuEvent>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace {

// Shows the addresses of the text as links without putting anything into the document.
class LinkHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        for (const auto& [start, length] : NoteLinks::find(text)) {
            QTextCharFormat f = format(start);
            f.setForeground(QColor(0, 0, 238));
            f.setFontUnderline(true);
            setFormat(start, length, f);
        }
    }
};

} // namespace

NoteEditor::NoteEditor(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // Tab indents on a note sheet (the keyboard checks accept that).
    setProperty("tabIsInput", true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QTextEdit::WidgetWidth);
    new LinkHighlighter(document());
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSize(11);
    setFont(f);
    document()->setDefaultFont(f);
    // A little room on the right, as on a sheet of paper.
    setViewportMargins(0, 0, 8, 0);
    setPageColour(Qt::white);
}

void NoteEditor::setPageColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    // The strip of the right margin takes the page colour too.
    setAutoFillBackground(true);
}

QColor NoteEditor::pageColour() const {
    return palette().color(QPalette::Base);
}

QString NoteEditor::linkAt(const QPoint& viewportPos) const {
    const QString anchor = anchorAt(viewportPos);
    if (!anchor.isEmpty())
        return anchor;
    const QTextCursor c = cursorForPosition(viewportPos);
    return NoteLinks::at(c.block().text(), c.positionInBlock());
}

QString NoteEditor::chosenAddress() const {
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return c.selectedText().trimmed();
    if (c.charFormat().isAnchor())
        return c.charFormat().anchorHref();
    return NoteLinks::at(c.block().text(), c.positionInBlock());
}

void NoteEditor::focusInEvent(QFocusEvent* e) {
    QTextEdit::focusInEvent(e);
    Q_EMIT focusEntered();
}

void NoteEditor::focusOutEvent(QFocusEvent* e) {
    QTextEdit::focusOutEvent(e);
    Q_EMIT focusLeft(e->reason());
}

void NoteEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    QTextEdit::mouseDoubleClickEvent(e);
    Q_EMIT doubleClicked(e->position().toPoint());
}

void NoteEditor::contextMenuEvent(QContextMenuEvent* e) {
    Q_EMIT menuRequested(e->globalPos());
}
