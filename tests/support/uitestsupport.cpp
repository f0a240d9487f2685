/*
 * Support for UI tests. A static initialiser hands TestHome an installer of scripted messages and
 * a reset of every UI seam. whenModal polls through zero-timeout timers until a modal widget is
 * active, runs the check on it and then closes it; closeModal tries its cancel slots, reject,
 * done, close and hide in turn; PasswordDialogCanceller cancels the main-password dialog every 10
 * ms.
 */
#include "uitestsupport.h"

#include "testsupport.h"
#include "ui/common/appearance.h"
#include "ui/common/exportfiles.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "ui/common/reportprinter.h"
#include "ui/store/backupdialog.h"
#include "ui/store/journalcheckcommand.h"
#include "ui/common/browserchoice.h"
#include "ui/utilities/mainpassworddialog.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// The UI's static seams go back to their defaults with every test home. This file is
// linked into every UI test as an object, so the registration always runs.
[[maybe_unused]] const bool uiResetsAdded = [] {
    TestHome::setMessagesInstaller([] {
        auto messages = std::make_shared<ScriptedMessages>();
        Messages::install(messages);
        return messages;
    });
    TestHome::addReset([] {
        Messages::install(nullptr);
        ReportPrinter::resetSeams();
        ExportFiles::resetSeams();
        OnTopSuspend::reset();
        BackupDialog::runState() = {};
        BrowserChoice::instance().resetSearch();
        Appearance::instance().resetStyle();
        JournalCheckCommand::setCheckOnOpening(false);
    });
    return true;
}();

// Function name and data tag, e.g. "gridColours/income row", so each row of a data-driven test
// counts as a test of its own.
QByteArray currentTest() {
    return QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
}

void waitForModal(std::function<void(QWidget*)> check, const QByteArray& test) {
    // Each retry is a new zero-timeout timer, so once the dialog's exec() runs the check is called
    // from inside its event loop.
    QTimer::singleShot(0, [check = std::move(check), test]() mutable {
        if (currentTest() != test)
            return;
        // Guarded, because the check may delete the widget; closing is then skipped.
        QPointer<QWidget> widget = QApplication::activeModalWidget();
        if (!widget) {
            waitForModal(std::move(check), test);
            return;
        }
        check(widget);
        if (widget && widget->isVisible())
            closeModal(widget);
    });
}

} // namespace

void whenModal(std::function<void(QWidget*)> check) {
    waitForModal(std::move(check), currentTest());
}

void closeModal(QWidget* widget) {
    QPointer<QWidget> w = widget;
    // Asked before every step, as any step may already have destroyed or hidden the widget.
    const auto open = [&w] { return w && w->isVisible(); };
    for (const char* slot : {"cancel()", "abbrechen()"}) {
        if (open() && w->metaObject()->indexOfMethod(slot) >= 0) {
            // Drops the trailing "()", so "cancel()" with 8 characters becomes "cancel" with 6,
            // the bare name invokeMethod expects.
            const QByteArray name(slot, qsizetype(qstrlen(slot)) - 2);
            QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection);
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        if (open())
            dialog->reject();
        if (open())
            dialog->done(QDialog::Rejected);
    }
    if (open())
        w->close();
    // Hiding ends a dialog's event loop even when it refuses every way of closing.
    if (open())
        w->hide();
}

PasswordDialogCanceller::PasswordDialogCanceller() {
    // The timer is a member, so the cancelling stops when the canceller is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<MainPasswordDialog*>(QApplication::activeModalWidget()))
            d->cancel();
    });
    m_timer.start(10);
}
