#pragma once

#include "contracts/costcentres.h"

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

    void setBook(Book* book) { m_book = book; }
    // Opens the category dialog (the button beside the main category).
    void setCategoryManager(std::function<void()> manage) { m_manageCategories = std::move(manage); }
    // Fresh inputs for today; the company preselected when it exists.
    void prepare(const QString& company, const QDate& today);

    CostCentres::NewCostCentre input() const;
    // OK.
    void save();
    const CostCentres::CreateResult& result() const { return m_result; }
    CostCentreSummaryDialog* summaryDialog() const { return m_summary; }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* numberEdit() const { return m_number; }
    QComboBox* companyBox() const { return m_company; }
    QCheckBox* taxBox() const { return m_tax; }
    QComboBox* mainBox() const { return m_main; }
    QComboBox* subBox() const { return m_sub; }
    QComboBox* intervalBox() const { return m_interval; }
    DateField* startEdit() const { return m_start; }
    QCheckBox* endlessBox() const { return m_endless; }
    DateField* endEdit() const { return m_end; }
    DateField* cancellationEdit() const { return m_cancellation; }
    QCheckBox* watchBox() const { return m_watch; }
    QLineEdit* noticeEdit() const { return m_notice; }
    QPlainTextEdit* remarksEdit() const { return m_remarks; }
    QRadioButton* expenseButton() const { return m_expense; }
    QRadioButton* incomeButton() const { return m_income; }
    DateField* firstPaymentEdit() const { return m_first; }
    QLineEdit* amountEdit() const { return m_amount; }

private:
    void fillCategories(const QString& keepMain);
    void fillSubs();
    void startChanged(const QDate& start);
    void directionChanged();

    Book* m_book = nullptr;
    std::function<void()> m_manageCategories;
    CostCentres::CreateResult m_result;
    CostCentreSummaryDialog* m_summary;
    CostCentres::WizardDefaults m_defaults;
    bool m_preparing = false;

    QLineEdit* m_name;
    QLineEdit* m_number;
    QComboBox* m_company;
    QCheckBox* m_tax;
    QComboBox* m_main;
    QComboBox* m_sub;
    QComboBox* m_interval;
    DateField* m_start;
    QCheckBox* m_endless;
    DateField* m_end;
    DateField* m_cancellation;
    QCheckBox* m_watch;
    QLineEdit* m_notice;
    QPlainTextEdit* m_remarks;
    QRadioButton* m_expense;
    QRadioButton* m_income;
    DateField* m_first;
    QLineEdit* m_amount;
};
