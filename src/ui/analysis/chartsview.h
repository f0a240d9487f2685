#pragma once

#include <QChartView>
#include <QMouseEvent>

// A chart view that reports a right click (the pies go back a level with it).
class ChartsView : public QChartView {
    Q_OBJECT
public:
    explicit ChartsView(QChart* chart, QWidget* parent = nullptr) : QChartView(chart, parent) {
        setRenderHint(QPainter::Antialiasing);
    }

Q_SIGNALS:
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            e->accept();
            Q_EMIT rightClicked();
            return;
        }
        QChartView::mousePressEvent(e);
    }
};
