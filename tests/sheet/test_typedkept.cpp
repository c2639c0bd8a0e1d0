#include "ProcessRun.h"
#include "SheetFixture.h"

#include "shell/CommandRegistry.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

// Nothing typed into the main grid is lost without a word: not by a sort,
// not by a file replaced under the window, not by the desktop ending the
// program.

namespace {

struct TypedKept : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    void open(frmmain &w)
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    }
    QString stored(const QString &id, const QString &subject)
    {
        return scalar(u("SELECT [%1] FROM tHSR WHERE ID=? AND XueQi='上学期' AND TestT='期末考'").arg(subject), {id})
            .toString();
    }
};

} // namespace

// A sort with a cell still being typed: what it holds is stored before the
// rows are ordered again, whichever sort item is used.
TEST_F(TypedKept, ASortStoresTheCellBeingTyped)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    open(w);
    const int chinese = w.grid->columnIndex(u("语文"));
    const QString id = w.grid->text(0, ScoreCol::Id);
    int typed = 40;
    for (const char *item : {"mnu_MShengxu", "mnu_MJiangxu", "mnu_Shengxu", "mnu_Jiangxu"}) {
        SCOPED_TRACE(item);
        gDB.exec(u("UPDATE tHSR SET 语文='48.5' WHERE ID=? AND XueQi='上学期' AND TestT='期末考'"), {id});
        w.grid->refresh();
        int row = -1;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            if (w.grid->text(r, ScoreCol::Id) == id)
                row = r;
        ASSERT_GE(row, 0);
        const QString score = QString::number(++typed);
        ASSERT_NE(typeKeys(w.grid, row, chinese, score), nullptr);
        EXPECT_EQ(w.gColindex, chinese);
        w.runMenuItem(u(item));
        EXPECT_EQ(stored(id, u("语文")), score);
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();
}

// Another school's file copied over the open one in place, then a row
// typed: leaving the row tells it once, the row keeps what was typed, and
// 打开 then opens another file as the message says to.
TEST_F(TypedKept, ARowRefusedByAReplacedFileIsToldOnceAndOpenGoesOn)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const int chinese = w.grid->columnIndex(u("语文"));
    const QString other = folder.file(u("other.mdb")), another = folder.file(u("another.mdb"));
    copyTemplate(schoolTemplate(), other);
    makeTemplateDatabase(another);
    {
        QFile in(another), out(dbPath);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same inode
        ASSERT_TRUE(out.write(in.readAll()) > 0);
    }
    // The cell's own store may say so as it is typed; the row says it once.
    typeInto(w, 2, chinese, u("77"));
    const size_t typed = ui.messages.size() + 1;
    w.grid->setCurrentCell(1, chinese);
    ASSERT_EQ(ui.messages.size(), typed) << ui.texts().join(u("\n")).toStdString();
    EXPECT_TRUE(ui.last().startsWith(u("这一行没有保存："))) << ui.last().toStdString();
    EXPECT_EQ(w.grid->text(2, chinese), u("77"));
    // Moving on says nothing more; 打开 opens the file chosen.
    w.grid->setCurrentCell(2, chinese);
    w.grid->setCurrentCell(3, chinese);
    EXPECT_EQ(ui.messages.size(), typed) << ui.texts().join(u("\n")).toStdString();
    ui.files = {other};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.last(), u("成功打开数据库：other.mdb")) << ui.texts().join(u("|")).toStdString();
    EXPECT_EQ(gDB.path(), other);
}

// The program of the test below: on the file it is given, the main window
// with a row half typed (one cell left, the next still in its editor) until
// the desktop ends it.
TEST_F(TypedKept, HoldARowHalfTypedForTheDesktopsEnd)
{
    const QString file = qEnvironmentVariable("TALLYRA_END_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "run by TypedKept.TheDesktopsEndStoresTheRowBeingTyped";
    UiRecorder ui;
    gDB.close();
    gDB.open(file, FixtureKey::key());
    auto *w = new frmmain;
    w->show();
    open(*w);
    typeInto(*w, 0, w->grid->columnIndex(u("语文")), u("44"));
    ASSERT_NE(typeKeys(w->grid, 0, w->grid->columnIndex(u("数学")), u("55")), nullptr);
    endProgramOnDesktopRequests();
    std::fputs("typing\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gDB.isOpen());
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();
    std::fputs("ended\n", stdout);
    std::fflush(stdout);
}

// The desktop's log-out or shutdown (a termination signal; a log-out sends
// a hang-up with it, a `timeout` wrapper two terminations), a closed
// terminal or Ctrl+C, with a row half typed: the row is stored and the
// file closed, as the close box does, and the program ends normally.
TEST_F(TypedKept, TheDesktopsEndStoresTheRowBeingTyped)
{
    const QString id = scalar(u("SELECT ID FROM tHSR WHERE XueQi='上学期' AND TestT='期末考' AND cls=1 ORDER BY num"))
                           .toString();
    const std::vector<int> ends[] = {{SIGTERM}, {SIGHUP}, {SIGINT}, {SIGTERM, SIGHUP}, {SIGTERM, SIGTERM}};
    for (const std::vector<int> &signals : ends) {
        SCOPED_TRACE(signals.size() == 1 ? std::to_string(signals[0])
                                         : std::to_string(signals[0]) + "+" + std::to_string(signals[1]));
        gDB.exec(u("UPDATE tHSR SET 语文='1', 数学='2' WHERE ID=? AND XueQi='上学期' AND TestT='期末考'"), {id});
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u("TALLYRA_END_FILE"), dbPath);
        env.insert(u("QT_QPA_PLATFORM"), u("offscreen"));
        env.remove(u("GTEST_TOTAL_SHARDS"));
        env.remove(u("GTEST_SHARD_INDEX"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(),
                      {u("--gtest_filter=TypedKept.HoldARowHalfTypedForTheDesktopsEnd")});
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        while (!output.contains("typing\n") && program.state() == QProcess::Running && waitForOutput(program))
            output += program.readAllStandardOutput();
        ASSERT_TRUE(output.contains("typing\n")) << output.toStdString() << program.readAllStandardError().toStdString();
        for (const int signal : signals)
            ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(waitToEnd(program));
        output += program.readAllStandardOutput();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << program.readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains("ended\n")) << output.toStdString();
        EXPECT_EQ(stored(id, u("语文")), u("44"));
        EXPECT_EQ(stored(id, u("数学")), u("55"));
    }
}
