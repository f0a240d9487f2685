#pragma once

// The tab "Kostenstellen": the list of cost centres for the node chosen in the tree on the
// left, the navigation buttons, the shown cost centre (CostCentreDetailsPanel), its
// remarks (CostCentreRemarksEditor) and bookings (CostCentrePaymentsPanel), and the
// watched view (WatchedCostCentresView) in its place. Creating, changing, ending and
// deleting go through CostCentreCommands; the extension of the payments at program end is
// registered here too. The tab follows every change of cost centres, companies and
// bookings, whoever made it.

#include "contracts/costcentre.h"
#include "contracts/costcentrelist.h"
#include "contracts/intervals.h"
#include "contracts/listnavigation.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

#include <optional>

class AutoBookingAtExit;
class CostCentreCommands;
class CostCentreDetailsPanel;
class CostCentrePaymentsPanel;
class CostCentreRemarksEditor;
class ListNavigator;
class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class WatchedCostCentresView;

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
    // Changes the series of a cost centre from one booking on (0: none chosen).
    void changeSeries(qint64 costCentreNr, qint64 bookingNr);
    void changeSeriesFromCursor();
    void goToCompany();
    bool editingRemarks() const;
    // The watched view.
    void openWatchView();
    void closeWatchView();
    bool watchViewOpen() const { return m_watchView; }

    // The list's popup, prepared for the current state.
    QMenu* listMenu();

    // The tab's pieces, for the tests and the other parts.
    QListWidget* list() const { return m_list; }
    ListNavigator* navigator() const { return m_navigator; }
    QCheckBox* hideInactiveBox() const { return m_hideInactive; }
    CostCentreDetailsPanel* details() const { return m_details; }
    CostCentreRemarksEditor* remarksEditor() const { return m_remarks; }
    CostCentrePaymentsPanel* payments() const { return m_payments; }
    WatchedCostCentresView* watchView() const { return m_watch; }
    AutoBookingAtExit* autoBooking() const { return m_autoBooking; }

Q_SIGNALS:
    // "Zum Merkzettel": the note sheet linked to a cost centre (its ID).
    void noteSheetRequested(qint64 sheetId);

private:
    QWidget* buildListColumn();
    void buildListMenu();
    void followSession();
    Book* book() const;
    bool isCurrentTab() const;
    void enterTab();
    void rebuildTree();
    void treeNodeChosen(QTreeWidgetItem* item);
    void showDetails(const std::optional<CostCentres::CostCentre>& c);
    // After a command changed the cost centres: name becomes the current one, the tree
    // and the whole list are built anew.
    void showAfterChange(const QString& name);
    void reloadShown(qint64 keepBooking);
    // A question of the remarks or the bookings is open.
    bool asking() const;
    void updateStatus();
    void refresh();
    void setWatchPage(bool on);

    BookSession* m_session = nullptr;
    MainWindowContext* m_context = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    CostCentreCommands* m_commands = nullptr;
    AutoBookingAtExit* m_autoBooking = nullptr;

    std::optional<CostCentres::CostCentre> m_shown;
    CostCentres::ListFilter m_filter;
    bool m_watchView = false;
    bool m_filling = false;
    QueuedRefresh m_refresh{this, [this] {
                                if (isCurrentTab() && !editingRemarks() && !asking())
                                    refresh();
                            }};
    QString m_statusText;

    QWidget* m_listHost;
    QListWidget* m_list;
    ListNavigator* m_navigator;
    QCheckBox* m_hideInactive;
    QPushButton* m_showWatched;
    QStackedWidget* m_stack;
    CostCentreDetailsPanel* m_details;
    CostCentreRemarksEditor* m_remarks;
    CostCentrePaymentsPanel* m_payments;
    WatchedCostCentresView* m_watch;
    QMenu* m_listMenu;
    QAction* m_watchAction;
    QAction* m_noteAction;
    QAction* m_newAction;
    QAction* m_editAction;
    QAction* m_deleteAction;
    QAction* m_endAction;
};
