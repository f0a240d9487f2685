#include "chartstab.h"
#include "chartfavouritesdialog.h"
#include "chartsview.h"

#include "app/clock.h"
#include "app/notavailable.h"
#include "app/textfile.h"
#include "bookings/bookingfilter.h"
#include "bookings/chartfavourites.h"
#include "ui/common/appearance.h"
#include "ui/common/exportfiles.h"
#include "ui/common/keyboard.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/common/reportprinter.h"
#include "ui/common/waitnotice.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QButtonGroup>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor kLightGreen(170, 255, 170);
const QColor kLightRed(255, 164, 164);
// Bars and lines drawn on white: a darker shade of the same two colours.
const QColor kIncomeBar(86, 170, 96);
const QColor kExpenseBar(214, 96, 96);
const QColor kAverageLine(40, 70, 160);

// A fixed light colour with text that reads on it under every style.
void paint(QWidget* w, const QColor& c, const QColor& text = QColor()) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    const QColor fg = text.isValid() ? text : Appearance::textOn(c);
    p.setColor(QPalette::Text, fg);
    p.setColor(QPalette::WindowText, fg);
    w->setPalette(p);
    w->setAutoFillBackground(c.isValid());
}

// Back to the style's colours.
void unpaint(QWidget* w) {
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
}

QLineEdit* readOnlyField(QWidget* parent, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* button(const QString& text, QWidget* parent, const QString& name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Distinct, muted colours for the slices of a pie.
const QList<QColor>& sliceColours() {
    static const QList<QColor> colours = {
        QColor(78, 121, 167),  QColor(242, 142, 43),  QColor(89, 161, 79),   QColor(225, 87, 89),
        QColor(118, 183, 178), QColor(237, 201, 72),  QColor(176, 122, 161), QColor(255, 157, 167),
        QColor(156, 117, 95),  QColor(186, 176, 172), QColor(134, 188, 182), QColor(212, 166, 200)};
    return colours;
}

QChart* plainChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The axis range for bars and a line that may lie on both sides of zero.
void fitAxis(QValueAxis* axis, double low, double high) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low < 1e-9)
        high = low + 1;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

bool isYear(const QString& text) {
    return text.size() == 4 && text.toInt() >= 1000;
}

} // namespace

ChartsTab::ChartsTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabCharts"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(6);
    buildFilters(this);

    // The two pies and the list of the side shown.
    auto* pies = new QHBoxLayout;
    pies->setSpacing(8);
    pies->addWidget(buildPie(true), 1);
    pies->addWidget(buildPie(false), 1);
    auto* listBox = new QVBoxLayout;
    listBox->setSpacing(4);
    m_listHeading = new QLabel(this);
    m_listHeading->setObjectName(QStringLiteral("LabelKategorien"));
    m_listHeading->setAlignment(Qt::AlignCenter);
    m_listHeading->setMargin(4);
    QFont bold = m_listHeading->font();
    bold.setBold(true);
    m_listHeading->setFont(bold);
    listBox->addWidget(m_listHeading);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListKategorien"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setColumnCount(2);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { clickListEntry(item->text(0)); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &ChartsTab::categoryListMenu);
    Appearance::instance().addSelectionList(m_list);
    listBox->addWidget(m_list, 1);
    auto* grand = new QHBoxLayout;
    grand->addWidget(new QLabel(QStringLiteral("Gesamtsumme:"), this));
    m_grandTotal = readOnlyField(this);
    m_grandTotal->setObjectName(QStringLiteral("EditGesamtsumme"));
    grand->addWidget(m_grandTotal, 1);
    listBox->addLayout(grand);
    auto* listHost = new QWidget(this);
    listHost->setLayout(listBox);
    listBox->setContentsMargins(0, 0, 0, 0);
    listHost->setFixedWidth(290);
    pies->addWidget(listHost);
    page->addLayout(pies, 11);

    m_lower = new QStackedWidget(this);
    m_lower->addWidget(buildMonthChart());
    m_lower->addWidget(buildYearChart());
    page->addWidget(m_lower, 10);

    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] {
        paintListHeading();
        update();
    });
}

void ChartsTab::buildFilters(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* kinds = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("alles"), QStringLiteral("feste E./A."),
                                  QStringLiteral("einmalige E./A.")};
    for (int i = 0; i < 3; ++i) {
        m_kindButtons[i] = button(captions.at(i), parent, QStringLiteral("ButtonArt%1").arg(i));
        m_kindButtons[i]->setCheckable(true);
        kinds->addButton(m_kindButtons[i], i);
        row->addWidget(m_kindButtons[i]);
    }
    m_kindButtons[0]->setChecked(true);
    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) {
        setKind(id == 1   ? Charts::BookingKind::Fixed
                : id == 2 ? Charts::BookingKind::OneOff
                          : Charts::BookingKind::All);
    });
    row->addSpacing(12);
    m_netting = new QCheckBox(QStringLiteral("Verechnungen (+ - gleiche Kategorie, Ein = Standard)"), parent);
    m_netting->setObjectName(QStringLiteral("CheckVerrechnungen"));
    connect(m_netting, &QCheckBox::toggled, this, &ChartsTab::setNetting);
    row->addWidget(m_netting);
    row->addSpacing(12);
    m_upToMonth = new QCheckBox(QStringLiteral("nur bis Monat"), parent);
    m_upToMonth->setObjectName(QStringLiteral("CheckNurBisMonat"));
    connect(m_upToMonth, &QCheckBox::toggled, this, &ChartsTab::setUpToMonth);
    row->addWidget(m_upToMonth);
    m_periodLabel = new QLabel(parent);
    m_periodLabel->setObjectName(QStringLiteral("LabelZeitraum"));
    m_periodLabel->setCursor(Qt::PointingHandCursor);
    m_periodLabel->installEventFilter(this);
    m_periodLabel->setToolTip(QStringLiteral("Klick: nur bis Monat ein / aus"));
    row->addWidget(m_periodLabel);
    row->addStretch();
    auto* print = button(QStringLiteral("Drucken ..."), parent, QStringLiteral("ButtonChartsDrucken"));
    print->setToolTip(QStringLiteral("jedes Chart auf einer Seite, mit Vorschau oder als PDF"));
    connect(print, &QPushButton::clicked, this, &ChartsTab::printView);
    row->addWidget(print);
    auto* picture = button(QStringLiteral("Bild speichern"), parent, QStringLiteral("ButtonBildSpeichern"));
    picture->setToolTip(QStringLiteral("ein Chart als PNG-Bild speichern"));
    auto* pictures = new QMenu(picture);
    connect(pictures, &QMenu::aboutToShow, this, [this, pictures] {
        pictures->clear();
        const QVector<ChartPrint::Page> pages = chartPages();
        for (int i = 0; i < pages.size(); ++i)
            connect(
                pictures->addAction(Keyboard::literalMenuText(pages.at(i).title) + QStringLiteral(" ...")),
                &QAction::triggered, this, [this, i] { saveChartPicture(i); });
    });
    picture->setMenu(pictures);
    row->addWidget(picture);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    m_periodCaption = new QLabel(parent);
    m_periodCaption->setObjectName(QStringLiteral("LabelPeriode"));
    QFont big = m_periodCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_periodCaption->setFont(big);
    Appearance::instance().addHighlighted(m_periodCaption);
    second->addWidget(m_periodCaption);
    second->addStretch();
    second->addWidget(new QLabel(QStringLiteral("Favoriten:"), parent));
    m_favourites = new QComboBox(parent);
    m_favourites->setObjectName(QStringLiteral("ComboFavoriten"));
    m_favourites->setMinimumWidth(180);
    connect(m_favourites, &QComboBox::activated, this, &ChartsTab::chooseFavourite);
    Appearance::instance().addActiveDisplay(m_favourites);
    second->addWidget(m_favourites);
    auto* edit = button(QStringLiteral("Edit"), parent, QStringLiteral("ButtonFavoritenEdit"));
    connect(edit, &QPushButton::clicked, this, &ChartsTab::editFavourites);
    second->addWidget(edit);
    second->addSpacing(16);
    auto* incomes = button(QStringLiteral("Einnahmen"), parent, QStringLiteral("ButtonEinnahmen"));
    connect(incomes, &QPushButton::clicked, this, [this] { drawMainPie(true); });
    auto* expenses = button(QStringLiteral("Ausgaben"), parent, QStringLiteral("ButtonAusgaben"));
    connect(expenses, &QPushButton::clicked, this, [this] { drawMainPie(false); });
    m_levelBack = button(QStringLiteral("Ebene Back"), parent, QStringLiteral("ButtonEbeneBack"));
    m_levelBack->setEnabled(false);
    connect(m_levelBack, &QPushButton::clicked, this, &ChartsTab::levelBack);
    auto* years = button(QStringLiteral("Jahres-Chart"), parent, QStringLiteral("ButtonJahresChart"));
    connect(years, &QPushButton::clicked, this, &ChartsTab::openYearChart);
    for (QPushButton* b : {incomes, expenses, m_levelBack, years})
        second->addWidget(b);
    static_cast<QVBoxLayout*>(layout())->addLayout(second);
}

QWidget* ChartsTab::buildPie(bool income) {
    auto* box = new QFrame(this);
    box->setObjectName(income ? QStringLiteral("PanelEinnahmen") : QStringLiteral("PanelAusgaben"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* kind = new QLabel(income ? QStringLiteral("Einnahmen") : QStringLiteral("Ausgaben"), box);
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    head->addWidget(kind);
    head->addStretch();
    m_pieLabel[income] = new QLabel(QStringLiteral("Hauptkategorien"), box);
    head->addWidget(m_pieLabel[income]);
    v->addLayout(head);

    auto* series = new QPieSeries;
    series->setPieSize(0.62);
    (income ? m_incomeSeries : m_expenseSeries) = series;
    QChart* chart = plainChart();
    chart->addSeries(series);
    m_pieView[income] = new ChartsView(chart, box);
    m_pieView[income]->setMinimumHeight(220);
    m_pieView[income]->setToolTip(QStringLiteral("Rechts-Klick ins Chart  =  \"Zurück\""));
    connect(series, &QPieSeries::clicked, this,
            [this, income](QPieSlice* slice) { clickSlice(income, slice->property("name").toString()); });
    connect(series, &QPieSeries::hovered, this, [this, income](QPieSlice* slice, bool on) {
        slice->setExploded(on);
        m_pieView[income]->setToolTip(on ? slice->property("name").toString() + QStringLiteral(":  ") +
                                               slice->property("amount").toString()
                                         : QStringLiteral("Rechts-Klick ins Chart  =  \"Zurück\""));
    });
    connect(m_pieView[income], &ChartsView::rightClicked, this, [this, income] { backToMain(income); });
    v->addWidget(m_pieView[income], 1);

    auto* foot = new QHBoxLayout;
    m_piePeriod[income] = new QLabel(box);
    foot->addWidget(m_piePeriod[income]);
    foot->addStretch();
    foot->addWidget(
        new QLabel(income ? QStringLiteral("Einnahmen gesamt:") : QStringLiteral("Ausgaben gesamt:"), box));
    m_totalField[income] = readOnlyField(box, 130);
    m_totalField[income]->setObjectName(income ? QStringLiteral("EditEinnahmenGesamt")
                                               : QStringLiteral("EditAusgabenGesamt"));
    foot->addWidget(m_totalField[income]);
    m_pieBack[income] =
        button(QStringLiteral("zurück"), box,
               income ? QStringLiteral("ButtonZurueckEinnahmen") : QStringLiteral("ButtonZurueckAusgaben"));
    m_pieBack[income]->setToolTip(QStringLiteral("Rechts-Klick ins Chart  =  \"Zurück\""));
    m_pieBack[income]->hide();
    connect(m_pieBack[income], &QPushButton::clicked, this, [this, income] { backToMain(income); });
    foot->addWidget(m_pieBack[income]);
    v->addLayout(foot);
    return box;
}

QWidget* ChartsTab::buildMonthChart() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelMonatsChart"));
    page->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    auto* head = new QHBoxLayout;
    m_monthCaption = new QLabel(page);
    m_monthCaption->setObjectName(QStringLiteral("LabelMonate"));
    QFont bold = m_monthCaption->font();
    bold.setBold(true);
    m_monthCaption->setFont(bold);
    head->addWidget(m_monthCaption);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Kategorie:"), page));
    m_monthMain = readOnlyField(page, 170);
    m_monthMain->setAlignment(Qt::AlignLeft);
    head->addWidget(m_monthMain);
    head->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), page));
    m_monthSub = readOnlyField(page, 170);
    m_monthSub->setAlignment(Qt::AlignLeft);
    head->addWidget(m_monthSub);
    head->addStretch();
    m_showAverage = new QCheckBox(QStringLiteral("zeige Durchschnitt"), page);
    m_showAverage->setObjectName(QStringLiteral("CheckDurchschnitt"));
    m_showAverage->setChecked(true);
    connect(m_showAverage, &QCheckBox::toggled, this, &ChartsTab::setShowAverage);
    head->addWidget(m_showAverage);
    v->addLayout(head);
    m_averageCaption = new QLabel(page);
    m_averageCaption->setObjectName(QStringLiteral("LabelDurchschnitt"));
    m_averageCaption->setMargin(3);
    v->addWidget(m_averageCaption);

    QChart* chart = plainChart();
    auto* bars = new QBarSeries;
    m_monthBars = new QBarSet(QStringLiteral("Summe"));
    bars->append(m_monthBars);
    bars->setBarWidth(0.6);
    chart->addSeries(bars);
    m_averageLine = new QLineSeries;
    m_averageLine->setName(QStringLiteral("Durchschnitt"));
    QPen pen(kAverageLine);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    m_averageLine->setPen(pen);
    chart->addSeries(m_averageLine);
    auto* months = new QBarCategoryAxis;
    auto* values = new QValueAxis;
    values->setTitleText(QStringLiteral("Summe"));
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{bars, m_averageLine}) {
        s->attachAxis(months);
        s->attachAxis(values);
    }
    connect(m_monthBars, &QBarSet::hovered, this, [this](bool on, int i) {
        m_monthView->setToolTip(on && i >= 0 && i < m_monthData.bars.size()
                                    ? Charts::shortMonthName(i + 1) + QStringLiteral(":  ") +
                                          m_monthData.bars.at(i).toCurrency()
                                    : QString());
    });
    m_monthView = new ChartsView(chart, page);
    m_monthView->setMinimumHeight(200);
    v->addWidget(m_monthView, 1);
    return page;
}

QWidget* ChartsTab::buildYearChart() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelJahresChart"));
    page->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto yearField = [page](const QString& name) {
        auto* e = new QLineEdit(QStringLiteral("2010"), page);
        e->setObjectName(name);
        // Digits only, typed or pasted.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
        e->setMaxLength(4);
        e->setFixedWidth(56);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    auto stepButton = [this, page](const QString& text, bool toField, int delta) {
        auto* b = button(text, page, QString());
        b->setFixedWidth(28);
        connect(b, &QPushButton::clicked, this, [this, toField, delta] { stepYear(toField, delta); });
        return b;
    };
    m_fromYear = yearField(QStringLiteral("EditVon"));
    m_toYear = yearField(QStringLiteral("EditBis"));
    row->addWidget(new QLabel(QStringLiteral("von:"), page));
    row->addWidget(stepButton(QStringLiteral("◀"), false, -1));
    row->addWidget(m_fromYear);
    row->addWidget(stepButton(QStringLiteral("▶"), false, +1));
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("bis:"), page));
    row->addWidget(stepButton(QStringLiteral("◀"), true, -1));
    row->addWidget(m_toYear);
    row->addWidget(stepButton(QStringLiteral("▶"), true, +1));
    row->addSpacing(10);
    m_yearRange = new QLabel(page);
    m_yearRange->setObjectName(QStringLiteral("LabelBisEinschliesslich"));
    row->addWidget(m_yearRange);
    row->addSpacing(10);
    m_yearFirst = new QLabel(page);
    m_yearFirst->setObjectName(QStringLiteral("LabelErstesJahr"));
    row->addWidget(m_yearFirst);
    row->addSpacing(16);
    m_yearTotal = new QLabel(page);
    m_yearTotal->setObjectName(QStringLiteral("LabelJahrGesamt"));
    QFont bold = m_yearTotal->font();
    bold.setBold(true);
    m_yearTotal->setFont(bold);
    row->addWidget(m_yearTotal);
    row->addStretch();
    auto* back = button(QStringLiteral("Zum Monats-Chart"), page, QStringLiteral("ButtonMonatsChart"));
    connect(back, &QPushButton::clicked, this, &ChartsTab::closeYearChart);
    row->addWidget(back);
    v->addLayout(row);
    for (QLineEdit* e : {m_fromYear, m_toYear})
        connect(e, &QLineEdit::textEdited, this, [this] { showYearChart(); });

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(new QLabel(QStringLiteral("Hauptkategorie:"), page));
    m_yearMain = readOnlyField(page, 160);
    m_yearMain->setObjectName(QStringLiteral("EditJahrHauptkategorie"));
    m_yearMain->setAlignment(Qt::AlignLeft);
    second->addWidget(m_yearMain);
    second->addWidget(new QLabel(QStringLiteral("Unterkategorie:"), page));
    m_yearSub = readOnlyField(page, 160);
    m_yearSub->setObjectName(QStringLiteral("EditJahrUnterkategorie"));
    m_yearSub->setAlignment(Qt::AlignLeft);
    second->addWidget(m_yearSub);
    second->addStretch();
    m_yearAverageBox = new QCheckBox(QStringLiteral("Durchschnitt pro Monat anzeigen"), page);
    m_yearAverageBox->setObjectName(QStringLiteral("CheckJahrDurchschnitt"));
    m_invertBox = new QCheckBox(QStringLiteral("Ausgaben invertiert Darstellen"), page);
    m_invertBox->setObjectName(QStringLiteral("CheckInvertiert"));
    for (QCheckBox* c : {m_yearAverageBox, m_invertBox}) {
        connect(c, &QCheckBox::toggled, this, [this] { showYearChart(); });
        second->addWidget(c);
    }
    v->addLayout(second);

    QChart* chart = plainChart();
    auto* bars = new QBarSeries;
    m_yearBars = new QBarSet(QStringLiteral("Summe"));
    bars->append(m_yearBars);
    bars->setBarWidth(0.6);
    chart->addSeries(bars);
    m_yearAverage = new QLineSeries;
    QPen pen(kAverageLine);
    pen.setWidth(2);
    m_yearAverage->setPen(pen);
    m_yearAverage->setPointsVisible(true);
    chart->addSeries(m_yearAverage);
    auto* yearsAxis = new QBarCategoryAxis;
    auto* values = new QValueAxis;
    values->setTitleText(QStringLiteral("Summe"));
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(yearsAxis, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{bars, m_yearAverage}) {
        s->attachAxis(yearsAxis);
        s->attachAxis(values);
    }
    m_yearView = new ChartsView(chart, page);
    m_yearView->setMinimumHeight(200);
    v->addWidget(m_yearView, 1);
    return page;
}

// ---- the part's life ----------------------------------------------------------------------

void ChartsTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    auto follow = [this] {
        m_dirty = true;
        if (isVisible())
            scheduleRefresh();
    };
    connect(m_session, &BookSession::viewChanged, this, [this, follow](ViewChanges what) {
        // A month or year view and the period redraw the charts.
        if (what & (ViewChange::Period | ViewChange::PeriodKind))
            follow();
        if ((what & ViewChange::Selection) && yearChartOpen()) {
            const CategorySelection& sel = m_session->view().selection;
            setYearCategory(sel.all ? QString() : sel.main, sel.level == 3 ? sel.sub : QString());
        }
    });
    connect(m_session, &BookSession::bookingsChanged, this, follow);
    connect(m_session, &BookSession::indexReady, this, follow);
    connect(m_session, &BookSession::categoriesChanged, this, follow);
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testFlag(BookChange::Favourites))
            reloadFavourites();
    });
    QWidget* window = context.window() ? context.window() : this;
    m_favouritesDialog = new ChartFavouritesDialog(window);
    if (QAction* a = context.menuAction(QStringLiteral("MenuChartFavoriten"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &ChartsTab::editFavourites);
    }
}

void ChartsTab::bookOpened() {
    reloadFavourites();
    m_yearsChosen = false;
    m_fromYear->setText(QStringLiteral("2010"));
    m_toYear->setText(QStringLiteral("2010"));
    m_yearMain->clear();
    m_yearSub->clear();
    m_month = MonthTarget();
    m_dirty = true;
    if (isVisible())
        scheduleRefresh();
}

void ChartsTab::bookClosing() {
    m_incomeSeries->clear();
    m_expenseSeries->clear();
    m_list->clear();
    m_favourites->clear();
    m_pies[0] = m_pies[1] = PieState();
}

void ChartsTab::shown() {
    if (!ready())
        return;
    // On entering, the months count up to the chosen one in the running year.
    {
        const QSignalBlocker quiet(m_upToMonth);
        m_upToMonth->setChecked(m_session->view().year == Clock::today().year());
    }
    refresh();
}

void ChartsTab::hidden() {}

bool ChartsTab::ready() const {
    return m_session && m_session->isOpen();
}

Charts::Source ChartsTab::source() const {
    return Charts::Source(m_session->book(),
                          m_session->isIndexReady() ? &m_session->bookingIndex() : nullptr);
}

Charts::Filter ChartsTab::filter() const {
    const ViewState& v = m_session->view();
    Charts::Filter f;
    f.year = v.year;
    f.month = v.month;
    f.monthMode = v.periodKind == 0;
    // The pies ignore it in month mode; the month chart still ends at the month.
    f.upToMonth = m_upToMonth->isChecked();
    f.kind = m_kind;
    f.netting = m_netting->isChecked();
    return f;
}

void ChartsTab::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending && isVisible())
            refresh();
        m_refreshPending = false;
    });
}

QVector<ChartPrint::Page> ChartsTab::chartPages() const {
    QVector<ChartPrint::Page> pages;
    if (!ready())
        return pages;
    QStringList filters;
    const int kind = m_kind == Charts::BookingKind::Fixed ? 1 : m_kind == Charts::BookingKind::OneOff ? 2 : 0;
    filters << m_kindButtons[kind]->text();
    if (m_netting->isChecked())
        filters << m_netting->text();
    if (m_upToMonth->isChecked())
        filters << m_upToMonth->text() + QLatin1Char(' ') + m_periodLabel->text();
    const QString filterLine = QStringLiteral("Auswahl: ") + filters.join(QStringLiteral(", "));
    for (bool income : {true, false}) {
        ChartPrint::Page page;
        page.title = (income ? QStringLiteral("Einnahmen ") : QStringLiteral("Ausgaben ")) +
                     periodText(false) + QStringLiteral(" / ") + m_pieLabel[income]->text();
        page.lines << (income ? QStringLiteral("Einnahmen gesamt: ") : QStringLiteral("Ausgaben gesamt: ")) +
                          m_totalField[income]->text()
                   << filterLine;
        page.view = m_pieView[income];
        pages << page;
    }
    ChartPrint::Page lower;
    if (yearChartOpen()) {
        lower.title = QStringLiteral("Jahres-Chart ") + m_fromYear->text() + QStringLiteral(" - ") +
                      m_toYear->text() + QStringLiteral(" / ") + m_yearMain->text();
        if (!m_yearSub->text().isEmpty())
            lower.title += QStringLiteral(" / ") + m_yearSub->text();
        lower.lines << m_yearRange->text() + QStringLiteral("  ") + m_yearFirst->text()
                    << m_yearTotal->text();
        lower.view = m_yearView;
    } else {
        lower.title = m_monthCaption->text() + QStringLiteral(" / ") + m_monthMain->text();
        if (!m_monthSub->text().isEmpty())
            lower.title += QStringLiteral(" / ") + m_monthSub->text();
        lower.lines << m_averageCaption->text() << filterLine;
        lower.view = m_monthView;
    }
    pages << lower;
    return pages;
}

void ChartsTab::printView() {
    if (!ready())
        return;
    ReportPrinter::run(ChartPrint::report(QStringLiteral("Charts ") + periodText(false), chartPages()),
                       window());
}

bool ChartsTab::saveChartPicture(int index) {
    const QVector<ChartPrint::Page> pages = chartPages();
    if (index < 0 || index >= pages.size())
        return false;
    QString filter = QStringLiteral("PNG-Bild (*.png)");
    QString path = ExportFiles::choose(
        window(), QStringLiteral("Bild speichern"),
        QDir(ExportFiles::folder())
            .filePath(ExportFiles::fileName(pages.at(index).title, QStringLiteral(".png"))),
        {filter}, &filter);
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!ChartPrint::picture(pages.at(index)).save(&buffer, "PNG") ||
        !TextFile::writeWhole(path, bytes, &reason)) {
        Messages::error(QStringLiteral("Das Bild \"") + path +
                        QStringLiteral("\" konnte nicht gespeichert werden: ") + reason);
        return false;
    }
    ExportFiles::rememberFolder(path);
    return true;
}

QString ChartsTab::periodText(bool shortMonth) const {
    const ViewState& v = m_session->view();
    if (v.periodKind == 0)
        return (shortMonth ? Charts::shortMonthName(v.month) : Bookings::monthName(v.month)) +
               QLatin1Char(' ') + QString::number(v.year);
    return QStringLiteral("Jahr ") + QString::number(v.year);
}

// ---- pies ----------------------------------------------------------------------------------

void ChartsTab::refresh() {
    m_refreshPending = false;
    if (!ready())
        return;
    // A big book's sums wait for its bookings to be read; reading them by SQL here would
    // hold up the window.
    m_session->refreshIfChangedExternally();
    if (m_session->isIndexLoading()) {
        WaitNotice::show(this);
        return;
    }
    WaitNotice::hide(this);
    m_dirty = false;
    try {
        const Charts::Source src = source();
        const Charts::Filter f = filter();
        // The favourite's side is drawn last, so its caption and list are shown.
        const int fav = m_favourites->currentIndex();
        const bool lastSide = fav >= 0 ? m_favourites->itemData(fav, Qt::UserRole + 1).toBool() : false;
        for (bool income : {!lastSide, lastSide}) {
            m_pies[income] = PieState();
            m_pies[income].pie = Charts::mainPie(src, f, income);
            showPie(income);
        }
        m_side = lastSide;
        showList(m_side);
        showTotals();
        MonthTarget target;
        if (fav >= 0) {
            target = {true, m_favourites->itemText(fav).trimmed(), QString(), lastSide};
        } else if (!m_pies[m_side].pie.slices.isEmpty()) {
            target = {true, m_pies[m_side].pie.slices.last().name, QString(), m_side};
        }
        showMonthChart(target);
        if (yearChartOpen())
            showYearChart();
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void ChartsTab::drawMainPie(bool income) {
    if (!ready())
        return;
    try {
        m_pies[income] = PieState();
        m_pies[income].pie = Charts::mainPie(source(), filter(), income);
        m_side = income;
        showPie(income);
        showList(income);
        showTotals();
        // The month chart: the favourite when it is of this side, else the last slice.
        const int fav = m_favourites->currentIndex();
        MonthTarget target;
        if (fav >= 0 && m_favourites->itemData(fav, Qt::UserRole + 1).toBool() == income)
            target = {true, m_favourites->itemText(fav).trimmed(), QString(), income};
        else if (!m_pies[income].pie.slices.isEmpty())
            target = {true, m_pies[income].pie.slices.last().name, QString(), income};
        showMonthChart(target);
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void ChartsTab::clickSlice(bool income, const QString& name) {
    if (!ready() || name.isEmpty())
        return;
    try {
        PieState& state = m_pies[income];
        m_side = income;
        const Charts::Source src = source();
        if (!state.drilled) {
            PieState sub;
            sub.drilled = true;
            sub.main = name;
            sub.mainKey = src.mainNumber(name);
            sub.pie = Charts::subPie(src, filter(), income, sub.mainKey);
            state = sub;
            showPie(income);
            showList(income);
            showTotals();
            showMonthChart({true, name, QString(), income});
        } else {
            showList(income);
            showMonthChart({true, state.main, name, income});
        }
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void ChartsTab::clickListEntry(const QString& name) {
    clickSlice(m_side, name.trimmed());
}

void ChartsTab::backToMain(bool income) {
    drawMainPie(income);
}

void ChartsTab::levelBack() {
    if (m_pies[m_side].drilled)
        backToMain(m_side);
}

void ChartsTab::showPie(bool income) {
    const PieState& state = m_pies[income];
    QPieSeries* series = pieSeries(income);
    series->clear();
    const double total = std::abs(state.pie.total.toDouble());
    for (const Charts::Slice& s : state.pie.slices) {
        const double value = std::abs(s.sum.toDouble());
        QPieSlice* slice = series->append(s.name, value);
        const QColor colour = sliceColours().at(int(series->count() - 1) % sliceColours().size());
        slice->setColor(colour);
        slice->setBorderColor(Qt::white);
        slice->setProperty("name", s.name);
        slice->setProperty("amount", s.sum.toCurrency());
        // Small slices keep their name for the tooltip; labels would overlap.
        slice->setLabelVisible(total > 0 && value / total >= 0.04);
        slice->setLabelArmLengthFactor(0.12);
    }
    m_pieLabel[income]->setText(state.drilled ? QStringLiteral("Unterkategorien von: ") + state.main
                                              : QStringLiteral("Hauptkategorien"));
    m_pieBack[income]->setVisible(state.drilled);
    m_levelBack->setEnabled(m_pies[m_side].drilled);
}

void ChartsTab::showList(bool income) {
    const PieState& state = m_pies[income];
    m_listHeading->setText(state.drilled ? QStringLiteral("Unterkategorien von: ") + state.main
                                         : (income ? QStringLiteral("Hauptkategorien Einnahmen")
                                                   : QStringLiteral("Hauptkategorien Ausgaben")));
    m_headingIncome = income;
    paintListHeading();
    m_list->clear();
    for (const Charts::Slice& s : state.pie.slices) {
        auto* item = new QTreeWidgetItem(m_list, {QLatin1Char(' ') + s.name, s.sum.toCurrency()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_levelBack->setEnabled(state.drilled);
    m_periodCaption->setText(periodText(false));
    // The months the pies cover.
    const ViewState& v = m_session->view();
    m_periodLabel->setText(v.periodKind == 0
                               ? QStringLiteral("(") + Bookings::monthName(v.month) + QLatin1Char(')')
                               : QStringLiteral("(Jan. – ") +
                                     Charts::shortMonthName(m_upToMonth->isChecked() ? v.month : 12) +
                                     QLatin1Char(')'));
}

void ChartsTab::showTotals() {
    for (bool income : {false, true}) {
        m_totalField[income]->setText(m_pies[income].pie.total.toCurrency());
        m_piePeriod[income]->setText(periodText(true));
    }
    if (!m_pies[0].drilled && !m_pies[1].drilled) {
        const Money sum = m_pies[1].pie.total + m_pies[0].pie.total;
        m_grandTotal->setText(sum.toCurrency());
        paint(m_grandTotal, sum.isNegative() ? kLightRed : kLightGreen);
    }
    colourTotals();
}

void ChartsTab::paintListHeading() {
    // The caption is in the highlight colour, kept readable on its light green or red.
    if (m_listHeading->text().isEmpty())
        return;
    const QColor bg = m_headingIncome ? kLightGreen : kLightRed;
    paint(m_listHeading, bg, Appearance::readableOn(Appearance::highlight(), bg));
}

void ChartsTab::colourTotals() {
    for (bool income : {false, true}) {
        if (m_kind == Charts::BookingKind::Fixed)
            paint(m_totalField[income], income ? kLightGreen : kLightRed);
        else
            unpaint(m_totalField[income]);
    }
}

void ChartsTab::showFailure(const QString& reason) {
    m_incomeSeries->clear();
    m_expenseSeries->clear();
    m_list->clear();
    for (QLineEdit* e : {m_totalField[0], m_totalField[1], m_grandTotal}) {
        e->setText(notAvailable());
        unpaint(e);
    }
    m_monthBars->remove(0, m_monthBars->count());
    m_averageLine->clear();
    m_averageCaption->setText(QStringLiteral("n.v.  (") + reason + QLatin1Char(')'));
}

void ChartsTab::selectInList(const QString& name) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->text(0).trimmed() == name) {
            m_list->setCurrentItem(item);
            return;
        }
    }
    m_list->clearSelection();
}

// ---- filters -------------------------------------------------------------------------------

void ChartsTab::setKind(Charts::BookingKind kind) {
    m_kind = kind;
    m_kindButtons[kind == Charts::BookingKind::Fixed    ? 1
                  : kind == Charts::BookingKind::OneOff ? 2
                                                        : 0]
        ->setChecked(true);
    refresh();
}

void ChartsTab::setNetting(bool on) {
    if (m_netting->isChecked() != on) {
        m_netting->setChecked(on); // comes back here through toggled
        return;
    }
    refresh();
}

void ChartsTab::setUpToMonth(bool on) {
    if (m_upToMonth->isChecked() != on) {
        m_upToMonth->setChecked(on);
        return;
    }
    refresh();
}

void ChartsTab::setShowAverage(bool on) {
    if (m_showAverage->isChecked() != on) {
        m_showAverage->setChecked(on);
        return;
    }
    // Shown or hidden without computing anew.
    m_averageLine->setVisible(on && m_monthData.hasAverage());
}

// ---- month chart ---------------------------------------------------------------------------

void ChartsTab::showMonthChart(const MonthTarget& target) {
    m_month = target;
    m_monthData = Charts::MonthChart();
    m_monthBars->remove(0, m_monthBars->count());
    m_averageLine->clear();
    auto* axis = qobject_cast<QBarCategoryAxis*>(m_monthView->chart()->axes(Qt::Horizontal).value(0));
    auto* values = qobject_cast<QValueAxis*>(m_monthView->chart()->axes(Qt::Vertical).value(0));
    m_monthMain->setText(target.main);
    m_monthSub->setText(target.sub);
    const Charts::Source src = source();
    const qint64 mainKey = target.valid ? src.mainNumber(target.main) : 0;
    if (mainKey == 0) {
        // No category, or a favourite whose category is gone.
        axis->clear();
        fitAxis(values, 0, 1);
        m_monthCaption->setText(QString());
        m_averageCaption->setText(target.valid ? QStringLiteral("Die Kategorie \"") + target.main +
                                                     QStringLiteral("\" gibt es nicht (mehr).")
                                               : QString());
        for (QWidget* w : std::initializer_list<QWidget*>{m_monthMain, m_monthSub, m_averageCaption})
            unpaint(w);
        return;
    }
    std::optional<qint64> subKey;
    if (!target.sub.isEmpty())
        subKey = src.subNumber(mainKey, target.sub);
    const Charts::Filter f = filter();
    m_monthData = Charts::monthChart(src, f, mainKey, subKey, target.income);
    const int n = int(m_monthData.bars.size());
    m_monthCaption->setText(QString::number(n) + QStringLiteral(" Monate vom Jahr ") +
                            QString::number(f.year));
    axis->clear();
    axis->append(Charts::shortMonthNames().mid(0, n));
    double low = 0, high = 0;
    for (const Money& m : m_monthData.bars) {
        m_monthBars->append(m.toDouble());
        low = std::min(low, m.toDouble());
        high = std::max(high, m.toDouble());
    }
    const bool positive = m_monthData.total.raw() > 0;
    m_monthBars->setColor(positive ? kIncomeBar : kExpenseBar);
    m_monthBars->setBorderColor(positive ? kIncomeBar.darker(120) : kExpenseBar.darker(120));
    if (m_monthData.hasAverage()) {
        const double avg = m_monthData.average.toDouble();
        m_averageLine->append(-0.5, avg);
        m_averageLine->append(n - 0.5, avg);
        low = std::min(low, avg);
        high = std::max(high, avg);
    }
    m_averageLine->setVisible(m_showAverage->isChecked() && m_monthData.hasAverage());
    fitAxis(values, low, high);
    showMonthAverage();
    for (QWidget* w : std::initializer_list<QWidget*>{m_monthMain, m_monthSub, m_averageCaption})
        paint(w, positive ? kLightGreen : kLightRed);
    selectInList(target.sub.isEmpty() ? target.main : target.sub);
}

void ChartsTab::showMonthAverage() {
    const Charts::MonthChart& c = m_monthData;
    QString text = c.total.toCurrency();
    if (!c.hasAverage()) {
        // January with the months up to the running one: no month has passed yet.
        text += QStringLiteral("  /  (noch kein Ø: der erste Monat läuft noch)");
    } else {
        text += QStringLiteral("  /  (Ø für ") + QString::number(c.averageMonths) +
                QStringLiteral(" Monate) ") + c.average.toCurrency();
        if (c.withoutRunningMonth)
            text += QStringLiteral("  (exclusive letzter Monat)");
    }
    m_averageCaption->setText(text);
}

// ---- favourites ----------------------------------------------------------------------------

void ChartsTab::reloadFavourites() {
    const qint64 current = m_favourites->currentIndex() >= 0 ? m_favourites->currentData().toLongLong() : 0;
    const QSignalBlocker quiet(m_favourites);
    m_favourites->clear();
    if (!ready())
        return;
    for (const ChartFavourites::Favourite& f : ChartFavourites::list(m_session->book())) {
        m_favourites->addItem(QLatin1Char(' ') + f.name, f.id);
        m_favourites->setItemData(m_favourites->count() - 1, f.income, Qt::UserRole + 1);
    }
    const int again = m_favourites->findData(current);
    m_favourites->setCurrentIndex(again >= 0 ? again : (m_favourites->count() > 0 ? 0 : -1));
}

void ChartsTab::chooseFavourite(int index) {
    if (index < 0 || index >= m_favourites->count())
        return;
    m_favourites->setCurrentIndex(index);
    refresh();
}

void ChartsTab::addFavourite(const QString& name) {
    if (!ready() || name.trimmed().isEmpty())
        return;
    const QString trimmed = name.trimmed();
    if (!Messages::confirm(QStringLiteral("Soll  \"") + trimmed +
                           QStringLiteral("\"  Als Favorit hinzugefügt werden ?")))
        return;
    const bool income = m_listHeading->text().contains(QLatin1String("Einnahmen"));
    if (!ChartFavourites::add(m_session->book(), trimmed, income))
        Messages::information(QStringLiteral("\"") + trimmed + QStringLiteral("\" ist schon ein Favorit."));
}

void ChartsTab::categoryListMenu(const QPoint& pos) {
    QTreeWidgetItem* item = m_list->itemAt(pos);
    const QString heading = m_listHeading->text();
    const bool mains =
        heading.contains(QLatin1String("Einnahmen")) || heading.contains(QLatin1String("Ausgaben"));
    QMenu menu(this);
    if (item && mains) {
        const QString name = item->text(0).trimmed();
        QAction* a = menu.addAction(QStringLiteral("Als Favorit setzen: \"") + name + QLatin1Char('"'));
        connect(a, &QAction::triggered, this, [this, name] { addFavourite(name); });
    } else {
        menu.addAction(QStringLiteral("Favorit setzen (nur Hauptkategorien)"))->setEnabled(false);
    }
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

void ChartsTab::editFavourites() {
    if (!ready() || !m_favouritesDialog)
        return;
    m_favouritesDialog->setBook(&m_session->book());
    m_favouritesDialog->reload();
    if (QWidget* w = m_context ? m_context->window() : nullptr)
        m_favouritesDialog->move(w->pos() + QPoint(800, 260));
    OnTopSuspend guard;
    m_favouritesDialog->exec();
}

// ---- year chart ----------------------------------------------------------------------------

bool ChartsTab::yearChartOpen() const {
    return m_lower->currentIndex() == 1;
}

void ChartsTab::openYearChart() {
    if (!ready())
        return;
    m_lower->setCurrentIndex(1);
    if (!m_yearsChosen) {
        // The first opening: the years up to now and the chosen favourite.
        m_yearsChosen = true;
        try {
            const auto [from, to] = Charts::initialYears(source(), Clock::today());
            m_fromYear->setText(QString::number(from));
            m_toYear->setText(QString::number(to));
        } catch (const DbError&) {
        }
        const int fav = m_favourites->currentIndex();
        m_yearMain->setText(fav >= 0 ? m_favourites->itemText(fav).trimmed() : QString());
        m_yearSub->clear();
    }
    showYearChart();
}

void ChartsTab::closeYearChart() {
    m_lower->setCurrentIndex(0);
}

void ChartsTab::setYears(int from, int to) {
    m_fromYear->setText(QString::number(from));
    m_toYear->setText(QString::number(to));
    showYearChart();
}

void ChartsTab::stepYear(bool toField, int delta) {
    if (!isYear(m_fromYear->text()) || !isYear(m_toYear->text()))
        return;
    int from = m_fromYear->text().toInt(), to = m_toYear->text().toInt();
    const QDate today = Clock::today();
    const int lastYear = today.month() == 1 ? today.year() - 1 : today.year();
    if (toField) {
        to = std::min(to + delta, lastYear);
        // The range never closes: von moves back with bis.
        if (to <= from)
            from = to - 1;
    } else {
        from += delta;
        if (from >= to)
            return;
    }
    if (from < 1000)
        return;
    setYears(from, to);
}

void ChartsTab::setYearCategory(const QString& main, const QString& sub) {
    m_yearMain->setText(main);
    m_yearSub->setText(main.isEmpty() ? QString() : sub);
    showYearChart();
}

void ChartsTab::showYearChart() {
    m_yearBars->remove(0, m_yearBars->count());
    m_yearAverage->clear();
    auto* axis = qobject_cast<QBarCategoryAxis*>(m_yearView->chart()->axes(Qt::Horizontal).value(0));
    auto* values = qobject_cast<QValueAxis*>(m_yearView->chart()->axes(Qt::Vertical).value(0));
    axis->clear();
    fitAxis(values, 0, 1);
    const QDate today = Clock::today();
    const QString toText = m_toYear->text();
    if (isYear(toText)) {
        const QString month = toText.toInt() == today.year() && today.month() != 1
                                  ? Bookings::monthName(today.month() - 1)
                                  : QStringLiteral("Dezember");
        m_yearRange->setText(toText + QStringLiteral(" bis einschließlich ") + month);
    } else {
        m_yearRange->clear();
    }
    m_yearFirst->clear();
    m_yearTotal->clear();
    for (QWidget* w : {static_cast<QWidget*>(m_yearMain), static_cast<QWidget*>(m_yearSub)})
        unpaint(w);
    if (!ready() || !isYear(m_fromYear->text()) || !isYear(toText) || m_yearMain->text().isEmpty())
        return;
    try {
        const Charts::Source src = source();
        const qint64 mainKey = src.mainNumber(m_yearMain->text());
        if (mainKey == 0)
            return;
        std::optional<qint64> subKey;
        if (!m_yearSub->text().isEmpty())
            subKey = src.subNumber(mainKey, m_yearSub->text());
        const int from = m_fromYear->text().toInt(), to = toText.toInt();
        const Charts::YearChart c = Charts::yearChart(src, mainKey, subKey, from, to, today);
        m_yearFirst->setText(
            c.firstMonth > 0
                ? QStringLiteral("(") + QString::number(from) + QStringLiteral(" / ") +
                      QString::number(12 - (c.firstMonth - 1)) + QStringLiteral(" Monate / ab ") +
                      Charts::shortMonthName(c.firstMonth) + QLatin1Char(')')
                : QStringLiteral("(") + QString::number(from) + QStringLiteral(" / 0 Monate)"));
        const bool invert = m_invertBox->isChecked();
        const auto shown = [invert](Money m) {
            return invert && m.isNegative() ? -m.toDouble() : m.toDouble();
        };
        QStringList years;
        double low = 0, high = 0;
        for (int i = 0; i < c.points.size(); ++i) {
            const Charts::YearPoint& p = c.points.at(i);
            years << QString::number(p.year);
            const double v = shown(p.sum);
            m_yearBars->append(v);
            low = std::min(low, v);
            high = std::max(high, v);
            if (m_yearAverageBox->isChecked() && p.perMonth) {
                const double a = shown(*p.perMonth);
                m_yearAverage->append(i, a);
                low = std::min(low, a);
                high = std::max(high, a);
            }
        }
        axis->append(years);
        fitAxis(values, low, high);
        const bool income = !c.total.isNegative();
        m_yearBars->setColor(income ? kIncomeBar : kExpenseBar);
        m_yearBars->setBorderColor(income ? kIncomeBar.darker(120) : kExpenseBar.darker(120));
        m_yearTotal->setText(
            (income ? QStringLiteral("Einnahmen / ges. ") : QStringLiteral("Ausgaben / ges. ")) +
            c.total.toCurrency());
        for (QWidget* w : {static_cast<QWidget*>(m_yearMain), static_cast<QWidget*>(m_yearSub)})
            paint(w, income ? kLightGreen : kLightRed);
    } catch (const DbError& e) {
        m_yearTotal->setText(QStringLiteral("n.v.  (") + e.message() + QLatin1Char(')'));
    }
}

bool ChartsTab::eventFilter(QObject* watched, QEvent* e) {
    // The period label beside "nur bis Monat" switches it too.
    if (watched == m_periodLabel && e->type() == QEvent::MouseButtonRelease)
        m_upToMonth->toggle();
    return MainPart::eventFilter(watched, e);
}
