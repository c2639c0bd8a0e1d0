/*
 * Tests how the single school record is stored and edited, against a real database file copied
 * from a template for each test. The first test goes through saveSchool and loadSchool directly,
 * the others through the frmDimSchool dialog, and stored() reads the row back by SQL so that the
 * result doesn't rest on the code under test. The tests share the global gDB and the login held in
 * gstrUser. That login decides whether the dialog may write, so it has to be set before a dialog
 * is built.
 */
#include "QtApp.h"
#include "FixtureKey.h"
#include "TemplateDatabase.h"
#include "TestSupport.h"
#include "WriteRightsSupport.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "core/SchoolRecord.h"
#include "roster/frmDimSchool.h"
#include "shell/Users.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

struct School : ::testing::Test {
    TempFolder folder;
    void SetUp() override
    {
        qtApp();
        const QString path = folder.file(u("school.mdb"));
        copyTemplateDatabase(path);
        gDB.open(path, FixtureKey::key());
        // Each test starts with no school row, so a row found later was put there by the test
        // itself.
        gDB.exec(u("DELETE FROM School"));
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = builtinUserName();
        gstrAuthority.clear();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the database is closed
        // while folder still exists.
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    // Gives the first row as name, scode, region, regioncode, or an empty list when the table is
    // empty; check for a row before indexing.
    QVariantList stored()
    {
        const auto rows = gDB.rows(u("SELECT name, scode, region, regioncode FROM School"));
        return rows.empty() ? QVariantList() : rows.front();
    }
};

} // namespace

TEST_F(School, TheRecordIsAddedOnceAndEmptyBoxesStoreNull)
{
    // The braces fill region, region code, name, school code, an order unlike that of stored():
    // here "3501" comes back as row[3] and the name as row[0].
    EXPECT_FALSE(saveSchool({u("青山县"), u("3501"), QString(), u("350100")})); // no name: nothing written
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(saveSchool({u("青山县"), u("3501"), u("第一中学"), u("350100")}));
    // Saving again replaces the whole row: the region and school code left empty here overwrite
    // the earlier values with NULL, and the count stays 1.
    EXPECT_TRUE(saveSchool({QString(), u("3501"), u("第一中学"), QString()}));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM School")).toInt(), 1);
    const QVariantList row = stored();
    EXPECT_EQ(row[0].toString(), u("第一中学"));
    EXPECT_TRUE(row[1].isNull());
    EXPECT_TRUE(row[2].isNull());
    EXPECT_EQ(row[3].toString(), u("3501"));

    const SchoolRecord back = loadSchool();
    EXPECT_EQ(back.name, u("第一中学"));
    // QString comparison treats null and empty as equal, so the NULL itself is proved by the
    // isNull checks on stored() above.
    EXPECT_EQ(back.region, QString());
    EXPECT_EQ(back.regionCode, u("3501"));
}

TEST_F(School, TheDialogShowsTheRecordAndCannotCloseWithoutAName)
{
    // The row must exist before the dialog is built, because the boxes are checked before show().
    // The omitted scode stays NULL and appears as an empty box.
    gDB.exec(u("INSERT INTO School(name, region) VALUES ('第二中学', '青山县')"));
    UiRecorder ui;
    frmDimSchool dialog;
    EXPECT_EQ(dialog.windowTitle(), u("定义学校"));
    EXPECT_EQ(dialog.txtSchool->text(), u("第二中学"));
    EXPECT_EQ(dialog.txtRegion->text(), u("青山县"));
    EXPECT_EQ(dialog.txtSchoolcode->text(), QString());
    dialog.show();

    dialog.txtSchool->clear();
    for (const auto &close : std::initializer_list<std::function<void()>>{
             [&] { dialog.Cmd->click(); }, [&] { dialog.close(); }, [&] { dialog.reject(); }}) {
        // texts() is compared whole, so clearing it each round proves that every way of closing
        // asks exactly once.
        ui.messages.clear();
        close();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.texts(), list({"请输入学校名称!"}));
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
    }
    EXPECT_EQ(stored()[0].toString(), u("第二中学"));

    ui.messages.clear();
    dialog.txtSchool->setText(u("第三中学"));
    dialog.CmdOK->click();
    EXPECT_EQ(ui.texts(), list({"成功保存!"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(dialog.isVisible());

    // Every closing stores the boxes again.
    dialog.txtSchoolcode->setText(u("350102"));
    dialog.Cmd->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored()[1].toString(), u("350102"));
}

// The school record is the whole school's: a teacher, whatever grades,
// classes and subjects he holds, sees it read only, is refused 修改 and
// leaves the dialog, even with an empty name, without storing anything.
TEST_F(School, ATeacherSeesTheRecordReadOnlyAndStoresNothing)
{
    const struct {
        const char *name, *rights;
    } teachers[] = {{"李老师", "+高一年+班1班+班2班+语文"},
                    {"王老师", "+高一年+班1班+班2班+班3班+语文"},
                    {"赵老师", "+高一年+高二年+班1班+语文+数学"}};
    for (const auto &t : teachers) {
        SCOPED_TRACE(t.name);
        Transaction undo(gDB);
        {
            // The school's record is the administrator's to write; the
            // teacher before is still logged in.
            const AsAdministrator admin;
            gDB.exec(u("INSERT INTO School(name, region) VALUES ('第二中学', '青山县')"));
        }
        loginWithRights(QString::fromUtf8(t.name), QString::fromUtf8(t.rights));
        // Taken after the insert and the login, so only what the dialog writes can change the
        // hash.
        const QByteArray before = databaseHash();
        UiRecorder ui;
        {
            // The inner block destroys the dialog before the hash is compared, so a write made
            // during its destruction would show too.
            frmDimSchool dialog;
            dialog.show();
            EXPECT_EQ(dialog.txtSchool->text(), u("第二中学"));
            for (QLineEdit *box : {dialog.txtSchool, dialog.txtSchoolcode, dialog.txtRegion, dialog.txtregionCode})
                EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
            // Read-only stops typing but not setText, so the refused save really has a changed
            // name before it.
            dialog.txtSchool->setText(u("别的中学"));
            dialog.CmdOK->click();
            dialog.txtSchool->clear();
            dialog.Cmd->click();
            EXPECT_FALSE(dialog.isVisible());
        }
        // One message in all: CmdOK is refused, while closing with the empty name says nothing.
        EXPECT_EQ(ui.texts(), QStringList{u("用户--%1的权限不够，请与系统管理员联系!（定义学校不在其权限之内）")
                                              .arg(QString::fromUtf8(t.name))});
        EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
        EXPECT_EQ(databaseHash(), before);
    }

    // A super user's rights are the whole school's.
    {
        const AsAdministrator admin;
        gDB.exec(u("INSERT INTO [User](UN, popedom) VALUES ('校长', -1)"));
    }
    gstrUser = u("校长");
    UiRecorder ui;
    frmDimSchool dialog;
    EXPECT_FALSE(dialog.txtSchool->isReadOnly());
    dialog.txtSchool->setText(u("第四中学"));
    dialog.CmdOK->click();
    EXPECT_EQ(ui.texts(), list({"成功保存!"}));
    EXPECT_EQ(stored()[0].toString(), u("第四中学"));
}
