/*
 * Checks that the student list and the teacher table write only what the logged-in user's rights
 * cover. The fixture puts a prepared school in place of the base's database, logs a teacher in and
 * opens the main window; the tests then paste, delete, type and import through the forms. Refused
 * actions are judged by the recorded message together with unchanged data, permitted ones by
 * reading the tables back. The user is global state, so it is set before a form is built, and data
 * outside the teacher's rights is prepared under a scoped AsAdministrator.
 */
#include "RosterFixture.h"
#include "FixtureKey.h"
#include "sheet/RightsSchool.h"

#include "platform/ui/Clipboard.h"
#include "roster/StudentRoster.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "roster/frmsts.h"
#include "shell/SettingsWorkbooks.h"
#include "platform/workbook/WorkbookReader.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <functional>

namespace {

// The teacher of 高一年 classes 1 and 2 before the student list and the
// teacher table of 高一年, each showing the whole grade.
struct RosterWriteRights : SheetFixture {
    // Held by pointer because the window may be built only after SetUp has exchanged the database,
    // and must be gone before the base tears it down.
    std::unique_ptr<frmmain> main;
    // The code of 高一年 as the tables store it; valid once SetUp has opened the school's database.
    int grade = 0;

    // The order matters: the base's database is closed before its file is replaced and opened
    // again with the fixture's key, the teacher rows go in before the teacher logs in, and the
    // main window comes last so that it reads the finished school under those rights.
    void SetUp() override
    {
        SheetFixture::SetUp();
        gDB.close();
        copyTemplate(rightsSchool(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        grade = getGcode(u("高一年"));
        // Leaves exactly one known row for each of the classes 1 to 3, with names that carry the
        // class number: class 2 has 班主任2 and 语文2. The other subjects stay without a teacher, which
        // the deletion tests depend on.
        gDB.exec(u("DELETE FROM tte"));
        for (int cls = 1; cls <= 3; ++cls)
            gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任, 语文) VALUES (?,?,?,?,?)"),
                     {year, grade, cls, u("班主任%1").arg(cls), u("语文%1").arg(cls)});
        loginAs(u("张老师"), teacherRights());
        main = std::make_unique<frmmain>();
        ASSERT_TRUE(main->choose(main->cmbgrade, u("高一年")));
    }
    void TearDown() override
    {
        // The window is missing when SetUp stopped before creating it.
        if (main) {
            main->markUnloaded();
            main.reset();
        }
        SheetFixture::TearDown();
    }
    // Finds a row by its displayed class and, when numColumn is given, by its number too; the
    // first match counts and -1 means none. Only stored rows are searched, so the blank entry line
    // at the end is never returned. Positions can shift after a write, so look the row up again
    // then.
    static int rowOf(BoundGrid *grid, int clsColumn, int cls, int numColumn = -1, int num = 1)
    {
        for (int r = 0; r < grid->model()->storedRowCount(); ++r)
            if (grid->text(r, clsColumn) == QString::number(cls)
                && (numColumn < 0 || grid->text(r, numColumn) == QString::number(num)))
                return r;
        return -1;
    }
    // Selects the whole row through its first cell, as the Rows flag widens the selection, and
    // sends the key straight to the view. sendEvent returns after the key is handled, so the
    // caller can check the result at once and needs no keyboard focus.
    static void pressDelete(BoundGrid *grid, int row)
    {
        auto *m = grid->model();
        grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
        grid->view()->selectionModel()->select(QItemSelection(m->index(row, 0), m->index(row, 0)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(grid->view(), &del);
    }
    // Found by its text because its position depends on how many classes the grade has.
    static void pickAll(frmsts &d)
    {
        d.lstClss->setCurrentRow(itemsOf(d.lstClss).indexOf(u("所有班级")));
    }
};

// The subjects of the school but 语文, in the order of the subject list.
const QStringList kOtherSubjects = {u("政治"), u("数学"), u("英语"), u("物理"), u("化学"),
                                    u("历史"), u("地理"), u("生物")};

// Compares the whole caption, so 语文 does not find the column 语文老师; -1 when no column has it.
int columnOf(BoundGrid *grid, const QString &caption)
{
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i).caption == caption)
            return i;
    return -1;
}

} // namespace

// A student without a class is the grade's: the student list shows his row
// locked to a teacher of some classes of the grade, and open to the
// teacher of every class of it.
TEST_F(RosterWriteRights, AStudentWithoutAClassIsLockedForATeacherOfSomeClasses)
{
    {
        // The inner block ends the administrator's rights before the forms are tried as a teacher.
        const AsAdministrator admin;
        gDB.exec(u("UPDATE tXNCN SET cls=NULL WHERE Grade=? AND cls=3 AND num=3"), {grade});
    }
    loginAs(u("王老师"), allClassesRights());
    for (const bool allClasses : {false, true}) {
        SCOPED_TRACE(allClasses ? "王老师" : "张老师");
        gstrUser = allClasses ? u("王老师") : u("张老师");
        gstrAuthority = allClasses ? allClassesRights() : teacherRights();
        // Built anew in each pass, after the user and authority were switched, so that its locks
        // come from the user under test.
        frmsts sts;
        pickAll(sts);
        RecordsetModel *m = sts.grid->model();
        int classless = -1;
        // The classless student is recognised by the empty class cell; the update above made just
        // one, number 3 of class 3.
        for (int r = 0; r < m->storedRowCount(); ++r)
            if (sts.grid->text(r, StsCol::Cls).isEmpty())
                classless = r;
        ASSERT_GE(classless, 0);
        EXPECT_EQ(bool(m->flags(m->index(classless, StsCol::Stname)) & Qt::ItemIsEditable), allClasses);
        const QVariant colour = m->data(m->index(classless, StsCol::Stname), Qt::BackgroundRole);
        // A locked cell must have a valid background equal to lockedColor; an open cell passes
        // with no background or with a different colour.
        EXPECT_EQ(colour.isValid() && colour.value<QBrush>().color() == m->lockedColor, !allClasses);
        // The last line lies after the stored rows and takes new students; it stays open to both
        // teachers, even while the classless row is locked.
        EXPECT_TRUE(m->flags(m->index(m->rowCount() - 1, StsCol::Stname)) & Qt::ItemIsEditable);
    }
}

// Every way the two roster grids write, on a class or grade outside the
// rights: refused or left alone with the words the user sees, and the
// database as it was.
TEST_F(RosterWriteRights, ClassesOutsideTheRightsAreReadOnlyOnEveryPath)
{
    frmsts sts;
    pickAll(sts);
    frmSubOrMasterTeacher te;
    const int teCls = columnOf(te.grid, u("班级"));
    const int teChinese = columnOf(te.grid, u("语文老师"));
    ASSERT_GE(teCls, 0);
    ASSERT_GE(teChinese, 0);
    BoundGrid *s = sts.grid;
    RecordsetModel *sm = s->model();
    // Three classes of three students; the count also shows that the list really holds the whole
    // grade, not one class.
    ASSERT_EQ(sm->storedRowCount(), 9);
    // These row numbers serve all the cases below. That holds because no case changes the
    // database, and a case that picks another class or grade returns to the whole list of 高一年
    // before it ends. A new case has to do the same.
    const int s3 = rowOf(s, StsCol::Cls, 3, StsCol::Num, 1), s1 = rowOf(s, StsCol::Cls, 1, StsCol::Num, 1);
    EXPECT_FALSE(sm->flags(sm->index(s3, StsCol::Stname)) & Qt::ItemIsEditable);
    EXPECT_TRUE(sm->flags(sm->index(s1, StsCol::Stname)) & Qt::ItemIsEditable);
    EXPECT_EQ(sm->data(sm->index(s3, StsCol::Stname), Qt::BackgroundRole).value<QBrush>().color(), sm->lockedColor);
    const int t3 = rowOf(te.grid, teCls, 3);
    EXPECT_FALSE(te.grid->model()->flags(te.grid->model()->index(t3, teChinese)) & Qt::ItemIsEditable);

    struct Case {
        const char *path;
        std::function<void()> act;
        QString message;
    };
    // Two kinds of answer are expected. Pasting and the Delete key skip what is locked and report
    // it with leftAloneText; the delete buttons and a committed row are refused with refusedText.
    const std::vector<Case> cases = {
        {"名单 粘贴数据 on class 3",
         [&] {
             setClipboardText(u("新名\r\n"));
             selectBlock(s, s3, StsCol::Stname, s3, StsCol::Stname);
             sts.mnu_Paste_Click();
         },
         leftAloneText("3班", 1)},
        {"名单 粘贴数据 moving a student into class 3",
         [&] {
             // The student's present class is the teacher's own, so the row is editable; it is the
             // class being written that lies outside the rights. Both ends of a move have to be
             // checked.
             setClipboardText(u("3\r\n"));
             selectBlock(s, s1, StsCol::Cls, s1, StsCol::Cls);
             sts.mnu_Paste_Click();
         },
         leftAloneText("3班", 1)},
        {"名单 删除 on class 3",
         [&] {
             // The message names eight subjects besides the class, because deleting a student also
             // takes the scores, and of the subjects this teacher holds 语文 alone.
             s->setCurrentCell(s3, StsCol::Stname);
             sts.cmddel_Click();
         },
         refusedText("3班、政治、数学、英语、物理、化学、历史、地理、生物")},
        {"名单 the Delete key on class 3", [&] { pressDelete(s, s3); }, leftAloneText("3班", 1, "行")},
        {"名单 a new student in class 3",
         [&] {
             // Picking 3班 first is what gives the new row its class, as only the name is typed.
             // The refusal comes when the row is committed, and pickAll then restores the list for
             // the next cases.
             sts.lstClss->setCurrentRow(itemsOf(sts.lstClss).indexOf(u("3班")));
             const int line = sm->rowCount() - 1;
             sm->setData(sm->index(line, StsCol::Stname), u("插班生"), Qt::EditRole);
             s->commit();
             pickAll(sts);
         },
         refusedText("3班")},
        {"名单 another grade",
         [&] {
             sts.cmbNj->setCurrentText(u("初一年"));
             sts.cmbNj_Click();
             pickAll(sts);
             // Makes sure there are rows to lock before the first one is tested.
             ASSERT_EQ(sm->storedRowCount(), 9);
             EXPECT_FALSE(sm->flags(sm->index(0, StsCol::Stname)) & Qt::ItemIsEditable);
             setClipboardText(u("新名\r\n"));
             selectBlock(s, 0, StsCol::Stname, 0, StsCol::Stname);
             sts.mnu_Paste_Click();
             // Back to 高一年, since the row numbers taken at the top belong to its list.
             sts.cmbNj->setCurrentText(u("高一年"));
             sts.cmbNj_Click();
             pickAll(sts);
         },
         leftAloneText("初一年", 1)},
        {"教师 粘贴数据 on class 3",
         [&] {
             setClipboardText(u("别人\r\n"));
             selectBlock(te.grid, t3, teChinese, t3, teChinese);
             te.mnu_paste_Click();
         },
         leftAloneText("3班", 1)},
        {"教师 删除 on class 3",
         [&] {
             te.grid->setCurrentCell(t3, teChinese);
             te.cmdDel_Click();
         },
         refusedText("3班")},
        {"教师 the Delete key on class 3", [&] { pressDelete(te.grid, t3); }, leftAloneText("3班", 1, "行")},
        {"教师 a class typed outside",
         [&] {
             // As with the pasted move, the row is the teacher's own and only the typed class is
             // not.
             RecordsetModel *tm = te.grid->model();
             tm->setData(tm->index(rowOf(te.grid, teCls, 1), teCls), u("3"), Qt::EditRole);
             te.grid->commit();
         },
         refusedText("3班")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A new recorder for each case, so that the first message is that case's own.
        UiRecorder ui;
        // Comparing the whole database also catches a write to a row or table that the case does
        // not mention.
        const QByteArray before = databaseHash();
        c.act();
        EXPECT_EQ(databaseHash(), before);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.texts().front(), c.message);
        EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
    }
}

// 删除记录 takes the student's scores of every exam with the roll row: it
// is refused, before the question, naming every grade, class and subject
// of them (two-paper columns too) outside the rights, as the score grid's
// 删除记录 is, and leaves the database as it was; a teacher who holds all
// of them deletes as before.
TEST_F(RosterWriteRights, DeletingAStudentAsksForEveryScoreOfTheStudent)
{
    const QString zhang = u("张老师"), wang = u("王老师"), zhao = u("赵老师"), admin = u("管理员");
    const QHash<QString, QString> rights{
        {zhang, teacherRights()},
        {wang, allClassesRights()},
        // Two grades, one class, two subjects.
        {zhao, u("*5**7**8**9**10**19**20**21**22*+高一年+初一年+班1班+语文+数学")},
        {admin, QString()}};
    // 张老师 is already logged in by SetUp. The loop below changes users through gstrUser and
    // gstrAuthority alone.
    loginAs(wang, rights[wang]);
    loginAs(zhao, rights[zhao]);
    const auto idOf = [&](int cls, int num) {
        return scalar(u("SELECT ID FROM tXNCN WHERE Grade=? AND cls=? AND num=?"), {grade, cls, num}).toLongLong();
    };
    // Clears the student's scores in every subject not in kept, across all of the student's tHSR
    // rows and not just one exam's. It therefore has to run before scoreElsewhere or an insert
    // adds a row, or it would clear the score just added. Column names cannot be bound as values,
    // so they are put into the SQL text.
    const auto keepOnly = [&](qint64 id, const QStringList &kept) {
        for (const QString &subject : QStringList{u("语文")} + kOtherSubjects)
            if (!kept.contains(subject))
                gDB.exec(u("UPDATE tHSR SET [%1]=NULL WHERE ID=?").arg(subject), {id});
    };
    // Another exam's row of the student, holding one score.
    const auto scoreElsewhere = [&](qint64 id, const QString &table, const QString &column) {
        // Class, number and name are copied from the roll row of this grade, so the new score
        // belongs to the same student; only the term, the exam and the score of 50 are fixed.
        // Table and column vary so that the one-paper and two-paper tables can both be filled.
        gDB.exec(u("INSERT INTO [%1](Year, XueQi, TestT, Grade, cls, num, ID, StName, [%2]) "
                   "SELECT Year, '下学期', '期中考', Grade, cls, num, ID, StName, '50' FROM tXNCN WHERE ID=? AND Grade=?")
                     .arg(table, column),
                 {id, grade});
    };
    const QStringList othersButMaths = [] {
        QStringList out = kOtherSubjects;
        out.removeAll(u("数学"));
        return out;
    }();
    // The whole text is compared, so the order of outside counts: the grade or class first, then
    // the subjects in the order of kOtherSubjects.
    const auto refusal = [](const QString &teacher, const QStringList &outside) {
        return u("用户--") + teacher + u("的权限不够，请与系统管理员联系!（") + outside.join(u("、"))
               + u("不在其权限之内）");
    };

    // Without a prepare step the student keeps the scores the school came with.
    const struct Case {
        QString teacher;
        int cls, num;
        std::function<void(qint64 id)> prepare;
        QStringList outside; // empty: deleted
    } cases[] = {
        // Every subject's score of the exam goes with the student.
        {zhang, 1, 1, nullptr, kOtherSubjects},
        {zhang, 3, 1, nullptr, QStringList{u("3班")} + kOtherSubjects},
        {wang, 1, 1, nullptr, kOtherSubjects},
        {zhao, 1, 1, nullptr, othersButMaths},
        {zhao, 2, 1, [&](qint64 id) { keepOnly(id, {u("语文")}); }, {u("2班")}},
        // 语文 alone in this exam, but a 英语 score of another exam and a
        // 数学 paper of a two-paper row go too.
        {wang, 1, 2, [&](qint64 id) { keepOnly(id, {u("语文")}); scoreElsewhere(id, u("tHSR"), u("英语")); }, {u("英语")}},
        {wang, 2, 2, [&](qint64 id) { keepOnly(id, {u("语文")}); scoreElsewhere(id, u("tABSR"), u("数学1")); }, {u("数学")}},
        // A row of the student in another grade, years ago.
        {wang, 2, 3,
         [&](qint64 id) {
             // Cleared first, then the old row is added with its 语文 score. As 王老师 holds 语文, the
             // grade is the only thing left to refuse.
             keepOnly(id, {u("语文")});
             gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, cls, num, ID, StName, [语文]) "
                        "VALUES ('2000-2001学年', '上学期', '期末考', ?, 1, 9, ?, '旧名', '70')"),
                      {getGcode(u("初一年")), id});
         },
         {u("初一年")}},
        // Everything the deletion takes is the teacher's.
        {wang, 1, 3, [&](qint64 id) { keepOnly(id, {u("语文")}); }, {}},
        {zhao, 1, 2, [&](qint64 id) { keepOnly(id, {u("语文"), u("数学")}); }, {}},
        {admin, 3, 2, nullptr, {}},
    };
    // The cases share one database and build on each other. 1班1号 is refused three times and so
    // stays available; 1班2号 gets a 英语 score in the case of 王老师, which keepOnly clears again before
    // 赵老师 deletes him. Deleted students must not be used by a later case.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.teacher + u(" %1班%2号").arg(c.cls).arg(c.num)).toStdString());
        gstrUser = c.teacher;
        gstrAuthority = rights.value(c.teacher);
        const qint64 id = idOf(c.cls, c.num);
        ASSERT_GT(id, 0);
        if (c.prepare) {
            // Ends with this block, so the form below opens with the rights of the case's teacher.
            const AsAdministrator asAdmin;
            c.prepare(id);
        }
        frmsts sts;
        pickAll(sts);
        const int row = rowOf(sts.grid, StsCol::Cls, c.cls, StsCol::Num, c.num);
        ASSERT_GE(row, 0);
        sts.grid->setCurrentCell(row, StsCol::Stname);
        UiRecorder ui(UiRecorder::Strict);
        // Taken after the preparation and after the form has opened, so only the click can make a
        // difference.
        const QByteArray before = databaseHash();
        if (!c.outside.isEmpty()) {
            sts.cmddel_Click(); // strict: a question would throw
            EXPECT_EQ(ui.texts(), QStringList{refusal(c.teacher, c.outside)});
            EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
            EXPECT_EQ(databaseHash(), before);
            continue;
        }
        // Read before the click, because the row is gone afterwards.
        const QString name = sts.grid->text(row, StsCol::Stname);
        ui.answers = {MsgResult::Yes};
        sts.cmddel_Click();
        // The question is the only message of a successful deletion; it names class, number and
        // name.
        EXPECT_EQ(ui.texts(), QStringList{stsDeleteQuestion(QString::number(c.cls), QString::number(c.num), name)});
        // The student must be gone from the roll, from both score tables and from tStu, under the
        // same ID.
        for (const char *table : {"tXNCN", "tHSR", "tABSR", "tStu"})
            EXPECT_EQ(scalar(u("SELECT count(*) FROM [%1] WHERE ID=?").arg(QString::fromLatin1(table)), {id}).toInt(), 0)
                << table;
    }
}

// The teacher's own classes are written on the same paths.
TEST_F(RosterWriteRights, TheTeachersOwnClassesAreWritten)
{
    // One recorder for both forms, so that the loop at the end sees every message of the test.
    UiRecorder ui;
    {
        frmsts sts;
        pickAll(sts);
        BoundGrid *s = sts.grid;
        setClipboardText(u("改名\r\n"));
        selectBlock(s, rowOf(s, StsCol::Cls, 1, StsCol::Num, 1), StsCol::Stname, rowOf(s, StsCol::Cls, 1, StsCol::Num, 1),
                    StsCol::Stname);
        sts.mnu_Paste_Click();
        EXPECT_EQ(scalar(u("SELECT stname FROM tXNCN WHERE Grade=? AND cls=1 AND num=1"), {grade}), u("改名"));
        // Two values side by side fill class and number in one paste: number 2 of class 1 becomes
        // number 9 of class 2.
        setClipboardText(u("2\t9\r\n"));
        selectBlock(s, rowOf(s, StsCol::Cls, 1, StsCol::Num, 2), StsCol::Cls, rowOf(s, StsCol::Cls, 1, StsCol::Num, 2),
                    StsCol::Num);
        sts.mnu_Paste_Click();
        EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE Grade=? AND cls=2 AND num=9"), {grade}), 1);
        // A student whose scores are the teacher's 语文 alone.
        const QVariant id = s->value(rowOf(s, StsCol::Cls, 1, StsCol::Num, 3), StsCol::Id);
        {
            // Without this the deletion would be refused for the eight other subjects' scores.
            const AsAdministrator admin;
            for (const QString &subject : kOtherSubjects)
                gDB.exec(u("UPDATE tHSR SET [%1]=NULL WHERE ID=?").arg(subject), {id});
        }
        s->setCurrentCell(rowOf(s, StsCol::Cls, 1, StsCol::Num, 3), StsCol::Stname);
        ui.answers = {MsgResult::Yes};
        sts.cmddel_Click();
        // Of three students, one was moved to class 2 and one deleted, which leaves the renamed
        // one.
        EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE Grade=? AND cls=1"), {grade}), 1);
        sts.lstClss->setCurrentRow(itemsOf(sts.lstClss).indexOf(u("2班")));
        RecordsetModel *sm = s->model();
        sm->setData(sm->index(sm->rowCount() - 1, StsCol::Num), u("9"), Qt::EditRole);
        // Typing the number into the blank last line adds a new blank line below it, so the row
        // being entered is now the last but one. Its class is not typed: it comes from 2班 picked
        // in the list.
        sm->setData(sm->index(sm->rowCount() - 2, StsCol::Stname), u("插班生"), Qt::EditRole);
        s->commit();
        EXPECT_EQ(scalar(u("SELECT cls FROM tXNCN WHERE Grade=? AND stname='插班生'"), {grade}), 2);
    }
    {
        frmSubOrMasterTeacher te;
        const int teCls = columnOf(te.grid, u("班级")), teChinese = columnOf(te.grid, u("语文老师"));
        setClipboardText(u("新老师\r\n"));
        selectBlock(te.grid, rowOf(te.grid, teCls, 1), teChinese, rowOf(te.grid, teCls, 1), teChinese);
        te.mnu_paste_Click();
        EXPECT_EQ(scalar(u("SELECT 语文 FROM tte WHERE Grade=? AND cls=1"), {grade}), u("新老师"));
        // Class 2 has no teacher in the subjects outside the rights, so its whole row may go.
        te.grid->setCurrentCell(rowOf(te.grid, teCls, 2), teChinese);
        ui.answers = {MsgResult::Yes};
        te.cmdDel_Click();
        EXPECT_EQ(scalar(u("SELECT count(*) FROM tte WHERE Grade=? AND cls=2"), {grade}), 0);
    }
    for (const QString &text : ui.texts())
        EXPECT_FALSE(text.contains(u("权限"))) << text.toStdString();
}

// The teacher table's workbook import (its button passes the user's rights)
// replaces the teacher's own classes only: the file's row of another class is listed as not imported, and that
// class keeps its row.
TEST_F(RosterWriteRights, TheTeacherImportLeavesOtherClassesAlone)
{
    UiRecorder ui;
    ui.answers = {MsgResult::No};
    const QString file = folder.file(u("teachers.xlsx"));
    // Exported before the names are changed: the file holds 班主任1 to 班主任3 while the table will hold
    // 改过, so each class shows afterwards whether the import reached it.
    ASSERT_FALSE(exportTeToExcel(file, year, u("高一年")).isEmpty());
    {
        const AsAdministrator admin;
        gDB.exec(u("UPDATE tte SET 班主任='改过'"));
    }
    const QString sheet = WorkbookReader::open(file).sheetNames().value(0);
    const auto result = importTeFromExcel(year, u("高一年"), file, sheet, {}, WriteRights());
    ASSERT_TRUE(result);
    EXPECT_EQ(gDB.rows(u("SELECT cls, 班主任 FROM tte WHERE Grade=? ORDER BY cls"), {grade}),
              (std::vector<QVariantList>{{1, u("班主任1")}, {2, u("班主任2")}, {3, u("改过")}}));
    EXPECT_EQ(result->rowsImported, 2);
    ASSERT_EQ(result->refused.size(), 1u);
    // Counted as a row of the sheet: the heading is row 1 and the classes 1 to 3 follow, so class
    // 3 is in row 4.
    EXPECT_EQ(result->refused.front().row, 4);
    EXPECT_EQ(result->refused.front().cause, refusedText("3班"));

    // Another grade is refused whole.
    const QByteArray before = databaseHash();
    // The same file under a grade the teacher does not hold gives no result at all, instead of a
    // list of refused rows.
    EXPECT_FALSE(importTeFromExcel(year, u("初一年"), file, sheet, {}, WriteRights()));
    EXPECT_EQ(ui.last(), refusedText("初一年"));
    EXPECT_EQ(databaseHash(), before);
}

// A teacher cell is its class's and its subject's: on the teacher's own
// class the 数学 teacher is locked, as on the settings page, and neither a
// paste nor a deletion reaches it.
TEST_F(RosterWriteRights, TeacherCellsOfSubjectsOutsideTheRightsAreLeftAlone)
{
    {
        const AsAdministrator admin;
        // SetUp names no 数学 teacher. Without one, the row would hold nothing outside the rights
        // and its deletion would be allowed.
        gDB.exec(u("UPDATE tte SET 数学='赵强' WHERE Grade=? AND cls=1"), {grade});
    }
    frmSubOrMasterTeacher te;
    const int teCls = columnOf(te.grid, u("班级")), teChinese = columnOf(te.grid, u("语文老师")),
              teMaths = columnOf(te.grid, u("数学老师"));
    ASSERT_GE(teMaths, 0);
    RecordsetModel *tm = te.grid->model();
    const int t1 = rowOf(te.grid, teCls, 1);
    EXPECT_TRUE(tm->flags(tm->index(t1, teChinese)) & Qt::ItemIsEditable);
    EXPECT_FALSE(tm->flags(tm->index(t1, teMaths)) & Qt::ItemIsEditable);
    EXPECT_EQ(tm->data(tm->index(t1, teMaths), Qt::BackgroundRole).value<QBrush>().color(), tm->lockedColor);

    struct Case {
        const char *path;
        std::function<void()> act;
        QString message;
    };
    // The paste is judged cell by cell and still writes 语文; a deletion takes the whole row, so one
    // 数学 teacher is enough to stop it.
    const std::vector<Case> cases = {
        {"粘贴数据 over 语文 and 数学",
         [&] {
             setClipboardText(u("语文新\t数学新\r\n"));
             selectBlock(te.grid, t1, teChinese, t1, teMaths);
             te.mnu_paste_Click();
         },
         leftAloneText("数学", 1)},
        {"删除 the row holding a 数学 teacher",
         [&] {
             te.grid->setCurrentCell(t1, teChinese);
             te.cmdDel_Click();
         },
         refusedText("数学")},
        {"the Delete key", [&] { pressDelete(te.grid, t1); }, leftAloneText("数学", 1, "行")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        UiRecorder ui;
        // Only this cell and the row's existence are compared, not the whole database, because the
        // paste rightly changes the 语文 cell.
        const QVariant maths = scalar(u("SELECT 数学 FROM tte WHERE Grade=? AND cls=1"), {grade});
        c.act();
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.texts().front(), c.message);
        EXPECT_EQ(scalar(u("SELECT 数学 FROM tte WHERE Grade=? AND cls=1"), {grade}), maths);
        EXPECT_EQ(scalar(u("SELECT count(*) FROM tte WHERE Grade=? AND cls=1"), {grade}), 1);
    }
    // The paste wrote the 语文 teacher beside the 数学 one it left.
    EXPECT_EQ(scalar(u("SELECT 语文 FROM tte WHERE Grade=? AND cls=1"), {grade}), u("语文新"));
}
