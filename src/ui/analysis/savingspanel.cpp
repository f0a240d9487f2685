/*
 * Shows the savings total of the open book's chosen list in a bold field, with a month label above
 * it and two checkable buttons with coloured markers that pick list 1 or 2. The constructor builds
 * the widgets, and build() wires up the dialog, the session and the calendar. Until build() has
 * set the session, showMonth, refresh and openDialog do nothing. m_configuration is written only
 * in setConfiguration, which redraws the buttons and recomputes the total from the list file for
 * that book and number. refresh stores the result in m_total, which showTotal and warnAboutDamage
 * then read; bookClosing resets it.
 */
#include "savingspanel.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/monthname.h"
#include "app/notavailable.h"
#include "app/settings.h"
#include "bookings/bookingfilter.h"
#include "savingsdialog.h"
#include "ui/common/appearance.h"
#include "ui/common/calendargrid.h"
#include "ui/common/calendarview.h"
#include "ui/common/colours.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

SavingsPanel::SavingsPanel(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("SavingsPanel"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    m_monthLabel = new QLabel(this);
    m_monthLabel->setObjectName(QStringLiteral("LabelSparmonat"));
    column->addWidget(m_monthLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("Spar-Summe ges.:"), this));
    m_field = new QLabel(this);
    m_field->setObjectName(QStringLiteral("LabelSparsumme"));
    m_field->setFrameShape(QFrame::StyledPanel);
    m_field->setFrameShadow(QFrame::Sunken);
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field->setIndent(6);
    m_field->setMinimumHeight(24);
    QFont bold = m_field->font();
    bold.setBold(true);
    m_field->setFont(bold);
    m_field->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(m_field, 1);
    row->addSpacing(6);
    auto* group = new QButtonGroup(this);
    // The group ids are 1 and 2, the configuration numbers themselves, so idClicked passes the
    // number straight to setConfiguration.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::number(i + 1), this);
        b->setObjectName(QStringLiteral("ButtonSpar%1").arg(i + 1));
        b->setCheckable(true);
        b->setFixedSize(28, 24);
        b->setToolTip(QStringLiteral("Spar-Konfiguration %1").arg(i + 1));
        group->addButton(b, i + 1);
        auto* marker = new QLabel(this);
        marker->setFixedSize(6, 24);
        marker->setAutoFillBackground(true);
        row->addWidget(b);
        row->addWidget(marker);
        m_buttons[i] = b;
        m_markers[i] = marker;
    }
    column->addLayout(row);
    connect(group, &QButtonGroup::idClicked, this, &SavingsPanel::setConfiguration);
    // totalMenu builds a fresh menu for each right click, so the enabled state of its entries
    // matches whether a book is open at that moment. The returned unique_ptr deletes the menu once
    // exec returns.
    connect(m_field, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { totalMenu()->exec(m_field->mapToGlobal(pos)); });

    // Runs before any session exists, so the buttons and markers show configuration 1 from the
    // start. The connection below repaints the active marker whenever the switch colour changes.
    showConfiguration();
    connect(&Appearance::instance(), &Appearance::switchColourChanged, this,
            &SavingsPanel::showConfiguration);
    // The field shows the not-available text until bookOpened computes a total.
    m_field->setText(notAvailable());
}

void SavingsPanel::build(MainWindowContext& context) {
    m_session = &context.session();
    // The dialog is parented to the main window and created once per build; openDialog only
    // prepares it and runs it again.
    m_dialog = new SavingsDialog(context.window());
    connect(m_dialog, &SavingsDialog::configurationChosen, this, &SavingsPanel::setConfiguration);
    connect(m_dialog, &SavingsDialog::saved, this, &SavingsPanel::refresh);
    // The panel follows the list shown in the dialog only if it differs from its own, so closing
    // without switching causes no extra refresh.
    connect(m_dialog, &QDialog::finished, this, [this] {
        if (m_dialog->configuration() != m_configuration)
            setConfiguration(m_dialog->configuration());
        Q_EMIT calendarFocusRequested();
    });
    // The total reads other books too: one changed along with this one.
    connect(m_session, &BookSession::otherBookChanged, this, &SavingsPanel::refresh);
    // Only period changes matter here, because the label names the month of the current view.
    connect(m_session, &BookSession::viewChanged, this, [this](ViewChanges what) {
        if (what & ViewChange::Period)
            showMonth();
    });
    // Without a calendar view, calendarFocusRequested stays unconnected and the focus does not
    // move.
    if (auto* calendar = context.find<CalendarView>())
        connect(this, &SavingsPanel::calendarFocusRequested, calendar->grid(),
                qOverload<>(&QWidget::setFocus));
}

void SavingsPanel::bookOpened() {
    showMonth();
    refresh();
}

void SavingsPanel::bookClosing() {
    // Resetting the total keeps total() from reporting the closed book's figures.
    m_total = Savings::Total();
    m_field->setText(notAvailable());
    m_field->setToolTip(QString());
}

// Any number other than 2 maps to the first button; for example 0 or 3 both give button "1", the
// same rule setConfiguration applies.
QPushButton* SavingsPanel::configurationButton(int configuration) const {
    return m_buttons[configuration == 2 ? 1 : 0];
}

QLabel* SavingsPanel::marker(int configuration) const {
    return m_markers[configuration == 2 ? 1 : 0];
}

void SavingsPanel::setConfiguration(int configuration) {
    // Only 2 selects the second list; any other value, such as 5, becomes 1.
    m_configuration = configuration == 2 ? 2 : 1;
    showConfiguration();
    refresh();
}

void SavingsPanel::showConfiguration() {
    const QColor active = Appearance::switchColour();
    for (int i = 0; i < 2; ++i) {
        const bool on = i + 1 == m_configuration;
        m_buttons[i]->setChecked(on);
        QPalette p = m_markers[i]->palette();
        // The inactive marker is painted grey, and the active one in the current switch colour.
        p.setColor(QPalette::Window, on ? active : QColor(192, 192, 192));
        m_markers[i]->setPalette(p);
    }
}

void SavingsPanel::showMonth() {
    if (!m_session)
        return;
    m_monthLabel->setText(QStringLiteral("derzeitige Sparsumme (") + monthName(m_session->view().month) +
                          QLatin1Char(')'));
}

void SavingsPanel::refresh() {
    // A closed book leaves the field with whatever it last showed.
    if (!m_session || !m_session->isOpen())
        return;
    // The file path depends on the savings folder, the book's file name and the configuration, so
    // each list number reads its own file.
    m_total = Savings::computeFile(
        Savings::listFile(Home::savingsFolder(), m_session->fileName(), m_configuration), Clock::today());
    showTotal();
    // Runs on every refresh, so each press of a button or of "Refresh" on a damaged list shows the
    // message again.
    warnAboutDamage();
}

void SavingsPanel::showTotal() {
    QString text = m_total.fieldText();
    // Something of the list was not found or not read: the number is short of it.
    if (m_total.exists && m_total.ok && !m_total.complete())
        text += QStringLiteral("  (!)");
    m_field->setText(text);
    m_field->setToolTip(m_total.hint());
}

void SavingsPanel::warnAboutDamage() {
    // A missing list is not treated as damage, so no message is shown.
    if (!m_total.exists)
        return;
    const QString file = Savings::listFile(Home::savingsFolder(), m_session->fileName(), m_configuration);
    // A read error takes precedence: its message is shown and any warnings are not.
    if (!m_total.ok)
        Messages::warning(m_total.error);
    else if (!m_total.warnings.isEmpty())
        Messages::warning(
            QStringLiteral("Die Sparliste \"%1\" ist unvollständig und wird gelesen, soweit sie "
                           "vollständig ist:\r\n")
                .arg(file) +
            m_total.warnings.join(QStringLiteral("\r\n")));
}

void SavingsPanel::openDialog() {
    if (!m_session || !m_session->isOpen())
        return;
    // The guard lives across the modal exec and ends when the dialog closes.
    OnTopSuspend guard;
    // The dialog opens on the list the panel currently sums.
    m_dialog->prepare(m_session->fileName(), m_configuration);
    m_dialog->exec();
}

std::unique_ptr<QMenu> SavingsPanel::totalMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool open = m_session && m_session->isOpen();
    QAction* configure = menu->addAction(QStringLiteral("Konfiguration der Spar-Summen"));
    configure->setEnabled(open);
    connect(configure, &QAction::triggered, this, &SavingsPanel::openDialog);
    QAction* again = menu->addAction(QStringLiteral("Refresh"));
    again->setEnabled(open);
    // Besides recomputing, "Refresh" hands the focus back to the calendar.
    connect(again, &QAction::triggered, this, [this] {
        refresh();
        Q_EMIT calendarFocusRequested();
    });
    return menu;
}
