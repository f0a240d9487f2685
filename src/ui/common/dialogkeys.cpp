#include "dialogkeys.h"

#include "utilities/windowsystem.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class DialogKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            return pressFocusedButton(watched, static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::Show)
            takeKeyboard(watched);
        else if (e->type() == QEvent::WindowActivate && qobject_cast<QDialog*>(watched))
            watched->setProperty(kActivatedAt, QDateTime::currentMSecsSinceEpoch());
        else if (e->type() == QEvent::WindowDeactivate)
            keepKeyboard(qobject_cast<QDialog*>(watched));
        return false;
    }

private:
    static bool pressFocusedButton(QObject* watched, const QKeyEvent* k) {
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() ||
            !qobject_cast<QDialog*>(button->window()))
            return false;
        button->click();
        return true;
    }

    static void takeKeyboard(QObject* watched) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isModal())
            return;
        // Once it is on screen: a dialog opened while another window had the keyboard (the
        // main window closing) would otherwise wait for a click.
        QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog)] {
            if (d && d->isVisible() && !d->isActiveWindow()) {
                d->raise();
                d->activateWindow();
                keepKeyboard(d);
            }
        });
    }

    // Right after it came up the window manager may leave the keyboard with none of its
    // windows, or with a window of this program that the dialog blocks, and the keys go
    // nowhere (seen at program end, when the dialog follows work that held back input and
    // the window manager moved the focus about meanwhile). Once things have settled, the
    // program's own focus follows to the dialog. While another program has the keyboard,
    // or a while after the dialog was last in use, it is left where the user put it.
    static void keepKeyboard(QDialog* dialog) {
        if (!dialog || !dialog->isWindow() || !dialog->isModal())
            return;
        const qint64 activatedAt = dialog->property(kActivatedAt).toLongLong();
        if (activatedAt > 0 && QDateTime::currentMSecsSinceEpoch() - activatedAt > kFreshMs)
            return;
        QTimer::singleShot(kSettleMs, dialog, [d = QPointer<QDialog>(dialog)] {
            if (!d || !d->isVisible() || d->isMinimized() || QApplication::activeModalWidget() != d)
                return;
            // Asked of the window system itself: what the toolkit believes may be what went
            // wrong.
            WindowSystem& windows = WindowSystem::current();
            const std::optional<quint64> holder = windows.keyboardWindow();
            if (!holder || *holder == d->internalWinId() || (*holder != 0 && !isBlockedBy(d, *holder)))
                return;
            windows.giveKeyboard(d->winId());
            d->activateWindow();
        });
    }

    // Whether the window is one of this program's that the dialog keeps from input.
    static bool isBlockedBy(QDialog* dialog, quint64 id) {
        const QWidget* parentWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != dialog && w->isVisible() && w->internalWinId() == id)
                return dialog->windowModality() == Qt::ApplicationModal || w == parentWindow;
        return false;
    }

    static constexpr const char* kActivatedAt = "dialogKeysActivatedAt";
    static constexpr int kSettleMs = 150;
    static constexpr qint64 kFreshMs = 3000;
};

} // namespace

void DialogKeys::install(QCoreApplication* app) {
    const QString name = QStringLiteral("DialogKeys");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new DialogKeyFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
