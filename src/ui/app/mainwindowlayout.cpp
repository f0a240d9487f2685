// The centre of the main window (period bar, tree, tabs, the column on the right) and its
// status bar. The parts are placed into the hosts made here when they are composed.
#include "mainwindow.h"

#include "app/settings.h"
#include "booklistcontroller.h"
#include "maintabs.h"
#include "ui/bookings/periodbar.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A status panel that gives way: a long text (the book's path) is shortened in its middle
// rather than pushing the panels after it out of the bar.
class ElidingPanel : public QLabel {
public:
    using QLabel::QLabel;
    // Both hints report a width of only 40 px, whatever the text's length, so the status bar can
    // shrink this panel down to 40 px; the height still comes from QLabel.
    QSize minimumSizeHint() const override { return QSize(40, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(40, QLabel::sizeHint().height()); }

protected:
    // QLabel's own painting is replaced: the frame is drawn, then the text is elided in its middle
    // to the contents rect, which is inset by the margin plus 2 px on the left and right, so the
    // start and end of a long path stay visible.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawFrame(&p);
        const QRect r = contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
        style()->drawItemText(&p, r, int(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()), foregroundRole());
    }
};

} // namespace

// Builds the window's centre top-down: the period bar, then a row of the category panel (fixed 250
// px), the tabs and the right column (fixed 410 px), then the floating progress panel. m_session
// must already be set, and buildRightColumn takes m_bookList's panel, so m_bookList must exist
// before this runs.
void MainWindow::buildCentre() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(4);

    m_periodBar = new PeriodBar(m_session, central);
    outer->addWidget(m_periodBar);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);

    m_categoryPanel = new CategoryPanel(m_session, central);
    m_categoryPanel->setFixedWidth(250);
    columns->addWidget(m_categoryPanel);

    m_tabs = new MainTabs(central);
    m_tabs->setObjectName(QStringLiteral("TabsHauptfenster"));
    // Stretch 1 gives the tabs all the width left over after the two fixed-width columns.
    columns->addWidget(m_tabs, 1);

    columns->addWidget(buildRightColumn(central));
    // Stretch 1 lets the row take all the height below the period bar, which keeps its own height.
    outer->addLayout(columns, 1);

    // The progress panel, placed by the task that shows it.
    m_progressPanel = new QWidget(central);
    m_progressPanel->setObjectName(QStringLiteral("PanelFortschritt"));
    m_progressPanel->setAutoFillBackground(true);
    auto* pl = new QHBoxLayout(m_progressPanel);
    m_progressBar = new QProgressBar(m_progressPanel);
    pl->addWidget(m_progressBar);
    // The panel is in no layout, so it floats over central's other children at this 440×40
    // rectangle until it is moved.
    m_progressPanel->setGeometry(700, 400, 440, 40);

    // central and everything built on it now belong to the main window.
    setCentralWidget(central);
}

// Right of the tabs: calendar, bank block, book panel, quick start, switches.
QWidget* MainWindow::buildRightColumn(QWidget* central) {
    // Only the calendar host gets a stretch (5); every other entry gets 0, so the calendar takes
    // the spare height.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    m_calendarHost = new QWidget(central);
    m_calendarHost->setObjectName(QStringLiteral("CalendarHost"));
    // Each host starts empty with zero margins; parts put their widgets into it when they are
    // composed.
    m_calendarHost->setLayout(new QVBoxLayout);
    m_calendarHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_calendarHost, 5);

    m_bankHost = new QWidget(central);
    m_bankHost->setObjectName(QStringLiteral("BankHost"));
    m_bankHost->setLayout(new QHBoxLayout);
    m_bankHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_bankHost, 0);

    // m_bookList is dereferenced here, so a null m_bookList crashes the build.
    right->addWidget(m_bookList->panel(), 0);

    m_quickStartHost = new QWidget(central);
    m_quickStartHost->setObjectName(QStringLiteral("QuickStartHost"));
    m_quickStartHost->setLayout(new QVBoxLayout);
    m_quickStartHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_quickStartHost, 0);

    auto* switches = new QHBoxLayout;
    m_calculatorButton = new QPushButton(QStringLiteral("Rechner"), central);
    m_calculatorButton->setObjectName(QStringLiteral("ButtonRechner"));
    switches->addWidget(m_calculatorButton);
    m_onTopButton = new QPushButton(QStringLiteral("OnTop"), central);
    m_onTopButton->setObjectName(QStringLiteral("ButtonOnTop"));
    connect(m_onTopButton, &QPushButton::clicked, this,
            [this] { setOnTop(!Settings::instance().immerOben); });
    switches->addWidget(m_onTopButton);
    m_onTopIndicator = new QLabel(central);
    m_onTopIndicator->setObjectName(QStringLiteral("PanelOnTop"));
    m_onTopIndicator->setFixedSize(14, 22);
    switches->addWidget(m_onTopIndicator);
    // The button and the indicator are registered with predicates that read the same setting the
    // button toggles.
    Appearance::instance().addActiveButton(m_onTopButton, [] { return Settings::instance().immerOben; });
    Appearance::instance().addIndicator(m_onTopIndicator, [] { return Settings::instance().immerOben; });
    auto* mini = new QPushButton(QStringLiteral("Mini."), central);
    mini->setObjectName(QStringLiteral("ButtonMini"));
    connect(mini, &QPushButton::clicked, this, &QWidget::showMinimized);
    switches->addWidget(mini);
    m_printIndicator = new QLabel(QStringLiteral(" Druckvorschau "), central);
    m_printIndicator->setObjectName(QStringLiteral("PanelDruckvorschau"));
    m_printIndicator->setAutoFillBackground(true);
    m_printIndicator->setAlignment(Qt::AlignCenter);
    switches->addWidget(m_printIndicator);
    // The stretch keeps the switches packed to the left.
    switches->addStretch();
    right->addLayout(switches);

    m_rightColumn = new QWidget(central);
    m_rightColumn->setLayout(right);
    m_rightColumn->setFixedWidth(410);
    return m_rightColumn;
}

// Makes one framed label per table entry. Panels with a minimum width take stretch 0; the book
// panel (minimum width 0) takes stretch 1 and so gets all the room left. Each label is stored in
// m_status at its enum value, so the enum values must lie in 0..kStatusPanels-1.
void MainWindow::buildStatusBar() {
    struct Panel {
        StatusPanel panel;
        int minimumWidth; // 0: the panel takes the room left
        const char* text;
    };
    const Panel panels[kStatusPanels] = {
        {StatusPanel::Spare, 40, ""},    {StatusPanel::Design, 180, ""}, {StatusPanel::View, 420, ""},
        {StatusPanel::Book, 0, ""},      {StatusPanel::Place1, 10, " "}, {StatusPanel::Place2, 10, " "},
        {StatusPanel::Browser, 200, ""},
    };
    for (const Panel& p : panels) {
        // The book's path gives way: it is shortened in its middle.
        QLabel* l = p.panel == StatusPanel::Book ? new ElidingPanel(this)
                                                 : new QLabel(QString::fromUtf8(p.text), this);
        // The object name carries the enum's number, e.g. value 3 gives "StatusPanel3".
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(int(p.panel)));
        l->setFrameShape(QFrame::StyledPanel);
        if (p.minimumWidth > 0) {
            l->setMinimumWidth(p.minimumWidth);
            statusBar()->addWidget(l);
        } else {
            statusBar()->addWidget(l, 1);
        }
        m_status[int(p.panel)] = l;
    }
}

// An out-of-range panel gives nullptr instead of reading past m_status.
QLabel* MainWindow::statusPanel(StatusPanel panel) const {
    const int i = int(panel);
    return i >= 0 && i < kStatusPanels ? m_status[i].data() : nullptr;
}
