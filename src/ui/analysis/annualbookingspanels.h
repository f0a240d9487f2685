#pragma once

// The two analysis panels of the tab "Buchungen", shown in place of its grid: the yearly
// sums of one category ("Jahres-Summen", from the tree's and the grid's popup) and the
// fixed-cost evaluation ("Ausw.-Festk." of the period bar). While one is open the tree's
// selection drives it instead of the bookings view; the period bar's reset, or the
// panel's own button, closes it and brings the bookings back. It lives as a hidden child
// of the bookings tab, which it finds when it is built.

#include "ui/common/mainpart.h"
#include "ui/common/queuedrefresh.h"

class AnnualSumsPanel;
class FixedCostPanel;
class PeriodBar;

class AnnualBookingsPanels : public MainPart {
    Q_OBJECT
public:
    explicit AnnualBookingsPanels(QWidget* parent = nullptr);

    void build(MainWindowContext& context) override;
    void bookOpened() override;
    void bookClosing() override;

    // "Jahres-Summen": the tree shows its sub-categories and stands on its root.
    void openAnnualSums();
    // "Ausw.-Festk.": opens the evaluation; when it is open, or the yearly sums are, the
    // button resets the period first (which closes them).
    void evaluationButton();
    void openEvaluation();
    // The period's reset: both panels close and the tree shows the bookings' categories.
    void closePanels();

    bool annualSumsOpen() const;
    bool evaluationOpen() const;
    AnnualSumsPanel* annualSums() const { return m_sums; }
    FixedCostPanel* evaluation() const { return m_evaluation; }

private:
    Book* book() const;
    void computeAnnualSums();
    void computeEvaluation();
    void selectRoot();
    void refreshLater();
    void refreshNow();

    CoverHost* m_host = nullptr;
    MainPart* m_tab = nullptr;
    PeriodBar* m_bar = nullptr;
    MainWindowContext* m_context = nullptr;
    BookSession* m_session = nullptr;
    Settings* m_settings = nullptr; // the context's, from build()
    AnnualSumsPanel* m_sums = nullptr;
    FixedCostPanel* m_evaluation = nullptr;
    QueuedRefresh m_refresh{this, [this] { refreshNow(); }};
};
