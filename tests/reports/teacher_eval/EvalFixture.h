#pragma once

#include "QtApp.h"
#include "core/ExamFixture.h"
#include "reports/framework/EvaluationFormula.h"
#include "reports/teacher_eval/TeacherEvalModel.h"

// A fresh database with the exam of ExamFixture, classes taught as a test
// says, and the evaluation's options as the dialog starts them (segments in
// points here, so that the bounds read as the scores).
struct EvalFixture : ExamFixture {
    RptSettings s;
    TeacherEvalOptions o;
    int nextId = 1;

    void SetUp() override
    {
        qtApp();
        ExamFixture::SetUp();
        gDB.exec(u("DELETE FROM tsubdim")); // the default limits 100, 90, 80, 60, 20
        s.printWidth = 21000;
        s.printHeight = 14000;
        s.schoolYear = year;
        s.semester = xueqi;
        s.examType = testt;
        s.gradeName = grade;
        s.classes = {1, 2};
        s.unselClasses = {0};
        s.subjects = {u("语文")};
        o.inPoints = true;
        const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
        for (int i = 0; i < 6; ++i)
            o.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};
        o.rows = evaluation::defaultRows();
    }

    void teacher(int cls, const char *subject, const char *name)
    {
        if (gDB.scalar(u("SELECT COUNT(*) FROM tte WHERE [year]=? AND [grade]=1 AND [cls]=?"), {year, cls}).toInt() == 0)
            gDB.exec(u("INSERT INTO tte([year],[grade],[cls]) VALUES (?,1,?)"), {year, cls});
        gDB.exec(u("UPDATE tte SET [%1]=? WHERE [year]=? AND [grade]=1 AND [cls]=?").arg(u(subject)),
                 {u(name), year, cls});
    }
    // Score rows of a class; nullptr is a row without a score.
    void scores(int cls, const char *subject, std::initializer_list<const char *> values)
    {
        for (const char *v : values)
            addRow(nextId++, cls, {{u(subject), v ? QVariant(u(v)) : QVariant()}, {u("blnTongji"), 1}});
    }
    void setLimits(const char *subject, float maxs, float es, float liang, float jige, float lows)
    {
        gDB.exec(u("INSERT INTO tsubdim([Subcode],[Subject],[Year],[Grade],[Maxs],[Es],[liang],[Jige],[lowS],[discount]) "
                   "VALUES (1,?,?,1,?,?,?,?,?,1)"),
                 {u(subject), year, maxs, es, liang, jige, lows});
    }
    int scratchRows() { return gDB.scalar(u("SELECT COUNT(*) FROM tePingGuBiao")).toInt(); }

    TeacherEvalModel model(const Progress &progress = {}) { return computeTeacherEval(s, o, progress); }
    // A row's cells as one text, "|" between them.
    static QString row(const TeacherEvalBlock &b, int j)
    {
        QStringList cells;
        for (const QString &c : b.rows[j])
            cells << c;
        return cells.join(QLatin1Char('|'));
    }
};
