// Two-paper files brought back after the roll and the scores moved on, tried from outside.

#include "DatabaseChanges.h"
#include "ExchangeFixture.h"

#include "core/ScoreArithmetic.h"
#include "core/Selections.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"

#include <cstdio>

namespace {

// Each test builds two-paper score rows, alters the database, then imports small workbooks through
// run(), which prints the import report and the database differences to stderr. Few outcomes are
// asserted: the converted scores after the first restated file, and the corrected roll entry after
// the program's own export comes back. The other runs are only printed. Runs within one test share
// a database, so each starts from what the one before it left.
const QVariant V;
void say(const QString &s) { fprintf(stderr, "WALK %s\n", s.toUtf8().constData()); }

struct WalkImport : ExchangeFixture {
    // The total is stored as passed, not added up from p1 and p2, so callers must keep them
    // consistent, as with 35 + 35 = 70.
    qint64 addCase(int num, const QVariant &p1, const QVariant &p2, const QVariant &score)
    {
        const QString name = u("学生%1").arg(num);
        const qint64 id = addStudent(name, 1, num);
        addRow(int(id), 1, {{u("num"), num}, {u("stname"), name}, {u("政治"), score}});
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[政治],[政治1],[政治2]) "
                   "VALUES (?,?,?,?,1,1,?,?,?,?,?)"),
                 {id, year, xueqi, testt, num, name, score, p1, p2});
        return id;
    }
    void run(const QString &what, const QString &path)
    {
        const QString sheet = WorkbookReader::open(path).sheetNames().value(0);
        // The mapping has to be in place before the import reads the captions, and storing it
        // before the snapshot keeps its own writes out of the printed changes.
        storeSubjectMapping(WorkbookReader::open(path), sheet, twoPaperLayout());
        const QStringList before = databaseRows();
        const ImportResult r = importABScoresFromExcel(exam(), path, sheet, 1000);
        say(what + u("\n   report: ") + importReportText(r).replace(u("\n"), u(" // ")) + u("\n   changes: ")
            + databaseChanges(before, databaseRows()).join(u("\n            ")));
    }
};

} // namespace

TEST_F(WalkImport, RestatementsInOtherForms)
{
    for (int num = 1; num <= 4; ++num)
        addCase(num, u("35"), u("35"), u("70"));
    // Only paper 1 changes here; the stored total of 4号 stays 70.
    gDB.exec(u("UPDATE tABSR SET [政治1]='缺考' WHERE num=4"));
    ASSERT_TRUE(calcSubScore(exam(), u("政治"), u("乘以"), 0.9f, {}));
    // Both tables get the same sex and stream first, so a change to either in the printed
    // differences comes from an import.
    for (const char *table : {"tHSR", "tABSR"})
        gDB.exec(u("UPDATE %1 SET StSex='男', LiKe=1").arg(u(table)));
    // 70 × 0.9 = 63, while the papers still add up to 70: a total recomputed from them would show
    // up as a lost conversion.
    const QStringList converted = {u("63"), u("63"), u("63"), u("63")};
    // In SQL, joining with NULL gives NULL and group_concat skips it, so without ifnull a row
    // lacking a paper would vanish from this line.
    say(u("after conversion tHSR 政治: ") + gDB.scalar(u("SELECT group_concat([政治],',') FROM tHSR")).toString()
        + u(" tABSR: ") + gDB.scalar(u("SELECT group_concat([政治]||'='||ifnull([政治1],'')||'+'||ifnull([政治2],''),',') FROM tABSR")).toString());
    run(u("restated as text forms 35.0 / ３５ / ' 35' / 缺考"),
        writeBook(folder.file(u("a.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                             {1, 1, V, V, u("学生1"), V, V, V, u("35.0"), 35},
                                             {1, 2, V, V, u("学生2"), V, V, V, u("３５"), 35},
                                             {1, 3, V, V, u("学生3"), V, V, V, u(" 35"), 35.0},
                                             {1, 4, V, V, u("学生4"), V, V, V, u("缺考"), 35}}));
    // Every paper restated at the value it holds: the converted scores stand.
    for (int num = 1; num <= 4; ++num)
        EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("政治")), QVariant(converted[num - 1])) << num;
    run(u("paper 1 alone restated (no 政治2 column)"),
        writeBook(folder.file(u("b.xlsx")), {captionRow(u("学籍号"), {u("政治1")}),
                                             {1, 1, V, V, u("学生1"), V, V, V, 35}}));
    // Unlike the previous file, the 政治2 column exists here and only its cell is blank.
    run(u("paper 2 blank (one paper cleared) for 2号"),
        writeBook(folder.file(u("c.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                             {1, 2, V, V, u("学生2"), V, V, V, 35, V}}));
    run(u("own 政治 column alone 63 beside nothing"),
        writeBook(folder.file(u("d.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                             {1, 3, V, V, u("学生3"), V, V, V, 63}}));
}

// The program's own two-paper export made before a roll correction, brought
// back after it: the roll and the score rows keep the correction.
TEST_F(WalkImport, OwnExportAfterARollCorrection)
{
    for (int num = 1; num <= 3; ++num)
        addCase(num, u("35"), u("35"), u("70"));
    // The old code goes into the roll and both score tables before the export, so that the file
    // can disagree with the later correction.
    gDB.exec(u("UPDATE tXNCN SET StCode='G1' WHERE num=1"));
    gDB.exec(u("UPDATE tHSR SET StCode='G1', StSex='男' WHERE num=1"));
    gDB.exec(u("UPDATE tABSR SET StCode='G1', StSex='男' WHERE num=1"));
    const QString exported = folder.file(u("导出AB卷.xlsx"));
    ASSERT_EQ(writeScoreExport(exported, exam(), {}, {u("政治")}, true).rows, 3);
    // 学生名单: 1号 corrected (学籍号, name, sex).
    gDB.exec(u("UPDATE tXNCN SET StCode='NEW123', StName='汪家新', StSex='女' WHERE num=1"));
    gDB.exec(u("UPDATE tStu SET StName='汪家新' WHERE ID=(SELECT ID FROM tXNCN WHERE num=1)"));
    // The number alone picks out one student, because addCase puts everyone in class 1 under a
    // different number.
    const QString roll = u("SELECT StCode||'/'||StName||'/'||StSex FROM tXNCN WHERE num=1");
    run(u("own export re-imported after roll correction"), exported);
    // A field the import had set to NULL would make the whole joined text NULL, so this catches
    // cleared fields as well as overwritten ones.
    EXPECT_EQ(gDB.scalar(roll).toString(), u("NEW123/汪家新/女"));
    say(u("roll now: ") + gDB.scalar(u("SELECT StCode||'/'||StName||'/'||StSex FROM tXNCN WHERE num=1")).toString()
        + u("  tStu: ") + gDB.scalar(u("SELECT StName FROM tStu WHERE ID=(SELECT ID FROM tXNCN WHERE num=1)")).toString());
}
