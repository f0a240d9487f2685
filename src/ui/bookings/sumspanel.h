#pragma once

#include "app/money.h"
#include "bookings/bookingstore.h"
#include "bookings/bookingsums.h"

#include <QGroupBox>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The panel "Auswertung / Ergebnisse" under the bookings grid: incomes and expenses by
// kind, the balance with the switch "nur abgeglichene Einnahmen", the open amounts, the
// next month's reconciled balance and the target balance with cash and further amount.
class SumsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SumsPanel(QWidget* parent = nullptr);

    // The settings row's Bargeldsumme, nochhaben and Nochhabenname.
    void setCashFields(const QString& cashSum, const QString& furtherAmount, const QString& furtherName);
    // Whether the fields show these values already.
    bool showsCashFields(const QString& cashSum, const QString& furtherAmount,
                         const QString& furtherName) const;
    QString cashSum() const;
    QString furtherAmount() const { return m_furtherText; }
    QString furtherName() const { return m_furtherName; }

    // The displays of one rebuild.
    void showSums(const Bookings::BookingSums& sums);
    // While the view waits for the bookings to be read: no figure, only that they follow.
    void showPending();
    // The reconciled balance of the next month ("n.v." outside the month view or unread).
    void showNextMonth(bool monthView, const Bookings::Checked<Money>& value);
    // Target balance: available only in month view with all categories.
    void showTarget(bool available);
    bool onlyReconciledIncome() const;
    // Paints the panel's fields in the current colours.
    void applyColours();
    // The switch from the setting "nurabgeglichene" (read at start).
    void syncSwitch();

    // What the fields show, for the transfer dialog and for tests.
    QString balanceText() const;
    Money balanceValue() const { return m_balance; }
    QString targetText() const;
    QString fieldText(const QString& objectName) const;

Q_SIGNALS:
    void switchToggled(bool on);
    void resetClicked();  // the target field while it reads "> Click <"
    void inputFinished(); // the further amount's input closed: focus back to the grid
    void cashEdited();    // the user changed the cash or the further amount or its name

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* buildSumsGrid();
    QGridLayout* buildOpenAmounts();
    QGridLayout* buildTargetGrid();
    QStackedWidget* buildFurtherAmount();
    // The fields of the following month in the colours of their value and of the background.
    void paintNextMonth();
    QLineEdit* sumField(const QString& name, int width = 112);
    void recomputeTarget(Bookings::CashRule rule);
    void paintCash();
    void openFurtherInput();
    void closeFurtherInput();
    void showFurtherAmount();

    Bookings::BookingSums m_sums;
    Money m_balance;
    Money m_nextMonth;
    bool m_monthView = true;
    bool m_targetAvailable = false;
    QString m_furtherText = QStringLiteral("0");
    QString m_furtherName = QStringLiteral("???:");

    QLineEdit* m_fixedIncome = nullptr;
    QLineEdit* m_singleIncome = nullptr;
    QLineEdit* m_incomeTotal = nullptr;
    QLineEdit* m_fixedExpense = nullptr;
    QLineEdit* m_singleExpense = nullptr;
    QLineEdit* m_expenseTotal = nullptr;
    QLineEdit* m_balanceField = nullptr;
    QLineEdit* m_openFixed = nullptr;
    QLineEdit* m_openSingle = nullptr;
    QLineEdit* m_openIncome = nullptr;
    QCheckBox* m_switch = nullptr;
    QLabel* m_countLine = nullptr;
    QLabel* m_nextLabel = nullptr;
    QLineEdit* m_nextField = nullptr;
    QLabel* m_nextReconciledLabel = nullptr;
    QLabel* m_nextReconciledNote = nullptr;
    QLineEdit* m_nextReconciledField = nullptr;
    QLabel* m_nextMarker = nullptr;
    QLabel* m_cashLabel = nullptr;
    QLineEdit* m_cash = nullptr;
    QLabel* m_cashMarker = nullptr;
    QStackedWidget* m_further = nullptr;
    QLabel* m_furtherCaption = nullptr;
    QLabel* m_furtherAmount = nullptr;
    QLineEdit* m_furtherCaptionEdit = nullptr;
    QLineEdit* m_furtherAmountEdit = nullptr;
    QLineEdit* m_target = nullptr;
    bool m_closingInput = false;
};
