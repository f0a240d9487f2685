#pragma once

#include <QObject>
#include <functional>
#include <utility>

// A view's refresh after changes, run once when control returns to the event loop however
// often it was asked for before: the several change signals of one write give one
// refresh. The refresh is dropped when the owner is gone by then, or cancelled because the
// view has shown the change already.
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
                if (std::exchange(m_queued, false))
                    m_refresh();
            },
            Qt::QueuedConnection);
    }
    void cancel() { m_queued = false; }

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    bool m_queued = false;
};
