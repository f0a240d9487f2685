#pragma once

#include "bookings/fuellog.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// The fuel area of the booking window: start and end reading and the litres filled,
// the distance and consumption computed from them, and the last fill-ups of the log.
class FuelPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FuelPanel(QWidget* parent = nullptr);

    QString start() const;
    QString end() const;
    QString litres() const;
    void setFields(const QString& start, const QString& end, const QString& litres);
    void clearFields();
    bool isEmpty() const;
    // The fill-ups of the log, the latest shown first.
    void showHistory(const QVector<FuelLog::Entry>& entries);

    QLineEdit* startEdit() const { return m_start; }
    QLineEdit* endEdit() const { return m_end; }
    QLineEdit* litresEdit() const { return m_litres; }
    QLineEdit* distanceField() const { return m_distance; }
    QLineEdit* consumptionField() const { return m_consumption; }
    QPushButton* closeButton() const { return m_close; }
    QTreeWidget* history() const { return m_history; }

Q_SIGNALS:
    void closeRequested();
    // Enter in the litres field: the amount comes next.
    void done();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void recalculate();

    QLineEdit* m_start;
    QLineEdit* m_end;
    QLineEdit* m_litres;
    QLineEdit* m_distance;
    QLineEdit* m_consumption;
    QPushButton* m_close;
    QTreeWidget* m_history;
};
