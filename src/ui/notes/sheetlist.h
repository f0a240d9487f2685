#pragma once

#include <QListWidget>

// The list of note sheets: each entry holds the sheet's ID; the selected entry is drawn in
// the active colours, the others on the program background. With dragging switched on, an
// entry dropped on another asks to be moved to that entry's place; the list itself changes
// only when its owner refills it from the book.
class SheetList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int PositionRole = Qt::UserRole + 1;
    // The drag carries the row under this type, so only entries of this list are taken.
    static QString mimeType();

    explicit SheetList(QWidget* parent = nullptr);

    void setDragging(bool on);
    bool dragging() const { return m_dragging; }

    qint64 idAt(int row) const;
    int rowOfId(qint64 id) const;

Q_SIGNALS:
    // An entry was dropped: it moves from row from to row to (0-based rows).
    void moveRequested(int from, int to);
    void focusLeft();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int rowOfDrag(const QMimeData* data) const;

    bool m_dragging = false;
};
