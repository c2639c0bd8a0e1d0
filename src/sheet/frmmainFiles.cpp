// The main window's commands on the database file as a whole, its own
// commands in the command registry, and the restart.
#include "frmmain.h"
#include "MainExam.h"
#include "SkinWindows.h"

#include "db/Globals.h"
#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "shell/CommandRegistry.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "shell/OpenDB.h"
#include "shell/Paths.h"
#include "shell/RestartWait.h"
#include "shell/SchoolWide.h"
#include "shell/Skin.h"
#include "shell/Startup.h"
#include "shell/Users.h"
#include "shell/WholeFileAction.h"
#include "shell/frmBackUpAndRestore.h"
#include "shell/frmSysSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The program has no web site of its own yet; the help menu says so.
const char kWebSite[] = "";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void openWebPage(const QString &page)
{
    const QString site = QString::fromUtf8(kWebSite);
    if (site.isEmpty()) {
        msgInfo(QStringLiteral("本程序暂时没有网站。"));
        return;
    }
    showPageToUser(site + page);
}

// Who proved the administrator's password of the file now open, or made it,
// is its administrator: the session on the file before keeps nothing, neither
// its user nor that user's rights text.
void takeAdministrator()
{
    if (gDB.isOpen())
        logInAsAdministrator();
}

} // namespace

void frmmain::rebuildAfterDatabaseChange()
{
    iniFrmmain();
    layoutGridColumns();
}

void frmmain::mnu_new_Click()
{
    // What is typed is stored before the new file is made, or nothing is.
    if (!grid->storeRows())
        return;
    const WorkingDatabase previous = rememberWorkingDatabase();
    QString path;
    if (!chooseDBFileToSave(QString(), path, false))
        return;
    // The new file becomes the database in use, and the school record goes
    // into it.
    if (!releaseGrid())
        return;
    QString why;
    if (!OpenDB(&why)) {
        msgError(why);
        reopenDatabase(previous);
    } else {
        takeAdministrator();
        runCommand(QStringLiteral("frmDimSchool"));
    }
    rebuildAfterDatabaseChange();
}

void frmmain::mnu_open_Click()
{
    // Opening replaces the connection the grid reads through.
    if (!releaseGrid())
        return;
    if (openDBFile()) {
        takeAdministrator();
        rebuildAfterDatabaseChange();
    }
    else if (gDB.isOpen())
        loadGrid();
}

void frmmain::mnu_Save_Click()
{
    FileRequest request;
    request.save = true;
    request.title = QStringLiteral("指定位置保存数据库");
    request.filter = QStringLiteral("Acess文件(*.mdb)|*.mdb");
    request.folder = gstrAppPath;
    // What is typed belongs in the copy: stored first, or no copy is made.
    if (!grid->storeRows())
        return;
    QString target = fileDialog(request);
    if (target.isEmpty() || fileTitle(target).isEmpty())
        return;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".mdb");
    const QString title = fileTitle(target);
    const QString source = workingDatabasePath();
    // The file a copy at the name chosen really lands in.
    target = confirmReplacingDatabase(QFileInfo(target).absoluteFilePath(), title);
    if (target.isEmpty())
        return;
    removeLeftovers(folderOf(target));
    if (!releaseGrid())
        return;
    // The copy is made whole beside the target; only then does a file
    // already there go, after a copy of it has been kept in tempbackup.
    const QString building = buildingName(target);
    QString why;
    bool busy = false;
    QString kept;
    const bool ok = copyDatabase(gDB, building, &why, &busy)
                    && putInPlace(building, target, &why, QStringLiteral("用新文件代替它"), &kept);
    if (ok)
        msgInfo(QStringLiteral("数据库成功地保存在:") + native(target) + keptCopyText(kept));
    else if (busy)
        msgError(QStringLiteral("源数据库文件:") + native(source) + QLatin1Char('\n')
                 + QStringLiteral("被其他程序占用,请先关闭其他相应程序再保存!"));
    else
        msgError(QStringLiteral("数据库没有保存到:") + native(target) + QLatin1Char('\n') + why);
    // The database in use stays the one that was in use, not the copy.
    iniFrmmain();
}

void frmmain::mnu_outPortAccess_Click()
{
    if (!checkExamContext())
        return;
    // Rows still being typed go into the export too: stored first, or no
    // file is chosen.
    if (!grid->storeRows())
        return;
    QString target;
    if (!chooseDBFileToSave(CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText(), target,
                            true))
        return;
    if (!releaseGrid())
        return;
    exportToMdb(Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                         cmbgrade->currentText()),
                target);
    loadGrid();
}

void frmmain::mnu_up_Click()
{
    if (!checkSchoolFile())
        return;
    // The upgrade changes the tables under whoever else has the file open.
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("升级"), {gDB.path()}); !refusal.isEmpty()) {
        msgError(refusal);
        return;
    }
    // Tables may be rebuilt: the grid lets go of its rows meanwhile.
    if (!releaseGrid())
        return;
    QStringList failures;
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    addTableTavgpm(gDB, &failures);
    loadGrid();
    if (failures.isEmpty())
        msgInfo(QStringLiteral("成功升级了当前数据库文件!"));
    else
        msgError(upgradeFailureText(failures));
}

void frmmain::mnu_logoff_Click()
{
    if (msgYesNo(QStringLiteral("您确定要退出系统吗？")))
        close();
}

void frmmain::mnu_Backup_Click()
{
    // One dialog for both items, kept for the next opening.
    auto *dialog = findChild<frmBackUpAndRestore *>();
    if (!dialog)
        dialog = new frmBackUpAndRestore(this);
    // A restore shows the restored database at once, before its message.
    dialog->reloadMainWindow = [this] {
        // The exam, grade and class shown come back where the restored file has them.
        const QStringList place = shownPlace();
        // The restore has logged in to the restored file already.
        rebuildAfterDatabaseChange();
        if (gDB.isOpen())
            returnTo(place);
    };
    // A restore replaces the connection the grid reads through.
    if (!releaseGrid())
        return;
    dialog->exec();
    dialog->reloadMainWindow = nullptr;
    if (gDB.isOpen() && !grid->model()->recordset())
        loadGrid();
}

void frmmain::mnu_SysSet_Click()
{
    frmSysSet dialog(CmbYear->currentText(), cmbgrade->currentText(), [this] { refillGradeList(); }, this);
    dialog.exec();
}

void registerSheetCommands()
{
    const auto on = [](void (frmmain::*handler)()) -> Command {
        return [handler] {
            if (frmmain *window = frmmain::instance())
                (window->*handler)();
        };
    };
    registerCommand(QStringLiteral("mnu_new"), on(&frmmain::mnu_new_Click));
    registerCommand(QStringLiteral("mnu_open"), on(&frmmain::mnu_open_Click));
    registerCommand(QStringLiteral("mnu_Save"), on(&frmmain::mnu_Save_Click));
    registerCommand(QStringLiteral("mnu_outPortAccess"), on(&frmmain::mnu_outPortAccess_Click));
    registerCommand(QStringLiteral("mnu_up"), on(&frmmain::mnu_up_Click));
    registerCommand(QStringLiteral("mnu_logoff"), on(&frmmain::mnu_logoff_Click));
    registerCommand(QStringLiteral("mnu_Backup"), on(&frmmain::mnu_Backup_Click));
    registerCommand(QStringLiteral("mnu_DelRecord"), on(&frmmain::delCurScoreRecord));
    // The menu has asked the right already.
    registerCommand(QStringLiteral("mnu_Refresh"), on(&frmmain::refreshClasses));
    registerCommand(QStringLiteral("kHideFields"), on(&frmmain::kHideFields_Click));
    registerCommand(QStringLiteral("mnu_Web"), [] { openWebPage(QString()); });
    registerCommand(QStringLiteral("mnu_liuyan"), [] { openWebPage(QStringLiteral("/gbook_standard/index.asp")); });
    // The menu has asked the right already.
    registerCommand(QStringLiteral("mnu_SysSet"), on(&frmmain::mnu_SysSet_Click));
    registerSheetColumnCommands();
    registerSheetEditCommands();
    installRestartRunner(restartProgram);
    // A skin is taken only when these windows fit the screen under it.
    installWindowFitCheck(windowsOffScreen);
}

void restartProgram()
{
    // No window is left for a moment: the program must not end then.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // The new window comes back on the exam and class the user was at.
    QStringList was;
    const QString file = gDB.path();
    if (frmmain *window = frmmain::instance()) {
        was = window->shownPlace();
        window->MDIForm_Unload();
        window->hide();
        window->deleteLater();
    }
    const bool shown = Main();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    if (!shown) {
        QCoreApplication::quit();
        return;
    }
    frmmain *window = frmmain::instance();
    if (!window || gDB.path() != file)
        return;
    window->returnTo(was);
}
