#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QAction;
class QCalendarWidget;

// The program's one date field. It takes a date as a German user types it, whole:
// "31.01.2028", "31.1.28", "1.2." (this year), "310128" or "31012028". A text that is
// no date (31.02., a year outside the field's range) is never bent into another date:
// date() is then invalid, the field is framed red, and a dialog refuses its OK through
// confirmDates() with a message that names the field.
//
// Over a whole date shown as dd.MM.yyyy, typing replaces the date wherever the cursor
// stands: typing that starts at the date's start overwrites it digit by digit (Home and
// "31.01.2025" replace the date, "15" alone changes the day), from anywhere else the first
// key starts a new date; once typing has begun a digit at the year's start types the year
// anew and a "." ends the section typed so far. A double click or Ctrl+A selects the whole
// date. Tab leaves the field, Up/Down step the day, month or year under the cursor,
// Alt+Down or F4 opens the calendar where the field has one.
class DateField : public QLineEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    // The date the text shows; invalid while the text is no date within the range.
    QDate date() const { return m_date; }
    bool hasDate() const { return m_date.isValid(); }
    // Shows the date as dd.MM.yyyy, kept within the range; an invalid date empties the field.
    void setDate(const QDate& date);

    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }
    void setMinimumDate(const QDate& date);
    void setMaximumDate(const QDate& date);
    void setDateRange(const QDate& minimum, const QDate& maximum);

    void setCalendarPopup(bool on);
    bool calendarPopup() const { return m_calendarAction != nullptr; }
    // Opens the calendar below the field (when it has one).
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

    // The field's name in messages; without one the text of the label whose buddy it is.
    void setFieldName(const QString& name) { m_fieldName = name; }
    QString fieldName() const;
    // Why the text is not taken, in German; empty while it holds a date.
    QString refusal() const;
    // Whether the field shows itself as invalid.
    bool showsInvalid() const;
    // A field that may stay empty (the open end of a filter): no date is then no fault.
    void setOptional(bool on) {
        m_optional = on;
        update();
    }
    // Empty, and allowed to be.
    bool isLeftEmpty() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The date a text stands for, read as a German user types it; invalid for anything
    // else. Two-digit years are taken as the year nearest to today's.
    static QDate parse(const QString& text, const QDate& today);

    // The first visible, enabled date field inside scope that holds no date: its refusal is
    // shown, the field takes the focus, and false is returned. True when all hold dates.
    static bool confirmDates(QWidget* scope);

Q_SIGNALS:
    // The date the field holds changed; invalid while the text is no date.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void takeText();
    void finishEditing();
    bool startAnew(QChar c);
    bool overwrite(QChar c);
    void step(int delta);
    void showNormalized(const QDate& date, int cursor);
    void updateCalendarIcon();
    QDate bounded(const QDate& date) const;

    QDate m_date;
    QDate m_minimum;
    QDate m_maximum;
    QString m_fieldName;
    bool m_finished = false;
    // Keys were typed since the field got the focus, a click or a date.
    bool m_typing = false;
    bool m_optional = false;
    QAction* m_calendarAction = nullptr;
    QPointer<QWidget> m_popup;
    QCalendarWidget* m_calendar = nullptr;
};
