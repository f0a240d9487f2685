/*
 * Ties the fuel panel to the booking window. It is driven by followCategory after a category
 * click, by a left click into the remark, by the panel's close request and by appendToLog after a
 * booking is written. The remark's collapsed state is the only open flag: open reads the book's
 * log, fills the panel, writes the last reading into the remark and collapses it, while close
 * expands it and replaces its text with a summary that a later open parses back. The mode is read
 * from Settings::instance().fuelMode on each call rather than cached.
 */
#include "fuellogarea.h"
#include "bookingdialog.h"
#include "fuelpanel.h"

#include "app/home.h"
#include "app/settings.h"
#include "bookings/fuellog.h"
#include "ui/common/datefield.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

// The panel is parented to the booking window, not to this object, and stays hidden until open
// shows it.
FuelLogArea::FuelLogArea(BookingDialog* form) : QObject(form), m_form(form), m_panel(new FuelPanel(form)) {
    m_panel->hide();
    connect(m_panel, &FuelPanel::closeRequested, this, &FuelLogArea::close);
    // Enter in the litres field hands the cursor on to the amount.
    connect(m_panel, &FuelPanel::done, this, [this] { m_form->amountField()->setFocus(); });
    // A click into the remark opens or closes the area on "Tanken".
    m_form->remarkField()->viewport()->installEventFilter(this);
}

void FuelLogArea::addMenu(QMenuBar* bar) {
    QMenu* plus = bar->addMenu(QStringLiteral("Auto-Plus"));
    m_modeAction = plus->addAction(QStringLiteral("aktiv"));
    m_modeAction->setCheckable(true);
    // The check mark is refreshed from the settings each time the menu opens, so a mode changed
    // elsewhere shows correctly.
    connect(plus, &QMenu::aboutToShow, this,
            [this] { m_modeAction->setChecked(Settings::instance().fuelMode); });
    connect(m_modeAction, &QAction::triggered, this, &FuelLogArea::setMode);
}

bool FuelLogArea::eventFilter(QObject* watched, QEvent* e) {
    // Only a left press toggles; the event is still passed on, so the remark gets its click as
    // well.
    if (watched == m_form->remarkField()->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        toggleFromRemark();
    return QObject::eventFilter(watched, e);
}

void FuelLogArea::setMode(bool on) {
    if (on)
        Messages::information(
            QStringLiteral("Einmalige Anzeige, Bei Aktivierung  \"Auto +\"  wird bei der Kategorie  "
                           "\"Auto/Tanken\"  ein Extra "
                           "Bereich geöffnet, zusätzlich gibt eis eine Taste \"Tanken\" !"));
    Settings::instance().fuelMode = on;
    if (m_modeAction)
        m_modeAction->setChecked(on);
    Q_EMIT modeChanged(on);
    // Switching off while open hides the panel and expands the remark but keeps its text, unlike
    // followCategory, which clears it.
    if (!on && isOpen()) {
        m_panel->hide();
        m_form->remarkField()->setCollapsed(false);
    }
}

bool FuelLogArea::isOpen() const {
    // There is no flag of its own: the area counts as open exactly while the remark is collapsed.
    return m_form->remarkField()->isCollapsed();
}

bool FuelLogArea::fuelCategoryChosen() const {
    // Matches any category whose displayed text contains "Tanken", not one exact category.
    return m_form->categoryDisplay()->text().contains(QLatin1String("Tanken"));
}

void FuelLogArea::reset() {
    m_panel->hide();
    m_panel->clearFields();
    m_form->remarkField()->setCollapsed(false);
}

void FuelLogArea::followCategory() {
    if (fuelCategoryChosen()) {
        // With the mode off a fuel category leaves the area closed; when it is already open
        // nothing changes.
        if (Settings::instance().fuelMode && !isOpen())
            open();
    } else if (isOpen()) {
        // Another category: the remark gets its room back.
        m_panel->hide();
        m_form->remarkField()->clear();
        m_form->remarkField()->setCollapsed(false);
    }
}

void FuelLogArea::toggleFromRemark() {
    // Ignored unless the mode is on and a fuel category is chosen.
    if (!Settings::instance().fuelMode || !fuelCategoryChosen())
        return;
    if (isOpen())
        close();
    else
        open();
}

void FuelLogArea::open() {
    Book* book = m_form->book();
    // Without an open book there is no file name to derive the log path from, so nothing opens.
    if (!book || !book->isOpen())
        return;
    const QString path = FuelLog::path(Home::dir(), book->fileName());
    const FuelLog::Log log = FuelLog::read(path);
    // An unreadable log only warns; the area still opens with the entries that came back.
    if (!log.ok)
        Messages::warning(QStringLiteral("Die Tankdaten \"") + path +
                          QStringLiteral("\" können nicht gelesen werden: ") + log.reason);
    const auto latest = FuelLog::lastReading(log.entries);
    RemarkEdit* remark = m_form->remarkField();
    // A summary put into the remark by closing gives its figures back.
    const QVector<FuelLog::Entry> summary =
        remark->text().trimmed().startsWith(QLatin1String("zuletzt getankt am:"))
            ? FuelLog::parse(remark->text().split(QLatin1Char('\n')))
            : QVector<FuelLog::Entry>();
    if (!summary.isEmpty())
        m_panel->setFields(summary.first().start, summary.first().end, summary.first().litres);
    else
        m_panel->setFields(latest ? latest->end : QString(), QString(), QString());
    m_panel->showHistory(log.entries);
    // focusReading later compares the remark against the no-values text written here.
    remark->setText(latest ? FuelLog::remarkLine(*latest) : FuelLog::noValuesText());
    remark->setCollapsed(true);
    m_panel->show();
    (latest ? m_panel->endEdit() : m_panel->startEdit())->setFocus();
}

void FuelLogArea::close() {
    RemarkEdit* remark = m_form->remarkField();
    m_panel->hide();
    remark->setCollapsed(false);
    // An empty panel leaves an empty remark rather than a summary.
    if (m_panel->isEmpty()) {
        remark->clear();
        return;
    }
    // The summary of the fill-up without the empty lines of the log file.
    QStringList lines = FuelLog::blockLines(m_form->datePicker()->date(), m_panel->start(), m_panel->end(),
                                            m_panel->litres());
    // removeAll drops every empty line, so the remark holds the block without blank lines.
    lines.removeAll(QString());
    remark->setText(lines.join(QLatin1Char('\n')));
}

bool FuelLogArea::focusReading() {
    if (!isOpen())
        return false;
    // The no-values text written by open marks a log without readings, so the start is the next
    // field to fill.
    const bool noValues = m_form->remarkField()->text() == FuelLog::noValuesText();
    (noValues ? m_panel->startEdit() : m_panel->endEdit())->setFocus();
    return true;
}

void FuelLogArea::appendToLog() {
    // Nothing is written unless the mode is on, a fuel category is chosen and at least one field
    // is filled.
    if (!Settings::instance().fuelMode || !fuelCategoryChosen() || m_panel->isEmpty())
        return;
    // The same path open reads from, so the next open sees this fill-up.
    const QString path = FuelLog::path(Home::dir(), m_form->book()->fileName());
    QString reason;
    // A failed append only warns; the booking itself is already written.
    if (!FuelLog::append(path, m_form->datePicker()->date(), m_panel->start(), m_panel->end(),
                         m_panel->litres(), &reason))
        Messages::warning(
            QStringLiteral("Die Buchung ist gespeichert, die Tankdaten konnten aber nicht in \"") + path +
            QStringLiteral("\" geschrieben werden: ") + reason);
}
