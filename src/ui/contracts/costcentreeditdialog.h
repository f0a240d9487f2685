#pragma once

#include "contracts/costcentres.h"

#include <QDialog>

class Book;
class QCheckBox;
class QComboBox;
class DateField;
class QLineEdit;
class QPushButton;

// Changes a cost centre: names, company, categories (its bookings follow), contract start,
// cancellation data and the inactive switch. Interval, direction, contract end and amount
// stay. A name or number another cost centre has keeps the dialog open.
class CostCentreEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostCentreEditDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    void prepare(const CostCentres::CostCentre& c);
    CostCentres::Edit edit() const;
    // OK: checks and saves; closes when saved.
    void save();
    QString savedName() const { return m_savedName; }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* numberEdit() const { return m_number; }
    QComboBox* companyBox() const { return m_company; }
    QComboBox* mainBox() const { return m_main; }
    QComboBox* subBox() const { return m_sub; }
    QCheckBox* noDateBox() const { return m_noDate; }
    DateField* cancellationEdit() const { return m_cancellation; }
    QCheckBox* inactiveBox() const { return m_inactive; }
    QComboBox* noteSheetBox() const { return m_noteSheet; }

private:
    void fillSubs(qint64 select);
    void stepCancellation(int how);

    Book* m_book = nullptr;
    qint64 m_nr = 0;
    qint64 m_merkzettelId = 0;
    QString m_savedName;

    QLineEdit* m_name;
    QLineEdit* m_number;
    QComboBox* m_company;
    QCheckBox* m_tax;
    QComboBox* m_main;
    QComboBox* m_sub;
    DateField* m_start;
    QCheckBox* m_noDate;
    DateField* m_cancellation;
    QPushButton* m_stepButtons[4] = {};
    QCheckBox* m_watch;
    QLineEdit* m_notice;
    QComboBox* m_noteSheet;
    QCheckBox* m_inactive;
};
