#include "dialogkeys.h"

#include <QCoreApplication>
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
            }
        });
    }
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
