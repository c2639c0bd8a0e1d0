// Columns a file leaves blank, captions that only look different from a
// subject, and sheets without a caption row: what each import layout does
// with them, checked in the database against the file.

#include "ProcessRun.h"
#include "ExchangeFixture.h"
#include "OfficeConversion.h"

#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "exchange/BlankScoreFiles.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "exchange/frmImportExcel.h"
#include "platform/base/AppError.h"
#include "platform/grid/BoundGrid.h"
#include "platform/workbook/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QVariant V; // a blank cell
// The tests append the subject names, joined by 、, and look for the result as one whole note, so
// the wording, the separator and the order of the subjects all count.
const QString kBlankNote = u("以下科目列全部为空，没有导入：");

// The eight fixed captions put the first subject in column 9 (I), so a data row under them needs
// eight cells, blank or not, before its first score. Column C is the one caption that differs: 学籍号
// for the plain and two-paper layouts, 年级 for the two-grade layout.
Row studentCaptions(const QString &columnC, const QStringList &subjects)
{
    Row r{u("班级"), u("编号"), columnC, u("准考号"), u("姓名"), u("性别"), u("文理科"), u("类别来源")};
    for (const QString &s : subjects)
        r.push_back(s);
    return r;
}

QString notesOf(const ImportResult &r)
{
    return r.notes.join(u("\n"));
}

// The subject list is read once in SetUp, before a test imports anything, so checks made after an
// import compare with the subjects as they stood at the start.
struct BlankColumnTest : ExchangeFixture {
    // Every subject of the exam's rows holds a score before the import.
    QStringList subjects;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        subjects = subjectsInUse();
    }

    // Subject i gets base + i as text, so a stored value tells which student and which subject it
    // came from: with base 20 the third subject holds "22". The checks for kept scores rebuild the
    // same number from the base and the subject's index. The roll's ID is reused for the score
    // row, which ties both to one student.
    qint64 studentWithScores(int cls, int num, int base)
    {
        const qint64 id = addStudent(u("学生%1").arg(num), cls, num);
        QVariantMap scores{{u("num"), num}, {u("StName"), u("学生%1").arg(num)}};
        for (int i = 0; i < subjects.size(); ++i)
            scores.insert(subjects[i], QString::number(base + i));
        addRow(int(id), cls, scores);
        return id;
    }

    // The mapping of captions to subjects has to be stored from the same book and sheet before the
    // import runs. The last row of 1000 lies far beyond the few rows the tests write, and the
    // blank rows up to it must not count as imported.
    ImportResult importPlain(const QString &path, const QString &sheet)
    {
        storeSubjectMapping(WorkbookReader::open(path), sheet, plainScoreLayout());
        return importScoresFromExcel(exam(), path, sheet, 1000);
    }
};

// The program's own blank file, filled in by the office program for three
// subjects only: those three are stored cell by cell as the file has them
// (a blank cell clears its score), every other subject keeps its scores.
TEST_F(BlankColumnTest, TheBlankFileFilledInTheOfficeProgramClearsOnlyWhatWasFilled)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    for (int num = 1; num <= 4; ++num)
        studentWithScores(1, num, 10 * num);
    const auto before = dump(u("tHSR"));

    const QString blank = folder.file(u("空白Excel成绩文件.xlsx"));
    ASSERT_FALSE(writeBlankScoreFile(blank, ScoreFileKind::Plain).isEmpty());
    QDir(folder.path()).mkdir(u("csv"));
    QString log;
    // The captions are read back through a CSV conversion, so the test sees the blank file as the
    // office program reads it and not as the writer meant it. Splitting at commas and dropping the
    // quotes works as long as no caption contains a comma.
    const QStringList csv = convertWithOffice({blank}, kOfficeCsv, folder.file(u("csv")), &log);
    ASSERT_EQ(csv.size(), 1) << log.toStdString();
    QFile captionsFile(csv[0]);
    ASSERT_TRUE(captionsFile.open(QIODevice::ReadOnly));
    const QString captionLine = QString::fromUtf8(captionsFile.readLine()).trimmed();
    QStringList captions = captionLine.split(u',');
    for (QString &c : captions)
        c.remove(u'"');
    // Past the eight roll columns the captions must be the subjects in list order. The comparison
    // at the end relies on this when it takes subjects[col - 9] for the subject of a column.
    ASSERT_EQ(captions.mid(8), subjects) << captionLine.toStdString();

    // Rows typed as a teacher would: 数学 of student 2 left blank.
    const QStringList filled = {u("语文"), u("数学"), u("英语")};
    QString text = captionLine + u("\n");
    // What was typed, by student number and subject, with an empty string for a blank cell. It is
    // kept to check later that the converted workbook has its blanks in the same places.
    QHash<int, QHash<QString, QString>> typed;
    for (int num = 1; num <= 4; ++num) {
        // Class, number and name are filled in and the other five roll cells stay empty; they must
        // still be there so that the scores begin in column 9.
        QStringList cells = {u("1"), QString::number(num), QString(), QString(), u("学生%1").arg(num), QString(),
                             QString(), QString()};
        for (const QString &s : subjects) {
            QString v;
            // The value depends on the student: number 3 gets 63 in 语文 and 数学 and 63.5 in 英语,
            // which brings a fraction into the test. Subjects outside the filled three stay empty
            // for all four students, which makes their columns blank.
            if (filled.contains(s) && !(num == 2 && s == u("数学")))
                v = QString::number(60 + num) + (s == u("英语") ? u(".5") : QString());
            typed[num][s] = v;
            cells << v;
        }
        text += cells.join(u',') + u("\n");
    }
    const QString source = folder.file(u("filled.csv"));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // QFile buffers its writes, so the file is closed before the other process reads it.
    out.close();
    // The office program writes the workbook.
    QTemporaryDir profile;
    QDir(folder.path()).mkdir(u("xlsx"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The temporary profile directory keeps this run apart from the user's own LibreOffice
    // settings and from an instance that is already open.
    p.start(officeProgram(), {u("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                              u("--headless"), u("--infilter=CSV:44,34,76,1"), u("--convert-to"),
                              u("xlsx:Calc MS Excel 2007 XML"), u("--outdir"), folder.file(u("xlsx")), source});
    waitToEnd(p);
    // The converter keeps the base name of its source, so filled.csv becomes filled.xlsx. If the
    // conversion fails, the missing file stops the test here with the process output as the
    // message.
    const QString book = folder.file(u("xlsx/filled.xlsx"));
    ASSERT_TRUE(QFile::exists(book)) << QString::fromUtf8(p.readAll()).toStdString();
    // The office program chose the sheet's name, so it is read from the book instead of being
    // assumed to be 成绩.
    const QString sheet = WorkbookReader::open(book).sheetNames().value(0);

    const ImportResult r = importPlain(book, sheet);
    EXPECT_EQ(r.rowsImported, 4);
    // Removing the filled subjects from the full list keeps the list order, which the note must
    // follow as well.
    QStringList blankSubjects = subjects;
    blankSubjects.removeIf([&](const QString &s) { return filled.contains(s); });
    EXPECT_TRUE(r.notes.contains(kBlankNote + blankSubjects.join(u("、")))) << notesOf(r).toStdString();

    // The database against the file, cell by cell.
    const Sheet cells = WorkbookReader::open(book).sheet(sheet);
    // Row 1 holds the captions, so row 2 is student 1 and row 5 is student 4.
    for (int row = 2; row <= 5; ++row) {
        const int num = row - 1;
        for (int col = 9; col < 9 + int(subjects.size()); ++col) {
            const QString subject = subjects[col - 9];
            const QVariant stored = scoreField(u("tHSR"), 1, num, subject);
            if (filled.contains(subject)) {
                const Cell cell = cells.cell(row, col);
                // This checks the conversion itself: a cell typed as blank must still be blank in
                // the workbook, or the comparison with the database would prove nothing about
                // clearing.
                EXPECT_EQ(cell.isEmpty(), typed[num][subject].isEmpty()) << row << "," << col;
                // The expected value comes from the workbook's cell text. For 数学 of student 2 the
                // cell is blank, so the score stored before the import must be gone.
                EXPECT_EQ(stored, cell.isEmpty() ? QVariant() : QVariant(cell.text())) << row << "," << col;
                EXPECT_EQ(scoreField(u("tABSR"), 1, num, subject), stored) << row << "," << col;
            } else {
                // col - 9 is the subject's index, so this is the value studentWithScores stored:
                // for student 3 in column 12 it is 30 + 3, "33".
                EXPECT_EQ(stored, QVariant(QString::number(10 * num + col - 9))) << subject.toStdString();
            }
        }
    }
    EXPECT_NE(dump(u("tHSR")), before);
}

// The same rule on every other layout: a blank column keeps the stored
// scores and is listed; a blank cell in a column with scores clears.
TEST_F(BlankColumnTest, EveryLayoutLeavesABlankColumnAndClearsABlankCell)
{
    const qint64 a = studentWithScores(1, 1, 10), b = studentWithScores(1, 2, 20);
    // The by-room layout finds a student by room and seat, so both students get room 3 and their
    // own number as the seat, matching the rows {3, 1, ...} and {3, 2, ...} below.
    gDB.exec(u("UPDATE tHSR SET KS=3, KSNum=num"));
    // The paper scores give the two-paper case something to keep and something to clear. The plain
    // subject columns of tABSR are not filled here, which the check of 数学 after the loop depends
    // on.
    gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文1],[语文2],[数学1],[数学2]) "
               "SELECT ID,Year,XueQi,TestT,Grade,cls,num,StName,'1','2','3','4' FROM tHSR"));
    Q_UNUSED(a);
    Q_UNUSED(b);
    const QString math = u("数学"), chinese = u("语文");
    // Student 1 was stored with base 10, so 数学 at index 1, for example, would hold 11.
    const int mathBefore1 = 10 + int(subjects.indexOf(math));

    // clearedField has a score for student 1 and a blank for student 2, so its column is imported
    // and the blank clears. keptField is blank for both, so its column is skipped. listed is the
    // subject part of the expected note, in file order.
    struct Case {
        const char *name;
        const ImportLayout *layout;
        std::vector<Row> rows;
        QString table, clearedField, keptField, listed;
    };
    const std::vector<Case> cases = {
        {"two papers", &twoPaperLayout(),
         {studentCaptions(u("学籍号"), {u("语文1"), u("语文2"), u("数学1"), u("数学2")}),
          {1, 1, V, V, u("学生1"), V, V, V, 40, 41, V, V},
          {1, 2, V, V, u("学生2"), V, V, V, 42, V, V, V}},
         u("tABSR"), u("语文2"), u("数学1"), u("数学1、数学2")},
        {"two grades", &twoGradeLayout(),
         {studentCaptions(u("年级"), {u("语文"), u("数学")}),
          {1, 1, u("初一年"), V, u("学生1"), V, V, V, 70, V},
          {1, 2, u("初一年"), V, u("学生2"), V, V, V, V, V}},
         u("tHSR"), u("语文"), u("数学"), u("数学")},
        {"by room", &byRoomLayout(),
         {{u("考场"), u("座位号"), u("语文"), u("数学")}, {3, 1, 71, V}, {3, 2, V, V}},
         u("tHSR"), u("语文"), u("数学"), u("数学")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(c.name))), c.rows);
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), *c.layout);
        // The cases share one database and run in turn, so the values to keep are read anew before
        // each import.
        const QVariant kept1 = scoreField(c.table, 1, 1, c.keptField);
        const QVariant kept2 = scoreField(c.table, 1, 2, c.keptField);
        // With no score here, the comparison after the import could pass without showing that
        // anything was kept.
        ASSERT_FALSE(kept1.isNull());
        const ImportResult r = importAs(*c.layout, exam(), book, u("成绩"), 1000);
        EXPECT_EQ(r.rowsImported, 2);
        EXPECT_TRUE(r.notes.contains(kBlankNote + c.listed)) << notesOf(r).toStdString();
        EXPECT_EQ(scoreField(c.table, 1, 1, c.keptField), kept1);
        EXPECT_EQ(scoreField(c.table, 1, 2, c.keptField), kept2);
        EXPECT_TRUE(scoreField(c.table, 1, 2, c.clearedField).isNull());
    }
    // The two-paper totals sum only the subjects the file brought: 数学,
    // whose columns were blank, keeps its score in both tables.
    EXPECT_TRUE(scoreField(u("tABSR"), 1, 1, math).isNull());
    // Checked after all three imports, so it also shows that the two-grade and by-room cases left
    // this score alone.
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, math), QVariant(QString::number(mathBefore1)));
    Q_UNUSED(chinese);
}

// A sheet whose scores are all blank is no score import, and a subject new
// to the database gets no columns for a blank column.
TEST_F(BlankColumnTest, ABlankColumnOfANewSubjectAddsNothing)
{
    studentWithScores(1, 1, 10);
    const int hsrColumns = int(gDB.columns(u("tHSR")).size());
    const QString book = writeBook(folder.file(u("new.xlsx")),
                                   {studentCaptions(u("学籍号"), {u("语文"), u("书法")}), {1, 1, V, V, u("学生1"), V, V, V, 90, V}});
    const ImportResult r = importPlain(book, u("成绩"));
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_TRUE(r.notes.contains(kBlankNote + u("书法"))) << notesOf(r).toStdString();
    // A subject created by mistake could show up as a new column in tHSR or as a new row in tsubs,
    // so both are counted.
    EXPECT_EQ(int(gDB.columns(u("tHSR")).size()), hsrColumns);
    EXPECT_EQ(count(u("tsubs")), int(subjects.size()));

    const QString empty = writeBook(folder.file(u("empty.xlsx")),
                                    {studentCaptions(u("学籍号"), {u("语文"), u("数学")}), {1, 1, V, V, u("学生1"), V, V, V, V, V}});
    // Taken after the first import, so the 90 it stored in 语文 is part of what the refused import
    // must leave untouched.
    const auto before = dump(u("tHSR"));
    try {
        importPlain(empty, u("成绩"));
        // ADD_FAILURE records the failure without leaving the test, so the table is still compared
        // below.
        ADD_FAILURE() << "a sheet without any score was imported";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(kBlankNote + u("语文、数学"))) << e.message().toStdString();
    }
    EXPECT_EQ(dump(u("tHSR")), before);
}

// ---------------------------------------------------------------- captions

// "语  文" is 语文 in every layout: no new subject, the scores go to 语文.
TEST_F(BlankColumnTest, CaptionsPaddedInsideAreTheirSubject)
{
    studentWithScores(1, 1, 10);
    // Room 3, seat 1 is where the by-room case looks for the student; the other layouts name him
    // by class and number.
    gDB.exec(u("UPDATE tHSR SET KS=3, KSNum=1"));
    const int subjectCount = count(u("tsubs"));
    const int hsrColumns = int(gDB.columns(u("tHSR")).size());
    struct Case {
        const char *name;
        const ImportLayout *layout;
        std::vector<Row> rows;
        QString table, field;
    };
    // The padding is plain spaces in most captions and the full-width space U+3000 in the
    // two-grade 数学. In the two-paper captions the paper digit follows the padded name, so "数 学2"
    // must end up in the field 数学2.
    const std::vector<Case> cases = {
        {"plain", &plainScoreLayout(),
         {studentCaptions(u("学籍号"), {u("语  文"), u("数 学")}), {1, 1, V, V, u("学生1"), V, V, V, 91, 81}},
         u("tHSR"), u("数学")},
        {"two papers", &twoPaperLayout(),
         {studentCaptions(u("学籍号"), {u("语  文1"), u("数 学2")}), {1, 1, V, V, u("学生1"), V, V, V, 91, 81}},
         u("tABSR"), u("数学2")},
        {"two grades", &twoGradeLayout(),
         {studentCaptions(u("年级"), {u("语  文"), u("数\u3000学")}), {1, 1, u("初一年"), V, u("学生1"), V, V, V, 91, 81}},
         u("tHSR"), u("数学")},
        {"by room", &byRoomLayout(), {{u("考场"), u("座位号"), u("语  文"), u("数 学")}, {3, 1, 91, 81}}, u("tHSR"),
         u("数学")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(c.name))), c.rows);
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), *c.layout);
        // Two-paper captions end in a paper digit and are not whole subject names, so this list is
        // compared for the other layouts alone.
        if (c.layout != &twoPaperLayout()) {
            EXPECT_EQ(mappedSubjects(), (QStringList{u("语文"), u("数学")}));
        }
        // The preview takes no book: it works from the mapping stored just before, so it must come
        // after storeSubjectMapping.
        EXPECT_TRUE(previewMapping(*c.layout).newSubjects.isEmpty());
        const ImportResult r = importAs(*c.layout, exam(), book, u("成绩"), 1000);
        EXPECT_EQ(r.rowsImported, 1) << notesOf(r).toStdString();
        EXPECT_EQ(scoreField(c.table, 1, 1, c.field), QVariant(u("81")));
        EXPECT_EQ(count(u("tsubs")), subjectCount);
        EXPECT_EQ(int(gDB.columns(u("tHSR")).size()), hsrColumns);
    }
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")), QVariant(u("91")));
}

// A sheet whose data start in row 1 has numbers for captions: refused by
// the layout check, nothing written, the first student not lost as a caption.
TEST_F(BlankColumnTest, ASheetWithoutCaptionsIsRefusedWhole)
{
    studentWithScores(1, 1, 10);
    gDB.exec(u("UPDATE tHSR SET KS=3, KSNum=1"));
    const auto before = dump(u("tHSR"));
    const int subjectCount = count(u("tsubs"));
    struct Case {
        const char *name;
        const ImportLayout *layout;
        Row first, second;
        QString numbers;
    };
    const std::vector<Case> cases = {
        {"plain", &plainScoreLayout(), {1, 1, V, V, u("学生1"), V, V, V, 91, 81},
         {1, 2, V, V, u("学生2"), V, V, V, 70, 60}, u("I列“91”、J列“81”是数字，不是科目名")},
        {"two papers", &twoPaperLayout(), {1, 1, V, V, u("学生1"), V, V, V, 91, 81},
         {1, 2, V, V, u("学生2"), V, V, V, 70, 60}, u("I列“91”、J列“81”是数字")},
        {"two grades", &twoGradeLayout(), {1, 1, u("初一年"), V, u("学生1"), V, V, V, 91, 81},
         {1, 2, u("初一年"), V, u("学生2"), V, V, V, 70, 60}, u("I列“91”")},
        {"by room", &byRoomLayout(), {3, 1, 91, 81}, {3, 2, 70, 60}, u("C列“91”、D列“81”是数字")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(c.name))), {c.first, c.second});
        // This call stands outside the try block: storing the mapping must succeed even for such a
        // sheet, and the refusal has to come from the import.
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), *c.layout);
        try {
            importAs(*c.layout, exam(), book, u("成绩"), 1000);
            ADD_FAILURE() << "imported";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(u("不是这种导入的格式"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.numbers)) << e.message().toStdString();
            // The message must also point the user to the menu entry for the blank file of this
            // very layout.
            EXPECT_TRUE(e.message().contains(c.layout->blankFileMenu)) << e.message().toStdString();
        }
        // Compared after each case, so a layout that wrote part of the sheet before refusing would
        // be caught under its own name.
        EXPECT_EQ(dump(u("tHSR")), before);
        EXPECT_EQ(count(u("tsubs")), subjectCount);
    }
}

// The preview names what the import will leave out, before it runs.
TEST_F(BlankColumnTest, ThePreviewNamesWhatIsLeftOut)
{
    struct Case {
        const char *name;
        const ImportLayout *layout;
        QStringList captions, leftOut, newSubjects;
    };
    // The same caption can fare differently by layout: 书法 is offered as a new subject in a plain
    // import but left out in the by-room one. 数]学 is left out and not taken for a new subject.
    const std::vector<Case> cases = {
        {"plain", &plainScoreLayout(), {u("语文"), u("总分"), u("ID"), u("数]学"), u("书法")},
         {u("总分"), u("ID"), u("数]学")}, {u("书法")}},
        {"two papers", &twoPaperLayout(), {u("语文1"), u("总分1"), u("备注")}, {u("总分1"), u("备注")}, {}},
        {"by room", &byRoomLayout(), {u("姓名"), u("语文"), u("班级"), u("书法")}, {u("姓名"), u("班级"), u("书法")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The captions are stored directly, without a workbook, and each call must replace the
        // captions of the case before it for the exact lists below to match.
        saveSubsRelation(c.captions);
        const MappingPreview p = previewMapping(*c.layout);
        EXPECT_EQ(p.leftOut, c.leftOut);
        EXPECT_EQ(p.newSubjects, c.newSubjects);
    }
}

// The Delete key empties the system subject of a mapping row, and the
// preview then names its caption.
TEST_F(BlankColumnTest, TheDeleteKeyEmptiesAMappingCell)
{
    // Widgets need a QApplication, so it must exist before the dialog is built.
    qtApp();
    saveSubsRelation({u("语文"), u("数学")});
    frmImportExcel dialog;
    // Rows and columns count from 0: row 1 is the second caption saved, 数学, and column 1 holds its
    // system subject.
    dialog.grid->setCurrentCell(1, 1);
    dialog.grid->view()->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the table and the label can be checked at
    // once without running an event loop.
    QApplication::sendEvent(dialog.grid->view(), &press);
    EXPECT_TRUE(gDB.scalar(u("SELECT SysSubs FROM tSubsRelation WHERE ExcelSubs=?"), {u("数学")}).isNull());
    // The neighbouring row must keep its subject, which shows that the key acted on the current
    // cell and not on the whole column.
    EXPECT_EQ(gDB.scalar(u("SELECT SysSubs FROM tSubsRelation WHERE ExcelSubs=?"), {u("语文")}), QVariant(u("语文")));
    EXPECT_TRUE(dialog.lblNewSubjects->text().contains(u("不导入：数学"))) << dialog.lblNewSubjects->text().toStdString();
}

} // namespace
