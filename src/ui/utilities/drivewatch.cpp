/*
 * Shows the reachability of two places in the status bar, testing them on a timer, on demand from
 * the menu, and after the settings dialog closes. checkPlaces starts a numbered round. It runs one
 * blocking DriveCheck::testPlace per switched-on place on a thread pool limited to two threads,
 * and each result is queued back to the main thread through qApp. answer() accepts only results of
 * the current round, colours the panel through showPlace, and emits checked() when the round's
 * pending count reaches zero. On/off flags and the interval code live in the Settings singleton,
 * and the menu marks are kept in step with them. Nothing is tested until the main window has first
 * been shown.
 */
#include "drivewatch.h"

#include "app/settings.h"
#include "drivesettingsdialog.h"
#include "ui/common/colours.h"
#include "ui/common/mainpart.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

// Index 0 is place 1 and index 1 is place 2, the same numbering as m_places and m_checkActions.
constexpr StatusPanel kPanels[2] = {StatusPanel::Place1, StatusPanel::Place2};

// These helpers map place 1 to the drive1 fields; any other number reads the drive2 fields.
QString nameOf(int place) {
    const Settings& s = Settings::instance();
    return place == 1 ? s.drive1Name : s.drive2Name;
}

QString pathOf(int place) {
    const Settings& s = Settings::instance();
    return place == 1 ? s.drive1Path : s.drive2Path;
}

bool pingOf(int place) {
    const Settings& s = Settings::instance();
    return place == 1 ? s.drive1PingAfter : s.drive2PingAfter;
}

// Returns a reference so setCheckOn can write the flag straight into the settings.
bool& checkOf(int place) {
    Settings& s = Settings::instance();
    return place == 1 ? s.drive1Check : s.drive2Check;
}

} // namespace

DriveWatch::DriveWatch(MainWindowContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_timer(new QTimer(this)) {
    // Two threads let both places be tested at once, so a slow place never delays the other. The
    // interval set here is replaced by startTimer.
    m_pool.setMaxThreadCount(2);
    m_timer->setInterval(30000);
    connect(m_timer, &QTimer::timeout, this, &DriveWatch::checkPlaces);
    connect(&context, &MainWindowContext::settingsRead, this, &DriveWatch::applySettings);

    QWidget* window = context.window();
    m_dialog = new DriveSettingsDialog(window);
    // Watching the window catches its first Show, which starts testing (see windowShown).
    if (window)
        window->installEventFilter(this);

    if (QAction* settings = context.menuAction(QStringLiteral("MenuLaufwerkPfade")))
        connect(settings, &QAction::triggered, this, &DriveWatch::openSettings);
    if (QMenu* interval = context.menu(QStringLiteral("MenuCheckIntervall"))) {
        m_intervalGroup = new QActionGroup(this);
        const QList<QAction*> items = interval->actions();
        // Only the first four menu items are used; item i selects interval code i + 1.
        for (int i = 0; i < items.size() && i < 4; ++i) {
            QAction* a = items.at(i);
            a->setCheckable(true);
            a->setEnabled(true);
            a->setActionGroup(m_intervalGroup);
            connect(a, &QAction::triggered, this, [this, i] { startTimer(i + 1); });
        }
    }
    for (int place = 1; place <= 2; ++place) {
        QAction* a = context.menuAction(place == 1 ? QStringLiteral("MenuLW1") : QStringLiteral("MenuLW2"));
        m_checkActions[place - 1] = a;
        if (!a)
            continue;
        a->setCheckable(true);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, place](bool on) { setCheckOn(place, on); });
    }
    applySettings();
}

void DriveWatch::applySettings() {
    // Marks the interval item i whose i + 1 equals the stored code. A code outside the items
    // leaves all of them unchecked. The timer is not started here.
    for (int place = 1; place <= 2; ++place)
        if (QAction* a = m_checkActions[place - 1])
            a->setChecked(checkOf(place));
    if (m_intervalGroup) {
        const QList<QAction*> items = m_intervalGroup->actions();
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setChecked(Settings::instance().driveCheckInterval == i + 1);
    }
    updateMenus();
}

// clear() drops tasks that have not started yet. Tests already running are awaited when m_pool is
// destroyed, and their queued answers find the QPointer null.
DriveWatch::~DriveWatch() {
    // Answers still on their way are dropped: they find this object gone.
    m_pool.clear();
}

QColor DriveWatch::reachableColour() {
    return fromColourNumber(0x80FF00);
}

QColor DriveWatch::unreachableColour() {
    return fromColourNumber(0x5959FF);
}

QColor DriveWatch::notPossibleColour() {
    return QColor(192, 192, 192);
}

bool DriveWatch::eventFilter(QObject* watched, QEvent* e) {
    // The call is deferred until the Show event is done. Several Shows before it runs can queue
    // several calls, but windowShown's m_shown guard lets only the first one act.
    if (watched == m_context.window() && e->type() == QEvent::Show && !m_shown)
        QTimer::singleShot(0, this, &DriveWatch::windowShown);
    return QObject::eventFilter(watched, e);
}

void DriveWatch::windowShown() {
    if (m_shown)
        return;
    m_shown = true;
    const Settings& s = Settings::instance();
    if (s.drive1Check || s.drive2Check)
        startTimer(s.driveCheckInterval);
    else
        checkPlaces(); // hides both panels
}

// A code outside 1 to 4 becomes 1, so 0 or 7 both give 1. Restarting the timer makes the next
// timeout a full interval from now. The code is stored only in memory here.
void DriveWatch::startTimer(int code) {
    if (code < 1 || code > 4)
        code = 1;
    m_timer->stop();
    m_timer->setInterval(DriveCheck::intervalMs(code));
    Settings::instance().driveCheckInterval = code;
    if (m_intervalGroup) {
        const QList<QAction*> items = m_intervalGroup->actions();
        // This guard covers a menu with fewer items than the code.
        if (code - 1 < items.size())
            items.at(code - 1)->setChecked(true);
    }
    m_timer->start();
    checkPlaces();
}

void DriveWatch::setCheckOn(int place, bool on) {
    checkOf(place) = on;
    if (QAction* a = m_checkActions[place - 1])
        a->setChecked(on);
    checkPlaces();
}

void DriveWatch::updateMenus() {
    // The path and interval menus are enabled only while at least one place is switched on.
    const Settings& s = Settings::instance();
    const bool any = s.drive1Check || s.drive2Check;
    if (QAction* settings = m_context.menuAction(QStringLiteral("MenuLaufwerkPfade")))
        settings->setEnabled(any);
    if (QMenu* interval = m_context.menu(QStringLiteral("MenuCheckIntervall")))
        interval->setEnabled(any);
}

void DriveWatch::checkPlaces() {
    // While the window is hidden, no round starts and checked() is not emitted. Without a window
    // the test goes ahead.
    if (QWidget* window = m_context.window(); window && !window->isVisible())
        return;
    updateMenus();
    // The new round number makes answers of earlier rounds stale. The pending count restarts
    // because those answers are dropped before they would decrement it.
    const int round = ++m_round;
    m_pending = 0;
    for (int place = 1; place <= 2; ++place) {
        State& state = m_places[place - 1];
        const bool on = checkOf(place);
        if (!on) {
            // A switched-off place loses its last answer and its error mark, so a ping error is
            // reported again after it is switched back on.
            state = State{};
            m_errorShown[place - 1] = false;
            showPlace(place);
            continue;
        }
        // A place that was already on keeps showing its last answer while the new test runs. Only
        // a newly switched-on place starts out unanswered.
        if (!state.on)
            state = State{true, false, {}};
        showPlace(place);
        ++m_pending;
        const QString path = pathOf(place);
        const bool ping = pingOf(place);
        // Path and ping flag are copied by value, so the worker thread never reads Settings. The
        // QPointer is checked only inside the queued call, on the main thread.
        QPointer<DriveWatch> self(this);
        m_pool.start([self, round, place, path, ping] {
            const ReachOutcome outcome = DriveCheck::testPlace(path, ping);
            // A queued call on qApp runs the lambda in the main thread's event loop, where
            // answer() may touch widgets.
            QMetaObject::invokeMethod(
                qApp,
                [self, round, place, outcome] {
                    if (self)
                        self->answer(round, place, outcome);
                },
                Qt::QueuedConnection);
        });
    }
    // When no place is on, the round is complete at once.
    if (!m_pending)
        Q_EMIT checked();
}

void DriveWatch::answer(int round, int place, const ReachOutcome& outcome) {
    // An answer of an earlier round, or for a place switched off meanwhile, is stale.
    if (round != m_round)
        return;
    State& state = m_places[place - 1];
    if (!state.on)
        return;
    state.answered = true;
    state.outcome = outcome;
    showPlace(place);
    --m_pending;
    // A ping error is told once; the message comes back only after the place has been
    // fine (or switched off) in between.
    bool& told = m_errorShown[place - 1];
    // Only ping mode counts outcome.error as a reportable error; file tests never produce the
    // message.
    const bool error = pingOf(place) && !outcome.error.isEmpty();
    if (error && !told) {
        told = true;
        Messages::information(DriveCheck::pingErrorMessage(Settings::instance().driveCheckInterval));
    } else if (!error) {
        told = false;
    }
    if (m_pending == 0)
        Q_EMIT checked();
}

// A switched-off place gets a blank panel of minimal width. A switched-on place shows "place /
// name": place 2 named "NAS" gives "2 / NAS". The tooltip holds the name, the trimmed path in
// parentheses, and the status or result text.
void DriveWatch::showPlace(int place) {
    const State& state = m_places[place - 1];
    const StatusPanel panel = kPanels[place - 1];
    QLabel* label = m_context.statusPanel(panel);
    if (!state.on) {
        m_context.setStatusText(panel, QStringLiteral(" "));
        if (label) {
            label->setMinimumWidth(10);
            label->setAutoFillBackground(false);
            label->setToolTip(QString());
        }
        return;
    }
    const QString name = nameOf(place);
    QString text = QStringLiteral("%1 / ").arg(place) + name;
    QColor colour;
    QString tip = name;
    if (!pathOf(place).trimmed().isEmpty())
        tip += QStringLiteral(" (") + pathOf(place).trimmed() + QLatin1Char(')');
    if (!state.answered) {
        tip += QStringLiteral(": wird geprüft");
    } else {
        const ReachOutcome& o = state.outcome;
        // NotPossible gets grey and the suffix " (kein Ping)". Every result other than Reachable
        // and NotPossible gets the unreachable colour.
        switch (o.result) {
        case Reachability::Reachable:
            colour = reachableColour();
            break;
        case Reachability::NotPossible:
            colour = notPossibleColour();
            text += QStringLiteral(" (kein Ping)");
            break;
        default:
            colour = unreachableColour();
            break;
        }
        tip += QStringLiteral(": ") + o.text();
        if (pathOf(place).trimmed().isEmpty())
            tip += QStringLiteral(" (kein Pfad eingetragen)");
        if (!o.error.isEmpty())
            tip += QStringLiteral("\n") + o.error;
    }
    m_context.setStatusText(panel, text);
    if (label) {
        label->setMinimumWidth(100);
        label->setToolTip(tip);
        // An unanswered place has an invalid colour, so it keeps the default background instead of
        // an old colour.
        label->setAutoFillBackground(colour.isValid());
        if (colour.isValid()) {
            QPalette p = label->palette();
            p.setColor(QPalette::Window, colour);
            p.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(p);
        }
    }
}

void DriveWatch::openSettings() {
    {
        // The guard lives only for the modal exec and ends before the new test round starts.
        OnTopSuspend guard;
        m_dialog->exec();
    }
    // However the dialog was closed.
    checkPlaces();
}
