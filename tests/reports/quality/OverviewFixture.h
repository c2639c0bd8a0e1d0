#pragma once

#include "QtApp.h"
#include "core/ExamFixture.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/quality/OverviewGenerator.h"

#include <cmath>

// A fresh database with the exam of ExamFixture, and the overview laid out
// on a canvas of its own, its cells found again by position.
struct OverviewFixture : ExamFixture {
    ReportCanvas canvas;
    RptSettings s;
    QualityExtras x;

    void SetUp() override
    {
        qtApp();
        ExamFixture::SetUp();
        // Every subject on the default limits 100, 90, 80, 60, 20 unless a
        // test sets its own.
        gDB.exec(u("DELETE FROM tsubdim"));
        s.printWidth = 10000;
        s.printHeight = 14000;
        s.schoolYear = year;
        s.semester = xueqi;
        s.examType = testt;
        s.gradeName = grade;
        s.classes = {1};
        s.subjects = {u("语文")};
        s.calcAgain = false;
        s.chineseClsName = false;
        x.inPoints = true;
        // The first bounds the dialogs show, all six ticked.
        const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
        for (int i = 0; i < 6; ++i)
            x.segments[size_t(i)] = {bounds[i][0], bounds[i][1]};
    }

    void build(OverviewForm form, const Progress &progress = {})
    {
        canvas.reset();
        if (form == OverviewForm::Cross)
            buildJiaoxueZhiliangRpt(canvas, s, x, progress);
        else
            buildJiaoxueZhiliangRptEX(canvas, s, x, progress);
    }

    int G() const
    {
        int g = 0;
        for (const SegmentRow &r : x.segments)
            g += r.used();
        return g;
    }
    double C() const { return double(float((s.printWidth - 2070.0f) / float(s.classes.size() + 1))); }
    double B() const { return double(float((s.printHeight - 3360.0f) / float(s.subjects.size()))); }
    double R() const { return double(float(float(B()) / float(G() + 7))); }

    // The caption of the label whose top-left corner is there; "<none>"
    // when there is none.
    QString at(double left, double top) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                if (std::fabs(l->Left - left) < 0.5 && std::fabs(l->Top - top) < 0.5)
                    return l->Caption;
        return u("<none>");
    }
    const CanvasLabel *labelAt(double left, double top) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                if (std::fabs(l->Left - left) < 0.5 && std::fabs(l->Top - top) < 0.5)
                    return l;
        return nullptr;
    }
    // Column col (1 to N, N + 1 the grade), subject k (from 1), row r of its
    // block (1 to 7, then 7 + s for segment s).
    QString block(int col, int k, int r) const
    {
        const double top = double(1220.0f + float(k - 1) * float(B())) + (r - 1) * R();
        return at(2170 + (col - 1) * C(), top);
    }
    // Failed-subject item j (1 to 8) of column col.
    QString failed(int col, int j) const { return at(2170 + (col - 1) * C(), s.printHeight + 85 - j * 280); }
    QStringList levels(int col, int k = 1) const
    {
        return {block(col, k, 4), block(col, k, 5), block(col, k, 6), block(col, k, 7)};
    }

    void addScores(int firstId, int cls, const char *subject, std::initializer_list<const char *> scores,
                   bool flagged = true)
    {
        int id = firstId;
        for (const char *score : scores)
            addRow(id++, cls,
                   {{u(subject), score ? QVariant(u(score)) : QVariant()}, {u("blnTongji"), flagged ? 1 : 0}});
    }
    void renameFourthLevel(const QString &name)
    {
        gDB.exec(u("UPDATE tABCDETable SET Name=? WHERE code=4"), {name});
    }
    void setLimits(const QString &subject, float maxs, float es, float liang, float jige, float lows)
    {
        gDB.exec(u("INSERT INTO tsubdim([Subcode],[Subject],[Year],[Grade],[Maxs],[Es],[liang],[Jige],[lowS],[discount]) "
                   "VALUES (1,?,?,1,?,?,?,?,?,1)"),
                 {subject, year, maxs, es, liang, jige, lows});
    }
};
