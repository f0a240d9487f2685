#include "annualbookingspanels.h"

#include "analysis/annualoverview.h"
#include "analysis/bookingfigures.h"
#include "analysis/fixedcostevaluation.h"
#include "annualsumspanel.h"
#include "app/clock.h"
#include "app/settings.h"
#include "fixedcostpanel.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/periodbar.h"
#include "ui/common/waitnotice.h"

#include <QAction>
#include <QPushButton>

using namespace Analysis;

AnnualBookingsPanels::AnnualBookingsPanels(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("AnnualBookingsPanels"));
    hide();
}

Book* AnnualBookingsPanels::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

void AnnualBookingsPanels::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    m_settings = &context.settings();
    m_host = context.links().bookingsCover();
    m_tab = m_host ? m_host->coveredTab() : nullptr;
    m_bar = context.periodBar();
    if (!m_tab || !m_bar)
        return;
    setParent(m_tab);
    hide();
    m_sums = new AnnualSumsPanel(m_tab);
    m_sums->hide();
    m_evaluation = new FixedCostPanel(*m_settings, m_tab);
    m_evaluation->hide();

    connect(m_bar->evaluationButton(), &QPushButton::clicked, this, &AnnualBookingsPanels::evaluationButton);
    connect(m_bar, &PeriodBar::resetRequested, this, &AnnualBookingsPanels::closePanels);
    connect(m_sums, &AnnualSumsPanel::resetRequested, m_bar, &PeriodBar::reset);
    connect(m_evaluation, &FixedCostPanel::resetRequested, m_bar, &PeriodBar::reset);
    connect(m_sums, &AnnualSumsPanel::recomputeRequested, this, &AnnualBookingsPanels::computeAnnualSums);
    connect(m_sums, &AnnualSumsPanel::firstYearChanged, this, [this](int year) {
        if (book())
            m_session->setEvaluationYear(year);
    });
    connect(m_evaluation, &FixedCostPanel::modeChanged, this, [this] {
        // Another kind or direction: the tree lists what it has, and "alle" is computed.
        if (CategoryTreeAccess* tree = m_context->categoryPanel()) {
            tree->setFixedCostEvaluation(true, m_evaluation->mode().fixed, m_evaluation->mode().income,
                                         m_settings->readSubcategoriesAlways);
            tree->readCategoryTree();
        }
        selectRoot();
    });

    connect(&context.links(), &PartLinks::annualSumsRequested, this, &AnnualBookingsPanels::openAnnualSums);
    if (CategoryTreeAccess* tree = context.categoryPanel())
        connect(tree->annualSumsAction(), &QAction::triggered, this, &AnnualBookingsPanels::openAnnualSums);
    // Back on the bookings with the evaluation still open: the tree is its own again and
    // the selection another tab made is not the evaluation's, so "alle" is computed.
    connect(&context, &MainWindowContext::tabChanged, this, [this](const QString& name) {
        if (name == m_tab->objectName() && evaluationOpen())
            selectRoot();
    });

    connect(m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if ((what & ViewChange::Period) && evaluationOpen()) {
            // A new month or year shows every category again.
            selectRoot();
            return;
        }
        if (!(what & ViewChange::Selection) || !m_context->isCurrentTab(m_tab))
            return;
        if (annualSumsOpen())
            computeAnnualSums();
        else if (evaluationOpen())
            computeEvaluation();
    });
    connect(m_session, &BookSession::bookingsChanged, this, &AnnualBookingsPanels::refreshLater);
    connect(m_session, &BookSession::indexReady, this, &AnnualBookingsPanels::refreshLater);
}

void AnnualBookingsPanels::refreshLater() {
    if (annualSumsOpen() || evaluationOpen())
        m_refresh.request();
}

void AnnualBookingsPanels::refreshNow() {
    if (annualSumsOpen())
        computeAnnualSums();
    else if (evaluationOpen())
        computeEvaluation();
}

void AnnualBookingsPanels::bookOpened() {
    if (!m_tab)
        return;
    m_bar->evaluationButton()->setEnabled(book() != nullptr);
    Q_EMIT m_context->links().annualSumsAvailable(book() != nullptr);
    if (CategoryTreeAccess* tree = m_context ? m_context->categoryPanel() : nullptr)
        tree->annualSumsAction()->setEnabled(book() != nullptr);
    if (book())
        m_sums->setFirstYear(clampFirstYear(m_session->settingsRow().firstSumsYear, Clock::today()));
}

void AnnualBookingsPanels::bookClosing() {
    if (!m_tab)
        return;
    if (annualSumsOpen() || evaluationOpen()) {
        m_host->hideCover();
        if (CategoryTreeAccess* tree = m_context->categoryPanel())
            tree->setFixedCostEvaluation(false);
    }
    m_bar->evaluationButton()->setEnabled(false);
}

bool AnnualBookingsPanels::annualSumsOpen() const {
    return m_sums && m_host->cover() == m_sums;
}

bool AnnualBookingsPanels::evaluationOpen() const {
    return m_evaluation && m_host->cover() == m_evaluation;
}

void AnnualBookingsPanels::selectRoot() {
    // The open panel computes "alle" for the new selection; the tree shows its root.
    m_session->setSelection(CategorySelection());
}

void AnnualBookingsPanels::openAnnualSums() {
    if (!book() || !m_tab)
        return;
    if (!m_context->isCurrentTab(m_tab))
        m_context->showTab(m_tab->objectName());
    CategoryTreeAccess* tree = m_context->categoryPanel();
    if (tree) {
        tree->setFixedCostEvaluation(false);
        // The sums are asked for sub-categories too, so the tree shows them.
        if (tree->subcategoriesHidden())
            tree->toggleSubcategories();
        else
            tree->readCategoryTree();
    }
    m_host->showCover(m_sums);
    selectRoot();
}

void AnnualBookingsPanels::evaluationButton() {
    if (!book() || !m_tab)
        return;
    if (!m_context->isCurrentTab(m_tab))
        m_context->showTab(m_tab->objectName());
    if (evaluationOpen()) {
        m_bar->reset();
        return;
    }
    if (annualSumsOpen())
        m_bar->reset();
    openEvaluation();
}

void AnnualBookingsPanels::openEvaluation() {
    if (!book() || !m_tab)
        return;
    if (CategoryTreeAccess* tree = m_context->categoryPanel()) {
        tree->setFixedCostEvaluation(true, m_evaluation->mode().fixed, m_evaluation->mode().income,
                                     m_settings->readSubcategoriesAlways);
        tree->readCategoryTree();
    }
    m_evaluation->setOpeningCaption(m_session->view().year);
    m_host->showCover(m_evaluation);
    selectRoot();
}

void AnnualBookingsPanels::closePanels() {
    // The reset that follows selects every category.
    if (!annualSumsOpen() && !evaluationOpen())
        return;
    m_host->hideCover();
    if (CategoryTreeAccess* tree = m_context->categoryPanel()) {
        tree->setFixedCostEvaluation(false);
        tree->readCategoryTree();
    }
}

void AnnualBookingsPanels::computeAnnualSums() {
    if (!book())
        return;
    m_session->refreshIfChangedExternally();
    // Ten years of a big book wait for its bookings to be read (indexReady() shows them).
    if (m_session->isIndexLoading()) {
        WaitNotice::show(m_sums);
        return;
    }
    WaitNotice::hide(m_sums);
    const CategorySelection& sel = m_session->view().selection;
    const QString main = sel.all ? QString() : sel.main;
    const QString sub = sel.all || sel.level != 3 ? QString() : sel.sub;
    m_sums->showSums(
        BookingFigures::of(*m_session)
            .yearlySums(main, sub, m_sums->firstYear(), m_sums->withoutCurrentYear(), Clock::today()));
}

void AnnualBookingsPanels::computeEvaluation() {
    if (!book())
        return;
    m_session->refreshIfChangedExternally();
    if (m_session->isIndexLoading()) {
        WaitNotice::show(m_evaluation);
        return;
    }
    WaitNotice::hide(m_evaluation);
    const CategorySelection& sel = m_session->view().selection;
    EvaluationScope scope;
    if (!sel.all) {
        scope.main = sel.main;
        scope.sub = sel.level == 3 ? sel.sub : QString();
    }
    m_evaluation->showEvaluation(
        BookingFigures::of(*m_session)
            .fixedCostEvaluation(m_evaluation->mode(), scope, m_session->view().year));
}
