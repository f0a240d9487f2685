#include "booksequence.h"

#include "app/clock.h"
#include "app/home.h"
#include "app/settings.h"
#include "session/booksession.h"
#include "store/booklist.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/store/backupdialog.h"

#include <algorithm>

BookSequence::BookSequence(BookSession& session, QObject* parent) : QObject(parent), m_session(session) {}

int BookSequence::checkBookList() {
    BookList list(Home::bookListFile());
    list.load();
    if (!list.problems().isEmpty())
        Messages::warning(QStringLiteral("Die Liste der Datenbanken \"DB.txt\" ist fehlerhaft:\r\n") +
                          list.problems().join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\nDie Datei selbst bleibt unverändert."));
    return list.bookCount();
}

void BookSequence::addSteps(const WindowSteps& window, const std::vector<MainPart*>& parts) {
    // The window's steps of the open-book sequence; the parts follow at their places.
    m_session.addOpenStep(BookSession::StepStatus, [this, status = window.status] {
        status();
        // The date of the last automatic booking from the book replaces the settings' one.
        if (!m_session.settingsRow().lastAutoBooking.isEmpty())
            Settings::instance().lastAutoBookingCheck = m_session.settingsRow().lastAutoBooking;
    });
    m_session.addOpenStep(BookSession::StepTitle, window.title);
    m_session.addOpenStep(BookSession::StepTree, window.tree);
    for (MainPart* p : parts)
        addPartSteps(p);
    // After the parts' own last steps: the sequence ends with the tree's focus.
    m_session.addOpenStep(BookSession::StepLast, window.last);
}

void BookSequence::addPartSteps(MainPart* part) {
    m_session.addOpenStep(part->openOrder(), [part] { part->bookOpened(); });
    m_session.addCloseStep(BookSession::CloseViews, [part] { part->bookClosing(); });
}

void BookSequence::addExitStep(int order, std::function<void()> step) {
    m_exitSteps.emplace_back(order, std::move(step));
}

void BookSequence::endProgram(const EndSteps& window) {
    Settings& s = Settings::instance();
    OnTopSuspend::setStayOnTop(false);
    // Automatic booking: with no date known, today becomes the date.
    if (s.lastAutoBookingCheck.isEmpty() && m_session.settingsRow().lastAutoBooking.isEmpty())
        s.lastAutoBookingCheck = Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    // The parts' end-of-run work, in order.
    std::stable_sort(m_exitSteps.begin(), m_exitSteps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& step : m_exitSteps)
        step.second();
    // The end-of-run backup check; the book stays open.
    BackupDialog::checkAtExit(m_session.isOpen() ? &m_session.book() : nullptr, window.progress,
                              window.openBackupDialog);
    // The settings; then the book closes (its cash fields are written on the way).
    s.lastBook = window.bookName;
    window.rememberPosition();
    QString error;
    if (!s.writeAtExit(Home::settingsFile(), &error))
        Messages::error(error);
    m_session.close();
}
