#include "watchedcostcentresview.h"

#include "app/notavailable.h"
#include "contractgrid.h"
#include "contracts/costcentrenotesheet.h"
#include "contractwidgets.h"
#include "session/booksession.h"
#include "ui/common/messages.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

namespace {
enum WatchColumn {
    WStart,
    WEnd,
    WCancellation,
    WMonth,
    WYear,
    WReminder,
    WName,
    WCustomerNumber,
    WInterval,
    WCompany
};
}

WatchedCostCentresView::WatchedCostCentresView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(boldLabel(QStringLiteral("Überwachte Kostenstellen"), this));
    m_grid = new ContractGrid({QStringLiteral("Vertrag  Begin"), QStringLiteral("Vertrag   Ende"),
                               QStringLiteral("Frühste Kündigung"), QStringLiteral("kündbar  Monat"),
                               QStringLiteral("kündbar  Jahr"), QStringLiteral("Kündigung Timer"),
                               QStringLiteral("Kostenstelle"), QStringLiteral("Kundennummer"),
                               QStringLiteral("Zyklus"), QStringLiteral("Vertrag mit Firma")},
                              this);
    m_grid->setObjectName(QStringLiteral("GridUeberwachte"));
    m_grid->setWrapTitles(true);
    m_grid->setHeaderText(WStart, QStringLiteral("Anzahl"));
    m_grid->setHeaderText(WCustomerNumber, QStringLiteral("(Selectierung im TreeView)"));
    for (int c : {WMonth, WYear})
        m_grid->setColumnAlignment(c, Qt::AlignHCenter);
    column->addWidget(m_grid, 1);
    auto* below = new QHBoxLayout;
    below->setSpacing(12);
    below->addWidget(buildDetails(), 1);
    below->addWidget(buildTimerBox());
    column->addLayout(below);

    connect(m_grid, &ContractGrid::currentRowChanged, this, &WatchedCostCentresView::rowChanged);
    connect(m_grid, &ContractGrid::menuRequested, this, [this](const QPoint& global) {
        QMenu menu(this);
        QAction* a = menu.addAction(m_timerButton->text());
        connect(a, &QAction::triggered, this, &WatchedCostCentresView::toggleTimer);
        menu.exec(global);
    });
}

QWidget* WatchedCostCentresView::buildDetails() {
    auto* info = new QGroupBox(QStringLiteral("Kostenstelle"), this);
    auto* ig = new QGridLayout(info);
    const struct {
        const char* key;
        const char* label;
    } fields[] = {
        {"Beschreibung", "Kostenstelle:"},
        {"Hauptkategorie", "Hauptkategorie:"},
        {"Unterkategorie", "Unterkategorie:"},
        {"Laufzeittxt", "Infotext zu Kündigung:"},
    };
    int r = 0;
    for (const auto& f : fields) {
        QLineEdit* line = readOnlyLine(info, QStringLiteral("EditUeberwacht") + QLatin1String(f.key));
        m_fields.insert(QLatin1String(f.key), line);
        ig->addWidget(new QLabel(QString::fromUtf8(f.label), info), r, 0);
        ig->addWidget(line, r, 1);
        ++r;
    }
    m_noteButton = new QPushButton(QStringLiteral("Zum Merkzettel: n.v."), info);
    m_noteButton->setObjectName(QStringLiteral("ButtonUeberwachtMerkzettel"));
    m_noteButton->setEnabled(false);
    connect(m_noteButton, &QPushButton::clicked, this, [this] {
        if (const CostCentres::CostCentre* c = currentRow(); c && c->noteSheet > 0)
            Q_EMIT noteSheetRequested(c->noteSheet);
    });
    ig->addWidget(m_noteButton, r, 0, 1, 2);
    ig->setRowStretch(r + 1, 1);
    ig->setColumnStretch(1, 1);
    return info;
}

QWidget* WatchedCostCentresView::buildTimerBox() {
    auto* timer = new QGroupBox(QStringLiteral("Kündigungs-Timer"), this);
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

    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { updateCalendarLabel(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { updateCalendarLabel(); });
    connect(m_timerButton, &QPushButton::clicked, this, &WatchedCostCentresView::toggleTimer);
    connect(back, &QPushButton::clicked, this, &WatchedCostCentresView::backRequested);
    return timer;
}

const CostCentres::CostCentre* WatchedCostCentresView::currentRow() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

void WatchedCostCentresView::fill(qint64 keepNr) {
    if (!m_session || !m_session->isOpen())
        return;
    m_rows = CostCentres::watched(m_session->book(), m_filter);
    QVector<QStringList> rows;
    QVector<QVariant> nrs;
    for (const CostCentres::CostCentre& c : m_rows) {
        rows.append({dateText(c.contractStart), dateText(c.contractEnd), dateText(c.earliestCancellation),
                     c.cancellationMonth ? QString::number(c.cancellationMonth) : QString(),
                     c.cancellationYear ? QString::number(c.cancellationYear) : QString(),
                     dateText(c.reminderDate), c.name, c.customerNumber, c.intervalName, c.companyName});
        nrs.append(c.nr);
    }
    const auto captions = CostCentres::watchCaptions(m_filter);
    m_grid->setHeaderText(WName, captions.first);
    m_grid->setRows(rows, nrs);
    m_grid->setFooterText(WStart, QString::number(rows.size()));
    m_grid->fitColumns();
    m_grid->setFooterText(WCustomerNumber, captions.second);
    const int keep = keepNr ? m_grid->findRow(keepNr) : -1;
    m_grid->setCurrentRow(keep >= 0 ? keep : (rows.isEmpty() ? -1 : 0));
}

void WatchedCostCentresView::refill() {
    const CostCentres::CostCentre* c = currentRow();
    fill(c ? c->nr : 0);
}

void WatchedCostCentresView::rowChanged(int row) {
    const bool has = row >= 0 && row < m_rows.size();
    const CostCentres::CostCentre empty;
    const CostCentres::CostCentre& c = has ? m_rows.at(row) : empty;
    m_fields.value(QStringLiteral("Beschreibung"))->setText(c.name);
    m_fields.value(QStringLiteral("Hauptkategorie"))->setText(c.categoryName);
    m_fields.value(QStringLiteral("Unterkategorie"))->setText(c.subcategoryName);
    m_fields.value(QStringLiteral("Laufzeittxt"))->setText(c.termText);
    const bool open = m_session && m_session->isOpen();
    const QString sheet =
        has && open ? CostCentres::noteSheetName(m_session->book(), c.noteSheet) : QString();
    m_noteButton->setText(QStringLiteral("Zum Merkzettel: ") + (sheet.isEmpty() ? notAvailable() : sheet));
    m_noteButton->setEnabled(has && c.noteSheet > 0 && !sheet.isEmpty());
    if (has) {
        const QDate d = CostCentres::watchCalendarDate(c);
        if (d.isValid())
            m_calendar->setSelectedDate(d);
    }
    m_timerButton->setText(CostCentres::timerButtonCaption(c));
    updateCalendarLabel();
}

void WatchedCostCentresView::updateCalendarLabel() {
    m_calendarDate->setText(dateText(m_calendar->selectedDate()));
}

void WatchedCostCentresView::stepCalendar(Intervals::CalendarStep how) {
    m_calendar->setSelectedDate(Intervals::step(m_calendar->selectedDate(), how));
    updateCalendarLabel();
}

void WatchedCostCentresView::toggleTimer() {
    if (!m_session || !m_session->isOpen())
        return;
    const CostCentres::CostCentre* row = currentRow();
    if (!row) {
        Messages::information(CostCentres::noWatchData());
        return;
    }
    const CostCentres::CostCentre c = *row;
    const bool set = !c.reminderDate.isValid();
    const QDate date = m_calendar->selectedDate();
    const QString question =
        set ? CostCentres::setTimerQuestion(c.name, date) : CostCentres::clearTimerQuestion(c.name);
    if (!Messages::confirm(question))
        return;
    CostCentres::setTimer(m_session->book(), c.nr, set ? date : QDate());
    Q_EMIT timerChanged();
    fill(c.nr);
}
