#pragma once

#include "ReportJob.h"

#include "platform/canvas/PageExporter.h"

class ReportCanvas;

// Sets up the canvas's page from the settings (report kind, paper, bin,
// orientation, margins) and runs the job's layout step, which takes the
// student scope from the settings. Failures rise as they came.
void layoutReport(ReportCanvas &rpt, const ReportJob &job, const RptSettings &settings, const Progress &progress);

// Writes the pages of a laid-out canvas to file in the format: the pages
// layoutReport made, or, where the canvas has none yet, its pages built
// now. The file appears only when complete. Throws CanvasError.
void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file);
