#pragma once

#include "remarkedit.h"
#include "store/book.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class DateField;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFrame;
class QAction;
class FuelPanel;
class ShopPanel;
class ShopsDialog;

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

    // The main window, moved aside while the window is open with "Main verschieben".
    QWidget* mainWindow = nullptr;

    // The booking button: writes the booking as typed; a refusal keeps the window open.
    void saveBooking();
    // Key handling of the amount field: returns true when the key was consumed.
    bool amountKey(int key, const QString& text);
    // The calculator's "Eintragen": an ordinary change of the amount field.
    void takeCalculatorValue(const QString& value);

    // Controls the tests reach.
    QListWidget* mainList() const { return m_mainCategoryList; }
    QListWidget* subList() const { return m_subCategoryList; }
    QLineEdit* categoryDisplay() const { return m_categoryEdit; }
    QLineEdit* amountField() const { return m_amountEdit; }
    QLineEdit* sumLine() const { return m_sumsEdit; }
    RemarkEdit* remarkField() const { return m_remarkEdit; }
    DateField* datePicker() const { return m_dateEdit; }
    QRadioButton* expenseButton() const { return m_expenseRadio; }
    QRadioButton* incomeButton() const { return m_incomeRadio; }
    QCheckBox* receiptBox() const { return m_receiptBox; }
    QCheckBox* noEvaluationBox() const { return m_noEvaluationBox; }
    QCheckBox* ecAutoBox() const { return m_ecAutoBox; }
    QPushButton* paymentSwitch() const { return m_cardToggle; }
    QPushButton* reconcileToggle() const { return m_reconcileToggle; }
    QLineEdit* reconcileField() const { return m_reconcileMarkEdit; }
    QPushButton* bookButton() const { return m_bookButton; }
    QCheckBox* manualFixedBox() const { return m_fixedCostBox; }
    QPushButton* calculatorButton() const { return m_calculatorButton; }
    QComboBox* costCentreList() const { return m_costCentreCombo; }
    bool closeAllowed() const { return m_closeAllowed; }

    // Choosing a category as a click does; a choice by key leaves the focus in the list.
    void selectMainByClick(int row, bool byUser, bool focusAmount = true);
    void selectSubByClick(int row, bool byUser, bool focusAmount = true);
    void setCard(bool on);

    void reject() override;

    // Shops and the fuel log.
    ShopPanel* shopPanel() const { return m_shopPanel; }
    FuelPanel* fuelPanel() const { return m_fuelPanel; }
    ShopsDialog* shopsDialog() const { return m_shopsDialog; }
    QAction* learnAction() const { return m_learnAction; }
    QAction* fuelModeAction() const { return m_fuelModeAction; }
    // Labels the six shop buttons from the book.
    void relabelShops();
    // A shop chosen by button or popup: learn mode stores the chosen categories for it,
    // otherwise its learnt categories are chosen. fromPopup adds the name to the remark
    // instead of replacing it.
    void chooseShop(qint64 id, bool fromPopup = false);
    // "Tanken": the category "Auto" / "Tanken" as a shop would choose it.
    void chooseFuelCategory();
    // "Kategorie lernen": asks and switches learn mode on, or switches it off.
    void toggleLearnMode();
    bool learnMode() const { return m_learnMode; }
    // "Auto-Plus" / "aktiv".
    void setFuelMode(bool on);
    void openShopsDialog();
    bool fuelAreaOpen() const;
    void openFuelArea();
    // Puts the summary of the fill-up into the remark.
    void closeFuelArea();

Q_SIGNALS:
    // A booking was written (or the edit question was cancelled): the view is rebuilt for
    // all categories and, in edit mode, returns to the booking.
    void booked(qint64 nr);
    // "Kategorien Verwalten"; afterwards the window starts afresh.
    void manageCategoriesRequested();
    // The calculator: its button "Rechner", "Autostart" and "Anheften" switched on,
    // "Mitte-Links-Anheften" (the settings are already written).
    void calculatorRequested();
    void calculatorAutostartOn();
    void calculatorDockingOn();
    void calculatorMiddleLeftRequested();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void commonPrepare();
    void fillMainList();
    bool fillSubCategories(qint64 mainNumber);
    qint64 mainCategoryNumber(const QString& name);
    qint64 subCategoryNumber(qint64 mainNumber);
    void learnDefaults(const QString& main, const QString& sub);
    void paymentChanged();
    void refreshButtons();
    void colourAmount();
    void setReconcile(bool on);
    void setIncome(bool income);
    // Shows or hides the choice of a cost centre for a fixed cost typed in by hand.
    void showFixedCostEntry(bool on);
    void paintCheckLabels();
    void updateIndicators();
    void restoreMain();
    void setLearnMode(bool on);
    void resetFuelArea();
    bool fuelCategoryChosen() const;
    // After a category click: opens the fuel area on "Tanken", or gives the remark back.
    void followFuelCategory();
    void toggleFuelAreaFromRemark();
    void showRemarkMenu(const QPoint& pos);
    void writeFuelLog();
    void leaveListForAmount(QListWidget* list);

    Book* m_book = nullptr;
    bool m_edit = false;
    bool m_income = false;
    bool m_closeAllowed = true;
    // A category chosen by key keeps the focus in its list.
    bool m_choosingByKey = false;
    qint64 m_editNr = 0;
    QPoint m_mainNormalPos;

    QListWidget* m_mainCategoryList;
    QListWidget* m_subCategoryList;
    QLabel* m_numbersLabel;
    QLineEdit* m_categoryEdit;
    RemarkEdit* m_remarkEdit;
    DateField* m_dateEdit;
    QLineEdit* m_sumsEdit;
    QLabel* m_sumsLabel;
    QLineEdit* m_amountEdit;
    QRadioButton* m_expenseRadio;
    QRadioButton* m_incomeRadio;
    QCheckBox* m_receiptBox;
    QCheckBox* m_noEvaluationBox;
    QLabel* m_receiptLabel;
    QLabel* m_noEvaluationLabel;
    QCheckBox* m_fixedCostBox;
    QLabel* m_fixedCostLabel;
    QComboBox* m_costCentreCombo;
    QPushButton* m_cancelFixedCostButton;
    QPushButton* m_cardToggle;
    QCheckBox* m_ecAutoBox;
    QPushButton* m_reconcileToggle;
    QLineEdit* m_reconcileMarkEdit;
    QFrame* m_reconcileMarker;
    QPushButton* m_bookButton;
    QPushButton* m_calculatorButton;
    QLabel* m_indicators[4];
    ShopPanel* m_shopPanel;
    FuelPanel* m_fuelPanel;
    ShopsDialog* m_shopsDialog;
    QAction* m_learnAction;
    QAction* m_fuelModeAction;
    bool m_learnMode = false;
};
