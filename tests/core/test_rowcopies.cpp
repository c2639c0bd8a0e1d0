#include "ExamFixture.h"
#include "core/RowCopies.h"
#include "core/ScoreError.h"
#include "core/ScoreRows.h"
#include "platform/ui/Messages.h"

struct RowCopyFixture : ExamFixture {
    void TearDown() override
    {
        gRsRoster.reset();
        ExamFixture::TearDown();
    }
    void addRoll(const QVariant &id, int cls, const QVariant &name, const QVariant &num = QVariant())
    {
        gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID,Year,Grade,Cls,StName,Num) VALUES (?,?,1,?,?,?)"),
                 {id, year, cls, name, num});
    }
    void addTwoPaperRow(int id, int cls, const QVariantMap &fields)
    {
        QStringList cols = {QStringLiteral("ID"), QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"),
                            QStringLiteral("Grade"), QStringLiteral("cls")};
        QVariantList values = {id, year, xueqi, testt, 1, cls};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            cols << it.key();
            values << it.value();
        }
        QStringList quoted, marks;
        for (const QString &c : cols) {
            quoted << quoteName(c);
            marks << QStringLiteral("?");
        }
        gDB.exec(QStringLiteral("INSERT INTO tABSR(%1) VALUES (%2)").arg(quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    // Stands gRsRoster on the score row of that rowid, as a generator would.
    void standOn(const QString &table, qint64 rowid)
    {
        gRsRoster = std::make_unique<Recordset>(gDB, QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(table),
                                                QVariantList{rowid});
    }
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {}) { return gDB.rows(sql, params); }
};

TEST_F(RowCopyFixture, GradeRegenerationRefreshesStudentFieldsOnly)
{
    struct Case {
        const char *table;
        void (*generate)(const Exam &, const Progress &);
    };
    const Case cases[] = {{"tHSR", createNjHsrRows}, {"tABSR", createNjABsrRows}};
    addRoll(1, 3, QStringLiteral("新名"), 12); // moved to class 3, renamed
    addRoll(2, 1, QVariant());               // the roll lost the name
    addRoll(3, 1, QStringLiteral("新生"));    // no score row yet
    for (const Case &c : cases) {
        const QString t = QString::fromUtf8(c.table);
        for (int id : {1, 2}) {
            gDB.exec(QStringLiteral("INSERT INTO %1(ID,Year,XueQi,TestT,Grade,cls,StName,语文,总分,年段名次,blnTongji,FailureSubs) "
                                    "VALUES (?,?,?,?,1,1,'旧名','95',95,1,0,2)").arg(t),
                     {id, year, xueqi, testt});
        }
        c.generate(exam(), {});
        const auto got = rows(QStringLiteral("SELECT ID,cls,num,StName,语文,总分,年段名次,blnTongji,FailureSubs FROM %1 ORDER BY ID").arg(t));
        const std::vector<QVariantList> expected = {
            {1, 3, 12, QStringLiteral("新名"), QStringLiteral("95"), 95, 1, 0, 2},
            {2, 1, QVariant(), QStringLiteral("旧名"), QStringLiteral("95"), 95, 1, 0, 2}, // a missing name keeps the old one
            {3, 1, QVariant(), QStringLiteral("新生"), QVariant(), 0, QVariant(), 1, -1},  // inserted: defaults
        };
        EXPECT_EQ(got, expected) << c.table;
    }
}

TEST_F(RowCopyFixture, GradeCopyEdgeCases)
{
    // ID 0 is looked up under 0 and inserted without an ID; a Null ID is left out.
    addRoll(0, 1, QStringLiteral("零"));
    addRoll(QVariant(), 1, QStringLiteral("无"));
    // Two score rows of student 5: only the first is updated.
    addRoll(5, 2, QStringLiteral("五"));
    addRow(5, 1);
    addRow(5, 1);
    createNjHsrRows(exam(), {});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID,StName,cls FROM tHSR ORDER BY rowid")),
              (std::vector<QVariantList>{{5, QStringLiteral("五"), 2}, {5, QStringLiteral("学生5"), 1}, {QVariant(), QStringLiteral("零"), 1}}));

    // A grade code of 0: the row is saved, its Grade left at its default.
    gDB.exec(QStringLiteral("DELETE FROM tHSR"));
    gDB.exec(QStringLiteral("UPDATE tXNCN SET Grade=0"));
    createNjHsrRows(Exam{.year = year, .xueqi = xueqi, .testt = testt, .grade = QString(), .gcode = 0}, {});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID,Grade FROM tHSR WHERE ID=5")), (std::vector<QVariantList>{{5, QVariant()}}));
}

TEST_F(RowCopyFixture, ScoreRowIntoTwoPaperRow)
{
    // A registered subject that has no column yet is passed over.
    gDB.exec(QStringLiteral("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES ('天文',1,1)"));
    const qint64 r = addRow(7, 1, {{QStringLiteral("语文"), QStringLiteral("88")}, {QStringLiteral("StCode"), QStringLiteral("S7")}});
    addTwoPaperRow(7, 1, {{QStringLiteral("语文"), QStringLiteral("80")}, {QStringLiteral("语文1"), QStringLiteral("42")},
                          {QStringLiteral("语文2"), QStringLiteral("38")}, {QStringLiteral("数学"), QStringLiteral("70")},
                          {QStringLiteral("StCode"), QStringLiteral("旧")}});
    addTwoPaperRow(7, 2, {{QStringLiteral("语文"), QStringLiteral("60")}});
    standOn(QStringLiteral("tHSR"), r);
    copyHsrRowToABsr(exam(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT cls,语文,语文1,语文2,数学,StCode,StName FROM tABSR WHERE ID=7 ORDER BY rowid")),
              (std::vector<QVariantList>{
                  // the sum takes the score (a missing one too); the papers stay
                  {1, QStringLiteral("88"), QStringLiteral("42"), QStringLiteral("38"), QVariant(), QStringLiteral("S7"), QStringLiteral("学生7")},
                  {2, QStringLiteral("60"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, // another class: untouched
              }));
    // Into a class where the student has no two-paper row: the first row of
    // the grade moves there with its papers, and no second row is made.
    copyHsrRowToABsr(exam(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT cls,语文1 FROM tABSR WHERE ID=7 ORDER BY rowid")),
              (std::vector<QVariantList>{{3, QStringLiteral("42")}, {2, QVariant()}}));

    // Only the subjects the copy is given: the others stay as they stood,
    // blank in a new row (a teacher's class copy of his own subjects).
    gDB.exec(QStringLiteral("UPDATE tHSR SET 语文='91',数学='77' WHERE rowid=?"), {r});
    addRow(8, 1, {{QStringLiteral("语文"), QStringLiteral("66")}, {QStringLiteral("数学"), QStringLiteral("55")}});
    const auto onlyChinese = [](const QString &subject) { return subject == QStringLiteral("语文"); };
    standOn(QStringLiteral("tHSR"), r);
    copyHsrRowToABsr(exam(), 3, onlyChinese);
    standOn(QStringLiteral("tHSR"), gDB.scalar(QStringLiteral("SELECT max(rowid) FROM tHSR")).toLongLong());
    copyHsrRowToABsr(exam(), 1, onlyChinese);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID,cls,语文,数学 FROM tABSR WHERE ID IN (7,8) ORDER BY ID,rowid")),
              (std::vector<QVariantList>{{7, 3, QStringLiteral("91"), QVariant()},
                                         {7, 2, QStringLiteral("60"), QVariant()},
                                         {8, 1, QStringLiteral("66"), QVariant()}}));

    // A score row without an ID is looked up under 0 and added without one.
    const qint64 noId = addRow(0, 1);
    gDB.exec(QStringLiteral("UPDATE tHSR SET ID=NULL WHERE rowid=?"), {noId});
    standOn(QStringLiteral("tHSR"), noId);
    copyHsrRowToABsr(exam(), 1);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tABSR WHERE ID IS NULL AND StName='学生0'")).toInt(), 1);

    // Nothing is stored without a complete exam key.
    gDB.exec(QStringLiteral("DELETE FROM tABSR"));
    copyHsrRowToABsr(Exam::of(year, QString(), testt, grade), 1);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tABSR")).toInt(), 0);
    // Without a row to stand on there is nothing to copy, and that is no
    // failure of the database.
    gRsRoster.reset();
    EXPECT_THROW(copyHsrRowToABsr(exam(), 1), ScoreError);
}

struct RebuildFixture : RowCopyFixture {
    void SetUp() override
    {
        RowCopyFixture::SetUp();
        addRow(1, 1, {{QStringLiteral("语文"), QStringLiteral("90")}, {QStringLiteral("总分"), 90}, {QStringLiteral("年段名次"), 2},
                      {QStringLiteral("blnTongji"), 0}, {QStringLiteral("KS"), 4}, {QStringLiteral("语文排名"), 3}});
        addRow(2, 2, {{QStringLiteral("语文"), QStringLiteral("95")}, {QStringLiteral("stsex"), QStringLiteral("女")}});
        addTwoPaperRow(1, 1, {{QStringLiteral("语文1"), QStringLiteral("45")}});
        addTwoPaperRow(2, 2, {{QStringLiteral("语文1"), QStringLiteral("50")}});
        addTwoPaperRow(9, 2, {{QStringLiteral("语文1"), QStringLiteral("30")}});
    }
    std::vector<QVariantList> twoPaperRows()
    {
        return rows(QStringLiteral("SELECT ID,cls,语文,语文1,总分,年段名次,blnTongji,StSex FROM tABSR ORDER BY ID"));
    }
};

TEST_F(RebuildFixture, RebuildsTheScopeFromTheScoreRows)
{
    // Class 1 only: class 2's two-paper rows stay as they were.
    copyHsrToABsr(exam(), 1);
    EXPECT_EQ(twoPaperRows(), (std::vector<QVariantList>{
                                  {1, 1, QStringLiteral("90"), QVariant(), 90, 2, 0, QStringLiteral("男")},
                                  {2, 2, QVariant(), QStringLiteral("50"), 0, QVariant(), 1, QStringLiteral("男")},
                                  {9, 2, QVariant(), QStringLiteral("30"), 0, QVariant(), 1, QStringLiteral("男")},
                              }));
    // The whole grade: student 9, without a score row, is gone with the papers.
    copyHsrToABsr(exam(), 0);
    EXPECT_EQ(twoPaperRows(), (std::vector<QVariantList>{
                                  {1, 1, QStringLiteral("90"), QVariant(), 90, 2, 0, QStringLiteral("男")},
                                  {2, 2, QStringLiteral("95"), QVariant(), 0, QVariant(), 1, QStringLiteral("女")},
                              }));
}

// Made again for a user who holds only some subjects: the copies take
// those subjects' scores and leave the others' blank.
TEST_F(RebuildFixture, TakesOnlyTheScoresOfTheSubjectsGiven)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET 数学='77'"));
    copyHsrToABsr(exam(), QVector<qint16>{1, 2}, [](const QString &s) { return s == QStringLiteral("数学"); });
    EXPECT_EQ(rows(QStringLiteral("SELECT ID,cls,语文,数学,总分 FROM tABSR ORDER BY ID")),
              (std::vector<QVariantList>{{1, 1, QVariant(), QStringLiteral("77"), 90},
                                         {2, 2, QVariant(), QStringLiteral("77"), 0}}));
}

TEST_F(RebuildFixture, LeavesTheTwoPaperRowsWhenThereIsNothingToCopyOrACopyFails)
{
    const auto before = twoPaperRows();
    copyHsrToABsr(exam(), 5);                 // no score rows in class 5
    copyHsrToABsr(Exam::of(year, xueqi, QStringLiteral("期末考"), grade), 0); // nor in another exam
    copyHsrToABsr(Exam::of(year, xueqi, testt, QStringLiteral("无此年级")), 0);
    EXPECT_EQ(twoPaperRows(), before);

    gDB.exec(QStringLiteral("CREATE TRIGGER refuse2 BEFORE INSERT ON tABSR WHEN NEW.ID=2 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    UiRecorder ui;
    EXPECT_THROW(copyHsrToABsr(exam(), 0), DbError);
    EXPECT_EQ(twoPaperRows(), before); // nothing deleted, nothing half-copied
    EXPECT_TRUE(ui.messages.empty());
}
