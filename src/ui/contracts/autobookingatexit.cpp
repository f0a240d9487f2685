#include "autobookingatexit.h"

#include "app/clock.h"
#include "app/settings.h"
#include "contracts/fixedcosts.h"
#include "extensionsummarydialog.h"
#include "session/booksession.h"
#include "ui/common/backgroundtask.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

AutoBookingAtExit::AutoBookingAtExit(BookSession* session, Settings& settings, QWidget* window)
    : QObject(window), m_session(session), m_settings(settings),
      m_dialog(new ExtensionSummaryDialog(window)) {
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
    Settings& s = m_settings;
    FixedCosts::CloseRun r;
    try {
        const int cycle = s.autoBookingCycle;
        const bool withSummary = s.showSummary;
        const QDateTime now = Clock::now();
        QWidget* window = m_dialog->parentWidget();
        if (interactive && window && window->isVisible()) {
            // A big book has thousands of payments to enter: that runs on a connection of its
            // own while the window shows how far it has come.
            const QString path = m_session->path();
            BackgroundTask::run(
                window, QStringLiteral("automatische Buchung Festkosten"), [&](TaskProgress& p) {
                    p.setText(
                        QStringLiteral("Die festen Buchungen der Verträge ohne Ende werden eingetragen …"));
                    Book own;
                    QString error;
                    if (!own.open(path, &error))
                        throw DbError(error);
                    r = FixedCosts::extendAtClose(own, cycle, withSummary, now,
                                                  [&p](int done, int total) { p.set(done, total); });
                });
            BookChanges written;
            // A few bookings are followed into the copy in memory at once; thousands are
            // read anew with it in the background, where they do not hold up the window.
            constexpr int kFollowAtOnce = 1000;
            QList<qint64> nrs;
            if (r.extension.rows.size() <= kFollowAtOnce)
                for (const FixedCosts::ExtensionRow& row : r.extension.rows)
                    nrs << row.bookingNr;
            if (!r.extension.rows.isEmpty())
                written |= BookChange::Bookings;
            if (r.outcome == FixedCosts::CloseRun::Outcome::Extended ||
                r.outcome == FixedCosts::CloseRun::Outcome::FirstDate)
                written |= BookChange::SettingsRow;
            if (written)
                m_session->noteWrittenElsewhere(written, nrs);
        } else {
            r = FixedCosts::extendAtClose(m_session->book(), cycle, withSummary, now);
        }
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die festen Buchungen konnten nicht verlängert werden: ") +
                        e.message());
        return;
    }
    if (!r.lastDate.isEmpty())
        s.lastAutoBookingCheck = r.lastDate;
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
