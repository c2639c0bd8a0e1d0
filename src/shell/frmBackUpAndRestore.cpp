/*
 * Lets the user walk through folders and back up, restore, delete or upgrade the database files
 * there. m_folder is the one folder that the lists, the text box and the buttons work on, and
 * setFolder is where it changes, after the new folder has been checked. The button handlers pass
 * m_folder, and where needed the selected file name, to functions that do the file work, then
 * reread the file list if a backup or deletion reports success.
 */
#include "frmBackUpAndRestore.h"
#include "BackUpFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Serves both as the text of the list entry and as the mark DirPath_DblClick compares with, so the
// two cannot drift apart.
const QString kParent = QStringLiteral("..");

} // namespace

frmBackUpAndRestore::frmBackUpAndRestore(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据备份及恢复"));
    Label1 = new QLabel(QStringLiteral("备份数据库的目录"), this);
    txtFolder = new QLineEdit(this);
    DirPath = new QListWidget(this);
    BackUpFile = new QListWidget(this);
    BackUpFile->setSelectionMode(QAbstractItemView::SingleSelection);
    CmdBackUp = new QPushButton(QStringLiteral("备份"), this);
    CmdRetore = new QPushButton(QStringLiteral("恢复"), this);
    cmddel = new QPushButton(QStringLiteral("删除"), this);
    CmdShengji = new QPushButton(QStringLiteral("升级"), this);
    CmdShengji->setToolTip(QStringLiteral("升级数据库"));
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    // Enter belongs to the folder box and the lists.
    for (QPushButton *b : {CmdBackUp, CmdRetore, cmddel, CmdShengji, cmdQuit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("文件夹"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("数据库文件(*.mdb)"), this), 0, 1);
    lists->addWidget(DirPath, 1, 0);
    lists->addWidget(BackUpFile, 1, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CmdBackUp, CmdRetore, cmddel, CmdShengji})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdQuit);
    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(txtFolder);
    left->addLayout(lists);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(560, 360);

    // Besides the double click, itemActivated also comes from the keyboard's activation key, so
    // the folder list can be used without a mouse.
    connect(DirPath, &QListWidget::itemActivated, this, &frmBackUpAndRestore::DirPath_DblClick);
    connect(txtFolder, &QLineEdit::returnPressed, this, &frmBackUpAndRestore::txtFolder_Enter);
    connect(CmdBackUp, &QPushButton::clicked, this, &frmBackUpAndRestore::CmdBackUp_Click);
    connect(CmdRetore, &QPushButton::clicked, this, &frmBackUpAndRestore::CmdRetore_Click);
    connect(cmddel, &QPushButton::clicked, this, &frmBackUpAndRestore::cmddel_Click);
    connect(CmdShengji, &QPushButton::clicked, this, &frmBackUpAndRestore::CmdShengji_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmBackUpAndRestore::cmdQuit_Click);

    iniBackUpPath();
}

void frmBackUpAndRestore::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not throw the user back to the starting folder.
    if (!event->spontaneous())
        iniBackUpPath();
    QDialog::showEvent(event);
}

void frmBackUpAndRestore::iniBackUpPath()
{
    // A folder that cannot be read leaves the lists on the program folder.
    if (!setFolder(iniBackUpFolder()))
        setFolder(gstrAppPath);
}

bool frmBackUpAndRestore::setFolder(const QString &folder)
{
    // All checks come before the first change, so a refused folder leaves m_folder, the box and
    // the lists as they were. An empty text is refused explicitly. For a directory, isExecutable
    // means that it may be entered.
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    // A relative folder is made absolute and its . and .. parts are resolved, so going up from it
    // later works on a full path.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    txtFolder->setText(QDir::toNativeSeparators(m_folder));
    DirPath->clear();
    // A root has no parent to go to, so it gets no .. entry.
    if (!QDir(m_folder).isRoot())
        DirPath->addItem(kParent);
    DirPath->addItems(subFolders(m_folder));
    // Reads m_folder, so it has to run after the assignment above.
    refreshFiles();
    return true;
}

void frmBackUpAndRestore::refreshFiles()
{
    // The name is taken before clear() drops the selection, then looked up in the new list. A file
    // that is gone leaves nothing selected; after a change of folder, a file of the same name
    // there is selected.
    const QString selected = selectedFile();
    BackUpFile->clear();
    BackUpFile->addItems(backUpFiles(m_folder));
    const auto same = BackUpFile->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !same.isEmpty())
        BackUpFile->setCurrentItem(same.front());
}

QString frmBackUpAndRestore::selectedFile() const
{
    const QList<QListWidgetItem *> items = BackUpFile->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

void frmBackUpAndRestore::DirPath_DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    // In D:/data/old the entry .. leads to D:/data, and an entry 2008 to D:/data/old/2008.
    const QString next = item->text() == kParent ? folderOf(m_folder) : joinPath(m_folder, item->text());
    if (!setFolder(next))
        msgError(QStringLiteral("无法读取文件夹“%1”").arg(QDir::toNativeSeparators(next)));
}

void frmBackUpAndRestore::txtFolder_Enter()
{
    const QString typed = QDir::fromNativeSeparators(txtFolder->text().trimmed());
    // On failure the message quotes the box first, and only then is the box set back to the folder
    // still in use.
    if (!setFolder(typed)) {
        msgError(QStringLiteral("无法读取文件夹“%1”").arg(txtFolder->text().trimmed()));
        txtFolder->setText(QDir::toNativeSeparators(m_folder));
    }
}

void frmBackUpAndRestore::CmdBackUp_Click()
{
    if (backUpDatabase(m_folder))
        refreshFiles();
}

void frmBackUpAndRestore::CmdRetore_Click()
{
    // The callback is passed as it is set at the time of the click, so the owner may assign it
    // after construction.
    restoreBackUpFile(m_folder, selectedFile(), reloadMainWindow);
}

void frmBackUpAndRestore::cmddel_Click()
{
    if (deleteBackUpFile(m_folder, selectedFile()))
        refreshFiles();
}

void frmBackUpAndRestore::CmdShengji_Click()
{
    upgradeBackUpFile(m_folder, selectedFile());
}

void frmBackUpAndRestore::cmdQuit_Click()
{
    close();
}
