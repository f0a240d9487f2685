#pragma once

#include "bookings/bookingsums.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// The preview beside the grid: month, year-to-date and previous-year figures of the two
// watched categories and the year's fixed costs.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget* parent = nullptr);
    void showPreview(const Bookings::Preview& preview);
    void setSlotLabel(int slot, const QString& text); // 0 or 1
    void clearHighlight();
    QString text(const QString& objectName) const;

Q_SIGNALS:
    void configureRequested(int slot); // 1 or 2, after the question was confirmed
    void configureCancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* m_titles[3] = {};
    QLineEdit* m_slotLabel[2] = {};
    QLineEdit* m_month[2] = {};
    QLineEdit* m_toDate[2] = {};
    QLineEdit* m_previous[2] = {};
    QLabel* m_fixed = nullptr;
    QLabel* m_fixedMonthly = nullptr;
};
