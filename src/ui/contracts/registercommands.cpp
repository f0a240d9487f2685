#include "registercommands.h"
#include "registermodels.h"
#include "registerreports.h"
#include "registerstab.h"
#include "spinelabelprint.h"

#include "app/clock.h"
#include "app/settings.h"
#include "contracts/costcentre.h"
#include "contracts/registers.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QTableView>

RegisterCommands::RegisterCommands(RegistersTab& tab, SpineLabelPrint& labels)
    : QObject(&tab), m_tab(tab), m_labels(labels), m_registerDialog(new RegisterDialog(&tab)) {
    m_registerDialog->store = [this](RegisterDialog::Mode mode, const QString& name) {
        return storeRegister(mode, name);
    };
}

QString RegisterCommands::storeRegister(RegisterDialog::Mode mode, const QString& name) {
    Book* b = m_tab.book();
    if (!b)
        return QString();
    try {
        const QString refusal = mode == RegisterDialog::Mode::New
                                    ? Registers::create(*b, name)
                                    : Registers::rename(*b, m_tab.currentRegister(), name);
        if (refusal.isEmpty())
            m_tab.rememberRegister(name.trimmed());
        return refusal;
    } catch (const DbError& e) {
        return QStringLiteral("Das Register konnte nicht gespeichert werden: ") + e.message();
    }
}

void RegisterCommands::newRegister() {
    if (!m_tab.book())
        return;
    m_registerDialog->prepare(RegisterDialog::Mode::New);
    m_tab.execDialog(*m_registerDialog);
    m_tab.fillView();
}

void RegisterCommands::renameRegister() {
    if (!m_tab.book())
        return;
    // After the current register was deleted its name stays current, but there is
    // nothing to rename.
    if (!m_tab.registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    m_registerDialog->prepare(RegisterDialog::Mode::Rename, m_tab.currentRegister());
    m_tab.execDialog(*m_registerDialog);
    m_tab.fillView();
}

void RegisterCommands::deleteRegister() {
    Book* b = m_tab.book();
    if (!b)
        return;
    if (!m_tab.registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    if (!Messages::confirm(Registers::deleteQuestion(m_tab.currentRegister())))
        return;
    try {
        const QString refusal = Registers::remove(*b, m_tab.currentRegister());
        if (!refusal.isEmpty())
            Messages::information(refusal);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Register konnte nicht gelöscht werden: ") + e.message());
    }
    m_tab.fillView();
}

void RegisterCommands::fileSelected() {
    Book* b = m_tab.book();
    if (!b)
        return;
    if (!m_tab.hasRegisters() || !m_tab.registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    QListWidgetItem* item = m_tab.unfiledList()->currentItem();
    if (!item || !item->isSelected()) {
        Messages::information(CostCentres::noCostCentreSelected());
        return;
    }
    const qint64 costCentreNr = item->data(Qt::UserRole).toLongLong();
    try {
        const QString refusal = Registers::file(*b, m_tab.currentRegister(), costCentreNr);
        if (!refusal.isEmpty())
            Messages::information(refusal);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Kostenstelle konnte nicht eingeordnet werden: ") + e.message());
    }
    m_tab.fillView();
    m_tab.setCurrentEntry(costCentreNr);
}

void RegisterCommands::unfileCurrent() {
    Book* b = m_tab.book();
    const Registers::Entry* e = m_tab.currentEntryRow();
    if (!b || !e)
        return;
    const Registers::Entry entry = *e;
    if (!Messages::confirm(Registers::unfileQuestion(entry.name)))
        return;
    try {
        Registers::unfile(*b, entry.costCentreNr);
    } catch (const DbError& err) {
        Messages::error(QStringLiteral("Die Kostenstelle konnte nicht entfernt werden: ") + err.message());
    }
    m_tab.fillView();
}

void RegisterCommands::moveCurrent(bool up) {
    Book* b = m_tab.book();
    const qint64 costCentreNr = m_tab.currentEntry();
    if (!b || !costCentreNr)
        return;
    try {
        Registers::move(*b, costCentreNr, up, m_tab.onlyActiveBox()->isChecked());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
    }
    m_tab.refreshEntries(costCentreNr);
}

void RegisterCommands::repairOrder() {
    Book* b = m_tab.book();
    const auto nr = m_tab.registerNumber();
    if (!b || !nr)
        return;
    const qint64 costCentreNr = m_tab.currentEntry();
    try {
        Registers::renumber(*b, *nr);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Reihenfolge konnte nicht gespeichert werden: ") + e.message());
        return;
    }
    m_tab.refreshEntries(costCentreNr);
    Messages::information(Registers::repairedText());
}

void RegisterCommands::printRegisterSheet() {
    Book* b = m_tab.book();
    const auto nr = m_tab.registerNumber();
    if (!b || !nr) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    QVector<Registers::Entry> lines;
    try {
        lines = Registers::entries(*b, *nr, m_tab.onlyActiveBox()->isChecked(), Clock::today());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Das Register konnte nicht gelesen werden: ") + e.message());
        return;
    }
    m_tab.output(RegisterReports::registerSheet(m_tab.currentRegister(), lines, Clock::today()));
}

void RegisterCommands::printRegisterLabel() {
    if (!m_tab.registerNumber()) {
        Messages::information(Registers::noActiveRegister());
        return;
    }
    m_labels.print(m_tab.currentRegister());
}

// --- popups ------------------------------------------------------------------------------

void RegisterCommands::showRegisterMenu(const QPoint& pos) {
    if (!m_tab.book())
        return;
    QMenu menu(&m_tab);
    menu.addAction(QStringLiteral("Neues Register anlegen"), this, &RegisterCommands::newRegister);
    const bool any = m_tab.hasRegisters();
    menu.addAction(QStringLiteral("Register Name ändern"), this, &RegisterCommands::renameRegister)
        ->setEnabled(any);
    menu.addAction(QStringLiteral("Register löschen"), this, &RegisterCommands::deleteRegister)
        ->setEnabled(any);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Register Detail-Blätter"), this, &RegisterCommands::printRegisterSheet)
        ->setEnabled(any);
    menu.addAction(QStringLiteral("Register Ordner Beschriftung"), this,
                   &RegisterCommands::printRegisterLabel)
        ->setEnabled(any);
    menu.exec(m_tab.registerList()->viewport()->mapToGlobal(pos));
}

void RegisterCommands::showUnfiledMenu(const QPoint& pos) {
    if (!m_tab.book())
        return;
    QMenu menu(&m_tab);
    menu.addAction(QStringLiteral("in Register verschieben"), this, &RegisterCommands::fileSelected)
        ->setEnabled(m_tab.unfiledList()->count() > 0);
    menu.exec(m_tab.unfiledList()->viewport()->mapToGlobal(pos));
}

void RegisterCommands::showEntriesMenu(const QPoint& pos) {
    if (!m_tab.book())
        return;
    const bool row = m_tab.currentEntry() != 0;
    QMenu menu(&m_tab);
    menu.addAction(QStringLiteral("aus Register entfernen"), this, &RegisterCommands::unfileCurrent)
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("nach oben verschieben"), this, [this] { moveCurrent(true); })
        ->setEnabled(row);
    menu.addAction(QStringLiteral("nach unten verschieben"), this, [this] { moveCurrent(false); })
        ->setEnabled(row);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Repair Sortierung"), this, &RegisterCommands::repairOrder)
        ->setEnabled(row);
    menu.exec(m_tab.entriesView()->viewport()->mapToGlobal(pos));
}
