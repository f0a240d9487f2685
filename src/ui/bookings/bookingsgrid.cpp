/*
 * Shows a bookings list through a table view whose model holds only a window of rows out of the
 * whole list. Rows in the public calls are whole-view numbers, and model indices are turned into
 * them by adding windowStart. The view's own vertical bar scrolls inside the window. A separate
 * bar, m_rowBar, spans the whole list, and showTopRow moves the window when the top row nears its
 * edge. m_moving is raised while the window moves or the inner bar is set, so the selection and
 * scroll handlers ignore those changes. A delegate paints the special cells, a two-line header and
 * a footer show the totals, and the footer and bar sit in viewport margins.
 */
#include "bookingsgrid.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "bookings/bookingsums.h"
#include "bookingsmodel.h"
#include "ui/common/colours.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

using namespace Bookings;

using namespace BookingColours;

namespace {

// Fill colours for weekend date cells, used only when colourWeekdays is on and the row is not
// selected.
const QColor kSunday(255, 206, 206);
const QColor kSaturday(255, 234, 234);

// Sets the pen for the text; the caller's save/restore in paint undoes it.
void drawCentred(QPainter* p, const QRect& r, const QString& text, const QColor& fg) {
    p->setPen(fg);
    p->drawText(r, Qt::AlignCenter, text);
}

} // namespace

// Drawn at size times the device pixel ratio with that ratio set, so it stays sharp at its logical
// size: size 14 with ratio 2 gives a 28×28 pixmap shown as 14×14. Without an application object
// the ratio is 1.
QPixmap stateMark(bool ok, int size) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ok ? QColor(40, 160, 60) : QColor(210, 50, 50));
    // Inset by half a pixel so the antialiased rim is not clipped at the pixmap's edge.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    // The stroke scales with the mark: size 14 gives a 2-pixel line.
    QPen pen(Qt::white, size / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const qreal s = size;
    if (ok) {
        QPainterPath tick;
        // Points are fractions of the size, so the tick keeps its shape at any size.
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.69);
        tick.lineTo(s * 0.74, s * 0.33);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
    }
    return pm;
}

// ---- delegate ------------------------------------------------------------------------

BookingsDelegate::BookingsDelegate(BookingsModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// The model maps the cell to its row and returns that row's GridRow. Rows it marks invalid get the
// default painting only.
void BookingsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const GridRow row = m_model->row(m_model->rowOf(index));
    if (!row.valid) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const GridRow* r = &row;
    const Settings& s = Settings::instance();
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    // Every case ends in break and reaches the restore below, which undoes the fills, pens and
    // fonts set here.
    p->save();
    switch (index.column()) {
    case ColDate: {
        const int dow = r->date.dayOfWeek();
        // In QDate, 6 is Saturday and 7 is Sunday. Selected rows keep the selection look.
        if (!selected && s.colourWeekdays && (dow == 6 || dow == 7)) {
            p->fillRect(rect, dow == 7 ? kSunday : kSaturday);
            // Black on the light weekend colours, whatever the style's text colour.
            QStyleOptionViewItem weekend(option);
            weekend.palette.setColor(QPalette::Text, Qt::black);
            QStyledItemDelegate::paint(p, weekend, index);
            break;
        }
        QStyledItemDelegate::paint(p, option, index);
        break;
    }
    // Excluded rows show a light red cell with an "x". Other rows get the default cell.
    case ColExcludedFromEvaluation:
        if (r->excludedFromEvaluation) {
            p->fillRect(rect, kLightRed);
            drawCentred(p, rect, QStringLiteral("x"), Qt::black);
        } else {
            QStyledItemDelegate::paint(p, option, index);
        }
        break;
    case ColAmount: {
        // The colours depend on selection, on whether the row is a single booking, on income and
        // on the background setting.
        const bool single = m_model->isSingle(m_model->rowOf(index));
        const auto [bg, fg] =
            amountColours(selected, single, r->income, fromColourNumber(s.backgroundColour));
        p->fillRect(rect, bg);
        QFont f = option.font;
        // With the magnifier on, the selected amount is drawn at 11 pt bold and its right inset
        // grows from 5 to 11 pixels.
        const bool magnified = selected && s.magnifier;
        f.setPointSize(magnified ? 11 : 10);
        if (magnified)
            f.setBold(true);
        p->setFont(f);
        p->setPen(fg);
        p->drawText(rect.adjusted(2, 0, magnified ? -11 : -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                    r->amount.toCurrency());
        break;
    }
    // A cell that is neither a card row nor selected gets no painting from the delegate, so the
    // model's text for it is not shown.
    case ColCard:
        if (r->card) {
            p->fillRect(rect, selected ? hotLight() : kCardBlue);
            drawCentred(p, rect, QStringLiteral("EC / Visa"),
                        selected ? QColor(Qt::white) : QColor(Qt::black));
        } else if (selected) {
            QStyledItemDelegate::paint(p, option, index);
        }
        break;
    // Drawn wholly by the helper, whatever the model holds for this cell.
    case ColReconciled:
        paintReconciledCell(p, rect, r->reconciled, selected);
        break;
    default:
        QStyledItemDelegate::paint(p, option, index);
        break;
    }
    p->restore();
}

// ---- header and footer ---------------------------------------------------------------

BookingsHeader::BookingsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The list grows with empty strings up to the section: setting section 3 on an empty list adds 4
// entries. The same text again returns without a repaint.
void BookingsHeader::setHeaderText(int section, const QString& text) {
    while (m_texts.size() <= section)
        m_texts << QString();
    if (m_texts[section] == text)
        return;
    m_texts[section] = text;
    viewport()->update();
}

QSize BookingsHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Twice the font height plus 12 gives room for the title line and the text line.
    s.setHeight(fontMetrics().height() * 2 + 12);
    return s;
}

// The top half is painted by the base class with the model's title. The bottom half is a second
// header control holding m_texts, left-aligned, with no sort indicator. value() yields an empty
// string for sections never set.
void BookingsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const int half = rect.height() / 2;
    const QRect top(rect.left(), rect.top(), rect.width(), half);
    const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    painter->save();
    QHeaderView::paintSection(painter, top, logicalIndex);
    painter->restore();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = bottom;
    opt.section = logicalIndex;
    opt.text = m_texts.value(logicalIndex);
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

// ---- grid ----------------------------------------------------------------------------

BookingsGrid::BookingsGrid(BookingsModel* model, QWidget* parent) : QTableView(parent), m_model(model) {
    setObjectName(QStringLiteral("GridBuchungen"));
    // Tab leaves the grid; the arrow keys move within it.
    setTabKeyNavigation(false);
    // Installed before setModel so the header takes the model's columns from the start.
    m_header = new BookingsHeader(this);
    setHorizontalHeader(m_header);
    setModel(model);
    setItemDelegate(new BookingsDelegate(model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same fixed height, which visibleRows divides the viewport by.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The view's own scroll bar moves within the model's window; the one shown goes over
    // the whole view and moves the window (see BookingsModel). It is always there: a bar
    // that came and went with the length of the view would change the grid's width at
    // every other click and have all of it painted anew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Placed by updateGeometries in the right viewport margin. Its value is a whole-view row
    // number.
    m_rowBar = new QScrollBar(Qt::Vertical, this);
    m_rowBar->setObjectName(QStringLiteral("ScrollBuchungen"));
    // A user drag asks for a whole-view top row. syncRowBar blocks this bar's signals, so setting
    // it there does not come back here.
    connect(m_rowBar, &QScrollBar::valueChanged, this, [this](int top) {
        if (!m_moving)
            showTopRow(top);
    });
    // The inner value plus windowStart gives the whole-view top. The window may shift, and then
    // the outer bar follows.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_moving)
            return;
        // Scrolled by keys or the wheel: near the window's edge the window moves along.
        showTopRow(topRow());
        syncRowBar();
    });
    // Old row numbers no longer hold after a reset, so no booking is current.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_current = -1;
        // Laid out now: the view would do it on a timer after the window was painted, and
        // paint the grid a second time.
        doItemsLayout();
        syncRowBar();
    });
    setAlternatingRowColors(Settings::instance().gridLines);
    // The amount total is right-aligned like the amounts above it.
    m_footer = new GridFooter(this, this, GridFooter::Look{.headerSections = true});
    m_footer->setAlignment(ColAmount, Qt::AlignRight);
    // Header clicks are only passed on; the view itself does not sort.
    connect(m_header, &QHeaderView::sectionClicked, this, &BookingsGrid::sortClicked);
    // The window-relative index becomes a whole-view row. Changes made while the window moves are
    // ignored, so listeners only see the user's moves.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_moving)
                    return;
                m_current = m_model->rowOf(current);
                Q_EMIT currentRowChanged(m_current);
            });
    // One width per column in column order. The two category columns then stretch to fill the
    // rest.
    const int widths[ColumnCount] = {84, 96, 112, 74, 30, 150, 150, 40};
    for (int c = 0; c < ColumnCount; ++c)
        setColumnWidth(c, widths[c]);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(ColCategory, QHeaderView::Stretch);
    m_header->setSectionResizeMode(ColSubcategory, QHeaderView::Stretch);
}

// With 10 rows and 7 reconciled, the category header reads " 7 - Abgeglichen" and the footer " 3 -
// ohne Abgleich" with a red cross. The tick shows only when all rows are reconciled, which
// includes zero rows.
void BookingsGrid::showTotals(const BookingSums& sums) {
    m_header->setHeaderText(ColDate, QStringLiteral("Buchungen"));
    m_footer->setText(ColDate, QString::number(sums.rows));
    m_header->setHeaderText(ColAmount, QStringLiteral("ges. Summe"));
    m_footer->setText(ColAmount, sums.listedTotal.toCurrency());
    m_header->setHeaderText(ColCategory, QLatin1Char(' ') + QString::number(sums.reconciled) +
                                             QStringLiteral(" - Abgeglichen"));
    m_footer->setText(ColCategory, QLatin1Char(' ') + QString::number(sums.rows - sums.reconciled) +
                                       QStringLiteral(" - ohne Abgleich"));
    m_footer->setMark(ColCategory, stateMark(sums.reconciled == sums.rows));
    m_header->setHeaderText(ColSubcategory, QString());
    m_footer->setText(ColSubcategory, QString());
}

// Clears the four text columns, shows a red cross, and leaves only "…" as the count.
void BookingsGrid::showTotalsPending() {
    for (int col : {int(ColDate), int(ColAmount), int(ColCategory), int(ColSubcategory)}) {
        m_header->setHeaderText(col, QString());
        m_footer->setText(col, QString());
    }
    m_footer->setMark(ColCategory, stateMark(false));
    m_header->setHeaderText(ColDate, QStringLiteral("Buchungen"));
    m_footer->setText(ColDate, QStringLiteral("…"));
}

int BookingsGrid::currentRow() const {
    return m_current;
}

// Any row outside the list, -1 included, clears the current row and the selection.
void BookingsGrid::setCurrentRow(int row) {
    if (row < 0 || row >= m_model->totalRows()) {
        m_current = -1;
        setCurrentIndex(QModelIndex());
        return;
    }
    // The window moves to the row first when the row lies outside or near its edge.
    const int start = m_model->windowStart(), visible = visibleRows();
    const int rowsInWindow = m_model->rowCount();
    // With start 1000, visible 20, 200 rows in the window and 5000 in all, rows outside 1040..1159
    // move the window. Row 1500 gives moveWindow(1410), so the row lands near the window's middle.
    // At start 0 the lower margin is 0, so the first rows never trigger a move.
    if (row < start + std::min(start, 2 * visible) ||
        row >= start + rowsInWindow - std::min(m_model->totalRows() - start - rowsInWindow, 2 * visible))
        moveWindow(row - (rowsInWindow - visible) / 2);
    // windowStart is read again because the model may adjust the start it was given.
    const QModelIndex i = m_model->index(row - m_model->windowStart(), 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolling the inner bar here goes through its handler, which updates the outer bar.
    scrollTo(i, QAbstractItemView::EnsureVisible);
}

// At least 1, which also covers a viewport not yet laid out. A 400-pixel viewport with 20-pixel
// rows gives 20.
int BookingsGrid::visibleRows() const {
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

// The inner bar counts rows under the view's default per-item scrolling.
int BookingsGrid::topRow() const {
    return m_model->windowStart() + verticalScrollBar()->value();
}

// m_moving makes the selection handlers ignore the selection the model resets. m_current itself is
// kept.
void BookingsGrid::moveWindow(int start) {
    const int before = m_model->windowStart();
    m_moving = true;
    m_model->setWindowStart(start);
    const int now = m_model->windowStart();
    if (now != before) {
        // The current booking keeps its place in the whole view, shown or not.
        if (m_current >= now && m_current < now + m_model->rowCount())
            selectionModel()->setCurrentIndex(m_model->index(m_current - now, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        else
            selectionModel()->clear();
    }
    m_moving = false;
}

// With visible 20 and 200 rows in the window, room is min(40, 90) = 40. At start 1000, top 1030 is
// near the start and moves the window to 1030 - 90 = 940. There is no near-start check at start 0
// and no near-end check when the window ends with the list.
void BookingsGrid::showTopRow(int top) {
    const int visible = visibleRows(), rowsInWindow = m_model->rowCount();
    int start = m_model->windowStart();
    const int room = std::min(2 * visible, std::max(0, (rowsInWindow - visible) / 2));
    const bool nearStart = start > 0 && top < start + room;
    const bool nearEnd =
        start + rowsInWindow < m_model->totalRows() && top + visible > start + rowsInWindow - room;
    if (top < start || top + visible > start + rowsInWindow || nearStart || nearEnd) {
        moveWindow(top - (rowsInWindow - visible) / 2);
        start = m_model->windowStart();
    }
    // Set under m_moving so the inner bar's handler does not move the window again.
    m_moving = true;
    verticalScrollBar()->setValue(top - start);
    m_moving = false;
}

// The base class would scroll the view to the current index.
void BookingsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // When the window moves the current booking keeps its row; the view stays where the
    // user scrolled it (the moved window's cells are painted anew anyway).
    if (m_moving)
        return;
    QTableView::currentChanged(current, previous);
}

// With 5000 rows and 20 visible, the range is 0..4980. Signals are blocked so setting the value
// does not call showTopRow.
void BookingsGrid::syncRowBar() {
    const int total = m_model->totalRows(), visible = visibleRows();
    const QSignalBlocker quiet(m_rowBar);
    m_rowBar->setRange(0, std::max(0, total - visible));
    m_rowBar->setPageStep(visible);
    m_rowBar->setSingleStep(1);
    m_rowBar->setValue(topRow());
}

// The top and the payment row are taken before toggling, as rows shift after it. The view then
// starts at the earlier top, or at the payment if that lies higher.
bool BookingsGrid::toggleParts(int row) {
    const int top = topRow();
    const int payment = m_model->paymentRowOf(row);
    if (!m_model->toggleParts(row))
        return false;
    syncRowBar();
    setCurrentRow(payment);
    showTopRow(std::min(top, payment));
    return true;
}

// rowAt gives a window row, so windowStart is added. In the category columns, split payments and
// their parts get split hints first. Other rows fall through to the column hints, and the excluded
// column gets none.
QString BookingsGrid::hintAt(const QPoint& pos) const {
    const int row = rowAt(pos.y());
    const int col = columnAt(pos.x());
    if (row < 0)
        return QString();
    if (col == ColCategory || col == ColSubcategory) {
        const GridRow g = m_model->row(row + m_model->windowStart());
        if (g.parts > 0)
            return BookingsModel::splitHint(g.parts);
        if (g.splitNr > 0)
            return QStringLiteral("Teil einer aufgeteilten Buchung");
    }
    if (col == ColReconciled)
        return QStringLiteral("Abgleich Ein/Aus");
    if (col == ColCategory)
        return QStringLiteral("Dbl.Klick - nur \" HAUPTKATEGORIE \" einblenden");
    if (col == ColSubcategory)
        return QStringLiteral("Dbl.Klick - nur \" UNTERKATEGORIE \" einblenden");
    if (col == ColExcludedFromEvaluation)
        return QString();
    return QStringLiteral("Dbl.Klick - alle Kategorien einblenden");
}

// The reconciled and excluded columns show a drag cursor with Shift and a forbidden cursor without
// it. Outside the rows the cursor is reset.
void BookingsGrid::updateCursor(const QPoint& pos, Qt::KeyboardModifiers mods) {
    const int row = rowAt(pos.y());
    const int col = columnAt(pos.x());
    if (row < 0) {
        viewport()->unsetCursor();
        return;
    }
    if (col == ColReconciled || col == ColExcludedFromEvaluation)
        viewport()->setCursor((mods & Qt::ShiftModifier) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

void BookingsGrid::mouseMoveEvent(QMouseEvent* e) {
    updateCursor(e->position().toPoint(), e->modifiers());
    QTableView::mouseMoveEvent(e);
}

// These keys act only when the current row's payment has parts. They are consumed even when it is
// already in the asked state. On other rows Left and Right go to the base class.
void BookingsGrid::keyPressEvent(QKeyEvent* e) {
    // "+" or Right shows a split payment's parts, "-" or Left hides them again.
    if (const int key = e->key();
        (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Right || key == Qt::Key_Left) &&
        m_current >= 0) {
        const GridRow g = m_model->row(m_model->paymentRowOf(m_current));
        const bool unfold = key == Qt::Key_Plus || key == Qt::Key_Right;
        if (g.parts > 0) {
            if (g.unfolded != unfold)
                toggleParts(m_current);
            e->accept();
            return;
        }
    }
    // Shift is added by hand so the cursor changes on the key alone, without a mouse move.
    if (e->key() == Qt::Key_Shift)
        updateCursor(viewport()->mapFromGlobal(QCursor::pos()), e->modifiers() | Qt::ShiftModifier);
    // The first and the last booking of the whole view, not of the window shown.
    if ((e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && m_model->totalRows() > 0 &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        setCurrentRow(e->key() == Qt::Key_Home ? 0 : m_model->totalRows() - 1);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void BookingsGrid::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Shift)
        updateCursor(viewport()->mapFromGlobal(QCursor::pos()), e->modifiers() & ~Qt::ShiftModifier);
    QTableView::keyReleaseEvent(e);
}

// The base class runs first, so the selection is updated before any signal is emitted.
void BookingsGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    const int row = rowAt(pos.y()) < 0 ? -1 : rowAt(pos.y()) + m_model->windowStart();
    const int col = columnAt(pos.x());
    if (row < 0)
        return;
    // Kept only for releases on a row.
    m_lastReleaseColumn = col;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // A click on a split payment's mark unfolds or folds it.
    if (col == ColCategory && !shift && m_model->row(row).parts > 0) {
        const int x = pos.x() - columnViewportPosition(ColCategory);
        // The mark area is the width of "▸ " plus 8 pixels from the column's left edge. Clicks
        // further right go on as normal clicks.
        if (x < fontMetrics().horizontalAdvance(QStringLiteral("▸ ")) + 8) {
            toggleParts(row);
            return;
        }
    }
    if (col == ColReconciled && shift)
        Q_EMIT reconcileClicked(row);
    else if (col == ColExcludedFromEvaluation)
        Q_EMIT unratedClicked(row, shift);
    else if (col == ColAmount)
        Q_EMIT amountClicked(row);
}

// Left double clicks on rows are fully handled here as a whole-view row and column. Others go to
// the base class.
void BookingsGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int row = rowAt(pos.y());
    if (e->button() == Qt::LeftButton && row >= 0) {
        Q_EMIT rowDoubleClicked(row + m_model->windowStart(), columnAt(pos.x()));
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

// Hints come from hintAt instead of the model. Returning true keeps the base class from showing a
// tooltip too.
bool BookingsGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = hintAt(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        return true;
    }
    return QTableView::viewportEvent(e);
}

// Repaints only when the text changes.
void BookingsGrid::setNotice(const QString& text) {
    if (m_notice == text)
        return;
    m_notice = text;
    viewport()->update();
}

// The notice is drawn over the centre of the painted grid at 1.2 times the font size.
void BookingsGrid::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (m_notice.isEmpty())
        return;
    QPainter p(viewport());
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(viewport()->rect(), Qt::AlignCenter, m_notice);
}

void BookingsGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    placeFooter();
}

// The right margin holds the row bar and the bottom margin the footer. They are set only when they
// differ, so repeated layout passes do not set them again.
void BookingsGrid::updateGeometries() {
    QTableView::updateGeometries();
    // The footer row sits between the rows and the horizontal scroll bar; the scroll bar
    // over the whole view to the right of the rows.
    const QMargins m = viewportMargins();
    const int h = m_footer ? m_footer->height() : 0;
    const int w = m_rowBar ? m_rowBar->sizeHint().width() : 0;
    if (m.bottom() != h || m.right() != w)
        setViewportMargins(m.left(), m.top(), w, h);
    placeFooter();
    if (m_rowBar) {
        const QRect vp = viewport()->geometry();
        // Right beside the viewport at its full height. The range is synced because the visible
        // row count may have changed.
        m_rowBar->setGeometry(vp.right() + 1, vp.top(), w, vp.height());
        syncRowBar();
    }
}

void BookingsGrid::placeFooter() {
    if (!m_footer)
        return;
    const QRect vp = viewport()->geometry();
    // Directly under the viewport at the same width, above the horizontal scroll bar.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), m_footer->height());
}
