#include "DbFilesFixture.h"
#include "OtherCopy.h"
#include "core/Exam.h"
#include "shell/BackUpFiles.h"
#include "shell/DbFiles.h"
#include "shell/WholeFileAction.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

struct OtherCopyTest : DbFilesFixture {
    QString backup;
    void SetUp() override
    {
        DbFilesFixture::SetUp();
        backup = folder.file(u("backup"));
        makeDatabase(u("backup/b.mdb"));
        makeDatabase(u("other.mdb"));
    }
};

} // namespace

// Every action that replaces or deletes a whole file is refused while
// another running copy of the program has that file open, before any
// question, naming the file; nothing changes. Once that copy has ended,
// also by a kill, the same action goes through.
TEST_F(OtherCopyTest, AWholeFileActionWaitsForNoOtherCopy)
{
    const QString b = backup + u("/b.mdb"), other = folder.file(u("other.mdb"));
    const QString exam[] = {u("2024~2025学年"), u("上学期"), u("期中考"), u("初一年")};
    const struct {
        const char *what;
        QString held;
        QString said; // the whole refusal
        std::function<bool(UiRecorder &)> act;
    } cases[] = {
        {"restore over the working file", current,
         u("无法恢复数据库文件:b.mdb\n") + openInAnotherCopyText(u("恢复"), current),
         [&](UiRecorder &) { return restoreBackUpFile(backup, u("b.mdb")); }},
        {"delete a backup", b, openInAnotherCopyText(u("删除"), b),
         [&](UiRecorder &ui) {
             ui.answers = {MsgResult::Yes};
             return deleteBackUpFile(backup, u("b.mdb"));
         }},
        {"upgrade a backup", b, u("无法升级数据库文件:b.mdb\n") + openInAnotherCopyText(u("升级"), b),
         [&](UiRecorder &) { return upgradeBackUpFile(backup, u("b.mdb")); }},
        {"back up onto it", b, openInAnotherCopyText(u("用新文件代替它"), b),
         [&](UiRecorder &ui) {
             ui.inputs = {u("b")};
             ui.answers = {MsgResult::Yes};
             return backUpDatabase(backup);
         }},
        {"a new database onto it", other, openInAnotherCopyText(u("用新文件代替它"), other),
         [&](UiRecorder &ui) {
             ui.files = {other};
             ui.answers = {MsgResult::Yes};
             QString made;
             return chooseDBFileToSave(QString(), made, false);
         }},
        {"an export onto it, chosen", other, openInAnotherCopyText(u("用新文件代替它"), other),
         [&](UiRecorder &ui) {
             ui.files = {other};
             ui.answers = {MsgResult::Yes};
             QString made;
             return chooseDBFileToSave(QString(), made, true);
         }},
        // A copy that opened the file after the door asked: the placing
        // itself refuses.
        {"an export onto it, placed", other,
         u("导出数据到“") + native(other) + u("”失败：") + openInAnotherCopyText(u("用新文件代替它"), other),
         [&](UiRecorder &) { return exportToMdb(Exam::of(exam[0], exam[1], exam[2], exam[3]), other); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool killed : {false, true}) {
            const QByteArray before = readFile(c.held);
            const QString pathLine = dbPathLine();
            {
                OtherCopy copy(c.held, FixtureKey::text());
                UiRecorder ui;
                EXPECT_FALSE(c.act(ui));
                ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(u("\n")).toStdString();
                EXPECT_EQ(ui.last(), c.said);
                EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
                EXPECT_EQ(readFile(c.held), before);
                EXPECT_EQ(dbPathLine(), pathLine);
                EXPECT_TRUE(tempBackups().isEmpty());
                EXPECT_TRUE(gDB.isOpen());
                if (killed)
                    copy.kill();
            }
            if (!killed)
                continue;
            // Its end took its mark: the action goes through.
            UiRecorder ui;
            EXPECT_TRUE(c.act(ui)) << ui.texts().join(u("\n")).toStdString();
            // Back to the start for the next case.
            gDB.close();
            for (const QString &name : tempBackups())
                QFile::remove(folder.file(u("tempbackup/") + name));
            saveDBPath(current, u("current.mdb"));
            ASSERT_TRUE(OpenDB());
            if (!QFile::exists(b))
                makeDatabase(u("backup/b.mdb"));
        }
    }
}

// A restore beside a copy that keeps saving: while that copy has the working
// file open the restore is refused; once it has closed it, the restore goes
// through, and every row the copy was told it saved is in the copy kept in
// tempbackup. The copy that opens the file again gets the restored one.
TEST_F(OtherCopyTest, ARestoreNeverLosesWhatAnotherCopySaved)
{
    {
        OtherCopy copy(current, FixtureKey::text());
        EXPECT_EQ(copy.run(u("INSERT INTO [TXL]([XLName]) VALUES('保存1')")), u("ok"));
        UiRecorder ui;
        EXPECT_FALSE(restoreBackUpFile(backup, u("b.mdb")));
        EXPECT_EQ(copy.run(u("INSERT INTO [TXL]([XLName]) VALUES('保存2')")), u("ok"));
    }
    UiRecorder ui;
    ASSERT_TRUE(restoreBackUpFile(backup, u("b.mdb")));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM [TXL] WHERE [XLName] LIKE '保存%'")).toInt(), 0);
    // The previous working file holds both rows, as it was left.
    Database before;
    before.open(current, FixtureKey::key());
    EXPECT_EQ(before.scalar(u("SELECT count(*) FROM [TXL] WHERE [XLName] LIKE '保存%'")).toInt(), 2);
}
