#pragma once

#include <QSize>
#include <QTabWidget>

// The tabs of the main window. Qt's tab widget lays itself out and repaints all of itself
// whenever anything inside a tab changes its size hint (a label's new text is enough),
// although its bar and its pages keep their places; on a click that changes the view that
// painted the whole tab a second time. Here a layout request that leaves the bar as it is
// only passes on upwards.
class MainTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit MainTabs(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    QSize m_barHint;
    QSize m_laidOutSize;
};
