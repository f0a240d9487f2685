#include "periodbar.h"

#include "app/clock.h"
#include "app/monthname.h"
#include "app/settings.h"
#include "bookings/bookingfilter.h"
#include "bookings/bookingsview.h"
#include "session/booksession.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QPushButton* smallButton(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 22);
    // A click leaves the focus where it is (see addKindChoice).
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

PeriodBar::PeriodBar(BookSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("PeriodBar"));
    build();
    showPeriod();
    showKind();
    connect(&m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if (what & ViewChange::Period)
            showPeriod();
        if (what & ViewChange::PeriodKind)
            showKind();
    });
    // The year list and the reset caption come before the views that show the period.
    m_session.addOpenStep(BookSession::StepBookings - 1, [this] { bookOpened(); });
    if (m_session.isOpen())
        bookOpened();
}

void PeriodBar::build() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(4);
    addSteppers(row);
    row->addSpacing(6);
    addPeriodLists(row);
    row->addSpacing(12);
    addKindChoice(row);
    row->addSpacing(12);
    addSaveAndReset(row);
}

void PeriodBar::addSteppers(QHBoxLayout* row) {
    m_yearBack = smallButton(QStringLiteral("◄◄"), QStringLiteral("Jahr zurück"), this);
    m_monthBack = smallButton(QStringLiteral("◄"), QStringLiteral("Monat zurück"), this);
    m_monthField = new QLineEdit(this);
    m_monthField->setObjectName(QStringLiteral("EditMonat"));
    m_monthField->setReadOnly(true);
    m_monthField->setAlignment(Qt::AlignCenter);
    m_monthField->setFixedWidth(m_monthField->fontMetrics().horizontalAdvance(QStringLiteral("September")) +
                                24);
    m_yearField = new QLineEdit(this);
    m_yearField->setObjectName(QStringLiteral("EditJahr"));
    m_yearField->setReadOnly(true);
    m_yearField->setAlignment(Qt::AlignCenter);
    m_yearField->setFixedWidth(m_yearField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_monthForward = smallButton(QStringLiteral("►"), QStringLiteral("Monat vor"), this);
    m_yearForward = smallButton(QStringLiteral("►►"), QStringLiteral("Jahr vor"), this);
    // Month and year in the active display colours; the chosen period kind in the highlight colour.
    auto paintActive = [this] {
        const QString active =
            QStringLiteral("QLineEdit { %1 font-weight: bold; }")
                .arg(Appearance::fieldCss(Appearance::activeBackground(), Appearance::activeText()));
        m_monthField->setStyleSheet(active);
        m_yearField->setStyleSheet(active);
    };
    paintActive();
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this, paintActive] {
        paintActive();
        showKind();
    });

    row->addWidget(m_yearBack);
    row->addWidget(m_monthBack);
    row->addWidget(m_monthField);
    row->addWidget(m_yearField);
    row->addWidget(m_monthForward);
    row->addWidget(m_yearForward);
    connect(m_monthBack, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(m_monthForward, &QPushButton::clicked, this, [this] { stepMonth(1); });
    connect(m_yearBack, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(m_yearForward, &QPushButton::clicked, this, [this] { stepYear(1); });
}

void PeriodBar::addPeriodLists(QHBoxLayout* row) {
    m_monthList = new QComboBox(this);
    m_monthList->setObjectName(QStringLiteral("ComboBoxMonat"));
    for (int m = 1; m <= 12; ++m)
        m_monthList->addItem(shortMonthName(m, ShortMonth::Compact), m);
    m_yearList = new QComboBox(this);
    m_yearList->setObjectName(QStringLiteral("ComboBoxJahr"));
    fillYearList(QString());
    row->addWidget(m_monthList);
    row->addWidget(m_yearList);
    connect(m_monthList, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setPeriod(year(), m_monthList->itemData(i).toInt()); });
    connect(m_yearList, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setPeriod(m_yearList->itemData(i).toInt(), month()); });
}

void PeriodBar::addKindChoice(QHBoxLayout* row) {
    m_kindGroup = new QButtonGroup(this);
    const QString kindTexts[3] = {QStringLiteral("Monat"), QStringLiteral("Jahr"), QString()};
    for (int k = 0; k < 3; ++k) {
        m_kindRadios[k] = new QRadioButton(kindTexts[k], this);
        // A click leaves the focus in the grid, which the new view hands it to anyway; taking
        // it at the press had the grid painted once more, its selection in the colour of a
        // grid without focus.
        m_kindRadios[k]->setFocusPolicy(Qt::TabFocus);
        m_kindGroup->addButton(m_kindRadios[k], k);
        row->addWidget(m_kindRadios[k]);
    }
    m_kindRadios[0]->setObjectName(QStringLiteral("RadioMonat"));
    m_kindRadios[1]->setObjectName(QStringLiteral("RadioJahr"));
    m_kindRadios[2]->setObjectName(QStringLiteral("RadioBisEnde"));
    connect(m_kindGroup, &QButtonGroup::idClicked, this, &PeriodBar::choosePeriodKind);
}

void PeriodBar::addSaveAndReset(QHBoxLayout* row) {
    m_saveButton = new QPushButton(QStringLiteral("Save Zeitraum"), this);
    m_saveButton->setToolTip(QStringLiteral("Zeitraum und Jahr in der Datenbank speichern"));
    m_resetButton = new QPushButton(QStringLiteral("aktueller Monat (alles)"), this);
    m_resetButton->setObjectName(QStringLiteral("ButtonZeitraumReset"));
    m_withSortBox = new QCheckBox(QStringLiteral("inkl. Sortierung (Datum)"), this);
    m_evaluationButton = new QPushButton(QStringLiteral("Ausw.-Festk."), this);
    m_evaluationButton->setEnabled(false);
    row->addWidget(m_saveButton);
    row->addWidget(m_resetButton);
    row->addWidget(m_withSortBox);
    row->addStretch(1);
    row->addWidget(m_evaluationButton);
    connect(m_saveButton, &QPushButton::clicked, this, &PeriodBar::savePeriod);
    connect(m_resetButton, &QPushButton::clicked, this, &PeriodBar::reset);
}

Book* PeriodBar::book() const {
    return m_session.isOpen() ? &m_session.book() : nullptr;
}

void PeriodBar::bookOpened() {
    const SettingsRow::Values& row = m_session.settingsRow();
    fillYearList(row.startYear);
    updateResetCaption(std::clamp(row.savedPeriodKind, 0, 2));
    showPeriod();
    showKind();
}

int PeriodBar::year() const {
    return vs().year;
}
int PeriodBar::month() const {
    return vs().month;
}
int PeriodBar::periodKind() const {
    return m_use == PeriodUse::OneYear ? 1 : vs().periodKind;
}

QStringList PeriodBar::yearEntries() const {
    QStringList out;
    for (int i = 0; i < m_yearList->count(); ++i)
        out << m_yearList->itemText(i);
    return out;
}

QString PeriodBar::resetCaption() const {
    return m_resetButton->text();
}

bool PeriodBar::includeSortInReset() const {
    return m_withSortBox->isChecked();
}

void PeriodBar::fillYearList(const QString& startYear) {
    const int thisYear = Clock::today().year();
    bool ok = false;
    int from = startYear.trimmed().toInt(&ok);
    if (!ok || from < 1900 || from > thisYear + 2)
        from = thisYear;
    m_yearFrom = from;
    fillYears(from, thisYear + 2);
}

void PeriodBar::fillYears(int from, int to) {
    const QSignalBlocker quiet(m_yearList);
    m_yearList->clear();
    for (int y = from; y <= to; ++y)
        m_yearList->addItem(QStringLiteral("..") + QString::number(y - 2000), y);
}

void PeriodBar::showPeriod() {
    m_monthField->setText(monthName(vs().month));
    m_yearField->setText(QString::number(vs().year));
    m_monthList->setCurrentIndex(vs().month - 1);
    // A year outside the saved range (stepped back before the start year) joins the list,
    // so the box never stands empty.
    if (m_yearList->findData(vs().year) < 0 && m_yearList->count() > 0)
        fillYears(std::min(vs().year, m_yearList->itemData(0).toInt()),
                  std::max(vs().year, m_yearList->itemData(m_yearList->count() - 1).toInt()));
    {
        const QSignalBlocker quiet(m_yearList);
        m_yearList->setCurrentIndex(m_yearList->findData(vs().year));
    }
    m_kindRadios[2]->setText(QStringLiteral("alles bis Ende ") + QString::number(vs().year));
    m_yearBack->setEnabled(vs().year > 2010);
}

void PeriodBar::showKind() {
    const int kind = std::clamp(periodKind(), 0, 2);
    m_kindRadios[kind]->setChecked(true);
    const QString highlight = Appearance::captionColour(Appearance::highlight()).name();
    // Each kind keeps the width of its bold caption, so that choosing another moves nothing
    // (the bar and the window beside it are not laid out and painted anew at every click);
    // a style sheet only changes when the kind or the colour did.
    for (int k = 0; k < 3; ++k) {
        QRadioButton* r = m_kindRadios[k];
        QFont bold = r->font();
        bold.setBold(true);
        const int extra = r->sizeHint().width() - r->fontMetrics().horizontalAdvance(r->text());
        r->setMinimumWidth(std::max(r->minimumWidth(), QFontMetrics(bold).horizontalAdvance(r->text()) +
                                                           std::max(extra, 0) + 2));
        const QString css =
            k == kind ? QStringLiteral("QRadioButton { color: %1; font-weight: bold; }").arg(highlight)
                      : QString();
        if (r->styleSheet() != css)
            r->setStyleSheet(css);
    }
}

void PeriodBar::setPeriod(int y, int m) {
    m_session.setPeriod(y, m);
}

void PeriodBar::stepMonth(int delta) {
    int y = year(), m = month() + delta;
    if (m < 1) {
        m = 12;
        --y;
    } else if (m > 12) {
        m = 1;
        ++y;
    }
    setPeriod(y, m);
}

void PeriodBar::stepYear(int delta) {
    const int y = year() + delta;
    if (y < 2010)
        return;
    setPeriod(y, month());
}

void PeriodBar::choosePeriodKind(int kind) {
    if (m_use == PeriodUse::OneYear) {
        // The tab shows whole years; the chosen kind stays.
        showKind();
        return;
    }
    m_session.setPeriodKind(kind);
}

void PeriodBar::tabShown(PeriodUse use) {
    m_use = use;
    const bool oneYear = use == PeriodUse::OneYear;
    m_monthBack->setEnabled(!oneYear);
    m_monthForward->setEnabled(!oneYear);
    m_resetButton->setEnabled(!oneYear);
    m_kindRadios[2]->setEnabled(use != PeriodUse::Years);
    if (use == PeriodUse::Years)
        choosePeriodKind(1);
    else
        showKind();
}

int PeriodBar::storedKind() const {
    if (!book())
        return vs().periodKind;
    return std::clamp(m_session.settingsRow().savedPeriodKind, 0, 2);
}

void PeriodBar::updateResetCaption(int kind) {
    const QString captions[3] = {QStringLiteral("aktueller Monat (alles)"),
                                 QStringLiteral("aktuelles Jahr (alles)"),
                                 QStringLiteral("alles bis Ende ") + QString::number(Clock::today().year())};
    m_resetButton->setText(captions[std::clamp(kind, 0, 2)]);
}

void PeriodBar::reset() {
    if (m_use == PeriodUse::OneYear) {
        // Only the period moves; the tab keeps showing its year view.
        const QDate today = Clock::today();
        m_session.setPeriod(today.year(), today.month());
        return;
    }
    const int kind = storedKind();
    updateResetCaption(kind);
    Q_EMIT resetRequested(includeSortInReset());
    m_session.resetView(kind);
}

void PeriodBar::savePeriod() {
    if (!book())
        return;
    try {
        Bookings::savePeriod(*book(), periodKind(), year());
        updateResetCaption(periodKind());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Der Zeitraum konnte nicht gespeichert werden: ") + e.message());
    }
}
