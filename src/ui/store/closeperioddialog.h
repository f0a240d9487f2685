#pragma once

// "Zeitraum abschließen": the day up to which the bookings of the open book are closed.
// It shows how far the book is closed already, what a closing means, and the day; the
// button "Zeitraum abschließen bis <Datum>" asks once more and closes. A closing cannot be
// undone; the window says so before anything is written.

#include <QDialog>

class Book;
class DateField;
class QLabel;
class QPushButton;

class ClosePeriodDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClosePeriodDialog(QWidget* parent = nullptr);

    // Fills the window for this book: its state and a day to propose (the end of the last
    // month, or today when that is closed already).
    void prepare(Book* book);
    // The button: checks, asks, closes; true when the period was closed.
    bool closePeriod();

    DateField* dateField() const { return m_date; }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* stateLabel() const { return m_state; }

private:
    void updateButton();

    Book* m_book = nullptr;
    QLabel* m_state = nullptr;
    DateField* m_date = nullptr;
    QPushButton* m_closeButton = nullptr;
};
