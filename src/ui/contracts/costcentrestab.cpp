#include "costcentrestab.h"

#include "app/clock.h"
#include "app/notavailable.h"
#include "app/settings.h"
#include "autobookingatexit.h"
#include "companiestab.h"
#include "contractenddialog.h"
#include "contractgrid.h"
#include "contracts/fixedcosts.h"
#include "contractwidgets.h"
#include "costcentreeditdialog.h"
#include "listnavigator.h"
#include "newcostcentredialog.h"
#include "serieschangedialog.h"
#include "ui/bookings/bookingstab.h"
#include "ui/categories/categorypanel.h"
#include "ui/common/appearance.h"
#include "ui/common/documentbox.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ContractWidgets;

namespace {

enum PaymentColumn { ColDatum, ColSumme };
enum WatchColumn {
    WBegin,
    WEnde,
    WKuendigung,
    WMonat,
    WJahr,
    WTimer,
    WName,
    WNummer,
    WZyklus,
    WFirma,
};

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QLineEdit* readOnlyLine(QWidget* parent, const QString& name) {
    auto* l = new QLineEdit(parent);
    l->setReadOnly(true);
    l->setObjectName(name);
    Appearance::instance().addData(l);
    return l;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

CostCentresTab::CostCentresTab(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("TabKostenstellen"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(10);

    // The list with its navigation and switches.
    auto* listHost = new QWidget(this);
    m_listHost = listHost;
    listHost->setFixedWidth(250);
    auto* listColumn = new QVBoxLayout(listHost);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    auto* listTitle = new QLabel(QStringLiteral("Kostenstellen:"), listHost);
    Appearance::instance().addHeading(listTitle);
    listColumn->addWidget(listTitle);
    m_list = new QListWidget(listHost);
    Appearance::instance().addSelectionList(m_list);
    m_list->setObjectName(QStringLiteral("ListKostenstellen"));
    m_list->setToolTip(QStringLiteral("Dbl.Klick - alle Kostenstellen anzeigen"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    listColumn->addWidget(m_list, 1);
    m_navigator = new ListNavigator(m_list, listHost);
    listColumn->addWidget(m_navigator);
    m_hideInactive = new QCheckBox(QStringLiteral("inaktive ausblenden"), listHost);
    m_hideInactive->setObjectName(QStringLiteral("CheckInaktiveAusblenden"));
    listColumn->addWidget(m_hideInactive);
    m_showWatched = new QPushButton(QStringLiteral("Zeige überwachte Kostenstellen"), listHost);
    m_showWatched->setObjectName(QStringLiteral("ButtonUeberwachte"));
    listColumn->addWidget(m_showWatched);
    outer->addWidget(listHost);

    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);

    // ---- page 1: the shown cost centre -------------------------------------------------
    auto* details = new QWidget(m_stack);
    auto* dv = new QVBoxLayout(details);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->setSpacing(8);

    auto* data = new QGroupBox(QStringLiteral("Kostenstelle"), details);
    auto* grid = new QGridLayout(data);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    const struct {
        const char* key;
        const char* label;
        int row, column, span;
    } fields[] = {
        {"Beschreibung", "Kostenstelle:", 0, 0, 1},
        {"Kundennummer", "Kundennummer:", 1, 0, 1},
        {"Firma", "Vertrag bei Firma:", 1, 3, 1},
        {"Hauptkategorie", "Hauptkategorie:", 2, 0, 1},
        {"Unterkategorie", "Unterkategorie:", 2, 3, 1},
        {"Zahlungsweise", "Zahlungs-Zyklus:", 3, 0, 1},
        {"Vertragsbeginn", "Vertragsbeginn:", 4, 0, 1},
        {"Vertragsende", "Vertragsende:", 4, 3, 1},
        {"fruehstkuendigung", "frühst mögl.Kündig.:", 5, 0, 1},
        {"Laufzeittxt", "Infotext zu Kündigung:", 5, 3, 1},
    };
    for (const auto& f : fields) {
        QLineEdit* line = readOnlyLine(data, QStringLiteral("Edit") + QLatin1String(f.key));
        m_fields.insert(QLatin1String(f.key), line);
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), data), f.row, f.column);
        grid->addWidget(line, f.row, f.column + 1, 1, f.span);
    }
    m_fields.insert(QStringLiteral("kuendig"), readOnlyLine(data, QStringLiteral("EditKuendigMonatJahr")));
    m_fields.value(QStringLiteral("kuendig"))->setFixedWidth(90);
    m_fields.value(QStringLiteral("kuendig"))->setAlignment(Qt::AlignCenter);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addWidget(m_fields.value(QStringLiteral("fruehstkuendigung")), 1);
    cancelRow->addWidget(m_fields.value(QStringLiteral("kuendig")));
    grid->addLayout(cancelRow, 5, 1);
    m_state = new QLabel(QStringLiteral("aktiv"), data);
    m_state->setObjectName(QStringLiteral("PanelStatus"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setMinimumWidth(90);
    m_state->setFrameShape(QFrame::Panel);
    m_state->setFrameShadow(QFrame::Sunken);
    grid->addWidget(m_state, 0, 3);
    m_goCompany = new QPushButton(QStringLiteral("Go"), data);
    m_goCompany->setObjectName(QStringLiteral("ButtonGoFirma"));
    m_goCompany->setFixedWidth(44);
    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(m_fields.value(QStringLiteral("Firma")), 1);
    companyRow->addWidget(m_goCompany);
    grid->addLayout(companyRow, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 14);

    // The note sheet and the documents of the cost centre.
    m_noteButton = new QPushButton(CostCentres::noteButtonCaption(QString()), data);
    m_noteButton->setObjectName(QStringLiteral("ButtonMerkzettel"));
    m_noteButton->setEnabled(false);
    connect(m_noteButton, &QPushButton::clicked, this, [this] {
        if (m_shown && m_shown->merkzettelId > 0)
            Q_EMIT noteSheetRequested(m_shown->merkzettelId);
    });
    grid->addWidget(m_noteButton, 3, 3, 1, 2);
    m_documentsBox = new DocumentBox(DocumentBox::Kind::CostCentre, data);
    m_documentsBox->setObjectName(QStringLiteral("BoxUnterlagen"));
    connect(m_documentsBox, &DocumentBox::commandFinished, this, [this] { m_list->setFocus(); });
    grid->addWidget(m_documentsBox, 6, 0, 1, 5);
    dv->addWidget(data);

    // Remarks.
    auto* remarksHead = new QHBoxLayout;
    remarksHead->addWidget(boldLabel(QStringLiteral("Bemerkungen:"), details));
    auto* hint = new QLabel(QStringLiteral("(ins Memo klicken zum schreiben)"), details);
    Appearance::instance().addHint(hint);
    remarksHead->addWidget(hint);
    remarksHead->addStretch();
    m_saveRemarks = new QPushButton(QStringLiteral("Bem. Speichern"), details);
    m_saveRemarks->setObjectName(QStringLiteral("ButtonBemSpeichern"));
    m_saveRemarks->hide();
    remarksHead->addWidget(m_saveRemarks);
    dv->addLayout(remarksHead);
    m_remarks = new QPlainTextEdit(details);
    m_remarks->setObjectName(QStringLiteral("MemoBemerkungen"));
    m_remarks->setReadOnly(true);
    m_remarks->setFixedHeight(92);
    m_remarks->setContextMenuPolicy(Qt::CustomContextMenu);
    m_remarks->installEventFilter(this);
    m_remarks->viewport()->installEventFilter(this);
    dv->addWidget(m_remarks);

    // The bookings of the cost centre and the company box.
    auto* bookings = new QHBoxLayout;
    bookings->setSpacing(10);
    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(4);
    m_paymentsCaption = boldLabel(CostCentres::bookingsCaption(false), details);
    Appearance::instance().addHeading(m_paymentsCaption);
    m_paymentsCaption->setObjectName(QStringLiteral("LabelBuchungen"));
    gridColumn->addWidget(m_paymentsCaption);
    m_payments = new ContractGrid({QStringLiteral("Zahlungsdatum"), QStringLiteral("Summe")}, details);
    m_payments->setObjectName(QStringLiteral("GridZahlungen"));
    m_payments->setHeaderText(ColDatum, CostCentres::Payments::countHeader());
    m_payments->setHeaderText(ColSumme, CostCentres::Payments::totalHeader());
    m_payments->setColumnAlignment(ColSumme, Qt::AlignRight);
    m_payments->setColumnWidths({150, 160});
    m_payments->setFixedWidth(340);
    gridColumn->addWidget(m_payments, 1);
    bookings->addLayout(gridColumn);

    auto* companies = new QGroupBox(QStringLiteral("Firmen der Buchungen"), details);
    auto* cg = new QGridLayout(companies);
    cg->setVerticalSpacing(6);
    m_companyBox = new QComboBox(companies);
    m_companyBox->setObjectName(QStringLiteral("BoxFirmen"));
    m_companyFilter = new QPushButton(CostCentres::filterButtonCaption(false), companies);
    m_companyFilter->setObjectName(QStringLiteral("ButtonFirmenFilter"));
    m_reassign = new QCheckBox(QStringLiteral("Dieser Zahlung eine andere Firma zuordnen"), companies);
    m_reassign->setObjectName(QStringLiteral("CheckAndereFirma"));
    m_reassignDate = readOnlyLine(companies, QStringLiteral("EditZahlungDatum"));
    m_reassignAmount = readOnlyLine(companies, QStringLiteral("EditZahlungSumme"));
    m_reassignAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_reassignAmountCaption = new QLabel(CostCentres::amountCaption(false), companies);
    m_reassignDate->setEnabled(false);
    m_reassignAmount->setEnabled(false);
    cg->addWidget(m_companyBox, 0, 0, 1, 4);
    cg->addWidget(m_companyFilter, 1, 0, 1, 4);
    cg->addWidget(m_reassign, 2, 0, 1, 4);
    cg->addWidget(new QLabel(QStringLiteral("Datum:"), companies), 3, 0);
    cg->addWidget(m_reassignDate, 3, 1);
    cg->addWidget(m_reassignAmountCaption, 3, 2);
    cg->addWidget(m_reassignAmount, 3, 3);
    cg->setRowStretch(4, 1);
    cg->setColumnStretch(1, 1);
    cg->setColumnStretch(3, 1);
    bookings->addWidget(companies, 1);
    dv->addLayout(bookings, 1);
    m_stack->addWidget(details);

    // ---- page 2: the watched cost centres ------------------------------------------------
    auto* watch = new QWidget(m_stack);
    auto* wv = new QVBoxLayout(watch);
    wv->setContentsMargins(0, 0, 0, 0);
    wv->setSpacing(8);
    wv->addWidget(boldLabel(QStringLiteral("Überwachte Kostenstellen"), watch));
    m_watchGrid = new ContractGrid({QStringLiteral("Vertrag  Begin"), QStringLiteral("Vertrag   Ende"),
                                    QStringLiteral("Frühste Kündigung"), QStringLiteral("kündbar  Monat"),
                                    QStringLiteral("kündbar  Jahr"), QStringLiteral("Kündigung Timer"),
                                    QStringLiteral("Kostenstelle"), QStringLiteral("Kundennummer"),
                                    QStringLiteral("Zyklus"), QStringLiteral("Vertrag mit Firma")},
                                   watch);
    m_watchGrid->setObjectName(QStringLiteral("GridUeberwachte"));
    m_watchGrid->setWrapTitles(true);
    m_watchGrid->setHeaderText(WBegin, QStringLiteral("Anzahl"));
    m_watchGrid->setHeaderText(WNummer, QStringLiteral("(Selectierung im TreeView)"));
    for (int c : {WMonat, WJahr})
        m_watchGrid->setColumnAlignment(c, Qt::AlignHCenter);
    wv->addWidget(m_watchGrid, 1);

    auto* below = new QHBoxLayout;
    below->setSpacing(12);
    auto* info = new QGroupBox(QStringLiteral("Kostenstelle"), watch);
    auto* ig = new QGridLayout(info);
    const struct {
        const char* key;
        const char* label;
    } watchFields[] = {
        {"Beschreibung", "Kostenstelle:"},
        {"Hauptkategorie", "Hauptkategorie:"},
        {"Unterkategorie", "Unterkategorie:"},
        {"Laufzeittxt", "Infotext zu Kündigung:"},
    };
    int r = 0;
    for (const auto& f : watchFields) {
        QLineEdit* line = readOnlyLine(info, QStringLiteral("EditUeberwacht") + QLatin1String(f.key));
        m_watchFields.insert(QLatin1String(f.key), line);
        ig->addWidget(new QLabel(QString::fromUtf8(f.label), info), r, 0);
        ig->addWidget(line, r, 1);
        ++r;
    }
    m_watchNoteButton = new QPushButton(QStringLiteral("Zum Merkzettel: n.v."), info);
    m_watchNoteButton->setObjectName(QStringLiteral("ButtonUeberwachtMerkzettel"));
    m_watchNoteButton->setEnabled(false);
    connect(m_watchNoteButton, &QPushButton::clicked, this, [this] {
        const int row = m_watchGrid ? m_watchGrid->currentRow() : -1;
        if (row >= 0 && row < m_watchRows.size() && m_watchRows.at(row).merkzettelId > 0)
            Q_EMIT noteSheetRequested(m_watchRows.at(row).merkzettelId);
    });
    ig->addWidget(m_watchNoteButton, r, 0, 1, 2);
    ig->setRowStretch(r + 1, 1);
    ig->setColumnStretch(1, 1);
    below->addWidget(info, 1);

    auto* timer = new QGroupBox(QStringLiteral("Kündigungs-Timer"), watch);
    auto* tg = new QGridLayout(timer);
    m_calendar = new QCalendarWidget(timer);
    m_calendar->setObjectName(QStringLiteral("KalenderTimer"));
    m_calendar->setGridVisible(true);
    m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFixedSize(300, 200);
    tg->addWidget(m_calendar, 0, 0, 5, 1);
    const struct {
        const char* text;
        const char* hint;
        Intervals::CalendarStep step;
    } steps[] = {
        {"◀ Jahr", "ein Jahr zurück", Intervals::CalendarStep::YearBack},
        {"Jahr ▶", "ein Jahr vor", Intervals::CalendarStep::YearForward},
        {"◀ Mon.", "einen Monat zurück", Intervals::CalendarStep::MonthBack},
        {"Mon. ▶", "einen Monat vor", Intervals::CalendarStep::MonthForward},
    };
    auto* stepRow1 = new QHBoxLayout;
    auto* stepRow2 = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(steps[i].text), timer);
        b->setToolTip(QString::fromUtf8(steps[i].hint));
        (i < 2 ? stepRow1 : stepRow2)->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, s = steps[i].step] { stepCalendar(s); });
    }
    tg->addLayout(stepRow1, 0, 1);
    tg->addLayout(stepRow2, 1, 1);
    m_calendarDate = boldLabel(QString(), timer);
    m_calendarDate->setObjectName(QStringLiteral("LabelTimerDatum"));
    m_calendarDate->setAlignment(Qt::AlignCenter);
    tg->addWidget(m_calendarDate, 2, 1);
    m_timerButton = new QPushButton(QStringLiteral("Timer setzen"), timer);
    m_timerButton->setObjectName(QStringLiteral("ButtonTimer"));
    tg->addWidget(m_timerButton, 3, 1);
    auto* back = new QPushButton(QStringLiteral("zurück zu Kostenstellen"), timer);
    back->setObjectName(QStringLiteral("ButtonZurueckKostenstellen"));
    tg->addWidget(back, 4, 1);
    below->addWidget(timer);
    wv->addLayout(below);
    m_stack->addWidget(watch);

    // ---- popups ----------------------------------------------------------------------------
    m_listMenu = new QMenu(this);
    m_watchAction = m_listMenu->addAction(QStringLiteral("Zeige Überwachte"));
    m_noteAction = m_listMenu->addAction(CostCentres::noteMenuText(QString()));
    connect(m_noteAction, &QAction::triggered, this, [this] {
        if (m_shown && m_shown->merkzettelId > 0)
            Q_EMIT noteSheetRequested(m_shown->merkzettelId);
    });
    m_listMenu->addSeparator();
    m_newAction = m_listMenu->addAction(QStringLiteral("Neue Kostenstelle"));
    m_editAction = m_listMenu->addAction(QStringLiteral("Kostenstelle Ändern"));
    m_deleteAction = m_listMenu->addAction(QStringLiteral("Kostenstelle Löschen"));
    m_listMenu->addSeparator();
    m_endAction = m_listMenu->addAction(QStringLiteral("Vertragsende setzen"));
    m_gridMenu = new QMenu(this);
    m_changeAction = m_gridMenu->addAction(QStringLiteral("Summe/Datum ab: DATUM ändern"));
    m_deleteFromAction = m_gridMenu->addAction(QStringLiteral("Löschen ab: DATUM"));
    m_remarksMenu = new QMenu(this);
    QAction* saveRemarksAction = m_remarksMenu->addAction(QStringLiteral("Bemerkungen Speichern"));
    QAction* undoAction = m_remarksMenu->addAction(QStringLiteral("Undo"));
    QAction* cancelAction = m_remarksMenu->addAction(QStringLiteral("Abbrechen"));

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            showCostCentre(m_list->item(row)->text());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_filter = CostCentres::ListFilter();
        fillList();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_editingRemarks && !askAboutRemarks())
            return;
        listMenu()->exec(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_hideInactive, &QCheckBox::toggled, this, &CostCentresTab::setHideInactive);
    connect(m_showWatched, &QPushButton::clicked, this, &CostCentresTab::openWatchView);
    connect(m_goCompany, &QPushButton::clicked, this, &CostCentresTab::goToCompany);
    connect(m_saveRemarks, &QPushButton::clicked, this, &CostCentresTab::saveRemarks);
    connect(m_remarks, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!m_editingRemarks)
            return;
        m_remarksMenu->exec(m_remarks->viewport()->mapToGlobal(pos));
    });
    connect(saveRemarksAction, &QAction::triggered, this, &CostCentresTab::saveRemarks);
    connect(undoAction, &QAction::triggered, this, &CostCentresTab::undoRemarks);
    connect(cancelAction, &QAction::triggered, this, &CostCentresTab::cancelRemarks);
    connect(m_payments, &ContractGrid::currentRowChanged, this, &CostCentresTab::paymentRowChanged);
    connect(m_payments, &ContractGrid::menuRequested, this,
            [this](const QPoint& global) { gridMenu()->exec(global); });
    connect(m_changeAction, &QAction::triggered, this, &CostCentresTab::changeSeriesFromCursor);
    connect(m_deleteFromAction, &QAction::triggered, this, &CostCentresTab::deleteFromCursor);
    connect(m_companyFilter, &QPushButton::clicked, this, &CostCentresTab::toggleCompanyFilter);
    connect(m_companyBox, &QComboBox::activated, this, &CostCentresTab::companyChosen);
    connect(m_reassign, &QCheckBox::toggled, this, [this](bool on) {
        m_reassignDate->setEnabled(on);
        m_reassignAmount->setEnabled(on);
        paymentRowChanged(m_payments->currentRow());
    });
    connect(m_watchAction, &QAction::triggered, this, &CostCentresTab::openWatchView);
    connect(m_newAction, &QAction::triggered, this, &CostCentresTab::newCostCentre);
    connect(m_editAction, &QAction::triggered, this, &CostCentresTab::editCostCentre);
    connect(m_deleteAction, &QAction::triggered, this, &CostCentresTab::deleteCostCentre);
    connect(m_endAction, &QAction::triggered, this, &CostCentresTab::toggleContractEnd);
    connect(m_watchGrid, &ContractGrid::currentRowChanged, this, &CostCentresTab::watchRowChanged);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { updateCalendarLabel(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { updateCalendarLabel(); });
    connect(m_timerButton, &QPushButton::clicked, this, &CostCentresTab::toggleTimer);
    connect(back, &QPushButton::clicked, this, &CostCentresTab::closeWatchView);
    connect(m_watchGrid, &ContractGrid::menuRequested, this, [this](const QPoint& global) {
        QMenu menu(this);
        QAction* a = menu.addAction(m_timerButton->text());
        connect(a, &QAction::triggered, this, &CostCentresTab::toggleTimer);
        menu.exec(global);
    });
    showDetails(std::nullopt);
}

// ---- the part --------------------------------------------------------------------------

void CostCentresTab::build(MainWindowContext& context) {
    m_context = &context;
    m_session = &context.session();
    QWidget* window = context.window();
    m_documentsBox->setBook(&m_session->book());
    m_documentsBox->followChanges(m_session);
    m_wizard = new NewCostCentreDialog(window);
    m_wizard->setCategoryManager([this] { m_context->categoryPanel()->manageCategories(); });
    m_editDialog = new CostCentreEditDialog(window);
    m_endDialog = new ContractEndDialog(window);
    m_seriesDialog = new SeriesChangeDialog(window);

    // The extension of the payments when the program ends.
    m_autoBooking = new AutoBookingAtExit(m_session, window);
    context.addExitStep(AutoBookingAtExit::kExitOrder, [this] { m_autoBooking->run(true); });
    if (QMenu* menu = context.menu(QStringLiteral("MenuAutoBuchungen")))
        connect(m_session, &BookSession::closed, menu, [menu] { menu->setEnabled(false); });

    connect(context.categoryPanel()->tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeNodeChosen(item); });
    // "Gehe zu: <Kostenstelle>" and "Summe/Datum ab: " of the bookings.
    if (auto* bookings = context.find<BookingsTab>()) {
        connect(bookings, &BookingsTab::goToCostCentre, this, &CostCentresTab::goToCostCentre);
        connect(bookings, &BookingsTab::changeSeriesRequested, this, &CostCentresTab::changeSeries);
    }
    connect(m_session, &BookSession::changed, this, [this](BookChanges what) {
        if (what.testAnyFlags(BookChange::CostCentres | BookChange::Companies | BookChange::Categories |
                              BookChange::Bookings | BookChange::Notes | BookChange::Documents))
            refreshLater();
    });
    connect(m_session, &BookSession::closed, this, [this] {
        m_list->clear();
        showDetails(std::nullopt);
    });
}

Book* CostCentresTab::book() const {
    return m_session && m_session->isOpen() ? &m_session->book() : nullptr;
}

bool CostCentresTab::isCurrentTab() const {
    return m_context && m_context->currentTab() == objectName();
}

void CostCentresTab::bookOpened() {
    m_watchView = false;
    setWatchPage(false);
    m_filter = CostCentres::ListFilter();
    m_watchFilter = CostCentres::WatchFilter();
    m_editingRemarks = false;
    endRemarks(false);
    if (isCurrentTab())
        enterTab();
}

void CostCentresTab::bookClosing() {
    if (m_editingRemarks)
        askAboutRemarks();
    m_shown.reset();
    m_editingRemarks = false;
}

void CostCentresTab::shown() {
    enterTab();
}

void CostCentresTab::hidden() {
    if (m_editingRemarks)
        askAboutRemarks();
}

TreeUse CostCentresTab::treeUse() const {
    TreeUse use;
    use.mode = CategoryTreeOptions::Mode::CostCentres;
    use.focusAfterSubcategories = false;
    return use;
}

bool CostCentresTab::fillTree(QTreeWidget* tree) {
    Q_UNUSED(tree)
    if (m_context)
        m_context->categoryPanel()->setCostCentreOptions(m_watchView, m_hideInactive->isChecked());
    return false;
}

void CostCentresTab::rebuildTree() {
    if (!isCurrentTab())
        return;
    m_filling = true;
    fillTree(nullptr);
    m_context->categoryPanel()->readCategoryTree();
    m_filling = false;
}

void CostCentresTab::enterTab() {
    if (!book())
        return;
    if (m_watchView) {
        rebuildTree();
        fillWatchGrid();
        return;
    }
    m_filter = CostCentres::ListFilter();
    fillList();
    rebuildTree();
}

void CostCentresTab::treeNodeChosen(QTreeWidgetItem* item) {
    if (m_filling || !item || !isCurrentTab() || !book())
        return;
    const CategoryNode::Kind kind = CategoryPanel::nodeKind(item);
    const QString parentText = item->parent() ? item->parent()->text(0) : QString();
    if (m_watchView) {
        const auto f = CostCentres::watchFilterForNode(kind, item->text(0), parentText);
        if (!f)
            return;
        m_watchFilter = *f;
        fillWatchGrid();
        return;
    }
    const auto f =
        CostCentres::filterForNode(*book(), kind, item->text(0), parentText, m_hideInactive->isChecked());
    if (!f)
        return;
    m_filter = *f;
    fillList();
}

// ---- the list --------------------------------------------------------------------------

void CostCentresTab::fillList() {
    if (!book())
        return;
    m_filter.hideInactive = m_hideInactive->isChecked();
    const QStringList names = CostCentres::names(*book(), m_filter);
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    m_filling = false;
    updateStatus();
    showCostCentre(CostCentres::currentAfterRefill(names, Settings::instance().kostenstelle));
}

void CostCentresTab::updateStatus() {
    if (!book())
        return;
    m_statusText = CostCentres::overviewText(m_list->count(), CostCentres::count(*book()));
    if (isCurrentTab())
        m_context->setStatusText(StatusPanel::View, m_statusText);
}

void CostCentresTab::showCostCentre(const QString& name) {
    if (!book())
        return;
    // Changed remarks are kept or dropped before another cost centre is shown.
    if (m_editingRemarks)
        askAboutRemarks();
    int row = -1;
    for (int i = 0; i < m_list->count() && row < 0; ++i)
        if (m_list->item(i)->text() == name)
            row = i;
    m_filling = true;
    m_list->setCurrentRow(row);
    m_filling = false;
    if (!name.isEmpty())
        Settings::instance().kostenstelle = name;
    showDetails(name.isEmpty() ? std::nullopt : CostCentres::find(*book(), name));
}

void CostCentresTab::goToCostCentre(const QString& name) {
    if (!name.isEmpty())
        Settings::instance().kostenstelle = name;
    if (!m_context)
        return;
    if (isCurrentTab()) {
        if (m_watchView)
            closeWatchView();
        else
            enterTab();
    } else {
        m_watchView = false;
        setWatchPage(false);
        m_context->showTab(objectName());
    }
}

QString CostCentresTab::currentCostCentre() const {
    return m_shown ? m_shown->beschreibung : QString();
}

void CostCentresTab::setHideInactive(bool on) {
    Q_UNUSED(on)
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

void CostCentresTab::navigate(ListNavigation::Move how) {
    m_navigator->move(how);
}

QMenu* CostCentresTab::listMenu() {
    const bool shown = m_shown.has_value();
    m_newAction->setEnabled(book() != nullptr);
    m_editAction->setEnabled(shown);
    m_deleteAction->setEnabled(shown);
    m_endAction->setEnabled(shown);
    m_endAction->setText(shown && !m_shown->endlos ? QStringLiteral("Vertragsende aufheben")
                                                   : QStringLiteral("Vertragsende setzen"));
    const QString sheet =
        shown && book() ? CostCentres::noteSheetName(*book(), m_shown->merkzettelId) : QString();
    m_noteAction->setText(CostCentres::noteMenuText(sheet));
    m_noteAction->setEnabled(shown && m_shown->merkzettelId > 0 && !sheet.isEmpty());
    m_watchAction->setEnabled(book() != nullptr);
    return m_listMenu;
}

// ---- one cost centre ----------------------------------------------------------------------

void CostCentresTab::showDetails(const std::optional<CostCentres::CostCentre>& c) {
    m_shown = c;
    const CostCentres::CostCentre empty;
    const CostCentres::CostCentre& s = c ? *c : empty;
    m_fields.value(QStringLiteral("Beschreibung"))->setText(s.beschreibung);
    m_fields.value(QStringLiteral("Kundennummer"))->setText(s.kundennummer);
    m_fields.value(QStringLiteral("Firma"))->setText(s.firma);
    m_fields.value(QStringLiteral("Hauptkategorie"))->setText(s.hauptkategorie);
    m_fields.value(QStringLiteral("Unterkategorie"))->setText(s.unterkategorie);
    m_fields.value(QStringLiteral("Zahlungsweise"))->setText(s.zahlungsweise);
    m_fields.value(QStringLiteral("Vertragsbeginn"))->setText(dateText(s.vertragsbeginn));
    m_fields.value(QStringLiteral("Vertragsende"))->setText(dateText(s.vertragsende));
    m_fields.value(QStringLiteral("fruehstkuendigung"))->setText(dateText(s.fruehstkuendigung));
    m_fields.value(QStringLiteral("Laufzeittxt"))->setText(s.laufzeittxt);
    m_fields.value(QStringLiteral("kuendig"))->setText(CostCentres::cancellationText(s));
    for (QLineEdit* l : std::as_const(m_fields))
        l->setCursorPosition(0);
    m_remarks->setPlainText(s.infos);
    m_goCompany->setEnabled(c.has_value() && !s.firma.isEmpty());
    m_companyFiltered = false;
    m_companyFilter->setText(CostCentres::filterButtonCaption(false));
    m_reassign->setChecked(false);

    if (!c || !book()) {
        m_noteButton->setText(CostCentres::noteButtonCaption(QString()));
        m_noteButton->setEnabled(false);
        m_documentsBox->clear();
        m_paymentRows.clear();
        m_payments->clearRows();
        m_payments->setFooterText(ColDatum, QString());
        m_payments->setFooterText(ColSumme, QString());
        m_companyBox->clear();
        m_fields.value(QStringLiteral("Zahlungsweise"))->setStyleSheet(QString());
        m_state->setStyleSheet(QString());
        m_state->setText(QString());
        for (QLineEdit* l : std::as_const(m_fields))
            l->setEnabled(true);
        m_remarks->setEnabled(true);
        return;
    }
    const QString sheet = CostCentres::noteSheetName(*book(), s.merkzettelId);
    m_noteButton->setText(CostCentres::noteButtonCaption(sheet));
    m_noteButton->setEnabled(s.merkzettelId > 0 && !sheet.isEmpty());
    m_documentsBox->setOwner(Documents::forCostCentre(s.nr));

    m_companyBox->clear();
    for (const auto& [nr, name] : CostCentres::bookingCompanies(*book(), s.nr))
        m_companyBox->addItem(name, nr);
    m_companyBox->setCurrentIndex(m_companyBox->count() > 0 ? 0 : -1);

    m_paymentsCaption->setText(CostCentres::bookingsCaption(s.einnahmen));
    m_reassignAmountCaption->setText(CostCentres::amountCaption(s.einnahmen));
    const QColor colour = directionColour(s.einnahmen);
    setBackground(m_fields.value(QStringLiteral("Zahlungsweise")), colour);
    m_state->setText(CostCentres::stateText(s));
    setBackground(m_state, s.inaktiv ? QColor(192, 192, 192) : colour);
    // An inactive cost centre is shown greyed.
    for (const QString& key : m_fields.keys())
        m_fields.value(key)->setEnabled(!s.inaktiv);
    m_remarks->setEnabled(!s.inaktiv);
    showPayments(std::nullopt);
}

void CostCentresTab::showPayments(std::optional<qint64> adressenId, qint64 keepBooking) {
    if (!m_shown || !book())
        return;
    const ViewState& view = m_session->view();
    const CostCentres::Payments p =
        CostCentres::payments(*book(), m_shown->nr, view.month, view.year, adressenId);
    m_paymentRows = p.rows;
    QVector<QStringList> rows;
    QVector<QVariant> nrs;
    for (const CostCentres::Payment& row : p.rows) {
        rows.append({dateText(row.date), row.amount.toCurrency()});
        nrs.append(row.nr);
    }
    m_payments->setRows(rows, nrs);
    m_payments->setFooterText(ColDatum, QString::number(p.rows.size()));
    m_payments->setFooterText(ColSumme, p.total.toCurrency());
    const int keep = keepBooking ? m_payments->findRow(keepBooking) : -1;
    m_payments->setCurrentRow(keep >= 0 ? keep : p.cursor);
}

const CostCentres::Payment* CostCentresTab::currentPayment() const {
    const int row = m_payments->currentRow();
    return row >= 0 && row < m_paymentRows.size() ? &m_paymentRows.at(row) : nullptr;
}

void CostCentresTab::paymentRowChanged(int row) {
    Q_UNUSED(row)
    const CostCentres::Payment* p = currentPayment();
    if (m_reassign->isChecked() && p) {
        m_reassignDate->setText(dateText(p->date));
        m_reassignAmount->setText(p->amount.toCurrency());
    } else {
        m_reassignDate->clear();
        m_reassignAmount->clear();
    }
}

QMenu* CostCentresTab::gridMenu() {
    const CostCentres::Payment* p = currentPayment();
    const bool active = m_shown && !m_shown->inaktiv;
    m_changeAction->setText(p ? FixedCosts::changeMenuText(p->date)
                              : QStringLiteral("Summe/Datum ab: DATUM ändern"));
    m_deleteFromAction->setText(p ? CostCentres::deleteFromMenuText(p->date)
                                  : QStringLiteral("Löschen ab: DATUM"));
    // Without any booking the series can still be entered anew from a date.
    m_changeAction->setEnabled(active && (p || m_paymentRows.isEmpty()));
    m_deleteFromAction->setEnabled(active && p);
    return m_gridMenu;
}

void CostCentresTab::refreshLater() {
    m_refresh.request();
}

void CostCentresTab::refresh() {
    if (!book())
        return;
    if (m_watchView) {
        const int row = m_watchGrid->currentRow();
        fillWatchGrid(row >= 0 && row < m_watchRows.size() ? m_watchRows.at(row).nr : 0);
        return;
    }
    const CostCentres::Payment* p = currentPayment();
    const qint64 keep = p ? p->nr : 0;
    fillList();
    if (keep)
        showPayments(std::nullopt, keep);
}

// ---- commands --------------------------------------------------------------------------------

void CostCentresTab::newCostCentre() {
    if (!book())
        return;
    const CostCentres::WizardBlock block = CostCentres::wizardBlock(*book());
    if (!block.message.isEmpty()) {
        Messages::information(block.message);
        if (block.openCompanies)
            m_context->showTab(QStringLiteral("TabFirmen"));
        else
            m_context->categoryPanel()->manageCategories();
        return;
    }
    m_wizard->setBook(book());
    m_wizard->prepare(Settings::instance().firma, Clock::today());
    {
        OnTopSuspend guard;
        if (m_wizard->exec() != QDialog::Accepted)
            return;
    }
    Settings::instance().kostenstelle = m_wizard->result().beschreibung;
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

void CostCentresTab::editCostCentre() {
    if (!book() || !m_shown)
        return;
    const auto c = CostCentres::read(*book(), m_shown->nr);
    if (!c)
        return;
    m_editDialog->setBook(book());
    m_editDialog->prepare(*c);
    {
        OnTopSuspend guard;
        if (m_editDialog->exec() != QDialog::Accepted)
            return;
    }
    Settings::instance().kostenstelle = m_editDialog->savedName();
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

void CostCentresTab::deleteCostCentre() {
    if (!book() || !m_shown)
        return;
    const qint64 nr = m_shown->nr;
    if (const QString refusal = CostCentres::deleteRefusal(*book(), nr); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    if (!Messages::confirm(CostCentres::deleteQuestion(m_shown->beschreibung)))
        return;
    if (const QString refusal = CostCentres::remove(*book(), nr); !refusal.isEmpty()) {
        Messages::information(refusal);
        return;
    }
    Settings::instance().kostenstelle.clear();
    rebuildTree();
    m_filter = CostCentres::ListFilter();
    fillList();
}

void CostCentresTab::toggleContractEnd() {
    if (!book() || !m_shown)
        return;
    const auto c = CostCentres::read(*book(), m_shown->nr);
    if (!c)
        return;
    if (c->endlos) {
        m_endDialog->setBook(book());
        m_endDialog->prepare(*c, Clock::today());
        OnTopSuspend guard;
        if (m_endDialog->exec() != QDialog::Accepted)
            return;
    } else {
        if (!Messages::confirm(CostCentres::liftEndQuestion(c->beschreibung)))
            return;
        CostCentres::liftEnd(*book(), c->nr);
    }
    fillList();
}

void CostCentresTab::changeSeries(qint64 kundenNr, qint64 bookingNr) {
    if (!book())
        return;
    m_seriesDialog->setBook(book());
    if (!m_seriesDialog->prepare(kundenNr, bookingNr ? std::optional<qint64>(bookingNr) : std::nullopt,
                                 Clock::today()))
        return;
    OnTopSuspend guard;
    m_seriesDialog->exec();
}

void CostCentresTab::changeSeriesFromCursor() {
    if (!m_shown || m_shown->inaktiv)
        return;
    const CostCentres::Payment* p = currentPayment();
    changeSeries(m_shown->nr, p ? p->nr : 0);
    if (m_seriesDialog->result().ok)
        showCostCentre(m_shown->beschreibung);
}

void CostCentresTab::deleteFromCursor() {
    const CostCentres::Payment* p = currentPayment();
    if (!book() || !m_shown || m_shown->inaktiv || !p)
        return;
    if (!Messages::confirm(CostCentres::deleteFromQuestion(p->date)))
        return;
    CostCentres::deleteFrom(*book(), m_shown->nr, p->date);
    showCostCentre(m_shown->beschreibung);
}

void CostCentresTab::toggleCompanyFilter() {
    if (!m_shown)
        return;
    if (!m_companyFiltered) {
        if (m_companyBox->currentIndex() < 0)
            return;
        showPayments(m_companyBox->currentData().toLongLong());
    } else {
        showPayments(std::nullopt);
    }
    m_companyFiltered = !m_companyFiltered;
    m_companyFilter->setText(CostCentres::filterButtonCaption(m_companyFiltered));
}

void CostCentresTab::companyChosen(int index) {
    if (!book() || !m_shown || index < 0)
        return;
    if (!m_reassign->isChecked()) {
        m_companyFiltered = false;
        m_companyFilter->setText(CostCentres::filterButtonCaption(false));
        return;
    }
    const CostCentres::Payment* p = currentPayment();
    if (!p) {
        m_reassign->setChecked(false);
        return;
    }
    const CostCentres::Payment payment = *p;
    const qint64 adressenId = m_companyBox->itemData(index).toLongLong();
    m_asking = true;
    const bool ok = Messages::confirm(CostCentres::reassignQuestion(payment, m_companyBox->itemText(index)));
    m_asking = false;
    m_reassign->setChecked(false);
    if (!ok)
        return;
    CostCentres::reassignBooking(*book(), payment.nr, adressenId);
    showCostCentre(m_shown->beschreibung);
    showPayments(std::nullopt, payment.nr);
}

void CostCentresTab::goToCompany() {
    if (!m_shown || !m_context)
        return;
    if (auto* companies = qobject_cast<CompaniesTab*>(m_context->part(QStringLiteral("TabFirmen"))))
        companies->goToCompany(m_shown->firma);
}

// ---- remarks ---------------------------------------------------------------------------------

void CostCentresTab::startRemarks() {
    if (m_editingRemarks)
        return;
    if (m_list->count() == 0 || !m_shown) {
        Messages::information(CostCentres::noCostCentreSelected());
        return;
    }
    m_editingRemarks = true;
    m_remarks->setReadOnly(false);
    setBackground(m_remarks, Qt::white);
    m_saveRemarks->show();
}

void CostCentresTab::endRemarks(bool reload) {
    m_editingRemarks = false;
    m_remarks->setReadOnly(true);
    m_remarks->setStyleSheet(QString());
    m_saveRemarks->hide();
    if (reload && m_shown && book())
        if (const auto c = CostCentres::read(*book(), m_shown->nr))
            m_remarks->setPlainText(c->infos);
}

void CostCentresTab::saveRemarks() {
    if (!m_editingRemarks || !m_shown || !book())
        return;
    const QString text = m_remarks->toPlainText();
    endRemarks(false);
    CostCentres::setRemarks(*book(), m_shown->nr, text);
    m_shown->infos = text;
}

void CostCentresTab::undoRemarks() {
    endRemarks(true);
}

void CostCentresTab::cancelRemarks() {
    endRemarks(false);
}

bool CostCentresTab::askAboutRemarks() {
    if (!m_editingRemarks || !m_shown || m_asking)
        return true;
    m_asking = true;
    const bool save = Messages::confirm(CostCentres::remarksQuestion(m_shown->beschreibung));
    m_asking = false;
    if (save)
        saveRemarks();
    else
        endRemarks(true);
    return true;
}

bool CostCentresTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_remarks->viewport() && e->type() == QEvent::MouseButtonPress && !m_editingRemarks) {
        startRemarks();
    } else if (watched == m_remarks && e->type() == QEvent::FocusOut && m_editingRemarks) {
        // Leaving the memo for anything but its save button (or a popup or dialog of its
        // own) asks whether to keep the changes.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != m_saveRemarks)
            QMetaObject::invokeMethod(
                this, [this] { askAboutRemarks(); }, Qt::QueuedConnection);
    }
    return MainPart::eventFilter(watched, e);
}

// ---- the watched view -------------------------------------------------------------------------

void CostCentresTab::openWatchView() {
    if (!book())
        return;
    if (m_editingRemarks)
        askAboutRemarks();
    m_watchView = true;
    m_watchFilter = CostCentres::WatchFilter();
    setWatchPage(true);
    rebuildTree();
    fillWatchGrid();
}

void CostCentresTab::closeWatchView() {
    m_watchView = false;
    setWatchPage(false);
    enterTab();
}

void CostCentresTab::setWatchPage(bool on) {
    m_stack->setCurrentIndex(on ? 1 : 0);
    // The watched grid needs the width; the list has nothing to say there.
    m_listHost->setVisible(!on);
}

void CostCentresTab::fillWatchGrid(qint64 keepNr) {
    if (!book())
        return;
    m_watchRows = CostCentres::watched(*book(), m_watchFilter);
    QVector<QStringList> rows;
    QVector<QVariant> nrs;
    for (const CostCentres::CostCentre& c : m_watchRows) {
        rows.append({dateText(c.vertragsbeginn), dateText(c.vertragsende), dateText(c.fruehstkuendigung),
                     c.kuendigmonat ? QString::number(c.kuendigmonat) : QString(),
                     c.kuendigjahr ? QString::number(c.kuendigjahr) : QString(), dateText(c.timerdatum),
                     c.beschreibung, c.kundennummer, c.zahlungsweise, c.firma});
        nrs.append(c.nr);
    }
    const auto captions = CostCentres::watchCaptions(m_watchFilter);
    m_watchGrid->setHeaderText(WName, captions.first);
    m_watchGrid->setRows(rows, nrs);
    m_watchGrid->setFooterText(WBegin, QString::number(rows.size()));
    m_watchGrid->fitColumns();
    m_watchGrid->setFooterText(WNummer, captions.second);
    const int keep = keepNr ? m_watchGrid->findRow(keepNr) : -1;
    m_watchGrid->setCurrentRow(keep >= 0 ? keep : (rows.isEmpty() ? -1 : 0));
}

void CostCentresTab::watchRowChanged(int row) {
    const bool has = row >= 0 && row < m_watchRows.size();
    const CostCentres::CostCentre empty;
    const CostCentres::CostCentre& c = has ? m_watchRows.at(row) : empty;
    m_watchFields.value(QStringLiteral("Beschreibung"))->setText(c.beschreibung);
    m_watchFields.value(QStringLiteral("Hauptkategorie"))->setText(c.hauptkategorie);
    m_watchFields.value(QStringLiteral("Unterkategorie"))->setText(c.unterkategorie);
    m_watchFields.value(QStringLiteral("Laufzeittxt"))->setText(c.laufzeittxt);
    const QString sheet = has && book() ? CostCentres::noteSheetName(*book(), c.merkzettelId) : QString();
    m_watchNoteButton->setText(QStringLiteral("Zum Merkzettel: ") +
                               (sheet.isEmpty() ? notAvailable() : sheet));
    m_watchNoteButton->setEnabled(has && c.merkzettelId > 0 && !sheet.isEmpty());
    if (has) {
        const QDate d = CostCentres::watchCalendarDate(c);
        if (d.isValid())
            m_calendar->setSelectedDate(d);
    }
    m_timerButton->setText(CostCentres::timerButtonCaption(c));
    updateCalendarLabel();
}

void CostCentresTab::updateCalendarLabel() {
    m_calendarDate->setText(dateText(m_calendar->selectedDate()));
}

void CostCentresTab::stepCalendar(Intervals::CalendarStep how) {
    m_calendar->setSelectedDate(Intervals::step(m_calendar->selectedDate(), how));
    updateCalendarLabel();
}

void CostCentresTab::toggleTimer() {
    if (!book())
        return;
    const int row = m_watchGrid->currentRow();
    if (row < 0 || row >= m_watchRows.size()) {
        Messages::information(CostCentres::noWatchData());
        return;
    }
    const CostCentres::CostCentre c = m_watchRows.at(row);
    const bool set = !c.timerdatum.isValid();
    const QDate date = m_calendar->selectedDate();
    const QString question = set ? CostCentres::setTimerQuestion(c.beschreibung, date)
                                 : CostCentres::clearTimerQuestion(c.beschreibung);
    if (!Messages::confirm(question))
        return;
    CostCentres::setTimer(*book(), c.nr, set ? date : QDate());
    rebuildTree();
    fillWatchGrid(c.nr);
}
