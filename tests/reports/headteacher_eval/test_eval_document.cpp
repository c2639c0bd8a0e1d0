// The evaluation as a document: its table read back from the XML, the files
// read by LibreOffice, and what a failure leaves.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "HeadEvalFixture.h"
#include "OfficeConversion.h"
#include "reports/quality_docs/DocGrid.h"

#include "core/SchoolRecord.h"
#include "platform/base/AppError.h"
#include "platform/package/PackageReader.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

// Checks the evaluation as a Word document in two ways: the table parsed from the document's XML
// is compared with the computed model, and written files are converted by LibreOffice to HTML and
// PDF to see their rows, merged cells and paper. SetUp stores scores and one head teacher, so a
// test only chooses classes and subjects in s before it computes or writes. The last test makes
// writing and computing fail and looks for leftovers.
struct EvalDocument : HeadEvalFixture {
    void SetUp() override
    {
        HeadEvalFixture::SetUp();
        s.titleStyle.text = u("初一年班主任及科任教师教学评估表");
        s.titleStyle.font = CanvasFont{u("黑体"), 16, true};
        s.dataStyle.font = CanvasFont{u("楷体"), 9};
        // Class 1 averages (95 + 72 + 58) / 3 = 75.00. In class 24 the null is a student without a
        // score, so the average stays 88.00.
        addScores(1, 1, "语文", {"95", "72", "58"});
        addScores(4, 24, "语文", {"88", nullptr});
        addScores(6, 24, "数学", {"91"});
        setHeadTeacher(24, "赵老师");
    }
    // Builds the document in memory and reads its XML back, so what is checked is the table as
    // written, without a file.
    DocGrid grid(const HeadTeacherEvaluation &m)
    {
        return DocGrid::read(QString::fromUtf8(headTeacherEvaluationDocument(s, m).documentXml()));
    }
};

TEST_F(EvalDocument, ShapeMergesCaptionsAndTheModelsFigures)
{
    // Rows are 4 for the heading, 13 per subject and 8 for the foot: 25 for one subject, 51 for
    // three. Columns are two for captions, one per class and one for 合计.
    struct Case {
        QVector<qint16> classes;
        QStringList subjects;
        int rows, columns;
    };
    const Case cases[] = {
        {{1}, list({"语文"}), 25, 4},
        {{1, 24}, list({"语文", "数学", "总分"}), 51, 5},
    };
    s.chineseClsName = true;
    for (const Case &c : cases) {
        s.classes = c.classes;
        s.subjects = c.subjects;
        const HeadTeacherEvaluation m = figures(EvalForm::Segment);
        const DocGrid g = grid(m);
        SCOPED_TRACE(c.rows);
        // Stops here on a wrong size, because the cell addresses below are calculated from these
        // two numbers.
        ASSERT_EQ(g.rowCount(), c.rows);
        ASSERT_EQ(g.columnCount(), c.columns);
        const int R = c.rows, C = c.columns;
        EXPECT_EQ(g.title, loadSchool().name + s.titleStyle.text);
        EXPECT_EQ(g.text(1, 1), u("年级"));
        EXPECT_EQ(g.text(1, 3), grade);
        // The grade is one cell across all the columns right of the two caption columns.
        EXPECT_EQ(g.at(1, 3).span, C - 2);
        QStringList heads;
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(g.at(r, 1).span, 2);
            heads << g.text(r, 1);
        }
        EXPECT_EQ(heads, list({"年级", "班级", "班主任", "班生数"}));
        EXPECT_EQ(g.text(2, C), u("合计"));
        QStringList bottom;
        for (int r = R - 7; r <= R; ++r)
            bottom << g.text(r, 2);
        EXPECT_EQ(bottom, list({"名次", "评估值", "低分率%", "及格率%", "良好率%", "优秀率%", "平均分", "班主任"}));
        EXPECT_EQ(g.text(R - 7, 1), u("班级评估"));
        for (int k = 0; k < c.subjects.size(); ++k) {
            // First row of subject k, after the four heading rows: 5, 18, 31.
            const int b = 13 * k + 5;
            EXPECT_EQ(g.text(b, 1), c.subjects[k]);
            // The subject's name stands in the block's first row only; the row below has an empty
            // first cell.
            EXPECT_EQ(g.text(b + 1, 1), u(""));
            QStringList captions;
            for (int r = b; r < b + 13; ++r)
                captions << g.text(r, 2);
            EXPECT_EQ(captions, list({"到考人数", "科任老师", "平均分", "优秀率%", "良好率%", "及格率%", "低分率%",
                                      "90%以上", "80～89%", "70～79%", "60～69%", "50～59%", "50%以下"}));
        }
        // Every figure is the model's, in the model's column order.
        for (int j = 0; j < int(m.columns.size()); ++j) {
            const EvalColumn &col = m.columns[size_t(j)];
            // The model counts columns from 0 and the grid from 1, with two caption columns in
            // front, so column 0 is found at 3.
            const int cc = j + 3;
            EXPECT_EQ(g.text(2, cc), col.label);
            EXPECT_EQ(g.text(3, cc), col.headTeacher);
            EXPECT_EQ(g.text(4, cc), col.size);
            for (int k = 0; k < c.subjects.size(); ++k) {
                const EvalBlock &bl = col.blocks[size_t(k)];
                const int b = 13 * k + 5;
                // Takes the first and last of the levels and the last segment, so a shift within
                // the block would show.
                EXPECT_EQ((QStringList{g.text(b, cc), g.text(b + 1, cc), g.text(b + 2, cc), g.text(b + 3, cc),
                                       g.text(b + 6, cc), g.text(b + 12, cc)}),
                          (QStringList{bl.sat, bl.teacher, bl.average, bl.levels[0], bl.levels[3], bl.segments[5]}));
            }
            for (int k = 1; k <= 8; ++k)
                EXPECT_EQ(g.text(R - 8 + k, cc), col.bottom[size_t(k - 1)]);
            // Every written cell in the data font.
            EXPECT_EQ(g.at(5, cc).font, u("楷体"));
            // Word stores sizes in half points, so the 9 point data font reads as 18.
            EXPECT_EQ(g.at(5, cc).halfPoints, 18);
        }
    }
    // Class 24 has no Chinese numeral; its head teacher heads its column.
    const HeadTeacherEvaluation m = figures();
    // s still holds the second case, so column 0 is class 1 and column 1 is class 24.
    EXPECT_EQ(m.columns[1].label, u("24班"));
    EXPECT_EQ(m.columns[0].label, u("一班"));
    EXPECT_EQ(m.columns[1].headTeacher, u("赵老师"));
}

TEST_F(EvalDocument, TheFileOnTheChosenPaperAsLibreOfficeReadsIt)
{
    s.classes = {1};
    s.subjects = list({"语文"});
    // The writers get o directly, while figures() would have copied x into it, so the segments
    // must be set here.
    o.extras = x;
    const QString a4 = writeTeAndBanZhurenWord(folder.file(u("a4.doc")), s, o, {});
    // The .doc ending asked for is replaced by .docx, and the path returned is the one really
    // written.
    EXPECT_TRUE(a4.endsWith(u("a4.docx")));
    s.page.paperWidth = 36.8f; // 8开 turned for landscape
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    s.page.leftMargin = 2.0f;
    s.classes = {1, 24};
    const QString big = writeTeAndBanZhurenWordEX(folder.file(u("big")), s, o, {});
    EXPECT_EQ(scratchRows(), 0);
    EXPECT_TRUE(documentXmlOf(big).contains(u("w:orient=\"landscape\"")));

    // Placed after the checks that need no office program, so those run on every machine.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList html = convertWithOffice({a4, big}, u("html:HTML (StarWriter):UTF8"), folder.path(), &log);
    // The loop below indexes both files, so a failed conversion has to end the test here, with the
    // converter's log.
    ASSERT_EQ(html.size(), 2) << log.toStdString();
    struct Expect {
        int rows, columns;
        QStringList cells;
    };
    // The second file has one more class but the same single subject, so the columns grow to 5 and
    // the rows stay at 25.
    const Expect expects[] = {
        {25, 4, list({"初一年", "1班", "到考人数", "3", "75.00", "33.33", "名次", "评估值", "班级评估"})},
        {25, 5, list({"1班", "24班", "赵老师", "合计", "88.00", "50%以下"})},
    };
    for (int i = 0; i < 2; ++i) {
        const QString text = QString::fromUtf8(readFile(html[i]));
        SCOPED_TRACE(i);
        EXPECT_EQ(text.count(QRegularExpression(u("<tr[ >]"))), expects[i].rows);
        // The first row: two merged caption cells and the grade over the rest.
        const QString first = text.mid(text.indexOf(u("<tr")), text.indexOf(u("</tr>")) - text.indexOf(u("<tr")));
        EXPECT_TRUE(first.contains(u("colspan=\"2\""))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("colspan=\"%1\"").arg(expects[i].columns - 2)))
            << first.toStdString();
        // The cells' texts, whatever runs the reader split them into.
        const QString plain = QString(text).remove(QRegularExpression(u("<[^>]*>")));
        for (const QString &cell : expects[i].cells)
            EXPECT_TRUE(plain.contains(cell)) << cell.toStdString();
    }
    const QStringList pdf = convertWithOffice({a4, big}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 2) << log.toStdString();
    auto info = [](const QString &file) {
        QProcess p;
        p.start(u("pdfinfo"), {file});
        waitToEnd(p);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString small = info(pdf[0]), large = info(pdf[1]);
    // PDF sizes are in points, 72 to 2.54 cm: 21 by 29.7 cm is about 595 by 842.
    EXPECT_TRUE(small.contains(u("595.")) && small.contains(u("841."))) << small.toStdString();
    // 36.8 by 26 cm gives about 1043 by 737 points, with the long side as the width.
    EXPECT_TRUE(large.contains(u("1043.")) && large.contains(u("737."))) << large.toStdString();
}

TEST_F(EvalDocument, AFailureLeavesNoFileAndNoScratchRows)
{
    // A folder that does not exist: the cause is told, nothing is left.
    const QString target = folder.file(u("missing/eval.docx"));
    EXPECT_THROW(writeTeAndBanZhurenWord(target, s, o, {}), AppError);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The evaluation's working rows are removed although the writing failed.
    EXPECT_EQ(scratchRows(), 0);
    // A subject the score rows lack stops the figures with its name.
    s.subjects = list({"天文"});
    try {
        writeTeAndBanZhurenWordEX(folder.file(u("eval.docx")), s, o, {});
        ADD_FAILURE() << "no failure";
    } catch (const AppError &e) {
        // The message has to name the subject, so that the user can tell which one has no column
        // in the scores.
        EXPECT_TRUE(e.message().contains(u("天文"))) << e.message().toStdString();
    }
    // The folder exists this time, so a missing file shows that the failure left nothing behind.
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("eval.docx"))));
}
