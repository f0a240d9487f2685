/*
 * Shows the book's timers in a read-only four-column grid and carries out new, change, delete and
 * toggle through TimerDialog and Timers. The panel is built before it knows the window. Until
 * build wires it to the context, session and settings, those pointers are null and bookOpen is
 * false. Each write sets m_writing before touching the book, so the session's changed signal is
 * ignored while the write runs. changed then clears the flag, reloads the grid with the affected
 * timer selected and refreshes the status count. The "1 x in 12 Stunden" box, the menu entry
 * MenuTimer12 and the setting are kept in step.
 */
#include "timerpanel.h"

#include "app/settings.h"
#include "timerdialog.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order of the grid's columns; TimerColumnCount gives the number of columns.
enum TimerColumn { TimerColDate, TimerColActive, TimerColLead, TimerColReason, TimerColumnCount };

QTableWidgetItem* timerCell(const QString& text, Qt::Alignment align) {
    auto* item = new QTableWidgetItem(text);
    // Cells are enabled and selectable but neither editable nor user-checkable, so the check mark
    // in the active column is for display only.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

} // namespace

TimerPanel::TimerPanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TimerPanel"));

    auto* title = new QLabel(QStringLiteral("Timer - Einstellungen"), this);
    title->setObjectName(QStringLiteral("TimerTitel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Appearance::instance().addHeading(title);

    m_grid = new QTableWidget(0, TimerColumnCount, this);
    Appearance::instance().addStriped(m_grid);
    m_grid->setObjectName(QStringLiteral("Timergrid"));
    // Tab moves out of the grid instead of from cell to cell.
    m_grid->setTabKeyNavigation(false);
    // Two lines per title and per row.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Termin"), QStringLiteral("A"),
                                       QStringLiteral("Vorlauf\n(Tage)"), QStringLiteral("Grund")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->hide();
    const int line = m_grid->fontMetrics().lineSpacing();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(2 * line + 8);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setFixedHeight(2 * line + 10);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Only the reason column stretches. The others keep the widths set below, at least 71 pixels
    // for the date and 48 for the lead.
    header->setSectionResizeMode(TimerColReason, QHeaderView::Stretch);
    const QFontMetrics fm = m_grid->fontMetrics();
    m_grid->setColumnWidth(TimerColDate, qMax(71, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 14));
    m_grid->setColumnWidth(TimerColActive, 30);
    m_grid->setColumnWidth(TimerColLead, qMax(48, fm.horizontalAdvance(QStringLiteral("Vorlauf")) + 16));
    m_grid->setColumnWidth(TimerColReason, 303);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right-click on a row makes that row current first, so the menu acts on it; a click
        // below the last row leaves the current row as it was.
        const int row = m_grid->rowAt(pos.y());
        if (row >= 0)
            m_grid->setCurrentCell(row, TimerColReason);
        // exec blocks until the menu closes, and the unique_ptr deletes the menu at the end of the
        // statement.
        contextMenu()->exec(m_grid->viewport()->mapToGlobal(pos));
    });

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("TimerAnzahl"));
    m_oncePer12Hours = new QCheckBox(QStringLiteral("Timer  nur 1 x in 12 Stunden"), this);
    connect(m_oncePer12Hours, &QCheckBox::toggled, this, [this](bool on) {
        // The box can toggle before build has supplied the settings and the menu entry, and these
        // null checks cover that case.
        if (m_settings)
            m_settings->remindersOncePerSession = on;
        if (m_menuEntry)
            m_menuEntry->setChecked(on);
    });

    auto* footer = new QHBoxLayout;
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(m_oncePer12Hours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);

    m_dialog = new TimerDialog(this);
    // The panel starts with an empty grid and a count of 0.
    fill(0);
}

TimerPanel::~TimerPanel() = default;

void TimerPanel::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    m_settings = &context.settings();
    {
        // Signals are blocked so that loading the stored value does not write it straight back.
        const QSignalBlocker quiet(m_oncePer12Hours);
        m_oncePer12Hours->setChecked(m_settings->remindersOncePerSession);
    }
    connect(&Appearance::instance(), &Appearance::presetsRestored, this,
            [this] { m_oncePer12Hours->setChecked(m_settings->remindersOncePerSession); });
    m_menuEntry = context.menuAction(QStringLiteral("MenuTimer12"));
    if (m_menuEntry) {
        connect(m_menuEntry, &QAction::toggled, this, [this](bool on) {
            // Blocking keeps the box's handler from setting the menu entry again in reply.
            const QSignalBlocker quiet(m_oncePer12Hours);
            m_oncePer12Hours->setChecked(on);
        });
    }
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        // The panel's own writes are skipped here; changed reloads for them.
        if (!what.testFlag(BookChange::Timers) || m_writing)
            return;
        // The selected timer is kept by its number across the reload. With no selection, 0 is
        // passed and the first row becomes current.
        reload(currentTimer() ? currentTimer()->nr : 0);
        recount();
    });
    connect(&context, &MainWindowContext::tabChanged, this, [this](const QString& tab) {
        // The status count is refreshed only while the timer tab is shown.
        if (tab == tabName())
            recount();
    });
}

void TimerPanel::bookOpened() {
    // The settings are read after the parts were built.
    if (m_settings) {
        const QSignalBlocker quiet(m_oncePer12Hours);
        m_oncePer12Hours->setChecked(m_settings->remindersOncePerSession);
    }
    reload();
}

void TimerPanel::bookClosing() {
    // The list is emptied before fill, so the grid keeps no rows from the closed book.
    m_timers.clear();
    fill(0);
}

bool TimerPanel::bookOpen() const {
    return m_session && m_session->isOpen();
}

void TimerPanel::reload(qint64 nr) {
    m_timers.clear();
    if (bookOpen()) {
        try {
            // After a read error the list stays empty, and the grid is filled with no rows.
            m_timers = Timers::all(m_session->book());
        } catch (const DbError& e) {
            Messages::error(QStringLiteral("Die Timer konnten nicht gelesen werden.\r\n") + e.message());
        }
    }
    fill(nr);
}

void TimerPanel::fill(qint64 nr) {
    // Updates are off while every row is rebuilt, so the grid repaints once.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_timers.size()));
    // The first row is current by default, and a timer whose number is nr takes its place; nr 0
    // never matches because of the check below.
    int current = m_timers.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_timers.size(); ++i) {
        const Timers::Timer& t = m_timers.at(i);
        m_grid->setItem(i, TimerColDate,
                        timerCell(t.date.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignCenter));
        QTableWidgetItem* active = timerCell(QString(), Qt::AlignCenter);
        active->setCheckState(t.active ? Qt::Checked : Qt::Unchecked);
        active->setToolTip(t.active ? QStringLiteral("Ja") : QStringLiteral("nein"));
        m_grid->setItem(i, TimerColActive, active);
        m_grid->setItem(i, TimerColLead, timerCell(QString::number(t.leadDays), Qt::AlignCenter));
        QTableWidgetItem* reason = timerCell(t.reason, Qt::AlignLeft | Qt::AlignVCenter);
        reason->setToolTip(t.reason);
        m_grid->setItem(i, TimerColReason, reason);
        if (nr != 0 && t.nr == nr)
            current = i;
    }
    if (current >= 0) {
        m_grid->setCurrentCell(current, TimerColReason);
        m_grid->scrollToItem(m_grid->item(current, TimerColReason));
    }
    m_grid->setUpdatesEnabled(true);
    m_count->setText(QStringLiteral("Timer Anzahl:  ") + QString::number(m_timers.size()));
}

void TimerPanel::recount() {
    // The count is written only with an open book and the timer tab current.
    if (!bookOpen() || !m_context || m_context->currentTab() != tabName())
        return;
    try {
        m_context->setStatusText(StatusPanel::View,
                                 Timers::statusText(Timers::activeCount(m_session->book())));
    } catch (const DbError&) {
        // The count is a hint; a failing read leaves the old text.
    }
}

const Timers::Timer* TimerPanel::currentTimer() const {
    const int row = m_grid->currentRow();
    // The pointer stays valid only until m_timers is reloaded, which is why callers copy the timer
    // before opening any dialog.
    return row >= 0 && row < m_timers.size() ? &m_timers.at(row) : nullptr;
}

void TimerPanel::changed(qint64 nr) {
    // The flag set by the write is cleared before the reload, so later outside changes reload the
    // grid again.
    m_writing = false;
    reload(nr);
    recount();
}

bool TimerPanel::newTimer() {
    if (!bookOpen())
        return false;
    m_dialog->prepareNew();
    {
        OnTopSuspend guard;
        if (m_dialog->exec() != QDialog::Accepted)
            return false;
    }
    QString error;
    m_writing = true;
    try {
        const std::optional<qint64> nr = Timers::insert(m_session->book(), m_dialog->timer(), &error);
        // If the insert fails, nr is empty and the reload makes the first row current; the warning
        // is shown after the reload.
        changed(nr.value_or(0));
        if (!nr)
            Messages::warning(error);
        return nr.has_value();
    } catch (const DbError& e) {
        changed(0);
        Messages::error(QStringLiteral("Der Timer konnte nicht gespeichert werden.\r\n") + e.message());
        return false;
    }
}

bool TimerPanel::changeTimer() {
    const Timers::Timer* current = currentTimer();
    if (!bookOpen() || !current)
        return false;
    const Timers::Timer old = *current;
    m_dialog->prepareChange(old);
    {
        OnTopSuspend guard;
        // Both the dialog and the confirmation must be accepted; the question names the old
        // reason.
        if (m_dialog->exec() != QDialog::Accepted || !Messages::confirm(Timers::changeQuestion(old.reason)))
            return false;
    }
    QString error;
    m_writing = true;
    try {
        // The dialog's timer carries old.nr from prepareChange, so the update targets the same
        // timer.
        const bool done = Timers::update(m_session->book(), m_dialog->timer(), &error);
        changed(old.nr);
        if (!done)
            Messages::warning(error);
        return done;
    } catch (const DbError& e) {
        changed(old.nr);
        Messages::error(QStringLiteral("Der Timer konnte nicht geändert werden.\r\n") + e.message());
        return false;
    }
}

bool TimerPanel::deleteTimer() {
    const Timers::Timer* current = currentTimer();
    if (!bookOpen() || !current)
        return false;
    const Timers::Timer old = *current;
    {
        OnTopSuspend guard;
        if (!Messages::confirm(Timers::deleteQuestion(old.reason)))
            return false;
    }
    m_writing = true;
    try {
        const bool done = Timers::remove(m_session->book(), old.nr);
        // After a delete the first row becomes current.
        changed(0);
        return done;
    } catch (const DbError& e) {
        changed(old.nr);
        Messages::error(QStringLiteral("Der Timer konnte nicht gelöscht werden.\r\n") + e.message());
        return false;
    }
}

bool TimerPanel::toggleTimer() {
    const Timers::Timer* current = currentTimer();
    if (!bookOpen() || !current)
        return false;
    const Timers::Timer old = *current;
    // Both the question and the write use the opposite of the current state.
    const bool newActive = !old.active;
    {
        OnTopSuspend guard;
        if (!Messages::confirm(Timers::toggleQuestion(old.reason, newActive)))
            return false;
    }
    m_writing = true;
    try {
        const bool done = Timers::setActive(m_session->book(), old.nr, newActive);
        changed(old.nr);
        return done;
    } catch (const DbError& e) {
        changed(old.nr);
        Messages::error(QStringLiteral("Der Timer konnte nicht geändert werden.\r\n") + e.message());
        return false;
    }
}

std::unique_ptr<QMenu> TimerPanel::contextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool open = bookOpen();
    // Without an open book every entry is disabled.
    const Timers::Timer* current = open ? currentTimer() : nullptr;
    menu->addAction(QStringLiteral("Neuer Timer"), this, &TimerPanel::newTimer)->setEnabled(open);
    menu->addAction(QStringLiteral("Timer Ändern"), this, &TimerPanel::changeTimer)->setEnabled(current);
    menu->addAction(QStringLiteral("Timer löschen"), this, &TimerPanel::deleteTimer)->setEnabled(current);
    menu->addSeparator();
    // With no current timer, the caption is built as for an active timer; the entry is disabled in
    // that case.
    menu->addAction(Timers::toggleCaption(current ? current->active : true), this, &TimerPanel::toggleTimer)
        ->setEnabled(current);
    return menu;
}
