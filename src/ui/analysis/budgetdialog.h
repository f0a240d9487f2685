#pragma once

#include "analysis/budgets.h"

#include <QDialog>
#include <array>

class Book;
class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "Budget festlegen": the category (main and optionally sub-category), expense or income,
// the month from which it holds, and one amount for every month or one per month of the
// year. "Speichern" sets it through Budgets::set; a refusal is told and the dialog stays.
class BudgetDialog : public QDialog {
    Q_OBJECT
public:
    explicit BudgetDialog(Book& book, QWidget* parent = nullptr);

    // Fills the fields for a category (main 0: the first one) and the month shown; a
    // budget in force then fills the amounts.
    void prepare(const Budgets::Key& key, int year, int month);
    // What the fields hold now.
    Budgets::Input input() const;

    // Saves; false (with the refusal told) when the input was refused.
    bool save();
    void accept() override;

    QComboBox* mainBox() const { return m_main; }
    QComboBox* subBox() const { return m_sub; }
    QRadioButton* incomeButton() const { return m_income; }
    QRadioButton* perMonthButton() const { return m_perMonth; }
    QComboBox* fromMonthBox() const { return m_fromMonth; }
    QSpinBox* fromYearBox() const { return m_fromYear; }
    QLineEdit* amountEdit() const { return m_amount; }
    QLineEdit* monthEdit(int month) const { return m_months[size_t(month - 1)]; }

private:
    // Which budget: the category, expense or income, and the month it applies from.
    QFormLayout* buildBudgetKeyForm();
    // "Betrag": one amount for every month, or one for each month of the year.
    QGroupBox* buildAmountBox();
    void fillSubs();
    void fillAmounts();
    void showMode();

    Book& m_book;
    QComboBox* m_main;
    QComboBox* m_sub;
    QRadioButton* m_expense;
    QRadioButton* m_income;
    QComboBox* m_fromMonth;
    QSpinBox* m_fromYear;
    QRadioButton* m_everyMonth;
    QRadioButton* m_perMonth;
    QLineEdit* m_amount;
    std::array<QLineEdit*, 12> m_months{};
    QLabel* m_existing;
    bool m_filling = false;
    bool m_showsStored = false; // the amounts came from a stored budget
};
