// The windows a skin must keep on the screen, measured through the
// commands of the main window and the shell, as a skin is chosen.

#include "SheetFixture.h"

#include "sheet/MenuTable.h"
#include "sheet/SkinWindows.h"
#include "shell/CommandRegistry.h"
#include "shell/ShellCommands.h"
#include "shell/Skin.h"

#include <QApplication>
#include <QRegularExpression>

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
    // The windows measured under sheet, the look restored after.
    QString measured(const QString &sheet)
    {
        qApp->setStyleSheet(sheet);
        const QString why = windowsOffScreen(QSize(1366, 768));
        qApp->setStyleSheet(QString());
        return why;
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
