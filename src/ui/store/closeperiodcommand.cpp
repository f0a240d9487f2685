#include "closeperiodcommand.h"

#include "closeperioddialog.h"
#include "session/booksession.h"
#include "ui/common/ontop.h"

#include <QAction>

ClosePeriodCommand::ClosePeriodCommand(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("ClosePeriodCommand"));
}

void ClosePeriodCommand::build(MainWindowContext& context) {
    m_dialog = new ClosePeriodDialog(context.window());
    setSession(&context.session());
    if (QAction* entry = context.menuAction(QStringLiteral("MenuZeitraumAbschliessen"))) {
        entry->setEnabled(context.session().isOpen());
        connect(entry, &QAction::triggered, this, &ClosePeriodCommand::closePeriod);
        connect(&context.session(), &BookSession::opened, entry, [entry] { entry->setEnabled(true); });
        connect(&context.session(), &BookSession::closed, entry, [entry] { entry->setEnabled(false); });
    }
}

void ClosePeriodCommand::setSession(BookSession* session) {
    m_session = session;
}

bool ClosePeriodCommand::closePeriod() {
    if (!m_session || !m_session->isOpen())
        return false;
    if (!m_dialog)
        m_dialog = new ClosePeriodDialog(window());
    OnTopSuspend guard;
    m_dialog->prepare(&m_session->book());
    m_dialog->exec();
    return true;
}
