#include "SheetFixture.h"
#include "FixtureKey.h"
#include "OtherCopy.h"
#include "shell/CrashedFile.h"

#include "shell/BackUpFiles.h"
#include "shell/CommandRegistry.h"
#include "shell/OpenDB.h"
#include "shell/OutputTargets.h"
#include "shell/Users.h"
#include "shell/WholeFileAction.h"
#include "shell/frmBackUpAndRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <map>

namespace {

struct FileCommands : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    // The number of score rows of an exam in another database file.
    static int rowsIn(const QString &path, const QString &testt)
    {
        Database db;
        db.open(path, FixtureKey::key());
        return db.scalar(u("SELECT count(*) FROM tHSR WHERE TestT=?"), {testt}).toInt();
    }
    QString caption() const { return u("中学TallyraZ2008---数据库位置( ") + QDir::toNativeSeparators(dbPath) + u(")"); }
};

} // namespace

TEST_F(FileCommands, SavingACopyNeverReplacesTheDatabaseInUse)
{
    UiRecorder ui;
    frmmain w;
    // The same file under another spelling of its path is still the same file.
    ASSERT_TRUE(QFile::link(dbPath, folder.file(u("link.mdb"))));
    for (const QString &target : {dbPath, folder.path() + u("/./score.mdb"), folder.file(u("link.mdb"))}) {
        ui.messages.clear();
        ui.files = {target};
        w.runMenuItem(u("mnu_Save"));
        ASSERT_EQ(ui.messages.size(), 1u) << target.toStdString();
        EXPECT_EQ(ui.last(), fileTitle(target) + u("是当前系统数据库文件,不能被取代!请您另换一个文件名字!"));
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    }
    EXPECT_EQ(ui.fileRequests.back().title, u("指定位置保存数据库"));
    EXPECT_EQ(ui.fileRequests.back().filter, u("Acess文件(*.mdb)|*.mdb"));
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(w.windowTitle(), caption());
}

TEST_F(FileCommands, SavingOverAnotherFileAsksAndKeepsItsOldContent)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    const QString target = folder.file(u("copy.mdb"));
    writeFile(target, "an older file");

    ui.files = {target};
    ui.answers = {MsgResult::No};
    w.runMenuItem(u("mnu_Save"));
    EXPECT_EQ(ui.last(), u("数据库文件《copy.mdb》已存在，要用新文件代替该文件吗?"));
    EXPECT_EQ(ui.messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(readFile(target), QByteArray("an older file"));

    // A score still being typed goes into the copy.
    typeInto(w, 0, w.grid->columnIndex(u("语文")), u("77"));
    ui.messages.clear();
    ui.files = {target};
    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_Save"));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.last(), u("数据库成功地保存在:") + QDir::toNativeSeparators(target) + u("\n被取代的原文件已先保存在:")
                             + QDir::toNativeSeparators(folder.file(u("tempbackup/copy.mdb"))));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information);
    EXPECT_EQ(rowsIn(target, u("期中考")), 4);
    Database copy;
    copy.open(target, FixtureKey::key());
    EXPECT_EQ(copy.scalar(u("SELECT 语文 FROM tHSR WHERE TestT='期中考' AND cls=1 AND num=1")).toString(), u("77"));
    copy.close();
    // The file it replaced was kept first.
    const QStringList kept = QDir(folder.file(u("tempbackup"))).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(folder.file(u("tempbackup/") + kept[0])), QByteArray("an older file"));
    // The database in use is still the one that was in use.
    EXPECT_EQ(gDB.path(), dbPath);
    EXPECT_EQ(w.windowTitle(), caption());
}

TEST_F(FileCommands, ANewDatabaseBecomesTheOneInUseAndAsksForTheSchool)
{
    UiRecorder ui;
    QString schoolDialogOn;
    registerCommand(u("frmDimSchool"), [&] { schoolDialogOn = gDB.path(); });
    gDB.exec(u("INSERT INTO tsubs(Subject, iVisible, isNew) VALUES ('书法', 1, 0)"));
    gDB.addColumn(u("tHSR"), FieldDef::text(u("书法"), 10, true));
    frmmain w;
    ASSERT_NE(w.grid->columnIndex(u("书法")), -1);
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));

    const QString fresh = folder.file(u("新学校.mdb"));
    ui.files = {fresh};
    w.runMenuItem(u("mnu_new"));
    EXPECT_EQ(schoolDialogOn, fresh);
    EXPECT_EQ(gDB.path(), fresh);
    EXPECT_EQ(w.windowTitle(), u("中学TallyraZ2008---数据库位置( ") + QDir::toNativeSeparators(fresh) + u(")"));
    EXPECT_EQ(w.cmbgrade->currentText(), QString());
    EXPECT_EQ(w.CmbYear->currentText(), year);
    EXPECT_EQ(w.grid->columnIndex(u("书法")), -1); // the subjects are the new file's
    EXPECT_NE(w.grid->columnIndex(u("语文")), -1);
    EXPECT_TRUE(ui.messages.empty());
    registerCommand(u("frmDimSchool"), nullptr);
}

// The school file emptied under the window (or another copied over it):
// its users can no longer be read, and 打开, the way on the message names,
// still opens another file.
TEST_F(FileCommands, OpenStaysOpenAfterTheFileWasReplacedUnderTheWindow)
{
    UiRecorder ui;
    frmmain w;
    const QString other = folder.file(u("other.mdb"));
    copyTemplate(schoolTemplate(), other);
    {
        QFile emptied(dbPath);
        ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    ui.files = {other};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.last(), u("成功打开数据库：other.mdb")) << ui.texts().join(u("|")).toStdString();
    EXPECT_EQ(gDB.path(), other);
}

TEST_F(FileCommands, OpeningAnotherFileSwitchesOrKeepsTheOneInUse)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    ASSERT_EQ(w.grid->model()->storedRowCount(), 8);

    // A file that is no score database leaves everything as it was.
    const QString junk = folder.file(u("junk.mdb"));
    writeFile(junk, "not a database");
    ui.files = {junk};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(gDB.path(), dbPath);
    EXPECT_EQ(w.grid->model()->storedRowCount(), 8);

    const QString other = folder.file(u("other.mdb"));
    copyTemplate(schoolTemplate(), other);
    ui.files = {other};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.last(), u("成功打开数据库：other.mdb"));
    EXPECT_EQ(gDB.path(), other);
    EXPECT_EQ(w.windowTitle(), u("中学TallyraZ2008---数据库位置( ") + QDir::toNativeSeparators(other) + u(")"));
    EXPECT_EQ(w.cmbgrade->currentText(), QString());
}

TEST_F(FileCommands, UpgradeAndExportOfOneExam)
{
    UiRecorder ui;
    frmmain w;
    w.runMenuItem(u("mnu_up"));
    EXPECT_EQ(ui.texts(), list({"成功升级了当前数据库文件!"}));

    ui.messages.clear();
    w.runMenuItem(u("mnu_outPortAccess"));
    EXPECT_EQ(ui.texts(), list({"请指定年级!"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);

    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    const QString target = folder.file(u("export.mdb"));
    ui.files = {target};
    ui.messages.clear();
    w.runMenuItem(u("mnu_outPortAccess"));
    EXPECT_EQ(ui.fileRequests.back().fileName, year + u("上学期期末考"));
    EXPECT_EQ(rowsIn(target, u("期末考")), 8);
    EXPECT_EQ(gDB.path(), dbPath);
    EXPECT_EQ(w.grid->model()->storedRowCount(), 8);
}

TEST_F(FileCommands, BothBackupItemsOpenTheBackupDialogUnderTheirOwnRight)
{
    UiRecorder ui;
    loginAs(u("王老师"), u("*49*+初一年"));
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            opened = dialog->inherits("frmBackUpAndRestore");
            dialog->close();
        }
    });
    w.runMenuItem(u("mnu_Restore"));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.grid->model()->storedRowCount(), 8); // the grid reads again

    w.runMenuItem(u("mnu_Backup")); // needs *48*
    EXPECT_EQ(ui.texts(), list({"用户--王老师的权限不够，请与系统管理员联系!"}));
}

// A database file holds every class's data. A teacher of 1班 and 2班 who
// holds every menu right of the file commands is refused each action of the
// file menu and of 数据备份及恢复 that replaces, deletes or upgrades one, in
// the words restore has always used and before any question; no file
// changes and nothing goes to tempbackup. A backup under a new name, which
// only reads, is still the teacher's to make.
TEST_F(FileCommands, WholeFileActionsAreTheWholeSchools)
{
    const QString backup = folder.file(u("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    const QString school = backup + u("/全校备份.mdb");
    ASSERT_TRUE(QFile::copy(dbPath, school));
    saveBackUpPath(backup, QString());
    const auto filesNow = [&] {
        std::map<QString, QByteArray> out;
        for (const QString &dir : {folder.path(), backup, folder.file(u("tempbackup")), folder.file(u("DataBases"))})
            for (const QString &name : QDir(dir).entryList(QDir::Files))
                if (!name.endsWith(u(".Sys"), Qt::CaseInsensitive))
                    out[dir + u("/") + name] = readFile(dir + u("/") + name);
        return out;
    };
    loginAs(u("李老师"), u("*0**1**2**48**49*+初一年+班1班+班2班+语文"));
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    const auto before = filesNow();
    const QString refused = u("用户--李老师的权限不够，请与系统管理员联系!（全校的数据不在其权限之内）");

    // The dialog's four buttons on the school's backup: 备份 onto it by name.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmBackUpAndRestore *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto found = dialog->BackUpFile->findItems(u("全校备份.mdb"), Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->BackUpFile->setCurrentItem(found.front());
        for (QPushButton *b : {dialog->CmdRetore, dialog->cmddel, dialog->CmdShengji, dialog->CmdBackUp})
            b->click();
        dialog->close();
    });
    // A question would be answered Yes: none may come.
    ui.inputs = {u("全校备份")};
    w.runMenuItem(u("mnu_Restore"));
    // The main window's: 升级数据库, and 另存, 新建 and 导出 onto the file.
    w.runMenuItem(u("mnu_up"));
    for (const char *item : {"mnu_Save", "mnu_new", "mnu_outPortAccess"}) {
        ui.files = {school};
        w.runMenuItem(u(item));
    }
    EXPECT_EQ(ui.texts(), QStringList(8, refused));
    for (const Message &m : ui.messages)
        EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_TRUE(filesNow() == before);
    EXPECT_EQ(gDB.path(), dbPath);
    EXPECT_TRUE(QFile::exists(school));

    // Reading is the teacher's: a backup under a new name is made.
    ui.messages.clear();
    ui.inputs = {u("李老师的")};
    EXPECT_TRUE(backUpDatabase(backup));
    EXPECT_EQ(ui.texts(), QStringList{u("数据库成功地保存在:") + QDir::toNativeSeparators(backup + u("/李老师的.mdb"))});
}

// While another running copy of the program has a file open, each of the
// main window's commands that rewrites or replaces that file is refused
// before any question, in the one wording that names the file; the file
// stays as it was and the window keeps the database in use. Once that copy
// has ended the same command goes through.
TEST_F(FileCommands, TheWindowsFileCommandsWaitForNoOtherCopy)
{
    const QString other = folder.file(u("other.mdb"));
    copyTemplate(schoolTemplate(), other);
    const struct {
        const char *item;
        QString held;
        QString action;
        QString done; // the message once the other copy has ended
    } cases[] = {
        {"mnu_up", dbPath, u("升级"), u("成功升级了当前数据库文件!")},
        {"mnu_Save", other, u("用新文件代替它"),
         u("数据库成功地保存在:") + QDir::toNativeSeparators(other) + u("\n被取代的原文件已先保存在:")
             + QDir::toNativeSeparators(folder.file(u("tempbackup/other.mdb")))},
        {"mnu_new", other, u("用新文件代替它"), QString()},
        {"mnu_outPortAccess", other, u("用新文件代替它"), QString()},
    };
    UiRecorder ui;
    frmmain w;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // A command that went through may have shown the window afresh.
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
        const QByteArray before = readFile(c.held);
        {
            OtherCopy copy(c.held, FixtureKey::text());
            ui.messages.clear();
            ui.files = {c.held};
            // A question would be answered Yes: none may come.
            ui.answers = {MsgResult::Yes, MsgResult::Yes};
            w.runMenuItem(u(c.item));
            EXPECT_EQ(ui.texts(), QStringList{openInAnotherCopyText(c.action, c.held)});
            for (const Message &m : ui.messages)
                EXPECT_EQ(m.icon, MsgIcon::Error);
            EXPECT_EQ(readFile(c.held), before);
            EXPECT_EQ(gDB.path(), dbPath);
            EXPECT_EQ(w.grid->model()->storedRowCount(), 8);
        }
        if (c.done.isEmpty())
            continue;
        ui.messages.clear();
        ui.files = {c.held};
        ui.answers = {MsgResult::Yes};
        w.runMenuItem(u(c.item));
        EXPECT_EQ(ui.last(), c.done);
    }
}

// As after start-up on a file that did not open and 取消: no database, and
// DBpath.Sys still naming the file that did not open.
TEST_F(FileCommands, WithoutADatabaseTheWindowStillOpensOne)
{
    // Rights are on in the file to be opened, and its administrator has a
    // password; with no database open there is no one to check rights for.
    ASSERT_TRUE(setUserPwd(u("ABC"), 1));
    gDB.exec(u("UPDATE [User] SET popedom=-1 WHERE Id=1"));
    gDB.close();
    gstrUser.clear();
    const QString broken = folder.file(u("broken.mdb"));
    writeFile(broken, QByteArray());
    saveDBPath(broken, u("broken.mdb"));

    UiRecorder ui;
    frmmain w;
    EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
    EXPECT_EQ(w.windowTitle(), u("中学TallyraZ2008---没有打开数据库"));
    EXPECT_EQ(w.CmbYear->count() + w.cmbgrade->count() + w.cmbcls->count(), 0);
    EXPECT_EQ(w.grid->columnIndex(u("语文")), -1);

    for (const char *item : {"mnu_Save", "mnu_Backup", "mnu_up", "mnu_outPortAccess"}) {
        ui.messages.clear();
        w.runMenuItem(u(item));
        EXPECT_EQ(ui.texts(), QStringList{noDatabaseMessage()}) << item;
    }

    // A wrong password leaves the window without a database, and quiet
    // about the file that did not open.
    ui.messages.clear();
    ui.files = {dbPath};
    ui.inputs = {u("xyz")};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.texts(), list({"密码错误,请联系管理员!"}));
    EXPECT_FALSE(gDB.isOpen());
    EXPECT_EQ(w.windowTitle(), u("中学TallyraZ2008---没有打开数据库"));

    ui.messages.clear();
    ui.files = {dbPath};
    ui.inputs = {u("abc")};
    w.runToolButton(2); // 打开数据库
    EXPECT_EQ(ui.texts(), list({"成功打开数据库：score.mdb"}));
    EXPECT_EQ(gDB.path(), dbPath);
    EXPECT_EQ(w.windowTitle(), caption());
    EXPECT_EQ(w.cmbgrade->count(), 12);
    // Who proved the administrator's password works as the administrator.
    EXPECT_EQ(gstrUser, u("管理员"));
    ASSERT_NE(w.grid->columnIndex(u("语文")), -1);
    EXPECT_FALSE(w.grid->view()->isColumnHidden(w.grid->columnIndex(u("语文"))));
}

TEST_F(FileCommands, ARestoreShowsTheRestoredDatabaseBeforeItsMessage)
{
    const QString backup = folder.file(u("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    const QString old = backup + u("/old.mdb");
    ASSERT_TRUE(QFile::copy(dbPath, old));
    {
        Database b;
        b.open(old, FixtureKey::key());
        b.exec(u("UPDATE tGrade SET Grade='七年级' WHERE Gcode=1"));
    }
    saveBackUpPath(backup, QString());

    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    QString captionAtMessage;
    QStringList gradesAtMessage;
    UiHandlers seen;
    seen.message = [&](const Message &) {
        captionAtMessage = w.windowTitle();
        gradesAtMessage = items(w.cmbgrade);
        return MsgResult::Ok;
    };
    installUiHandlers(seen);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmBackUpAndRestore *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto found = dialog->BackUpFile->findItems(u("old.mdb"), Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->BackUpFile->setCurrentItem(found.front());
        dialog->CmdRetore->click();
        dialog->close();
    });
    w.runMenuItem(u("mnu_Restore"));
    // The restored copy under the working file's name, never the backup itself.
    const QString restored = folder.file(u("DataBases/") + QFileInfo(dbPath).fileName());
    EXPECT_EQ(captionAtMessage, u("中学TallyraZ2008---数据库位置( ") + QDir::toNativeSeparators(restored) + u(")"));
    EXPECT_TRUE(gradesAtMessage.contains(u("七年级"))) << gradesAtMessage.join(u(",")).toStdString();
    EXPECT_EQ(gDB.path(), restored);
}

// After a restore the window shows the grade and class it showed, with their rows.
TEST_F(FileCommands, ARestoreComesBackToTheGradeShown)
{
    const QString backup = folder.file(u("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    ASSERT_TRUE(QFile::copy(dbPath, backup + u("/same.mdb")));
    saveBackUpPath(backup, QString());

    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    const int rows = w.grid->model()->storedRowCount();
    ASSERT_GT(rows, 0);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmBackUpAndRestore *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto found = dialog->BackUpFile->findItems(u("same.mdb"), Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->BackUpFile->setCurrentItem(found.front());
        dialog->CmdRetore->click();
        dialog->close();
    });
    w.runMenuItem(u("mnu_Restore"));
    EXPECT_EQ(ui.last(), u("成功恢复了数据库文件:same.mdb"));
    EXPECT_EQ(w.cmbgrade->currentText(), u("初一年"));
    EXPECT_EQ(w.cmbcls->currentText(), u("2班"));
    EXPECT_EQ(w.grid->model()->storedRowCount(), rows);
}

// A journal that a crash left beside the chosen file goes with that file to
// tempbackup; the copy saved there opens whole.
TEST_F(FileCommands, SavingOverACrashedFile)
{
    const QString target = folder.file(u("copy.mdb"));
    ASSERT_TRUE(QFile::copy(schoolTemplate(), target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    leaveCrashedMidWrite(target);
    UiRecorder ui;
    frmmain w;
    ui.files = {target};
    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_Save"));
    // The message says where the file it replaced went.
    EXPECT_EQ(ui.last(), u("数据库成功地保存在:") + QDir::toNativeSeparators(target) + u("\n被取代的原文件已先保存在:")
                             + QDir::toNativeSeparators(folder.file(u("tempbackup/copy.mdb"))));
    EXPECT_FALSE(QFile::exists(target + u("-journal")));
    EXPECT_EQ(rowsIn(target, u("期末考")), 8);
    Database kept;
    kept.open(folder.file(u("tempbackup/copy.mdb")), FixtureKey::key());
    EXPECT_EQ(kept.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
    EXPECT_EQ(kept.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString(), u("初一年"));
}

// Each door that writes a database file judges the name before it looks for
// a file there. 另存 and 备份 keep a name typed with a suffix of its own: at
// names where nothing stands yet but that the engine takes for a school
// file's journal, write-ahead log or index, or a stick for the school file
// itself (spaces and dots at the end), they refuse in words before anything
// is copied. 新建 and 导出 give a name ".mdb" unless it ends so, and refuse
// one whose file a stick reads as another's. Nothing appears anywhere, and
// the copy the engine would have taken for its own is never made.
TEST_F(FileCommands, NoDatabaseFileIsWrittenAtANameTakenForAnotherFile)
{
    const QString other = folder.file(u("other.mdb"));
    copyTemplate(schoolTemplate(), other);
    const QString backup = folder.file(u("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    const QString kept = backup + u("/全校备份.mdb");
    ASSERT_TRUE(QFile::copy(dbPath, kept));
    saveBackUpPath(backup, QString());
    // A file whose own name ends in a dot.
    const QString dotted = folder.file(u("旧名.mdb."));
    writeFile(dotted, "an older file");
    const auto filesNow = [&] {
        std::map<QString, QByteArray> all;
        for (const QString &dir : {folder.path(), backup, folder.file(u("tempbackup"))})
            for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (!name.endsWith(u(".Sys"), Qt::CaseInsensitive))
                    all[dir + u("/") + name] = readFile(dir + u("/") + name);
        return all;
    };
    const QString working = fileTitle(dbPath) + u("是当前系统数据库文件,不能被取代!请您另换一个文件名字!");
    // Links whose targets do not exist yet: a copy written through them
    // would land at the engine's names.
    const QString toLog = folder.file(u("链接.mdb")), toJournal = folder.file(u("新链接.mdb"));
    ASSERT_TRUE(QFile::link(dbPath + u("-wal"), toLog));
    ASSERT_TRUE(QFile::link(dbPath + u("-journal"), toJournal));
    const struct {
        const char *item;
        QString typed;
        QString said;
    } cases[] = {
        {"mnu_Save", dbPath + u("-journal"), engineNameRefusal(dbPath + u("-journal"))},
        {"mnu_Save", dbPath + u("-wal"), engineNameRefusal(dbPath + u("-wal"))},
        {"mnu_Save", dbPath + u("-shm"), engineNameRefusal(dbPath + u("-shm"))},
        {"mnu_Save", other + u("-journal"), engineNameRefusal(other + u("-journal"))},
        {"mnu_Save", dbPath + u("-mj0A1B2C93F"), engineNameRefusal(dbPath + u("-mj0A1B2C93F"))},
        {"mnu_Save", dbPath + u(" "), working},
        {"mnu_Save", dbPath + u(". "), working},
        {"mnu_Save", other + u(" "), sameOnAStickRefusal(other + u(" "), other)},
        {"mnu_Save", toLog, engineNameRefusal(dbPath + u("-wal"))},
        {"mnu_new", toJournal, engineNameRefusal(dbPath + u("-journal"))},
        {"mnu_outPortAccess", toLog, engineNameRefusal(dbPath + u("-wal"))},
        {"mnu_new", folder.file(u("旧名.mdb")), sameOnAStickRefusal(folder.file(u("旧名.mdb")), dotted)},
        {"mnu_outPortAccess", folder.file(u("旧名.mdb")), sameOnAStickRefusal(folder.file(u("旧名.mdb")), dotted)},
        // The backup's name, typed into the input box of the dialog's 备份.
        {"备份", u("全校备份.mdb-journal"), engineNameRefusal(kept + u("-journal"))},
        {"备份", u("全校备份.mdb "), sameOnAStickRefusal(kept + u(" "), kept)},
    };
    EXPECT_TRUE(engineNameRefusal(dbPath + u("-journal")).startsWith(u("“") + QDir::toNativeSeparators(dbPath)
                                                                       + u("-journal”是数据库引擎给文件")));
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    const auto before = filesNow();
    const QString journalMode = gDB.scalar(u("PRAGMA journal_mode")).toString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item + (u(" at ") + c.typed).toStdString());
        ui.messages.clear();
        // A question would be answered Yes: none may come.
        ui.answers = {MsgResult::Yes, MsgResult::Yes};
        if (QByteArray(c.item) == "备份") {
            ui.inputs = {c.typed};
            QTimer::singleShot(0, [] {
                if (auto *dialog = qobject_cast<frmBackUpAndRestore *>(QApplication::activeModalWidget())) {
                    dialog->CmdBackUp->click();
                    dialog->close();
                }
            });
            w.runMenuItem(u("mnu_Backup"));
        } else {
            ui.files = {c.typed};
            w.runMenuItem(u(c.item));
        }
        EXPECT_EQ(ui.texts(), QStringList{c.said});
        for (const Message &m : ui.messages)
            EXPECT_EQ(m.icon, MsgIcon::Error);
        EXPECT_TRUE(filesNow() == before);
        EXPECT_EQ(gDB.path(), dbPath);
    }
    EXPECT_EQ(gDB.scalar(u("PRAGMA journal_mode")).toString(), journalMode);
}
