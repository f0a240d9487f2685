#pragma once

#include "remarkedit.h"
#include "store/book.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class DateField;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QMenuBar;
class QVBoxLayout;
class AmountBox;
class BookingOptions;
class CategoryLists;
class PaymentSwitches;
class FixedCostEntry;
class FuelLogArea;
class ShopFavourites;
class SingleBookingOptions;
class SplitEntry;

// The booking window: one expense or income typed in (new mode) or changed (edit mode).
class BookingDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingDialog(QWidget* parent = nullptr);

    void setBook(Book* book);
    Book* book() const { return m_book; }
    // New mode; the tree's selection (main, sub; empty main for all) presets the category.
    void prepareNew(const QString& treeMain, const QString& treeSub);
    // Edit mode for the booking with this number; false when it is not in the view.
    bool prepareEdit(qint64 nr);
    bool isEditMode() const { return m_edit; }

    // The main window, moved aside while the window is open with "Main verschieben".
    QWidget* mainWindow = nullptr;

    // The booking button: writes the booking as typed; a refusal keeps the window open.
    void saveBooking();
    // The calculator's "Eintragen": an ordinary change of the amount field.
    void takeCalculatorValue(const QString& value);

    // Controls the tests reach.
    QListWidget* mainList() const { return m_mainCategoryList; }
    QListWidget* subList() const { return m_subCategoryList; }
    QLineEdit* categoryDisplay() const { return m_categoryEdit; }
    QLineEdit* amountField() const;
    QLineEdit* sumLine() const;
    RemarkEdit* remarkField() const { return m_remarkEdit; }
    DateField* datePicker() const { return m_dateEdit; }
    QRadioButton* expenseButton() const;
    QRadioButton* incomeButton() const;
    QCheckBox* receiptBox() const { return m_receiptBox; }
    QCheckBox* noEvaluationBox() const { return m_noEvaluationBox; }
    QCheckBox* ecAutoBox() const;
    QPushButton* paymentSwitch() const;
    QPushButton* reconcileToggle() const;
    QLineEdit* reconcileField() const;
    QPushButton* bookButton() const { return m_bookButton; }
    QCheckBox* manualFixedBox() const;
    QPushButton* calculatorButton() const { return m_calculatorButton; }
    QComboBox* costCentreList() const;
    bool closeAllowed() const { return m_closeAllowed; }

    // Choosing a category as a click does; a choice by key leaves the focus in the list.
    void selectMainByClick(int row, bool byUser, bool focusAmount = true);
    void selectSubByClick(int row, bool byUser, bool focusAmount = true);
    // Chooses the category by its names as a user would click them; names not found leave
    // the lists as they are (an empty sub chooses the main category alone).
    void chooseCategory(const QString& main, const QString& sub);
    // The category chosen in the lists (main, sub; sub empty without sub-categories), or
    // nothing while none is chosen.
    std::optional<std::pair<QString, QString>> chosenCategory() const;
    // After a choice: the next reading of an open fuel area, else the amount.
    void focusNextInput();
    void setCard(bool on);

    void reject() override;

    // The shop buttons, the fuel log and "Aufteilen", each a part of its own.
    ShopFavourites* shops() const { return m_shops; }
    FuelLogArea* fuelLog() const { return m_fuelLog; }
    SplitEntry* split() const { return m_split; }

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

private:
    void buildCategoryLists(QVBoxLayout* outer);
    void buildRemarkAndDate(QVBoxLayout* outer);
    void buildAmountAndOptions(QVBoxLayout* outer);
    void buildPaymentAndButtons(QVBoxLayout* outer);
    void buildStatusLine(QVBoxLayout* outer);
    QMenuBar* buildMenuBar();
    void commonPrepare();
    // The lists chose a category: the defaults it teaches, the focus, the fuel area.
    void categoryChosen(const QString& main, const QString& sub, bool learn, bool byUser, bool focusAmount);
    void learnDefaults(const QString& main, const QString& sub);
    void paymentChanged();
    void refreshButtons();
    void showRemarkMenu(const QPoint& pos);
    void editParts(); // "Aufteilen": the parts of the payment as typed
    void splitChanged(bool split);

    Book* m_book = nullptr;
    bool m_edit = false;
    bool m_closeAllowed = true;
    // A category chosen by key keeps the focus in its list.
    bool m_choosingByKey = false;
    qint64 m_editNr = 0;

    CategoryLists* m_lists;
    QListWidget* m_mainCategoryList;
    QListWidget* m_subCategoryList;
    QLabel* m_numbersLabel;
    QLineEdit* m_categoryEdit;
    RemarkEdit* m_remarkEdit;
    DateField* m_dateEdit;
    AmountBox* m_amountBox;
    SingleBookingOptions* m_singleOptions;
    QCheckBox* m_receiptBox;
    QCheckBox* m_noEvaluationBox;
    FixedCostEntry* m_fixedCost;
    PaymentSwitches* m_payment;
    QPushButton* m_bookButton;
    QPushButton* m_calculatorButton;
    BookingOptions* m_options;
    ShopFavourites* m_shops;
    FuelLogArea* m_fuelLog;
    SplitEntry* m_split;
};
