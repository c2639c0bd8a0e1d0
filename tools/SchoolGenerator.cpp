/*
 * Builds a school file from a plan: it creates the empty database, opens it through the global
 * gDB, and writes classes, teachers, students and exam scores in one transaction, then adds totals
 * and ranks if the plan asks for them. One generator seeded from the plan feeds names, class sizes
 * and scores alike, so an added, dropped or reordered draw changes everything drawn after it. The
 * students of a grade stay in memory between the roll and the exams, which keeps their identity
 * the same in both.
 */
#include "SchoolGenerator.h"
#include "FixtureKey.h"

#include "core/ExamKey.h"
#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "shell/Users.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cmath>

namespace {

const char16_t kSurnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛段雷侯龙史陶黎贺顾毛郝龚邵万钱严武戴莫孔向汤";
const char16_t kGiven[] = u"子涵欣怡梓轩浩然雨桐宇航思远佳琪俊杰嘉怡志强晓明文博一鸣诗琪家豪晨曦梦瑶天佑雅婷泽宇若曦明轩静怡建国秀英伟华丽娟鹏飞海燕紫萱锦程安然书瑶逸凡";

// Draws from the caller's generator by reference, so names and scores share one sequence; the
// generator has to outlive this object.
class Names {
public:
    explicit Names(QRandomGenerator &rng) : m_rng(rng) {}
    QString person()
    {
        // std::size counts the literal's closing null, hence the - 1, which keeps that null out of
        // the names.
        const QString sur = QString(QChar(kSurnames[m_rng.bounded(int(std::size(kSurnames) - 1))]));
        // About 70 in 100 get a given name of two characters, the rest one.
        const int givenLen = m_rng.bounded(100) < 70 ? 2 : 1;
        QString given;
        for (int i = 0; i < givenLen; ++i)
            given += QChar(kGiven[m_rng.bounded(int(std::size(kGiven) - 1))]);
        return sur + given;
    }

private:
    QRandomGenerator &m_rng;
};

double normal(QRandomGenerator &rng)
{
    // Box-Muller.
    const double u1 = std::max(rng.generateDouble(), 1e-12);
    // Drawn in a statement of its own: inside one expression with u1 the order of the two draws
    // would be left to the compiler, and a seed could give different schools.
    const double u2 = rng.generateDouble();
    // The floor of 1e-12 under u1 keeps the logarithm finite and limits the result to about 7.4
    // either way.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
}

struct Student {
    qint64 id;
    int cls, num;
    QString name, sex;
    bool benxiao, like;
    double ability;
};

} // namespace

SchoolPlan benchmarkGrade()
{
    SchoolPlan plan;
    plan.grades = {QStringLiteral("高一年")};
    plan.classesPerGrade = 60;
    // With equal limits the draw of the class size can only add 0, so every class has exactly 50
    // students.
    plan.minClassSize = plan.maxClassSize = 50;
    plan.exams = {{QStringLiteral("上学期"), QStringLiteral("期中考")}};
    plan.computeTotalsAndRanks = false;
    return plan;
}

// Leaves gDB closed, so the caller opens the file again before using it; gstrUser and
// gstrAuthority stay set to the administrator.
void generateSchool(const QString &path, const SchoolPlan &plan, const std::function<void(const QString &)> &log)
{
    QRandomGenerator rng(plan.seed);
    Names names(rng);
    // The builder gets this fixed clock, so the time it sees comes from the plan and not from the
    // day of the run.
    const QDateTime now(plan.today, QTime(8, 0));
    {
        CreateDB builder([now] { return now; });
        builder.CreateDatabase(path, false, false, QString());
    }
    openAsAdministrator(path);
    const QString year = CreateDB::yearLabel(plan.today.year());

    // One transaction holds the rows of all grades, which spares a commit for each of the
    // thousands of inserts.
    Transaction tx(gDB);
    gDB.exec(QStringLiteral("INSERT INTO School(scode, name, region, regioncode) VALUES (?,?,?,?)"),
             {QStringLiteral("350100"), QStringLiteral("青山县第一中学"), QStringLiteral("青山县"), QStringLiteral("3501")});
    for (const QString &grade : plan.grades) {
        const qint16 gcode = getGcode(grade);
        // A grade without a code gets no limits, classes, students or scores.
        if (gcode == 0)
            continue;
        // Limits of the subjects that a new file lacks for this grade.
        for (const QString &s : plan.subjects) {
            if (gDB.scalar(QStringLiteral("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=? AND Subject=?"),
                           {year, int(gcode), s}).toInt() == 0) {
                // The other limits are shares of the full mark: for 150 they are 135, 120, 90 and
                // 30. Subjects that already have a row keep their own limits.
                const double m = (s == QStringLiteral("语文") || s == QStringLiteral("数学") || s == QStringLiteral("英语")) ? 150 : 100;
                gDB.exec(QStringLiteral("INSERT INTO tsubdim(Subcode,Subject,Maxs,Es,liang,Jige,lowS,discount,Grade,year) "
                                        "VALUES (?,?,?,?,?,?,?,1,?,?)"),
                         {99, s, m, m * 0.9, m * 0.8, m * 0.6, m * 0.2, int(gcode), year});
            }
        }
        std::vector<Student> students;
        for (int cls = 1; cls <= plan.classesPerGrade; ++cls) {
            // The + 1 makes the upper limit reachable: 45 to 50 draws 0 to 5. The plan's maximum
            // must not be below its minimum.
            const int size = plan.minClassSize + rng.bounded(plan.maxClassSize - plan.minClassSize + 1);
            // One shift shared by the whole class, small beside the spread between students, so
            // that class averages differ.
            const double classLevel = normal(rng) * 0.25;
            QStringList teachers;
            for (int i = 0; i < plan.subjects.size() + 1; ++i)
                teachers << names.person();
            QStringList cols = {QStringLiteral("[year]"), QStringLiteral("[grade]"), QStringLiteral("[cls]"), QStringLiteral("[班主任]")};
            QVariantList vals = {year, int(gcode), cls, teachers[0]};
            // Teacher 0 is the 班主任, so subject i takes teacher i + 1. Subjects are column names
            // here, which can't be bound as values; they are quoted into the statement, and the
            // table needs a column for each.
            for (int i = 0; i < plan.subjects.size(); ++i) {
                cols << quoteName(plan.subjects[i]);
                vals << teachers[i + 1];
            }
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            gDB.exec(QStringLiteral("INSERT INTO tte(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), vals);

            for (int num = 1; num <= size; ++num) {
                Student st;
                st.cls = cls;
                st.num = num;
                st.name = names.person();
                st.sex = rng.bounded(2) ? QStringLiteral("男") : QStringLiteral("女");
                st.benxiao = rng.bounded(100) < 90;
                st.like = rng.bounded(100) < 60;
                st.ability = normal(rng) + classLevel;
                gDB.exec(QStringLiteral("INSERT INTO tStu(StName, StSex, benxiao) VALUES (?,?,?)"), {st.name, st.sex, st.benxiao});
                // Read before the next insert, which would replace it; this id ties the student's
                // rows in tXNCN and tHSR to tStu.
                st.id = gDB.lastInsertRowid();
                // The code pads the id to five digits: id 7 in 2024 gives G202400007. The score
                // rows build it by the same expression, and the two must stay alike.
                gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID,Grade,Cls,Num,Year,LiKe,benxiao,StCode,StName,StSex) "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                         {st.id, int(gcode), cls, num, year, st.like, st.benxiao,
                          QStringLiteral("G%1%2").arg(plan.today.year()).arg(st.id, 5, 10, QLatin1Char('0')), st.name, st.sex});
                students.push_back(st);
            }
        }
        // Scores: a student's ability shows in every subject, with noise.
        std::vector<float> maxs;
        // Read back from the table, so that scores respect limits that were there before as well
        // as those added above. The order is that of plan.subjects, which the score columns follow
        // too.
        for (const QString &s : plan.subjects)
            maxs.push_back(float(gDB.scalar(QStringLiteral("SELECT Maxs FROM tsubdim WHERE Year=? AND Grade=? AND Subject=?"),
                                            {year, int(gcode), s}).toDouble()));
        for (const auto &[xueqi, testt] : plan.exams) {
            QStringList cols = {QStringLiteral("[ID]"), QStringLiteral("[Year]"), QStringLiteral("[XueQi]"), QStringLiteral("[TestT]"),
                                QStringLiteral("[Grade]"), QStringLiteral("[cls]"), QStringLiteral("[num]"), QStringLiteral("[stname]"),
                                QStringLiteral("[stsex]"), QStringLiteral("[benXiao]"), QStringLiteral("[LiKe]"), QStringLiteral("[StCode]")};
            for (const QString &s : plan.subjects)
                cols << quoteName(s);
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            // Prepared once per exam and reused for each student, hence the reset after every
            // step.
            Statement insert(gDB, QStringLiteral("INSERT INTO tHSR(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            // Makes the whole exam easier or harder for everyone: a draw of 1 adds 5% of the full
            // mark, 7.5 points of 150.
            const double examEase = normal(rng) * 0.05;
            for (const Student &st : students) {
                // Twelve values in the order of the twelve fixed columns above; the loop then adds
                // exactly one per subject, an empty one included, or the later scores would land
                // under the wrong subject.
                QVariantList v = {st.id, year, xueqi, testt, int(gcode), st.cls, st.num, st.name, st.sex, st.benxiao, st.like,
                                  QStringLiteral("G%1%2").arg(plan.today.year()).arg(st.id, 5, 10, QLatin1Char('0'))};
                for (size_t i = 0; i < maxs.size(); ++i) {
                    // Of 1000 outcomes, 0 to 3 leave the score empty, 4 to 6 mark an absence, and
                    // the other 993 give a score.
                    const int roll = rng.bounded(1000);
                    if (roll < 4) {
                        v << QVariant(); // no score entered
                    } else if (roll < 7) {
                        v << QStringLiteral("缺考");
                    } else {
                        const double z = 0.75 * st.ability + 0.55 * normal(rng);
                        // An average student gets about 70% of the full mark. With ability 2, no
                        // noise and no ease, z is 1.5 and a subject of 150 gives 150 * 0.91 =
                        // 136.5. Scores are rounded to half points, then held between 0 and the
                        // full mark: ability 4 would give 168 and becomes 150.
                        double score = maxs[i] * (0.70 + examEase + 0.14 * z);
                        score = std::clamp(std::round(score * 2) / 2, 0.0, double(maxs[i]));
                        v << QString::number(score);
                    }
                }
                insert.bindAll(v);
                insert.step();
                insert.reset();
            }
            if (log)
                log(QStringLiteral("%1 %2 %3: %4 名学生").arg(grade, xueqi, testt).arg(students.size()));
        }
    }
    tx.commit();

    if (plan.computeTotalsAndRanks) {
        for (const QString &grade : plan.grades) {
            for (const auto &[xueqi, testt] : plan.exams) {
                const Exam exam = Exam::of(year, xueqi, testt, grade);
                // The totals come first because the rankings below work on 总分 and are told by
                // totalsDone that it is filled.
                calcZongFen(exam, QStringLiteral("总分"), plan.subjects);
                calcFailureSubs(exam, plan.subjects);
                // This call names only the grade's rank field, with cls 0; the loop after it names
                // only the class's field, one class at a time.
                calcMingciBulianxu(exam, {.scoreField = QStringLiteral("总分"), .subjects = plan.subjects,
                                          .leftOutClasses = {0}, .cls = 0, .gradeRankField = QStringLiteral("年段名次"),
                                          .clsRankField = {}, .totalsDone = true, .scope = 0});
                for (int cls = 1; cls <= plan.classesPerGrade; ++cls)
                    calcMingciBulianxu(exam, {.scoreField = QStringLiteral("总分"), .subjects = plan.subjects,
                                              .leftOutClasses = {0}, .cls = cls, .gradeRankField = {},
                                              .clsRankField = QStringLiteral("班级名次"), .totalsDone = true, .scope = 0});
            }
        }
    }
    gDB.close();
}

// Replaces the process-wide user and authority without restoring them, so a caller that needs
// another login sets it afterwards.
void openAsAdministrator(const QString &path)
{
    gDB.open(path, FixtureKey::key());
    gstrUser = builtinUserName();
    gstrAuthority = getAdditionalAuthority();
}
