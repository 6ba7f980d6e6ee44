// A chart printed through the report library's print dialog, as the
// program's lists are: its printer (and that printer's properties), its
// copies and collation, the sheets to print, odd or even, their order
// and duplex. The chart is laid out for the chosen printer's paper
// (the dialog's sheet where it names one) and goes to it as one job
// titled after the report's name; the chart on screen is only read.
#pragma once

#include "db/overviews.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace bralvo::report { class TrpReport; }

namespace bralvo::app {

// The chart's print dialog for the report that names the job: the duplex
// choice (0 default .. 3 simplex) on OK, nothing on Cancel. Tests
// replace it.
using ChartPrintDialog = std::function<std::optional<int>(report::TrpReport &report, QWidget *parent)>;
ChartPrintDialog &chartPrintDialog();

// False when there is no printer, the dialog was cancelled or the job
// failed (the user is told); the report's print options are as before
// afterwards, its last printer the one printed on.
bool PrintOverviewChart(std::shared_ptr<const db::OverviewChart> chart, const QString &title,
                        report::TrpReport &report, QWidget *parent);

} // namespace bralvo::app
