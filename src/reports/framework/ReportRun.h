#pragma once

#include "ReportJob.h"

#include "platform/canvas/PageExporter.h"

class ReportCanvas;

// Sets up the canvas's page from the settings (report kind, paper, bin,
// orientation, margins) and runs the job's layout step, which takes the
// student scope from the settings. Failures rise as they came.
void layoutReport(ReportCanvas &rpt, const ReportJob &job, const RptSettings &settings, const Progress &progress);

// Builds the pages of a laid-out canvas and writes them to file in the
// format; the file appears only when complete. Throws CanvasError.
void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file);
