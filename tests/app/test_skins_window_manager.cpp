// A refused skin under a real window manager: an X server at the smallest
// screen the program is made for (1366 × 768) with openbox, as an office
// machine has one. The window manager answers a window grown past the
// screen in its own time, after the program has put its look back and read
// the window's state: only a window that never takes the skin on trial
// stays as it was, and that is what is checked here, by the window
// manager's own word on the window (_NET_WM_STATE) and by where it is.

#include "Commands.h"
#include "ProcessRun.h"
#include "sheet/SheetFixture.h"
#include "sheet/SkinWindows.h"
#include "shell/CommandRegistry.h"
#include "shell/Skin.h"
#include "shell/SkinVerdicts.h"
#include "shell/frmSkns.h"

#include <QDeadlineTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

const char kUnderWindowManager[] = "TALLYRA_UNDER_WINDOW_MANAGER";

void settle(int ms)
{
    const QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer until(ms);
    while (!done()) {
        if (until.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What xprop says, on display (empty: the environment's); empty when it
// cannot be run.
QString xprop(const QStringList &args, const QString &display = QString())
{
    QProcess p;
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral("xprop"), args);
    if (!waitToEnd(p, 20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A place on the screen, as a failure names it.
std::string at(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window manager's state of a window, as it set it on the window.
QString netWmState(const QWidget *window)
{
    return xprop({QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
}

// A program this test started, ended by its own id when the test ends.
struct Started {
    QProcess process;
    ~Started()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
};

// The main window and every command, as the program starts; its skin
// checked by every window as 界面皮肤 checks it.
struct UnderAWindowManager : SheetFixture {
    std::unique_ptr<UiRecorder> ui;
    std::unique_ptr<frmmain> main;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kUnderWindowManager))
            GTEST_SKIP() << "run by WindowManager.ARefusedSkinLeavesTheWindowsAsTheyWere under Xvfb and openbox";
        SheetFixture::SetUp();
        ui = std::make_unique<UiRecorder>(UiRecorder::Strict);
        registerAllCommands();
        installWindowFitCheck(windowsOffScreen);
        applyPlainLook();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        applyPlainLook();
        if (main) {
            main->markUnloaded();
            main.reset();
        }
        ui.reset();
        SheetFixture::TearDown();
    }
};

} // namespace

// The parent: an X server on a display no one uses and openbox on it, then
// the test below in another process on that display.
TEST(WindowManager, ARefusedSkinLeavesTheWindowsAsTheyWere)
{
    qtApp();
    for (const char *tool : {"Xvfb", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs xvfb, openbox and x11-utils)";

    Started server;
    // The server takes the first free display and says which.
    server.process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray said;
    const QDeadlineTimer serverUp(60000);
    while (!said.contains('\n') && server.process.state() != QProcess::NotRunning && !serverUp.hasExpired()) {
        server.process.waitForReadyRead(1000);
        said += server.process.readAllStandardOutput();
    }
    bool numbered = false;
    const int number = said.trimmed().toInt(&numbered);
    if (!numbered)
        GTEST_SKIP() << "Xvfb did not start: " << server.process.readAllStandardError().toStdString();
    const QString display = QStringLiteral(":%1").arg(number);

    Started manager;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    manager.process.setProcessEnvironment(env);
    manager.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Running once it has named itself on the root window.
    const QDeadlineTimer managerUp(60000);
    while (!xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, display)
                .contains(QStringLiteral("window id"))) {
        if (manager.process.state() == QProcess::NotRunning || managerUp.hasExpired())
            GTEST_SKIP() << "openbox did not start on " << display.toStdString() << ": "
                         << manager.process.readAllStandardError().toStdString();
        QThread::msleep(100);
    }

    QProcess child;
    env.insert(QString::fromLatin1(kUnderWindowManager), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=UnderAWindowManager.*")});
    ASSERT_TRUE(waitToEnd(child));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.right(4000).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.right(4000).toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.right(4000).toStdString();
}

// 系统→界面皮肤, a skin that makes the main window or a dialog larger than
// the screen, 应用皮肤: refused, and the main window (maximized or not) and
// the skin dialog are where they were, in the state they were, by the
// window manager's word too, after it has had time to answer.
TEST_F(UnderAWindowManager, ARefusedSkinLeavesTheWindowsAsTheyWere)
{
    const struct {
        const char *name;
        const char *sheet;
        const char *why; // what the refusal says after the file's name
    } skins[] = {
        {"满屏主窗口.qss", "QMainWindow { min-width: 1366px; min-height: 768px; }", "应用后主窗口至少有"},
        {"满屏对话框.qss", "QDialog { min-width: 1366px; min-height: 768px; }", "应用后“"},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    for (const bool maximized : {true, false})
        for (const auto &skin : skins) {
            SCOPED_TRACE(std::string(skin.name) + (maximized ? " maximized" : " not maximized"));
            const QString file = folder.file(QString::fromUtf8(skin.name));
            writeFile(file, skin.sheet);
            // Judged afresh each time, not by the refusal kept before.
            QFile::remove(appFile(skinVerdictFileName()));

            if (main)
                main->markUnloaded();
            main = std::make_unique<frmmain>();
            maximized ? main->showMaximized() : main->show();
            // Framed by the window manager, and maximized by it where asked.
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QString state = netWmState(main.get());
                    return main->frameGeometry() != main->geometry()
                           && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) == maximized;
                },
                60000));
            settle(500);
            const Qt::WindowStates state = main->windowState();
            const std::string geometry = at(main->geometry()), frame = at(main->frameGeometry());
            const QString managerState = netWmState(main.get());
            ASSERT_EQ(bool(state & Qt::WindowMaximized), maximized);

            ui->messages.clear();
            std::string dialogBefore, dialogAfter;
            QTimer::singleShot(0, [&] {
                // A failure here still closes the dialog, or the test would wait on it.
                auto *dialog = qobject_cast<frmSkns *>(QApplication::activeModalWidget());
                if (!dialog) {
                    ADD_FAILURE() << "界面皮肤 did not open";
                    if (QWidget *other = QApplication::activeModalWidget())
                        other->close();
                    return;
                }
                EXPECT_TRUE(waitUntil([&] { return dialog->frameGeometry() != dialog->geometry(); }, 60000));
                settle(300);
                dialogBefore = at(dialog->frameGeometry());
                dialog->fillSkins(QString::fromUtf8(skin.name));
                dialog->CmdOK->click();
                // Time for the window manager to answer whatever reached it.
                settle(1500);
                dialogAfter = at(dialog->frameGeometry());
                dialog->cmdQuit->click();
            });
            runCommand(QStringLiteral("mnu_Skn"));
            settle(1500);

            ASSERT_EQ(ui->messages.size(), 1u) << ui->texts().join(u'\n').toStdString();
            EXPECT_TRUE(ui->last().startsWith(QStringLiteral("界面文件“%1”%2").arg(file, QString::fromUtf8(skin.why))))
                << ui->last().toStdString();
            EXPECT_TRUE(ui->last().endsWith(QStringLiteral("，没有应用。"))) << ui->last().toStdString();
            EXPECT_EQ(appliedSkinFile(), QString());

            EXPECT_EQ(netWmState(main.get()), managerState);
            EXPECT_EQ(main->windowState(), state);
            EXPECT_EQ(main->windowHandle()->windowStates(), state & ~Qt::WindowActive);
            EXPECT_EQ(at(main->geometry()), geometry);
            EXPECT_EQ(at(main->frameGeometry()), frame);
            EXPECT_EQ(dialogAfter, dialogBefore);
            // The status bar on the screen, whole.
            const QStatusBar *bar = main->statusBar();
            const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            EXPECT_TRUE(screen.contains(barOnScreen)) << at(barOnScreen);
        }
}
