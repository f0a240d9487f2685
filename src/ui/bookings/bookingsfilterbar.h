#pragma once

#include "bookings/bookingfilter.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

// The bar of filters above the bookings grid: the day with its steps, " F / S" / "Fest" /
// "Singel", "OW", "OA", " + >" / " - <" with the threshold, and the "Vorausschau" switch.
// Each button has an indicator beside it, painted in the switch colour while it is down.
// A choice that changes the list asks for a rebuild with filterChanged().
class BookingsFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit BookingsFilterBar(QWidget* parent = nullptr);

    // Writes the bar's choices into the filter (day, kind, unrated, open, amount).
    void applyTo(Bookings::BookingFilter& filter) const;
    bool dayMode() const;
    QDate dayDate() const { return m_dayDate; }
    // The calendar's day: the list follows it while the day filter is on.
    void setDayDate(const QDate& date);
    // The day button's caption, which the title names in the day view.
    QString dayCaption() const;
    // Another period chosen: the day filter goes off without a rebuild of its own.
    void leaveDayMode();
    // " F / S" down (the category tree presses it on every selection).
    void pressAllKinds();
    // The period's reset: " F / S" down, the amount toggles up, the threshold "?".
    void reset();
    // A double click on a row jumps to its category: day and "OA" off, today as the day,
    // " F / S" down.
    void prepareCategoryJump();
    // The counts on "Fest" and "Singel"; while the bookings are read, "…".
    void showCounts(int fixed, int single);
    void showCountsPending();
    QString kindButtonText(int kind) const; // 0 " F / S", 1 Fest, 2 Singel
    bool previewOn() const;
    // Sets the "Vorausschau" switch; quietly (as the book is opened) or as if clicked.
    void setPreviewOn(bool on, bool quietly);
    // Paints the indicators: pressed buttons in the switch colour.
    void refreshIndicators();
    // The threshold's field in the current background colour.
    void applyColours();

Q_SIGNALS:
    void filterChanged();
    void previewToggled(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum Indicator {
        IndDay,
        IndAll,
        IndFixed,
        IndSingle,
        IndAbove,
        IndAtMost,
        IndOpen,
        IndUnrated,
        IndCount
    };

    QToolButton* makeToggle(const QString& text, const QString& hint, Indicator indicator);
    void buildDayButtons(QHBoxLayout* row);
    void buildKindButtons(QHBoxLayout* row);
    void buildAmountButtons(QHBoxLayout* row);
    void connectButtons();
    void stepDay(int days);
    void amountToggled(QToolButton* other, bool down);
    bool amountFilterOn() const;

    QToolButton* m_dayButton = nullptr;
    QToolButton* m_todayButton = nullptr;
    QToolButton* m_dayBack = nullptr;
    QToolButton* m_dayForward = nullptr;
    QToolButton* m_kindButtons[3] = {};
    QToolButton* m_unratedButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_above = nullptr;
    QToolButton* m_atMost = nullptr;
    QFrame* m_indicators[IndCount] = {};
    QLineEdit* m_threshold = nullptr;
    QCheckBox* m_previewSwitch = nullptr;
    QDate m_dayDate;
};
