/*
 * Provides the two table models of the annual overview, their shared colour rules, and the
 * delegate and views that paint them. AnnualOverviewModel holds one AnnualOverview together with
 * the switches, current month, pointer row and sign flag; each setter emits dataChanged over every
 * cell so views repaint, and setOverview resets the model and clears the pointer.
 * FixedCostTotalsModel does the same for the totals per main category, or for a single error row.
 * AnnualCellDelegate paints each cell from the model's background, foreground, alignment and
 * MarginRole, and AnnualTableView emits its current row as the data pointer while it has focus.
 */
#include "annualgrid.h"

#include "app/monthname.h"
#include "app/notavailable.h"
#include "app/settings.h"
#include "bookings/bookingfilter.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>

using Kind = Analysis::OverviewRow::Kind;

namespace {

const QColor kSilver(192, 192, 192);
const QColor kSkyBlue(166, 202, 240);
const QColor kLightGreen(170, 255, 170);
const QColor kLightRed(255, 164, 164);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
// Background of the chosen month's column when the month switch is on.
const QColor kMonth(230, 242, 255);

} // namespace

AnnualSwitches AnnualSwitches::fromSettings(const Settings& s) {
    // Aggregate order follows the struct's fields: income, expenses, month, pointer.
    return {s.annualColourIncome, s.annualColourExpenses, s.annualColourMonths, s.annualColourPointer};
}

void AnnualSwitches::toSettings(Settings& s) const {
    s.annualColourIncome = incomeByCategory;
    s.annualColourExpenses = expenseByCategory;
    s.annualColourMonths = month;
    s.annualColourPointer = pointer;
}

QColor AnnualColours::window() {
    return Appearance::background();
}

// Groups 1 and 2 take a lighter and a stronger green, groups 3 and 4 two reds, each only under its
// switch; any other case gives the window colour, with coloured false when a pointer for it is
// passed.
QColor AnnualColours::group(int colourGroup, const AnnualSwitches& s, bool* coloured) {
    QColor c = window();
    bool on = false;
    if (s.incomeByCategory && (colourGroup == 1 || colourGroup == 2)) {
        c = colourGroup == 1 ? QColor(221, 255, 221) : QColor(183, 255, 183);
        on = true;
    } else if (s.expenseByCategory && (colourGroup == 3 || colourGroup == 4)) {
        c = colourGroup == 3 ? QColor(255, 234, 234) : QColor(255, 176, 176);
        on = true;
    }
    if (coloured)
        *coloured = on;
    return c;
}

// ---- the year grid --------------------------------------------------------------------

void AnnualOverviewModel::setOverview(const Analysis::AnnualOverview& overview) {
    beginResetModel();
    m_overview = overview;
    // The old pointer row may not exist among the new rows, so it is cleared.
    m_pointer = -1;
    endResetModel();
}

void AnnualOverviewModel::repaint() {
    // An empty model emits nothing, as index(-1, ...) would be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void AnnualOverviewModel::setSwitches(const AnnualSwitches& s) {
    m_switches = s;
    repaint();
}

void AnnualOverviewModel::setCurrentMonth(int month) {
    m_month = month;
    repaint();
}

void AnnualOverviewModel::setPointerRow(int row) {
    // Repeated reports of the same row cost no repaint.
    if (row == m_pointer)
        return;
    m_pointer = row;
    repaint();
}

void AnnualOverviewModel::setCurrencySign(bool on) {
    m_sign = on;
    repaint();
}

int AnnualOverviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_overview.rows.size());
}

int AnnualOverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString AnnualOverviewModel::amount(Money m, bool sign) const {
    return sign ? m.toCurrency() : m.toText();
}

QString AnnualOverviewModel::text(int row, int column) const {
    // Rows out of range give empty text, so callers may ask for any row.
    if (row < 0 || row >= rowCount())
        return QString();
    const Analysis::OverviewRow& r = m_overview.rows.at(row);
    if (column == ColName)
        return r.name;
    if (column == ColYear)
        return r.totalShown ? amount(r.total, m_sign) : QString();
    if (column >= ColJanuary && column < ColumnCount) {
        // Column 4 is month index 0; a month not marked shown stays empty rather than reading
        // zero.
        const size_t m = size_t(column - ColJanuary);
        return r.shown[m] ? amount(r.months[m], m_sign) : QString();
    }
    return QString();
}

QStringList AnnualOverviewModel::longestTexts(int column, bool sign) const {
    // Only the texts of the most characters can be the widest: a few to measure instead
    // of one per cost centre.
    QStringList out;
    qsizetype longest = 0;
    auto take = [&](Money m) {
        const QString t = amount(m, sign);
        // Example: with "1.234,56" (8 characters) kept, "99,00" is ignored, another 8-character
        // text is added, and a 9-character one clears the list and starts it again.
        if (t.size() < longest)
            return;
        if (t.size() > longest) {
            out.clear();
            longest = t.size();
        }
        if (!out.contains(t))
            out << t;
    };
    for (const Analysis::OverviewRow& r : m_overview.rows) {
        // Name and gap columns match neither branch and give an empty list.
        if (column == ColYear && r.totalShown)
            take(r.total);
        else if (column >= ColJanuary && r.shown[size_t(column - ColJanuary)])
            take(r.months[size_t(column - ColJanuary)]);
    }
    return out;
}

QColor AnnualOverviewModel::background(int row, int column) const {
    if (column == ColName)
        return kSilver;
    if (column == ColGapA || column == ColGapB)
        return AnnualColours::window();
    const Analysis::OverviewRow& r = m_overview.rows.at(row);
    // The difference row is coloured only when the overview has both income and expenses.
    const bool both = m_overview.hasIncome && m_overview.hasExpense;
    // The data pointer and the summary rows come before the month's colour.
    if (m_switches.pointer && row == m_pointer)
        return kSkyBlue;
    // Summary rows of expenses and income take full red or green in the year column and the light
    // shade elsewhere.
    switch (r.kind) {
    case Kind::Expense:
        return column == ColYear ? kRed : kLightRed;
    case Kind::Income:
        return column == ColYear ? kGreen : kLightGreen;
    case Kind::Difference:
        if (both)
            return kSkyBlue;
        break;
    default:
        break;
    }
    // m_month runs 1 to 12, so month 1 maps to ColJanuary (column 4).
    if (m_switches.month && column == ColJanuary + m_month - 1)
        return kMonth;
    if (r.kind != Kind::CostCentre)
        return AnnualColours::window();
    bool coloured = false;
    const QColor c = AnnualColours::group(r.colourGroup, m_switches, &coloured);
    // Example: a cost centre of group 2 with income colouring off is uncoloured, so a nonzero
    // yearly total still gets light green, and only in the year column; groups above 2 get light
    // red.
    if (column == ColYear && !coloured && r.totalShown && !r.total.isZero())
        return r.colourGroup <= 2 ? kLightGreen : kLightRed;
    return c;
}

QColor AnnualOverviewModel::foreground(int row, int column) const {
    const Analysis::OverviewRow& r = m_overview.rows.at(row);
    // White text suits the full red or green year cell; under the pointer's sky blue it turns
    // black again.
    if (column == ColYear && (r.kind == Kind::Expense || r.kind == Kind::Income) &&
        !(m_switches.pointer && row == m_pointer))
        return Qt::white;
    return Qt::black;
}

QVariant AnnualOverviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case Qt::ToolTipRole:
        // Without the sign in the cell, its hint still names the currency.
        if (!m_sign && col >= ColYear && !text(row, col).isEmpty())
            return text(row, col) + QStringLiteral(" €");
        return {};
    case Qt::TextAlignmentRole:
        return int((col == ColName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return background(row, col);
    case Qt::ForegroundRole:
        return foreground(row, col);
    case MarginRole:
        // Margins read by the delegate: 3 px for names, 4 px for amounts.
        return col == ColName ? 3 : 4;
    default:
        return {};
    }
}

QVariant AnnualOverviewModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        if (section == ColName)
            return QStringLiteral("Kostenstellen");
        if (section == ColYear)
            return QStringLiteral("Jährlich");
        if (section >= ColJanuary && section < ColumnCount)
            return monthName(section - ColJanuary + 1);
        return QString();
    }
    if (role == Qt::ToolTipRole && section >= ColJanuary)
        return QStringLiteral("Klick: Monat wählen");
    return {};
}

// ---- the totals per main category -------------------------------------------------------

void FixedCostTotalsModel::setRows(const QVector<Bookings::FixedCostRow>& rows, const QString& error) {
    beginResetModel();
    m_rows = rows;
    m_error = error;
    // Rows are replaced, so the old pointer row is dropped.
    m_pointer = -1;
    endResetModel();
}

void FixedCostTotalsModel::setSwitches(const AnnualSwitches& s) {
    m_switches = s;
    // Only columns 0 and 1 exist in this model.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

void FixedCostTotalsModel::setPointerRow(int row) {
    if (row == m_pointer)
        return;
    m_pointer = row;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

int FixedCostTotalsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // With an error, the grid shows exactly one row for it, whatever m_rows holds.
    return m_error.isEmpty() ? int(m_rows.size()) : 1;
}

QColor FixedCostTotalsModel::background(int row, int) const {
    // The error row and rows out of range use the window colour.
    if (!m_error.isEmpty() || row < 0 || row >= m_rows.size())
        return AnnualColours::window();
    if (m_switches.pointer && row == m_pointer)
        return kSkyBlue;
    return AnnualColours::group(m_rows.at(row).colourGroup.toInt(), m_switches);
}

QVariant FixedCostTotalsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The error row reads a fixed caption in column 0 and the program's not-available marker
        // in column 1; its tooltip carries the message.
        if (!m_error.isEmpty())
            return col == 0 ? QStringLiteral("Summen nicht lesbar") : notAvailable();
        // Without an error, row is within m_rows, because rowCount returns its size.
        return col == 0 ? m_rows.at(row).name : m_rows.at(row).total.toCurrency();
    case Qt::ToolTipRole:
        return m_error.isEmpty() ? QVariant() : QVariant(m_error);
    case Qt::TextAlignmentRole:
        return int((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return background(row, col);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case MarginRole:
        return col == 0 ? 3 : 4;
    default:
        return {};
    }
}

QVariant FixedCostTotalsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Hauptkategorie") : QStringLiteral("ges.Summe");
    return {};
}

// ---- painting ---------------------------------------------------------------------------

QFont AnnualCellDelegate::cellFont(const QFont& base) {
    // Size 10; the narrower cut of the family, where there is one, lets twelve months
    // of amounts stand side by side.
    QFont f = base;
    f.setPointSize(10);
    // A family without a narrower cut keeps its normal width.
    f.setStretch(QFont::SemiCondensed);
    return f;
}

void AnnualCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    const QColor bg = index.data(Qt::BackgroundRole).value<QColor>();
    // With no valid background from the model, the palette's base colour is used.
    painter->fillRect(option.rect, bg.isValid() ? bg : option.palette.base().color());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QColor fg = index.data(Qt::ForegroundRole).value<QColor>();
        // The cells' black text stays readable on a dark background colour.
        painter->setPen(fg.isValid() && bg.isValid() ? Appearance::readableOn(fg, bg)
                        : fg.isValid()               ? fg
                                                     : option.palette.text().color());
        painter->setFont(cellFont(option.font));
        const int margin = index.data(MarginRole).toInt();
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        const QRect r = option.rect.adjusted(margin, 0, -margin, 0);
        // A text wider than the cell minus its margins is cut with an ellipsis instead of running
        // into the next cell.
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        painter->drawText(r, align, shown);
    }
    painter->restore();
}

QSize AnnualCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics fm(cellFont(option.font));
    // The width is the text plus its margin on both sides; rows keep the height fixed by the view.
    return QSize(fm.horizontalAdvance(index.data().toString()) + 2 * index.data(MarginRole).toInt(),
                 fm.height() + 6);
}

AnnualTableView::AnnualTableView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new AnnualCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // All rows have one fixed height: the cell font's height plus 7.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(AnnualCellDelegate::cellFont(font())).height() + 7);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #56606b; color: "
                                                     "white; border: 0px; border-right: 1px solid #7a848f; "
                                                     "padding: 3px 2px; }"));
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QFont headerFont = font();
    headerFont.setStretch(QFont::SemiCondensed);
    horizontalHeader()->setFont(headerFont);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
}

void AnnualTableView::reportPointer() {
    // Reports -1 when the grid loses focus or has no current cell, so the pointer's colour
    // disappears.
    Q_EMIT pointerRowChanged(hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1);
}

void AnnualTableView::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    reportPointer();
}

void AnnualTableView::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    reportPointer();
}

void AnnualTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    reportPointer();
}

void setUpFixedGrid(QTableView* grid, QAbstractItemModel* model, const QList<QPair<QString, int>>& columns,
                    int rows, bool withHeader) {
    grid->setModel(model);
    // The delegate is parented to the grid, which deletes it.
    grid->setItemDelegate(new AnnualCellDelegate(grid));
    grid->horizontalHeader()->setVisible(withHeader);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics fm(AnnualCellDelegate::cellFont(grid->font()));
    // Rows here are one pixel taller than in AnnualTableView.
    const int rowHeight = fm.height() + 8;
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The width starts at 4 for the frame; each column is its sample text in the cell font plus
    // its padding. Example: ("Hauptkategorie", 20) is that text's width plus 20.
    int width = 4;
    for (int c = 0; c < columns.size(); ++c) {
        grid->setColumnWidth(c, fm.horizontalAdvance(columns[c].first) + columns[c].second);
        width += grid->columnWidth(c);
    }
    const int header = withHeader ? grid->horizontalHeader()->sizeHint().height() : 0;
    // Example: 5 rows of 22 px without a header give a height of 114.
    grid->setFixedSize(width, header + rows * rowHeight + 4);
    Appearance::instance().addData(grid);
    // The window colour comes from Appearance, so the grid repaints when the colours change.
    QObject::connect(&Appearance::instance(), &Appearance::coloursChanged, grid->viewport(),
                     qOverload<>(&QWidget::update));
}
