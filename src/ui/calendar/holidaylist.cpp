/*
 * Shows a holiday table as a two-column list whose colours come from rowColours() at paint time
 * rather than from the items. fill() stores the displayed month and year and writes a header row
 * followed by one row per entry. The delegate asks for each cell's colours on every repaint, so
 * the today tint follows the clock. setSettings() must be called before painting, otherwise rows
 * fall back to fixed colours. The context menu only emits signals; setMenuAvailable() decides
 * which of its entries are enabled.
 */
#include "holidaylist.h"

#include "app/clock.h"
#include "app/settings.h"
#include "ui/common/colours.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kTodayColour = 0xA4A4FF; // light red
constexpr int kMonthColour = 0xAAFFAA; // light green
constexpr int kBlack = 0;

// Paints each cell itself, in the row's background and text colour: the date column centred and
// the name column indented by 6 pixels. Selection and focus states are never drawn.
class HolidayListDelegate : public QStyledItemDelegate {
public:
    explicit HolidayListDelegate(HolidayList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto f = m_list->rowColours(index.row());
        p->save();
        p->fillRect(option.rect, fromColourNumber(f.background));
        p->setPen(fromColourNumber(f.text));
        p->setFont(option.font);
        const QString text = index.data().toString();
        if (index.column() == 0) {
            p->drawText(option.rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
        } else {
            p->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        p->restore();
    }

private:
    HolidayList* m_list;
};

} // namespace

HolidayList::HolidayList(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("Feiertagsliste"));
    setTabKeyNavigation(false);
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    setColumnWidth(0, 110);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(20);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::TabFocus);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new HolidayListDelegate(this));
    // A click only repaints (the colours may depend on today).
    connect(this, &QTableWidget::cellClicked, this, [this] { viewport()->update(); });
}

// Row 0 is the header, so entry i goes into row i + 1.
void HolidayList::fill(const HolidayTable& table, int month, int year) {
    m_month = month;
    m_year = year;
    const auto entries = table.entries();
    clearContents();
    setRowCount(int(entries.size()) + 1);
    setItem(0, 0, new QTableWidgetItem(QStringLiteral("Datum")));
    setItem(0, 1, new QTableWidgetItem(table.heading()));
    for (int i = 0; i < entries.size(); ++i) {
        setItem(i + 1, 0, new QTableWidgetItem(entries.at(i).date));
        setItem(i + 1, 1, new QTableWidgetItem(entries.at(i).name));
    }
    // More rows can make the size hint larger.
    updateGeometry();
    viewport()->update();
}

HolidayList::RowColours HolidayList::rowColours(int row) const {
    // The panel hands the settings before it fills any row.
    if (!m_settings)
        return {0xFFFFFF, kBlack};
    const Settings& s = *m_settings;
    if (row == 0)
        return {s.highlightColour, s.activeTextColour};
    const QTableWidgetItem* it = item(row, 0);
    // The date is parsed back from the cell text; text in any other format gives an invalid date
    // and the plain background.
    const QDate date = it ? QDate::fromString(it->text(), QStringLiteral("dd.MM.yyyy")) : QDate();
    // Today takes precedence, so today's row gets the today tint even inside the displayed month.
    if (date.isValid() && date == Clock::today())
        return {kTodayColour, kBlack};
    if (date.isValid() && date.month() == m_month && date.year() == m_year)
        return {kMonthColour, kBlack};
    return {s.backgroundColour, kBlack};
}

QSize HolidayList::sizeHint() const {
    const int frame = 2 * frameWidth();
    // Room for the header and twelve holidays, or for every row when a state has more.
    const int rows = qMax(13, rowCount());
    // 110 is the date column set in the constructor; the frame is added on both sides.
    return QSize(110 + 206 + frame, rows * verticalHeader()->defaultSectionSize() + frame);
}

void HolidayList::setMenuAvailable(bool todo, bool calculator) {
    m_todo = todo;
    m_calculator = calculator;
}

// "lokale Feiertage" is always enabled; the other two entries follow setMenuAvailable.
void HolidayList::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("lokale Feiertage"), this, &HolidayList::holidayOptionsRequested);
    menu.addAction(QStringLiteral("Zur To-Do-Liste"), this, &HolidayList::todoListRequested)
        ->setEnabled(m_todo);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Rechner"), this, &HolidayList::calculatorRequested)
        ->setEnabled(m_calculator);
    menu.exec(event->globalPos());
}
