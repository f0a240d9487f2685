#pragma once

#include "analysis/annualoverview.h"
#include "ui/common/reportprinter.h"

class QChartView;

// The printed annual overview: A4 landscape, the year's grid (cost centres, the year's
// total and the twelve months, the totals rows in bold) over as many pages as it needs,
// then the chart of the totals on a page of its own.
namespace AnnualReport {

// chart: the tab's chart view; it must live as long as the report is shown or printed.
Report make(const Analysis::AnnualOverview& overview, QChartView* chart);

} // namespace AnnualReport
