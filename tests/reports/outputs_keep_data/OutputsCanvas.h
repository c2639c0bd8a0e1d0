#pragma once

// Every report the program lays out on the canvas, with the options its
// dialog would hand it on the outputs school (three subjects ticked, the main
// exam 上学期 期末考), and the word-processor file of the same report where
// it has one. The tests that run every output share this one table.

#include "EveryCanvasOutput.h"
#include "OutputsSchoolFixture.h"
#include "TestSupport.h"
#include "reports/framework/ReportRun.h"

#include <ostream>
#include <vector>

namespace outputs {

inline const QStringList &threeSubjects()
{
    static const QStringList l = list({"语文", "数学", "英语"});
    return l;
}

inline ScoreListExtras listExtras()
{
    return listExtras(threeSubjects());
}

inline TrackingExtras trackingExtras(const QVector<TrackedExam> &others)
{
    return trackingExtras(threeSubjects(), others);
}
inline QVector<TrackedExam> oneExamBefore()
{
    return {{u("上学期"), u("期中考")}};
}

// The dialogs' choices on the outputs school.
inline OutputChoices outputsSchoolChoices()
{
    OutputChoices c;
    c.subjects = threeSubjects();
    c.compared = {u("上学期"), u("期中考")};
    c.others = {{u("上学期"), u("第一次月考")}, {u("上学期"), u("期中考")}, {u("下学期"), u("期中考")}};
    c.cardExams = {CardExam{u("上学期"), u("第一次月考")}, CardExam{u("上学期"), u("期中考")}, CardExam{},
                   CardExam{u("上学期"), u("期末考")}};
    return c;
}

inline void PrintTo(const CanvasOutput &o, std::ostream *os)
{
    *os << o.name;
}

// The output laid out on canvas as its dialog does it: the dialog's own
// changes made to the settings, then the layout.
inline void layOutOutput(ReportCanvas &canvas, const CanvasOutput &output, RptSettings s)
{
    if (output.prepare)
        output.prepare(s);
    ReportJob job;
    job.layout = output.layout;
    layoutReport(canvas, job, s, {});
}

inline const std::vector<CanvasOutput> &canvasOutputs()
{
    static const std::vector<CanvasOutput> outputs = canvasOutputsFor(outputsSchoolChoices());
    return outputs;
}

} // namespace outputs
