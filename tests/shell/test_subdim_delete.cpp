/*
 * Deletes a subject's definition row through the grid and checks that filling in the defaults
 * brings it back. The fixture opens a copied template database, adds default rows for one year and
 * grade, and loads them into the grid. The scripted answers then stand in for the user's replies
 * to the confirmation.
 */
#include "ShellFixture.h"
#include "FixtureKey.h"

#include "core/GridBinding.h"
#include "db/Globals.h"
#include "core/Subjects.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"
#include "shell/SubDimDelete.h"

#include <memory>

namespace {

struct SubDimDelete : ShellFixture {
    const QString year = QStringLiteral("2024~2025学年");
    const QString grade = QStringLiteral("初一年");
    RecordsetModel grid;
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QString path = folder.file(QStringLiteral("test.mdb"));
        copyTemplateDatabase(path);
        gDB.open(path, FixtureKey::key());
        gstrUser = QStringLiteral("管理员");
        gstrAuthority.clear();
        grid.setColumns(QVector<GridColumn>(9));
        iniSubDimGrid(grid);
        addSubDimDefaults(year, grade);
        grid.setRecordset(std::shared_ptr<Recordset>(subDimRows(year, grade)), true);
    }
    // Searches column 2 and gives -1 when the subject is not listed, so a found row is always 0 or
    // more.
    int rowOf(const QString &subject)
    {
        for (int r = 0; r < grid.storedRowCount(); ++r)
            if (grid.text(r, 2) == subject)
                return r;
        return -1;
    }
};

} // namespace

TEST_F(SubDimDelete, DeletingAsksForTheSubjectAndFillingBringsTheRowBack)
{
    UiRecorder ui;
    const int r = rowOf(QStringLiteral("英语"));
    // The first call takes No and must leave the row in place, otherwise r would no longer point
    // at the subject for the second call.
    ui.answers = {MsgResult::No, MsgResult::Yes};
    EXPECT_FALSE(confirmDelSubDim(grid, r));
    EXPECT_TRUE(confirmDelSubDim(grid, r));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("您确定要删除[英语]科目的定义记录吗?"),
                                       QStringLiteral("您确定要删除[英语]科目的定义记录吗?")}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(rowOf(QStringLiteral("英语")), -1);
    addSubDimDefaults(year, grade);
    // The defaults went to the database, so the grid needs a fresh recordset before the row can be
    // found again.
    grid.setRecordset(std::shared_ptr<Recordset>(subDimRows(year, grade)), true);
    EXPECT_GE(rowOf(QStringLiteral("英语")), 0);
    EXPECT_FALSE(confirmDelSubDim(grid, -1));
}
