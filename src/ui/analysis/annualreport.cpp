/*
 * Builds the printed annual overview as an A4 landscape table, with a name column, the year's
 * total and twelve month columns. The frame carries a title of year and scope, a lead line taken
 * from the status text, and a stamp. ChartPrint::tableWithChart() combines the frame and table
 * with the chart view.
 */
#include "annualreport.h"

#include "app/monthname.h"
#include "bookings/bookingfilter.h"
#include "ui/common/chartprint.h"
#include "ui/common/reportpages.h"

#include <QChartView>

namespace AnnualReport {

using namespace Analysis;

Report make(const AnnualOverview& overview, QChartView* chart) {
    using Column = ReportPages::Table::Column;
    ReportPages::Table table;
    table.points = 7.5;
    table.columns << Column{QStringLiteral("Kostenstellen"), 50, Qt::AlignLeft}
                  << Column{QStringLiteral("Jährlich"), 18, Qt::AlignRight};
    for (int m = 1; m <= 12; ++m)
        table.columns << Column{monthName(m), 17, Qt::AlignRight};
    table.rows = int(overview.rows.size());
    // The rows are captured by value, so the cell callback keeps its own copy after the overview
    // is gone. A total or month the row does not show prints as an empty cell.
    table.cells = [rows = overview.rows](int r) {
        const OverviewRow& row = rows.at(r);
        QStringList cells{row.name, row.totalShown ? row.total.toText() : QString()};
        for (size_t m = 0; m < 12; ++m)
            cells << (row.shown[m] ? row.months[m].toText() : QString());
        return cells;
    };
    table.bold = [rows = overview.rows](int r) { return rows.at(r).kind != OverviewRow::Kind::CostCentre; };

    ReportPages::Frame frame;
    frame.title = QStringLiteral("Jahresübersicht ") + QString::number(overview.year) +
                  QStringLiteral(" / ") +
                  (overview.scope == allScope() ? QStringLiteral("Alle Kategorien") : overview.scope);
    QString lead = overview.statusText;
    // The status text's tab prefix is removed because the title already names the report.
    lead.remove(QStringLiteral("Jahresübersicht / "));
    frame.lines << lead + QStringLiteral(" · Beträge in Euro");
    frame.stamp = ReportPages::stamp();

    QPageLayout landscape = Report::a4(10);
    landscape.setOrientation(QPageLayout::Landscape);
    return ChartPrint::tableWithChart(frame.title, landscape, frame, table, chart);
}

} // namespace AnnualReport
