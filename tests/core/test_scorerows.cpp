#include "ExamFixture.h"
#include "WriteRightsSupport.h"
#include "core/Ranking.h"
#include "core/ScoreRows.h"
#include "platform/ui/Messages.h"

namespace {

// What a progress bar was told, in order: "show", "hide" and the values.
struct ProgressLog {
    QStringList events;
    Progress progress()
    {
        return {[this](bool v) { events << (v ? QStringLiteral("show") : QStringLiteral("hide")); },
                [this](double v) { events << QString::number(v); }};
    }
};

} // namespace

struct ScoreRowsFixture : ExamFixture {
    ProgressLog log;

    void addRoll(const QVariant &id, int cls, const QVariantMap &fields = {}, const QString &rollYear = QString())
    {
        QVariantMap f = fields;
        f.insert(QStringLiteral("ID"), id);
        f.insert(QStringLiteral("Year"), rollYear.isEmpty() ? year : rollYear);
        f.insert(QStringLiteral("Grade"), 1);
        f.insert(QStringLiteral("Cls"), cls);
        if (!fields.contains(QStringLiteral("StName")))
            f.insert(QStringLiteral("StName"), QStringLiteral("学生%1").arg(id.toInt()));
        QStringList cols, marks;
        QVariantList values;
        for (auto it = f.cbegin(); it != f.cend(); ++it) {
            cols << quoteName(it.key());
            marks << QStringLiteral("?");
            values << it.value();
        }
        gDB.exec(QStringLiteral("INSERT INTO tXNCN(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    int count(const QString &table, const QString &where = QStringLiteral("1"), const QVariantList &params = {})
    {
        return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
};

TEST_F(ScoreRowsFixture, ClassRowsComeFromTheRollAndKeepTheirScores)
{
    const QVariant null;
    // Student 2 has a score row already; its scores, total and rank must survive.
    addRow(2, 1, {{QStringLiteral("语文"), QStringLiteral("88")}, {QStringLiteral("总分"), 88},
                  {QStringLiteral("年段名次"), 5}, {QStringLiteral("StCode"), QStringLiteral("旧号")},
                  {QStringLiteral("stFrom"), QStringLiteral("旧类")}});
    addRoll(1, 1, {{QStringLiteral("StName"), QStringLiteral("张一")}, {QStringLiteral("StCode"), QStringLiteral("A1")},
                   {QStringLiteral("stfrom"), QStringLiteral("本地")}, {QStringLiteral("StSex"), QStringLiteral("女")},
                   {QStringLiteral("LiKe"), 0}, {QStringLiteral("Num"), 7}});
    addRoll(2, 1, {{QStringLiteral("StName"), QStringLiteral("李二")}, {QStringLiteral("StCode"), null},
                   {QStringLiteral("stfrom"), null}});
    // No name; an empty sex, which the score row's field refuses.
    addRoll(3, 1, {{QStringLiteral("StName"), null}, {QStringLiteral("StSex"), QString()}});
    addRoll(null, 1); // no ID: no score row
    addRoll(5, 2);    // another class

    for (int run = 0; run < 2; ++run)
        createClsScoreRows(exam(), 1, false, log.progress());

    EXPECT_EQ(count(QStringLiteral("tHSR")), 3);
    struct Case {
        int id;
        const char *field;
        QVariant expected;
    };
    const Case cases[] = {
        {1, "stname", QStringLiteral("张一")},
        {1, "StCode", QStringLiteral("A1")},
        {1, "stFrom", QStringLiteral("本地")},
        {1, "stsex", QStringLiteral("女")},
        {1, "LiKe", 0},
        {1, "num", 7},
        {1, "cls", 1},
        {1, "Grade", 1},
        {2, "stname", QStringLiteral("李二")}, // refreshed from the roll
        {2, "StCode", QStringLiteral("旧号")}, // missing in the roll: kept
        {2, "stFrom", null},                   // missing in the roll: written as missing
        {2, "语文", QStringLiteral("88")},
        {2, "总分", 88},
        {2, "年段名次", 5},
        {3, "stname", null},                // a missing name is written as missing
        {3, "stsex", QStringLiteral("男")}, // the refused empty text leaves the default
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldOf(c.id, QString::fromUtf8(c.field)), c.expected) << c.id << " " << c.field;
    // Each run: shown, 0, 25, 50, 75 (four roll rows), hidden.
    const QStringList oneRun = {QStringLiteral("show"), QStringLiteral("0"), QStringLiteral("25"),
                                QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("hide")};
    EXPECT_EQ(log.events, oneRun + oneRun);
    EXPECT_EQ(gRsRoster, nullptr);
}

// Showing a class copies its roll again every time: once the rows hold the
// roll's values, a copy writes nothing, and a field the roll lacks stays
// missing rather than turning into an empty text. A row made for a student
// of another school (本校 false) keeps that, in both tables.
TEST_F(ScoreRowsFixture, CopyingAClassAgainChangesNothing)
{
    addRoll(1, 1,
            {{QStringLiteral("stfrom"), QVariant()},
             {QStringLiteral("benxiao"), 0},
             {QStringLiteral("bmh"), QStringLiteral("B1")},
             {QStringLiteral("First"), 1}});
    addRoll(2, 1, {{QStringLiteral("stfrom"), QStringLiteral("外校")}, {QStringLiteral("bs"), 1}});
    addRoll(3, 2);
    for (const bool twoPapers : {false, true}) {
        SCOPED_TRACE(twoPapers);
        const QString table = twoPapers ? QStringLiteral("tABSR") : QStringLiteral("tHSR");
        createClsScoreRows(exam(), 1, twoPapers, {});
        const auto made =
            gDB.rows(QStringLiteral("SELECT ID, stFrom, benxiao, bmh, First, bs FROM %1 ORDER BY ID").arg(table));
        EXPECT_EQ(made, (std::vector<QVariantList>{{1, QVariant(), 0, QStringLiteral("B1"), 1, 0},
                                                   {2, QStringLiteral("外校"), 1, QVariant(), 0, 1}}));
        const QByteArray before = databaseHash();
        createClsScoreRows(exam(), 1, twoPapers, {});
        createClsScoreRows(exam(), 2, twoPapers, {});
        const QByteArray afterFirst = databaseHash();
        createClsScoreRows(exam(), 2, twoPapers, {});
        createClsScoreRows(exam(), 1, twoPapers, {});
        EXPECT_EQ(databaseHash(), afterFirst);
        EXPECT_NE(afterFirst, before); // class 2 was made once
    }
    // A change in the roll still reaches the row.
    gDB.exec(QStringLiteral("UPDATE tXNCN SET stfrom='借读' WHERE ID=1"));
    createClsScoreRows(exam(), 1, false, {});
    EXPECT_EQ(fieldOf(1, QStringLiteral("stFrom")), QStringLiteral("借读"));
}

TEST_F(ScoreRowsFixture, NothingIsStoredWithoutRollRowsOrWithAnIncompleteExamKey)
{
    addRoll(1, 1);
    createClsScoreRows(exam(), 9, false, log.progress());
    EXPECT_EQ(log.events, QStringList{QStringLiteral("hide")}); // never shown, hidden all the same

    struct Case {
        QString year, xueqi, testt;
    };
    const Case cases[] = {{QString(), xueqi, testt}, {year, QString(), testt}, {year, xueqi, QString()}};
    for (const Case &c : cases) {
        createClsScoreRows(Exam::of(c.year, c.xueqi, c.testt, grade), 1, false, {});
        createClsScoreRows(Exam::of(c.year, c.xueqi, c.testt, grade), 1, true, {});
        createNjHsrRows(Exam::of(c.year, c.xueqi, c.testt, grade), {});
        createNjABsrRows(Exam::of(c.year, c.xueqi, c.testt, grade), {});
    }
    EXPECT_EQ(count(QStringLiteral("tHSR")), 0);
    EXPECT_EQ(count(QStringLiteral("tABSR")), 0);
}

TEST_F(ScoreRowsFixture, AStudentWhoChangedClassKeepsOneRowOfTheExam)
{
    addRoll(1, 1); // the roll now says class 1; the exam's row says class 2
    const QString hsr = QStringLiteral("tHSR"), absr = QStringLiteral("tABSR");
    struct Case {
        const char *what;
        QString table;
        bool scoreRowInNewClass; // tABSR built from the class's tHSR rows
        std::function<void()> generate;
    };
    const Case cases[] = {
        {"class", hsr, false, [&] { createClsScoreRows(exam(), 1, false, {}); }},
        {"grade", hsr, false, [&] { createNjHsrRows(exam(), {}); }},
        {"two-paper class from the roll", absr, false, [&] { createClsScoreRows(exam(), 1, true, {}); }},
        {"two-paper class from score rows", absr, true, [&] { createClsScoreRows(exam(), 1, true, {}); }},
        {"two-paper grade", absr, false, [&] { createNjABsrRows(exam(), {}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.exec(QStringLiteral("DELETE FROM tHSR"));
        gDB.exec(QStringLiteral("DELETE FROM tABSR"));
        gDB.exec(QStringLiteral("INSERT INTO %1(ID,Year,XueQi,TestT,Grade,cls,语文) VALUES (1,?,?,?,1,2,'91')").arg(c.table),
                 {year, xueqi, testt});
        if (c.table == absr) // a paper score, which only the two-paper row holds
            gDB.exec(QStringLiteral("UPDATE tABSR SET 语文1='45'"));
        if (c.scoreRowInNewClass)
            addRow(1, 1, {{QStringLiteral("语文"), QStringLiteral("91")}});
        // A second run finds the moved row in its new class.
        c.generate();
        c.generate();
        EXPECT_EQ(gDB.rows(QStringLiteral("SELECT cls, 语文 FROM %1 WHERE ID=1").arg(c.table)),
                  (std::vector<QVariantList>{{1, QStringLiteral("91")}}));
        if (c.table == absr) {
            EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT 语文1 FROM tABSR")).toString(), QStringLiteral("45"));
        }
    }
}

TEST_F(ScoreRowsFixture, RanksAfterAClassChangeCountEachStudentOnce)
{
    // Student 1 moved from class 2 to class 1 after the exam's rows were made.
    addRoll(1, 1);
    addRoll(2, 1);
    addRoll(3, 2);
    addRow(1, 2, {{QStringLiteral("总分"), 91}});
    addRow(3, 2, {{QStringLiteral("总分"), 80}});
    addRow(2, 1, {{QStringLiteral("总分"), 70}});
    // The main window makes the rows of each class the user picks.
    createClsScoreRows(exam(), 1, false, {});
    createClsScoreRows(exam(), 2, false, {});
    calcMingciBulianxu(exam(), {.scoreField = QStringLiteral("总分"), .subjects = {}, .leftOutClasses = {}, .cls = 0,
                                .gradeRankField = QStringLiteral("年段名次"), .clsRankField = QStringLiteral("班级名次"),
                                .totalsDone = true, .scope = 0});
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT ID, cls, 年段名次 FROM tHSR ORDER BY ID")),
              (std::vector<QVariantList>{{1, 1, 1}, {2, 1, 3}, {3, 2, 2}}));
}

TEST_F(ScoreRowsFixture, TwoPaperRowsComeFromScoreRowsWhenTheClassHasThem)
{
    addRoll(1, 1);
    addRoll(2, 1);
    addRoll(3, 2);
    // Class 1 has score rows (student 2 only); class 2 has none.
    addRow(2, 1, {{QStringLiteral("语文"), QStringLiteral("88")}, {QStringLiteral("数学"), QVariant()}});
    gDB.exec(QStringLiteral("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,语文,语文1,语文2,数学) VALUES (2,?,?,?,1,1,'80','40','40','77')"),
             {year, xueqi, testt});

    createClsScoreRows(exam(), 1, true, {});
    createClsScoreRows(exam(), 2, true, {});

    const auto rows = gDB.rows(QStringLiteral("SELECT ID, cls, 语文, 语文1, 语文2, 数学 FROM tABSR ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u); // student 1 has no score row, so no two-paper row in class 1
    // The sum takes the score row's score, a missing one too; the papers stay.
    EXPECT_EQ(rows[0], (QVariantList{2, 1, QStringLiteral("88"), QStringLiteral("40"), QStringLiteral("40"), QVariant()}));
    // Class 2 came from the roll: no scores.
    EXPECT_EQ(rows[1], (QVariantList{3, 2, QVariant(), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(count(QStringLiteral("tHSR")), 1);
}

TEST_F(ScoreRowsFixture, AFailureRollsTheWholeGenerationBack)
{
    for (int id = 1; id <= 4; ++id)
        addRoll(id, 1, {{QStringLiteral("StCode"), QStringLiteral("新号")}});
    addRow(1, 1, {{QStringLiteral("StCode"), QStringLiteral("旧号")}});
    gDB.exec(QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON tHSR WHEN NEW.ID=3 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    UiRecorder ui;
    EXPECT_THROW(createNjHsrRows(exam(), log.progress()), DbError);
    EXPECT_EQ(count(QStringLiteral("tHSR")), 1);
    EXPECT_EQ(fieldOf(1, QStringLiteral("StCode")), QStringLiteral("旧号"));
    EXPECT_EQ(log.events.last(), QStringLiteral("hide"));
    EXPECT_EQ(gRsRoster, nullptr);
    EXPECT_TRUE(ui.messages.empty()); // the caller reports it
}

TEST_F(ScoreRowsFixture, QuotesInYearAndGradeAreOrdinaryText)
{
    gDB.exec(QStringLiteral("INSERT INTO tGrade(Grade) VALUES (?)"), {QStringLiteral("高\"一")});
    const qint16 gcode = qint16(gDB.scalar(QStringLiteral("SELECT Gcode FROM tGrade WHERE Grade=?"), {QStringLiteral("高\"一")}).toInt());
    const QString quoted = QStringLiteral("2024\"2025学年");
    gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID,Year,Grade,Cls,StName) VALUES (1,?,?,1,'甲')"), {quoted, int(gcode)});
    createNjHsrRows(Exam::of(quoted, QStringLiteral("上\"学期"), testt, QStringLiteral("高\"一")), {});
    EXPECT_EQ(count(QStringLiteral("tHSR"), QStringLiteral("Year=? AND Grade=? AND XueQi=?"),
                    {quoted, int(gcode), QStringLiteral("上\"学期")}),
              1);
}

TEST_F(ScoreRowsFixture, BlankRecordsAreDeletedFromTheNamedTableOnly)
{
    const QString blank = QStringLiteral("空白记录");
    gDB.exec(QStringLiteral("INSERT INTO tHSR(ID) VALUES (1)")); // the year's default
    addRow(2, 1);
    gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID) VALUES (3)"));
    delBlankRecords(QStringLiteral("thsr"));
    EXPECT_EQ(count(QStringLiteral("tHSR"), QStringLiteral("Year=?"), {blank}), 0);
    EXPECT_EQ(count(QStringLiteral("tHSR")), 1);
    EXPECT_EQ(count(QStringLiteral("tXNCN"), QStringLiteral("Year=?"), {blank}), 1);
    delBlankRecords(QStringLiteral("thsr")); // none left: nothing changes
    EXPECT_EQ(count(QStringLiteral("tHSR")), 1);
    delBlankRecords(QStringLiteral("txncn"));
    EXPECT_EQ(count(QStringLiteral("tXNCN")), 0);
}
