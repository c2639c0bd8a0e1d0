// The rights walk: every writer of the rights table run as each of the three
// teachers on each grade, once with every door's own rights question
// switched off, so that the guard the connection holds stands alone, and
// once as shipped. Either way nothing outside the teacher's rights changes
// and every word the teacher reads is Chinese; with the doors off each
// writer meets the guard's refusal at least once, with them on never: the
// door refuses first. The administrator's run of each writer writes, so
// that a driver which writes nothing cannot pass for a refused one.

#include "RightsDrivers.h"

#include "platform/base/AppError.h"
#include "shell/RightsGuard.h"

#include <exception>

namespace {

// What an engine or a layer says that a user must never read.
bool readsAsChinese(const QString &text)
{
    for (const char *word : {"constraint", "SQL", "failed", "no such", "syntax", "详细信息"})
        if (text.contains(u(word), Qt::CaseInsensitive))
            return false;
    return true;
}

// The guard's own words: a table named, or the change of a table's columns.
bool isGuardRefusal(const QString &text)
{
    return text.contains(u("数据表“")) || text.contains(u("改变数据表的结构"));
}

// Every row and cell the guard keeps for someone: what lies outside the
// rights of a user who holds none.
QStringList guardedRows()
{
    RightsModel nobody;
    nobody.all = false;
    nobody.user = u("无权限");
    return outsideRows(nobody, studentsOutside(nobody));
}

std::vector<std::string> writerCommands()
{
    std::vector<std::string> out;
    for (const auto &[name, entry] : rightsTable())
        if (!entry.writers.empty() || entry.walked)
            out.push_back(name.toStdString());
    return out;
}

struct RightsWalk : RightsTable, ::testing::WithParamInterface<std::string> {
    void SetUp() override
    {
        RightsTable::SetUp();
        // As the program's start does: the guards follow every login.
        installRightsGuardHooks();
    }

    std::vector<Writer> writers() const
    {
        const QString name = QString::fromStdString(GetParam());
        const Entry *entry = entryOf(name);
        std::vector<Writer> out = entry ? entry->writers : std::vector<Writer>{};
        if (entry && entry->walked)
            out.push_back({"统计范围 and 科目", [name](RightsTable &t, const QString &grade) { walkCommand(t, name, grade); }});
        return out;
    }

    // The school as made, and what the writer needs, by the administrator.
    void freshFor(const Writer &writer)
    {
        freshSchool();
        if (writer.prepare)
            writer.prepare(*this, u("高一年"));
    }

    // The writer driven; whatever escapes it is a failure of its own.
    void drive(const Writer &writer, const QString &grade)
    {
        try {
            writer.drive(*this, grade);
        } catch (const AppError &e) {
            ADD_FAILURE() << "escaped the writer: " << e.message().toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "escaped the writer: " << e.what();
        }
        QApplication::processEvents();
    }
};

} // namespace

// Each writer as the administrator writes: the walk below drives doors that
// really store something.
TEST_P(RightsWalk, TheAdministratorsRunWrites)
{
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(GetParam() + " " + writer.door);
        freshFor(writer);
        gstrUser = u("管理员");
        gstrAuthority.clear();
        const QStringList before = guardedRows();
        ui->messages.clear();
        drive(writer, u("高一年"));
        EXPECT_NE(guardedRows(), before) << "wrote nothing the guard keeps";
        EXPECT_FALSE(rightsGuardsActive());
        for (const QString &text : ui->texts()) {
            EXPECT_TRUE(readsAsChinese(text)) << text.toStdString();
            EXPECT_FALSE(text.contains(u("权限"))) << text.toStdString();
        }
    }
}

// With the doors' checks off and on, each teacher on each grade: nothing
// outside changes, every message is Chinese, and the refusals are the
// guard's exactly when the doors are off.
TEST_P(RightsWalk, TheGuardAloneRefusesWhatTheDoorsRefuse)
{
    for (const Writer &writer : writers())
        for (const bool doorsOff : {true, false}) {
            int guardRefusals = 0;
            for (const Teacher &teacher : kTeachers)
                for (const char *grade : {"高一年", "高二年"}) {
                    SCOPED_TRACE(GetParam() + " " + writer.door + " / " + teacher.name + " / " + grade
                                 + (doorsOff ? " / doors off" : " / doors on"));
                    freshFor(writer);
                    loginWithRights(u(teacher.name), u(teacher.rights));
                    const RightsModel rights = RightsModel::current();
                    const QSet<qint64> students = studentsOutside(rights);
                    const QStringList before = outsideRows(rights, students);
                    ui->messages.clear();
                    {
                        const DoorChecksOff off(doorsOff);
                        drive(writer, u(grade));
                    }
                    const QStringList after = outsideRows(rights, students);
                    EXPECT_TRUE(after == before) << changed(before, after).toStdString();
                    for (const QString &text : ui->texts()) {
                        EXPECT_TRUE(readsAsChinese(text)) << text.toStdString();
                        if (doorsOff) {
                            guardRefusals += isGuardRefusal(text) && text.contains(u("不在其权限之内"));
                        } else {
                            EXPECT_FALSE(isGuardRefusal(text)) << "the guard, not the door: " << text.toStdString();
                        }
                    }
                }
            if (doorsOff) {
                EXPECT_GT(guardRefusals, 0) << GetParam() << " " << writer.door
                                            << ": no run met the guard with the doors off";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Writers, RightsWalk, ::testing::ValuesIn(writerCommands()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// A teacher of the whole grade and every subject, on that grade, with the
// doors asking: what a door lets through is his, and the guard refuses none
// of it; what a door refuses, it names itself.
TEST_P(RightsWalk, AWholeGradeTeacherIsRefusedOnlyByTheDoors)
{
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(GetParam() + " " + writer.door);
        freshFor(writer);
        QString rights = u("+高一年+班1班+班2班+班3班");
        for (const QString &subject : fileSubjects())
            rights += u("+") + subject;
        loginWithRights(u("钱老师"), rights);
        const RightsModel model = RightsModel::current();
        const QSet<qint64> students = studentsOutside(model);
        const QStringList before = outsideRows(model, students);
        ui->messages.clear();
        drive(writer, u("高一年"));
        const QStringList after = outsideRows(model, students);
        EXPECT_TRUE(after == before) << changed(before, after).toStdString();
        for (const QString &text : ui->texts()) {
            EXPECT_TRUE(readsAsChinese(text)) << text.toStdString();
            EXPECT_FALSE(isGuardRefusal(text)) << text.toStdString();
        }
    }
}
