/*
 * Runs the commands on a single cost centre through four dialogs that the constructor creates once
 * and every call reuses. Each command first checks for an open book and gives nothing or false
 * without one. It then gives the dialog the book, prepares it and runs it modally while
 * OnTopSuspend is alive. The return values only say whether something changed; the caller shows
 * the result.
 */
#include "costcentrecommands.h"

#include "app/clock.h"
#include "app/settings.h"
#include "contractenddialog.h"
#include "contracts/contractend.h"
#include "contracts/costcentredelete.h"
#include "contracts/costcentrewizard.h"
#include "costcentreeditdialog.h"
#include "newcostcentredialog.h"
#include "serieschangedialog.h"
#include "ui/common/categorytreeaccess.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

CostCentreCommands::CostCentreCommands(MainWindowContext& context, QObject* parent)
    : QObject(parent), m_context(context) {
    QWidget* window = context.window();
    m_wizard = new NewCostCentreDialog(window);
    // The wizard's own button for categories opens the manager of the main window's category
    // panel.
    m_wizard->setCategoryManager([this] { m_context.categoryPanel()->manageCategories(); });
    m_editDialog = new CostCentreEditDialog(window);
    m_endDialog = new ContractEndDialog(window);
    m_seriesDialog = new SeriesChangeDialog(window);
}

Book* CostCentreCommands::book() const {
    BookSession& session = m_context.session();
    // Null while no book is open, which every command checks first.
    return session.isOpen() ? &session.book() : nullptr;
}

std::optional<QString> CostCentreCommands::createNew() {
    if (!book())
        return std::nullopt;
    // A non-empty message means something the wizard needs is missing. The user is then sent to
    // the companies tab or to the category manager, and no wizard opens.
    const CostCentres::WizardBlock block = CostCentres::wizardBlock(*book());
    if (!block.message.isEmpty()) {
        Messages::information(block.message);
        if (block.openCompanies)
            m_context.showTab(QStringLiteral("TabFirmen"));
        else
            m_context.categoryPanel()->manageCategories();
        return std::nullopt;
    }
    // The book and the starting values are set on each call because the dialog is reused; it
    // starts from the current company in the settings and today's date.
    m_wizard->setBook(book());
    m_wizard->prepare(m_context.settings().currentCompany, Clock::today());
    // The guard lives until the method returns, so it covers the whole modal run.
    OnTopSuspend guard;
    if (m_wizard->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_wizard->result().name;
}

std::optional<QString> CostCentreCommands::edit(qint64 nr) {
    if (!book())
        return std::nullopt;
    const auto c = CostCentres::read(*book(), nr);
    // A number with no cost centre behind it ends the command without a dialog.
    if (!c)
        return std::nullopt;
    m_editDialog->setBook(book());
    m_editDialog->prepare(*c);
    OnTopSuspend guard;
    if (m_editDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_editDialog->savedName();
}

bool CostCentreCommands::remove(const CostCentres::CostCentre& c) {
    if (!book())
        return false;
    // Checked before asking, so the user is not asked about a deletion that would be refused;
    // remove may still refuse, and that refusal is shown the same way.
    if (const QString refusal = CostCentres::deleteRefusal(*book(), c.nr); !refusal.isEmpty()) {
        Messages::information(refusal);
        return false;
    }
    if (!Messages::confirm(CostCentres::deleteQuestion(c.name)))
        return false;
    if (const QString refusal = CostCentres::remove(*book(), c.nr); !refusal.isEmpty()) {
        Messages::information(refusal);
        return false;
    }
    return true;
}

bool CostCentreCommands::toggleContractEnd(qint64 nr) {
    if (!book())
        return false;
    const auto c = CostCentres::read(*book(), nr);
    if (!c)
        return false;
    // A contract without end gets the end dialog. A contract with an end is asked about lifting
    // it, and the lift is applied at once.
    if (c->endless) {
        m_endDialog->setBook(book());
        m_endDialog->prepare(*c, Clock::today());
        OnTopSuspend guard;
        return m_endDialog->exec() == QDialog::Accepted;
    }
    if (!Messages::confirm(CostCentres::liftEndQuestion(c->name)))
        return false;
    CostCentres::liftEnd(*book(), c->nr);
    return true;
}

bool CostCentreCommands::changeSeries(qint64 costCentreNr, qint64 bookingNr) {
    if (!book())
        return false;
    m_seriesDialog->setBook(book());
    // A booking number of 0 is passed as no booking. If prepare returns false the dialog does not
    // run, but result() is still read below.
    if (m_seriesDialog->prepare(costCentreNr, bookingNr ? std::optional<qint64>(bookingNr) : std::nullopt,
                                Clock::today())) {
        OnTopSuspend guard;
        m_seriesDialog->exec();
    }
    return m_seriesDialog->result().ok;
}
