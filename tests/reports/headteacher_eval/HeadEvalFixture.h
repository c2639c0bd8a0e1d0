#pragma once

#include "reports/framework/EvaluationFormula.h"
#include "reports/headteacher_eval/HeadTeacherEval.h"
#include "reports/quality/OverviewFixture.h"

// The exam of ExamFixture with the evaluation's options at the dialog's
// defaults (the five rows, every segment in percent), the canvas of
// OverviewFixture, and helpers for the head teachers.
struct HeadEvalFixture : OverviewFixture {
    EvalOptions o;

    void SetUp() override
    {
        OverviewFixture::SetUp();
        x.inPoints = false;
        const float bounds[6][2] = {{90, 0}, {80, 89}, {70, 79}, {60, 69}, {50, 59}, {50, -2}};
        for (int i = 0; i < 6; ++i)
            x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};
        o.rows = evaluation::defaultRows();
    }

    HeadTeacherEvaluation figures(EvalForm form = EvalForm::Cross, const Progress &progress = {})
    {
        o.form = form;
        o.extras = x;
        return computeHeadTeacherEvaluation(s, o, progress);
    }
    void lay(EvalForm form = EvalForm::Cross)
    {
        canvas.reset();
        layoutHeadTeacherEvaluation(canvas, s, figures(form), form);
    }
    void setHeadTeacher(int cls, const char *name)
    {
        gDB.exec(u("INSERT INTO tte([year],[grade],[cls],[班主任]) VALUES (?,1,?,?)"),
                 {year, cls, name ? QVariant(u(name)) : QVariant()});
    }
    // Evaluation row j (1 to 8, up from the frame's foot) of column col.
    QString evaluated(int col, int j) const { return at(2170 + (col - 1) * C(), s.printHeight + 100 - j * 280); }
    qint64 scratchRows() { return gDB.scalar(u("SELECT COUNT(*) FROM tePingGuBiao")).toLongLong(); }
};
