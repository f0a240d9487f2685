/*
 * Shows a Budgets::Report as a table: one row per category line, then the expense total and the
 * income total when the report has them. text formats each column for the report's month and the
 * year up to it, with "–" where nothing is planned. data adds alignment, bold totals, a warning
 * colour for overspent expenses, and two custom roles, PercentRole and StateRole.
 * BudgetBarDelegate reads these roles and draws the share columns as bars filled in the colour
 * that BudgetColours gives for the state.
 */
#include "budgetmodel.h"

#include "ui/common/appearance.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPainter>

using Budgets::Line;

// Red and any value outside the switch fall through to red.
QColor BudgetColours::of(Budgets::State state) {
    switch (state) {
    case Budgets::State::Green:
        return QColor(0, 128, 0);
    case Budgets::State::Yellow:
        return QColor(Qt::yellow);
    case Budgets::State::Red:
        break;
    }
    return QColor(Qt::red);
}

namespace {

// Gives "–" for no value; otherwise one decimal in German notation, so 12.5 becomes "12,5 %".
QString percentText(std::optional<double> p) {
    if (!p)
        return QStringLiteral("–");
    return QLocale(QLocale::German, QLocale::Germany).toString(*p, 'f', 1) + QStringLiteral(" %");
}

} // namespace

// m_rows holds pointers into m_report, so they are taken only after the move and are valid until
// the next setReport; the model reset tells views to drop old rows.
void BudgetModel::setReport(Budgets::Report report) {
    beginResetModel();
    m_report = std::move(report);
    m_rows.clear();
    for (const Line& l : m_report.lines)
        m_rows.push_back(&l);
    if (m_report.hasExpenses())
        m_rows.push_back(&m_report.expenses);
    if (m_report.hasIncomes())
        m_rows.push_back(&m_report.incomes);
    endResetModel();
}

const Line* BudgetModel::line(int row) const {
    // Rows out of range give nullptr, and text and data then return empty values.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

int BudgetModel::rowOf(const Budgets::Key& key) const {
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (!m_rows[size_t(r)]->total && m_rows[size_t(r)]->key == key)
            return r;
    return -1;
}

int BudgetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BudgetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString BudgetModel::headerText(int column) {
    switch (column) {
    case ColName:
        return QStringLiteral("Kategorie");
    case ColKind:
        return QStringLiteral("Art");
    case ColPlan:
        return QStringLiteral("Plan Monat");
    case ColActual:
        return QStringLiteral("Ist Monat");
    case ColLeft:
        return QStringLiteral("Rest Monat");
    case ColShare:
        return QStringLiteral("Monat");
    case ColYearPlan:
        return QStringLiteral("Plan Jahr bis Monat");
    case ColYearActual:
        return QStringLiteral("Ist Jahr");
    case ColYearLeft:
        return QStringLiteral("Rest Jahr");
    case ColYearShare:
        return QStringLiteral("Jahr bis Monat");
    default:
        return QString();
    }
}

QString BudgetModel::text(int row, int column) const {
    const Line* l = line(row);
    if (!l)
        return QString();
    // The report month, 1 to 12, indexes the per-month arrays as month − 1. The year columns sum
    // from January up to that month.
    const int month = m_report.month;
    const bool planned = l->planned[size_t(month - 1)];
    const bool plannedYear = l->plannedUpTo(month);
    const Money plan = l->plan[size_t(month - 1)], actual = l->actual[size_t(month - 1)];
    const Money yearPlan = l->planUpTo(month), yearActual = l->actualUpTo(month);
    switch (column) {
    case ColName:
        return l->name;
    case ColKind:
        return l->key.income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben");
    case ColPlan:
        return planned ? plan.toCurrency() : QStringLiteral("–");
    case ColActual:
        return actual.toCurrency();
    case ColLeft:
        // Plan minus actual: a plan of 100 € with 120 € spent shows −20 €.
        return planned ? (plan - actual).toCurrency() : QStringLiteral("–");
    case ColShare:
        return planned ? percentText(Budgets::percentOf(plan, actual)) : QStringLiteral("–");
    case ColYearPlan:
        return plannedYear ? yearPlan.toCurrency() : QStringLiteral("–");
    case ColYearActual:
        return yearActual.toCurrency();
    case ColYearLeft:
        return plannedYear ? (yearPlan - yearActual).toCurrency() : QStringLiteral("–");
    case ColYearShare:
        return plannedYear ? percentText(Budgets::percentOf(yearPlan, yearActual)) : QStringLiteral("–");
    default:
        return QString();
    }
}

QVariant BudgetModel::data(const QModelIndex& index, int role) const {
    const Line* l = line(index.row());
    if (!l)
        return QVariant();
    const int c = index.column();
    const int month = m_report.month;
    const bool year = c == ColYearShare;
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::TextAlignmentRole:
        return c <= ColKind ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (l->total) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::ForegroundRole:
        // A remaining amount below zero: over the plan.
        if ((c == ColLeft || c == ColYearLeft) && !l->key.income) {
            const Money left = c == ColLeft ? l->plan[size_t(month - 1)] - l->actual[size_t(month - 1)]
                                            : l->planUpTo(month) - l->actualUpTo(month);
            if (left.isNegative())
                return Appearance::warningColour();
        }
        return QVariant();
    case PercentRole:
    case StateRole: {
        if (c != ColShare && c != ColYearShare)
            return QVariant();
        // Without a plan both roles are empty, and the delegate falls back to plain text.
        if (year ? !l->plannedUpTo(month) : !l->planned[size_t(month - 1)])
            return QVariant();
        const Money plan = year ? l->planUpTo(month) : l->plan[size_t(month - 1)];
        const Money actual = year ? l->actualUpTo(month) : l->actual[size_t(month - 1)];
        if (role == StateRole)
            return int(Budgets::stateOf(plan, actual, l->key.income));
        const auto p = Budgets::percentOf(plan, actual);
        // When percentOf gives no value, a positive actual yields 1000, which the delegate clamps
        // to a full bar; otherwise 0 leaves the bar empty.
        return p ? QVariant(*p) : QVariant(actual.raw() > 0 ? 1000.0 : 0.0);
    }
    default:
        return QVariant();
    }
}

QVariant BudgetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerText(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return section <= ColKind ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                  : int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

void BudgetBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QVariant percent = index.data(BudgetModel::PercentRole);
    // Columns without a percentage, and unplanned cells, are painted the standard way.
    if (!percent.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    // The cell's own ground (selection, stripes) first.
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QColor fill = BudgetColours::of(Budgets::State(index.data(BudgetModel::StateRole).toInt()));
    const QRect track = option.rect.adjusted(4, 4, -4, -4);
    // The bar is the share of the track width, capped at 100 %: 45 % of a 200-pixel track gives 90
    // pixels, and 150 % fills the track.
    const double share = std::clamp(percent.toDouble() / 100.0, 0.0, 1.0);
    QRect bar = track;
    bar.setWidth(int(track.width() * share + 0.5));
    const QColor ground = option.palette.color(QPalette::Base);
    painter->save();
    painter->setPen(Appearance::readableOn(option.palette.color(QPalette::Mid), ground));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(track.adjusted(0, 0, -1, -1));
    painter->fillRect(bar, fill);
    QFont f = opt.font;
    painter->setFont(f);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The percentage reads on the bar and on the ground beside it.
    painter->setClipRect(bar);
    painter->setPen(Appearance::textOn(fill));
    painter->drawText(track, Qt::AlignCenter, text);
    painter->setClipRect(QRect(bar.right() + 1, track.top(), track.right() - bar.right(), track.height()));
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(track, Qt::AlignCenter, text);
    painter->restore();
}
