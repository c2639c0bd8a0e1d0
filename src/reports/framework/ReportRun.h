#pragma once

#include "ReportJob.h"

#include "platform/canvas/PageExporter.h"

#include <functional>

class ReportCanvas;
struct Exam;

// Measures the names of the exam's students in the table face, as every
// report of the grade prints them, so that the first report finds them
// measured (a few hundred kB). Called when a report's dialog opens, on the
// thread that makes the reports; a read that fails leaves it to the report.
void measureNamesAhead(const Exam &exam);

// Sets up the canvas's page from the settings (report kind, paper, bin,
// orientation, margins) and runs the job's layout step, which takes the
// student scope from the settings. Failures rise as they came.
void layoutReport(ReportCanvas &rpt, const ReportJob &job, const RptSettings &settings, const Progress &progress);

// Whether a layout holds its page as every output judges it: `lay` fills a
// canvas set up as layoutReport sets one up, whose pages then meet the page
// check. For a report that chooses among arrangements of its own (rows of
// desks a page, where a number stands): it lays out the first that holds.
bool layoutHolds(const RptSettings &settings, const std::function<void(ReportCanvas &)> &lay);

// Writes the pages of a laid-out canvas to file in the format: the pages
// layoutReport made, or, where the canvas has none yet, its pages built
// now. The file appears only when complete. Throws CanvasError.
void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file);
