#include "journalcheckcommand.h"

#include "app/clock.h"
#include "app/home.h"
#include "session/booksession.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

namespace {

bool checkOnOpening = true;

// The day each book was last checked, by its path, in a file of the program home.
QString checkDaysFile() {
    return Home::file(QStringLiteral("Protokollpruefung.ini"));
}

QString bookKey(const QString& bookPath) {
    return QString::fromLatin1(bookPath.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

void noteChecked(const QString& bookPath) {
    QSettings s(checkDaysFile(), QSettings::IniFormat);
    s.setValue(bookKey(bookPath), Clock::today().toString(Qt::ISODate));
}

} // namespace

JournalCheckDialog::JournalCheckDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProtokollPruefung"));
    setWindowTitle(QStringLiteral("Protokoll prüfen"));
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_findings = new QListWidget(this);
    m_findings->setWordWrap(true);
    m_findings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_findings, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 420);
}

void JournalCheckDialog::show(const JournalChain::Report& report) {
    m_summary->setText(report.summary());
    m_findings->clear();
    for (const JournalChain::Finding& f : report.findings)
        m_findings->addItem(f.text);
    m_findings->setVisible(!report.findings.isEmpty());
    QDialog::show();
    raise();
    activateWindow();
}

struct JournalCheckCommand::Run {
    QString path;
    bool inBackground = false;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> ready{false};
    JournalChain::Report report;
    std::thread worker;
};

JournalCheckCommand::JournalCheckCommand(QWidget* parent) : MainPart(parent) {
    setObjectName(QStringLiteral("JournalCheckCommand"));
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &JournalCheckCommand::poll);
}

JournalCheckCommand::~JournalCheckCommand() {
    stop();
}

void JournalCheckCommand::build(MainWindowContext& context) {
    m_context = &context;
    m_dialog = new JournalCheckDialog(context.window());
    setSession(&context.session());
    if (QAction* entry = context.menuAction(QStringLiteral("MenuProtokollPruefen"))) {
        entry->setEnabled(context.session().isOpen());
        connect(entry, &QAction::triggered, this, &JournalCheckCommand::checkNow);
        connect(&context.session(), &BookSession::opened, entry, [entry] { entry->setEnabled(true); });
        connect(&context.session(), &BookSession::closed, entry, [entry] { entry->setEnabled(false); });
    }
    connect(&context.session(), &BookSession::opened, this, [this] {
        // After the opening has settled, so the book's first views come first.
        if (checkOnOpening)
            QTimer::singleShot(2000, this, [this] { checkInBackground(); });
    });
    connect(&context.session(), &BookSession::closing, this, &JournalCheckCommand::stop);
}

void JournalCheckCommand::setSession(BookSession* session) {
    m_session = session;
}

void JournalCheckCommand::setCheckOnOpening(bool on) {
    checkOnOpening = on;
}

QDate JournalCheckCommand::lastCheck(const QString& bookPath) {
    QSettings s(checkDaysFile(), QSettings::IniFormat);
    return QDate::fromString(s.value(bookKey(bookPath)).toString(), Qt::ISODate);
}

bool JournalCheckCommand::checkNow() {
    if (!m_session || !m_session->isOpen())
        return false;
    if (m_run) {
        // A check in the background becomes the one asked for.
        m_run->inBackground = false;
        start(false);
        return false;
    }
    start(false);
    return true;
}

bool JournalCheckCommand::checkInBackground() {
    if (!m_session || !m_session->isOpen() || m_run)
        return false;
    if (lastCheck(m_session->book().path()) == Clock::today())
        return false;
    start(true);
    return true;
}

void JournalCheckCommand::start(bool inBackground) {
    if (!m_run) {
        auto run = std::make_shared<Run>();
        run->path = m_session->book().path();
        run->inBackground = inBackground;
        m_run = run;
        run->worker = std::thread([run] {
            run->report = JournalChain::check(
                run->path,
                [run](qint64 done, qint64 total) {
                    run->done = done;
                    run->total = total;
                },
                &run->cancel);
            run->ready = true;
        });
        m_timer->start();
    }
    if (!inBackground && !m_progress) {
        m_progress = new QProgressDialog(QStringLiteral("Das Änderungsprotokoll und die Daten des Buchs werden "
                                                        "geprüft …"),
                                         QStringLiteral("Abbrechen"), 0, 1000, window());
        m_progress->setObjectName(QStringLiteral("ProtokollPruefungFortschritt"));
        m_progress->setWindowTitle(QStringLiteral("Protokoll prüfen"));
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        connect(m_progress, &QProgressDialog::canceled, this, [this] {
            if (m_run)
                m_run->cancel = true;
        });
        m_progress->show();
    }
    poll();
}

void JournalCheckCommand::setStatus(const QString& text) {
    if (m_context)
        m_context->setStatusText(StatusPanel::Spare, text);
}

void JournalCheckCommand::poll() {
    if (!m_run)
        return;
    const qint64 total = std::max<qint64>(m_run->total, 1);
    const int permille = int(std::min<qint64>(1000, m_run->done * 1000 / total));
    if (m_progress)
        m_progress->setValue(permille);
    if (m_run->inBackground)
        setStatus(QStringLiteral("Protokoll wird geprüft: %1 %").arg(permille / 10));
    if (m_run->ready)
        finish();
}

void JournalCheckCommand::finish() {
    std::shared_ptr<Run> run = std::move(m_run);
    m_run.reset();
    m_timer->stop();
    if (run->worker.joinable())
        run->worker.join();
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    const JournalChain::Report& r = run->report;
    if (!m_dialog)
        m_dialog = new JournalCheckDialog(window());
    if (r.error.isEmpty() && !r.cancelled && r.chained)
        noteChecked(run->path);
    if (run->inBackground) {
        // Only what was found is worth a window; a clean book is said in the status bar.
        setStatus(r.clean() ? QStringLiteral("Protokoll geprüft: in Ordnung")
                            : QStringLiteral("Protokoll geprüft: Abweichungen"));
        if (!r.findings.isEmpty() && m_dialog)
            m_dialog->show(r);
    } else {
        setStatus(QString());
        if (r.cancelled) {
            // Asked to stop: nothing to say.
        } else if (!r.findings.isEmpty()) {
            if (m_dialog)
                m_dialog->show(r);
        } else if (r.clean() || !r.chained) {
            Messages::information(r.summary(), QStringLiteral("Protokoll prüfen"));
        } else {
            Messages::warning(r.summary(), QStringLiteral("Protokoll prüfen"));
        }
    }
    emit finished(r);
}

void JournalCheckCommand::stop() {
    if (!m_run)
        return;
    m_run->cancel = true;
    if (m_run->worker.joinable())
        m_run->worker.join();
    m_run.reset();
    m_timer->stop();
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    setStatus(QString());
}

bool JournalCheckCommand::waitForCheck(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (m_run && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_run && m_run->ready)
            poll();
    }
    return !m_run;
}
