#pragma once

#include "bookings/reconcile.h"
#include "reconcilemodel.h"
#include "store/book.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class GridFooter;
class QBoxLayout;
class OnTopSuspend;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace Ui {
class ReconcileDialog;
}

// "Super Abgleich": the bookings of a date range around the view month beside the bank
// data, ticked off one by one against the statement.
class ReconcileDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReconcileDialog(QWidget* parent = nullptr);
    ~ReconcileDialog() override;

    // Inverts the flag of booking nr; un-reconciling asks first (OK / Cancel). True when
    // the flag was changed.
    static bool toggleAfterAsking(Book& book, qint64 nr);

    void setBook(Book* book) { m_book = book; }
    // The main window: moved to its reconciliation place while the window is open.
    void setMainWindow(QWidget* w) { m_mainWindow = w; }
    // The view month of the bookings view.
    void setPeriod(int month, int year);

    // "Super Abgleich": shows the window modally; returns when it is closed.
    int showReconciliation();
    // "Program-Position für Superabgleich": shows the window without waiting so that both
    // windows can be placed; closing it stores both positions.
    void placeForPositioning();

    // Fills the window for showing: options, positions, caption, range and list.
    void prepare();
    // Loads the list (with the automatic reduction of the lead days).
    void reload();
    // Toggles the booking of a list row (un-reconciling asks first).
    void toggleRow(int row);
    // A click in the list; toggles in the "A" column with Shift or "Schnell-Abgleich".
    void clickAt(int row, int column, Qt::KeyboardModifiers modifiers);
    // The lead days: choose, step left (decrease) or right (increase), save.
    void setLeadDays(int days);
    void stepLeadDays(bool up);
    void saveLeadDays();
    // "Nur ohne Abgl." pressed or released by the user.
    void openOnlyToggled(bool down);
    // "automatische Range" clicked by the user.
    void autoRangeToggled(bool on);

    // The bank buttons of the window ("Benutzer", "PW", the bank's web page) show when
    // someone carries them out.
    void setBankButtonsShown(bool shown) { m_bankButtonsShown = shown; }

Q_SIGNALS:
    void bankUserRequested();
    void bankPasswordRequested();
    void bankSiteRequested();

public:
    // Controls the tests reach.
    ReconcileModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QCheckBox* autoRangeBox() const { return m_autoRangeBox; }
    QCheckBox* quickBox() const { return m_quickBox; }
    QCheckBox* cardAndFixedBox() const { return m_cardAndFixedBox; }
    QCheckBox* autoReduceBox() const { return m_autoReduceBox; }
    QComboBox* leadDaysList() const { return m_leadDaysCombo; }
    QPushButton* saveLeadButton() const { return m_saveLeadButton; }
    QPushButton* fixedButton() const { return m_fixedButton; }
    QPushButton* openOnlyButton() const { return m_openOnlyButton; }
    QPushButton* onTopButton() const { return m_onTopButton; }
    QLineEdit* countField() const { return m_countEdit; }
    QLineEdit* monthField() const { return m_monthEdit; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* warningLabel() const { return m_warningLabel; }
    QLabel* noteLabel() const { return m_cardAndFixedLabel; }
    QLineEdit* ibanField() const { return m_ibanBicEdit; }
    QAction* toggleAction() const { return m_reconcileAction; }
    QString footerText(int column) const;
    const Reconcile::Listing& listing() const { return m_listing; }
    int leadDays() const { return m_lead; }

    // IBAN or BIC of the book to the clipboard and into the field beside "IBAN / BIC".
    void copyBankCode(bool iban);

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_bankButtonsShown = false;
    void buildUi();
    void setUpList(QBoxLayout* box);
    void connectControls(const Ui::ReconcileDialog& form);
    void showListMenu(const QPoint& pos);
    void applyOnTop(bool on);
    void updateLeadControls(bool saved);
    void updateMenuEntry();
    void updateCursor(Qt::KeyboardModifiers modifiers);
    void minimiseAll();
    QString monthText() const;

    Book* m_book = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPoint m_mainNormalPos;
    bool m_mainMoved = false;
    std::unique_ptr<OnTopSuspend> m_onTop;
    int m_month = 1;
    int m_year = 2000;
    int m_lead = 5;
    bool m_periodSet = false;
    bool m_open = false;
    Reconcile::Listing m_listing;
    ReconcileModel* m_model = nullptr;

    QTableView* m_grid = nullptr;
    GridFooter* m_footer = nullptr;
    QCheckBox* m_autoRangeBox = nullptr;
    QCheckBox* m_quickBox = nullptr;
    QCheckBox* m_cardAndFixedBox = nullptr;
    QCheckBox* m_autoReduceBox = nullptr;
    QComboBox* m_leadDaysCombo = nullptr;
    QPushButton* m_saveLeadButton = nullptr;
    QPushButton* m_fixedButton = nullptr;
    QPushButton* m_openOnlyButton = nullptr;
    QPushButton* m_onTopButton = nullptr;
    QPushButton* m_bankUserButton = nullptr;
    QPushButton* m_bankPasswordButton = nullptr;
    QPushButton* m_bankSiteButton = nullptr;
    QLineEdit* m_countEdit = nullptr;
    QLineEdit* m_monthEdit = nullptr;
    QLineEdit* m_ibanBicEdit = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    QLabel* m_cardAndFixedLabel = nullptr;
    QAction* m_reconcileAction = nullptr;
};
