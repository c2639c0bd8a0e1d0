// The windows a skin must keep on the screen, measured through the
// commands of the main window and the shell, as a skin is chosen.

#include "SheetFixture.h"

#include "sheet/MenuTable.h"
#include "sheet/SkinWindows.h"
#include "shell/CommandRegistry.h"
#include "shell/ShellCommands.h"
#include "shell/Skin.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

struct SkinWindows : SheetFixture {
    UiRecorder ui{UiRecorder::Strict};
    std::unique_ptr<frmmain> main;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerShellCommands();
        registerSheetCommands();
        qApp->setStyleSheet(QString());
        main = std::make_unique<frmmain>();
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        main->markUnloaded();
        main.reset();
        SheetFixture::TearDown();
    }
    // The windows measured under sheet with that decoration.
    QString measured(const QString &sheet, const QSize &decoration = QSize(0, 0))
    {
        return windowsOffScreen(QSize(1366, 768), decoration, sheet).problem;
    }
};

} // namespace

TEST_F(SkinWindows, TheFirstWindowLargerThanTheScreenIsNamedWithItsSize)
{
    const struct {
        const char *sheet;
        const char *window; // a pattern of the window named; empty: every window fits
        bool tooTall;       // else too wide
    } cases[] = {
        {"", "", false},
        {"QPushButton { padding: 4px 12px; min-height: 18px; }", "", false},
        {"QToolBar { min-height: 760px; }", "主窗口", true},
        {"QComboBox { min-width: 1300px; }", "“[^”]+”窗口", false},
        {"QPushButton { min-height: 400px; }", "“[^”]+”窗口", true},
        {"QCheckBox { min-width: 1300px; }", "“[^”]+”窗口", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString why = measured(u(c.sheet));
        if (!*c.window) {
            EXPECT_EQ(why, QString());
            continue;
        }
        const QRegularExpressionMatch m =
            QRegularExpression(u("^%1至少有(\\d+)×(\\d+)像素$").arg(u(c.window))).match(why);
        ASSERT_TRUE(m.hasMatch()) << why.toStdString();
        // The side named is past the screen.
        if (c.tooTall)
            EXPECT_GT(m.captured(2).toInt(), 768) << why.toStdString();
        else
            EXPECT_GT(m.captured(1).toInt(), 1366) << why.toStdString();
    }
    EXPECT_EQ(ui.texts(), QStringList());
}

// The windows a skin is measured on are not the ones on the screen: the
// main window is a copy built unseen, each dialog takes the sheet only once
// built. They come to what the windows would under the sheet applied to
// the whole program: the main window (measured against a screen of one
// pixel) and the first dialog larger than it (against the main window's
// own least size) are named with the same size both ways.
TEST_F(SkinWindows, TheUnseenWindowsComeToWhatTheProgramWouldShow)
{
    const char *const sheets[] = {
        "",
        "* { font-size: 20px; padding: 3px; }",
        "QToolBar { min-height: 300px; } QComboBox { min-width: 400px; }",
        "QCheckBox { min-width: 1300px; }",
        "QGroupBox { margin: 30px; padding: 12px; } QPushButton { min-height: 60px; }",
        "QDialog { min-width: 900px; } QMainWindow { min-height: 700px; }",
    };
    // Measured as before the windows on the screen were spared: the sheet
    // on the whole program, the windows shown under it.
    const auto underTheProgram = [&](const QString &sheet, const QSize &area) {
        qApp->setStyleSheet(sheet);
        QApplication::processEvents();
        const QString why = windowsOffScreen(area, QSize(0, 0), QString()).problem;
        qApp->setStyleSheet(QString());
        QApplication::processEvents();
        return why;
    };
    const QRegularExpression size(u("^主窗口至少有(\\d+)×(\\d+)像素$"));
    for (const char *sheet : sheets) {
        SCOPED_TRACE(sheet);
        const QRect shown = main->geometry();
        const QSize least = main->minimumSize();
        const QString unseen = windowsOffScreen(QSize(1, 1), QSize(0, 0), u(sheet)).problem;
        // The main window on the screen kept its look and its size.
        EXPECT_EQ(main->geometry(), shown);
        EXPECT_EQ(main->minimumSize(), least);
        EXPECT_EQ(main->styleSheet(), QString());
        EXPECT_EQ(unseen, underTheProgram(u(sheet), QSize(1, 1)));
        const QRegularExpressionMatch main = size.match(unseen);
        ASSERT_TRUE(main.hasMatch()) << unseen.toStdString();
        const QSize mainLeast(main.captured(1).toInt(), main.captured(2).toInt());
        const QString dialog = windowsOffScreen(mainLeast, QSize(0, 0), u(sheet)).problem;
        EXPECT_EQ(dialog, underTheProgram(u(sheet), mainLeast));
        EXPECT_TRUE(dialog.startsWith(u("“"))) << dialog.toStdString();
    }
    EXPECT_EQ(ui.texts(), QStringList());
}

// What is measured is the frame: the least size with the decoration the
// window manager puts around it, main window and dialogs alike.
TEST_F(SkinWindows, AWindowIsMeasuredWithItsFrame)
{
    const struct {
        const char *sheet;
        QSize decoration;
        const char *window; // empty: every window fits
        QSize size;         // the frame named
    } cases[] = {
        {"QDialog { min-width: 1350px; min-height: 700px; }", QSize(16, 68), "", {}},
        {"QDialog { min-width: 1350px; }", QSize(17, 0), "“[^”]+”", QSize(1367, 0)},
        {"QDialog { min-height: 700px; }", QSize(0, 69), "“[^”]+”", QSize(0, 769)},
        {"QDialog { min-width: 1366px; min-height: 768px; }", QSize(2, 25), "“[^”]+”", QSize(1368, 793)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString why = measured(u(c.sheet), c.decoration);
        if (!*c.window) {
            EXPECT_EQ(why, QString());
            continue;
        }
        const QRegularExpressionMatch m =
            QRegularExpression(u("^%1窗口至少有(\\d+)×(\\d+)像素$").arg(u(c.window))).match(why);
        ASSERT_TRUE(m.hasMatch()) << why.toStdString();
        if (c.size.width()) {
            EXPECT_EQ(m.captured(1).toInt(), c.size.width()) << why.toStdString();
        }
        if (c.size.height()) {
            EXPECT_EQ(m.captured(2).toInt(), c.size.height()) << why.toStdString();
        }
    }
    // The main window, measured first: a title bar one pixel too tall for it.
    const QSize least = main->minimumSize().expandedTo(main->minimumSizeHint());
    EXPECT_EQ(measured(QString(), QSize(0, 769 - least.height())), u("主窗口至少有%1×769像素").arg(least.width()));
    EXPECT_EQ(ui.texts(), QStringList());
}

// Every window opened to be measured is gone again, and none keeps the
// mark that kept it off the screen; nothing was asked of the user.
TEST_F(SkinWindows, TheWindowsMeasuredAreLeftAndKeepNoMark)
{
    EXPECT_EQ(measured(u("QCheckBox { color: #102030; }")), QString());
    QApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == main.get())
            continue;
        EXPECT_FALSE(top->isVisible()) << top->metaObject()->className();
        EXPECT_FALSE(top->testAttribute(Qt::WA_DontShowOnScreen)) << top->metaObject()->className();
    }
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_TRUE(ui.fileRequests.empty());
}

// What the check leaves behind (a window it closes late, a filter, a
// parent it hid) must not close the message that tells the user why the
// skin was refused: shown the program's way, it stays until answered.
TEST_F(SkinWindows, AMessageAfterTheCheckStaysUntilAnswered)
{
    for (const char *sheet : {"QCheckBox { min-width: 1300px; }", "QCheckBox { color: #102030; }"}) {
        SCOPED_TRACE(sheet);
        measured(u(sheet));
        const UiHandlers recorded = uiHandlers();
        installQtUi();
        bool stayed = false, answered = false;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // Long enough for anything the check queued or timed to land.
            const QDeadlineTimer settle(300);
            while (!settle.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            stayed = box == QApplication::activeModalWidget() && box->isVisible();
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->text() == u("确定")) {
                    answered = true;
                    b->click();
                }
            if (!answered)
                box->close();
        });
        msgError(u("界面皮肤不合适"));
        installUiHandlers(recorded);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(answered);
    }
    EXPECT_EQ(ui.texts(), QStringList());
}
