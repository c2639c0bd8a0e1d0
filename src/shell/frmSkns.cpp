/*
 * Lists the *.qss skins of the program folder and applies, imports or tints them. Applying goes
 * through applySkin, which tries the skin with applySkinThatFits and, once it is accepted, has
 * remember record it for the next start. Importing tries the chosen file where it lies, copies it
 * into the folder and then lists, applies and remembers the copy. The plain look and the tint
 * change the running program and are not passed to remember.
 */
#include "frmSkns.h"
#include "PathFiles.h"
#include "Paths.h"
#include "Skin.h"
#include "Startup.h"

#include "db/Globals.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The list opens on the remembered skin, or on the default one when no name is remembered. The
// colour dialog first opens on black, the starting value of m_tint.
frmSkns::frmSkns(QWidget *parent) : QDialog(parent), m_tint(Qt::black)
{
    setWindowTitle(QStringLiteral("界面皮肤"));
    sknFile = new QListWidget(this);
    sknFile->setMinimumSize(220, 220);
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    CmdImport = buttons->add(QStringLiteral("导入皮肤"));
    CmdOK = buttons->add(QStringLiteral("应用皮肤"), ButtonRow::Default);
    cmdReset = buttons->add(QStringLiteral("默认界面"));
    cmdthemeCol = buttons->add(QStringLiteral("主题颜色"));
    reSet = buttons->add(QStringLiteral("恢复颜色"));
    cmdQuit = buttons->add(QStringLiteral("返    回"), ButtonRow::Cancel);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sknFile, 1);
    layout->addWidget(buttons);

    connect(CmdImport, &QPushButton::clicked, this, &frmSkns::CmdImport_Click);
    connect(CmdOK, &QPushButton::clicked, this, &frmSkns::CmdOK_Click);
    connect(sknFile, &QListWidget::itemDoubleClicked, this, &frmSkns::CmdOK_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmSkns::cmdReset_Click);
    connect(cmdthemeCol, &QPushButton::clicked, this, &frmSkns::cmdthemeCol_Click);
    connect(reSet, &QPushButton::clicked, this, &frmSkns::reSet_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmSkns::cmdQuit_Click);

    QString fullPath, current;
    getSknPath(fullPath, current);
    fillSkins(current.isEmpty() ? defaultSkinName() : current);
}

void frmSkns::fillSkins(const QString &select)
{
    sknFile->clear();
    const QStringList names = QDir(gstrAppPath).entryList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable,
                                                          QDir::Name | QDir::IgnoreCase);
    sknFile->addItems(names);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(select, Qt::CaseInsensitive) == 0)
            sknFile->setCurrentRow(i);
}

// False means that a named skin was refused; the reason has been shown and nothing is remembered.
// For an empty name the plain look stands in when the default skin is refused, so the result is
// true.
bool frmSkns::applySkin(const QString &name)
{
    const QString file = joinPath(gstrAppPath, name);
    QString why;
    if (name.isEmpty()) {
        // Nothing chosen: the next start takes the default skin, so this
        // run shows it too.
        if (!applySkinThatFits(appFile(defaultSkinName()), &why))
            applyPlainLook();
    } else if (!applySkinThatFits(file, &why)) {
        msgError(why + QStringLiteral("，没有应用。"));
        return false;
    }
    remember(name);
    return true;
}

void frmSkns::remember(const QString &name)
{
    const QString file = joinPath(gstrAppPath, name);
    try {
        saveSknPath(name.isEmpty() ? QDir::toNativeSeparators(gstrAppPath + QLatin1Char('/')) : file, name);
    } catch (const PathFileError &e) {
        showError(e, QStringLiteral("界面已应用，但下次启动时不能记住它："));
    }
}

void frmSkns::CmdOK_Click()
{
    const QListWidgetItem *item = sknFile->currentItem();
    // No current row gives an empty name, which applySkin takes as a request for the default skin.
    applySkin(item ? item->text() : QString());
}

void frmSkns::CmdImport_Click()
{
    FileRequest request;
    request.title = QStringLiteral("导入界面文件");
    request.filter = QStringLiteral("界面文件(*.qss)|*.qss");
    const QString chosen = fileDialog(request);
    if (chosen.isEmpty() || QFileInfo(chosen).fileName().isEmpty())
        return;
    // Judged, windows and all, before it reaches the program folder.
    const QString fileBefore = appliedSkinFile();
    if (QString why; !applySkinThatFits(chosen, &why)) {
        msgError(why + QStringLiteral("，没有导入。"));
        return;
    }
    // A copy that fails leaves the look as it was.
    const auto restore = [&] {
        // The trial above has already changed the look, so each failing path below has to call
        // this. If no skin was applied before, or the former one no longer starts, the plain look
        // is used.
        if (fileBefore.isEmpty() || !SkinStart(fileBefore))
            applyPlainLook();
    };
    const QString name = QFileInfo(chosen).fileName();
    const QString target = joinPath(gstrAppPath, name);
    // A file picked from the program folder itself is already in place, so it is not copied onto
    // itself.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath()) {
        // A skin of that name is replaced, the copy first made beside it.
        const QString beside = target + QStringLiteral(".importing");
        // QFile::copy does not overwrite, so a leftover of this name would make it fail. The
        // suffix also keeps an unfinished copy out of the list, which takes *.qss files.
        QFile::remove(beside);
        QFile copy(chosen);
        if (!copy.copy(beside)) {
            msgError(QStringLiteral("不能把界面文件复制到程序文件夹“%1”：%2")
                         .arg(QDir::toNativeSeparators(gstrAppPath), copy.errorString()));
            restore();
            return;
        }
        // QFile::rename does not overwrite either, so the old skin has to go first. The result is
        // not tested, as it is also false when there was no such file; a target that stays makes
        // the rename fail.
        QFile::remove(target);
        if (!QFile::rename(beside, target)) {
            QFile::remove(beside);
            msgError(QStringLiteral("不能把界面文件复制到程序文件夹“%1”。").arg(QDir::toNativeSeparators(gstrAppPath)));
            restore();
            return;
        }
    }
    // The imported skin is the one applied, not whatever the list showed;
    // its copy is what a later start reads.
    fillSkins(name);
    SkinStart(target);
    remember(name);
}

void frmSkns::cmdReset_Click()
{
    applyPlainLook();
}

void frmSkns::cmdthemeCol_Click()
{
    // A cancelled colour dialog leaves the look as it was.
    const std::optional<QColor> colour = colorDialog(m_tint);
    if (!colour)
        return;
    // Kept so that the next colour dialog opens on this colour.
    m_tint = *colour;
    applySkinTint(m_tint);
}

void frmSkns::reSet_Click()
{
    // m_tint is left alone, so the colour dialog still opens on the last colour chosen.
    clearSkinTint();
}

void frmSkns::cmdQuit_Click()
{
    reject();
}
