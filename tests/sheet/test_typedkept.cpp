#include "OtherCopy.h"
#include "ProcessRun.h"
#include "SheetFixture.h"

#include "shell/CommandRegistry.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <functional>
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

// Another school's file copied over the open one in place, a row typed
// before and one after: each is told once, where it is left or where its
// cell's rule cannot read the file; the row typed before keeps what was
// typed, and 打开 then opens another file as the message says to.
TEST_F(TypedKept, ARowRefusedByAReplacedFileIsToldOnceAndOpenGoesOn)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const int chinese = w.grid->columnIndex(u("语文"));
    const QString other = folder.file(u("other.mdb")), another = folder.file(u("another.mdb"));
    copyTemplate(schoolTemplate(), other);
    makeTemplateDatabase(another);
    typeInto(w, 2, chinese, u("77"));
    {
        QFile in(another), out(dbPath);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same inode
        ASSERT_TRUE(out.write(in.readAll()) > 0);
    }
    const QString refused = u("这一行没有保存：") + Database::movedFileText();
    w.grid->setCurrentCell(1, chinese);
    EXPECT_EQ(ui.texts(), QStringList{refused});
    EXPECT_EQ(w.grid->text(2, chinese), u("77"));
    typeInto(w, 3, chinese, u("78"));
    EXPECT_EQ(ui.texts(), QStringList({refused, refused}));
    // Refused by its cell: nothing of it waits to be written.
    EXPECT_FALSE(w.grid->model()->hasPendingRow());
    // Moving on says nothing more; 打开 opens the file chosen.
    w.grid->setCurrentCell(2, chinese);
    w.grid->setCurrentCell(3, chinese);
    w.grid->setCurrentCell(1, chinese);
    EXPECT_EQ(ui.messages.size(), 2u) << ui.texts().join(u("\n")).toStdString();
    ui.files = {other};
    w.runMenuItem(u("mnu_open"));
    EXPECT_EQ(ui.last(), u("成功打开数据库：other.mdb")) << ui.texts().join(u("|")).toStdString();
    EXPECT_EQ(gDB.path(), other);
}

// The program of the tests below: on the file it is given, the main window
// with a row half typed (one cell left, the next still in its editor) until
// the desktop ends it; it tells what the user was told.
TEST_F(TypedKept, HoldARowHalfTypedForTheDesktopsEnd)
{
    const QString file = qEnvironmentVariable("TALLYRA_END_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "run by TypedKept.TheDesktopsEnd*";
    UiRecorder ui;
    gDB.close();
    gDB.open(file, FixtureKey::key());
    if (const int wait = qEnvironmentVariableIntValue("TALLYRA_END_BUSY_MS"); wait > 0)
        gDB.setBusyTimeout(wait);
    auto *w = new frmmain;
    w->show();
    open(*w);
    if (!qEnvironmentVariableIsSet("TALLYRA_END_UNTYPED")) {
        typeInto(*w, 0, w->grid->columnIndex(u("语文")), u("44"));
        ASSERT_NE(typeKeys(w->grid, 0, w->grid->columnIndex(u("数学")), u("55")), nullptr);
    }
    endProgramOnDesktopRequests();
    std::fputs("typing\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gDB.isOpen());
    for (const QString &said : ui.texts())
        std::printf("said %s\n", said.toUtf8().constData());
    std::fputs("ended\n", stdout);
    std::fflush(stdout);
}

namespace {

// Runs that program on the fixture's file and ends it with the signals,
// sent together once it is typing and meanwhile() has run. It must end
// normally; what it told the user is given back.
QStringList endHalfTyped(const QString &file, const std::vector<int> &signals,
                         const std::function<void()> &meanwhile = {}, int busyWaitMs = 0, bool typed = true)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!typed)
        env.insert(u("TALLYRA_END_UNTYPED"), u("1"));
    env.insert(u("TALLYRA_END_FILE"), file);
    env.insert(u("TALLYRA_END_BUSY_MS"), QString::number(busyWaitMs));
    env.insert(u("QT_QPA_PLATFORM"), u("offscreen"));
    env.remove(u("GTEST_TOTAL_SHARDS"));
    env.remove(u("GTEST_SHARD_INDEX"));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {u("--gtest_filter=TypedKept.HoldARowHalfTypedForTheDesktopsEnd")});
    EXPECT_TRUE(program.waitForStarted());
    QByteArray output;
    while (!output.contains("typing\n") && program.state() == QProcess::Running && waitForOutput(program))
        output += program.readAllStandardOutput();
    EXPECT_TRUE(output.contains("typing\n")) << output.toStdString() << program.readAllStandardError().toStdString();
    if (meanwhile)
        meanwhile();
    for (const int signal : signals)
        ::kill(pid_t(program.processId()), signal);
    EXPECT_TRUE(waitToEnd(program));
    output += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains("ended\n")) << output.toStdString();
    QStringList said;
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith("said "))
            said << QString::fromUtf8(line.mid(5));
    return said;
}

} // namespace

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
        EXPECT_EQ(endHalfTyped(dbPath, signals), QStringList());
        EXPECT_EQ(stored(id, u("语文")), u("44"));
        EXPECT_EQ(stored(id, u("数学")), u("55"));
    }
}

// The same end while the file refuses the row (another program holds it,
// another school's file was copied over it): the end cannot wait, so it
// tells the refusal once and ends normally, writing nothing more.
TEST_F(TypedKept, TheDesktopsEndWithARefusingFileTellsItOnce)
{
    const QString id = scalar(u("SELECT ID FROM tHSR WHERE XueQi='上学期' AND TestT='期末考' AND cls=1 ORDER BY num"))
                           .toString();
    gDB.exec(u("UPDATE tHSR SET 语文='1', 数学='2' WHERE ID=? AND XueQi='上学期' AND TestT='期末考'"), {id});
    {
        SCOPED_TRACE("busy");
        OtherCopy other(dbPath, FixtureKey::text());
        QString busy;
        const QStringList said = endHalfTyped(dbPath, {SIGTERM, SIGHUP}, [&] {
            ASSERT_EQ(other.run(u("BEGIN IMMEDIATE")), u("ok"));
            gDB.setBusyTimeout(50);
            try {
                gDB.exec(u("DELETE FROM tHSR WHERE 0"));
            } catch (const DbError &e) {
                busy = e.message();
            }
        }, 50);
        ASSERT_FALSE(busy.isEmpty());
        EXPECT_EQ(said, QStringList{u("这一行没有保存：") + busy});
        other.run(u("COMMIT"));
        gDB.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
        EXPECT_EQ(stored(id, u("语文")), u("1"));
        EXPECT_EQ(stored(id, u("数学")), u("2"));
    }
    {
        SCOPED_TRACE("replaced");
        const QString another = folder.file(u("another.mdb"));
        makeTemplateDatabase(another);
        const QStringList said = endHalfTyped(dbPath, {SIGTERM, SIGHUP}, [&] {
            QFile in(another), out(dbPath);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same inode
            ASSERT_GT(out.write(in.readAll()), 0);
        });
        EXPECT_EQ(said, QStringList{u("这一行没有保存：") + Database::movedFileText()});
    }
    {
        // Nothing typed: the closing's own tidying is refused by the file,
        // and the end does not stop at a message about it.
        SCOPED_TRACE("replaced, nothing typed");
        copyTemplate(schoolTemplate(), dbPath);
        const QString another = folder.file(u("another.mdb"));
        const QStringList said = endHalfTyped(
            dbPath, {SIGTERM, SIGHUP},
            [&] {
                QFile in(another), out(dbPath);
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                ASSERT_TRUE(out.open(QIODevice::ReadWrite));
                ASSERT_GT(out.write(in.readAll()), 0);
            },
            0, false);
        EXPECT_EQ(said, QStringList());
    }
}
