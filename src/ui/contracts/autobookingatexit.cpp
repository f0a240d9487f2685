#include "autobookingatexit.h"

#include "app/clock.h"
#include "app/settings.h"
#include "contracts/fixedcosts.h"
#include "extensionsummarydialog.h"
#include "session/booksession.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

AutoBookingAtExit::AutoBookingAtExit(BookSession* session, QWidget* window)
    : QObject(window), m_session(session), m_dialog(new ExtensionSummaryDialog(window)) {
    if (qGuiApp) {
        // The desktop session may end without the window being closed.
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            const bool interactive = manager.allowsInteraction();
            run(interactive);
            if (interactive)
                manager.release();
        });
        // Quitting without the window's close: the event loop is over, nobody to ask.
        connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { run(false); });
    }
}

void AutoBookingAtExit::run(bool interactive) {
    if (m_done)
        return;
    m_done = true;
    if (!m_session || !m_session->isOpen())
        return;
    Settings& s = Settings::instance();
    FixedCosts::CloseRun r;
    try {
        r = FixedCosts::extendAtClose(m_session->book(), s.autozyklus, s.auswertungzeigen, Clock::now());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die festen Buchungen konnten nicht verlängert werden: ") +
                        e.message());
        return;
    }
    if (!r.lastDate.isEmpty())
        s.letztercheck = r.lastDate;
    if (!interactive)
        return;
    if (r.summary) {
        m_dialog->setSummary(*r.summary, r.extension);
        OnTopSuspend guard;
        m_dialog->exec();
    }
    if (!r.notice.isEmpty())
        Messages::information(r.notice);
}
