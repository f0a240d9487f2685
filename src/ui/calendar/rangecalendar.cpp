/*
 * Keeps a range of days on top of QCalendarWidget's single selected date. Mouse and key events on
 * the day grid store their modifiers in m_modifiers. selectionChanged then runs dateChosen, which
 * either starts a new range at the chosen day or, with Shift held and ranges allowed, stretches
 * the range from m_anchor, capped at m_maxDays. selectDay and selectRange set the date with
 * signals blocked, so dateChosen does not run, and then set the range themselves. Every range
 * change goes through setRange, which repaints the shading and emits rangeChanged.
 */
#include "rangecalendar.h"

#include "ui/common/appearance.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>

RangeCalendar::RangeCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(true);
    // The day grid tells which modifiers chose a day; selectionChanged does not.
    if (auto* view = findChild<QAbstractItemView*>()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    connect(this, &QCalendarWidget::selectionChanged, this, &RangeCalendar::dateChosen);
    // The calendar starts with a one-day range on the date it shows, so first() and last() are
    // valid before any choice is made.
    m_anchor = m_first = m_last = selectedDate();
}

bool RangeCalendar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Both press and release are recorded, so the modifiers held during the click are there
        // when dateChosen reads them.
        m_modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        break;
    case QEvent::KeyPress:
        m_modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
    // Events pass through unchanged; only their modifiers are noted.
    return QCalendarWidget::eventFilter(watched, event);
}

void RangeCalendar::changeEvent(QEvent* event) {
    QCalendarWidget::changeEvent(event);
    // The range's shade follows the style.
    if (event->type() == QEvent::PaletteChange)
        paintRange();
}

void RangeCalendar::setRangeAllowed(bool on) {
    m_rangeAllowed = on;
    // Switching either way starts from the day shown.
    selectDay(selectedDate());
}

void RangeCalendar::selectDay(const QDate& day) {
    if (!day.isValid())
        return;
    {
        // Blocking keeps selectionChanged from running dateChosen, which would treat this call as
        // a user choice and use stale modifiers.
        const QSignalBlocker quiet(this);
        setSelectedDate(day);
        setCurrentPage(day.year(), day.month());
    }
    m_anchor = day;
    setRange(day, day);
}

void RangeCalendar::selectRange(const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid())
        return;
    QDate end = qMax(first, last);
    // Example with m_maxDays 60: first is 1 Jan and last is 15 Mar of a non-leap year. daysTo is
    // 73, and 74 > 60, so end becomes 1 Jan + 59, which is 1 Mar.
    if (first.daysTo(end) + 1 > m_maxDays)
        end = first.addDays(m_maxDays - 1);
    {
        const QSignalBlocker quiet(this);
        setSelectedDate(end);
        setCurrentPage(end.year(), end.month());
    }
    m_anchor = qMin(first, last);
    setRange(m_anchor, end);
}

void RangeCalendar::dateChosen() {
    const QDate day = selectedDate();
    // A range is extended only when ranges are allowed, Shift was held on the last grid event and
    // an anchor exists; otherwise the chosen day starts a new range and becomes the anchor.
    const bool extend = m_rangeAllowed && m_modifiers.testFlag(Qt::ShiftModifier) && m_anchor.isValid();
    if (!extend) {
        m_anchor = day;
        setRange(day, day);
        return;
    }
    QDate end = day;
    const qint64 span = m_anchor.daysTo(end);
    // Example with m_maxDays 60: the anchor is 10 Mar and the Shift-chosen day is 20 May, 71 days
    // away. 72 > 60, so end becomes 10 Mar + 59, which is 8 May, and the selection moves there
    // without running dateChosen again.
    if (qAbs(span) + 1 > m_maxDays) {
        end = m_anchor.addDays(span > 0 ? m_maxDays - 1 : -(m_maxDays - 1));
        const QSignalBlocker quiet(this);
        setSelectedDate(end);
    }
    // The anchor does not move, so the next Shift choice is measured from it again, in either
    // direction.
    setRange(qMin(m_anchor, end), qMax(m_anchor, end));
}

void RangeCalendar::setRange(const QDate& first, const QDate& last) {
    m_first = first;
    m_last = last;
    paintRange();
    Q_EMIT rangeChanged(m_first, m_last);
}

void RangeCalendar::paintRange() {
    setDateTextFormat(QDate(), QTextCharFormat()); // clears every day
    // A one-day range gets no shading; the normal selection highlight shows it.
    if (m_first == m_last)
        return;
    QTextCharFormat inRange;
    // The shade comes from the current palette, which is why changeEvent repaints on a palette
    // change; the text colour is chosen to contrast with that shade.
    const QColor shade = palette().color(QPalette::Highlight).lighter(160);
    inRange.setBackground(shade);
    inRange.setForeground(Appearance::textOn(shade));
    for (QDate d = m_first; d <= m_last; d = d.addDays(1))
        setDateTextFormat(d, inRange);
}
