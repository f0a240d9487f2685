#pragma once

#include "store/book.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFrame;

// The booking window: one expense or income typed in (new mode) or changed (edit mode).
class BookingDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // New mode; the tree's selection (main, sub; empty main for all) presets the category.
    void prepareNew(const QString& treeMain, const QString& treeSub);
    // Edit mode for the booking with this number; false when it is not in the view.
    bool prepareEdit(qint64 nr);
    bool isEditMode() const { return m_edit; }

    // Called after a booking was written (or the edit question was cancelled): the view
    // is rebuilt for all categories and, in edit mode, returns to the booking.
    std::function<void(qint64 nr)> onBooked;
    // Opens the category dialog; afterwards the window starts afresh.
    std::function<void()> onManageCategories;
    // The main window, moved aside while the window is open with "Main verschieben".
    QWidget* mainWindow = nullptr;

    // The booking button.
    void buchen();
    // Key handling of the amount field: returns true when the key was consumed.
    bool amountKey(int key, const QString& text);

    // Controls the tests reach.
    QListWidget* mainList() const { return ListBox1; }
    QListWidget* subList() const { return ListBox2; }
    QLineEdit* categoryDisplay() const { return EditKategorie; }
    QLineEdit* amountField() const { return EditBetrag; }
    QLineEdit* sumLine() const { return EditSummen; }
    QLineEdit* remarkField() const { return EditBemerkung; }
    QDateEdit* datePicker() const { return DateTimePicker1; }
    QRadioButton* expenseButton() const { return RadioAusgabe; }
    QRadioButton* incomeButton() const { return RadioEinnahme; }
    QCheckBox* receiptBox() const { return CheckKassenbon; }
    QCheckBox* noEvaluationBox() const { return CheckOhneWertung; }
    QCheckBox* ecAutoBox() const { return CheckEcAuto; }
    QPushButton* paymentSwitch() const { return ToggleKarte; }
    QPushButton* reconcileToggle() const { return ToggleAbgleich; }
    QLineEdit* reconcileField() const { return EditX; }
    QPushButton* bookButton() const { return ButtonBuchen; }
    QCheckBox* manualFixedBox() const { return CheckFestkosten; }
    QComboBox* costCentreList() const { return ComboKostenstelle; }
    bool closeAllowed() const { return m_closeAllowed; }

    void selectMainByClick(int row, bool byUser);
    void selectSubByClick(int row, bool byUser);
    void setCard(bool on);

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void commonPrepare();
    void fillMainList();
    bool Unterkatfuellen(qint64 mainNumber);
    qint64 Hauptkatermitteln(const QString& name);
    qint64 Unterkatermitteln(qint64 mainNumber);
    void learnDefaults(const QString& main, const QString& sub);
    void paymentChanged();
    void refreshButtons();
    void colourAmount();
    void setReconcile(bool on);
    void setIncome(bool income);
    void manualFixed(bool on);
    void paintCheckLabels();
    void updateIndicators();
    void restoreMain();

    Book* m_book = nullptr;
    bool m_edit = false;
    bool m_income = false;
    bool m_closeAllowed = true;
    qint64 m_editNr = 0;
    QPoint m_mainNormalPos;

    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QLabel* LabelNummern;
    QLineEdit* EditKategorie;
    QLineEdit* EditBemerkung;
    QDateEdit* DateTimePicker1;
    QLineEdit* EditSummen;
    QLabel* LabelSummen;
    QLineEdit* EditBetrag;
    QRadioButton* RadioAusgabe;
    QRadioButton* RadioEinnahme;
    QCheckBox* CheckKassenbon;
    QCheckBox* CheckOhneWertung;
    QLabel* LabelKassenbon;
    QLabel* LabelOhneWertung;
    QCheckBox* CheckFestkosten;
    QLabel* LabelFestkosten;
    QComboBox* ComboKostenstelle;
    QPushButton* ButtonAbbrFest;
    QPushButton* ToggleKarte;
    QCheckBox* CheckEcAuto;
    QPushButton* ToggleAbgleich;
    QLineEdit* EditX;
    QFrame* MarkerAbgleich;
    QPushButton* ButtonBuchen;
    QLabel* m_indicators[4];
};
