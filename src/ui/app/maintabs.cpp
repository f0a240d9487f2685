#include "maintabs.h"

#include <QEvent>
#include <QTabBar>

MainTabs::MainTabs(QWidget* parent) : QTabWidget(parent) {}

bool MainTabs::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        const QSize bar = tabBar()->sizeHint();
        if (isVisible() && bar == m_barHint && size() == m_laidOutSize) {
            // The pages' hints may have changed: the layouts above hear of it.
            updateGeometry();
            return true;
        }
        m_barHint = bar;
        m_laidOutSize = size();
    }
    return QTabWidget::event(e);
}
