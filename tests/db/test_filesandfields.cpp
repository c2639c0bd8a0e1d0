// The score database as other programs see it (the standard SQLCipher 3
// shell) and the number fields of a real table, at the layer and in a grid.
#include "ProcessRun.h"
#include "FixtureKey.h"
#include "KilledCommit.h"
#include "TestSupport.h"

#include "db/CreateDB.h"
#include "db/ScoreSchema.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString makeScoreFile(const TempFolder &folder, const QString &name)
{
    const QString path = folder.file(name);
    CreateDB builder([] { return QDateTime(QDate(2024, 9, 1), QTime(9, 0)); });
    builder.CreateDatabase(path, false, false, QString());
    return path;
}

struct ShellResult {
    QString out, err;
    int exitCode = -1;
};

// Runs the standard shell on a file with a script on its input.
ShellResult runShell(const QString &shell, const QString &path, const QString &script)
{
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), path});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    ShellResult r;
    if (!waitToEnd(p)) {
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    r.exitCode = p.exitCode();
    return r;
}

QString keyPragmas(int pageSize)
{
    QString s = QStringLiteral("PRAGMA key='") + FixtureKey::text() + QStringLiteral("';\n");
    if (pageSize)
        s += QStringLiteral("PRAGMA cipher_page_size=%1;\n").arg(pageSize);
    return s;
}

} // namespace

// Whoever must rescue a file reads and repairs it with the standard shell,
// given only the key and the page size; and a file the shell made with its
// own default pages opens in the program.
TEST(StandardTools, TheShellReadsAndUpdatesAProgramFileAndTheProgramOpensTheShells)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlcipher shell is not installed";
    TempFolder folder;
    const QString path = makeScoreFile(folder, QStringLiteral("score.mdb"));

    // Every Single column of the score and limit tables is written by the
    // shell: no trigger or check may call a function only the program has.
    const ShellResult r = runShell(shell, path, keyPragmas(4096) + QStringLiteral(
        "SELECT count(*) FROM tsubdim;\n"
        "UPDATE tsubdim SET Maxs = Maxs + 0.1, lowS = 30 WHERE rowid = 1;\n"
        "INSERT INTO tHSR(Year, Grade, Cls, 总分, 语文) VALUES ('2024~2025学年', 1, 2, 512.3 + 0.1, '88');\n"
        "UPDATE tHSR SET 总分 = 总分 + 1, 总分一 = 7;\n"
        "SELECT Maxs FROM tsubdim WHERE rowid = 1;\n"
        "PRAGMA integrity_check;\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_GT(lines[0].toInt(), 0);
    EXPECT_EQ(lines[1], QStringLiteral("100.1"));
    EXPECT_EQ(lines[2], QStringLiteral("ok"));
    // A text in a number field is refused by the file itself.
    const ShellResult bad = runShell(shell, path, keyPragmas(4096) + QStringLiteral("UPDATE tsubdim SET Maxs = '6O';\n"));
    EXPECT_TRUE(bad.err.contains(QLatin1String("CHECK constraint failed"))) << bad.err.toStdString();

    // The program reads what the shell wrote, at single precision.
    {
        Database db;
        db.open(path, FixtureKey::key());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Maxs FROM tsubdim WHERE rowid = 1")).toDouble(), double(100.1f));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 FROM tHSR")).toDouble(), double(float(513.4)));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tsubdim WHERE Maxs = '6O'")).toInt(), 0);
    }

    // A file of the shell's default 1 KiB pages.
    const QString made = folder.file(QStringLiteral("made.mdb"));
    const ShellResult m = runShell(shell, made, keyPragmas(0) + QStringLiteral(
        "CREATE TABLE tNote(n INTEGER, s FLOAT);\n"
        "INSERT INTO tNote VALUES (1, 2.5);\n"));
    ASSERT_EQ(m.exitCode, 0) << m.err.toStdString();
    Database db;
    db.open(made, FixtureKey::key());
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 1024);
    db.exec(QStringLiteral("INSERT INTO tNote VALUES (?, ?)"), {2, 0.1});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT s + 0 FROM tNote WHERE n = 2")).toDouble(), double(0.1f));
}

// A file made before rounded its Single columns with triggers that call
// tsingle(); the program drops them when it opens the file, so that the
// shell can then write those tables.
TEST(StandardTools, TheTriggersOfAnOlderFileGoWhenTheProgramOpensIt)
{
    TempFolder folder;
    const QString path = makeScoreFile(folder, QStringLiteral("older.mdb"));
    {
        Database db;
        db.open(path, FixtureKey::key());
        // As the program made them then, one pair per table.
        for (const auto &[table, column] : {std::pair{"tsubdim", "lowS"}, std::pair{"tHSR", "总分"}}) {
            const QString t = QString::fromUtf8(table), c = QString::fromUtf8(column);
            const QString body = QStringLiteral(" WHEN NEW.[") + c + QStringLiteral("] IS NOT tsingle(NEW.[") + c
                + QStringLiteral("]) BEGIN UPDATE [") + t + QStringLiteral("] SET [") + c + QStringLiteral("]=tsingle([")
                + c + QStringLiteral("]) WHERE rowid=NEW.rowid; END");
            db.execScript(QStringLiteral("CREATE TRIGGER [") + t + QStringLiteral("__single_ins] AFTER INSERT ON [") + t
                          + QStringLiteral("]") + body);
            db.execScript(QStringLiteral("CREATE TRIGGER [") + t + QStringLiteral("__single_upd] AFTER UPDATE OF [") + c
                          + QStringLiteral("] ON [") + t + QStringLiteral("]") + body);
        }
        db.execScript(QStringLiteral("PRAGMA user_version=0"));
    }
    // Opening it once replaces them (with nothing: the layer rounds).
    {
        Database db;
        db.open(path, FixtureKey::key());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger'")).toInt(), 0);
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        return;
    const ShellResult r = runShell(shell, path, keyPragmas(4096) + QStringLiteral("UPDATE tsubdim SET lowS = 1;\n"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// The file migrations, from every earlier number: a file made before any
// (single-precision triggers that call tsingle(), number checks as a list of
// three types), one past the first step, and one killed in the middle of the
// last step (its pages half written, the journal beside it). Each opens at
// the last number with nothing of the older forms left, its rows whole, and
// the standard shell then reads and updates it.
TEST(FileMigrations, AFileOfEveryEarlierNumberIsBroughtToTheLastAndTheShellWritesIt)
{
    TempFolder folder;
    const QString oldCheck = QStringLiteral("IN ('integer','real','null')");
    // Built in one session at the last number, so that nothing migrates on
    // the way; the number is set last.
    const auto olderFile = [&](const QString &name, int number, bool killed) {
        const QString path = makeScoreFile(folder, name);
        Database db;
        db.open(path, FixtureKey::key());
        db.exec(QStringLiteral(
            "INSERT INTO tHSR(ID, Year, Grade, Cls, 总分, 语文) VALUES (7, '2024~2025学年', 1, 2, 90.5, '88')"));
        db.execScript(QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, "
                                     "'NOT IN (''text'',''blob'')', '")
                      + QString(oldCheck).replace(QStringLiteral("'"), QStringLiteral("''"))
                      + QStringLiteral("') WHERE name IN ('tHSR','tsubdim'); PRAGMA writable_schema=OFF"));
        if (number == 0)
            for (const QString &t : {QStringLiteral("tHSR"), QStringLiteral("tsubdim")}) {
                const QString c = t == QStringLiteral("tHSR") ? QStringLiteral("总分") : QStringLiteral("lowS");
                const QString body = QStringLiteral(" WHEN NEW.[%2] IS NOT tsingle(NEW.[%2]) BEGIN UPDATE [%1] SET "
                                                    "[%2]=tsingle([%2]) WHERE rowid=NEW.rowid; END")
                                         .arg(t, c);
                db.execScript(QStringLiteral("CREATE TRIGGER [%1__single_ins] AFTER INSERT ON [%1]").arg(t) + body);
                db.execScript(QStringLiteral("CREATE TRIGGER [%1__single_upd] AFTER UPDATE OF [%2] ON [%1]").arg(t, c)
                              + body);
            }
        db.execScript(QStringLiteral("PRAGMA user_version=%1").arg(number));
        if (killed) {
            // The last step under way when the program was killed in its
            // commit: every page of it written, the old ones in the journal.
            db.close();
            EXPECT_TRUE(killInTheCommit(path, FixtureKey::key(), [](Database &) {}));
            EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
        }
        return path;
    };
    const struct {
        const char *name;
        int number;
        bool killed;
    } cases[] = {{"zero.mdb", 0, false}, {"one.mdb", 1, false}, {"killed.mdb", 1, true}, {"zerokilled.mdb", 0, true}};
    ASSERT_EQ(Database::fileVersion(), 2);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = olderFile(QString::fromUtf8(c.name), c.number, c.killed);
        {
            Database db;
            db.open(path, FixtureKey::key());
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::fileVersion());
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger'")).toInt(), 0);
            EXPECT_EQ(
                db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE instr(sql, ?) > 0"), {oldCheck})
                    .toInt(),
                0);
            EXPECT_FALSE(db.hasTable(QStringLiteral("filler")));
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 || '|' || 语文 FROM tHSR WHERE ID=7")).toString(),
                      QStringLiteral("90.5|88"));
            // The file's own checks refuse a text again.
            EXPECT_THROW(db.execScript(QStringLiteral("UPDATE tHSR SET 总分='abc'")), DbError);
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        if (shell.isEmpty())
            continue;
        const ShellResult r = runShell(shell, path,
                                       keyPragmas(4096)
                                           + QStringLiteral("UPDATE tHSR SET 总分 = 总分 + 1 WHERE ID = 7;\n"
                                                            "UPDATE tsubdim SET lowS = 1;\n"
                                                            "SELECT 总分 FROM tHSR WHERE ID = 7;\n"
                                                            "PRAGMA user_version;\n"
                                                            "PRAGMA integrity_check;\n"));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(
            r.out.split(QLatin1Char('\n')),
            (QStringList{QStringLiteral("91.5"), QString::number(Database::fileVersion()), QStringLiteral("ok")}));
    }
}

// "6O" in a limit line: the field refuses it with its name, the grid's
// number rule before it, and the stored line is as it was.
TEST(NumberFields, ATextInALimitLineIsRefusedAndNothingReadsAsZero)
{
    TempFolder folder;
    const QString path = makeScoreFile(folder, QStringLiteral("score.mdb"));
    Database db;
    db.open(path, FixtureKey::key());
    const QString stored = QStringLiteral("SELECT typeof(Maxs) || ':' || Maxs FROM tsubdim WHERE rowid=1");
    const QString before = db.scalar(stored).toString();

    Recordset rs(db, QStringLiteral("select * from tsubdim order by rowid"));
    rs.edit();
    rs.setField(QStringLiteral("Maxs"), QStringLiteral("6O"));
    try {
        rs.update();
        FAIL() << "a text was stored in Maxs";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("字段“Maxs”只接受数值，“6O”不是数值"));
    }
    rs.cancelUpdate();

    UiRecorder ui;
    RecordsetModel model;
    model.setRecordset(std::make_shared<Recordset>(db, QStringLiteral("select * from tsubdim order by rowid")));
    const int maxs = model.columnIndex(QStringLiteral("Maxs"));
    const int grade = model.columnIndex(QStringLiteral("Grade"));
    // Typed into the grid, the number rule refuses it first, by the column.
    EXPECT_FALSE(model.setData(model.index(0, maxs), QStringLiteral("6O"), Qt::EditRole));
    EXPECT_EQ(ui.last(), QStringLiteral("“Maxs”须填数字，“6O”不是数字，请重新输入!"));
    EXPECT_TRUE(model.commitRow());
    EXPECT_EQ(db.scalar(stored).toString(), before);
    // A fraction typed into a whole-number field is refused there too.
    EXPECT_FALSE(model.setData(model.index(0, grade), QStringLiteral("2.5"), Qt::EditRole));
    EXPECT_EQ(ui.last(), QStringLiteral("“Grade”须填整数，“2.5”不是整数，请重新输入!"));

    // The field itself rounds a fraction half to even.
    for (const auto &[typed, kept] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}, std::pair{" 6.5 ", 6}}) {
        ASSERT_TRUE(model.setValue(0, grade, QString::fromLatin1(typed)));
        EXPECT_TRUE(model.commitRow());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Grade FROM tsubdim WHERE rowid=1")).toInt(), kept) << typed;
    }
}
