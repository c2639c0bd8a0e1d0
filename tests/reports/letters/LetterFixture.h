#pragma once

#include "ProcessRun.h"
#include "reports/scoredetail/CanvasProbe.h"
#include "reports/scoredetail/ScoreDetailFixture.h"

#include "core/ExamKey.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/letters/LetterReports.h"

#include <QProcess>

// The score detail school with level lines of 语文 and 数学 in 初一年 that
// give every letter: A from 50, B from 45, C from 40, D above 30, E at 30
// and below.
//
//   class 1: 50 50 (2A), 45 45 (2B), 40 50 (1A1C), 40 40 (2C)
//   class 2: 60 60 (2A), 30 30 (2E, not counted), blank 70 (1A), 50 45 (1A1B)
struct LetterFixture : ScoreDetailFixture {
    void SetUp() override
    {
        ScoreDetailFixture::SetUp();
        const int grade = getGcode(u("初一年"));
        gDB.exec(QStringLiteral("DELETE FROM tsubdim WHERE [Grade]=? AND [Subject] IN ('语文','数学')"), {grade});
        for (const char *subject : {"语文", "数学"})
            gDB.exec(QStringLiteral("INSERT INTO tsubdim([Subject],[Grade],[year],[Maxs],[Es],[liang],[Jige],[lowS],"
                                    "[discount]) VALUES (?,?,?,60,50,45,40,30,1)"),
                     {u(subject), grade, year});
    }

    ScoreListExtras extras(const QStringList &cols, const char *scope = "全年段") const
    {
        ScoreListExtras x;
        x.selCols = cols;
        x.clsScope = u(scope);
        return x;
    }
    static QVariant ex(int cls, int num, const char *field)
    {
        return gDB.scalar(QStringLiteral("SELECT [%1] FROM tHSRex WHERE cls=? AND num=?").arg(u(field)), {cls, num});
    }
    // The unnamed labels of a section: the captions and cells.
    static std::vector<const CanvasLabel *> cells(const CanvasSection &s)
    {
        std::vector<const CanvasLabel *> out;
        for (const CanvasLabel *l : controlsOf<CanvasLabel>(s, CanvasControlKind::Label))
            if (l->Name.isEmpty())
                out.push_back(l);
        return out;
    }
    static QString caption(const ReportCanvas &r, const char *name)
    {
        const CanvasControl *c = r.control(u(name));
        return c ? static_cast<const CanvasLabel *>(c)->Caption : QString();
    }
    static QString pdfInfo(const QString &file)
    {
        QProcess p;
        p.start(u("pdfinfo"), {file});
        waitToEnd(p);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
