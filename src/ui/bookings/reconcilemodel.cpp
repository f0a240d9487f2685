/*
 * Supplies the table data of the reconciliation list from a plain list of Reconcile::Row and
 * paints its special columns. The model answers text and alignment for the interval, sub, main and
 * date columns and returns nothing for the amount, card and reconciled columns. The delegate looks
 * the row up through the model and draws those three columns itself.
 */
#include "reconcilemodel.h"

#include "app/settings.h"
#include "bookingcolours.h"
#include "ui/common/colours.h"

#include <QPainter>

using namespace BookingColours;

void ReconcileModel::setRows(QList<Reconcile::Row> rows) {
    // A model reset makes the views drop all indexes, so the current index is invalid until the
    // caller sets a new one.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReconcileModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReconcileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReconcileModel::data(const QModelIndex& index, int role) const {
    const Reconcile::Row* r = rowAt(index.row());
    if (!r)
        return {};
    // Alignment is answered before the display-role check, so every column gets it, including the
    // ones the delegate paints.
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColDate || index.column() == ColInterval
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColInterval:
        return r->interval;
    case ColSub:
        return r->sub;
    case ColMain:
        return r->main;
    case ColDate:
        return Reconcile::dateText(r->date);
    // The amount, card and reconciled columns have no text here; the delegate draws them.
    default:
        return {};
    }
}

QVariant ReconcileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles are in Column order, and the bounds check returns an empty QVariant for any
    // section outside them.
    static const char* titles[] = {"Zyklus", "Unterkategorie", "Hauptkategorie", "Betrag", "Karte",
                                   "A",      "Datum"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

void ReconcileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Reconcile::Row* r = m_model->rowAt(index.row());
    // Indexes without a row fall back to the default painting.
    if (!r) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    // save and restore keep the font and pen changes of this cell from reaching the next cell.
    p->save();
    switch (index.column()) {
    case ReconcileModel::ColAmount: {
        const auto [bg, fg] = amountColours(selected, r->single, r->income,
                                            fromColourNumber(Settings::instance().backgroundColour));
        p->fillRect(rect, bg);
        QFont f = option.font;
        f.setPointSize(10);
        p->setFont(f);
        p->setPen(fg);
        p->drawText(rect.adjusted(2, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                    r->amount.toCurrency());
        break;
    }
    case ReconcileModel::ColCard:
        if (r->card) {
            p->fillRect(rect, selected ? QColor(Qt::blue) : kCardBlue);
            p->setPen(selected ? Qt::white : Qt::black);
            p->drawText(rect, Qt::AlignCenter, QStringLiteral("EC / Visa"));
        } else if (selected) {
            QStyledItemDelegate::paint(p, option, index);
        }
        break;
    case ReconcileModel::ColReconciled:
        paintReconciledCell(p, rect, r->reconciled, selected);
        break;
    default:
        QStyledItemDelegate::paint(p, option, index);
        break;
    }
    p->restore();
}
