// The guard the database connection holds while a user whose rights are not
// the whole school is logged in: statements no door sends are refused by
// the connection itself, by the same model the rights tests measure with,
// and what the model leaves to the user still runs.

#include "RightsTableFixture.h"
#include "FixtureKey.h"

#include "core/Deletions.h"
#include "core/SubjectColumns.h"
#include "db/ColumnOwners.h"
#include "core/Subjects.h"
#include "platform/base/AppError.h"
#include "platform/db/SchemaGrant.h"
#include "platform/db/TakenBackUnit.h"
#include "shell/BackUpFiles.h"
#include "shell/RightsGuard.h"
#include "shell/RightsModel.h"
#include "shell/WriteRights.h"

#include <QTemporaryDir>

#include <sqlite3.h>

bool gDoorChecksOff = false;

// The test build's switch: the program defines no such function, so its
// doors always ask.
bool doorRightsChecksOff()
{
    return gDoorChecksOff;
}

namespace {

void loginTeacher(const Teacher &t)
{
    loginWithRights(u(t.name), u(t.rights));
}

void loginAdministrator()
{
    gstrUser = u("管理员");
    gstrAuthority.clear();
}

// The words of the refusal of sql, run on its own; empty when it ran. A
// failure that is not the guard's is returned after "engine: ".
QString refusalOf(const QString &sql, const QVariantList &params = {})
{
    try {
        gDB.exec(sql, params);
    } catch (const DbError &e) {
        return e.isRefusal() ? e.message() : u("engine: ") + e.message();
    }
    return {};
}

QStringList guardTriggers()
{
    QStringList out;
    for (const QVariantList &r : gDB.rows(u("SELECT name FROM sqlite_temp_master WHERE type='trigger' ORDER BY name")))
        out << r[0].toString();
    return out;
}

const QString kRefused = u("的权限不够，请与系统管理员联系!");

} // namespace

// Statements no door sends, as each teacher: each one outside is refused
// naming the table and what lies outside, the file as it was; each one the
// rights hold runs.
TEST_F(RightsTable, TheConnectionRefusesEveryStatementOutsideTheRights)
{
    const struct Case {
        int teacher;
        const char *sql;
        const char *outside; // what the refusal names; empty: the statement runs
    } cases[] = {
        {0, "UPDATE tHSR SET 数学='1' WHERE Grade=%g1 AND cls=1", "数据表“tHSR”：数学"},
        {0, "UPDATE tHSR SET 语文='1' WHERE Grade=%g1 AND cls=1", ""},
        {0, "UPDATE tHSR SET 语文='1' WHERE Grade=%g1 AND cls=3", "数据表“tHSR”：3班"},
        {0, "UPDATE tHSR SET 总分=5 WHERE Grade=%g2 AND cls=1", "数据表“tHSR”：高二年"},
        {0, "UPDATE tHSR SET 数学排名=3 WHERE Grade=%g1 AND cls=1", "数据表“tHSR”：数学"},
        {0, "DELETE FROM tHSR WHERE Grade=%g1 AND cls=1", "数据表“tHSR”：数学"},
        {0, "UPDATE tHSR SET cls=3 WHERE Grade=%g1 AND cls=1", "数据表“tHSR”：3班"},
        {0, "INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%g1,NULL,1,'新生','%y')",
         "数据表“tXNCN”：没有班级的学生"},
        {0, "INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%g1,1,40,'新生','%y')", ""},
        {0, "INSERT INTO tHSR(Grade,cls,Num,StName,Year,xueqi,testt,英语) VALUES (%g1,1,41,'新生','%y','上学期','期末考','80')",
         "数据表“tHSR”：英语"},
        {0, "UPDATE tStu SET StName='改名' WHERE Id=(SELECT ID FROM tXNCN WHERE Grade=%g1 AND Cls=3 LIMIT 1)",
         "数据表“tStu”：其他班级的学生"},
        {0, "UPDATE tStu SET StName='改名' WHERE Id=(SELECT ID FROM tXNCN WHERE Grade=%g1 AND Cls=1 LIMIT 1)", ""},
        {0, "UPDATE tte SET 数学='别人' WHERE Grade=%g1 AND cls=1", "数据表“tte”：数学"},
        {0, "UPDATE tte SET 语文='自己' WHERE Grade=%g1 AND cls=1", ""},
        {0, "UPDATE testt SET Tname=Tname||'x'", "数据表“testt”：全校的数据"},
        {0, "DELETE FROM School", "数据表“School”：全校的数据"},
        {0, "UPDATE tsubs SET iVisible=0 WHERE Subject='数学'", "数据表“tsubs”：全校的数据"},
        // Marking the own subject deleted would drop it in every grade and class.
        {0, "UPDATE tsubs SET isNew=-1 WHERE Subject='语文'", "数据表“tsubs”：全校的数据"},
        {0, "UPDATE tHSR SET 数学='  ' WHERE Grade=%g1 AND cls=1", "数据表“tHSR”：数学"},
        {0, "UPDATE tKaoShiCanShu SET KaoShiName='x' WHERE Grade=%g2", "数据表“tKaoShiCanShu”：高二年"},
        {0, "INSERT OR REPLACE INTO tHSR(rowid,Grade,cls,Year) SELECT rowid,Grade,1,Year FROM tHSR WHERE Grade=%g1 AND cls=3 LIMIT 1",
         "数据表“tHSR”：3班、政治、英语、数学、物理、化学、生物、历史、地理"},
        {0, "ALTER TABLE tHSR ADD COLUMN 天文 TEXT", "数据表“tHSR”的结构"},
        {0, "CREATE TABLE 别的表(a)", "数据表“别的表”的结构"},
        {0, "DROP TABLE tClsx", "数据表“tClsx”的结构"},
        {1, "UPDATE tHSR SET 语文='1' WHERE Grade=%g1 AND cls=3", ""},
        // Every class of 高一年 is his, and with them its students without a class.
        {1, "INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%g1,NULL,1,'新生','%y')", ""},
        {1, "UPDATE tXNCN SET Cls=NULL WHERE Grade=%g1 AND Cls=3", ""},
        {2, "INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%g1,NULL,1,'新生','%y')",
         "数据表“tXNCN”：没有班级的学生"},
        {1, "UPDATE tHSR SET 数学=NULL WHERE Grade=%g1 AND cls=3", "数据表“tHSR”：数学"},
        {2, "DELETE FROM tHSR WHERE Grade=%g1 AND cls=1", ""},
        {2, "UPDATE tHSR SET 英语='1' WHERE Grade=%g2 AND cls=1", "数据表“tHSR”：英语"},
        {2, "UPDATE tHSR SET 数学='1' WHERE Grade=%g2 AND cls=2", "数据表“tHSR”：2班"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kTeachers[c.teacher].name) + ": " + c.sql);
        freshSchool();
        loginTeacher(kTeachers[c.teacher]);
        const QString sql = u(c.sql)
                                .replace(u("%g1"), QString::number(getGcode(u("高一年"))))
                                .replace(u("%g2"), QString::number(getGcode(u("高二年"))))
                                .replace(u("%y"), year);
        const QByteArray before = databaseHash();
        const QString refusal = refusalOf(sql);
        if (*c.outside) {
            EXPECT_EQ(refusal, u("用户--") + u(kTeachers[c.teacher].name) + kRefused + u("（") + u(c.outside)
                                   + u("不在其权限之内）"));
            EXPECT_EQ(databaseHash(), before);
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_NE(databaseHash(), before);
        }
    }
}

// A cell of blanks holds no score, as every door counts one: rows whose
// other subjects hold only blanks are the teacher's to delete, and a blank
// cell may be emptied.
TEST_F(RightsTable, BlanksAreNoScoreToTheGuard)
{
    const int g1 = getGcode(u("高一年"));
    gDB.exec(u("UPDATE tHSR SET 数学='  ' WHERE Grade=? AND cls=1"), {g1});
    loginTeacher(kTeachers[0]);
    EXPECT_EQ(refusalOf(u("UPDATE tHSR SET 数学=NULL WHERE Grade=? AND cls=1"), {g1}), QString());
    gDB.exec(u("UPDATE tHSR SET 数学='' WHERE Grade=? AND cls=1"), {g1});
    EXPECT_EQ(refusalOf(u("DELETE FROM tHSR WHERE Grade=? AND cls=1"), {g1}), QString());
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND cls=1"), {g1}).toInt(), 0);
}

// Blanks as every score reader takes them: a cell of only a no-break
// space, a tab or an ideographic space holds no score to the guard nor to
// the deletion door's question, while a word holds one.
TEST_F(RightsTable, EveryBlankIsNoScoreToTheGuardAndTheDeletionDoor)
{
    const int g1 = getGcode(u("高一年"));
    const struct Case {
        const char *stored;
        bool held;
    } cases[] = {{"\u00a0", false}, {"\t", false}, {"\u3000 ", false}, {"\r\n", false}, {"缺考", true}, {" 0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.stored).toUtf8().toHex().toStdString());
        freshSchool();
        gDB.exec(u("UPDATE tHSR SET 数学=? WHERE Grade=? AND cls=1"), {QString::fromUtf8(c.stored), g1});
        RemovedUnit unit;
        addRemovedRows(unit, u("tHSR"), u("Grade=? AND cls=1"), {g1});
        EXPECT_EQ(unit.subjects.contains(u("数学")), c.held) << unit.subjects.join(u(",")).toStdString();
        loginTeacher(kTeachers[0]);
        const QString refusal = refusalOf(u("DELETE FROM tHSR WHERE Grade=? AND cls=1"), {g1});
        EXPECT_EQ(refusal.isEmpty(), !c.held) << refusal.toStdString();
    }
}

// A teacher of one subject writes every column the column-owner table gives
// his subject, in every table a subject has columns in, and no column of
// another: a subject named like another's rank column keeps its own scores.
TEST_F(RightsTable, AOneSubjectTeacherWritesExactlyHisSubjectsColumns)
{
    const int g1 = getGcode(u("高一年"));
    // 书法排名 was a subject before 书法 came: the rank column 书法 would
    // make is 书法排名's own score column.
    for (const char *subject : {"书法排名", "书法"}) {
        gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,0)"), {u(subject)});
        for (const OwnedColumn &c : ColumnOwners::ofSubject(u(subject)))
            if (QStringList{u("tHSR"), u("tABSR"), u("tte")}.contains(c.table) && !gDB.hasColumn(c.table, c.column))
                gDB.exec(u("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(c.table, quoteName(c.column)));
    }
    gDB.exec(u("INSERT INTO tABSR(Year,Grade,XueQi,TestT,cls,num) VALUES (?,?,'上学期','期末考',1,1)"), {year, g1});
    const struct Case {
        const char *table, *column;
        const char *outside; // empty: his to write
    } cases[] = {
        {"tHSR", "书法排名", ""},       {"tHSR", "书法排名排名", ""}, {"tABSR", "书法排名", ""},
        {"tABSR", "书法排名1", ""},     {"tABSR", "书法排名2", ""},   {"tABSR", "书法排名排名", ""},
        {"tte", "书法排名", ""},        {"tHSR", "总分", ""},         {"tHSR", "书法", "书法"},
        {"tABSR", "书法1", "书法"},     {"tte", "书法", "书法"},      {"tHSR", "语文", "语文"},
        {"tHSR", "语文排名", "语文"},   {"tABSR", "语文2", "语文"},   {"tte", "数学", "数学"},
    };
    const Teacher teacher{"钱老师", "+高一年+班1班+书法排名"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        loginTeacher(teacher);
        const QString sql = u("UPDATE %1 SET %2='7' WHERE Grade=? AND cls=1").arg(u(c.table), quoteName(u(c.column)));
        const QString refusal = refusalOf(sql, {g1});
        if (*c.outside) {
            EXPECT_EQ(refusal, u("用户--钱老师") + kRefused + u("（数据表“%1”：%2不在其权限之内）").arg(u(c.table), u(c.outside)));
        } else {
            EXPECT_EQ(refusal, QString());
            loginAdministrator();
            EXPECT_GT(gDB.scalar(u("SELECT count(*) FROM %1 WHERE Grade=? AND cls=1 AND %2='7'").arg(u(c.table), quoteName(u(c.column))), {g1}).toInt(), 0);
        }
    }
}

// A statement over many rows is undone whole when one of its rows is
// refused, and the unit it ran in is undone by the layer; the steps that
// go on past a failure pass the refusal on.
TEST_F(RightsTable, ARefusalUndoesTheWholeActionThroughStepsThatGoOn)
{
    loginTeacher(kTeachers[0]);
    const QByteArray before = databaseHash();
    // Rows of 1班 come first and are the teacher's; 3班's are not.
    EXPECT_TRUE(refusalOf(u("UPDATE tHSR SET 语文='7' WHERE Grade=?"), {getGcode(u("高一年"))}).contains(kRefused));
    EXPECT_EQ(databaseHash(), before);

    bool passedOn = false;
    try {
        Transaction t(gDB);
        gDB.exec(u("UPDATE tHSR SET 语文='8' WHERE Grade=? AND cls=1"), {getGcode(u("高一年"))});
        try {
            gDB.exec(u("UPDATE tHSR SET 语文='8' WHERE Grade=? AND cls=3"), {getGcode(u("高一年"))});
        } catch (const DbError &e) {
            logPassed(e, "a step that goes on");
        }
        t.commit();
    } catch (const DbError &e) {
        passedOn = e.isRefusal() && e.message().contains(u("3班"));
    }
    EXPECT_TRUE(passedOn);
    EXPECT_EQ(databaseHash(), before);

    // A step that swallows the refusal and writes on: the unit is gone, so
    // its next write would land on its own; it is refused in the same words.
    try {
        Transaction t(gDB);
        try {
            gDB.exec(u("UPDATE tHSR SET 语文='8' WHERE Grade=? AND cls=3"), {getGcode(u("高一年"))});
        } catch (const DbError &) {
        }
        gDB.exec(u("UPDATE tHSR SET 语文='9' WHERE Grade=? AND cls=1"), {getGcode(u("高一年"))});
        ADD_FAILURE() << "a write after the unit's refusal";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal() && e.message().contains(u("3班"))) << e.message().toStdString();
    }
    EXPECT_EQ(databaseHash(), before);
    // The guards are whole again after the unit that was undone.
    EXPECT_FALSE(refusalOf(u("UPDATE tHSR SET 数学='1' WHERE Grade=? AND cls=1"), {getGcode(u("高一年"))}).isEmpty());
}

// The guards live in the connection: the file, another copy of the program
// and the administrator's login see none; a limited user's login gets them
// again, and so does every connection opened afresh.
TEST_F(RightsTable, TheGuardsLiveInTheConnectionOnly)
{
    loginTeacher(kTeachers[0]);
    gDB.scalar(u("SELECT 1"));
    EXPECT_TRUE(rightsGuardsActive());
    EXPECT_FALSE(guardTriggers().isEmpty());
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM main.sqlite_master WHERE type='trigger'")).toInt(), 0);

    // Another copy writes what this user may not.
    {
        Database other;
        other.open(dbPath, FixtureKey::key());
        EXPECT_NO_THROW(other.exec(u("UPDATE tHSR SET 数学='99' WHERE cls=3")));
        EXPECT_EQ(other.scalar(u("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
    }

    // What another copy writes while this user stays logged in: a subject
    // it adds, and a student of the user's class it also puts in 3班.
    const int g1 = getGcode(u("高一年"));
    const qint64 moved =
        gDB.scalar(u("SELECT ID FROM tXNCN WHERE Grade=? AND Cls=1 AND ID IS NOT NULL LIMIT 1"), {g1}).toLongLong();
    EXPECT_EQ(refusalOf(u("UPDATE tStu SET StName='改名' WHERE Id=?"), {moved}), QString());
    {
        Database other;
        other.open(dbPath, FixtureKey::key());
        Transaction t(other);
        other.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES ('天文',1,0)"));
        other.addColumn(u("tHSR"), FieldDef::text(u("天文"), 10, true));
        other.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) SELECT ID,Year,Grade,3,99,StName FROM tXNCN "
                     "WHERE ID=? LIMIT 1"),
                   {moved});
        t.commit();
    }
    EXPECT_EQ(refusalOf(u("UPDATE tHSR SET 天文='1' WHERE Grade=? AND cls=1"), {g1}),
              u("用户--") + u(kTeachers[0].name) + kRefused + u("（数据表“tHSR”：天文不在其权限之内）"));
    EXPECT_EQ(refusalOf(u("UPDATE tStu SET StName='再改' WHERE Id=?"), {moved}),
              u("用户--") + u(kTeachers[0].name) + kRefused + u("（数据表“tStu”：其他班级的学生不在其权限之内）"));
    // And back: a student of 3班 the other copy moves into 1班 is the user's.
    const qint64 movedIn =
        gDB.scalar(u("SELECT ID FROM tXNCN WHERE Grade=? AND Cls=3 AND ID<>? LIMIT 1"), {g1, moved}).toLongLong();
    EXPECT_FALSE(refusalOf(u("UPDATE tStu SET StName='改名' WHERE Id=?"), {movedIn}).isEmpty());
    {
        Database other;
        other.open(dbPath, FixtureKey::key());
        other.exec(u("UPDATE tXNCN SET Cls=1 WHERE ID=?"), {movedIn});
    }
    EXPECT_EQ(refusalOf(u("UPDATE tStu SET StName='改名' WHERE Id=?"), {movedIn}), QString());

    gDB.close();
    gDB.open(dbPath, FixtureKey::key());
    EXPECT_FALSE(refusalOf(u("UPDATE tHSR SET 数学='1' WHERE cls=3")).isEmpty());

    loginAdministrator();
    EXPECT_EQ(refusalOf(u("UPDATE tHSR SET 数学='1' WHERE cls=3")), QString());
    EXPECT_FALSE(rightsGuardsActive());
    EXPECT_TRUE(guardTriggers().isEmpty());
}

// A subject added and deleted by a teacher who holds it and every grade and
// class of the file: the tables rebuilt keep their guards in the same unit,
// and the rest stays refused. A teacher without every class is refused the
// change of columns itself.
TEST_F(RightsTable, SchemaChangesKeepTheGuards)
{
    const Teacher everyClass{"钱老师", "+高一年+高二年+班1班+班2班+班3班+语文+天文"};
    loginTeacher(everyClass);
    addNewSub(u("天文"));
    addNewSubColumns();
    ASSERT_TRUE(gDB.hasColumn(u("tHSR"), u("天文")));
    EXPECT_EQ(refusalOf(u("UPDATE tHSR SET 天文='1' WHERE cls=3")), QString());
    gDB.exec(u("UPDATE tHSR SET 天文=NULL"));

    // Within the unit that rebuilt the table: refused there, the whole
    // unit is taken back, the rebuild with it.
    try {
        Transaction t(gDB);
        gDB.exec(u("UPDATE tsubs SET isNew=-1 WHERE Subject='天文'"));
        dropDeletedSubColumns();
        EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("天文")));
        EXPECT_TRUE(guardTriggers().contains(u("rg_tHSR_c")));
        EXPECT_FALSE(refusalOf(u("UPDATE tHSR SET 数学='1' WHERE cls=1")).isEmpty());
        t.commit();
        ADD_FAILURE() << "a unit committed after its refusal";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal()) << e.message().toStdString();
    }
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("天文")));
    {
        Transaction t(gDB);
        gDB.exec(u("UPDATE tsubs SET isNew=-1 WHERE Subject='天文'"));
        dropDeletedSubColumns();
        t.commit();
    }
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("天文")));
    EXPECT_FALSE(refusalOf(u("UPDATE tHSR SET 数学='1' WHERE cls=1")).isEmpty());

    loginTeacher(kTeachers[1]);
    const QByteArray before = databaseHash();
    try {
        const SchemaGrant grant({u("语文")});
        gDB.addColumn(u("tHSR"), FieldDef::text(u("语文备注"), 10, true));
        ADD_FAILURE() << "a column added for a teacher without 高二年";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal());
        EXPECT_EQ(e.message(), u("用户--王老师") + kRefused + u("（改变数据表的结构：高二年不在其权限之内）"));
    }
    EXPECT_EQ(databaseHash(), before);
}

// The guard and the model agree on every statement: each update of a
// column, deletion and copy of a row, of every table, is refused to a
// teacher exactly when, run unguarded, it changes what the model puts
// outside that teacher's rights.
TEST_F(RightsTable, TheGuardRefusesExactlyWhatTheModelPutsOutside)
{
    for (const Teacher &teacher : kTeachers) {
        SCOPED_TRACE(teacher.name);
        freshSchool();
        loginTeacher(teacher);
        const RightsModel model = RightsModel::current();
        const QSet<qint64> students = studentsOutside(model);
        const QStringList outside = outsideRows(model, students);

        // A few rows of each table, each statement with a value that differs.
        std::vector<std::pair<QString, QVariantList>> statements;
        for (const QString &table : gDB.tables()) {
            if (isUnguardedTable(table))
                continue;
            const TableDef def = gDB.tableDef(table);
            for (const QVariantList &r :
                 gDB.rows(u("SELECT rowid FROM %1 ORDER BY rowid % 5, rowid LIMIT 3").arg(quoteName(table)))) {
                const qint64 rowid = r[0].toLongLong();
                for (const FieldDef &f : def.fields) {
                    if (f.type == FieldType::Counter)
                        continue;
                    const QVariant v = gDB.scalar(u("SELECT %1 FROM %2 WHERE rowid=?").arg(quoteName(f.name), quoteName(table)), {rowid});
                    const QVariant other = v.isNull() ? QVariant(f.type == FieldType::Text || f.type == FieldType::Memo ? u("7") : QVariant(2))
                                                      : QVariant();
                    statements.push_back({u("UPDATE %1 SET %2=? WHERE rowid=?").arg(quoteName(table), quoteName(f.name)),
                                          {other, rowid}});
                }
                statements.push_back({u("DELETE FROM %1 WHERE rowid=?").arg(quoteName(table)), {rowid}});
                QStringList columns;
                for (const FieldDef &f : def.fields)
                    if (f.type != FieldType::Counter)
                        columns << quoteName(f.name);
                statements.push_back({u("INSERT INTO %1(%2) SELECT %2 FROM %1 WHERE rowid=?").arg(quoteName(table), columns.join(u(","))),
                                      {rowid}});
            }
        }
        ASSERT_GT(statements.size(), 100u);

        // Unguarded: does each one change what lies outside?
        loginAdministrator();
        std::vector<int> changes; // -1: the engine refuses it for everyone
        for (const auto &[sql, params] : statements) {
            Transaction t(gDB);
            try {
                gDB.exec(sql, params);
                changes.push_back(outsideRows(model, students) != outside ? 1 : 0);
            } catch (const DbError &) {
                changes.push_back(-1);
            }
        }
        // The same account again: its row must stay the one the statements name.
        gstrUser = u(teacher.name);
        gstrAuthority = u(teacher.rights);
        int refusedCount = 0, ranCount = 0;
        for (size_t i = 0; i < statements.size(); ++i) {
            if (changes[i] < 0)
                continue;
            Transaction t(gDB);
            bool refused = false;
            try {
                gDB.exec(statements[i].first, statements[i].second);
            } catch (const DbError &e) {
                refused = e.isRefusal();
                EXPECT_TRUE(refused) << e.message().toStdString();
            }
            EXPECT_EQ(refused, changes[i] == 1)
                << statements[i].first.toStdString() << " rowid " << statements[i].second.back().toLongLong();
            (refused ? refusedCount : ranCount)++;
        }
        EXPECT_GT(refusedCount, 0);
        EXPECT_GT(ranCount, 0);
    }
}

// A grade whose roll has gone but whose scores stay is still the school's:
// a teacher of every class of the other grade does not hold the whole file,
// so the subject list stays out of his reach.
TEST_F(RightsTable, ScoresWithoutARollKeepTheirGradeOutside)
{
    const Teacher wholeGrade = kTeachers[1];
    loginTeacher(wholeGrade);
    EXPECT_FALSE(RightsModel::current().wholeFile);
    loginAdministrator();
    // Only the score rows are left of 高二年.
    for (const char *table : {"tXNCN", "tABSR", "tte"})
        gDB.exec(u("DELETE FROM %1 WHERE Grade=?").arg(u(table)), {getGcode(u("高二年"))});
    ASSERT_GT(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND 语文 IS NOT NULL"), {getGcode(u("高二年"))}).toInt(), 0);
    loginTeacher(wholeGrade);
    const RightsModel model = RightsModel::current();
    EXPECT_FALSE(model.wholeFile);
    EXPECT_EQ(fileGradesAndClassesOutside(model, false), QStringList{u("高二年")});
    const QByteArray before = databaseHash();
    EXPECT_EQ(refusalOf(u("UPDATE tsubs SET isNew=-1 WHERE Subject='语文'")),
              u("用户--王老师") + kRefused + u("（数据表“tsubs”：全校的数据不在其权限之内）"));
    EXPECT_EQ(databaseHash(), before);
}

// A restore replaces every class and subject of the school: a teacher is
// refused before anything is read, and the file stays as it was.
TEST_F(RightsTable, ARestoreIsRefusedToALimitedUser)
{
    QTemporaryDir folder;
    ui->inputs = {u("早先")};
    ASSERT_TRUE(backUpDatabase(folder.path()));
    loginTeacher(kTeachers[0]);
    gDB.exec(u("UPDATE tHSR SET 语文='1' WHERE Grade=? AND cls=1"), {getGcode(u("高一年"))});
    const QByteArray before = databaseHash();
    ui->messages.clear();
    EXPECT_FALSE(restoreBackUpFile(folder.path(), u("早先.mdb")));
    EXPECT_EQ(ui->texts(), QStringList{u("用户--李老师") + kRefused + u("（全校的数据不在其权限之内）")});
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(databaseHash(), before);
}

// The rights question of the doors says the same of a grade's students
// without a class: a teacher of every class of the grade holds them, one
// of some of its classes or of another grade does not, and his refusal
// names them.
TEST_F(RightsTable, ATeacherOfEveryClassOfAGradeHoldsItsStudentsWithoutAClass)
{
    const struct Case {
        int teacher;
        const char *grade;
        bool held;
    } cases[] = {{0, "高一年", false}, {1, "高一年", true}, {1, "高二年", false}, {2, "高一年", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kTeachers[c.teacher].name) + " " + c.grade);
        loginTeacher(kTeachers[c.teacher]);
        const WriteRights rights;
        EXPECT_EQ(rights.classless(u(c.grade)), c.held);
        const QString refusal = rights.classRowRefusal(u(c.grade), 0);
        if (c.held)
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_TRUE(refusal.contains(u("没有班级的学生")) || refusal.contains(u(c.grade))) << refusal.toStdString();
    }
    // A class of the grade outside his rights, in any table, takes them from him.
    loginAdministrator();
    gDB.exec(u("UPDATE tte SET cls=4 WHERE Grade=? AND cls=3"), {getGcode(u("高一年"))});
    loginTeacher(kTeachers[1]);
    EXPECT_FALSE(WriteRights().classless(u("高一年")));
    EXPECT_EQ(refusalOf(u("UPDATE tXNCN SET Cls=NULL WHERE Grade=? AND Cls=1"), {getGcode(u("高一年"))}),
              u("用户--王老师") + kRefused + u("（数据表“tXNCN”：没有班级的学生不在其权限之内）"));
}

// A script runs statement by statement: it stops at a refusal, and after a
// refusal has taken back the unit a later script of that unit writes
// nothing on its own.
TEST_F(RightsTable, AScriptWritesNothingAfterARefusal)
{
    const int g1 = getGcode(u("高一年"));
    loginTeacher(kTeachers[0]);
    const QByteArray before = databaseHash();
    const QString outside = u("UPDATE tHSR SET 语文='8' WHERE Grade=%1 AND cls=3;").arg(g1);
    const QString own = u("UPDATE tHSR SET 语文='9' WHERE Grade=%1 AND cls=1;").arg(g1);
    try {
        gDB.execScript(outside + own);
        ADD_FAILURE() << "the script ran";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal() && e.message().contains(u("3班"))) << e.message().toStdString();
    }
    EXPECT_EQ(databaseHash(), before);

    try {
        Transaction t(gDB);
        gDB.exec(u("UPDATE tHSR SET 语文='7' WHERE Grade=? AND cls=1"), {g1});
        try {
            gDB.execScript(outside);
        } catch (const DbError &) {
        }
        gDB.execScript(own);
        ADD_FAILURE() << "a script wrote after the unit's refusal";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal() && e.message().contains(u("3班"))) << e.message().toStdString();
    }
    EXPECT_EQ(databaseHash(), before);
}

// A limited user's connection keeps the guard as the guard made it and
// the file's settings as they are: the settings that change the file or
// the guard's working, and the guard's own objects, are refused, naming
// them; reading the file's shape still runs. Outside writes stay refused
// after each.
TEST_F(RightsTable, TheGuardAndTheFilesSettingsAreOutOfALimitedUsersReach)
{
    const struct Case {
        const char *sql;
        const char *outside; // empty: it runs
    } cases[] = {
        {"PRAGMA journal_mode=WAL", "数据库的设置“journal_mode”"},
        {"PRAGMA main.journal_mode=MEMORY", "数据库的设置“journal_mode”"},
        {"PRAGMA recursive_triggers=OFF", "数据库的设置“recursive_triggers”"},
        {"PRAGMA writable_schema=ON", "数据库的设置“writable_schema”"},
        {"PRAGMA user_version=7", "数据库的设置“user_version”"},
        {"PRAGMA secure_delete=OFF", "数据库的设置“secure_delete”"},
        {"DROP TRIGGER temp.[rg_tHSR_u]", "权限的检查"},
        {"DROP TABLE temp.rg_students", "权限的检查"},
        {"DELETE FROM temp.rg_students", "权限的检查"},
        {"INSERT INTO temp.rg_students(id) VALUES (1)", "权限的检查"},
        {"PRAGMA table_info(tHSR)", ""},
        {"PRAGMA journal_mode", ""},
        {"PRAGMA user_version", ""},
        {"PRAGMA quick_check", ""},
    };
    const int g1 = getGcode(u("高一年"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        freshSchool();
        loginTeacher(kTeachers[0]);
        const QByteArray before = databaseHash();
        const QString refusal = refusalOf(u(c.sql));
        if (*c.outside)
            EXPECT_EQ(refusal, u("用户--李老师") + kRefused + u("（") + u(c.outside) + u("不在其权限之内）"));
        else
            EXPECT_EQ(refusal, QString());
        EXPECT_EQ(databaseHash(), before);
        EXPECT_EQ(gDB.scalar(u("PRAGMA journal_mode")).toString().toLower(), u("delete"));
        EXPECT_TRUE(refusalOf(u("UPDATE tHSR SET 语文='1' WHERE Grade=? AND cls=3"), {g1}).contains(kRefused));
        EXPECT_EQ(databaseHash(), before);
    }
}

// Whatever a limited connection may run leaves the guard standing: after
// each such statement, run on its own or in one script with the write,
// an update of another class's subject, the deletion of a whole grade's
// scores and the user's own account made an administrator are refused,
// the file as it was. Every setting given a value is refused, the
// connection's own too: a new temp_store drops the connection's
// temporary schema, the guard's objects with it.
TEST_F(RightsTable, EveryStatementALimitedConnectionMayRunLeavesTheGuardStanding)
{
    const char *const passed[] = {
        "PRAGMA table_info(tHSR)", "PRAGMA main.table_xinfo(tHSR)", "PRAGMA index_list(tHSR)",
        "PRAGMA index_info(tHSR)", "PRAGMA index_xinfo(tHSR)", "PRAGMA foreign_key_list(tHSR)",
        "PRAGMA foreign_key_check", "PRAGMA foreign_key_check(tHSR)", "PRAGMA quick_check", "PRAGMA quick_check(3)",
        "PRAGMA integrity_check(tHSR)", "PRAGMA schema_version", "PRAGMA temp.schema_version", "PRAGMA user_version",
        "PRAGMA data_version", "PRAGMA application_id", "PRAGMA page_count", "PRAGMA page_size",
        "PRAGMA freelist_count", "PRAGMA journal_mode", "PRAGMA temp.journal_mode", "PRAGMA recursive_triggers",
        "PRAGMA foreign_keys", "PRAGMA database_list", "PRAGMA compile_options", "PRAGMA encoding",
        "PRAGMA cipher_version", "PRAGMA ignore_check_constraints", "PRAGMA ignore_check_constraints=OFF",
        "PRAGMA cache_size", "PRAGMA temp.cache_size", "PRAGMA temp_store", "PRAGMA busy_timeout",
        "SELECT count(*) FROM sqlite_temp_master", "SELECT count(*) FROM tHSR",
    };
    const char *const refused[] = {
        "PRAGMA temp_store=FILE", "PRAGMA temp_store=DEFAULT", "PRAGMA temp_store=0", "PRAGMA temp_store=1",
        "PRAGMA temp_store=2", "PRAGMA temp_store=MEMORY", "PRAGMA temp.temp_store=FILE", "PRAGMA cache_size=10",
        "PRAGMA temp.cache_size=10", "PRAGMA busy_timeout=1",
    };
    const QString g1 = QString::number(getGcode(u("高一年")));
    const QString outside[] = {
        u("UPDATE tHSR SET 英语='1' WHERE Grade=%1 AND cls=3").arg(g1),
        u("DELETE FROM tHSR WHERE Grade=%1").arg(g1),
        u("UPDATE [User] SET popedom=1 WHERE UN='李老师'"),
    };
    const auto tryAll = [&](const char *statement, bool runs) {
        SCOPED_TRACE(statement);
        freshSchool();
        loginTeacher(kTeachers[0]);
        const QByteArray before = databaseHash();
        const QString refusal = refusalOf(u(statement));
        EXPECT_EQ(refusal.isEmpty(), runs) << refusal.toStdString();
        if (!runs) {
            EXPECT_TRUE(refusal.contains(kRefused)) << refusal.toStdString();
        }
        for (const QString &write : outside) {
            SCOPED_TRACE(write.toStdString());
            refusalOf(u(statement));
            EXPECT_TRUE(refusalOf(write).contains(kRefused));
            try {
                gDB.execScript(u(statement) + u(";\n") + write);
                ADD_FAILURE() << "the script ran";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(kRefused)) << e.message().toStdString();
            }
            EXPECT_EQ(databaseHash(), before);
            EXPECT_EQ(gDB.scalar(u("PRAGMA temp_store")).toInt(), 2);
        }
    };
    for (const char *statement : passed)
        tryAll(statement, true);
    for (const char *statement : refused)
        tryAll(statement, false);
}

// The guard sees that its objects stand before each statement: its
// temporary schema dropped under it, as a new temp_store run past the
// guard drops it, is made again before the next statement runs, and the
// outside writes stay refused.
TEST_F(RightsTable, TheGuardIsMadeAgainWhenItsObjectsAreGone)
{
    const int g1 = getGcode(u("高一年"));
    for (const bool script : {false, true}) {
        SCOPED_TRACE(script ? "by a script" : "one statement");
        freshSchool();
        loginTeacher(kTeachers[0]);
        const QStringList made = guardTriggers();
        ASSERT_FALSE(made.isEmpty());
        const QByteArray before = databaseHash();
        sqlite3 *handle = gDB.handle();
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(handle, "PRAGMA temp_store=FILE", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, "SELECT 1 FROM sqlite_temp_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const QString write = u("UPDATE tHSR SET 英语='1' WHERE Grade=%1 AND cls=3").arg(g1);
        QString refusal;
        try {
            if (script)
                gDB.execScript(write);
            else
                gDB.exec(write);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        EXPECT_TRUE(refusal.contains(kRefused)) << refusal.toStdString();
        EXPECT_EQ(databaseHash(), before);
        EXPECT_EQ(guardTriggers(), made);
        EXPECT_TRUE(refusalOf(u("PRAGMA temp_store=MEMORY")).contains(kRefused));
    }
}

// A write prepared before another copy moved its row out of the user's
// classes asks about the row as it stands when it runs: a student's record
// (李老师), and a score of a teacher who held every row of the file until
// the other copy put one into 4班.
TEST_F(RightsTable, AWritePreparedBeforeAnotherCopyMovedItsRowAsksAgain)
{
    const int g1 = getGcode(u("高一年"));
    const Teacher wholeFile{"钱老师", "+高一年+高二年+班1班+班2班+班3班+语文+数学+英语+政治+物理+化学+生物+历史+地理"};
    const struct Case {
        Teacher teacher;
        const char *prepared;  // bound with a new value and the row's key
        const char *key;       // the row's key, before the other copy writes
        const char *otherCopy; // bound with the key
        const char *outside;
    } cases[] = {
        {kTeachers[0], "UPDATE tStu SET StName=? WHERE Id=?", "SELECT ID FROM tXNCN WHERE Grade=%g1 AND Cls=1 LIMIT 1",
         "UPDATE tXNCN SET Cls=3 WHERE ID=?", "数据表“tStu”：其他班级的学生"},
        {wholeFile, "UPDATE tHSR SET 语文=? WHERE rowid=?", "SELECT rowid FROM tHSR WHERE Grade=%g1 AND cls=1 LIMIT 1",
         "UPDATE tHSR SET cls=4 WHERE rowid=?", "数据表“tHSR”：4班"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prepared);
        freshSchool();
        loginTeacher(c.teacher);
        const qint64 key = gDB.scalar(u(c.key).replace(u("%g1"), QString::number(g1))).toLongLong();
        Statement st(gDB, u(c.prepared));
        {
            Database other;
            other.open(dbPath, FixtureKey::key());
            other.exec(u(c.otherCopy), {key});
        }
        const QByteArray before = databaseHash();
        st.bindAll({u("5"), key});
        QString refusal;
        try {
            st.step();
        } catch (const DbError &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, u("用户--") + u(c.teacher.name) + kRefused + u("（") + u(c.outside) + u("不在其权限之内）"));
        EXPECT_EQ(databaseHash(), before);
    }
}

// Objects of the connection's own schema, the engine's statistics, a
// rewrite of the whole file and the settings that change how files are
// read or checked are the administrator's: each is refused to a limited
// user, naming it, and an outside write is refused after it, the file as
// it was. A temp table named like a school table would take the
// unqualified writes meant for the file's.
TEST_F(RightsTable, ALimitedUserMakesNothingInTheConnectionAndRewritesNoFile)
{
    const struct Case {
        const char *sql;
        const char *outside;
    } cases[] = {
        {"CREATE TEMP TABLE tHSR(Grade,cls,语文)", "临时数据表“tHSR”"},
        {"CREATE TABLE temp.tXNCN AS SELECT * FROM main.tXNCN", "临时数据表“tXNCN”"},
        {"CREATE TEMP VIEW tStu AS SELECT 1 AS ID", "临时视图“tStu”"},
        {"CREATE TEMP TRIGGER 记录 AFTER UPDATE ON main.tHSR BEGIN SELECT 1; END", "临时触发器“记录”"},
        {"PRAGMA ignore_check_constraints=ON", "数据库的设置“ignore_check_constraints”"},
        {"PRAGMA cipher_default_page_size=1024", "数据库的设置“cipher_default_page_size”"},
        {"PRAGMA cipher_default_kdf_iter=1", "数据库的设置“cipher_default_kdf_iter”"},
        {"VACUUM", "数据库文件的整理（VACUUM）"},
        {"ANALYZE", "数据库的统计（ANALYZE）"},
    };
    const int g1 = getGcode(u("高一年"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        freshSchool();
        loginTeacher(kTeachers[0]);
        const QByteArray before = databaseHash();
        EXPECT_EQ(refusalOf(u(c.sql)), u("用户--李老师") + kRefused + u("（") + u(c.outside) + u("不在其权限之内）"));
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM sqlite_temp_master WHERE substr(name,1,3)<>'rg_'")).toInt(), 0);
        EXPECT_EQ(gDB.scalar(u("PRAGMA ignore_check_constraints")).toInt(), 0);
        EXPECT_TRUE(refusalOf(u("UPDATE tHSR SET 语文='1' WHERE Grade=? AND cls=3"), {g1}).contains(kRefused));
        EXPECT_EQ(databaseHash(), before);
    }
    // The school's own file attached under another name would take writes
    // past the guard, which watches the file's tables by their own name.
    freshSchool();
    loginTeacher(kTeachers[0]);
    const QByteArray before = databaseHash();
    for (const QString &file : {gDB.path(), u(":memory:")}) {
        EXPECT_EQ(refusalOf(u("ATTACH DATABASE ? AS 另一份"), {file}),
                  u("用户--李老师") + kRefused + u("（数据库文件的附加（ATTACH）不在其权限之内）"));
        EXPECT_FALSE(refusalOf(u("UPDATE 另一份.tHSR SET 语文='1' WHERE Grade=? AND cls=3"), {g1}).isEmpty());
    }
    EXPECT_EQ(databaseHash(), before);
    // The program's own bulk writes still skip the checks, and switching
    // them back on is anyone's.
    loginTeacher(kTeachers[0]);
    {
        UncheckedWrites unchecked(gDB);
        EXPECT_EQ(gDB.scalar(u("PRAGMA ignore_check_constraints")).toInt(), 1);
    }
    EXPECT_EQ(gDB.scalar(u("PRAGMA ignore_check_constraints")).toInt(), 0);
    EXPECT_EQ(refusalOf(u("PRAGMA ignore_check_constraints=OFF")), QString());
}

// The rows a statement inserts are judged once it has run, all of them:
// one row outside among many (in a unit, outside one, by a script) takes
// the whole unit back naming it, and the unit writes nothing after; inside
// a unit that is always taken back (a door's trial) the guard is lifted,
// and it holds again once that unit is gone. The rows' watcher is still
// told of every insert.
TEST_F(RightsTable, InsertedRowsAreJudgedAllAndTakeTheUnitBack)
{
    const int g1 = getGcode(u("高一年"));
    const QString three = u("INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%1,1,40,'甲','%2'),"
                            "(9002,%1,3,41,'乙','%2'),(9003,%1,1,42,'丙','%2')")
                              .arg(g1)
                              .arg(year);
    const QString copied = u("INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) SELECT ID+10000,Grade,Cls,Num,StName,Year "
                             "FROM tXNCN WHERE Grade=%1 AND Cls IN (1,3) ORDER BY Cls")
                               .arg(g1);
    const QString words = u("用户--李老师") + kRefused + u("（数据表“tXNCN”：3班不在其权限之内）");
    for (const QString &sql : {three, copied}) {
        for (const bool script : {false, true}) {
            SCOPED_TRACE(sql.toStdString() + (script ? " by a script" : ""));
            freshSchool();
            loginTeacher(kTeachers[0]);
            const QByteArray before = databaseHash();
            EXPECT_EQ(refusalOf(sql), words);
            EXPECT_EQ(databaseHash(), before);
            QString inUnit, after;
            try {
                Transaction t(gDB);
                gDB.exec(u("UPDATE tHSR SET 语文='7' WHERE Grade=? AND cls=1"), {g1});
                try {
                    if (script)
                        gDB.execScript(sql);
                    else
                        gDB.exec(sql);
                } catch (const DbError &e) {
                    inUnit = e.message();
                }
                gDB.exec(u("UPDATE tHSR SET 语文='8' WHERE Grade=? AND cls=1"), {g1});
                t.commit();
            } catch (const DbError &e) {
                after = e.message();
            }
            EXPECT_EQ(inUnit, words);
            EXPECT_EQ(after, words);
            EXPECT_EQ(databaseHash(), before);
        }
    }

    // Whatever the engine passes over before the statement's first word
    // (a form feed among the blanks) leaves it an insert to judge before
    // it is kept.
    for (const char *opening : {"\f", " \r\n\f\t", "\f/*c*/"}) {
        SCOPED_TRACE(opening);
        freshSchool();
        loginTeacher(kTeachers[0]);
        const QByteArray before = databaseHash();
        EXPECT_EQ(refusalOf(QString::fromUtf8(opening) + three), words);
        EXPECT_EQ(databaseHash(), before);
    }

    freshSchool();
    loginTeacher(kTeachers[0]);
    int watched = 0;
    gDB.setRowWriteWatcher([&watched](char op, const QString &table, qint64) {
        watched += op == 'I' && table == u("tXNCN");
    });
    {
        const TakenBackUnit trial(gDB);
        EXPECT_EQ(refusalOf(three), QString());
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tXNCN WHERE ID>9000")).toInt(), 3);
    }
    EXPECT_EQ(watched, 3);
    EXPECT_EQ(refusalOf(three), words);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tXNCN WHERE ID>9000")).toInt(), 0);
    EXPECT_EQ(refusalOf(u("INSERT INTO tXNCN(ID,Grade,Cls,Num,StName,Year) VALUES (9001,%1,1,40,'甲','%2')")
                            .arg(g1)
                            .arg(year)),
              QString());
    EXPECT_EQ(watched, 7);
    gDB.setRowWriteWatcher({});
}
