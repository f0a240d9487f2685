#pragma once

#include "contracts/contractend.h"

#include <QDialog>

class Book;
class DateField;

// Sets the end of a contract without end: a date not before the contract start; the
// payments after it are deleted once the question has been answered with OK.
class ContractEndDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContractEndDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    void prepare(const CostCentres::CostCentre& c, const QDate& today);
    // OK: asks, then sets the end.
    void save();
    DateField* dateEdit() const { return m_date; }

private:
    Book* m_book = nullptr;
    qint64 m_nr = 0;
    QString m_name;
    DateField* m_date;
};
