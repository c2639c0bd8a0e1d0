#include "SheetFixture.h"

#include "sheet/SubjectColumns.h"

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
    mark(u("坏]名"), 1);
    mark(u("书法"), 1);
    addNewSubColumns();
    EXPECT_EQ(isNew(u("坏]名")), 1);
    EXPECT_EQ(isNew(u("书法")), 1);
    EXPECT_TRUE(columnsOf(u("书法")).isEmpty());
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
