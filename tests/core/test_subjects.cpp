#include "ExamFixture.h"
#include "core/ScoreError.h"
#include "core/SubjectColumns.h"
#include "core/Subjects.h"

using SubjectsFixture = ExamFixture;

namespace {
std::vector<QVariantList> subjectRows(const QString &name)
{
    return gDB.rows(QStringLiteral("SELECT iVisible,isNew FROM tsubs WHERE Subject=?"), {name});
}
// A name and why it is refused; empty: the subject is added.
struct NameCase {
    const char *name;
    QString why;
};

// Each name is judged as given, and adding it does what the judgement says:
// a refused one is refused in the same words and leaves no row.
template <size_t N> void expectNames(const NameCase (&cases)[N])
{
    for (const NameCase &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subjectNameProblem(name), c.why);
        if (c.why.isEmpty()) {
            EXPECT_TRUE(addNewSub(name));
            continue;
        }
        try {
            addNewSub(name);
            ADD_FAILURE() << "added";
        } catch (const ScoreError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("科目名“") + name + QStringLiteral("”不能使用：") + c.why);
        }
        EXPECT_TRUE(subjectRows(name).empty());
    }
}
} // namespace

TEST_F(SubjectsFixture, AddNewSub)
{
    const qint64 lastCode = gDB.scalar(QStringLiteral("SELECT MAX(Subcode) FROM tsubs")).toLongLong();
    struct Case {
        QString name;
        bool added;
    };
    const Case cases[] = {
        {QStringLiteral("  语文 "), false}, // held already, once trimmed
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral(" 天文 "), true},
        {QStringLiteral("天文"), false},     // now held
        {QStringLiteral("劳动技术"), true},  // has score columns but no tsubs row yet
    };
    for (const Case &c : cases)
        EXPECT_EQ(addNewSub(c.name), c.added) << c.name.toStdString();
    // Names that cannot name the subject's columns are refused with the reason.
    for (const QString &bad : {QStringLiteral("科\"学"), QStringLiteral("a]b"), QStringLiteral("总分"),
                               QStringLiteral("CLS"), QStringLiteral("语文1"), QStringLiteral("数学排名")})
        EXPECT_THROW(addNewSub(bad), ScoreError) << bad.toStdString();
    // Names that would look like another: an invisible or direction character.
    for (const char16_t *look : {u"语文\u200B", u"\u200D天文", u"数\u202E学", u"物\uFEFF理", u"化学\u2060",
                                 u"\u3164生物"}) {
        const QString name = QString::fromUtf16(look);
        try {
            addNewSub(name);
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const ScoreError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("看不见的字符"))) << e.message().toStdString();
        }
        EXPECT_TRUE(subjectRows(name).empty());
    }
    EXPECT_EQ(subjectRows(QStringLiteral("天文")), (std::vector<QVariantList>{{1, 1}}));
    // The new subjects sort last, in the order they were added.
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT Subject FROM tsubs WHERE Subcode>? ORDER BY Subcode"), {lastCode}),
              (std::vector<QVariantList>{{QStringLiteral("天文")}, {QStringLiteral("劳动技术")}}));
}

TEST_F(SubjectsFixture, SetSubIsNewMarksOnlyAnExactName)
{
    const auto before = gDB.rows(QStringLiteral("SELECT * FROM tsubs ORDER BY Subcode"));
    setSubIsNew(QStringLiteral("天文"));
    setSubIsNew(QStringLiteral(" 语文")); // not trimmed: no such subject
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT * FROM tsubs ORDER BY Subcode")), before);
    setSubIsNew(QStringLiteral("语文"));
    EXPECT_EQ(subjectRows(QStringLiteral("语文")), (std::vector<QVariantList>{{1, -1}}));
}

TEST_F(SubjectsFixture, SubDimDefaultsAddMissingRowsWithDefaultLines)
{
    const QString newYear = QStringLiteral("2030~2031学年");
    const int total = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tsubdim")).toInt();
    // An unknown grade or no year: nothing added, no rows for the grid.
    for (const auto &[y, g] : {std::pair{newYear, QStringLiteral("无此年级")}, std::pair{QString(), grade}}) {
        addSubDimDefaults(y, g);
        EXPECT_EQ(subDimRows(y, g), nullptr);
    }
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tsubdim")).toInt(), total);

    const int subjects = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tsubs")).toInt();
    for (int call = 0; call < 2; ++call) {
        addSubDimDefaults(newYear, grade);
        auto rs = subDimRows(newYear, grade);
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->recordCount(), subjects + 1) << call; // the second call adds nothing
        EXPECT_EQ(rs->field(QStringLiteral("Subject")).toString(), QStringLiteral("总分")); // first, code -1
        EXPECT_EQ(rs->field(QStringLiteral("Subcode")).toInt(), -1);
    }
    struct Case {
        const char *subject;
        double maxs, es, liang, jige, lows;
    };
    const Case cases[] = {
        {"语文", 100, 90, 80, 60, 20}, // 150 in a new database's rows, 100 here
        {"理综", 300, 270, 240, 180, 60},
        {"文综", 300, 270, 240, 180, 60},
        {"总分", 750, 675, 600, 450, 150},
    };
    for (const Case &c : cases) {
        const auto r = gDB.rows(QStringLiteral("SELECT Maxs,Es,liang,Jige,lowS,discount FROM tsubdim WHERE Year=? AND Grade=1 AND Subject=?"),
                                {newYear, QString::fromUtf8(c.subject)});
        ASSERT_EQ(r.size(), 1u) << c.subject;
        EXPECT_EQ(r[0], (QVariantList{c.maxs, c.es, c.liang, c.jige, c.lows, 1.0})) << c.subject;
    }
}

TEST_F(SubjectsFixture, SubDimDefaultsNeverResetARowTheUserChanged)
{
    // The fixture's year already has limits rows, 语文 out of 150; the user
    // then changed its pass line.
    gDB.exec(QStringLiteral("UPDATE tsubdim SET Jige=100 WHERE Year=? AND Grade=1 AND Subject='语文'"), {year});
    addNewSub(QStringLiteral("天文"));
    addSubDimDefaults(year, grade);
    auto rs = subDimRows(year, grade);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT Maxs,Es,Jige FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='语文'"), {year}),
              (std::vector<QVariantList>{{150.0, 135.0, 100.0}}));
    // Subjects without a row got one, the new subject last but 总分 first.
    QStringList order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        order << rs->field(QStringLiteral("Subject")).toString();
    EXPECT_EQ(order.first(), QStringLiteral("总分"));
    EXPECT_EQ(order.count(QStringLiteral("语文")), 1);
    EXPECT_TRUE(order.contains(QStringLiteral("天文")));
    EXPECT_TRUE(order.contains(QStringLiteral("体育")));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT Maxs FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='体育'"), {year}).toDouble(), 100.0);
}

TEST_F(SubjectsFixture, AddSubDimDefaultKeepsAnExistingRow)
{
    const QString y = QStringLiteral("2031~2032学年");
    addSubDimDefault(QStringLiteral("语文"), y, 2, 150, 4);
    addSubDimDefault(QStringLiteral("语文"), y, 2, 100, 9);
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT Subcode,Maxs,Es,liang,Jige,lowS,discount FROM tsubdim WHERE Year=? AND Grade=2"), {y}),
              (std::vector<QVariantList>{{4, 150.0, 135.0, 120.0, 90.0, 30.0, 1.0}}));
}

TEST_F(SubjectsFixture, ANameWhoseColumnsBelongToSomethingElseIsRefused)
{
    ASSERT_TRUE(addNewSub(QStringLiteral("书法")));
    ASSERT_TRUE(addNewSub(QStringLiteral("心理1")));
    const QString rowKey = QStringLiteral("rowid、oid和_rowid_是数据库的行号，不能用作名称");
    const NameCase cases[] = {
        {"班主任", QStringLiteral("任课教师表中已有同名的字段“班主任”")},
        {"总分", QStringLiteral("成绩表中已有同名的字段“总分”")},
        {"CLS", QStringLiteral("成绩表中已有同名的字段“cls”")},
        {"数学排名", QStringLiteral("成绩表的字段“数学排名”已属于科目“数学”")},
        {"等级", QStringLiteral("等级成绩表中已有同名的字段“等级”")},
        // Another subject's paper or letter column, or one of its own would be.
        {"书法1", QStringLiteral("AB卷成绩表的字段“书法1”已属于科目“书法”")},
        {"语文2", QStringLiteral("AB卷成绩表的字段“语文2”已属于科目“语文”")},
        {"书法等级", QStringLiteral("等级成绩表的字段“书法等级”已属于科目“书法”")},
        {"心理", QStringLiteral("AB卷成绩表的字段“心理1”已属于科目“心理1”")},
        {"书", QString()}, // 书1, 书2, 书等级 are nobody's
        // The engine's names of the row key, in any letter case.
        {"rowid", rowKey},
        {"OID", rowKey},
        {"_RowID_", rowKey},
        {"一二三四五六七八九十一二三四五六七八九十一", QStringLiteral("科目名不能超过20个字符")},
    };
    expectNames(cases);
    // No column can shadow the row key, whoever makes it.
    for (const QString &key : {QStringLiteral("ROWID"), QStringLiteral("oid")})
        EXPECT_THROW(gDB.addColumn(QStringLiteral("tHSR"), FieldDef::text(key, 10, true)), DbError);
}

// Columns the file holds besides fixed fields and registered subjects' own:
// 书法's rank column that a user-defined table made (an INTEGER), and the
// letter-grade columns a deleted 心理 left in tHSRex.
TEST_F(SubjectsFixture, ANameTheFileHoldsAsAnotherColumnIsRefused)
{
    ASSERT_TRUE(addNewSub(QStringLiteral("书法")));
    ASSERT_TRUE(addNewSub(QStringLiteral("心理")));
    applySubjectChanges();
    for (const char *table : {"tHSR", "tABSR"})
        gDB.addColumn(QString::fromUtf8(table), FieldDef::of(QStringLiteral("书法排名"), FieldType::Long));
    addSubFields({QStringLiteral("心理")}, QStringLiteral("tHSRex"), true, false);
    setSubIsNew(QStringLiteral("心理"));
    applySubjectChanges();
    ASSERT_TRUE(gDB.hasColumn(QStringLiteral("tHSRex"), QStringLiteral("心理等级")));
    ASSERT_FALSE(gDB.hasColumn(QStringLiteral("tHSR"), QStringLiteral("心理")));

    const NameCase cases[] = {
        {"书法排名", QStringLiteral("成绩表的字段“书法排名”已属于科目“书法”")},
        {"心理等级", QStringLiteral("等级成绩表中已有同名的字段“心理等级”")},
        {"语文1", QStringLiteral("AB卷成绩表的字段“语文1”已属于科目“语文”")},
        {"书法2", QStringLiteral("AB卷成绩表的字段“书法2”已属于科目“书法”")},
        {"数学排名", QStringLiteral("成绩表的字段“数学排名”已属于科目“数学”")},
        {"总分", QStringLiteral("成绩表中已有同名的字段“总分”")},
        {"等级", QStringLiteral("等级成绩表中已有同名的字段“等级”")},
        {"书法等级", QStringLiteral("等级成绩表的字段“书法等级”已属于科目“书法”")},
        // Its own columns left in tHSRex take a deleted subject back.
        {"心理", QString()},
        {"书法排行", QString()},
        {"天文", QString()},
    };
    expectNames(cases);
    // The subjects accepted get every column at the close; the rank column
    // keeps its type.
    applySubjectChanges();
    EXPECT_TRUE(gDB.rows(QStringLiteral("SELECT Subject FROM tsubs WHERE isNew<>0")).empty());
    EXPECT_EQ(gDB.tableDef(QStringLiteral("tHSR")).field(QStringLiteral("书法排名"))->type, FieldType::Long);
}

TEST_F(SubjectsFixture, NamesAddedInOneRunAreCheckedAgainstEachOther)
{
    // Two captions of one import, in either order: the second would share a column.
    EXPECT_EQ(subjectNameProblem(QStringLiteral("书法1"), {QStringLiteral("书法")}),
              QStringLiteral("AB卷成绩表的字段“书法1”已属于科目“书法”"));
    EXPECT_EQ(subjectNameProblem(QStringLiteral("书法"), {QStringLiteral("书法1")}),
              QStringLiteral("AB卷成绩表的字段“书法1”已属于科目“书法1”"));
    // A name is no conflict with itself, nor with an unrelated one.
    EXPECT_EQ(subjectNameProblem(QStringLiteral("书法"), {QStringLiteral("书法"), QStringLiteral("书")}), QString());
    EXPECT_EQ(subjectNameProblem(QStringLiteral("语文")), QString());
}

TEST_F(SubjectsFixture, NamesWithPercentMakeEveryColumn)
{
    for (const QString &name : {QStringLiteral("50%"), QStringLiteral("x%2"), QStringLiteral("%1%2")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(addNewSub(name));
        for (const SubjectColumn &c : subjectColumns(name)) {
            SCOPED_TRACE((c.table + QLatin1Char('.') + c.column).toStdString());
            ASSERT_NO_THROW(gDB.addColumn(c.table, FieldDef::text(c.column, c.size, true)));
            const FieldDef *f = gDB.tableDef(c.table).field(c.column);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->name, c.column);
            // The column's own size check, not another's.
            const QString sql = QStringLiteral("INSERT INTO ") + quoteName(c.table) + QLatin1Char('(')
                                + quoteName(c.column) + QStringLiteral(") VALUES (?)");
            EXPECT_NO_THROW(gDB.exec(sql, {QString(c.size, QLatin1Char('9'))}));
            EXPECT_THROW(gDB.exec(sql, {QString(c.size + 1, QLatin1Char('9'))}), DbError);
        }
    }
    EXPECT_EQ(gDB.tableDef(QStringLiteral("tABSR")).field(QStringLiteral("x%21"))->size, 20);
}
