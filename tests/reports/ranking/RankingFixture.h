#pragma once

#include "reports/framework/FrameFixture.h"
#include "reports/framework/RptSettings.h"

#include "platform/db/Database.h"

// The frame's small school (初一年, classes 1 and 2 of four students) with
// scores of 语文 and 数学 chosen for the cases, every row counted:
//   row      0   1   2   3 |  4   5   6   7     (class 1 | class 2)
//   语文     90  80  80  70 | 60  50  --  85     (row 6 blank)
//   数学     50  60  70  80 | 90  95  40  30
//   sum     140 140 150 150 |150 145  40 115
// The stored 总分 is 1000 - row and 年段名次 row + 1, so a report that
// reads the stored ones is told apart from one that works them out.
struct RankingFixture : FrameFixture {
    QVector<qint64> rowids;

    void SetUp() override
    {
        FrameFixture::SetUp();
        gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=1, benxiao=1"));
        Statement s(gDB, QStringLiteral("SELECT rowid FROM tHSR ORDER BY cls, rowid"));
        while (s.step())
            rowids << qint64(s.number(0));
        const QVariant chinese[] = {90, 80, 80, 70, 60, 50, QVariant(), 85};
        const int maths[] = {50, 60, 70, 80, 90, 95, 40, 30};
        for (int i = 0; i < 8; ++i)
            gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]=?, [数学]=?, [总分]=?, [年段名次]=? WHERE rowid=?"),
                     {chinese[i].isNull() ? QVariant() : QVariant(chinese[i].toString()),
                      QString::number(maths[i]), 1000 - i, i + 1, rowids[i]});
    }

    Exam exam() const { return Exam::of(year, u("上学期"), u("期末考"), u("初一年")); }
    QString name(int row) const
    {
        return gDB.scalar(QStringLiteral("SELECT stname FROM tHSR WHERE rowid=?"), {rowids[row]}).toString();
    }
    void uncount(int row) { gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=0 WHERE rowid=?"), {rowids[row]}); }

    RptSettings settings() const
    {
        RptSettings s = a4Settings(u("总分前N名一览表"));
        s.footnoteStyle.text = u("总分=语文+数学");
        return s;
    }
};
