// An output ranks in the student scope of its own settings: the scope that
// another dialog left in the process-wide value changes nothing.
#include "LetterFixture.h"

namespace {

struct RunScope : LetterFixture {
    void SetUp() override
    {
        LetterFixture::SetUp();
        // Two students of another school: class 1's best and class 2's second.
        gDB.exec(u("UPDATE tHSR SET [benxiao]=0 WHERE (cls=1 AND num=1) OR (cls=2 AND num=4)"));
    }
    void TearDown() override
    {
        gbytStsfanWei = 0;
        LetterFixture::TearDown();
    }

    // What an output gives: the texts of its pages and every row it stored.
    static QStringList pageTexts(ReportCanvas &r)
    {
        QStringList out;
        for (const CanvasPage &page : r.run().pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItemKind::Text)
                    out << item.text;
        return out;
    }
    struct Output {
        QStringList texts;
        QList<QVariantList> scores, letters;
        bool operator==(const Output &) const = default;
    };
};

TEST_F(RunScope, TheScopeOfTheSettingsNotTheOneLeftBehind)
{
    using Build = std::function<void(ReportCanvas &, const RptSettings &)>;
    const QStringList ranks = list({"编号", "语文", "数学", "总分", "班级名次", "年段名次"});
    const struct {
        const char *what;
        Build build;
    } generators[] = {
        {"score list, recomputed",
         [&](ReportCanvas &r, const RptSettings &s) { buildScoreList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(ranks), {}); }},
        {"score strips, recomputed",
         [&](ReportCanvas &r, const RptSettings &s) { buildScoreList(r, ScoreListKind::Strips, ScoreListStyle::Lines, s, extras(ranks), {}); }},
        {"letter detail, recomputed",
         [&](ReportCanvas &r, const RptSettings &s) {
             buildABCDScoresDetailRpt(r, s, extras(list({"编号", "语文", "数学", "总分", "等级名次"})), {}, {});
         }},
    };
    for (const auto &g : generators) {
        for (int scope = 0; scope <= 2; ++scope) {
            RptSettings s = settings();
            s.calcAgain = true;
            s.stsFanWei = scope;
            Output out[2];
            for (int left = 0; left <= 1; ++left) {
                gbytStsfanWei = quint8(left == 0 ? 0 : 1);
                ReportCanvas r;
                g.build(r, s);
                out[left] = {pageTexts(r), snapshot(), snapshot(u("SELECT * FROM tHSRex ORDER BY cls, num"))};
                EXPECT_EQ(gbytStsfanWei, left == 0 ? 0 : 1) << g.what; // an output leaves it alone
            }
            EXPECT_TRUE(out[0] == out[1]) << g.what << ", scope " << scope;
        }
    }

    // The settings' scope is the one ranked: own-school students only.
    RptSettings s = settings();
    s.calcAgain = true;
    s.stsFanWei = 1;
    gbytStsfanWei = 0;
    const WorkingScores w = scoreListWorking(s, extras(ranks));
    auto working = [&](int cls, int num, const char *field) {
        const qint64 rowid = stored(cls, num, "rowid").toLongLong();
        return w.value(u(field), rowid, QVariant()).toInt();
    };
    // Own school by total: 120, 90, 90, 80, 70, 60 (class 2 number 2 ranks
    // too: ranking takes every row of the scope).
    EXPECT_EQ(working(2, 1, "年段名次"), 1);
    EXPECT_EQ(working(1, 2, "年段名次"), 2);
    EXPECT_EQ(working(1, 4, "年段名次"), 4);
    EXPECT_EQ(working(1, 2, "班级名次"), 1);
}

} // namespace
