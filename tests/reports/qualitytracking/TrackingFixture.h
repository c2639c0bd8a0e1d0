/*
 * Prepares a small exam in the test database together with the settings and extras a tracking
 * report needs, and lets tests read the result as figures or as labels on a canvas. SetUp fills s
 * and x and then adds the score rows; a test may change any of these before it computes or draws.
 * figures() works from the current s and x. The geometry helpers do so too, so cell() finds a
 * label only if s and x are still as they were when the canvas was drawn.
 */
#pragma once

#include "QtApp.h"
#include "core/ExamFixture.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/qualitytracking/TrackingReport.h"

#include <cmath>

// This exam (2024~2025学年 上学期 期中考 初一年) and the exam compared
// (下学期 月考 of the same year and grade): class 1 scored 92, 81, 65, 40 and
// a blank in 语文 now and 88, 60 before; class 2 scored 100 and 15 now and
// has no row before. Default limits, the six segments the dialogs start
// with, in percent.
struct TrackingFixture : ExamFixture {
    ReportCanvas canvas;
    RptSettings s;
    TrackingExtras x;
    const QString xueqiEx = QStringLiteral("下学期");
    const QString testtEx = QStringLiteral("月考");

    void SetUp() override
    {
        qtApp();
        ExamFixture::SetUp();
        // Without stored limits the report falls back on its defaults; a test that wants others
        // adds them with setLimits().
        gDB.exec(u("DELETE FROM tsubdim"));
        // The sizes give round geometry: with two classes a column is (14070 - 2070) / 3 = 4000
        // wide, the third column being the total.
        s.printWidth = 14070;
        s.printHeight = 14000;
        s.schoolYear = year;
        s.semester = xueqi;
        s.examType = testt;
        s.gradeName = grade;
        s.classes = {1, 2};
        s.subjects = {u("语文")};
        s.calcAgain = false;
        s.chineseClsName = false;
        x.semesterEx = xueqiEx;
        x.examTypeEx = testtEx;
        x.inPoints = false;
        const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
        for (int i = 0; i < 6; ++i)
            x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};

        // Ids run on from the first one given: 1 to 5 for class 1, then 6 and 7 for class 2. The
        // compared exam uses 1 and 2 again, so its scores belong to the same ids.
        addScores(1, 1, {"92", "81", "65", "40", nullptr});
        addScores(6, 2, {"100", "15"});
        addScores(1, 1, {"88", "60"}, true);
    }

    // Adds one row per score with consecutive ids. A nullptr stores a null score but still makes a
    // row, so that student counts towards the class size and not among those who took the exam.
    void addScores(int firstId, int cls, std::initializer_list<const char *> scores, bool compared = false)
    {
        int id = firstId;
        for (const char *score : scores) {
            QVariantMap fields = {{u("语文"), score ? QVariant(u(score)) : QVariant()}, {u("blnTongji"), 1}};
            if (compared)
                fields.insert(u("XueQi"), xueqiEx);
            addRow(id++, cls, fields, compared ? testtEx : QString());
        }
    }
    void renameFourthLevel(const QString &name) { gDB.exec(u("UPDATE tABCDETable SET Name=? WHERE code=4"), {name}); }
    void setLimits(const QString &subject, float maxs, float es, float liang, float jige, float lows)
    {
        // This inserts and doesn't replace, so it relies on the table having been emptied by SetUp
        // and on one call per subject.
        gDB.exec(u("INSERT INTO tsubdim([Subcode],[Subject],[Year],[Grade],[Maxs],[Es],[liang],[Jige],[lowS],[discount]) "
                   "VALUES (1,?,?,1,?,?,?,?,?,1)"),
                 {subject, year, maxs, es, liang, jige, lows});
    }
    void teacher(int cls, const QString &column, const QString &name)
    {
        // An UPDATE on a missing row would change nothing, so the class's row is made first if
        // needed. Later calls for the same class fill other columns of that row. A column name
        // can't be a bound value, which is why it is put into the statement text.
        if (gDB.scalar(u("SELECT rowid FROM tte WHERE [year]=? AND [grade]=1 AND [cls]=?"), {year, cls}).isNull())
            gDB.exec(u("INSERT INTO tte([year],[grade],[cls]) VALUES (?,1,?)"), {year, cls});
        gDB.exec(u("UPDATE tte SET [%1]=? WHERE [year]=? AND [grade]=1 AND [cls]=?").arg(column), {name, year, cls});
    }

    TrackingFigures figures(TrackingForm form = TrackingForm::Cross) const { return trackingFigures(s, x, form); }

    // Geometry of the canvas table.
    double C() const { return double(float((s.printWidth - 2070.0f) / float(s.classes.size() + 1))); }
    // With one subject a block is 14000 - 1120 = 12880 high; two subjects would halve that.
    double B() const { return double(float((s.printHeight - 1120.0f) / float(s.subjects.size()))); }
    int G() const
    {
        int g = 0;
        for (const SegmentRow &r : x.segments)
            g += r.used();
        return g;
    }
    // A block is shared by the used segments and seven further rows: 12880 / (6 + 7) is about
    // 990.8, and with one segment fewer 12880 / 12 is about 1073.3. The steps are narrowed to
    // float, so the result has single precision although it is returned as double.
    double L() const { return double(float(float(B()) / float(G() + 7))); }

    // Finds a label by its top left corner, with less than 0.5 of deviation on either axis to
    // absorb rounding. Other kinds of control are passed over, the first match wins, and the
    // result is null if there is none.
    const CanvasLabel *labelAt(double left, double top) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                if (std::fabs(l->Left - left) < 0.5 && std::fabs(l->Top - top) < 0.5)
                    return l;
        return nullptr;
    }
    QString at(double left, double top) const
    {
        const CanvasLabel *l = labelAt(left, top);
        // The marker keeps a missing label apart from one whose caption is empty.
        return l ? l->Caption : u("<none>");
    }
    // Column col (0 for the first class, the class count for "合计"),
    // subject k (from 0), row r (from 1) of its block; upper half 上次.
    QString cell(int col, int k, int r, bool upper) const
    {
        // For column 1, subject 0, row 1 and the lower half this gives top 1220 + 495.4 = 1715.4
        // and left 2170 + 4000 = 6170.
        const double top = double(1220.0f + float(k) * float(B())) + (r - 1) * L() + (upper ? 0 : L() / 2);
        return at(2170 + col * C(), top);
    }
};
