#pragma once

#include <QWidget>
#include <functional>

class Book;
class DateField;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The fields of a cost centre as the new and the edit dialog show them: names, company,
// categories, contract start and the cancellation data. A new cost centre also takes its
// interval, contract end and a remark; a changed one its cancellation steps, "no date yet"
// and the note sheet it is linked to. The dialogs read and write the fields.
class CostCentreForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind { New, Edit };
    CostCentreForm(Kind kind, QWidget* parent);

    void setBook(Book* book) { m_book = book; }
    // "noch keine Firma gewählt" and every company; the one with this number chosen.
    void fillCompanies(qint64 select);
    // Every main category; the one with this number (else the first) chosen, its subs filled.
    void fillCategories(qint64 selectMain, qint64 selectSub = 0);
    qint64 chosenSub() const;
    // With "Verwalten" beside the main category (new cost centres only).
    void setCategoryManager(std::function<void()> manage) { m_manageCategories = std::move(manage); }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* numberEdit() const { return m_number; }
    QComboBox* companyBox() const { return m_company; }
    QCheckBox* taxBox() const { return m_tax; }
    QComboBox* mainBox() const { return m_main; }
    QComboBox* subBox() const { return m_sub; }
    DateField* startEdit() const { return m_start; }
    DateField* cancellationEdit() const { return m_cancellation; }
    QCheckBox* watchBox() const { return m_watch; }
    QLineEdit* noticeEdit() const { return m_notice; }
    // New cost centres only.
    QComboBox* intervalBox() const { return m_interval; }
    QCheckBox* endlessBox() const { return m_endless; }
    DateField* endEdit() const { return m_end; }
    QPlainTextEdit* remarksEdit() const { return m_remarks; }
    // Changed cost centres only.
    QCheckBox* noDateBox() const { return m_noDate; }
    QComboBox* noteSheetBox() const { return m_noteSheet; }
    // The cancellation date and its step buttons usable or not.
    void setCancellationEnabled(bool on);

private:
    void addNewRows(QFormLayout* form);
    void addEditRows(QFormLayout* form);
    QWidget* cancellationSteps();

    Book* m_book = nullptr;
    std::function<void()> m_manageCategories;

    QLineEdit* m_name;
    QLineEdit* m_number;
    QComboBox* m_company;
    QCheckBox* m_tax;
    QComboBox* m_main;
    QComboBox* m_sub;
    DateField* m_start;
    DateField* m_cancellation;
    QCheckBox* m_watch;
    QLineEdit* m_notice;
    QComboBox* m_interval = nullptr;
    QCheckBox* m_endless = nullptr;
    DateField* m_end = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
    QCheckBox* m_noDate = nullptr;
    QComboBox* m_noteSheet = nullptr;
    QPushButton* m_stepButtons[4] = {};
};
