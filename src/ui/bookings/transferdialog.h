#pragma once

#include "bookings/bookingtemplates.h"
#include "store/book.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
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

    // The showing step (also run by showEvent): date, lists, target book, templates.
    void prepare();
    // Called after a transfer was booked: the bookings view is rebuilt for all categories.
    std::function<void()> onBooked;

    // Buttons.
    void buchen();
    void saveTemplate(const QString& name);
    void deleteTemplate();
    // Chooses a target book by its entry ("  Geschaeft").
    void chooseTarget(const QString& entry);
    // Chooses a template by name (empty: the empty entry).
    void chooseTemplate(const QString& name);

    // Controls the tests reach.
    QLineEdit* sourceField() const { return EditVon; }
    QComboBox* targetList() const { return ComboNach; }
    QComboBox* sourceMainList() const { return ComboVonHaupt; }
    QComboBox* sourceSubList() const { return ComboVonUnter; }
    QComboBox* targetMainList() const { return ComboNachHaupt; }
    QComboBox* targetSubList() const { return ComboNachUnter; }
    QComboBox* templateList() const { return ComboVorlagen; }
    QGroupBox* templateGroup() const { return GroupVorlagen; }
    QLineEdit* amountField() const { return EditSumme; }
    QLineEdit* mirrorField() const { return EditEingang; }
    QPushButton* balanceButton() const { return ButtonSaldo; }
    QPushButton* deleteTemplateButton() const { return ButtonVorlageLoeschen; }
    QDateEdit* datePicker() const { return DateTimePicker1; }
    Book& targetBook() { return m_target; }

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString sourceEntry() const;
    void fillTargetBooks();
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

    QLineEdit* EditVon = nullptr;
    QComboBox* ComboNach = nullptr;
    QComboBox* ComboVonHaupt = nullptr;
    QComboBox* ComboVonUnter = nullptr;
    QComboBox* ComboNachHaupt = nullptr;
    QComboBox* ComboNachUnter = nullptr;
    QGroupBox* GroupVorlagen = nullptr;
    QComboBox* ComboVorlagen = nullptr;
    QPushButton* ButtonVorlageLoeschen = nullptr;
    QLineEdit* EditSumme = nullptr;
    QLineEdit* EditEingang = nullptr;
    QPushButton* ButtonSaldo = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
};
