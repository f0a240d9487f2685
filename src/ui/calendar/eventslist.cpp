/*
 * Keeps a grid of the displayed month's events in step with the book session and offers new,
 * change, delete and show-in-calendar actions through a context menu. reload() fills m_rows from
 * Events::fromMonth, and fill() rebuilds every cell from that list, so grid row i always stands
 * for m_rows[i]; currentRow() relies on that pairing. build() must run first, because it sets the
 * session and settings pointers that reload() needs and connects the session's period and event
 * changes to reload(). A single EventDialog owned by the list does all editing and is given the
 * book before each use.
 */
#include "eventslist.h"

#include "app/clock.h"
#include "app/settings.h"
#include "calendarpanel.h"
#include "eventdialog.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column indexes into the grid; ColumnCount sizes the table.
enum Column { ColCode, ColDate, ColText, ColReminder, ColumnCount };

// Background of the reminder strip for rows whose event has a reminder.
constexpr int ReminderColour = 0xAAFFAA; // light green

// The code and reminder cells keep their own colours on the selected row too, so the
// marker reads as in the calendar.
class MarkerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The code and reminder columns skip the base painting, so no selection highlight or focus
    // frame covers them. Only the item's own background brush is drawn, if it has one, and then
    // its text centred in its foreground colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != ColCode && index.column() != ColReminder) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid())
            painter->fillRect(option.rect, background.value<QBrush>());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            painter->save();
            // An item without a foreground brush yields a default QBrush, whose colour is black.
            painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
            painter->drawText(option.rect, Qt::AlignCenter, text);
            painter->restore();
        }
    }
};

// The cell can be selected but not edited; the grid takes ownership once setItem is called.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

} // namespace

EventsList::EventsList(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("EventsList"));

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("Eventgrid"));
    m_grid->setTabKeyNavigation(false);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("  "), QStringLiteral("Datum"),
                                       QStringLiteral("Event / To-Do / Bemerkung"), QStringLiteral(" ")});
    m_grid->setToolTip(QStringLiteral("Letze Spalte:  Timeranzeige"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setItemDelegate(new MarkerDelegate(m_grid));
    QHeaderView* header = m_grid->horizontalHeader();
    header->setMinimumSectionSize(5);
    // Every column keeps the width set below, except the text column, which takes up what is left.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(ColText, QHeaderView::Stretch);
    header->setHighlightSections(false);
    m_grid->setColumnWidth(ColCode, 24);
    // The date column is 74 pixels wide, or wider when a dd.MM.yyyy date plus 12 pixels needs more
    // room in the current font.
    m_grid->setColumnWidth(
        ColDate, qMax(74, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 12));
    m_grid->setColumnWidth(ColText, 177);
    // A thin strip that only shows the reminder colour; the minimum section size of 5 set above
    // lets it be this narrow.
    m_grid->setColumnWidth(ColReminder, 6);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on a row makes that row current first, so change, delete and show act on the
    // row that was clicked. A click below the last row keeps the current row. The returned menu is
    // destroyed as soon as exec() returns.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int row = m_grid->rowAt(pos.y());
        if (row >= 0)
            m_grid->setCurrentCell(row, ColText);
        contextMenu()->exec(m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { showInCalendar(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // One dialog serves every new and changed event.
    m_dialog = new EventDialog(this);
}

EventsList::~EventsList() = default;

// The settings are kept by pointer, so the menu's start/end switch changes the shared settings.
void EventsList::build(MainWindowContext& context) {
    m_session = &context.session();
    m_settings = &context.settings();
    // The grid stands in the calendar's list panel.
    if (auto* calendar = context.find<CalendarPanel>())
        attachTo(calendar);
    connect(m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if (what & ViewChange::Period)
            reload();
    });
    // newEvent, changeEvent and deleteEvent never reload by themselves; their writes reach the
    // grid only through a reload such as this one.
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Events))
            reload();
    });
}

void EventsList::bookOpened() {
    m_dialog->setBook(m_session ? &m_session->book() : nullptr);
    // Books before version 4.0 have no events yet.
    if (m_session && m_session->versionNumber() > 39)
        reload();
}

// Nothing of the closing book stays shown or selectable.
void EventsList::bookClosing() {
    m_dialog->setBook(nullptr);
    m_rows.clear();
    fill();
}

bool EventsList::bookOpen() const {
    return m_session && m_session->isOpen();
}

void EventsList::attachTo(CalendarPanel* calendar) {
    calendar->setEventsWidget(this);
    calendar->setEventEditingAvailable(true);
    connect(calendar, &CalendarPanel::newEventRequested, this, [this, calendar] {
        // An event entered from the calendar is shown in the list.
        if (newEvent())
            calendar->showEventsList();
    });
    connect(calendar, &CalendarPanel::editEventRequested, this, &EventsList::changeEvent);
}

// Clearing first means that a closed book, missing settings or a read error all leave an empty
// grid instead of the previous month's rows.
void EventsList::reload() {
    m_rows.clear();
    if (bookOpen() && m_settings) {
        const ViewState& view = m_session->view();
        try {
            m_rows = Events::fromMonth(m_session->book(), view.year, view.month,
                                       m_settings->eventsStartEndOnly);
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Events konnten nicht gelesen werden.\r\n") + e.message());
        }
    }
    fill();
}

void EventsList::fill() {
    m_grid->setUpdatesEnabled(false);
    // clearContents deletes the old items, and setRowCount then matches m_rows.
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    const QBrush program(Appearance::background());
    for (int i = 0; i < m_rows.size(); ++i) {
        const Events::Row& r = m_rows.at(i);
        QTableWidgetItem* code = cell(r.code, Qt::AlignCenter);
        // A row without a code gets the program's background so its empty code cell blends in;
        // only rows with a code carry the stored marker colours.
        if (r.code.isEmpty()) {
            code->setBackground(program);
        } else {
            code->setBackground(fromColourNumber(r.background));
            code->setForeground(fromColourNumber(r.textColour));
        }
        m_grid->setItem(i, ColCode, code);
        m_grid->setItem(i, ColDate, cell(r.date.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignCenter));
        QTableWidgetItem* text = cell(r.text);
        text->setToolTip(r.text);
        m_grid->setItem(i, ColText, text);
        QTableWidgetItem* reminder = cell(QString());
        if (r.reminder)
            reminder->setBackground(fromColourNumber(ReminderColour));
        m_grid->setItem(i, ColReminder, reminder);
    }
    // Events::currentRow picks today's row, which is centred; a negative result chooses none.
    const int row = Events::currentRow(m_rows, Clock::today());
    if (row >= 0) {
        m_grid->setCurrentCell(row, ColText);
        m_grid->scrollToItem(m_grid->item(row, ColText), QAbstractItemView::PositionAtCenter);
    }
    m_grid->setUpdatesEnabled(true);
}

const Events::Row* EventsList::currentRow() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

// True only when the dialog was accepted, which follows a successful save.
bool EventsList::newEvent() {
    if (!bookOpen())
        return false;
    m_dialog->setBook(&m_session->book());
    m_dialog->prepareNew();
    OnTopSuspend guard;
    return m_dialog->exec() == QDialog::Accepted;
}

bool EventsList::changeEvent() {
    const Events::Row* row = currentRow();
    if (!bookOpen() || !row)
        return false;
    m_dialog->setBook(&m_session->book());
    // The row is stale when its event was removed meanwhile; the user is told and the reload drops
    // the row.
    if (!m_dialog->prepareChange(row->eventNr, row->id)) {
        Messages::information(QStringLiteral("Das Event ist nicht mehr vorhanden."));
        reload();
        return false;
    }
    OnTopSuspend guard;
    return m_dialog->exec() == QDialog::Accepted;
}

bool EventsList::deleteEvent() {
    const Events::Row* row = currentRow();
    if (!bookOpen() || !row)
        return false;
    // Copied before the modal question, while the pointer into m_rows is still valid.
    const qint64 eventNr = row->eventNr;
    {
        OnTopSuspend guard;
        if (!Messages::confirm(Events::deleteQuestion(*row)))
            return false;
    }
    try {
        // Zero removed records counts as nothing written.
        return Events::remove(m_session->book(), eventNr) > 0;
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Event konnte nicht gelöscht werden.\r\n") + e.message());
        return false;
    }
}

void EventsList::showInCalendar() {
    if (const Events::Row* row = currentRow(); row && row->date.isValid() && m_session)
        m_session->setPeriod(row->date.year(), row->date.month());
}

// Built anew for each request, so the enabled states match the book and the current row at that
// moment.
std::unique_ptr<QMenu> EventsList::contextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool open = bookOpen();
    const bool hasRow = open && currentRow() != nullptr;
    menu->addAction(QStringLiteral("Neues - Event"), this, &EventsList::newEvent)->setEnabled(open);
    menu->addAction(QStringLiteral("Event - Ändern"), this, &EventsList::changeEvent)->setEnabled(hasRow);
    menu->addAction(QStringLiteral("Im Kalender Zeigen (Doppel Klick)"), this, &EventsList::showInCalendar)
        ->setEnabled(hasRow);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Event Löschen"), this, &EventsList::deleteEvent)->setEnabled(hasRow);
    menu->addSeparator();
    QAction* onlyStartEnd = menu->addAction(QStringLiteral("Nur Start / Ende anzeigen (Multi)"));
    onlyStartEnd->setCheckable(true);
    onlyStartEnd->setEnabled(m_settings != nullptr);
    onlyStartEnd->setChecked(m_settings && m_settings->eventsStartEndOnly);
    // Reachable only while m_settings is set, because the action is disabled otherwise.
    connect(onlyStartEnd, &QAction::toggled, this, [this](bool on) {
        m_settings->eventsStartEndOnly = on;
        reload();
    });
    return menu;
}
