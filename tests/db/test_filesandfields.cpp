// The score database as other programs see it (the standard SQLCipher 3
// shell) and the number fields of a real table, at the layer and in a grid.
#include "ProcessRun.h"
#include "TestSupport.h"

#include "db/CreateDB.h"
#include "db/ScoreSchema.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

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
    QString s = QStringLiteral("PRAGMA key='") + ScoreSchema::dbPassword() + QStringLiteral("';\n");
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
        db.open(path, ScoreSchema::dbPassword());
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
    db.open(made, ScoreSchema::dbPassword());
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
        db.open(path, ScoreSchema::dbPassword());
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
    }
    // Opening it once replaces them (with nothing: the layer rounds).
    {
        Database db;
        db.open(path, ScoreSchema::dbPassword());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger'")).toInt(), 0);
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        return;
    const ShellResult r = runShell(shell, path, keyPragmas(4096) + QStringLiteral("UPDATE tsubdim SET lowS = 1;\n"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// "6O" in a limit line: the field refuses it with its name, the grid's
// number rule before it, and the stored line is as it was.
TEST(NumberFields, ATextInALimitLineIsRefusedAndNothingReadsAsZero)
{
    TempFolder folder;
    const QString path = makeScoreFile(folder, QStringLiteral("score.mdb"));
    Database db;
    db.open(path, ScoreSchema::dbPassword());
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
