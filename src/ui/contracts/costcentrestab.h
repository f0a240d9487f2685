#pragma once

// The tab "Kostenstellen": the list of cost centres for the node chosen in the tree on the
// left, the navigation buttons, the shown cost centre's details, remarks and bookings with
// the company box, and the watched view with its reminder calendar. Creating, changing,
// ending and deleting go through the dialogs and the core; the extension of the payments
// at program end is registered here too. The tab follows every change of cost centres,
// companies and bookings, whoever made it.

#include "contracts/costcentres.h"
#include "contracts/intervals.h"
#include "contracts/listnavigation.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

#include <QHash>
#include <optional>

class AutoBookingAtExit;
class ContractEndDialog;
class ContractGrid;
class CostCentreEditDialog;
class ListNavigator;
class NewCostCentreDialog;
class QAction;
class QCalendarWidget;
class QCheckBox;
class DocumentBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class SeriesChangeDialog;

class CostCentresTab : public MainPart {
    Q_OBJECT
public:
    explicit CostCentresTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Kostenstellen"); }
    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;
    void hidden() override;
    QString statusTitle() const override { return m_statusText; }
    // The cost-centre tree; it keeps the focus where it is when sub-categories are toggled.
    TreeUse treeUse() const override;
    // Sets the tree's options (watched view, inactive hidden); the panel fills it.
    bool fillTree(QTreeWidget* tree) override;

    // Refills the list for the chosen node and shows the current cost centre (or the
    // first entry when it is not listed).
    void fillList();
    // Selects the cost centre in the list and shows it.
    void showCostCentre(const QString& name);
    // Makes the cost centre current and shows it on this tab (from other tabs).
    void goToCostCentre(const QString& name);
    QString currentCostCentre() const;
    std::optional<CostCentres::CostCentre> shownCostCentre() const { return m_shown; }

    // The commands.
    void newCostCentre();
    void editCostCentre();
    void deleteCostCentre();
    // "Vertragsende setzen" / "Vertragsende aufheben".
    void toggleContractEnd();
    void setHideInactive(bool on);
    void navigate(ListNavigation::Move how);
    // Changes the series of a cost centre from one booking on (0: none chosen).
    void changeSeries(qint64 kundenNr, qint64 bookingNr);
    void changeSeriesFromCursor();
    void deleteFromCursor();
    void toggleCompanyFilter();
    void companyChosen(int index);
    void goToCompany();
    // Remarks.
    void startRemarks();
    void saveRemarks();
    void undoRemarks();
    void cancelRemarks();
    bool editingRemarks() const { return m_editingRemarks; }
    // The watched view.
    void openWatchView();
    void closeWatchView();
    void toggleTimer();
    void stepCalendar(Intervals::CalendarStep how);
    bool watchViewOpen() const { return m_watchView; }

    // The popups, prepared for the current state.
    QMenu* listMenu();
    QMenu* gridMenu();

    QListWidget* list() const { return m_list; }
    ListNavigator* navigator() const { return m_navigator; }
    QCheckBox* hideInactiveBox() const { return m_hideInactive; }
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    QLabel* stateLabel() const { return m_state; }
    QPlainTextEdit* remarks() const { return m_remarks; }
    QPushButton* saveRemarksButton() const { return m_saveRemarks; }
    ContractGrid* bookingsGrid() const { return m_payments; }
    QLabel* bookingsCaption() const { return m_paymentsCaption; }
    QComboBox* companyBox() const { return m_companyBox; }
    QPushButton* companyFilterButton() const { return m_companyFilter; }
    QCheckBox* reassignBox() const { return m_reassign; }
    QLineEdit* reassignDate() const { return m_reassignDate; }
    QLineEdit* reassignAmount() const { return m_reassignAmount; }
    QPushButton* noteButton() const { return m_noteButton; }
    DocumentBox* documentsBox() const { return m_documentsBox; }
    ContractGrid* watchGrid() const { return m_watchGrid; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QLabel* calendarDateLabel() const { return m_calendarDate; }
    QPushButton* timerButton() const { return m_timerButton; }
    NewCostCentreDialog* wizard() const { return m_wizard; }
    CostCentreEditDialog* editDialog() const { return m_editDialog; }
    ContractEndDialog* endDialog() const { return m_endDialog; }
    SeriesChangeDialog* seriesDialog() const { return m_seriesDialog; }
    AutoBookingAtExit* autoBooking() const { return m_autoBooking; }

Q_SIGNALS:
    // "Zum Merkzettel": the note sheet linked to a cost centre (its ID).
    void noteSheetRequested(qint64 sheetId);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Book* book() const;
    bool isCurrentTab() const;
    void enterTab();
    void rebuildTree();
    void treeNodeChosen(QTreeWidgetItem* item);
    void showDetails(const std::optional<CostCentres::CostCentre>& c);
    void showPayments(std::optional<qint64> adressenId, qint64 keepBooking = 0);
    void paymentRowChanged(int row);
    const CostCentres::Payment* currentPayment() const;
    void updateStatus();
    void refreshLater();
    void refresh();
    bool askAboutRemarks();
    void endRemarks(bool reload);
    void setWatchPage(bool on);
    void fillWatchGrid(qint64 keepNr = 0);
    void watchRowChanged(int row);
    void updateCalendarLabel();

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    NewCostCentreDialog* m_wizard = nullptr;
    CostCentreEditDialog* m_editDialog = nullptr;
    ContractEndDialog* m_endDialog = nullptr;
    SeriesChangeDialog* m_seriesDialog = nullptr;
    AutoBookingAtExit* m_autoBooking = nullptr;

    std::optional<CostCentres::CostCentre> m_shown;
    CostCentres::ListFilter m_filter;
    CostCentres::WatchFilter m_watchFilter;
    QVector<CostCentres::Payment> m_paymentRows;
    QVector<CostCentres::CostCentre> m_watchRows;
    bool m_watchView = false;
    bool m_companyFiltered = false;
    bool m_editingRemarks = false;
    bool m_asking = false;
    bool m_filling = false;
    QueuedRefresh m_refresh{this, [this] {
                                if (isCurrentTab() && !m_editingRemarks && !m_asking)
                                    refresh();
                            }};
    QString m_statusText;

    QWidget* m_listHost;
    QListWidget* m_list;
    ListNavigator* m_navigator;
    QCheckBox* m_hideInactive;
    QPushButton* m_showWatched;
    QStackedWidget* m_stack;
    QHash<QString, QLineEdit*> m_fields;
    QLabel* m_state;
    QPushButton* m_goCompany;
    QPushButton* m_noteButton;

    DocumentBox* m_documentsBox;
    QPlainTextEdit* m_remarks;
    QPushButton* m_saveRemarks;
    QLabel* m_paymentsCaption;
    ContractGrid* m_payments;
    QComboBox* m_companyBox;
    QPushButton* m_companyFilter;
    QCheckBox* m_reassign;
    QLineEdit* m_reassignDate;
    QLabel* m_reassignAmountCaption;
    QLineEdit* m_reassignAmount;
    QMenu* m_listMenu;
    QAction* m_watchAction;
    QAction* m_noteAction;
    QAction* m_newAction;
    QAction* m_editAction;
    QAction* m_deleteAction;
    QAction* m_endAction;
    QMenu* m_gridMenu;
    QAction* m_changeAction;
    QAction* m_deleteFromAction;
    QMenu* m_remarksMenu;

    ContractGrid* m_watchGrid;
    QHash<QString, QLineEdit*> m_watchFields;
    QCalendarWidget* m_calendar;
    QLabel* m_calendarDate;
    QPushButton* m_timerButton;
    QPushButton* m_watchNoteButton;
};
