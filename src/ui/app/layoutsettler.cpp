#include "layoutsettler.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kSettle = static_cast<QEvent::Type>(QEvent::registerEventType());

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

LayoutSettler::LayoutSettler(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

LayoutSettler::~LayoutSettler() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LayoutSettler::eventFilter(QObject* watched, QEvent* e) {
    // Ahead of every other posted event, the paint among them: it comes after the input
    // event has been handled.
    if (!m_pending && isInput(e->type())) {
        m_pending = true;
        QCoreApplication::postEvent(this, new QEvent(kSettle), Qt::HighEventPriority);
    }
    return QObject::eventFilter(watched, e);
}

bool LayoutSettler::event(QEvent* e) {
    if (e->type() != kSettle)
        return QObject::event(e);
    m_pending = false;
    // A layout that changes asks the one above it again; a few rounds reach the window.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}
