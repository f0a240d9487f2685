#pragma once

#include <QChartView>
#include <QLocale>
#include <QString>
#include <functional>

class QAbstractSeries;

// A chart view that writes the value of every bar and line point beside it, in the
// currency format, and leaves zero bars without a mark. The chart's own bar labels are
// clipped to the width of the bar, which cuts German amounts in half.
class AnnualChartView : public QChartView {
    Q_OBJECT
public:
    explicit AnnualChartView(QChart* chart, QWidget* parent = nullptr);

    void setValueLabelsVisible(bool on);
    bool valueLabelsVisible() const { return m_labels; }
    // How a value is written; currency with two decimals by default.
    void setFormatter(std::function<QString(double)> f) { m_format = std::move(f); }
    // A series whose values get no mark.
    void setUnlabelled(QAbstractSeries* series, bool on = true);

    // The texts the view writes now, for tests: one per mark, in series order.
    QStringList valueTexts() const;

    static QString currency(double value);
    // A chart in the program's look: German numbers, the legend below, a bold title.
    static QChart* makeChart();

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    struct Mark {
        QPointF anchor; // scene position of the bar end or point
        QString text;
        int side; // -1 below, 1 above, 2 right of the anchor
    };
    QVector<Mark> marks() const;

    bool m_labels = true;
    std::function<QString(double)> m_format;
    QList<QAbstractSeries*> m_unlabelled;
};
