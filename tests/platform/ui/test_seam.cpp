// The seam of messages and dialogs: what the recorder answers, strict and
// lenient, and showing files and pages.
#include "platform/ui/Messages.h"
#include "platform/ui/QtDialogs.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/db/DbError.h"

#include "QtApp.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One call of each kind of question or dialog, none answered.
struct Ask {
    const char *kind;
    std::function<void()> ask;
};

std::vector<Ask> everyQuestion()
{
    return {
        {"yes/no", [] { msgYesNo(u("删除所选的学生吗？")); }},
        {"ok/cancel", [] { msgBox(u("继续吗？"), MsgButtons::OkCancel); }},
        {"input", [] {
             QString v;
             inputBox(u("请输入新的考试类型"), QString(), v);
         }},
        {"password", [] {
             QString v;
             passwordBox(u("请输入密码"), QString(), v);
         }},
        {"file", [] { fileDialog({false, u("打开Excel文件"), QString(), QString(), QString()}); }},
        {"folder", [] { folderDialog({u("选择文件夹"), QString()}); }},
        {"font", [] { fontDialog(FontChoice{}); }},
        {"colour", [] { colorDialog(Qt::red); }},
    };
}

} // namespace

TEST(UiRecorder, StrictFailsOnAQuestionNobodyQueuedAnAnswerFor)
{
    UiRecorder ui(UiRecorder::Strict);
    for (const Ask &a : everyQuestion())
        EXPECT_THROW(a.ask(), UnansweredDialog) << a.kind;
    const QStringList failures = ui.takeUnanswered();
    ASSERT_EQ(failures.size(), 8);
    EXPECT_TRUE(failures[0].contains(u("删除所选的学生吗？"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[4].contains(u("打开Excel文件"))) << failures[4].toStdString();

    // A statement asks nothing and takes no answer: the queued No goes to
    // the question after it.
    ui.answers = {MsgResult::No};
    msgInfo(u("删除成功！"));
    EXPECT_FALSE(msgYesNo(u("继续删除吗？")));
    // An answer the question has no button for is a mistake of the test.
    ui.answers = {MsgResult::Retry};
    EXPECT_THROW(msgYesNo(u("继续删除吗？")), UnansweredDialog);
    EXPECT_EQ(ui.takeUnanswered().size(), 1);
    EXPECT_EQ(ui.texts(), (QStringList{u("删除所选的学生吗？"), u("继续吗？"), u("删除成功！"), u("继续删除吗？"),
                                       u("继续删除吗？")}));
}

TEST(UiRecorder, LenientAnswersYesAndCancelsTheRest)
{
    UiRecorder ui;
    EXPECT_TRUE(msgYesNo(u("删除所选的学生吗？")));
    EXPECT_EQ(msgBox(u("继续吗？"), MsgButtons::OkCancel), MsgResult::Ok);
    QString v = u("原值");
    EXPECT_FALSE(inputBox(u("请输入"), QString(), v));
    EXPECT_EQ(v, u("原值"));
    EXPECT_EQ(folderDialog({u("选择文件夹"), u("/tmp")}), QString());
    EXPECT_EQ(fontDialog(FontChoice{}), std::nullopt);
    EXPECT_EQ(colorDialog(Qt::red), std::nullopt);
    EXPECT_TRUE(ui.takeUnanswered().isEmpty());
}

// A failure caught on the way (by code under test) must still fail the test.
TEST(UiRecorderDeathTest, AStrictFailureSwallowedOnTheWayAbortsAtTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            UiRecorder ui(UiRecorder::Strict);
            try {
                msgYesNo(u("覆盖已有的文件吗？"));
            } catch (...) {
            }
        },
        "unanswered dialogs were swallowed");
}

TEST(UiRecorder, TheNewDialogsAreRecordedAndAnsweredInTurn)
{
    UiRecorder ui(UiRecorder::Strict);
    FontChoice heading{.name = u("黑体"), .size = 12, .bold = true, .italic = false, .underline = false,
                       .strikethrough = false, .color = QColor(Qt::blue)};
    FontChoice start;
    start.size = 10.5;
    ui.fonts = {heading, std::nullopt};
    ui.colors = {QColor(Qt::red), std::nullopt};
    ui.folders = {u("/tmp/报表"), QString()};

    EXPECT_EQ(fontDialog(start), heading);
    EXPECT_EQ(fontDialog(heading), std::nullopt);
    EXPECT_EQ(colorDialog(Qt::black), QColor(Qt::red));
    EXPECT_EQ(colorDialog(Qt::red), std::nullopt);
    EXPECT_EQ(folderDialog({u("选择保存的文件夹"), u("/home")}), u("/tmp/报表"));
    EXPECT_EQ(folderDialog({u("选择保存的文件夹"), u("/tmp/报表")}), QString());

    EXPECT_EQ(ui.fontRequests, (std::vector<FontChoice>{start, heading}));
    EXPECT_EQ(ui.colorRequests, (std::vector<QColor>{Qt::black, Qt::red}));
    ASSERT_EQ(ui.folderRequests.size(), 2u);
    EXPECT_EQ(ui.folderRequests[0].title, u("选择保存的文件夹"));
    EXPECT_EQ(ui.folderRequests[1].folder, u("/tmp/报表"));
}

TEST(ShowToUser, OnlyWhatTheDesktopCanOpenIsHandedToIt)
{
    QTemporaryDir dir;
    const QString there = QDir(dir.path()).filePath(u("成绩 表.xlsx"));
    writeFile(there, QByteArray("x"));
    const QString missing = QDir(dir.path()).filePath(u("没有.xlsx"));

    // Without a desktop (no handler installed) nothing is shown.
    EXPECT_FALSE(showFileToUser(there));
    EXPECT_FALSE(showPageToUser(u("https://example.org/")));

    UiRecorder ui(UiRecorder::Strict);
    struct Case {
        QString target;
        bool page;
        bool desktopOpens;
        bool shown; // handed to the desktop
        bool result;
    };
    const Case cases[] = {
        {there, false, true, true, true},
        {there, false, false, true, false},    // no program for it: the caller says so
        {missing, false, true, false, false},  // never handed on: the opener would claim success
        {dir.path(), false, true, false, false}, // a folder is no file
        {QString(), false, true, false, false},
        {u("https://example.org/帮助.html"), true, true, true, true},
        {u("帮助.html"), true, true, false, false}, // no scheme: not a page
        {QString(), true, true, false, false},
    };
    for (const Case &c : cases) {
        ui.shownFiles.clear();
        ui.shownPages.clear();
        ui.desktopOpens = c.desktopOpens;
        EXPECT_EQ(c.page ? showPageToUser(c.target) : showFileToUser(c.target), c.result) << c.target.toStdString();
        const QStringList &shown = c.page ? ui.shownPages : ui.shownFiles;
        EXPECT_EQ(shown, c.shown ? QStringList{c.target} : QStringList{}) << c.target.toStdString();
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Every dialog of the seam must reach a real dialog in the application; a
// missing one would be cancelled without the user ever seeing it.
TEST(QtUi, TheApplicationAnswersEveryDialogOfTheSeam)
{
    qtApp();
    const UiHandlers before = uiHandlers();
    installQtUi();
    const UiHandlers h = uiHandlers();
    installUiHandlers(before);
    EXPECT_TRUE(h.message && h.input && h.password && h.file && h.folder && h.font && h.color && h.showFile &&
                h.showPage);
}

// Any failure of the program is shown the same way, whatever layer raised
// it: its message (the cause, and the engine's detail where there is one)
// after the caller's words, titled with the program's name, error icon.
TEST(UiRecorder, ShowErrorShowsAnyFailure)
{
    setMessageTitle(u("标题"));
    UiRecorder ui;
    const auto shown = [](const auto &raise, const QString &before) {
        try {
            raise();
        } catch (const AppError &e) {
            showError(e, before);
        }
    };
    shown([] { throw DbError(u("数据表“tHSR”不能修改"), u("database is locked"), 5); }, u("学生名单没有保存："));
    shown([] { throw CanvasError(u("无法写入文件“a%1.pdf”")); }, QString());
    ASSERT_EQ(ui.messages.size(), 2u);
    // The engine's English is for the log, never for the user.
    EXPECT_EQ(ui.messages[0].text, u("学生名单没有保存：数据表“tHSR”不能修改"));
    EXPECT_EQ(ui.messages[1].text, u("无法写入文件“a%1.pdf”"));
    for (const Message &m : ui.messages) {
        EXPECT_EQ(m.title, u("标题"));
        EXPECT_EQ(m.icon, MsgIcon::Error);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
}
