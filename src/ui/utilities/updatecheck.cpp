/*
 * Runs the program's update checks and the menu actions around them. serverFile turns the server
 * address from the settings into file URLs. internetAvailable probes version.txt with a HEAD
 * request, and publishedVersion fetches and parses it. A single-shot timer calls autoCheck while
 * automatic checks are on. showAbout fills the AboutBox through prepareAbout, and only that step
 * sets m_offered, which installUpdate needs before it downloads, verifies and installs the package
 * and then closes the main window.
 */
#include "updatecheck.h"

#include "aboutbox.h"
#include "app/home.h"
#include "app/notavailable.h"
#include "app/settings.h"
#include "app/shell.h"
#include "ui/common/browserchoice.h"
#include "httpfetch.h"
#include "releasenoteswindow.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"
#include "utilities/browsers.h"
#include "utilities/programupdate.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace {

const QString kNoInternetLabel = QStringLiteral("keine Internetverbindung        Update nicht möglich !");
const QString kNoServerLabel = QStringLiteral("kein Update-Server eingestellt        Update nicht möglich !");

// Restores the cursor however the waiting ends.
struct BusyCursor {
    // The override cursor is set here and restored in the destructor, so every early return or
    // exception puts it back.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

UpdateCheck::UpdateCheck(MainWindowContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_timer(new QTimer(this)) {
    // Settings read later are applied again, bringing the menu tick and the timer in line with
    // them.
    connect(&context, &MainWindowContext::settingsRead, this, &UpdateCheck::applySettings);
    QWidget* window = context.window();
    m_about = new AboutBox(window);
    m_notes = new ReleaseNotesWindow(window);
    connect(m_about, &AboutBox::updateRequested, this, &UpdateCheck::installUpdate);
    connect(m_about, &AboutBox::homepageRequested, this,
            [] { BrowserChoice::instance().open(Settings::instance().homepage); });

    m_timer->setSingleShot(true);
    // The timer fires once, kAutoCheckDelayMs after each start; autoCheck does not restart it.
    m_timer->setInterval(kAutoCheckDelayMs);
    connect(m_timer, &QTimer::timeout, this, &UpdateCheck::autoCheck);

    if (QAction* a = context.menuAction(QStringLiteral("MenuVersionUpdate"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &UpdateCheck::showAbout);
    }
    if (QAction* a = context.menuAction(QStringLiteral("MenuInfoVersionen")))
        connect(a, &QAction::triggered, this, &UpdateCheck::showReleaseNotes);
    if (QMenu* info = context.menu(QStringLiteral("MenuInfo")))
        connect(info, &QMenu::aboutToShow, this, &UpdateCheck::updateInfoMenu);
    updateInfoMenu();
    if (QAction* a = context.menuAction(QStringLiteral("MenuHilfe"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &UpdateCheck::openHelp);
    }
    if (QAction* a = context.menuAction(QStringLiteral("MenuAutoUpdate"))) {
        a->setEnabled(true);
        a->setCheckable(true);
        // Toggling the menu entry stores the setting and starts or stops the timer at once.
        connect(a, &QAction::triggered, this, [this](bool on) {
            Settings::instance().updateAutomatically = on;
            if (on)
                m_timer->start();
            else
                m_timer->stop();
        });
    }
    // The initial tick and timer state come from the settings as they stand now.
    applySettings();
}

void UpdateCheck::applySettings() {
    const bool on = Settings::instance().updateAutomatically;
    if (QAction* a = m_context.menuAction(QStringLiteral("MenuAutoUpdate")))
        a->setChecked(on);
    if (on)
        m_timer->start();
    else
        m_timer->stop();
}

QString UpdateCheck::noServerText() {
    return QStringLiteral("Es ist kein Update-Server eingestellt (Datei \"Einstellungen.ini\", Abschnitt "
                          "[Update], Schlüssel \"Server\").");
}

QString UpdateCheck::newerText(const ProgramVersion& v) {
    return QStringLiteral("Ein neues Update  >>> ") + v.publishedLabel() +
           QStringLiteral(" <<<  ist verfügbar!");
}

QString UpdateCheck::workFolder() const {
    return Home::file(QStringLiteral("TempUpdate"));
}

QString UpdateCheck::releaseNotesFile() const {
    return workFolder() + QStringLiteral("/VersionsInfo.rtf");
}

QString UpdateCheck::programFile() const {
    // When m_programFile is empty, the path of the running executable is used.
    return m_programFile.isEmpty() ? QCoreApplication::applicationFilePath() : m_programFile;
}

std::optional<QUrl> UpdateCheck::serverFile(const QString& name, QString* error) const {
    const QString base = Settings::instance().updateServer.trimmed();
    if (base.isEmpty()) {
        if (error)
            *error = noServerText();
        return std::nullopt;
    }
    QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only an http or https address with a host and without query or fragment is accepted;
    // anything else fills error and returns nothing.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        if (error)
            *error =
                QStringLiteral("Die eingestellte Adresse des Update-Servers „%1“ ist ungültig (erwartet wird "
                               "eine Adresse mit http:// oder https://).")
                    .arg(base);
        return std::nullopt;
    }
    QString path = url.path();
    // Trailing slashes are stripped so exactly one slash joins the name. For example, path
    // "/upd//" becomes "/upd/version.txt", and an empty path becomes "/version.txt".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + name);
    return url;
}

UpdateCheck::Access UpdateCheck::internetAvailable() {
    // An empty setting is told apart from an invalid address before serverFile is asked.
    if (Settings::instance().updateServer.trimmed().isEmpty())
        return Access::NoServer;
    const auto url = serverFile(QStringLiteral("version.txt"));
    if (!url)
        return Access::BadServer;
    BusyCursor busy;
    // Counts as online whenever the HEAD request reports an answer within kTimeoutMs.
    return HttpFetch::head(*url, kTimeoutMs).answered ? Access::Online : Access::Offline;
}

UpdateCheck::Published UpdateCheck::publishedVersion() {
    Published p;
    const auto url = serverFile(QStringLiteral("version.txt"), &p.error);
    if (!url)
        return p;
    BusyCursor busy;
    // The version file is read with a cap of 4096 bytes.
    const HttpFetch::Reply reply = HttpFetch::get(*url, kTimeoutMs, 4096);
    if (!reply.ok) {
        p.error = reply.error;
        return p;
    }
    p.text = QString::fromUtf8(reply.body).trimmed();
    // fromPublished either returns a version or leaves it empty and fills p.error.
    p.version = ProgramVersion::fromPublished(p.text, &p.error);
    return p;
}

void UpdateCheck::autoCheck() {
    // The timer is stopped in case autoCheck was called directly.
    m_timer->stop();
    Settings& s = Settings::instance();
    // Checked again because the setting may have been switched off after the timer started.
    if (!s.updateAutomatically)
        return;
    OnTopSuspend guard;
    QString problem;
    switch (internetAvailable()) {
    case Access::NoServer:
        Messages::information(QStringLiteral("Auto-Update-Check nicht möglich. ") + noServerText());
        return;
    case Access::BadServer:
        // serverFile is called again only to obtain the text that explains why the address is
        // invalid.
        serverFile(QStringLiteral("version.txt"), &problem);
        Messages::warning(QStringLiteral("Auto-Update-Check nicht möglich. ") + problem);
        return;
    case Access::Offline:
        Messages::information(
            QStringLiteral("Auto-Update-Check nicht möglich, kein Internetzugang (Unter "
                           "Programm/Auto-Update-Check kann die Automatik deaktiviert werden) !"));
        return;
    case Access::Online:
        break;
    }
    const Published p = publishedVersion();
    // Stays silent when no version could be read or when the published one is not newer.
    if (!p.version || !(*p.version > m_current))
        return;
    Messages::Choice choice;
    choice.caption = QStringLiteral("Talerwerk2");
    choice.text = QStringLiteral(" ") + newerText(*p.version);
    choice.captions = {QStringLiteral("  Zum Update  "),
                       QStringLiteral("  Ignorieren und Auto-Update-Check deaktivieren  "),
                       QStringLiteral("  Keine Aktion!  ")};
    choice.bold = true;
    choice.colour = 0x0000FF; // red
    // Case 1 opens the about box; case 2 switches automatic checks off and unticks the menu entry;
    // any other answer does nothing.
    switch (Messages::current().choose(choice)) {
    case 1:
        showAbout();
        break;
    case 2:
        s.updateAutomatically = false;
        if (QAction* a = m_context.menuAction(QStringLiteral("MenuAutoUpdate")))
            a->setChecked(false);
        break;
    default:
        break;
    }
}

void UpdateCheck::prepareAbout() {
    const Settings& s = Settings::instance();
    AboutBox& box = *m_about;
    // The box is reset on every call, so results from an earlier check never linger.
    box.setTermsShown(!s.termsAccepted);
    box.setLocalVersion(m_current.label());
    box.setPublished(notAvailable());
    box.setUpdateEnabled(false);
    box.setProblem(QString());
    box.setNote(QString());
    box.setHomepage(s.homepage.trimmed());
    box.setContact(s.contact.trimmed());
    // The offer is cleared before checking, so installUpdate can never act on an earlier result.
    m_offered.reset();

    QString problem;
    switch (internetAvailable()) {
    case Access::NoServer:
        box.setProblem(kNoServerLabel);
        box.setNote(noServerText());
        return;
    case Access::BadServer:
        serverFile(QStringLiteral("version.txt"), &problem);
        box.setProblem(kNoServerLabel);
        box.setNote(problem);
        return;
    case Access::Offline:
        // Only the offline case also shows a message box; the server cases explain themselves
        // inside the box.
        Messages::information(QStringLiteral("Update nicht möglich, kein Internetzugang !"));
        box.setProblem(kNoInternetLabel);
        return;
    case Access::Online:
        break;
    }
    const Published p = publishedVersion();
    if (!p.version) {
        box.setNote(p.error);
        return;
    }
    box.setPublished(p.version->publishedLabel());
    // An equal or older published version is shown but not offered for install.
    if (!(*p.version > m_current))
        return;
    // For a package-managed installation, the box shows a note and nothing is offered.
    if (ProgramInstall::kind(QFileInfo(programFile()).absolutePath()) ==
        ProgramInstall::Kind::PackageManaged) {
        box.setNote(ProgramInstall::packageManagedMessage());
    } else {
        m_offered = p.version;
        box.setUpdateEnabled(true);
    }
    // With automatic checks on, the newer version is announced only inside the box.
    if (!s.updateAutomatically)
        Messages::information(newerText(*p.version));
}

void UpdateCheck::showAbout() {
    OnTopSuspend guard;
    prepareAbout();
    // The box runs modally, and its updateRequested signal reaches installUpdate while exec is
    // still running.
    m_about->exec();
}

bool UpdateCheck::installUpdate() {
    if (!m_offered)
        return false;
    // The offer is copied before the downloads start.
    const ProgramVersion offered = *m_offered;
    const QString program = programFile();
    // The installation kind is checked again here, because the program file is read anew at
    // install time.
    if (ProgramInstall::kind(QFileInfo(program).absolutePath()) == ProgramInstall::Kind::PackageManaged) {
        Messages::information(ProgramInstall::packageManagedMessage());
        return false;
    }
    const QString key = Settings::instance().updateSigningKey;
    QString error;
    // The key is decoded before anything is downloaded. verifySignature is called with empty data
    // only to produce the error text.
    if (!UpdatePackage::decodePublicKey(key)) {
        // The check's own message says whether the key is missing or malformed.
        UpdatePackage::verifySignature({}, {}, key, &error);
        Messages::error(error);
        return false;
    }
    const auto packageUrl = serverFile(QStringLiteral("Talerwerk2.zip"), &error);
    // The error text is taken only from the package URL; both URLs come from the same base
    // address.
    const auto signatureUrl = serverFile(QStringLiteral("Talerwerk2.zip.sig"));
    if (!packageUrl || !signatureUrl) {
        Messages::error(error);
        return false;
    }
    const QString failed = QStringLiteral("Download des Programmupdates fehlgeschlagen!");
    std::optional<QString> newProgram;
    {
        BusyCursor busy;
        // The package may be at most kMaxPackageBytes, and kDownloadIdleMs is passed as its time
        // limit.
        const HttpFetch::Reply package = HttpFetch::get(*packageUrl, kDownloadIdleMs, kMaxPackageBytes);
        if (!package.ok) {
            Messages::error(failed + QStringLiteral("\r\n") + package.error);
            return false;
        }
        const HttpFetch::Reply signature = HttpFetch::get(*signatureUrl, kTimeoutMs, 4096);
        if (!signature.ok) {
            // A 404 for the signature file counts as an unsigned package; other failures show the
            // generic download message.
            Messages::error(signature.status == 404
                                ? QStringLiteral("Das Updatepaket ist nicht signiert, das "
                                                 "Update wird nicht installiert.")
                                : failed + QStringLiteral("\r\n") + signature.error);
            return false;
        }
        // prepare is given the package, the signature, the key, the work folder and the offered
        // version. It returns a program path, or nothing with error filled.
        newProgram = UpdatePackage::prepare(package.body, signature.body, key, workFolder(),
                                            packagedProgramName(), offered, &error);
        // A failed replacement resets newProgram, so both failures are reported through the one
        // error path below.
        if (newProgram && !ProgramInstall::replaceProgram(*newProgram, program, &error))
            newProgram.reset();
    }
    if (!newProgram) {
        Messages::error(error);
        return false;
    }
    // The offer is cleared and the button disabled, so a second request changes nothing.
    m_offered.reset();
    m_about->setUpdateEnabled(false);
    Messages::information(ProgramInstall::successMessage(offered.publishedLabel()));
    // Each pause lets pending events run before the box closes, and then again before the main
    // window closes.
    wait(closeDelayMs);
    m_about->accept();
    wait(closeDelayMs);
    if (QWidget* window = m_context.window())
        window->close();
    return true;
}

void UpdateCheck::wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Quitting the application ends the wait early.
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

bool UpdateCheck::releaseNotesAvailable() const {
    // A missing file and a folder of that name both count as no notes.
    return QFileInfo(releaseNotesFile()).isFile();
}

void UpdateCheck::updateInfoMenu() {
    if (QAction* a = m_context.menuAction(QStringLiteral("MenuInfoVersionen")))
        a->setEnabled(releaseNotesAvailable());
}

void UpdateCheck::showReleaseNotes() {
    m_notes->load(releaseNotesFile());
    OnTopSuspend guard;
    m_notes->exec();
}

void UpdateCheck::openHelp() {
    const QString homepage = Settings::instance().homepage.trimmed();
    if (homepage.isEmpty()) {
        Messages::information(
            QStringLiteral("Es ist keine Homepage eingestellt (Datei \"Einstellungen.ini\", "
                           "Abschnitt [Update], Schlüssel \"Homepage\")."));
        return;
    }
    QString error;
    QString base = homepage;
    // Trailing slashes are stripped so the help path is joined by exactly one slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // checkedAddress either returns the address to open or fills error, which is then shown as a
    // warning.
    const auto address = Browsers::checkedAddress(base + QStringLiteral("/talerwerk-videos/"), &error);
    if (!address) {
        Messages::warning(error);
        return;
    }
    if (!Shell::current().openUrl(*address))
        Messages::error(QStringLiteral("Die Hilfe-Seite „%1“ konnte nicht geöffnet werden.").arg(*address));
}
