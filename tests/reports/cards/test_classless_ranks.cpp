#include "core/ExamFixture.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "reports/cards/CardWorking.h"
#include "reports/framework/StatsApply.h"
#include "reports/scorebands/SubjectRange.h"
#include "reports/scoredetail/ClassTopX.h"
#include "shell/Users.h"

#include <algorithm>
#include <map>

namespace {

// A small grade: classes 1 to 3 and two students without a class, one
// stored with class Null and one with class 0, both at the top of the grade
// and holding the grade and class ranks of the time they had a class. The
// classed rows hold stale ranks of 500 + ID, which a ranking that leaves
// them out keeps.
struct Student {
    int id;
    std::optional<int> cls;
    int yw, sx, benxiao;
    int gradeRank, classRank;
};
const Student kStudents[] = {
    {1, 1, 80, 70, 1, 501, 501}, {2, 1, 60, 65, 1, 502, 502}, {3, 1, 90, 50, 1, 503, 503},
    {4, 2, 85, 85, 1, 504, 504}, {5, 2, 70, 70, 0, 505, 505}, {6, 3, 50, 40, 1, 506, 506},
    {7, 3, 95, 90, 1, 507, 507}, {8, std::nullopt, 99, 99, 1, 3, 2}, {9, 0, 98, 98, 1, 1, 1},
};
constexpr int kNone = -1; // a Null rank

bool classless(const Student &s) { return !s.cls || *s.cls < 1; }
bool inScope(const Student &s, int scope) { return scope == 0 || (scope == 1) == (s.benxiao == 1); }

// Competition ranks of the students chosen by value, best first.
std::map<int, int> ranksBy(const std::function<bool(const Student &)> &chosen,
                           const std::function<int(const Student &)> &value)
{
    std::map<int, int> out;
    for (const Student &s : kStudents) {
        if (!chosen(s))
            continue;
        int better = 0;
        for (const Student &o : kStudents)
            better += chosen(o) && value(o) > value(s);
        out[s.id] = better + 1;
    }
    return out;
}

struct ClassTopX final : ClassTopXCaller {
    Exam exam;
    int scope = 0;
    QVector<qint16> listed;
    Exam topXExam() const override { return exam; }
    int topXScope() const override { return scope; }
    int topXRange() const override { return 3; }
    float topXThreshold() const override { return 300; }
    qint32 topXRankLimit() const override { return 240; }
    QStringList topXSubjects() const override { return {u("语文"), u("数学")}; }
    QVector<qint16> topXListedClasses() const override { return listed; }
    QVector<qint16> topXUnselClasses() const override { return {0}; }
    RankStyle rankStyle() const override { return RankStyle::Competition; }
};

struct ClasslessRanks : ExamFixture {
    std::map<int, qint64> rowid;

    void SetUp() override
    {
        ExamFixture::SetUp();
        gstrUser = builtinUserName();
        for (const Student &s : kStudents) {
            QVariantMap f{{u("语文"), QString::number(s.yw)}, {u("数学"), QString::number(s.sx)},
                          {u("benXiao"), s.benxiao}};
            if (s.cls == 0)
                f[u("cls")] = 0;
            rowid[s.id] = addRow(s.id, s.cls.value_or(0), f);
        }
        iniClsx(exam(), {1, 2, 3});
        gDB.exec(u("UPDATE tClsx SET clsx=2 WHERE cls=1"));
    }
    void TearDown() override
    {
        gstrUser.clear();
        ExamFixture::TearDown();
    }
    void reset()
    {
        for (const Student &s : kStudents)
            gDB.exec(u("UPDATE tHSR SET 年段名次=?, 班级名次=?, blnTongji=1 WHERE ID=?"), {s.gradeRank, s.classRank, s.id});
    }
    int stored(int id, const QString &field)
    {
        const QVariant v = fieldOf(id, field);
        return v.isNull() ? kNone : v.toInt();
    }
};

} // namespace

// Every Apply that ranks the grade or classes, with classes ticked and
// unticked and in each student scope, against ranks computed here over the
// classed rows alone, and against the report cards made for the same
// selection.
TEST_F(ClasslessRanks, ApplyRanksAndFlagsOnlyRowsWithAClass)
{
    enum Kind { GradeTop, SubjectTop, ClassTop };
    struct Case {
        const char *what;
        Kind kind;
        int scope;
        QVector<qint16> classes; // left out of the grade, or listed for the class limits
        qint32 limit;
    };
    const Case cases[] = {
        {"年段前3名, every class ticked", GradeTop, 0, {0}, 3},
        {"年段前3名, class 2 unticked", GradeTop, 0, {2}, 3},
        {"年段前2名, classes 1 and 3 unticked, 本校学籍", GradeTop, 1, {1, 3}, 2},
        {"年段前2名, class 3 unticked, 外校学籍", GradeTop, 2, {3}, 2},
        {"语文 年段前2名, class 2 unticked", SubjectTop, 0, {2}, 2},
        {"语文 年段前3名, every class ticked", SubjectTop, 0, {0}, 3},
        {"班级前X名 of classes 1 and 2", ClassTop, 0, {1, 2}, 0},
        {"班级前X名, no class listed", ClassTop, 0, {}, 0},
    };
    const QStringList subjects = {u("语文"), u("数学")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const auto total = [&](const Student &s) { return c.kind == SubjectTop ? s.yw : s.yw + s.sx; };
        std::map<int, int> gradeRanks, classRanks; // expected, by ID
        QVector<qint16> ticked, unticked = {0};
        if (c.kind == ClassTop) {
            ClassTopX caller;
            caller.exam = exam();
            caller.scope = c.scope;
            caller.listed = c.classes;
            applyClsxScope(caller, {});
            for (qint16 cls : c.classes) {
                const auto ranks = ranksBy([&](const Student &s) { return s.cls == cls && inScope(s, c.scope); }, total);
                classRanks.insert(ranks.begin(), ranks.end());
            }
            ticked = c.classes;
            unticked = {3};
        } else {
            StatsApplyRequest r;
            r.range = 2;
            r.scope = c.scope;
            r.njMingci = c.limit;
            r.subjects = subjects;
            r.unselClasses = c.classes;
            const StatsApplyResult result = c.kind == GradeTop ? applyStatsRange(exam(), r)
                                                               : applySubjectRange(exam(), r, u("语文"));
            ASSERT_TRUE(result.applied) << qPrintable(result.message);
            gradeRanks = ranksBy(
                [&](const Student &s) {
                    return !classless(s) && !c.classes.contains(qint16(*s.cls)) && inScope(s, c.scope);
                },
                total);
            for (qint16 cls : {1, 2, 3})
                if (!c.classes.contains(cls))
                    ticked << cls;
            unticked = c.classes;
        }
        for (const Student &s : kStudents) {
            SCOPED_TRACE(s.id);
            // Stored: a ranked row its new rank, a classless row none, the
            // rows left out what they held. The single-subject range ranks
            // in memory only.
            // A pass that stores ranks of either kind leaves a classless
            // row neither.
            const bool ranksStored = c.kind == GradeTop || (c.kind == ClassTop && !c.classes.isEmpty());
            const auto expectedRank = [&](const std::map<int, int> &ranks, int was, bool written) {
                if (classless(s) && ranksStored)
                    return kNone;
                if (!written)
                    return was;
                const auto it = ranks.find(s.id);
                return it == ranks.end() ? was : it->second;
            };
            const int grade = expectedRank(gradeRanks, s.gradeRank, c.kind == GradeTop);
            const int cls = expectedRank(classRanks, s.classRank, c.kind == ClassTop && !c.classes.isEmpty());
            EXPECT_EQ(stored(s.id, u("年段名次")), grade);
            EXPECT_EQ(stored(s.id, u("班级名次")), cls);

            // The flag follows only a rank the row holds: none for a row
            // without a class, whatever it still stores.
            bool within = false;
            if (!classless(s)) {
                if (c.kind == ClassTop) {
                    const int limit = *s.cls == 1 ? 2 : 30;
                    within = cls != kNone && cls <= limit;
                } else {
                    const int rank = c.kind == GradeTop ? grade
                                                        : (gradeRanks.count(s.id) ? gradeRanks.at(s.id) : kNone);
                    within = rank != kNone && rank <= c.limit;
                }
            }
            EXPECT_EQ(stored(s.id, u("blnTongji")), within && inScope(s, c.scope) ? 1 : 0);
        }

        // The cards of the same selection rank as the stored ranks stand.
        if (c.kind == SubjectTop)
            continue;
        const CardWorkingValues cards = cardWorkingValues(exam(), subjects, ticked, unticked, c.scope);
        for (const Student &s : kStudents) {
            SCOPED_TRACE(s.id);
            const qint64 row = rowid.at(s.id);
            EXPECT_EQ(cards.classless.contains(row), classless(s));
            if (c.kind == GradeTop && !classless(s) && gradeRanks.count(s.id)) {
                EXPECT_EQ(cards.gradeRank.value(row, kNone), stored(s.id, u("年段名次")));
            }
            if (c.kind == ClassTop && classRanks.count(s.id)) {
                EXPECT_EQ(cards.classRank.value(row, kNone), stored(s.id, u("班级名次")));
            }
            if (classless(s)) {
                EXPECT_FALSE(cards.gradeRank.contains(row) || cards.classRank.contains(row));
            }
        }
    }
}
