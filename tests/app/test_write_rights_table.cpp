// The rights table (RightsDrivers.cpp): every command of the registry is a
// writer asked about the user's rights, a reader, or the administrator's,
// each with its reason, so that a command added later must be placed here.
// The writers' doors run as three teachers with part of the rights, and so
// does every door to a stored statistics range or subject column that the
// registry's dialogs show (walked, not listed); every row of every table
// outside each one's rights, and the schema, is as it was afterwards.

#include "RightsDrivers.h"

#include "MenuDialogs.h"
#include "entry/frmScoreZongPingSet.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/StatsRangePanel.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSubs.h"
#include "shell/frmSysSet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

// Every command the program registers is in the table, and the table names
// no command the program does not have.
TEST_F(RightsTable, EveryCommandIsPlacedWithItsReason)
{
    QStringList unplaced, unknown;
    const QStringList commands = registeredCommands();
    for (const QString &c : commands)
        if (!entryOf(c))
            unplaced << c;
    for (const auto &[name, entry] : rightsTable()) {
        if (!commands.contains(name, Qt::CaseInsensitive))
            unknown << name;
        EXPECT_GT(std::strlen(entry.why), 0u) << name.toStdString();
    }
    EXPECT_TRUE(unplaced.isEmpty()) << "commands without a place in the rights table: "
                                    << unplaced.join(u(", ")).toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << "placed but not registered: " << unknown.join(u(", ")).toStdString();
}

// Each writer with a driver or doors to walk, run by each teacher on both
// grades, leaves every row outside that teacher's rights as it was.
TEST_F(RightsTable, WritersLeaveEveryRowOutsideTheRightsAlone)
{
    for (const auto &[name, entry] : rightsTable()) {
        if (entry.writers.empty() && !entry.walked)
            continue;
        ASSERT_EQ(entry.kind, Kind::Writes) << name.toStdString();
        std::vector<Writer> writers = entry.writers;
        if (entry.walked)
            writers.push_back({"统计范围 and 科目", [name](RightsTable &t, const QString &grade) { walkCommand(t, name, grade); }});
        for (const Writer &writer : writers) {
            // A driver that writes nothing for anyone would prove nothing.
            bool wrote = false;
            freshSchool();
            if (writer.prepare)
                writer.prepare(*this, u("高一年"));
            for (const Teacher &teacher : kTeachers)
                for (const char *grade : {"高一年", "高二年"}) {
                    SCOPED_TRACE(name.toStdString() + " " + writer.door + " / " + teacher.name + " / " + grade);
                    loginWithRights(u(teacher.name), u(teacher.rights));
                    const RightsModel rights = RightsModel::current();
                    const QSet<qint64> students = studentsOutside(rights);
                    const QStringList before = outsideRows(rights, students);
                    const QByteArray everything = databaseHash();
                    ui->messages.clear();
                    writer.drive(*this, u(grade));
                    QApplication::processEvents();
                    const QStringList after = outsideRows(rights, students);
                    EXPECT_TRUE(after == before) << changed(before, after).toStdString();
                    wrote = wrote || databaseHash() != everything;
                }
            // A door no teacher here may pass (a subject column goes into
            // every grade, a page of the whole school) shows that it writes
            // by the administrator's run.
            if (!wrote) {
                gstrUser = u("管理员");
                gstrAuthority.clear();
                const QByteArray everything = databaseHash();
                writer.drive(*this, u("高一年"));
                wrote = databaseHash() != everything;
            }
            EXPECT_TRUE(wrote) << name.toStdString() << " " << writer.door << " wrote nothing inside the rights either";
        }
    }
}

namespace {

// The commands whose dialogs are looked at: all but the administrator's
// and those that act at once instead of opening a dialog.
bool opensADialog(const QString &command, const Entry &entry)
{
    return entry.walked || (entry.kind != Kind::Administrator && !actingItems().contains(command, Qt::CaseInsensitive));
}

} // namespace

// The walked doors come from the dialogs the registry's commands open: a
// dialog with such a door must be walked, and a command said to be walked
// must show its door.
TEST_F(RightsTable, EveryDoorToWhatIsStoredForEveryoneIsWalked)
{
    QStringList unwalked, unreached;
    for (const QString &command : registeredCommands()) {
        const Entry *entry = entryOf(command);
        if (!entry || !opensADialog(command, *entry))
            continue;
        const std::unique_ptr<frmmain> w = mainWindow(u("高一年"));
        bool found = false;
        runAndLeave(command, [&](QWidget *dialog) { found = doorsOf(dialog).any(); });
        w->markUnloaded();
        if (found && !entry->walked)
            unwalked << command;
        if (!found && entry->walked)
            unreached << command;
    }
    EXPECT_TRUE(unwalked.isEmpty()) << "dialogs with a door the table does not walk: "
                                    << unwalked.join(u(", ")).toStdString();
    EXPECT_TRUE(unreached.isEmpty()) << "walked, but no door was reached: " << unreached.join(u(", ")).toStdString();
}

// A user who does not hold the grade and every class of the exam is
// refused at each door to the stored range, with the usual words naming
// what is outside, and the database stays as it was; so is adding a
// subject or showing one anew for a user who does not hold every grade and
// class its columns go into. One who holds them all applies.
TEST_F(RightsTable, StoredRangesAndSubjectColumnsAskTheRights)
{
    enum Door { Apply, Define, AddSubject, ShowSubjects };
    const struct Case {
        const char *teacher, *grade, *command;
        Door door;
        const char *message; // the refusal, or the success
    } cases[] = {
        {"李老师", "高一年", "mnu_JiaoXueZhiLiang", Apply,
         "统计范围没有设置：用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）"},
        {"李老师", "高一年", "mnu_JiaoXueZhiLiang", Define,
         "班级前X名没有准备好：用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_SinSub", Apply,
         "统计范围没有设置：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_PJF", Apply,
         "统计范围没有设置：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_PJF", Define,
         "班级前X名没有准备好：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高一年", "mnu_AddSubject", AddSubject,
         "用户--赵老师的权限不够，请与系统管理员联系!（2班、3班、天文不在其权限之内）"},
        {"王老师", "高一年", "mnu_AddSubject", ShowSubjects,
         "用户--王老师的权限不够，请与系统管理员联系!（高二年不在其权限之内）"},
        {"王老师", "高一年", "mnu_JiaoXueZhiLiang", Apply, "成功设置！接下来您可以进行报表."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " / " + c.teacher + " / " + c.grade);
        freshSchool();
        for (const Teacher &t : kTeachers)
            if (u(t.name) == u(c.teacher))
                loginWithRights(u(t.name), u(t.rights));
        const std::unique_ptr<frmmain> w = mainWindow(u(c.grade));
        const QByteArray before = databaseHash();
        ui->messages.clear();
        runAndLeave(u(c.command), [&](QWidget *dialog) {
            const Doors doors = doorsOf(dialog);
            tickEverything(dialog);
            if (c.door == Apply || c.door == Define) {
                ASSERT_FALSE(doors.panels.isEmpty());
                StatsRangePanel *panel = doors.panels.front();
                panel->OptFanWei[c.door == Apply ? 2 : 3]->click();
                (c.door == Apply ? panel->CmdApply : panel->cmdClsQianJiming)->click();
            } else {
                ASSERT_TRUE(doors.subjects);
                if (c.door == AddSubject) {
                    doors.subjects->txtSub->setText(u("天文"));
                    doors.subjects->cmdAdd->click();
                } else {
                    // 语文 hidden, the only change.
                    QStringList shown = doors.subjects->lstSubs->ticked();
                    ASSERT_TRUE(shown.removeAll(u("语文")));
                    doors.subjects->lstSubs->setTicked(shown);
                    doors.subjects->cmdSave->click();
                }
            }
        });
        w->markUnloaded();
        EXPECT_EQ(ui->last(), u(c.message));
        const bool refused = !u(c.message).startsWith(u("成功"));
        EXPECT_EQ(databaseHash() == before, refused);
    }
}

// Showing a class (and 刷新) makes its missing score rows only for a class
// the user holds; one outside is shown as stored.
TEST_F(RightsTable, ShowingAClassMakesRowsOnlyWithinTheRights)
{
    const struct Case {
        const char *teacher, *grade, *cls;
        int made;
    } cases[] = {
        {"李老师", "高一年", "1班", 1},
        {"李老师", "高一年", "3班", 0},
        {"王老师", "高一年", "3班", 1},
        {"赵老师", "高二年", "1班", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.teacher) + " / " + c.grade + " / " + c.cls);
        freshSchool();
        for (const Teacher &t : kTeachers)
            if (u(t.name) == u(c.teacher))
                loginWithRights(u(t.name), u(t.rights));
        const auto rowsOfClass = [&] {
            return gDB
                .scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND cls=?"),
                        {getGcode(u(c.grade)), getClsFromLabel(u(c.cls))})
                .toLongLong();
        };
        const qint64 rows = rowsOfClass();
        const std::unique_ptr<frmmain> w = mainWindow(u(c.grade));
        ASSERT_TRUE(w->choose(w->cmbcls, u(c.cls)));
        w->refreshClasses();
        EXPECT_EQ(rowsOfClass() - rows, c.made);
        w->releaseGrid();
        w->markUnloaded();
    }
}

// A teacher of 语文 on a grade whose limits and weights are not stored yet,
// at each door to them (定义科目, 系统参数's 考试科目, the overall
// evaluation's weights): every other row, 总分's too, is locked on opening,
// and after he stores his own row it stays shown as it was, locked, with
// its values. Typing there stores nothing outside his rights and never
// meets a row taken for deleted.
TEST_F(RightsTable, RowsOutsideTheRightsStayThemselvesAfterATeachersStore)
{
    enum Door { DimSubs, SysSet, Weights };
    const struct Case {
        Door door;
        const char *subjectField, *valueField;
    } cases[] = {
        {DimSubs, "Subject", "Maxs"},
        {SysSet, "Subject", "Maxs"},
        {Weights, "Sub", "Score1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.valueField + std::to_string(int(c.door)));
        freshSchool();
        gDB.exec(u("DELETE FROM tsubdim"));
        gDB.exec(u("DELETE FROM TSubBLInZP"));
        loginWithRights(u(kTeachers[0].name), u(kTeachers[0].rights));
        const std::unique_ptr<frmmain> w = mainWindow(u("高一年"));
        std::unique_ptr<QDialog> dialog;
        BoundGrid *grid = nullptr;
        if (c.door == DimSubs) {
            auto d = std::make_unique<frmDimSubs>();
            grid = d->grid;
            dialog = std::move(d);
        } else if (c.door == SysSet) {
            auto d = std::make_unique<frmSysSet>(year, u("高一年"), [] {});
            d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
            grid = d->GridSubsDim;
            dialog = std::move(d);
        } else {
            auto d = std::make_unique<frmScoreZongPingSet>();
            grid = d->grid;
            dialog = std::move(d);
        }
        RecordsetModel *m = grid->model();
        const int subjectCol = m->columnIndex(u(c.subjectField)), valueCol = m->columnIndex(u(c.valueField));
        ASSERT_GE(subjectCol, 0);
        ASSERT_GE(valueCol, 0);
        const auto shown = [&] {
            QStringList rows;
            for (int r = 0; r < m->storedRowCount(); ++r)
                rows << m->text(r, subjectCol) + u("|") + m->text(r, valueCol)
                            + (m->isRowLocked(r) ? u("|locked") : u("|open"));
            return rows;
        };
        const QStringList opened = shown();
        int own = -1;
        for (int r = 0; r < m->storedRowCount(); ++r)
            if (m->text(r, subjectCol) == u("语文"))
                own = r;
        ASSERT_GE(own, 0);
        ASSERT_GT(opened.size(), 2);
        for (int r = 0; r < opened.size(); ++r)
            EXPECT_EQ(opened[r].endsWith(u("|locked")), r != own) << opened[r].toStdString();

        const RightsModel rights = RightsModel::current();
        const QSet<qint64> students = studentsOutside(rights);
        const QStringList outside = outsideRows(rights, students);
        const QByteArray everything = databaseHash();
        grid->setCurrentCell(own, valueCol);
        ASSERT_TRUE(m->setData(m->index(own, valueCol), u("88"), Qt::EditRole));
        grid->commit();
        EXPECT_NE(databaseHash(), everything) << "his own row is stored";
        const QStringList stored = shown();
        ASSERT_EQ(stored.size(), opened.size());
        for (int r = 0; r < opened.size(); ++r)
            if (r != own) {
                EXPECT_EQ(stored[r], opened[r]);
            }

        ui->messages.clear();
        for (int r = 0; r < opened.size(); ++r)
            if (r != own) {
                grid->setCurrentCell(r, valueCol);
                if (m->setData(m->index(r, valueCol), u("77"), Qt::EditRole))
                    grid->commit();
            }
        EXPECT_EQ(outsideRows(rights, students), outside);
        for (const auto &message : ui->messages)
            EXPECT_FALSE(message.text.contains(u("已被删除"))) << message.text.toStdString();
        dialog->done(QDialog::Rejected);
        w->markUnloaded();
    }
}
