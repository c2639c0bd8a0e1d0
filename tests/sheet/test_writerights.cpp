#include "RightsSchool.h"
#include "FixtureKey.h"
#include "SheetFixture.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "sheet/ScoreGridWrites.h"
#include "sheet/frmAutoTianChong.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmDelTestt.h"
#include "sheet/frmFindandReplace.h"
#include "shell/CommandRegistry.h"
#include "shell/WriteRights.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace {

// A teacher of 高一年 classes 1 and 2, 语文 only, before the whole grade of
// 期末考 under 所有班级: class 3's rows are shown, but not the teacher's.
struct WriteRightsSheet : SheetFixture {
    int chinese = -1, math = -1;
    int grade = 0;

    void SetUp() override
    {
        SheetFixture::SetUp();
        gDB.close();
        copyTemplate(rightsSchool(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        registerSheetCommands();
        setClipboardText(QString());
        grade = getGcode(u("高一年"));
        // Scores to find and replace: 语文 62 in class 3 only, 61 elsewhere.
        gDB.exec(u("UPDATE tHSR SET 语文='61', 数学='50'"));
        gDB.exec(u("UPDATE tHSR SET 语文='62' WHERE cls=3"));
        loginAs(u("张老师"), teacherRights());
    }
    void open(frmmain &w)
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("高一年")));
        ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("所有班级")));
        chinese = w.grid->columnIndex(u("语文"));
        math = w.grid->columnIndex(u("数学"));
        // Shown, as the column dialog may show it, but still not the user's.
        w.grid->column(math).visible = true;
        w.grid->applyColumns();
        ASSERT_EQ(w.grid->model()->storedRowCount(), 9);
    }
    static int rowOf(frmmain &w, int cls, int num)
    {
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            if (w.grid->text(r, ScoreCol::Cls) == QString::number(cls) && w.grid->text(r, ScoreCol::Num) == QString::number(num))
                return r;
        return -1;
    }
    static void select(frmmain &w, int top, int left, int bottom, int right)
    {
        auto *m = w.grid->model();
        w.grid->view()->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    static void selectRows(frmmain &w, int top, int bottom)
    {
        auto *m = w.grid->model();
        w.grid->view()->selectionModel()->select(QItemSelection(m->index(top, 0), m->index(bottom, 0)),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QVariant score(int cls, int num, const char *subject)
    {
        return scalar(u("SELECT [%1] FROM tHSR WHERE Grade=? AND TestT='期末考' AND cls=? AND num=?").arg(u(subject)),
                      {grade, cls, num});
    }
    int students(int cls)
    {
        return scalar(u("SELECT count(*) FROM tXNCN WHERE Grade=? AND cls=?"), {grade, cls}).toInt();
    }
};

} // namespace

TEST_F(WriteRightsSheet, RowsOfClassesOutsideTheRightsAreReadOnlyInTheLockedColour)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    RecordsetModel *m = w.grid->model();
    const int mine = rowOf(w, 1, 1), other = rowOf(w, 3, 1);
    EXPECT_TRUE(m->flags(m->index(mine, chinese)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(other, chinese)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(other, ScoreCol::Stname)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->data(m->index(other, ScoreCol::Stname), Qt::BackgroundRole).value<QBrush>().color(), m->lockedColor);
    EXPECT_FALSE(m->data(m->index(mine, ScoreCol::Stname), Qt::BackgroundRole).isValid());
    // The new-row line stays open for the teacher's own students.
    EXPECT_TRUE(m->flags(m->index(m->rowCount() - 1, ScoreCol::Stname)) & Qt::ItemIsEditable);
    EXPECT_EQ(typeInto(w, other, chinese, u("99")), u("<no editor>"));
    EXPECT_TRUE(ui.messages.empty());
}

// A stored row without a class is the grade's: locked, in the locked
// colour, for a teacher of some of its classes, as his other outside rows
// are; the teacher of every class of the grade writes it.
TEST_F(WriteRightsSheet, ARowWithoutAClassIsLockedForATeacherOfSomeClasses)
{
    {
        const AsAdministrator admin;
        for (const char *table : {"tXNCN", "tHSR"})
            gDB.exec(u("UPDATE %1 SET cls=NULL WHERE Grade=? AND cls=3 AND num=3").arg(u(table)), {grade});
    }
    loginAs(u("王老师"), allClassesRights());
    for (const bool allClasses : {false, true}) {
        SCOPED_TRACE(allClasses ? "王老师" : "张老师");
        gstrUser = allClasses ? u("王老师") : u("张老师");
        gstrAuthority = allClasses ? allClassesRights() : teacherRights();
        UiRecorder ui;
        frmmain w;
        open(w);
        RecordsetModel *m = w.grid->model();
        int classless = -1;
        for (int r = 0; r < m->storedRowCount(); ++r)
            if (w.grid->text(r, ScoreCol::Cls).isEmpty())
                classless = r;
        ASSERT_GE(classless, 0);
        EXPECT_EQ(bool(m->flags(m->index(classless, chinese)) & Qt::ItemIsEditable), allClasses);
        const QVariant colour = m->data(m->index(classless, ScoreCol::Stname), Qt::BackgroundRole);
        EXPECT_EQ(colour.isValid() && colour.value<QBrush>().color() == m->lockedColor, !allClasses);
        // The new-row line stays open.
        EXPECT_TRUE(m->flags(m->index(m->rowCount() - 1, ScoreCol::Stname)) & Qt::ItemIsEditable);
        if (!allClasses) {
            EXPECT_EQ(typeInto(w, classless, chinese, u("99")), u("<no editor>"));
        }
        EXPECT_TRUE(ui.messages.empty());
        if (!allClasses) {
            // Pasted onto, the row is left alone in the words of his other
            // outside rows, not asked for a class.
            const QString before = w.grid->text(classless, chinese);
            setClipboardText(u("77\r\n"));
            select(w, classless, chinese, classless, chinese);
            w.runMenuItem(u("mnu_Paste"));
            EXPECT_EQ(ui.texts(), QStringList{leftAloneText("没有班级的学生", 1) + u("\r\n没有粘贴任何单元格。")});
            EXPECT_EQ(w.grid->text(classless, chinese), before);
            // 删除记录 is refused in the same words before it asks to confirm.
            ui.messages.clear();
            const int rows = m->storedRowCount();
            w.grid->setCurrentCell(classless, ScoreCol::Stname);
            w.runMenuItem(u("mnu_DelRecord"));
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.last().startsWith(u("用户--张老师的权限不够"))) << ui.last().toStdString();
            EXPECT_TRUE(ui.last().contains(u("没有班级的学生"))) << ui.last().toStdString();
            EXPECT_EQ(m->storedRowCount(), rows);
            // The Delete key names them so too, never a table.
            ui.messages.clear();
            selectRows(w, classless, classless);
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(w.grid->view(), &del);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.last().contains(u("没有班级的学生不在其权限之内")) && !ui.last().contains(u("数据表")))
                << ui.last().toStdString();
            EXPECT_EQ(m->storedRowCount(), rows);
        }
    }
}

// Each writing path, tried on what lies outside the rights: the user is told
// what and how much, and the database is as it was.
TEST_F(WriteRightsSheet, EveryWritingPathLeavesWhatIsOutsideTheRightsAlone)
{
    struct Case {
        const char *path;
        std::function<void(WriteRightsSheet &, frmmain &)> act;
        QString message;
        std::function<void(WriteRightsSheet &)> prepare = nullptr; // before the hash is taken
        // The same for a teacher of every class of the grade; empty where
        // that teacher may write.
        QString allClasses = {};
    };
    // A many-cell write ends its list with how many cells it wrote.
    const QString nonePasted = u("\r\n没有粘贴任何单元格。"), noneFilled = u("\r\n没有填充任何单元格!");
    const QString noneReplaced = u("\r\n没有替换任何单元格。");
    const std::vector<Case> cases = {
        {"粘贴: a class outside",
         [](WriteRightsSheet &t, frmmain &w) {
             setClipboardText(u("77\r\n78\r\n"));
             select(w, rowOf(w, 3, 1), t.chinese, rowOf(w, 3, 2), t.chinese);
             w.runMenuItem(u("mnu_Paste"));
         },
         leftAloneText("3班", 2) + nonePasted},
        {"粘贴: a subject outside",
         [](WriteRightsSheet &t, frmmain &w) {
             setClipboardText(u("61\t77\r\n"));
             select(w, rowOf(w, 1, 1), t.chinese, rowOf(w, 1, 1), t.math);
             w.runMenuItem(u("mnu_Paste"));
         },
         leftAloneText("数学", 1) + nonePasted, nullptr, forAllClasses(leftAloneText("数学", 1) + nonePasted)},
        {"粘贴: moving a student into a class outside",
         [](WriteRightsSheet &, frmmain &w) {
             setClipboardText(u("3\r\n"));
             select(w, rowOf(w, 1, 1), ScoreCol::Cls, rowOf(w, 1, 1), ScoreCol::Cls);
             w.runMenuItem(u("mnu_Paste"));
         },
         leftAloneText("3班", 1) + nonePasted},
        {"向下填充",
         [](WriteRightsSheet &t, frmmain &w) {
             select(w, rowOf(w, 3, 1), t.chinese, rowOf(w, 3, 3), t.chinese);
             w.runMenuItem(u("mnu_DownApplend"));
         },
         leftAloneText("3班", 2) + noneFilled},
        {"向上填充",
         [](WriteRightsSheet &t, frmmain &w) {
             select(w, rowOf(w, 3, 1), t.chinese, rowOf(w, 3, 3), t.chinese);
             w.runMenuItem(u("mnu_UpApplend"));
         },
         leftAloneText("3班", 2) + noneFilled},
        {"自动填充",
         [](WriteRightsSheet &t, frmmain &w) {
             w.grid->setCurrentCell(0, t.chinese);
             w.grid->view()->selectionModel()->clearSelection();
             frmAutoTianChong d(w);
             d.cmbFlds->setCurrentText(u("语文"));
             d.txtStartRow->setText(QString::number(rowOf(w, 3, 1) + 1));
             d.txtEndRow->setText(QString::number(rowOf(w, 3, 3) + 1));
             d.txtStartValue->setText(u("80"));
             d.checkTihuan->setChecked(true);
             d.CmdOK_Click();
         },
         leftAloneText("3班", 3) + noneFilled},
        {"全部替换",
         [](WriteRightsSheet &, frmmain &w) {
             // Only class 3 holds 62.
             frmFindandReplace d(w);
             d.cmbFindField->setCurrentText(u("语文"));
             d.txtFind->setText(u("62"));
             d.txtReplace->setText(u("70"));
             d.cmdReplaceall_Click();
         },
         leftAloneText("3班", 3) + noneReplaced},
        {"删除记录",
         [](WriteRightsSheet &, frmmain &w) {
             w.grid->setCurrentCell(rowOf(w, 3, 2), ScoreCol::Stname);
             w.runMenuItem(u("mnu_DelRecord"));
         },
         // The row goes with every subject's score it holds.
         refusedText("3班、政治、数学、英语、物理、化学、历史、地理、生物"), nullptr,
         forAllClasses(refusedText("政治、数学、英语、物理、化学、历史、地理、生物"))},
        {"typing a class outside",
         [](WriteRightsSheet &, frmmain &w) {
             typeInto(w, rowOf(w, 1, 2), ScoreCol::Cls, u("3"));
             w.grid->setCurrentCell(rowOf(w, 2, 1), ScoreCol::Stname);
         },
         refusedText("3班")},
        {"成绩录入: generating every class's rows",
         [](WriteRightsSheet &t, frmmain &w) {
             w.runMenuItem(u("mnu_Scoresinput"));
             EXPECT_EQ(t.scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND cls=3"), {t.grade}).toInt(), 2);
         },
         refusedText("3班"),
         // A student of class 3 without a score row: generating would add it.
         [](WriteRightsSheet &t) {
             const AsAdministrator admin;
             gDB.exec(u("DELETE FROM tHSR WHERE Grade=? AND cls=3 AND num=3"), {t.grade});
         }},
        {"删除考试成绩 of another grade",
         [](WriteRightsSheet &t, frmmain &) {
             frmDelTestt d(t.year, u("上学期"), u("初一年"), nullptr);
             d.lstTestt->findItems(u("期末考"), Qt::MatchExactly).front()->setSelected(true);
             d.cmddel_Click();
         },
         refusedText("初一年、3班、政治、数学、英语、物理、化学、历史、地理、生物"), nullptr,
         forAllClasses(refusedText("初一年、政治、数学、英语、物理、化学、历史、地理、生物"))},
        {"删除考试成绩 of the teacher's grade: class 3 and the other subjects go with it",
         [](WriteRightsSheet &t, frmmain &) {
             frmDelTestt d(t.year, u("上学期"), u("高一年"), nullptr);
             d.lstTestt->findItems(u("期末考"), Qt::MatchExactly).front()->setSelected(true);
             d.cmddel_Click();
         },
         refusedText("3班、政治、数学、英语、物理、化学、历史、地理、生物"), nullptr,
         forAllClasses(refusedText("政治、数学、英语、物理、化学、历史、地理、生物"))},
        {"删除班级 of the teacher's class: the other subjects' scores go with it",
         [](WriteRightsSheet &t, frmmain &) {
             frmDelSelCls d(t.year, u("高一年"), nullptr);
             d.lstCls->setTicked({u("2班")});
             d.cmddel_Click();
         },
         refusedText("政治、数学、英语、物理、化学、历史、地理、生物"), nullptr,
         forAllClasses(refusedText("政治、数学、英语、物理、化学、历史、地理、生物"))},
        {"删除科目 数学 from the grid: every grade's scores of it",
         [](WriteRightsSheet &t, frmmain &w) {
             w.gColindex = qint16(t.math);
             w.mnu_DelSub_Click();
         },
         refusedText("初一年、3班、数学"), nullptr, forAllClasses(refusedText("初一年、数学"))},
        {"删除班级 outside",
         [](WriteRightsSheet &t, frmmain &) {
             frmDelSelCls d(t.year, u("高一年"), nullptr);
             d.lstCls->setTicked({u("2班"), u("3班")});
             d.cmddel_Click();
         },
         refusedText("3班、政治、数学、英语、物理、化学、历史、地理、生物"), nullptr,
         forAllClasses(refusedText("政治、数学、英语、物理、化学、历史、地理、生物"))},
    };
    // 王老师 may write every class of 高一年, and 语文 only.
    loginAs(u("王老师"), allClassesRights());
    for (const bool allClasses : {true, false}) {
        gstrUser = allClasses ? u("王老师") : u("张老师");
        gstrAuthority = allClasses ? allClassesRights() : teacherRights();
        frmmain w;
        open(w);
        for (const Case &c : cases) {
            const QString message = allClasses ? c.allClasses : c.message;
            if (message.isEmpty())
                continue;
            SCOPED_TRACE(std::string(c.path) + (allClasses ? " / 王老师" : " / 张老师"));
            UiRecorder ui;
            if (c.prepare)
                c.prepare(*this);
            w.grid->refresh();
            const QByteArray before = databaseHash();
            c.act(*this, w);
            EXPECT_EQ(databaseHash(), before);
            // The first error the user sees (a question may come before it).
            const auto error = std::find_if(ui.messages.begin(), ui.messages.end(),
                                            [](const Message &m) { return m.icon == MsgIcon::Error; });
            ASSERT_NE(error, ui.messages.end());
            EXPECT_EQ(error->text, message);
            // Nothing claims success.
            for (const QString &text : ui.texts())
                EXPECT_FALSE(text.contains(u("成功")) || text.contains(u("被替换"))) << text.toStdString();
        }
    }
}

// The Delete key over several chosen rows asks the rights question of each:
// the rows outside are named with their students and stay, every other one
// goes without a question; the roll stays as it was.
TEST_F(WriteRightsSheet, TheDeleteKeyAsksAboutEveryChosenRow)
{
    const QString others = u("政治、数学、英语、物理、化学、历史、地理、生物");
    struct Case {
        const char *what;
        QString user, rights;
        QList<std::pair<int, int>> chosen;  // class and number
        QString outside;                    // what the refusal names
        QList<std::pair<int, int>> skipped; // named, top down
        QList<std::pair<int, int>> deleted;
    };
    const Case cases[] = {
        {"王老师: 3.1 holds other subjects, 1.1 is his",
         u("王老师"),
         allClassesRights(),
         {{1, 1}, {3, 1}},
         others,
         {{3, 1}},
         {{1, 1}}},
        {"张老师: class 3 is skipped, both of his go",
         u("张老师"),
         teacherRights(),
         {{1, 1}, {3, 1}, {2, 1}},
         u("3班、") + others,
         {{3, 1}},
         {{1, 1}, {2, 1}}},
        {"张老师: every chosen row outside",
         u("张老师"),
         teacherRights(),
         {{3, 1}, {3, 2}},
         u("3班、") + others,
         {{3, 1}, {3, 2}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on the school as it was; rows of classes 1 and 2 hold
        // 语文 alone: the teachers' to delete.
        {
            const AsAdministrator admin;
            gDB.close();
            copyTemplate(rightsSchool(), dbPath);
            gDB.open(dbPath, FixtureKey::key());
            gDB.exec(u("UPDATE tHSR SET 语文='61', 数学='50'"));
            for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
                if (r[0].toString() != u("语文") && gDB.hasColumn(u("tHSR"), r[0].toString()))
                    gDB.exec(u("UPDATE tHSR SET [%1]=NULL WHERE Grade=? AND cls IN (1,2)").arg(r[0].toString()),
                             {grade});
        }
        loginAs(c.user, c.rights);
        UiRecorder ui{UiRecorder::Strict};
        frmmain w;
        open(w);
        const auto label = [&](std::pair<int, int> at) {
            const int r = rowOf(w, at.first, at.second);
            return u("%1班%2号").arg(at.first).arg(at.second) + w.grid->text(r, ScoreCol::Stname);
        };
        QStringList expected;
        if (!c.skipped.isEmpty()) {
            QStringList names;
            for (const auto &at : c.skipped)
                names << label(at);
            expected << u("用户--%1的权限不够，请与系统管理员联系!（%2不在其权限之内）\r\n以下%"
                          "3名学生的成绩记录没有删除:\r\n")
                                .arg(c.user, c.outside)
                                .arg(names.size())
                            + names.join(u("\r\n"));
        }
        QList<int> rows;
        for (const auto &at : c.chosen)
            rows << rowOf(w, at.first, at.second);
        const int before = w.grid->model()->storedRowCount();
        const auto roll = gDB.rows(u("SELECT rowid,* FROM tXNCN ORDER BY rowid"));
        w.delChosenScoreRecords(rows);
        EXPECT_EQ(ui.texts(), expected);
        EXPECT_EQ(w.grid->model()->storedRowCount(), before - c.deleted.size());
        for (const auto &at : c.chosen)
            EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND TestT='期末考' AND cls=? AND num=?"),
                             {grade, at.first, at.second})
                          .toInt(),
                      c.deleted.contains(at) ? 0 : 1)
                << at.first << "." << at.second;
        EXPECT_EQ(gDB.rows(u("SELECT rowid,* FROM tXNCN ORDER BY rowid")), roll);
        w.releaseGrid();
    }
}

// The same teacher's own class and subject go through every path.
TEST_F(WriteRightsSheet, TheTeachersOwnClassAndSubjectAreWrittenOnEveryPath)
{
    UiRecorder ui;
    frmmain w;
    open(w);

    setClipboardText(u("71\r\n72\r\n"));
    select(w, rowOf(w, 1, 1), chinese, rowOf(w, 1, 2), chinese);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(score(1, 1, "语文"), u("71"));
    EXPECT_EQ(score(1, 2, "语文"), u("72"));

    select(w, rowOf(w, 1, 1), chinese, rowOf(w, 1, 3), chinese);
    w.runMenuItem(u("mnu_DownApplend"));
    EXPECT_EQ(score(1, 3, "语文"), u("71"));
    select(w, rowOf(w, 1, 1), chinese, rowOf(w, 1, 3), chinese);
    w.runMenuItem(u("mnu_UpApplend"));
    EXPECT_EQ(score(1, 1, "语文"), u("71"));

    {
        frmAutoTianChong d(w);
        d.cmbFlds->setCurrentText(u("语文"));
        d.txtStartRow->setText(QString::number(rowOf(w, 1, 1) + 1));
        d.txtEndRow->setText(QString::number(rowOf(w, 1, 3) + 1));
        d.txtStartValue->setText(u("80"));
        d.checkTihuan->setChecked(true);
        d.CmdOK_Click();
        EXPECT_EQ(ui.last(), u("成功填充3个单元格!谢谢!"));
    }
    EXPECT_EQ(score(1, 2, "语文"), u("80"));

    // Of 61 only class 2's three are left now.
    {
        frmFindandReplace d(w);
        d.cmbFindField->setCurrentText(u("语文"));
        d.txtFind->setText(u("61"));
        d.txtReplace->setText(u("66"));
        d.cmdReplaceall_Click();
    }
    EXPECT_EQ(score(2, 1, "语文"), u("66"));
    EXPECT_EQ(score(3, 1, "语文"), u("62"));
    EXPECT_EQ(ui.last(), u("字段[语文]有3个单元被替换.谢谢!"));

    // Typing, and moving a student between the teacher's own classes.
    typeInto(w, rowOf(w, 1, 3), chinese, u("93"));
    w.grid->setCurrentCell(rowOf(w, 2, 1), ScoreCol::Stname);
    EXPECT_EQ(score(1, 3, "语文"), u("93"));
    const int messages = int(ui.messages.size());
    typeInto(w, rowOf(w, 1, 3), ScoreCol::Cls, u("2"));
    w.grid->setCurrentCell(0, ScoreCol::Stname);
    EXPECT_EQ(scalar(u("SELECT cls FROM tHSR WHERE Grade=? AND TestT='期末考' AND 语文='93'"), {grade}), 2);
    EXPECT_EQ(int(ui.messages.size()), messages);

    // Deleting: a record, rows by the Delete key, a class, the grade's exam.
    // A row goes whole: once its scores are of 语文 alone, it is the teacher's.
    {
        const AsAdministrator admin;
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
            if (r[0].toString() != u("语文") && gDB.hasColumn(u("tHSR"), r[0].toString()))
                gDB.exec(u("UPDATE tHSR SET [%1]=NULL WHERE Grade=? AND cls IN (1,2)").arg(r[0].toString()), {grade});
    }
    const int classOne = students(1);
    w.grid->setCurrentCell(rowOf(w, 1, 1), ScoreCol::Stname);
    w.runMenuItem(u("mnu_DelRecord"));
    EXPECT_EQ(students(1), classOne - 1);
    const int rowsBefore = w.grid->model()->storedRowCount();
    selectRows(w, rowOf(w, 2, 1), rowOf(w, 2, 1));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.grid->view(), &del);
    EXPECT_EQ(w.grid->model()->storedRowCount(), rowsBefore - 1);
    w.releaseGrid();
    {
        frmDelSelCls d(year, u("高一年"), nullptr);
        d.lstCls->setTicked({u("2班")});
        d.cmddel_Click();
        EXPECT_EQ(ui.last(), u("成功删除!"));
    }
    EXPECT_EQ(students(2), 0);
    EXPECT_GT(students(3), 0);
}

// A paste from one cell runs to the last shown column; what the clipboard
// holds past it is named, not dropped without a word.
TEST_F(WriteRightsSheet, APastePastTheLastShownColumnNamesWhatWasNotPasted)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    // As the teacher sees it: no column after 语文.
    for (int c = 0; c < w.grid->columnCount(); ++c)
        if (w.grid->displayIndex(c) > w.grid->displayIndex(chinese))
            w.grid->column(c).visible = false;
    w.grid->applyColumns();
    setClipboardText(u("71\t72\r\n73\t\r\n"));
    select(w, rowOf(w, 1, 1), chinese, rowOf(w, 1, 1), chinese);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(score(1, 1, "语文"), u("71"));
    EXPECT_EQ(score(1, 2, "语文"), u("73"));
    EXPECT_EQ(score(1, 1, "数学"), u("50"));
    EXPECT_EQ(ui.texts(), QStringList{u("剪贴板的第2列在表格的最后一列之外，1个单元格没有粘贴。")});
}

// With all rights nothing is locked and nothing is counted.
TEST_F(WriteRightsSheet, AllRightsLockNoRow)
{
    gstrUser = u("管理员");
    gstrAuthority.clear();
    UiRecorder ui;
    frmmain w;
    open(w);
    RecordsetModel *m = w.grid->model();
    EXPECT_TRUE(m->flags(m->index(rowOf(w, 3, 1), ScoreCol::Stname)) & Qt::ItemIsEditable);
    setClipboardText(u("77\t78\r\n"));
    select(w, rowOf(w, 3, 1), chinese, rowOf(w, 3, 1), math);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(score(3, 1, "语文"), u("77"));
    EXPECT_EQ(score(3, 1, "数学"), u("78"));
    EXPECT_TRUE(ui.messages.empty());
}

// 刷新班级 puts back the class shown; a class the user may not pick (the
// window showed it before he logged in) is refused naming it, as every
// refusal names what lies outside, and the whole grade stays shown.
TEST_F(WriteRightsSheet, TheClassRefreshNamesTheClassOutside)
{
    gstrUser = u("管理员");
    gstrAuthority.clear();
    frmmain w;
    open(w);
    ASSERT_TRUE(w.choose(w.cmbcls, u("3班")));
    ASSERT_EQ(w.cmbcls->currentText(), u("3班"));
    gstrUser = u("张老师");
    gstrAuthority = u("*18*") + teacherRights();
    UiRecorder ui(UiRecorder::Strict);
    const QByteArray before = databaseHash();
    w.runMenuItem(u("mnu_Refresh"));
    EXPECT_EQ(ui.texts(), QStringList{refusedText("3班")});
    EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
    EXPECT_EQ(databaseHash(), before);
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_EQ(w.grid->model()->storedRowCount(), 9);

    // His own class is put back without a word.
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    ui.messages.clear();
    w.runMenuItem(u("mnu_Refresh"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.cmbcls->currentText(), u("2班"));
}

// 重新生成 makes the exam's rows of every class: a user who does not hold
// them all is refused at each door before he is asked, naming the class,
// and nothing changes; a teacher of every class of the grade is asked.
TEST_F(WriteRightsSheet, RegeneratingIsRefusedBeforeItIsAsked)
{
    // A student of class 3 without a score row: generating would add it.
    {
        const AsAdministrator admin;
        gDB.exec(u("INSERT INTO tXNCN(ID, Year, Grade, cls, num, StName) VALUES (90001, ?, ?, 3, 4, '转学生')"),
                 {year, grade});
    }
    const std::pair<const char *, std::function<void(frmmain &)>> doors[] = {
        {"通用成绩录入", [](frmmain &w) { w.runMenuItem(u("mnu_Scoresinput")); }},
        {"重新生成成绩", [](frmmain &w) { w.runMenuItem(u("mnu_RegenScores")); }},
        {"生成成绩记录", [](frmmain &w) { w.runToolButton(10); }},
    };
    for (const auto &[door, run] : doors) {
        SCOPED_TRACE(door);
        frmmain w;
        open(w);
        UiRecorder ui(UiRecorder::Strict); // a question would throw
        const QByteArray before = databaseHash();
        run(w);
        EXPECT_EQ(ui.texts(), QStringList{refusedText("3班")});
        EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
        EXPECT_EQ(databaseHash(), before);
    }
    loginAs(u("王老师"), allClassesRights());
    frmmain w;
    open(w);
    UiRecorder ui(UiRecorder::Strict);
    ui.answers = {MsgResult::No};
    w.runMenuItem(u("mnu_Scoresinput"));
    EXPECT_EQ(ui.texts(), QStringList{u("您将重新生成高一年期末考成绩记录吗?")});
}

// A student without a class is one case whether his class is stored as
// Null or as 0: typing, fill, paste, auto fill and replace write his score
// for the administrator and the teacher of every class of the grade, with
// no word of a class, and a teacher of some classes leaves both rows alike,
// named as students without a class, never as "0班".
TEST_F(WriteRightsSheet, EveryCellWriterHoldsTheStudentsWithoutAClassOfTheWholeGradeTeacher)
{
    {
        const AsAdministrator admin;
        for (const char *table : {"tXNCN", "tHSR"}) {
            gDB.exec(u("UPDATE %1 SET cls=NULL WHERE Grade=? AND cls=2 AND num=3").arg(u(table)), {grade});
            gDB.exec(u("UPDATE %1 SET cls=0 WHERE Grade=? AND cls=3 AND num=3").arg(u(table)), {grade});
        }
    }
    const QString classTeacher = u("*5**7**8**9**10**19**20**21**22*+高一年+班1班+语文");
    const struct User {
        const char *name;
        QString rights; // empty: the administrator
        bool holds;
    } users[] = {{"管理员", QString(), true},
                 {"王老师", allClassesRights(), true},
                 {"张老师", teacherRights(), false},
                 {"赵老师", classTeacher, false}};
    const struct Stored {
        const char *name;
        const char *where;
        const char *cls; // the row's class as the grid shows it
    } kinds[] = {{"班级为空", "cls IS NULL", ""}, {"班级为0", "cls=0", "0"}};
    const struct Door {
        const char *name;
        std::function<void(WriteRightsSheet &, frmmain &, int row)> act;
        const char *none; // the last line where nothing was written; null: nothing is said
    } doors[] = {
        {"输入",
         [](WriteRightsSheet &t, frmmain &w, int row) {
             typeInto(w, row, t.chinese, u("77"));
             w.grid->setCurrentCell(row == 0 ? 1 : 0, ScoreCol::Stname);
         },
         nullptr},
        {"向下填充",
         [](WriteRightsSheet &t, frmmain &w, int row) {
             // From the row above (below, for the first row): it holds 77.
             if (row > 0) {
                 select(w, row - 1, t.chinese, row, t.chinese);
                 w.runMenuItem(u("mnu_DownApplend"));
             } else {
                 select(w, row, t.chinese, row + 1, t.chinese);
                 w.runMenuItem(u("mnu_UpApplend"));
             }
         },
         "没有填充任何单元格!"},
        {"粘贴",
         [](WriteRightsSheet &t, frmmain &w, int row) {
             setClipboardText(u("77\r\n"));
             select(w, row, t.chinese, row, t.chinese);
             w.runMenuItem(u("mnu_Paste"));
         },
         "没有粘贴任何单元格。"},
        {"自动填充",
         [](WriteRightsSheet &t, frmmain &w, int row) {
             w.grid->setCurrentCell(0, t.chinese);
             w.grid->view()->selectionModel()->clearSelection();
             frmAutoTianChong d(w);
             d.cmbFlds->setCurrentText(u("语文"));
             d.txtStartRow->setText(QString::number(row + 1));
             d.txtEndRow->setText(QString::number(row + 1));
             d.txtStartValue->setText(u("77"));
             d.checkTihuan->setChecked(true);
             d.CmdOK_Click();
         },
         "没有填充任何单元格!"},
        {"全部替换",
         [](WriteRightsSheet &, frmmain &w, int) {
             frmFindandReplace d(w);
             d.cmbFindField->setCurrentText(u("语文"));
             d.txtFind->setText(u("63"));
             d.txtReplace->setText(u("77"));
             d.cmdReplaceall_Click();
         },
         "没有替换任何单元格。"},
    };
    const auto refusal = [](const char *name) {
        return u("用户--") + u(name) + u("的权限不够，请与系统管理员联系!（没有班级的学生不在其权限之内）");
    };
    for (const User &user : users) {
        if (user.rights.isEmpty()) {
            gstrUser = u("管理员");
            gstrAuthority.clear();
        } else {
            loginAs(u(user.name), user.rights);
        }
        for (const Stored &kind : kinds) {
            for (const Door &door : doors) {
                SCOPED_TRACE(std::string(door.name) + " / " + kind.name + " / " + user.name);
                const QString id =
                    scalar(u("SELECT ID FROM tHSR WHERE Grade=? AND TestT='期末考' AND %1").arg(u(kind.where)), {grade})
                        .toString();
                {
                    // 63 in the student's row alone, 77 in every other.
                    const AsAdministrator admin;
                    gDB.exec(u("UPDATE tHSR SET 语文=CASE WHEN ID=? THEN '63' ELSE '77' END WHERE Grade=?"),
                             {id, grade});
                }
                UiRecorder ui;
                frmmain w;
                open(w);
                int row = -1;
                for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
                    if (w.grid->text(r, ScoreCol::Id) == id)
                        row = r;
                ASSERT_GE(row, 0);
                ASSERT_EQ(w.grid->text(row, ScoreCol::Cls), u(kind.cls));
                const QByteArray before = databaseHash();
                door.act(*this, w, row);
                if (user.holds) {
                    EXPECT_EQ(scalar(u("SELECT 语文 FROM tHSR WHERE ID=? AND TestT='期末考'"), {id}).toString(),
                              u("77"));
                    for (const Message &m : ui.messages)
                        EXPECT_NE(m.icon, MsgIcon::Error) << m.text.toStdString();
                } else {
                    EXPECT_EQ(databaseHash(), before);
                    if (door.none)
                        EXPECT_EQ(ui.last(), refusal(user.name) + u("\r\n1个单元格没有改动。\r\n") + u(door.none));
                    else
                        EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
                }
            }
        }
    }
}

// A many-cell write that meets rows the grid would not store (a class
// given below 1) writes the others and names each row it left by its
// place, with the grid's own words; those rows keep what they hold.
TEST_F(WriteRightsSheet, AManyCellWriteWritesTheRowsItCanAndNamesEachRowItLeft)
{
    const QString why = u("请您输入班级(正整数),当前记录才能被自动保存");
    const auto place = [this](int cls, int num) {
        return u("%1班 %2号 ").arg(cls).arg(num)
               + scalar(u("SELECT StName FROM tXNCN WHERE Grade=? AND cls=? AND num=?"), {grade, cls, num}).toString();
    };
    const auto classOf = [this](int id) {
        return scalar(u("SELECT cls FROM tHSR WHERE ID=? AND TestT='期末考'"), {id}).toInt();
    };
    const auto idOf = [this](int cls, int num) {
        return scalar(u("SELECT ID FROM tHSR WHERE Grade=? AND TestT='期末考' AND cls=? AND num=?"), {grade, cls, num})
            .toInt();
    };
    const struct Door {
        const char *name;
        std::function<void(WriteRightsSheet &, frmmain &)> act;
        QList<std::pair<int, int>> left; // class and number of the rows left
        QList<std::pair<int, int>> moved; // into class 2
        const char *written;              // the last line
    } doors[] = {
        {"粘贴",
         [](WriteRightsSheet &, frmmain &w) {
             setClipboardText(u("0\r\n2\r\n"));
             select(w, rowOf(w, 1, 1), ScoreCol::Cls, rowOf(w, 1, 2), ScoreCol::Cls);
             w.runMenuItem(u("mnu_Paste"));
         },
         {{1, 1}},
         {{1, 2}},
         "其余1个单元格已粘贴。"},
        {"全部替换",
         [](WriteRightsSheet &, frmmain &w) {
             frmFindandReplace d(w);
             d.cmbFindField->setCurrentText(u("班级"));
             d.txtFind->setText(u("1"));
             d.txtReplace->setText(u("0"));
             d.cmdReplaceall_Click();
         },
         {{1, 1}, {1, 2}, {1, 3}},
         {},
         "没有替换任何单元格。"},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        TearDown();
        SetUp();
        gstrUser = u("管理员");
        gstrAuthority.clear();
        UiRecorder ui;
        frmmain w;
        open(w);
        QStringList named;
        QList<int> leftIds, movedIds;
        for (const auto &[cls, num] : door.left) {
            named << place(cls, num) + u("：") + why;
            leftIds << idOf(cls, num);
        }
        for (const auto &[cls, num] : door.moved)
            movedIds << idOf(cls, num);
        door.act(*this, w);
        EXPECT_EQ(ui.last(), u("以下各行没有保存,所填的单元格没有改动:\r\n") + named.join(u("\r\n")) + u("\r\n")
                                 + u(door.written));
        EXPECT_EQ(ui.messages.size(), 1u) << ui.texts().join(u(" | ")).toStdString();
        for (int id : leftIds)
            EXPECT_EQ(classOf(id), 1);
        for (int id : movedIds)
            EXPECT_EQ(classOf(id), 2);
    }
}
