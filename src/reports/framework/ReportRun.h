#pragma once

#include "ReportJob.h"

#include "core/Exam.h"

#include "platform/canvas/PageExporter.h"

#include <functional>

class ReportCanvas;

// What a report's dialog pays ahead while the user chooses, so that the
// first report finds it done: the names of the exam's students measured in
// the table face, as every report of the grade prints them, and their
// register and admission numbers; then each face the report measures in
// (its titles, footnote, and its table's faces at every size a cell may
// shrink them to) opened, with the glyphs of the names, figures and signs
// read. A step at a time, each a few milliseconds, on the thread that makes
// the reports; a few MB in all. A read that fails leaves the names to the
// report.
class ReportWarmUp {
public:
    ReportWarmUp(const Exam &exam, const RptSettings &settings);
    // Does the next step; false when none is left.
    bool step();

private:
    static constexpr qsizetype kCodesAStep = 200;

    Exam m_exam;
    std::vector<CanvasFont> m_faces;
    QString m_glyphs;
    size_t m_next = 0;
    QStringList m_codes;
    qsizetype m_nextCode = 0;
};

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
