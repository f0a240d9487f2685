#pragma once

#include <QCalendarWidget>
#include <QDate>

// A month calendar with week numbers that can also hold a range of days: while ranges
// are allowed, a day chosen with Shift held (click or arrow keys) extends the range from
// the day chosen before it. A range never grows beyond maxDays(); a day farther away is
// pulled back to the last day allowed.
class RangeCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit RangeCalendar(QWidget* parent = nullptr);

    void setRangeAllowed(bool on);
    bool rangeAllowed() const { return m_rangeAllowed; }
    void setMaxDays(int days) { m_maxDays = qMax(1, days); }
    int maxDays() const { return m_maxDays; }

    // One day: it becomes the anchor of a later Shift range.
    void selectDay(const QDate& day);
    // A range from first to last (cut to maxDays() from first); the calendar shows last.
    void selectRange(const QDate& first, const QDate& last);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }

Q_SIGNALS:
    void rangeChanged(const QDate& first, const QDate& last);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void dateChosen();
    void setRange(const QDate& first, const QDate& last);
    void paintRange();

    bool m_rangeAllowed = false;
    int m_maxDays = 60;
    QDate m_anchor;
    QDate m_first;
    QDate m_last;
    // The modifiers of the last mouse or key event on the day grid.
    Qt::KeyboardModifiers m_modifiers;
};
