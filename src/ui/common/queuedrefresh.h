#pragma once

#include <QObject>
#include <functional>

// A view's refresh after changes, run once when control returns to the event loop however
// often it was asked for before: the several change signals of one write give one
// refresh. The refresh is dropped when the owner is gone by then.
class QueuedRefresh {
public:
    QueuedRefresh(QObject* owner, std::function<void()> refresh)
        : m_owner(owner), m_refresh(std::move(refresh)) {}

    void request() {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                m_queued = false;
                m_refresh();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    bool m_queued = false;
};
