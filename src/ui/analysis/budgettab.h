#pragma once

// The tab "Budget": plan against actual of every budgeted category for the month the
// session shows and for its year up to that month, the sums of all budgeted categories,
// and a chart of plan against actual per month for the chosen line. It also marks the
// budgeted categories in the tree in their state's colour and tells in the status bar,
// once, when a booking takes an expense budget over its plan in a month.
//
// The sums come from the copy of the bookings in memory; while it is read the tab waits
// for it, and only when it cannot serve the book are they read from the book.

#include "analysis/budgetevaluation.h"
#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"
#include "ui/common/reportprinter.h"

class AnnualChartView;
class BudgetModel;
class QBarCategoryAxis;
class QChart;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QValueAxis;

class BudgetTab : public MainPart {
    Q_OBJECT
public:
    explicit BudgetTab(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Budget"); }
    TreeUse treeUse() const override;
    QString statusTitle() const override;
    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;
    void shown() override;
    void hidden() override;
    bool canPrint() const override { return m_shown && book(); }
    void printView() override;

    // "Budget festlegen" for a category (the tree's or the line's selection, else the
    // first); "Budget löschen" for the chosen line after asking.
    void openBudgetDialog(const Budgets::Key& key);
    void openBudgetDialogForSelection();
    // The same for the category chosen in the tree (its popup).
    void openBudgetDialogForTree();
    void deleteSelectedBudget();

    // Computes the month shown anew (now, not queued).
    void refreshNow();
    // The report the tab would print.
    Report report() const;

    BudgetModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    AnnualChartView* chartView() const { return m_chartView; }
    QChart* chart() const { return m_chart; }
    QLabel* hintLabel() const { return m_hint; }
    QAction* setBudgetAction() const { return m_setAction; }
    QAction* treeBudgetAction() const { return m_treeAction; }
    // The state a category is marked with in the tree; nothing when it has no budget.
    std::optional<Budgets::State> markOf(const QString& main, const QString& sub) const;

private:
    // The title with "Budget festlegen ...", "Budget löschen" and "Drucken ...".
    QHBoxLayout* buildTitleRow();
    // The lines of plan against actual, with their popup.
    void buildGrid(QWidget* parent);
    // The chart of the chosen line's months.
    void buildChart(QWidget* parent);
    Book* book() const;
    void reloadBudgets();
    Budgets::Actuals actualsOf(int firstYear, int lastYear, bool* ok) const;
    Budgets::NameOf names() const;
    bool watchSpan(int* first, int* last) const;
    void followBookings();
    void resetWatch();
    void showChart();
    void refreshMarks();
    Budgets::Key selectedKey(bool* found = nullptr) const;

    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    bool m_shown = false;
    QueuedRefresh m_refresh{this, [this] { refreshNow(); }};
    QList<Budgets::Budget> m_budgets;
    Budgets::OverrunWatch m_watch;
    // The states of the tree's marks for the session's month, by main and sub-category name.
    std::map<std::pair<QString, QString>, Budgets::State> m_marks;

    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    BudgetModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QChart* m_chart = nullptr;
    QBarCategoryAxis* m_monthAxis = nullptr;
    QValueAxis* m_valueAxis = nullptr;
    AnnualChartView* m_chartView = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QAction* m_setAction = nullptr;
    QAction* m_treeAction = nullptr; // the entry of the tree's popup
};
