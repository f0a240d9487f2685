#pragma once

// The update check and the about box. The program's version is compiled in; the published
// one is "version.txt" on the update server of the settings ([Update] "Server"), and the
// package "Talerwerk2.zip" comes with its detached signature "Talerwerk2.zip.sig", checked
// against the key of the settings ([Update] "Signaturschluessel") before anything is
// unpacked into "TempUpdate". Only a portable program (its folder writable, not installed)
// replaces itself; an installed one is updated by its package manager. It carries out
// MenuVersionUpdate, MenuInfoVersionen, MenuHilfe and MenuAutoUpdate, and runs the check
// after start (timer()) while "automatisches_update" is on.
//
// The main window registers it among its parts (MainWindow::composeParts).

#include "utilities/programversion.h"

#include <QObject>
#include <QUrl>
#include <optional>

class AboutBox;
class MainWindowContext;
class QTimer;
class ReleaseNotesWindow;

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoCheckDelayMs = 5000;
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kDownloadIdleMs = 30000;
    static constexpr qint64 kMaxPackageBytes = 256LL * 1024 * 1024;

    UpdateCheck(MainWindowContext& context, QObject* parent = nullptr);

    // Whether the update server can be asked.
    enum class Access { NoServer, BadServer, Offline, Online };
    // A HEAD request to the update server, answered within the time limits.
    Access internetAvailable();

    // The published version: the trimmed text of "version.txt" and, when it is valid, the
    // version it names. error tells why nothing could be read.
    struct Published {
        QString text;
        std::optional<ProgramVersion> version;
        QString error;
    };
    Published publishedVersion();

    // Follows the settings just read: the menu mark, and the timer of the check after start
    // runs while the check is on.
    void applySettings();
    // The check after start.
    void autoCheck();
    // "Version / Update": fills and shows the about box.
    void showAbout();
    // Fills the about box as showAbout() does, without showing it.
    void prepareAbout();
    // "Starte  Update": downloads, checks and installs the offered version; on success the
    // about box and the main window close.
    bool installUpdate();
    // "Info Versionen".
    void showReleaseNotes();
    bool releaseNotesAvailable() const;
    // "Hilfe".
    void openHelp();

    QString workFolder() const; // "TempUpdate" in the program home
    QString releaseNotesFile() const;

    // Where the running program lives; by default this executable. For tests.
    void setProgramFile(const QString& path) { m_programFile = path; }
    QString programFile() const;
    void setCurrentVersion(const ProgramVersion& v) { m_current = v; }
    ProgramVersion currentVersion() const { return m_current; }
    // The version the about box offers; nothing while no newer one is known.
    std::optional<ProgramVersion> offered() const { return m_offered; }

    QTimer* timer() const { return m_timer; }
    AboutBox* aboutBox() const { return m_about; }
    ReleaseNotesWindow* releaseNotes() const { return m_notes; }
    // The pauses after the success message before the windows close.
    int closeDelayMs = 500;

    static QString noServerText();
    static QString newerText(const ProgramVersion& v); // "Ein neues Update  >>> …"
    // The file name of the program inside the package.
    static QString packagedProgramName() { return QStringLiteral("talerwerk2"); }

private:
    std::optional<QUrl> serverFile(const QString& name, QString* error = nullptr) const;
    void updateInfoMenu();
    void wait(int ms);

    MainWindowContext& m_context;
    QTimer* m_timer;
    AboutBox* m_about;
    ReleaseNotesWindow* m_notes;
    QString m_programFile;
    ProgramVersion m_current = ProgramVersion::current();
    std::optional<ProgramVersion> m_offered;
};
