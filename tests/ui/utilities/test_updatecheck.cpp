/*
 * Tests the update check. The about box compares the local version with the one the server
 * publishes. Installing downloads a zip package and checks its detached libsodium signature
 * against the configured public key, and the checked version. It then unpacks the package and
 * replaces the program, keeping the old file with an "_old" suffix. TestServer answers HTTP
 * requests with fixed answers per path and records them, makeZip builds archives with libzip, and
 * KeyPair signs data. The Fixture points the settings at the server and the key and puts the
 * program in its own temporary folder. Further tests cover a missing server, no network, the timed
 * automatic check and its three choices, the terms in the about box and links in the release
 * notes.
 */
#include "app/home.h"
#include "app/settings.h"
#include "partcontext.h"
#include "testsupport.h"
#include "ui/common/messages.h"
#include "ui/utilities/aboutbox.h"
#include "ui/common/browserchoice.h"
#include "ui/utilities/releasenoteswindow.h"
#include "ui/utilities/updatecheck.h"
#include "uitestsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// A small HTTP/1.1 server on 127.0.0.1 with fixed answers per path; every other path is 404.
class TestServer : public QObject {
public:
    // The status and body sent for one path; status defaults to 200.
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    // Listens on loopback at a free port; a failure is only recorded by QVERIFY, because a
    // constructor cannot return it.
    TestServer() {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection per signal. The socket is the context of both
            // connections, so they go away when the socket deletes itself after disconnecting.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void set(const QString& path, int status, const QByteArray& body = {}) {
        m_answers[path] = {status, body};
    }
    QStringList requests;

private:
    // A request may arrive in pieces, so data is buffered per socket until the blank line that
    // ends the headers. Only the request line is used; headers and any body are ignored.
    void serve(QTcpSocket* socket) {
        QByteArray& in = m_pending[socket];
        in += socket->readAll();
        if (!in.contains("\r\n\r\n"))
            return;
        // "GET /version.txt HTTP/1.1" splits into method "GET" and path "/version.txt"; value()
        // returns an empty array for a missing part.
        const QList<QByteArray> line = in.left(in.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        const QString method = QString::fromLatin1(line.value(0));
        const QString path = QString::fromLatin1(line.value(1));
        requests << method + " " + path;
        // Paths without an answer get 404 with the body "nicht da".
        const Answer a = m_answers.value(path, Answer{404, "nicht da"});
        // Only 200 and 404 have their own reason phrase. Every other status, such as the 500 in
        // the server-error row, is sent as "Internal Server Error".
        const QByteArray reason = a.status == 200   ? "OK"
                                  : a.status == 404 ? "Not Found"
                                                    : "Internal Server Error";
        // Content-Length and Connection: close tell the client where the answer ends.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + reason +
                         "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                         "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        // HEAD gets the headers, including the body's length, but not the body itself.
        if (method != "HEAD")
            out += a.body;
        socket->write(out);
        // Each connection carries exactly one request and one answer.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    // Partial requests keyed by socket; an entry is removed once its request line is complete.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

struct ZipEntry {
    QByteArray name;
    QByteArray data;
};

QByteArray makeZip(const QList<ZipEntry>& entries) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("p.zip"));
    int code = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const ZipEntry& e : entries) {
        // With freep 0 the source only borrows the entry's data, which stays alive through
        // zip_close because entries is held by reference until the function ends.
        zip_source_t* source = zip_source_buffer(archive, e.data.constData(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         (S_IFREG | 0755u) << 16);
    }
    zip_close(archive);
    return readBytes(QFile::decodeName(path));
}

// Each instance makes a fresh random key pair; sodium_init must already have run (see
// initTestCase).
struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    KeyPair() { crypto_sign_keypair(publicKey, secretKey); }
    // The public key as a lowercase hex string, the form stored in updateSigningKey.
    QString publicHex() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex());
    }
    // Returns only the crypto_sign_BYTES signature, not the message with the signature attached.
    QByteArray sign(const QByteArray& message) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()), secretKey);
        return signature;
    }
};

// A portable program folder beside the home, an update server and the check on them.
struct Fixture {
    TestHome home;
    QTemporaryDir programDir;
    // programDir is declared before program, so the folder already exists when its path is taken.
    QString program = programDir.filePath("talerwerk2");
    TestServer server;
    KeyPair keys;
    PartContext context;
    std::unique_ptr<UpdateCheck> check;

    Fixture() {
        writeBytes(program, "altes Programm");
        Settings& s = Settings::instance();
        // The trailing slash lets the check append file names such as "version.txt".
        s.updateServer = server.address() + "/";
        s.updateSigningKey = keys.publicHex();
        check = std::make_unique<UpdateCheck>(context);
        check->setProgramFile(program);
        // Local version 7.8.0; a published "781" reads as 7.8.1.
        check->setCurrentVersion(ProgramVersion{7, 8, 0});
        // Removes the delay before closing, so the tests do not wait.
        check->closeDelayMs = 0;
    }
    // Publishes the version file and the package, plus a signature made with the fixture's key
    // unless sign is false.
    void publish(const QByteArray& version, const QByteArray& package, bool sign = true) {
        server.set("/version.txt", 200, version);
        server.set("/Talerwerk2.zip", 200, package);
        if (sign)
            server.set("/Talerwerk2.zip.sig", 200, keys.sign(package));
    }
    AboutBox& box() { return *check->aboutBox(); }
};

// A package that passes every check: the program, release notes that start with "Neu in ", and a
// version file that matches the offer.
QByteArray goodPackage(const QByteArray& version = "781") {
    return makeZip({{"talerwerk2", "neues Programm"},
                    {"VersionsInfo.rtf", "{\\rtf1 Neu in " + version + "}"},
                    {"version.txt", version}});
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // sodium_init returns 0 or 1 on success and -1 on failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // What the about box offers for what the server publishes, and what installing does.
    void updateFromServer_data() {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("package"); // how the package on the server is broken, if at all
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("message"); // the last message after installing
        QTest::addColumn<bool>("replaced");
        const QString success =
            "Programm-Update erfolgreich  >>>   Version: 7.8.1   <<<  , Programm neu starten";
        const QString badSignature =
            "Die Signatur des Updatepakets ist ungültig, das Update wird nicht installiert.";
        // The trailing newline is tolerated and the version is still read as 7.8.1.
        QTest::newRow("newer") << QByteArray("781\n") << ""
                               << "Version: 7.8.1" << true << success << true;
        QTest::newRow("newer minor beats older release")
            << QByteArray("790") << ""
            << "Version: 7.9.0" << true
            << "Programm-Update erfolgreich  >>>   Version: 7.9.0   <<<  , Programm neu starten" << true;
        QTest::newRow("same") << QByteArray("780") << ""
                              << "Version: 7.8.0" << false << "" << false;
        QTest::newRow("older") << QByteArray("779") << ""
                               << "Version: 7.7.9" << false << "" << false;
        // A four-digit value is not taken as a version: the box shows "n.v." and offers nothing.
        QTest::newRow("invalid 7610") << QByteArray("7610") << ""
                                      << "n.v." << false << "" << false;
        QTest::newRow("unsigned") << QByteArray("781") << "unsigned"
                                  << "Version: 7.8.1" << true
                                  << "Das Updatepaket ist nicht signiert, das Update wird nicht installiert."
                                  << false;
        // Signed by a fresh key rather than the configured one.
        QTest::newRow("wrong signature") << QByteArray("781") << "other key"
                                         << "Version: 7.8.1" << true << badSignature << false;
        // A valid signature from the right key, but for a different package.
        QTest::newRow("signature of another file") << QByteArray("781") << "other file"
                                                   << "Version: 7.8.1" << true << badSignature << false;
        // An entry that leads out of the target folder is refused before anything is unpacked; the
        // checks after installing confirm that no "x" appears beside the home or the program.
        QTest::newRow("archive with ../x")
            << QByteArray("781") << "../x"
            << "Version: 7.8.1" << true
            << "Das Updatepaket enthält den unzulässigen Eintrag „../x“, es wird nichts entpackt." << false;
        // A package without the program file counts as having no update data.
        QTest::newRow("missing program file")
            << QByteArray("781") << "no program"
            << "Version: 7.8.1" << true
            << "Keine Updatedaten gefunden, eventuell ist der Server nicht erreichbar!" << false;
        // The version file inside the package (790) differs from the offered 7.8.1.
        QTest::newRow("package of another version") << QByteArray("781") << "version 790"
                                                    << "Version: 7.8.1" << true
                                                    << "Das Updatepaket enthält nicht die angebotene Version "
                                                       "7.8.1, das Update wird nicht installiert."
                                                    << false;
        // The message carries the server's status and reason, "500 Internal Server Error", as
        // TestServer sends them.
        QTest::newRow("server error") << QByteArray("781") << "server error"
                                      << "Version: 7.8.1" << true
                                      << "Download des Programmupdates fehlgeschlagen!\r\nDer Server meldet "
                                         "den Fehler 500 Internal Server "
                                         "Error."
                                      << false;
        // An empty key stops the install before anything is checked.
        QTest::newRow("no key set")
            << QByteArray("781") << "no key"
            << "Version: 7.8.1" << true
            << "Es ist kein Schlüssel zur Prüfung von Updates eingestellt, das Update "
               "wird nicht installiert."
            << false;
    }
    void updateFromServer() {
        QFETCH(QByteArray, published);
        QFETCH(QString, package);
        QFETCH(QString, shown);
        QFETCH(bool, offered);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        Fixture f;
        // A stale download of an earlier attempt must not pass for this one.
        QDir().mkpath(f.check->workFolder());
        writeBytes(f.check->workFolder() + "/talerwerk2", "altes Paket");

        QByteArray zip;
        if (package == "../x")
            zip = makeZip({{"talerwerk2", "neu"}, {"../x", "böse"}});
        else if (package == "no program")
            zip = makeZip({{"liesmich.txt", "nichts"}});
        else if (package == "version 790")
            zip = goodPackage("790");
        else
            zip = goodPackage(published.trimmed().left(3));
        f.publish(published, zip, package != "unsigned");
        if (package == "other key")
            f.server.set("/Talerwerk2.zip.sig", 200, KeyPair().sign(zip));
        if (package == "other file")
            f.server.set("/Talerwerk2.zip.sig", 200, f.keys.sign(goodPackage("999")));
        if (package == "server error")
            f.server.set("/Talerwerk2.zip", 500, "kaputt");
        if (package == "no key")
            Settings::instance().updateSigningKey.clear();

        // Fetches the published version and fills the box. The problem label stays hidden whenever
        // the server answers, whatever it publishes.
        f.check->prepareAbout();
        QCOMPARE(f.box().localVersionLabel()->text(), QString("Version 7.8.0"));
        QCOMPARE(f.box().publishedLabel()->text(), shown);
        QCOMPARE(f.box().updateButton()->isEnabled(), offered);
        QVERIFY(f.box().problemLabel()->isHidden());
        // A newer version is announced while the automatic check is off.
        QCOMPARE(f.home.messages().texts(),
                 offered ? QStringList{"Ein neues Update  >>> " + shown + " <<<  ist verfügbar!"}
                         : QStringList{});
        if (!offered) {
            // Without an offer, installing fails at once and the package is never requested.
            QVERIFY(!f.check->installUpdate());
            QVERIFY(!f.server.requests.contains("GET /Talerwerk2.zip"));
        } else {
            f.home.messages().clear();
            // Exactly one message follows an install, whether it succeeds or fails.
            QCOMPARE(f.check->installUpdate(), replaced);
            QCOMPARE(f.home.messages().texts().value(0), message);
            QCOMPARE(f.home.messages().shown.size(), 1);
        }
        QCOMPARE(readBytes(f.program),
                 replaced ? QByteArray("neues Programm") : QByteArray("altes Programm"));
        // The "_old" copy exists only after a successful replacement, and it holds the previous
        // program.
        QCOMPARE(QFile::exists(f.programDir.filePath("talerwerk2_old")), replaced);
        QVERIFY(!QFile::exists(f.home.file("x")));
        QVERIFY(!QFile::exists(f.programDir.filePath("x")));
        if (replaced) {
            QCOMPARE(readBytes(f.programDir.filePath("talerwerk2_old")), QByteArray("altes Programm"));
            QVERIFY(QFileInfo(f.program).isExecutable());
            // The release notes of the update can be read now.
            QVERIFY(f.check->releaseNotesAvailable());
            // The notes come from the unpacked package, so they begin with "Neu in 7".
            f.check->releaseNotes()->load(f.check->releaseNotesFile());
            QVERIFY(f.check->releaseNotes()->text()->toPlainText().startsWith("Neu in 7"));
            // Once the program is replaced, the box no longer offers the update.
            QVERIFY(!f.box().updateButton()->isEnabled());
        }
    }

    void withoutServer() {
        Fixture f;
        // With no server set, nothing is requested: the box shows "n.v.", a problem text and the
        // fixed no-server note, and no message appears.
        Settings::instance().updateServer.clear();
        f.check->prepareAbout();
        QCOMPARE(f.box().publishedLabel()->text(), QString("n.v."));
        QCOMPARE(f.box().problemLabel()->text(),
                 QString("kein Update-Server eingestellt        Update nicht möglich !"));
        QCOMPARE(f.box().noteLabel()->text(), UpdateCheck::noServerText());
        QVERIFY(f.home.messages().shown.isEmpty());
        QVERIFY(f.server.requests.isEmpty());

        // A set address with another scheme gets a different note from an empty one.
        Settings::instance().updateServer = "ftp://updates.example.de";
        f.check->prepareAbout();
        QVERIFY(f.box().noteLabel()->text().startsWith("Die eingestellte Adresse des Update-Servers"));
    }

    void withoutInternet() {
        Fixture f;
        // A port nobody listens on.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Settings::instance().updateServer = QString("http://127.0.0.1:%1").arg(closed.serverPort());
        // Closing the listener frees the port, so connecting to it fails and the check reports
        // Offline.
        closed.close();
        QCOMPARE(f.check->internetAvailable(), UpdateCheck::Access::Offline);
        f.check->prepareAbout();
        QCOMPARE(f.home.messages().texts(), QStringList{"Update nicht möglich, kein Internetzugang !"});
        QCOMPARE(f.box().problemLabel()->text(),
                 QString("keine Internetverbindung        Update nicht möglich !"));
        QVERIFY(!f.box().problemLabel()->isHidden());
        QCOMPARE(f.box().localVersionLabel()->text(), QString("Version 7.8.0"));
        QCOMPARE(f.box().publishedLabel()->text(), QString("n.v."));
        QVERIFY(!f.box().updateButton()->isEnabled());
    }

    void automaticCheck_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillOn");
        QTest::addColumn<bool>("aboutShown");
        // The answer is the 1-based number of the chosen button: 1 opens the about box, 2 switches
        // the automatic check and its menu entry off, 3 changes nothing.
        QTest::newRow("to the update") << 1 << true << true;
        QTest::newRow("ignore and switch off") << 2 << false << false;
        QTest::newRow("no action") << 3 << true << false;
    }
    void automaticCheck() {
        QFETCH(int, answer);
        QFETCH(bool, stillOn);
        QFETCH(bool, aboutShown);
        Fixture f;
        Settings::instance().updateAutomatically = true;
        f.publish("781", goodPackage());
        QAction* menu = f.context.menuAction("MenuAutoUpdate");
        // The menu entry is checked by hand to match the setting, so switching it off can be
        // observed.
        menu->setChecked(true);
        // Answers the choice message that autoCheck shows.
        f.home.messages().queueChoice(answer);
        bool shown = false;
        if (aboutShown)
            whenModal([&](QWidget* w) { shown = w == f.check->aboutBox(); });
        f.check->autoCheck();
        // The first recorded message is the choice, with its caption, text and three buttons.
        const auto& choice = f.home.messages().shown.first();
        QCOMPARE(choice.caption, QString("Talerwerk2"));
        QCOMPARE(choice.text, QString(" Ein neues Update  >>> Version: 7.8.1 <<<  ist verfügbar!"));
        QCOMPARE(choice.choices,
                 (QStringList{"  Zum Update  ", "  Ignorieren und Auto-Update-Check deaktivieren  ",
                              "  Keine Aktion!  "}));
        QCOMPARE(Settings::instance().updateAutomatically, stillOn);
        QCOMPARE(menu->isChecked(), stillOn);
        QCOMPARE(shown, aboutShown);
        // With the automatic check on, the about box does not announce it again.
        QCOMPARE(f.home.messages().shown.size(), 1);
    }

    void automaticCheckOfflineAndMenu() {
        Fixture f;
        // The timer is idle until the menu entry switches the automatic check on. It then starts
        // as a single shot of 5000 ms.
        QVERIFY(!f.check->timer()->isActive());
        QAction* menu = f.context.menuAction("MenuAutoUpdate");
        QVERIFY(menu->isEnabled());
        menu->trigger();
        QVERIFY(Settings::instance().updateAutomatically);
        QVERIFY(f.check->timer()->isActive());
        QCOMPARE(f.check->timer()->interval(), 5000);
        QVERIFY(f.check->timer()->isSingleShot());

        Settings::instance().updateServer.clear();
        // Without a server, the check stops the timer and prefixes the no-server note with its own
        // message.
        f.check->autoCheck();
        QVERIFY(!f.check->timer()->isActive());
        QCOMPARE(f.home.messages().texts(),
                 QStringList{"Auto-Update-Check nicht möglich. " + UpdateCheck::noServerText()});

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Settings::instance().updateServer = QString("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        f.check->autoCheck();
        QCOMPARE(
            f.home.messages().texts().last(),
            QString(
                "Auto-Update-Check nicht möglich, kein Internetzugang (Unter Programm/Auto-Update-Check kann "
                "die Automatik deaktiviert werden) !"));

        // A second trigger switches the check off and stops the timer.
        menu->trigger();
        QVERIFY(!Settings::instance().updateAutomatically);
        QVERIFY(!f.check->timer()->isActive());
    }

    void aboutBoxTermsAndHelp() {
        Fixture f;
        Settings& s = Settings::instance();
        // Terms not yet accepted: the box shows them at the wide width; accepting narrows the box.
        s.termsAccepted = false;
        s.homepage = "https://talerwerk.example/";
        s.updateServer.clear();
        f.check->prepareAbout();
        QVERIFY(f.box().termsShown());
        QCOMPARE(f.box().width(), AboutBox::kWideWidth);
        f.box().acceptTermsButton()->click();
        QVERIFY(s.termsAccepted);
        QCOMPARE(f.box().width(), AboutBox::kNarrowWidth);
        QVERIFY(!f.box().termsButton()->isHidden());
        // The terms button withdraws the acceptance and shows the terms again.
        f.box().termsButton()->click();
        QVERIFY(!s.termsAccepted);
        QVERIFY(f.box().termsShown());

        // Help opens a fixed page below the homepage. With no homepage set, a message says so.
        f.context.menuAction("MenuHilfe")->trigger();
        QCOMPARE(f.home.shell().opened, QStringList{"https://talerwerk.example/talerwerk-videos/"});
        s.homepage.clear();
        f.context.menuAction("MenuHilfe")->trigger();
        QVERIFY(f.home.messages().texts().last().startsWith("Es ist keine Homepage eingestellt"));
    }

    // Addresses written as plain text in the release notes become links that open in the browser.
    void releaseNotesLinks() {
        Fixture f;
        // The search path points at a folder that does not exist, so no browser is found and the
        // link goes to the shell.
        BrowserChoice::instance().setSearchPath({f.home.file("ohne-browser")});
        QDir().mkpath(f.check->workFolder());
        writeBytes(f.check->releaseNotesFile(), "Mehr auf www.example.org/neu. Fragen an info@example.org, "
                                                "kein Link: example und a@b");
        QVERIFY(f.check->releaseNotesAvailable());
        ReleaseNotesWindow& w = *f.check->releaseNotes();
        w.load(f.check->releaseNotesFile());
        QStringList links;
        // Walks every block and fragment and collects each anchor as "text=href".
        for (QTextBlock b = w.text()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    links << it.fragment().text() + "=" + it.fragment().charFormat().anchorHref();
        // A plain host keeps its text as the href and a mail address gets "mailto:". "example" and
        // "a@b" stay plain text.
        QCOMPARE(links, (QStringList{"www.example.org/neu=www.example.org/neu",
                                     "info@example.org=mailto:info@example.org"}));
        Q_EMIT w.text()->anchorClicked(QUrl("www.example.org/neu"));
        QCOMPARE(f.home.shell().opened, QStringList{"http://www.example.org/neu"});

        QFile::remove(f.check->releaseNotesFile());
        // Loading a removed file empties the window, and the notes no longer count as available.
        w.load(f.check->releaseNotesFile());
        QVERIFY(w.text()->toPlainText().isEmpty());
        QVERIFY(!f.check->releaseNotesAvailable());
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "test_updatecheck.moc"
