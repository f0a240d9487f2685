/*
 * Lets the user set the backup folder, the cycle and the automatic option, and run a backup; it
 * also holds the static helpers used at program end. Every control writes straight into
 * Settings::instance(), and refresh() and showCycle() bring the controls back in line with it. A
 * manual backup closes the open book first, and finish() reopens it from m_closedPath when the
 * dialog ends, after asking once more if nothing was backed up. runState() is one Backup::RunState
 * shared by the dialog and the exit check.
 */
#include "backupdialog.h"
#include "ui_backupdialog.h"

#include "app/home.h"
#include "app/notavailable.h"
#include "session/booksession.h"

#include "ui/common/colours.h"

#include "app/settings.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The combo index and cycle value for no cycle; the combo lists cycleName(0) to cycleName(3).
const int kDisabled = 3;

int currentCycle() {
    // Any stored value outside 0 to 2 reads as disabled; e.g. -1 or 7 give 3.
    const int c = Settings::instance().backupCycle;
    return c >= 0 && c <= 2 ? c : kDisabled;
}

} // namespace

BackupDialog::BackupDialog(QWidget* parent) : QDialog(parent) {
    Ui::BackupDialog form;
    form.setupUi(this);
    setWindowTitle(Backup::caption(Settings::instance().lastBackup));
    m_headingLabel = form.LabelUeberschrift;
    m_folderEdit = form.EditSicherungspfad; // only set through the folder choice, which checks it
    m_folderButton = form.ButtonOrdner;
    m_cycleLabel = form.LabelZyklus;
    m_cycleCombo = form.ComboZyklus;
    m_automaticBox = form.CheckAutomatisch;
    m_reminderLabel = form.LabelErinnerung;
    m_backupButton = form.ButtonSichern;
    m_closeButton = form.ButtonSchliessen;

    // The heading a little larger than the dialog's font, whatever that is.
    QFont headingFont = m_headingLabel->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    m_headingLabel->setFont(headingFont);
    for (int c = 0; c <= kDisabled; ++c)
        m_cycleCombo->addItem(Settings::cycleName(c));

    // chooseBackupFolder() treats an empty function object like a cancelled choice.
    chooseFolder = [this](const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(this, caption, start);
    };

    connect(m_folderButton, &QPushButton::clicked, this, &BackupDialog::chooseBackupFolder);
    connect(m_cycleCombo, &QComboBox::activated, this, &BackupDialog::cycleChosen);
    connect(m_automaticBox, &QCheckBox::toggled, this, &BackupDialog::automaticToggled);
    connect(m_backupButton, &QPushButton::clicked, this, &BackupDialog::backupClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    refresh();
}

// Rereads the settings; the signal blockers keep cycleChosen and automaticToggled from writing the
// values straight back.
void BackupDialog::refresh() {
    const Settings& s = Settings::instance();
    for (QWidget* w : {static_cast<QWidget*>(m_folderEdit), static_cast<QWidget*>(m_cycleCombo)}) {
        Appearance::paintBackground(w, Appearance::background());
        QPalette p = w->palette();
        p.setColor(QPalette::Button, Appearance::background());
        p.setColor(QPalette::ButtonText, Appearance::textOn(Appearance::background()));
        w->setPalette(p);
    }
    m_folderEdit->setText(QDir::toNativeSeparators(s.backupFolder));
    m_folderEdit->setToolTip(m_folderEdit->text());
    {
        const QSignalBlocker block1(m_cycleCombo);
        const QSignalBlocker block2(m_automaticBox);
        m_cycleCombo->setCurrentIndex(currentCycle());
        // The box is shown checked only while a cycle is on.
        m_automaticBox->setChecked(s.backupAutomatic && currentCycle() != kDisabled);
    }
    showCycle();
    setWindowTitle(Backup::caption(Settings::instance().lastBackup));
}

void BackupDialog::showCycle() {
    const int cycle = currentCycle();
    const bool off = cycle == kDisabled;
    m_automaticBox->setEnabled(!off);
    m_reminderLabel->setEnabled(!off);
    m_automaticBox->setText(off ? QStringLiteral("automatische Datensicherung  - DEAKTIVIERT -")
                                : QStringLiteral("Datensicherung automatisch, ") +
                                      Settings::cycleName(cycle) + QStringLiteral(" bei Programmende"));
    // The label follows the checkbox: checked means automatic backup, unchecked means a reminder.
    m_reminderLabel->setText(m_automaticBox->isChecked() ? QStringLiteral("Erinnerung Aus - Automatik")
                                                         : QStringLiteral("Erinnerung Ein - Manuell"));
}

void BackupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
    const Settings& s = Settings::instance();
    // First use means no folder and no backup on record; the request is queued so it comes after
    // the dialog is on screen.
    if (s.backupFolder.trimmed().isEmpty() && s.lastBackup.trimmed() == notAvailable())
        QTimer::singleShot(0, this, &BackupDialog::askForFolderOnFirstUse);
}

void BackupDialog::askForFolderOnFirstUse() {
    // The dialog may have closed before the queued call ran.
    if (!isVisible())
        return;
    Messages::information(QStringLiteral("Bitte einen Ordner für die Datenbanksicherung angeben!"));
    chooseBackupFolder();
}

void BackupDialog::chooseBackupFolder() {
    QString start = Settings::instance().backupFolder.trimmed();
    // Falls back to the home folder when the saved folder is empty or gone.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString chosen = chooseFolder ? chooseFolder(windowTitle(), start) : QString();
    if (chosen.trimmed().isEmpty())
        return;
    // Checked only while a book is open: a folder that Backup::isBookFolder matches with the
    // book's path is refused.
    if (m_session && m_session->isOpen() && Backup::isBookFolder(chosen, m_session->path())) {
        Messages::warning(QStringLiteral("Das Ziel darf nicht mit der Quelle identisch sein!"));
        return;
    }
    // Stored cleaned with forward slashes, e.g. C:\Daten\..\Sich becomes C:/Sich; the edit shows
    // native separators.
    Settings::instance().backupFolder = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    m_folderEdit->setText(QDir::toNativeSeparators(Settings::instance().backupFolder));
    m_folderEdit->setToolTip(m_folderEdit->text());
}

void BackupDialog::cycleChosen(int index) {
    Settings& s = Settings::instance();
    // The combo index is used directly as the cycle value.
    s.backupCycle = index;
    // Switching the cycle off clears the automatic option too, without the toggled handler
    // running.
    if (index == kDisabled) {
        s.backupAutomatic = false;
        const QSignalBlocker block(m_automaticBox);
        m_automaticBox->setChecked(false);
    }
    showCycle();
}

void BackupDialog::automaticToggled(bool on) {
    Settings::instance().backupAutomatic = on;
    showCycle();
}

Backup::Result BackupDialog::backUp(Book* openBook, const Backup::Progress& progress) {
    Settings& settings = Settings::instance();
    // Each planned overwrite needs a yes from the user before the plan runs; its notices are shown
    // afterwards.
    Backup::Plan plan = Backup::prepare(settings, Home::files(), runState());
    for (Backup::Overwrite& o : plan.overwrites)
        o.allowed = Messages::current().ask(Messages::Kind::Confirmation, Messages::Buttons::YesNo,
                                            o.question, QString()) == Messages::Answer::Yes;
    const Backup::Result result = Backup::run(plan, settings, runState(), openBook, progress);
    Messages::tell(result.notices);
    return result;
}

Backup::RunState& BackupDialog::runState() {
    // A function-local static, so there is one state for the whole program run.
    static Backup::RunState state;
    return state;
}

Backup::ExitAction BackupDialog::checkAtExit(Book* openBook, const Backup::Progress& progress,
                                             const std::function<void()>& openDialog) {
    // Returns the action found, so the caller can tell what happened; with an empty openDialog, a
    // yes to the reminder does nothing.
    const Backup::ExitAction due = Backup::dueAtExit(Settings::instance(), runState());
    switch (due) {
    case Backup::ExitAction::Nothing:
        break;
    case Backup::ExitAction::NoFolderHint:
        Messages::information(Backup::noFolderHint());
        break;
    case Backup::ExitAction::BackUp:
        backUp(openBook, progress);
        break;
    case Backup::ExitAction::Remind:
        if (Messages::current().ask(Messages::Kind::Confirmation, Messages::Buttons::YesNo,
                                    Backup::reminderQuestion(),
                                    Backup::reminderCaption()) == Messages::Answer::Yes &&
            openDialog)
            openDialog();
        break;
    }
    return due;
}

bool BackupDialog::runBackup() {
    if (m_folderEdit->text().trimmed().isEmpty()) {
        Messages::warning(
            QStringLiteral("Der Pfad für die Datenbank Sicherung fehlt, Sicherung nicht möglich!"));
        return false;
    }
    // The book is closed only once per dialog session; later runs reuse m_closedPath.
    if (!m_bookClosed) {
        // Closing writes the book's settings row, so the copy holds it.
        if (m_session && m_session->isOpen()) {
            m_closedPath = m_session->path();
            m_session->close();
        }
        m_bookClosed = true;
    }
    // The dialog passes no open book because it has closed it; progress goes out as a signal.
    backUp(nullptr, [this](int value, int maximum) { Q_EMIT progress(value, maximum); });
    m_ran = true;
    setWindowTitle(Backup::caption(Settings::instance().lastBackup));
    return true;
}

void BackupDialog::backupClicked() {
    if (runBackup())
        finish(QDialog::Accepted);
}

// finish() calls done() again with m_closing set, and that second call goes straight to QDialog.
void BackupDialog::done(int r) {
    if (m_closing) {
        QDialog::done(r);
        return;
    }
    finish(r);
}

void BackupDialog::finish(int r) {
    m_closing = true;
    // Asks at most once per backup: a run inside the loop sets m_ran, and the next pass breaks.
    for (;;) {
        Q_EMIT statusChanged();
        // After a run that failed the same run would only fail again: the user has been
        // told why, and is not asked to repeat it.
        if (runState().backedUp || m_ran)
            break;
        // The user is closing the dialog: Return on the question keeps to that.
        if (Messages::current().ask(Messages::Kind::Warning, Messages::Buttons::YesNoDefaultNo,
                                    QStringLiteral("Datenbank wurde noch nicht gesichert, jetzt sichern ?"),
                                    QString()) != Messages::Answer::Yes)
            break;
        if (!runBackup())
            break;
    }
    // The dialog closes before the book is reopened, so a reopen error shows without it.
    QDialog::done(r);
    m_closing = false;
    m_ran = false;
    if (m_bookClosed) {
        m_bookClosed = false;
        // A book that was not open leaves m_closedPath empty, so nothing is reopened; a failed
        // reopen without a message stays silent.
        if (m_session && !m_closedPath.isEmpty()) {
            QString error;
            if (!m_session->reopen(m_closedPath, &error) && !error.isEmpty())
                Messages::error(error);
        }
        m_closedPath.clear();
        Q_EMIT statusChanged();
    }
}
