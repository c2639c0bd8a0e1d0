#include "SheetFixture.h"

#include "core/SubjectColumns.h"

namespace {

struct SubjectColumns : SheetFixture {
    void mark(const QString &subject, int isNew)
    {
        if (scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {subject}).toInt() == 0)
            gDB.exec(u("INSERT INTO tsubs(Subject, iVisible, isNew) VALUES (?,1,?)"), {subject, isNew});
        else
            gDB.exec(u("UPDATE tsubs SET isNew=? WHERE Subject=?"), {isNew, subject});
    }
    int isNew(const QString &subject)
    {
        const QVariant v = scalar(u("SELECT isNew FROM tsubs WHERE Subject=?"), {subject});
        return v.isNull() ? 99 : v.toInt(); // 99: no row
    }
    QStringList columnsOf(const QString &subject)
    {
        QStringList out;
        for (const char *t : {"tHSR", "tte", "tABSR"})
            for (const QString &c : {subject, subject + u("1"), subject + u("2")})
                if (gDB.hasColumn(u(t), c))
                    out << u(t) + u(".") + c;
        return out;
    }
};

} // namespace

TEST_F(SubjectColumns, ANewSubjectGetsItsColumnsEvenWhenOneIsThereAlready)
{
    mark(u("书法"), 1);
    mark(u("心理"), 1);
    gDB.addColumn(u("tHSR"), FieldDef::text(u("书法"), 10, true)); // left by an earlier close
    addNewSubColumns();
    EXPECT_EQ(columnsOf(u("书法")), list({"tHSR.书法", "tte.书法", "tABSR.书法", "tABSR.书法1", "tABSR.书法2"}));
    EXPECT_EQ(columnsOf(u("心理")), list({"tHSR.心理", "tte.心理", "tABSR.心理", "tABSR.心理1", "tABSR.心理2"}));
    EXPECT_EQ(isNew(u("书法")), 0);
    EXPECT_EQ(isNew(u("心理")), 0);
    // A text column of ten characters that takes the empty text.
    gDB.exec(u("UPDATE tHSR SET 心理='' WHERE rowid=(SELECT min(rowid) FROM tHSR)"));
    EXPECT_THROW(gDB.exec(u("UPDATE tHSR SET 心理='12345678901'")), DbError);
}

TEST_F(SubjectColumns, AnyOtherFailureEndsThePassAndTheRestWait)
{
    // A name that can name no column waits with its mark and no column; the
    // next subject is not held up by it.
    mark(u("坏]名"), 1);
    mark(u("书法"), 1);
    addNewSubColumns();
    EXPECT_EQ(isNew(u("坏]名")), 1);
    EXPECT_EQ(isNew(u("书法")), 0);
    // A failing statement ends the pass: the subjects after it wait too.
    gDB.exec(u("DROP TABLE tte"));
    mark(u("心理"), 1);
    mark(u("天文"), 1);
    addNewSubColumns();
    EXPECT_EQ(isNew(u("心理")), 1);
    EXPECT_EQ(isNew(u("天文")), 1);
    EXPECT_TRUE(columnsOf(u("天文")).isEmpty());
    // The failing subject's columns and mark change together: no column in
    // tHSR while tte and tABSR have none.
    EXPECT_TRUE(columnsOf(u("心理")).isEmpty());
}

TEST_F(SubjectColumns, ADropThatFailsPartWayLeavesTheSubjectWhole)
{
    // The rebuild of tABSR cannot make its work table: tHSR and tte come first.
    gDB.exec(u("CREATE TABLE [tABSR__rebuild](x)"));
    const QStringList before = columnsOf(u("生物"));
    ASSERT_EQ(before, list({"tHSR.生物", "tte.生物", "tABSR.生物", "tABSR.生物1", "tABSR.生物2"}));
    const QString score = scalar(u("SELECT 生物 FROM tHSR WHERE 生物 <> '' LIMIT 1")).toString();
    mark(u("生物"), -1);
    dropDeletedSubColumns();
    EXPECT_EQ(columnsOf(u("生物")), before);
    EXPECT_EQ(isNew(u("生物")), -1);
    EXPECT_GT(scalar(u("SELECT count(*) FROM tHSR WHERE 生物=?"), {score}).toInt(), 0);
    // Once the obstacle is gone the next close finishes the work, and the
    // whole pass runs as one unit.
    gDB.exec(u("DROP TABLE [tABSR__rebuild]"));
    mark(u("天文"), 1);
    applySubjectChanges();
    EXPECT_TRUE(columnsOf(u("生物")).isEmpty());
    EXPECT_EQ(isNew(u("生物")), 99);
    EXPECT_EQ(columnsOf(u("天文")), list({"tHSR.天文", "tte.天文", "tABSR.天文", "tABSR.天文1", "tABSR.天文2"}));
    EXPECT_EQ(isNew(u("天文")), 0);
}

TEST_F(SubjectColumns, ASubjectMakesAndDropsOnlyItsOwnColumns)
{
    // 书法 is added the usual way; 班主任 and 书法1 were registered by an
    // earlier version, which did not check the names.
    mark(u("书法"), 1);
    mark(u("班主任"), 1);
    mark(u("书法1"), 1);
    addNewSubColumns();
    EXPECT_EQ(columnsOf(u("书法")), list({"tHSR.书法", "tte.书法", "tABSR.书法", "tABSR.书法1", "tABSR.书法2"}));
    // Neither takes over the teacher table's field or 书法's paper column.
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("班主任")));
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("书法1")));
    EXPECT_EQ(isNew(u("班主任")), 1);
    EXPECT_EQ(isNew(u("书法1")), 1);

    gDB.exec(u("INSERT INTO tte(year, cls, grade, 班主任) VALUES (?, 99, 1, '王老师')"), {year});
    gDB.exec(u("INSERT INTO tABSR(ID, Year, Grade, 书法, 书法1) VALUES (1, ?, 1, '80', '40')"), {year});
    const QStringList tteColumns = gDB.tableDef(u("tte")).fieldNames();
    const QStringList absrColumns = gDB.tableDef(u("tABSR")).fieldNames();
    // Deleting the two drops nothing of tte or tABSR.
    mark(u("班主任"), -1);
    mark(u("书法1"), -1);
    dropDeletedSubColumns();
    EXPECT_EQ(gDB.tableDef(u("tte")).fieldNames(), tteColumns);
    EXPECT_EQ(gDB.tableDef(u("tABSR")).fieldNames(), absrColumns);
    EXPECT_EQ(scalar(u("SELECT 班主任 FROM tte WHERE cls=99")).toString(), u("王老师"));
    EXPECT_EQ(scalar(u("SELECT 书法1 FROM tABSR WHERE ID=1")).toString(), u("40"));
    EXPECT_EQ(isNew(u("班主任")), 99);

    // Deleting 书法 takes its own columns and nothing else.
    mark(u("书法"), -1);
    dropDeletedSubColumns();
    EXPECT_TRUE(columnsOf(u("书法")).isEmpty());
    EXPECT_EQ(scalar(u("SELECT 班主任 FROM tte WHERE cls=99")).toString(), u("王老师"));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tABSR WHERE ID=1")).toInt(), 1);
}

TEST_F(SubjectColumns, ADeletedSubjectGoesWithItsColumnsAndScores)
{
    // 生物 has scores; its teacher column is missing, which is passed over.
    ASSERT_GT(scalar(u("SELECT count(*) FROM tHSR WHERE 生物 <> ''")).toInt(), 0);
    gDB.dropColumn(u("tte"), u("生物"));
    const int rows = scalar(u("SELECT count(*) FROM tHSR")).toInt();
    mark(u("生物"), -1);
    dropDeletedSubColumns();
    EXPECT_TRUE(columnsOf(u("生物")).isEmpty());
    EXPECT_EQ(isNew(u("生物")), 99);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR")).toInt(), rows);
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("化学")));
}
