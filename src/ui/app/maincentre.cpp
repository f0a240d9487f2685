#include "maincentre.h"

#include "app/settings.h"
#include "booklistcontroller.h"
#include "maintabs.h"
#include "mainwindow.h"
#include "ui/common/periodbar.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The columns' widths in the window's own size.
constexpr int kTreeWidth = 250;
constexpr int kRightColumnWidth = 410;

// The handle between two columns: in the window's own size it stays out of sight until
// the pointer is on it, so the window looks as it always did; in a window narrowed to a
// small screen it shows, as there the tabs may want the room of a column beside them.
class ColumnHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (underMouse() || window()->width() < MainWindow::kOwnWidth)
            QSplitterHandle::paintEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        QSplitterHandle::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QSplitterHandle::leaveEvent(e);
        update();
    }
};

class ColumnSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new ColumnHandle(orientation(), this); }
};

} // namespace

MainCentre::MainCentre(BookSession& session, BookListController* bookList, QWidget* window)
    : QScrollArea(window) {
    setObjectName(QStringLiteral("ScrollHauptfenster"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(4);

    m_periodBar = new PeriodBar(session, central);
    outer->addWidget(m_periodBar);

    m_columns = new ColumnSplitter(Qt::Horizontal, central);
    m_columns->setObjectName(QStringLiteral("SplitterHauptfenster"));
    m_columns->setHandleWidth(6);

    m_categoryPanel = new CategoryPanel(session, Settings::instance(), m_columns);
    m_categoryPanel->setMinimumWidth(kTreeWidth);
    m_columns->addWidget(m_categoryPanel);

    m_tabs = new MainTabs(m_columns);
    m_tabs->setObjectName(QStringLiteral("TabsHauptfenster"));
    m_columns->addWidget(m_tabs);

    m_columns->addWidget(buildRightColumn(m_columns, bookList));
    m_columns->setCollapsible(m_columns->indexOf(m_tabs), false);
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    m_columns->setStretchFactor(2, 0);
    m_columns->setSizes({kTreeWidth, 1840, kRightColumnWidth});
    outer->addWidget(m_columns, 1);

    // The progress panel, placed by the task that shows it.
    m_progressPanel = new QWidget(central);
    m_progressPanel->setObjectName(QStringLiteral("PanelFortschritt"));
    m_progressPanel->setAutoFillBackground(true);
    auto* pl = new QHBoxLayout(m_progressPanel);
    m_progressBar = new QProgressBar(m_progressPanel);
    pl->addWidget(m_progressBar);
    m_progressPanel->setGeometry(700, 400, 440, 40);

    setWidget(central);
}

// Right of the tabs: calendar, bank block, book panel, quick start, switches. On a low
// screen the column scrolls by itself, so the tabs keep the whole height.
QWidget* MainCentre::buildRightColumn(QWidget* parent, BookListController* bookList) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("ScrollRechts"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rightScroll = scroll;
    m_rightColumn = new QWidget(scroll);
    m_rightColumn->setObjectName(QStringLiteral("SpalteRechts"));

    auto* right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    m_calendarHost = new QWidget(m_rightColumn);
    m_calendarHost->setObjectName(QStringLiteral("CalendarHost"));
    m_calendarHost->setLayout(new QVBoxLayout);
    m_calendarHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_calendarHost, 5);

    m_bankHost = new QWidget(m_rightColumn);
    m_bankHost->setObjectName(QStringLiteral("BankHost"));
    m_bankHost->setLayout(new QHBoxLayout);
    m_bankHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_bankHost, 0);

    right->addWidget(bookList->panel(), 0);

    m_quickStartHost = new QWidget(m_rightColumn);
    m_quickStartHost->setObjectName(QStringLiteral("QuickStartHost"));
    m_quickStartHost->setLayout(new QVBoxLayout);
    m_quickStartHost->layout()->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_quickStartHost, 0);

    auto* switches = new QHBoxLayout;
    m_calculatorButton = new QPushButton(QStringLiteral("Rechner"), m_rightColumn);
    m_calculatorButton->setObjectName(QStringLiteral("ButtonRechner"));
    switches->addWidget(m_calculatorButton);
    m_onTopButton = new QPushButton(QStringLiteral("OnTop"), m_rightColumn);
    m_onTopButton->setObjectName(QStringLiteral("ButtonOnTop"));
    connect(m_onTopButton, &QPushButton::clicked, this, &MainCentre::onTopClicked);
    switches->addWidget(m_onTopButton);
    m_onTopIndicator = new QLabel(m_rightColumn);
    m_onTopIndicator->setObjectName(QStringLiteral("PanelOnTop"));
    m_onTopIndicator->setFixedSize(14, 22);
    switches->addWidget(m_onTopIndicator);
    Appearance::instance().addActiveButton(m_onTopButton, [] { return Settings::instance().alwaysOnTop; });
    Appearance::instance().addIndicator(m_onTopIndicator, [] { return Settings::instance().alwaysOnTop; });
    auto* mini = new QPushButton(QStringLiteral("Mini."), m_rightColumn);
    mini->setObjectName(QStringLiteral("ButtonMini"));
    connect(mini, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    switches->addWidget(mini);
    m_printIndicator = new QLabel(QStringLiteral(" Druckvorschau "), m_rightColumn);
    m_printIndicator->setObjectName(QStringLiteral("PanelDruckvorschau"));
    m_printIndicator->setAutoFillBackground(true);
    m_printIndicator->setAlignment(Qt::AlignCenter);
    switches->addWidget(m_printIndicator);
    switches->addStretch();
    right->addLayout(switches);

    scroll->setWidget(m_rightColumn);
    // The column keeps its width; a scroll bar, when the column needs one, comes beside it.
    m_rightColumn->setFixedWidth(kRightColumnWidth);
    scroll->verticalScrollBar()->installEventFilter(this);
    fitRightColumn();
    return scroll;
}

void MainCentre::fitRightColumn() {
    const QScrollBar* bar = m_rightScroll->verticalScrollBar();
    const int barWidth = bar->isVisibleTo(m_rightScroll) ? bar->sizeHint().width() : 0;
    m_rightScroll->setFixedWidth(kRightColumnWidth + barWidth);
}

bool MainCentre::eventFilter(QObject* watched, QEvent* e) {
    if (m_rightScroll && watched == m_rightScroll->verticalScrollBar() &&
        (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        fitRightColumn();
    return QScrollArea::eventFilter(watched, e);
}

QWidget* MainCentre::host(PartPlace place) const {
    switch (place) {
    case PartPlace::Calendar:
        return m_calendarHost;
    case PartPlace::Bank:
        return m_bankHost;
    case PartPlace::QuickStart:
        return m_quickStartHost;
    default:
        return nullptr;
    }
}

void MainCentre::showProgress(int value, int maximum) {
    if (maximum <= 0) {
        m_progressBar->reset();
        m_progressPanel->hide();
    } else {
        m_progressBar->setRange(0, maximum);
        m_progressBar->setValue(value);
        m_progressPanel->show();
        m_progressPanel->raise();
    }
}
