#pragma once

#include "reports/framework/FrameFixture.h"
#include "reports/scoredetail/ScoreList.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <utility>
#include <vector>

// The small school of the report frame tests (初一年, classes 1 and 2 of
// four students numbered 1 to 4) with known scores of 语文 and 数学 for its
// exam 上学期 期末考; every row counted except class 2 number 2.
//
//   class 1: 50+50=100, 45+45=90, 40+50=90, 40+40=80
//   class 2: 60+60=120, 30+30=60 (not counted), blank+70=70, 50+45=95
struct ScoreDetailFixture : FrameFixture {
    void SetUp() override
    {
        FrameFixture::SetUp();
        const char *scores[2][4][2] = {{{"50", "50"}, {"45", "45"}, {"40", "50"}, {"40", "40"}},
                                       {{"60", "60"}, {"30", "30"}, {"", "70"}, {"50", "45"}}};
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 4; ++n)
                gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]=?,[数学]=?,[blnTongji]=1 WHERE cls=? AND num=?"),
                         {u(scores[c][n][0]), u(scores[c][n][1]), c + 1, n + 1});
        gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=0 WHERE cls=2 AND num=2"));
    }

    RptSettings settings() const
    {
        RptSettings s;
        s.printWidth = float(18 * TwipsPerCm - 200);
        s.printHeight = float(25 * TwipsPerCm);
        s.schoolYear = year;
        s.semester = u("上学期");
        s.examType = u("期末考");
        s.gradeName = u("初一年");
        s.classes = {1, 2};
        s.unselClasses = {0};
        s.subjects = list({"语文", "数学"});
        s.headerHeight = 1.5f;
        s.footerHeight = 1.0f;
        s.calcAgain = false;
        s.titleStyle.text = u("成绩明细表");
        return s;
    }

    // Every stored row of the score tables, of every exam: what no output
    // may change.
    static QList<QList<QVariantList>> storedScoreTables()
    {
        QList<QList<QVariantList>> out;
        for (const char *table : {"tHSR", "tABSR", "tXNCN", "tStu"})
            out << snapshot(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(u(table)));
        return out;
    }
    // Stored totals and ranks that no total of the fixture's scores gives.
    static void storeStaleTotals()
    {
        gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=7, [班级名次]=3, [年段名次]=5, [总分一]=8, [总分二]=9, "
                                "[班名一]=4, [段名一]=6, [班名二]=2, [段名二]=1"));
    }

    // A field of one student's row.
    static QVariant stored(int cls, int num, const char *field)
    {
        return gDB.scalar(QStringLiteral("SELECT [%1] FROM tHSR WHERE cls=? AND num=?").arg(u(field)), {cls, num});
    }
    // One field of the four students of a class, by number.
    static std::vector<int> ofClass(int cls, const char *field)
    {
        std::vector<int> out;
        for (int n = 1; n <= 4; ++n)
            out.push_back(stored(cls, n, field).toInt());
        return out;
    }
};
