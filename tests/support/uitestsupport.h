#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

// Runs check on the next modal dialog once it is up (from inside its event loop). A
// dialog that is still open afterwards, because a check in it failed or it refused to
// close, is cancelled: by its own cancel slot ("cancel" or "abbrechen") if it has one,
// else reject(), done(), close() and at last hide(), so a failing test never hangs.
// Waiting ends with the test function that asked, so a dialog that never came does not
// run the check in a later test.
void whenModal(std::function<void(QWidget*)> check);

// The closing above on its own, for a modal widget a test leaves behind.
void closeModal(QWidget* widget);

// Cancels the main-password dialog for as long as it lives: a freshly opened book with the
// default password brings it up, and tests of the main window leave it at once.
class PasswordDialogCanceller {
public:
    PasswordDialogCanceller();

private:
    QTimer m_timer;
};
