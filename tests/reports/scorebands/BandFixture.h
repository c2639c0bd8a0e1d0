#pragma once

#include "reports/framework/FrameFixture.h"
#include "reports/framework/RptSettings.h"

// The report frame's small school (初一年, classes 1 and 2 of four students,
// nine subjects, scores of 上学期 期末考), every row counted. setTotals()
// gives the eight score rows, in the order they were entered, the stored
// totals a test needs.
struct BandFixture : FrameFixture {
    void SetUp() override
    {
        FrameFixture::SetUp();
        gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=1"));
    }

    Exam exam() const { return Exam::of(year, u("上学期"), u("期末考"), u("初一年")); }

    // Stored totals of the rows by rowid order (class 1 first, then class 2);
    // a null QVariant leaves 总分 empty.
    void setTotals(const QVariantList &totals)
    {
        Statement s(gDB, QStringLiteral("SELECT rowid FROM tHSR ORDER BY cls, rowid"));
        int i = 0;
        while (s.step() && i < totals.size())
            gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=? WHERE rowid=?"), {totals[i++], s.value(0)});
    }
    QVariantList storedTotals() const
    {
        QVariantList out;
        Statement s(gDB, QStringLiteral("SELECT [总分] FROM tHSR ORDER BY cls, rowid"));
        while (s.step())
            out << s.value(0);
        return out;
    }
    // A subject's scores of the rows in the same order; a null QVariant
    // leaves it Null.
    void setScores(const QString &subject, const QVariantList &scores)
    {
        Statement s(gDB, QStringLiteral("SELECT rowid FROM tHSR ORDER BY cls, rowid"));
        int i = 0;
        while (s.step() && i < scores.size())
            gDB.exec(QStringLiteral("UPDATE tHSR SET [") + subject + QStringLiteral("]=? WHERE rowid=?"),
                     {scores[i++], s.value(0)});
    }
    // One field of the rows in that order.
    QVariantList column(const QString &field) const
    {
        QVariantList out;
        Statement s(gDB, QStringLiteral("SELECT [") + field + QStringLiteral("] FROM tHSR ORDER BY cls, rowid"));
        while (s.step())
            out << s.value(0);
        return out;
    }
    QStringList namesOfClass(int cls) const
    {
        QStringList out;
        Statement s(gDB, QStringLiteral("SELECT stname FROM tHSR WHERE cls=? ORDER BY rowid"));
        s.bind(1, cls);
        while (s.step())
            out << s.value(0).toString();
        return out;
    }

    // Settings as the dialog reads them on A4 with 1.5 cm margins, header
    // 1.0 and footer 0.5 cm, for both classes and the nine subjects' total.
    RptSettings settings() const
    {
        RptSettings s = a4Settings(u("总分分数段分布一览表"));
        s.footnoteStyle.text = u("说明");
        return s;
    }
};
