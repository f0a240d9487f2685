#pragma once

#include "contracts/costcentrewizard.h"
#include "costcentreform.h"

#include <QDialog>
#include <functional>

class Book;
class CostCentreSummaryDialog;
class QCheckBox;
class QComboBox;
class DateField;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The wizard of a new cost centre. OK checks the inputs, renames a taken name or number,
// shows the summary and stores the cost centre with its payments booked ahead; any
// refusal and "Zurück" keep the wizard open with every input.
class NewCostCentreDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewCostCentreDialog(QWidget* parent = nullptr);

    void setBook(Book* book);
    // Opens the category dialog (the button beside the main category).
    void setCategoryManager(std::function<void()> manage);
    // Fresh inputs for today; the company preselected when it exists.
    void prepare(const QString& company, const QDate& today);

    CostCentres::NewCostCentre input() const;
    // OK.
    void save();
    const CostCentres::CreateResult& result() const { return m_result; }
    CostCentreSummaryDialog* summaryDialog() const { return m_summary; }

    CostCentreForm* form() const { return m_form; }
    QLineEdit* nameEdit() const { return m_form->nameEdit(); }
    QLineEdit* numberEdit() const { return m_form->numberEdit(); }
    QComboBox* companyBox() const { return m_form->companyBox(); }
    QCheckBox* taxBox() const { return m_form->taxBox(); }
    QComboBox* mainBox() const { return m_form->mainBox(); }
    QComboBox* subBox() const { return m_form->subBox(); }
    QComboBox* intervalBox() const { return m_form->intervalBox(); }
    DateField* startEdit() const { return m_form->startEdit(); }
    QCheckBox* endlessBox() const { return m_form->endlessBox(); }
    DateField* endEdit() const { return m_form->endEdit(); }
    DateField* cancellationEdit() const { return m_form->cancellationEdit(); }
    QCheckBox* watchBox() const { return m_form->watchBox(); }
    QLineEdit* noticeEdit() const { return m_form->noticeEdit(); }
    QPlainTextEdit* remarksEdit() const { return m_form->remarksEdit(); }
    QRadioButton* expenseButton() const { return m_expense; }
    QRadioButton* incomeButton() const { return m_income; }
    DateField* firstPaymentEdit() const { return m_first; }
    QLineEdit* amountEdit() const { return m_amount; }

private:
    void startChanged(const QDate& start);
    void directionChanged();

    Book* m_book = nullptr;
    CostCentres::CreateResult m_result;
    CostCentreSummaryDialog* m_summary;
    CostCentres::WizardDefaults m_defaults;
    bool m_preparing = false;

    CostCentreForm* m_form;
    QRadioButton* m_expense;
    QRadioButton* m_income;
    DateField* m_first;
    QLineEdit* m_amount;
};
