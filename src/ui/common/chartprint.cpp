/*
 * Puts Qt Charts views on paper and into PNG files. paint() does the core work. It switches the
 * chart to black-on-white colours through the PaperLook guard and resizes the view to a fixed
 * width whose height follows the target's proportions. It then renders into the target and
 * restores the colours and the size. report() and tableWithChart() build Reports whose paint
 * lambdas draw page frames and call paint() for each chart; they hold the views through QPointer,
 * so a view deleted before printing is skipped. picture() draws a page's title, lines and chart
 * into an image, which savePicture() writes after asking for a file name.
 */
#include "chartprint.h"

#include "exportfiles.h"
#include "messages.h"
#include "reportpages.h"

#include "app/wholefile.h"

#include <QAbstractAxis>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QResizeEvent>

namespace ChartPrint {

namespace {

// Puts the chart's own colours on paper while it lives, and back afterwards.
class PaperLook {
public:
    // Every value it changes is saved first. The axes and pie slices present at this moment are
    // recorded, and the destructor restores exactly those.
    explicit PaperLook(QChart* c) : m_chart(c) {
        m_background = c->backgroundBrush();
        m_backgroundPen = c->backgroundPen();
        m_backgroundVisible = c->isBackgroundVisible();
        m_plotVisible = c->isPlotAreaBackgroundVisible();
        m_shadow = c->isDropShadowEnabled();
        m_title = c->titleBrush();
        m_legendLabels = c->legend()->labelBrush();
        m_legendBorder = c->legend()->borderColor();
        // White background, no shadow and black texts, so the chart prints black on white whatever
        // its screen colours.
        c->setBackgroundVisible(true);
        c->setBackgroundBrush(Qt::white);
        c->setBackgroundPen(Qt::NoPen);
        c->setPlotAreaBackgroundVisible(false);
        c->setDropShadowEnabled(false);
        c->setTitleBrush(Qt::black);
        c->legend()->setLabelBrush(Qt::black);
        c->legend()->setBorderColor(Qt::white);
        for (QAbstractAxis* a : c->axes()) {
            m_axes.append({a, a->labelsBrush(), a->titleBrush(), a->linePen(), a->gridLinePen()});
            a->setLabelsBrush(Qt::black);
            a->setTitleBrush(Qt::black);
            a->setLinePen(QPen(Qt::black, 1));
            a->setGridLinePen(QPen(QColor(200, 200, 200), 1));
        }
        // Only pie series get their labels recoloured; labels of other series keep their colours.
        for (QAbstractSeries* s : c->series())
            if (s->type() == QAbstractSeries::SeriesTypePie)
                for (QPieSlice* slice : static_cast<QPieSeries*>(s)->slices()) {
                    m_slices.append({slice, slice->labelBrush()});
                    slice->setLabelBrush(Qt::black);
                }
    }
    ~PaperLook() {
        QChart* c = m_chart;
        c->setBackgroundBrush(m_background);
        c->setBackgroundPen(m_backgroundPen);
        c->setBackgroundVisible(m_backgroundVisible);
        c->setPlotAreaBackgroundVisible(m_plotVisible);
        c->setDropShadowEnabled(m_shadow);
        c->setTitleBrush(m_title);
        c->legend()->setLabelBrush(m_legendLabels);
        c->legend()->setBorderColor(m_legendBorder);
        for (const Axis& a : m_axes) {
            a.axis->setLabelsBrush(a.labels);
            a.axis->setTitleBrush(a.title);
            a.axis->setLinePen(a.line);
            a.axis->setGridLinePen(a.grid);
        }
        for (const Slice& s : m_slices)
            s.slice->setLabelBrush(s.label);
    }
    PaperLook(const PaperLook&) = delete;
    PaperLook& operator=(const PaperLook&) = delete;

private:
    struct Axis {
        QAbstractAxis* axis;
        QBrush labels, title;
        QPen line, grid;
    };
    struct Slice {
        QPieSlice* slice;
        QBrush label;
    };
    QChart* m_chart;
    QBrush m_background, m_title, m_legendLabels;
    QPen m_backgroundPen;
    QColor m_legendBorder;
    bool m_backgroundVisible = true, m_plotVisible = false, m_shadow = false;
    QVector<Axis> m_axes;
    QVector<Slice> m_slices;
};

// Lays the view and its chart out at size at once, shown or not.
void resizeNow(QChartView* view, const QSize& size) {
    const QSize before = view->size();
    view->resize(size);
    // A hidden widget defers its resize event, so one is sent by hand to lay the chart out at
    // once.
    if (!view->isVisible()) {
        QResizeEvent e(size, before);
        QCoreApplication::sendEvent(view, &e);
    }
    // A view that was never shown leaves its chart as it is: it gets the size here.
    QChart* chart = view->chart();
    // The viewport, not the whole view, is the chart's area, since the frame takes part of the
    // view.
    if (chart->size() != QSizeF(view->viewport()->size())) {
        chart->resize(view->viewport()->size());
        view->setSceneRect(chart->geometry());
    }
    // Activating the layout places axes, legend and plot now, rather than on a later pass of the
    // event loop.
    if (QGraphicsLayout* layout = chart->layout())
        layout->activate();
}

} // namespace

void paint(QChartView* view, QPainter& painter, const QRectF& target) {
    // A missing view or chart, or an empty target, paints nothing.
    if (!view || !view->chart() || target.isEmpty())
        return;
    // About the size of a chart on the screen, so its texts keep their proportion to it.
    const int width = 1100;
    // For a target 270 by 180 mm the height is 1100 × 180 / 270 ≈ 733; very flat targets stop at
    // 200.
    const QSize size(width, std::max(200, int(width * target.height() / target.width())));
    // The screen size is kept so the view can be laid out again as before.
    const QSize old = view->size();
    {
        // The inner braces end PaperLook before the size is restored, so the colours come back
        // first.
        const PaperLook look(view->chart());
        resizeNow(view, size);
        painter.save();
        painter.fillRect(target, Qt::white);
        // KeepAspectRatio fits the rendered viewport into the target, and the white fill covers
        // what is left over.
        view->render(&painter, target, QRect(QPoint(0, 0), view->viewport()->size()), Qt::KeepAspectRatio);
        painter.restore();
    }
    // Restoring the size lays the chart out for the screen again.
    resizeNow(view, old);
}

Report report(const QString& title, const QVector<Page>& pages) {
    QPageLayout landscape = Report::a4(10);
    // Chart reports are always A4 landscape.
    landscape.setOrientation(QPageLayout::Landscape);
    Report r;
    r.title = title;
    r.layout = landscape;
    QVector<QPair<ReportPages::Frame, QPointer<QChartView>>> framed;
    for (const Page& page : pages)
        framed.append({ReportPages::Frame{page.title, page.lines, ReportPages::stamp()}, page.view});
    r.paint = [framed](QPainter& p, QPagedPaintDevice& device) {
        for (int i = 0; i < framed.size(); ++i) {
            if (i > 0)
                device.newPage();
            const ReportPages::Frame& frame = framed.at(i).first;
            frame.paint(p, device, i + 1, int(framed.size()));
            // A view destroyed since the report was built leaves its page with the frame alone.
            if (QChartView* view = framed.at(i).second)
                paint(view, p, frame.body(device).adjusted(0, device.logicalDpiY() / 25.4 * 2, 0, 0));
        }
    };
    return r;
}

QImage picture(const Page& page, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int margin = size.width() / 60;
    QFont titleFont = p.font();
    titleFont.setPixelSize(std::max(12, size.width() / 55));
    titleFont.setBold(true);
    QFont lineFont = titleFont;
    lineFont.setBold(false);
    lineFont.setPixelSize(std::max(10, size.width() / 80));
    double y = margin;
    p.setPen(Qt::black);
    p.setFont(titleFont);
    const double titleHeight = QFontMetricsF(titleFont).height();
    p.drawText(QRectF(margin, y, size.width() - 2 * margin, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               page.title);
    y += titleHeight;
    p.setFont(lineFont);
    const double lineHeight = QFontMetricsF(lineFont).height();
    for (const QString& line : page.lines) {
        p.drawText(QRectF(margin, y, size.width() - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += lineHeight;
    }
    // Half a margin separates text and chart, and the chart gets the height that is left; with too
    // many lines that rectangle is empty and paint() draws nothing.
    y += margin / 2.0;
    paint(page.view, p, QRectF(margin, y, size.width() - 2 * margin, size.height() - y - margin));
    return image;
}

bool savePicture(const Page& page, QWidget* parent) {
    QString filter = QStringLiteral("PNG-Bild (*.png)");
    QString path = ExportFiles::choose(
        parent, QStringLiteral("Bild speichern"),
        QDir(ExportFiles::folder()).filePath(ExportFiles::fileName(page.title, QStringLiteral(".png"))),
        {filter}, &filter);
    // An empty path ends here with false and no message.
    if (path.isEmpty())
        return false;
    // The suffix is added when the chosen name lacks it.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // The image is encoded into memory first, so a failed encoding writes nothing, and WholeFile
    // writes the file in one call.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!picture(page).save(&buffer, "PNG"))
        error = WholeFile::message(path, QStringLiteral("das Bild ließ sich nicht als PNG erzeugen"),
                                   QFileInfo::exists(path));
    else
        WholeFile::writeAll(path, bytes, &error);
    if (!error.isEmpty()) {
        Messages::error(error);
        return false;
    }
    // Only a successful save remembers the folder for the next export.
    ExportFiles::rememberFolder(path);
    return true;
}

Report tableWithChart(const QString& title, const QPageLayout& layout, const ReportPages::Frame& frame,
                      const ReportPages::Table& table, QChartView* chart) {
    Report r;
    r.title = title;
    r.layout = layout;
    // The view is held through QPointer, so a view deleted before printing adds no page.
    r.paint = [frame, table, view = QPointer<QChartView>(chart)](QPainter& p, QPagedPaintDevice& device) {
        const QRectF body = frame.body(device);
        const QVector<ReportPages::Table::PagePlan> plan = table.plan(device, body);
        // The chart page counts in the total only while the view exists: three table pages plus a
        // chart give a total of 4 on every page.
        const int pages = int(plan.size()) + (view ? 1 : 0);
        for (int i = 0; i < plan.size(); ++i) {
            if (i > 0)
                device.newPage();
            frame.paint(p, device, i + 1, pages);
            table.paintPage(p, device, body, plan.at(i));
        }
        if (view) {
            // The chart always gets a sheet of its own after the last table page, numbered as the
            // final page.
            device.newPage();
            frame.paint(p, device, pages, pages);
            // A gap of 2 % of the body's height stays above the chart.
            paint(view, p, body.adjusted(0, body.height() * 0.02, 0, 0));
        }
    };
    return r;
}

} // namespace ChartPrint
