#pragma once

#include "bookings/bookingtemplates.h"
#include "store/book.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class DateField;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// "Umbuchen auf ein anderes Konto": books an amount out of the open book and into
// another book of the list, with stored templates for recurring pairs of categories.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransferDialog(QWidget* parent = nullptr);
    ~TransferDialog() override;

    void setBook(Book* book) { m_book = book; }
    // The open book's entry of the book list ("  Privat"); the book panel sets it.
    void setSourceEntry(const QString& entry) { m_sourceEntry = entry; }
    // The balance of the bookings view as a plain number; the caption of the amount button.
    void setBalance(const QString& balance);

    // Fills the window for showing (showEvent runs it too): date, lists, target book,
    // templates.
    void prepare();

    // Buttons.
    void bookTransfer();
    void saveTemplate(const QString& name);
    void deleteTemplate();
    // Chooses a target book by its entry ("  Geschaeft").
    void chooseTarget(const QString& entry);
    // Chooses a template by name (empty: the empty entry).
    void chooseTemplate(const QString& name);

    // Controls the tests reach.
    QLineEdit* sourceField() const { return m_sourceBookEdit; }
    QComboBox* targetList() const { return m_targetBookCombo; }
    QComboBox* sourceMainList() const { return m_sourceMainCombo; }
    QComboBox* sourceSubList() const { return m_sourceSubCombo; }
    QComboBox* targetMainList() const { return m_targetMainCombo; }
    QComboBox* targetSubList() const { return m_targetSubCombo; }
    QComboBox* templateList() const { return m_templateCombo; }
    QGroupBox* templateGroup() const { return m_templateGroup; }
    QLineEdit* amountField() const { return m_amountEdit; }
    QLineEdit* mirrorField() const { return m_incomingEdit; }
    QPushButton* balanceButton() const { return m_balanceButton; }
    QPushButton* deleteTemplateButton() const { return m_deleteTemplateButton; }
    DateField* datePicker() const { return m_dateEdit; }
    Book& targetBook() { return m_target; }

    void reject() override;

Q_SIGNALS:
    // A transfer was booked into the book at targetPath: the view is rebuilt for all
    // categories, and what sums the other books follows.
    void booked(const QString& targetPath);

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QHBoxLayout* buildSides();
    QGroupBox* buildTemplates();
    QGridLayout* buildDateAndAmount();
    QHBoxLayout* buildButtons();
    QString sourceEntry() const;
    void fillTargetBooks();
    void stepDate(int days);
    void fillSubs(bool target);
    void loadTemplates(const QString& choose);
    void applyTemplate(const BookingTemplates::Template& t);
    void categoryChangedByUser();
    bool selectExact(QComboBox* box, const QString& name, const QString& missingText);
    std::optional<QString> askTemplateName();

    Book* m_book = nullptr;
    Book m_target;
    QString m_sourceEntry;
    BookingTemplates m_templates;
    std::optional<BookingTemplates::Template> m_applied;
    bool m_filling = false;
    bool m_prepared = false;

    QLineEdit* m_sourceBookEdit = nullptr;
    QComboBox* m_targetBookCombo = nullptr;
    QComboBox* m_sourceMainCombo = nullptr;
    QComboBox* m_sourceSubCombo = nullptr;
    QComboBox* m_targetMainCombo = nullptr;
    QComboBox* m_targetSubCombo = nullptr;
    QGroupBox* m_templateGroup = nullptr;
    QComboBox* m_templateCombo = nullptr;
    QPushButton* m_deleteTemplateButton = nullptr;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_incomingEdit = nullptr;
    QPushButton* m_balanceButton = nullptr;
    DateField* m_dateEdit = nullptr;
};
