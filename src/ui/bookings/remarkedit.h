#pragma once

#include <QPlainTextEdit>

// The remark of the booking window: a few lines of plain text, collapsed to one line
// while the fuel area is open.
class RemarkEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RemarkEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setCollapsed(false);
    }

    QString text() const { return toPlainText(); }
    void setText(const QString& text) {
        setPlainText(text);
        moveCursor(QTextCursor::End);
    }
    int lineCount() const { return text().isEmpty() ? 0 : int(text().count(QLatin1Char('\n'))) + 1; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed) {
        m_collapsed = collapsed;
        const int line = fontMetrics().lineSpacing();
        const int frame = 2 * (frameWidth() + int(document()->documentMargin())) + 2;
        setFixedHeight(frame + line * (collapsed ? 1 : 3));
        setVerticalScrollBarPolicy(collapsed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }

private:
    bool m_collapsed = false;
};
