#pragma once

#include <QTextEdit>

// The rich-text page of a note sheet. Addresses in the text are shown as links (only on
// screen: the stored text is not changed by that); the owner hears of focus changes,
// double clicks and the context menu.
class NoteEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit NoteEditor(QWidget* parent = nullptr);

    // The address of the link at a point of the viewport: a link stored in the sheet or an
    // address written in the text; empty when there is none.
    QString linkAt(const QPoint& viewportPos) const;
    // The address at the text cursor, else the selected text.
    QString chosenAddress() const;

    void setPageColour(const QColor& colour);
    QColor pageColour() const;

Q_SIGNALS:
    void focusEntered();
    void focusLeft(Qt::FocusReason reason);
    void doubleClicked(const QPoint& viewportPos);
    void menuRequested(const QPoint& globalPos);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};
