#pragma once

#include "contracts/costcentreedit.h"
#include "costcentreform.h"

#include <QDialog>

class Book;
class QCheckBox;
class QComboBox;
class DateField;
class QLineEdit;

// Changes a cost centre: names, company, categories (its bookings follow), contract start,
// cancellation data and the inactive switch. Interval, direction, contract end and amount
// stay. A name or number another cost centre has keeps the dialog open.
class CostCentreEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostCentreEditDialog(QWidget* parent = nullptr);

    void setBook(Book* book);
    void prepare(const CostCentres::CostCentre& c);
    CostCentres::Edit edit() const;
    // OK: checks and saves; closes when saved.
    void save();
    QString savedName() const { return m_savedName; }

    CostCentreForm* form() const { return m_form; }
    QLineEdit* nameEdit() const { return m_form->nameEdit(); }
    QLineEdit* numberEdit() const { return m_form->numberEdit(); }
    QComboBox* companyBox() const { return m_form->companyBox(); }
    QComboBox* mainBox() const { return m_form->mainBox(); }
    QComboBox* subBox() const { return m_form->subBox(); }
    QCheckBox* noDateBox() const { return m_form->noDateBox(); }
    DateField* cancellationEdit() const { return m_form->cancellationEdit(); }
    QCheckBox* inactiveBox() const { return m_inactive; }
    QComboBox* noteSheetBox() const { return m_form->noteSheetBox(); }

private:
    Book* m_book = nullptr;
    qint64 m_nr = 0;
    qint64 m_merkzettelId = 0;
    QString m_savedName;

    CostCentreForm* m_form;
    QCheckBox* m_inactive;
};
