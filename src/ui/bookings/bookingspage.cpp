/*
 * Builds the bookings page's widgets from top to bottom: the title, the filter bar, then a middle
 * row, then the sums panel. The middle row holds the search bar, grid and hidden preview on the
 * left and a fixed-width details panel on the right. The page owns the BookingsModel the grid
 * shows. Its show functions push sums, the outlook, details and the waiting state into the child
 * panels. Colour and appearance changes reach the panels through connections that the constructor
 * makes once.
 */
#include "bookingspage.h"

#include "analysis/bookingfigures.h"
#include "app/clock.h"
#include "app/settings.h"
#include "bookingdetails.h"
#include "bookingsfilterbar.h"
#include "bookingsgrid.h"
#include "bookingsmodel.h"
#include "bookings/bookingsview.h"
#include "categories/categories.h"
#include "searchbar.h"
#include "previewpanel.h"
#include "sumspanel.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Bookings;

namespace {

QColor background() {
    // The colour is read from the settings at each call, so applyColours() picks up a changed
    // value.
    return fromColourNumber(Settings::instance().backgroundColour);
}

} // namespace

BookingsPage::BookingsPage(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(5);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PanelTitel"));
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    // The minimum height is the line height plus 8, so the enlarged bold title is not cut off.
    m_title->setMinimumHeight(m_title->fontMetrics().height() + 8);
    v->addWidget(m_title);
    m_filterBar = new BookingsFilterBar(this);
    v->addWidget(m_filterBar);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_model = new BookingsModel(this);
    m_searchBar = new SearchBar(this);
    left->addWidget(m_searchBar);
    m_grid = new BookingsGrid(m_model, this);
    // The grid then emits its context-menu request instead of showing a default menu.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Appearance::paintBackground(m_grid, background());
    left->addWidget(m_grid, 1);
    m_preview = new PreviewPanel(this);
    m_preview->hide();
    left->addWidget(m_preview);
    middle->addLayout(left, 1);
    m_details = new BookingDetailsPanel(this);
    m_details->setFixedWidth(360);
    middle->addWidget(m_details);
    v->addLayout(middle, 1);

    m_sumsPanel = new SumsPanel(this);
    v->addWidget(m_sumsPanel);
    followAppearance();
}

// The colours of the settings panel, at once.
void BookingsPage::followAppearance() {
    Appearance& look = Appearance::instance();
    connect(&look, &Appearance::coloursChanged, this, &BookingsPage::applyColours);
    connect(&look, &Appearance::switchColourChanged, m_filterBar, &BookingsFilterBar::refreshIndicators);
    // Grid options change only how cells are painted, so repainting the viewport is enough.
    connect(&look, &Appearance::gridOptionsChangedSignal, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(&look, &Appearance::presetsRestored, this, [this] {
        m_sumsPanel->syncSwitch();
        m_filterBar->setPreviewOn(true, false);
        m_grid->viewport()->update();
    });
}

void BookingsPage::applyColours() {
    Appearance::paintBackground(m_grid, background());
    // Alternating row colours follow the gridLines setting.
    m_grid->setAlternatingRowColors(Settings::instance().gridLines);
    m_sumsPanel->applyColours();
    m_filterBar->applyColours();
    m_grid->viewport()->update();
}

void BookingsPage::refreshWatchLabels(Book& book) {
    // The two labels of the preview take the slots numbered 1 and 2.
    for (int s = 0; s < 2; ++s)
        m_preview->setSlotLabel(s, Categories::slotLabel(book, s + 1));
    m_preview->clearHighlight();
}

QString BookingsPage::showOutlook(const Analysis::BookingFigures& figures, int year, int month, bool loading,
                                  bool monthView) {
    QString failure;
    Checked<Money> next;
    // The next month's balance is computed only in the month view; otherwise the panel gets the
    // default value.
    if (monthView)
        next = figures.nextMonthBalance(year, month);
    m_sumsPanel->showNextMonth(monthView, next);
    // The next month's error is reported first; the preview's error is reported only when there is
    // none before it.
    if (!next.ok())
        failure = next.error;
    // The preview sums whole years; it follows when the copy is read.
    if (m_filterBar->previewOn() && !loading) {
        const Preview preview = figures.preview(year, month, Clock::today());
        m_preview->showPreview(preview);
        if (failure.isEmpty())
            failure = preview.error;
    }
    // An empty string means both succeeded.
    return failure;
}

void BookingsPage::showSums(const BookingSums& sums, bool withTarget) {
    m_filterBar->showCounts(sums.fixed, sums.single);
    m_grid->showTotals(sums);
    m_sumsPanel->showSums(sums);
    m_sumsPanel->showTarget(withTarget);
}

void BookingsPage::showWaiting(const QString& title) {
    // An empty list clears the old rows while the new ones load.
    m_model->setList(BookingList());
    m_grid->setNotice(QStringLiteral("Die Buchungen werden geladen …"));
    m_sumsPanel->showNextMonth(false, {});
    m_sumsPanel->showPending();
    m_sumsPanel->showTarget(false);
    m_filterBar->showCountsPending();
    m_grid->showTotalsPending();
    m_title->setText(title);
    m_details->clear();
}

void BookingsPage::clearList() {
    m_model->setList(BookingList());
    m_details->clear();
}

void BookingsPage::showDetails(Book* book, int row) {
    const GridRow r = m_model->row(row);
    // A valid row with no book open leaves the details as they are; only an invalid row clears
    // them.
    if (!r.valid || !book) {
        if (!r.valid)
            m_details->clear();
        return;
    }
    try {
        m_details->showBooking(loadDetails(*book, r.nr));
    } catch (const DbError&) {
        m_details->clear();
    }
}

int BookingsPage::landingRow(bool monthView, qint64 rememberedNr) const {
    // The landing row is taken from whichever source the model holds, with today's date.
    return m_model->fromIndex() ? Bookings::landingRow(*m_model->bookingIndex(), m_model->view(), monthView,
                                                       rememberedNr, Clock::today())
                                : Bookings::landingRow(m_model->list(), monthView, rememberedNr, Clock::today());
}
