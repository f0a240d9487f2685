#pragma once

#include "reportpages.h"
#include "reportprinter.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QVector>

class QChartView;
class QPainter;
class QWidget;

// Charts on paper and in pictures: on a white ground with black texts, axes and legend
// whatever the screen's style, the series in their own colours. The chart is laid out in
// the proportions of the target for the drawing (with the view's own marks, such as the
// value labels of the year charts) and looks as before on the screen afterwards.
namespace ChartPrint {

void paint(QChartView* view, QPainter& painter, const QRectF& target);

// A chart with what is needed to read it on its own: a title and lines under it.
struct Page {
    QString title;
    QStringList lines;
    QChartView* view = nullptr; // must live as long as the report or picture is made
};

// A table over as many pages as it needs, then the chart on a page of its own (none when
// chart is null or gone by the time the report is drawn); the frame on every page.
Report tableWithChart(const QString& title, const QPageLayout& layout, const ReportPages::Frame& frame,
                      const ReportPages::Table& table, QChartView* chart);

// A4 landscape, one chart a page, each with its title, lines, stamp and page number.
Report report(const QString& title, const QVector<Page>& pages);
// The chart as a picture of size pixels: the title and lines above the chart.
QImage picture(const Page& page, const QSize& size = QSize(1600, 1000));
// "Bild speichern": the picture as a PNG file the user chooses; false when none was chosen
// or writing failed (the user was told why).
bool savePicture(const Page& page, QWidget* parent);

} // namespace ChartPrint
