#include "sheetlist.h"

#include "ui/common/appearance.h"
#include "ui/common/colours.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class SheetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        p->save();
        p->fillRect(option.rect, selected ? Appearance::activeBackground() : Appearance::background());
        p->setPen(selected ? Appearance::activeText() : QColor(Qt::black));
        p->setFont(option.font);
        const QRect text = option.rect.adjusted(3, 0, -2, 0);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }
};

} // namespace

QString SheetList::mimeType() {
    return QStringLiteral("application/x-talerwerk-notesheet-row");
}

SheetList::SheetList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new SheetDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setDefaultDropAction(Qt::MoveAction);
    setDragging(false);
    Appearance::instance().addSelectionList(this);
}

void SheetList::setDragging(bool on) {
    m_dragging = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

qint64 SheetList::idAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(IdRole).toLongLong() : 0;
}

int SheetList::rowOfId(qint64 id) const {
    for (int i = 0; i < count(); ++i)
        if (idAt(i) == id)
            return i;
    return -1;
}

QStringList SheetList::mimeTypes() const {
    return {mimeType()};
}

QMimeData* SheetList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(mimeType(), QByteArray::number(row(items.first())));
    return data;
}

int SheetList::rowOfDrag(const QMimeData* data) const {
    if (!m_dragging || !data || !data->hasFormat(mimeType()))
        return -1;
    bool ok = false;
    const int from = data->data(mimeType()).toInt(&ok);
    return ok && from >= 0 && from < count() ? from : -1;
}

void SheetList::dragEnterEvent(QDragEnterEvent* e) {
    if (rowOfDrag(e->mimeData()) < 0) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
}

void SheetList::dragMoveEvent(QDragMoveEvent* e) {
    if (rowOfDrag(e->mimeData()) < 0) {
        e->ignore();
        return;
    }
    // The view draws where the entry would go and scrolls near the edges.
    QListWidget::dragMoveEvent(e);
    e->setDropAction(Qt::MoveAction);
    e->accept();
}

void SheetList::dropEvent(QDropEvent* e) {
    const int from = rowOfDrag(e->mimeData());
    if (from < 0) {
        e->ignore();
        return;
    }
    const QModelIndex under = indexAt(e->position().toPoint());
    const int to = under.isValid() ? under.row() : count() - 1;
    // Nothing is removed by the drag itself: the owner moves the sheet and refills the list.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (to != from)
        Q_EMIT moveRequested(from, to);
}

void SheetList::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    Q_EMIT focusLeft();
}
