// Showing a class in the main window brings its score rows up to date with
// the roll, and nothing more: once they hold the roll's values, showing the
// class again writes nothing.

#include "SheetFixture.h"

namespace {

struct ShowClass : SheetFixture {
    QVariantList scoreRow(qint64 id, const QString &fields)
    {
        const auto rows = gDB.rows(
            QStringLiteral("SELECT %1 FROM tHSR WHERE ID=? AND XueQi='上学期' AND TestT='期末考'").arg(fields), {id});
        return rows.size() == 1 ? rows.front() : QVariantList{QStringLiteral("<%1 rows>").arg(rows.size())};
    }
};

} // namespace

// Every class of the grade shown once, then each again, in the exam that
// has rows: the database is the same after each. A student's missing score
// row is made again with the roll's fields, a 借读 student's included.
TEST_F(ShowClass, ShowingEachClassOfAGradeRewritesNothing)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, QStringLiteral("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, QStringLiteral("期末考")));
    const QStringList classes{QStringLiteral("1班"), QStringLiteral("2班")};
    // The roll's missing source categories stay missing.
    const int missingFrom = scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE stFrom IS NULL")).toInt();
    ASSERT_GT(missingFrom, 0);
    for (const QString &cls : classes)
        ASSERT_TRUE(w.choose(w.cmbcls, cls));
    ASSERT_TRUE(w.choose(w.cmbcls, QStringLiteral("所有班级")));
    const QByteArray shown = databaseHash();
    for (int round = 0; round < 2; ++round)
        for (const QString &cls : classes) {
            SCOPED_TRACE(cls.toStdString());
            ASSERT_TRUE(w.choose(w.cmbcls, cls));
            EXPECT_EQ(databaseHash(), shown);
        }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE stFrom IS NULL")).toInt(), missingFrom);

    // A student of another school whose score row is gone.
    const qint64 id = scalar(QStringLiteral("SELECT ID FROM tXNCN WHERE Cls=2 AND Num=3")).toLongLong();
    gDB.exec(QStringLiteral("UPDATE tXNCN SET benxiao=0, stfrom='借读', bmh='B7' WHERE ID=?"), {id});
    gDB.exec(QStringLiteral("DELETE FROM tHSR WHERE ID=? AND TestT='期末考'"), {id});
    ASSERT_TRUE(w.choose(w.cmbcls, QStringLiteral("1班")));
    ASSERT_TRUE(w.choose(w.cmbcls, QStringLiteral("2班")));
    const QString fields = QStringLiteral("cls,num,StName,StCode,bmh,zkh,StSex,LiKe,bs,First,benxiao,stfrom");
    EXPECT_EQ(scoreRow(id, fields),
              gDB.rows(QStringLiteral("SELECT %1 FROM tXNCN WHERE ID=?").arg(fields), {id}).front());
    EXPECT_TRUE(ui.messages.empty());
}

// A roll row without a name (an older file's, emptied or never given)
// leaves the exam's name as it is when its class is shown, and so does one
// of blanks; a new score row takes what the roll holds.
TEST_F(ShowClass, ARollRowWithoutANameLeavesTheExamsName)
{
    UiRecorder ui;
    const auto names = [] { return gDB.rows(QStringLiteral("SELECT rowid, StName FROM tHSR ORDER BY rowid")); };
    const auto before = names();
    gDB.exec(QStringLiteral("UPDATE tXNCN SET StName='' WHERE cls=1 AND num=1"));
    gDB.exec(QStringLiteral("UPDATE tXNCN SET StName=NULL WHERE cls=1 AND num=2"));
    gDB.exec(QStringLiteral("UPDATE tXNCN SET StName='  ' WHERE cls=2 AND num=1"));
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, QStringLiteral("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, QStringLiteral("期末考")));
    for (const QString &cls : {QStringLiteral("1班"), QStringLiteral("2班"), QStringLiteral("所有班级")})
        ASSERT_TRUE(w.choose(w.cmbcls, cls));
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(ui.messages.empty());
}
