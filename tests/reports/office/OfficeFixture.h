#pragma once

#include "reports/framework/FrameFixture.h"
#include "reports/framework/RptSettings.h"
#include "reports/office/OfficeReport.h"

#include "platform/db/Database.h"

// The frame's small school (初一年, classes 1 and 2 of four students) with
// scores chosen for the band edges and the number formats, default limits
// (full mark 100, lines 90, 80, 60) for every subject:
//   row      0      1       2    3  |  4     5    6    7     (class 1 | class 2)
//   语文     140    139.95  130  30 |  29.5  90   --   --
//   数学     --     --      --   -- |  --    --   --   0.5
//   英语     (no score at all)
//   物理     100    100     100  100|  100   100  50   100   (row 6 not counted)
//   总分     600    300     310  0  |  299.9 100  50   20    (stored)
struct OfficeFixture : FrameFixture {
    QVector<qint64> rowids;

    void SetUp() override
    {
        FrameFixture::SetUp();
        gDB.exec(QStringLiteral("DELETE FROM tsubdim"));
        gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=1, [语文]=NULL, [数学]=NULL, [英语]=NULL, [物理]='100'"));
        Statement s(gDB, QStringLiteral("SELECT rowid FROM tHSR ORDER BY cls, rowid"));
        while (s.step())
            rowids << qint64(s.number(0));
        const char *chinese[] = {"140", "139.95", "130", "30", "29.5", "90", nullptr, nullptr};
        const float totals[] = {600, 300, 310, 0, 299.9f, 100, 50, 20};
        for (int i = 0; i < 8; ++i)
            gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]=?, [总分]=? WHERE rowid=?"),
                     {chinese[i] ? QVariant(QString::fromLatin1(chinese[i])) : QVariant(), totals[i], rowids[i]});
        gDB.exec(QStringLiteral("UPDATE tHSR SET [数学]='0.5' WHERE rowid=?"), {rowids[7]});
        gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=0, [物理]='50' WHERE rowid=?"), {rowids[6]});
    }

    Exam exam() const { return Exam::of(year, u("上学期"), u("期末考"), u("初一年")); }

    RptSettings settings() const
    {
        RptSettings s = a4Settings(u("上交主管部门统计表"));
        s.printWidth = 15640.57f; // A4 landscape, 1.5 cm margins
        s.printHeight = 8000;
        s.subjects = list({"语文", "数学", "英语", "物理"});
        return s;
    }
};
