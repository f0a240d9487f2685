#pragma once

#include "contracts/fixedcosts.h"

#include <QDialog>

class Book;
class DateField;
class QLabel;
class QLineEdit;

// Changes the amount or the date of a cost centre's payments from one payment on: the
// payments from there are deleted and the series is entered anew.
class SeriesChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit SeriesChangeDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // The payment under the grid's cursor (none: the cost centre has none). False when
    // the cost centre does not exist.
    bool prepare(qint64 costCentreNr, std::optional<qint64> bookingNr, const QDate& today);
    // OK: checks, asks, changes the series.
    void save();
    const FixedCosts::ChangeResult& result() const { return m_result; }

    QLabel* oldDateLabel() const { return m_oldDate; }
    QLabel* oldAmountLabel() const { return m_oldAmount; }
    QLabel* intervalLabel() const { return m_interval; }
    DateField* dateEdit() const { return m_date; }
    QLabel* fromLabel() const { return m_from; }
    QLineEdit* amountEdit() const { return m_amount; }
    QLabel* amountLabel() const { return m_amountText; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateTexts();

    Book* m_book = nullptr;
    qint64 m_kundenNr = 0;
    bool m_income = false;
    std::optional<QDate> m_changeFrom;
    QDate m_today;
    FixedCosts::ChangeDialog m_info;
    FixedCosts::ChangeResult m_result;

    QLabel* m_oldDate;
    QLabel* m_oldAmount;
    QLabel* m_interval;
    DateField* m_date;
    QLabel* m_from;
    QLineEdit* m_amount;
    QLabel* m_amountText;
};
