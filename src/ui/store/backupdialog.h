#pragma once

#include "store/backup.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The backup dialog: backup folder, cycle, automatic backup at program end, "Sichern".
//
// How the main window uses it:
//   - Create it once at start (parent = main window) and give it the session.
//   - Menu "Datenbank" - "DB Sicherung" and the book panel's popup "DB Sicherung": exec() it,
//     inside an OnTopSuspend guard. Each showing reads the settings again.
//   - "Sichern" closes the session's book (its settings row is written on the way), runs
//     the backup, closes the dialog and opens the book again (the open-book sequence runs
//     again). Closing the dialog emits statusChanged() (the book's line in the status bar)
//     and, while nothing was backed up in this run, offers the backup once more.
//   - At program end, after the automatic booking of fixed costs and before the settings
//     are written: BackupDialog::checkAtExit(&book, progress, [&] { backupDialog->exec(); }).
//     The book stays open for an automatic backup there.
// Settings changed here live in Settings::instance() and are written at exit, except
// "letztesicherung", which a backup run writes at once.
class BookSession;

class BackupDialog : public QDialog {
    Q_OBJECT

public:
    explicit BackupDialog(QWidget* parent = nullptr);

    // The session of the open book: "Sichern" closes it (its settings row is written on the
    // way, so the copy holds it) and opens it again afterwards.
    void setSession(BookSession* session) { m_session = session; }
    // The folder choice; by default a folder dialog. Returns the chosen folder or empty.
    std::function<QString(const QString& caption, const QString& start)> chooseFolder;

    // A backup run with its questions and messages: a copy that would replace one of the
    // same run is asked about first, what happened is shown afterwards.
    static Backup::Result backUp(Book* openBook, const Backup::Progress& progress);
    // The check at program end: by cycle and "automatisch" it runs the backup or shows the
    // hint or the reminder; a Yes to the reminder calls openDialog. Returns what was due.
    static Backup::ExitAction checkAtExit(Book* openBook, const Backup::Progress& progress,
                                          const std::function<void()>& openDialog);
    // What the backups of this program run came to; lives as long as the program.
    static Backup::RunState& runState();

Q_SIGNALS:
    // The date of the last backup or the settings may have changed (the status bar shows them).
    void statusChanged();
    // Progress of a run (maximum 0: finished).
    void progress(int value, int maximum);

public:
    // Reads the settings into the controls (done on every showing).
    void refresh();

    // Controls the tests reach.
    QLineEdit* folderField() const { return m_folderEdit; }
    QPushButton* folderButton() const { return m_folderButton; }
    QComboBox* cycleList() const { return m_cycleCombo; }
    QCheckBox* automaticBox() const { return m_automaticBox; }
    QLabel* reminderLabel() const { return m_reminderLabel; }
    QPushButton* backupButton() const { return m_backupButton; }
    QPushButton* closeButton() const { return m_closeButton; }

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BookSession* m_session = nullptr;
    QString m_closedPath;
    void askForFolderOnFirstUse();
    void chooseBackupFolder();
    void cycleChosen(int index);
    void automaticToggled(bool on);
    void backupClicked();
    bool runBackup();
    void finish(int r);
    void showCycle();

    bool m_closing = false;
    bool m_bookClosed = false;
    bool m_ran = false; // a backup run was made since the dialog was opened

    QLabel* m_headingLabel = nullptr;
    QLineEdit* m_folderEdit = nullptr;     // the backup folder
    QPushButton* m_folderButton = nullptr; // "Sicherungsordner"
    QLabel* m_cycleLabel = nullptr;
    QComboBox* m_cycleCombo = nullptr;
    QCheckBox* m_automaticBox = nullptr;   // automatic backup at program end
    QLabel* m_reminderLabel = nullptr;     // reminder or automatic
    QPushButton* m_backupButton = nullptr; // "Sichern"
    QPushButton* m_closeButton = nullptr;
};
