// The evaluation document, read back by LibreOffice: one table per subject
// with the cells of the canvas.

#include "ProcessRun.h"
#include "EvalFixture.h"
#include "OfficeConversion.h"
#include "reports/teacher_eval/TeacherEvalReport.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// The tables of a web page as LibreOffice writes it: rows of cells, each
// cell's text with "\n" for a line break and its column span.
struct HtmlCell {
    QString text;
    int span = 1;
};
using HtmlTable = QVector<QVector<HtmlCell>>;

QVector<HtmlTable> tablesOf(const QString &html)
{
    static const QRegularExpression table(u("<table[^>]*>(.*?)</table>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(u("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(u("<td([^>]*)>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression span(u("colspan=\"?(\\d+)"));
    static const QRegularExpression br(u("<br[^>]*>"));
    static const QRegularExpression tag(u("<[^>]*>"));
    QVector<HtmlTable> out;
    for (auto t = table.globalMatch(html); t.hasNext();) {
        HtmlTable rows;
        const QString body = t.next().captured(1);
        for (auto r = row.globalMatch(body); r.hasNext();) {
            QVector<HtmlCell> cells;
            const QString tr = r.next().captured(1);
            for (auto c = cell.globalMatch(tr); c.hasNext();) {
                const auto m = c.next();
                QString text = m.captured(2);
                text.remove(u'\n').remove(u'\r'); // the source's own line breaks
                text.replace(br, u("\n")).remove(tag).replace(u("&nbsp;"), u(" "));
                const auto sm = span.match(m.captured(1));
                cells << HtmlCell{text.trimmed(), sm.hasMatch() ? sm.captured(1).toInt() : 1};
            }
            rows << cells;
        }
        out << rows;
    }
    return out;
}

} // namespace

TEST_F(EvalFixture, DocumentTablesHoldTheCellsOfTheRun)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    teacher(1, "语文", "甲");
    teacher(2, "语文", "乙");
    teacher(3, "语文", "甲");
    for (int c = 1; c <= 3; ++c)
        teacher(c, "数学", ""); // no teacher
    scores(1, "语文", {"95", "61"});
    scores(2, "语文", {"77"});
    scores(3, "语文", {"88"});
    scores(1, "数学", {"70"});
    s.classes = {1, 2, 3};
    s.subjects = {u("语文"), u("数学")};
    s.titleStyle.text = u("教师教学质量评估表");
    o.inPoints = false;
    s.page.paperWidth = 29.7f;
    s.page.paperHeight = 21.0f;
    s.page.landscape = true;
    const TeacherEvalModel expected = model();

    TempFolder folder;
    const QString file = folder.file(u("评估.docx"));
    writeJiaoShiPingGuWord(file, s, o, {});
    EXPECT_EQ(scratchRows(), 0);

    QString log;
    const QStringList html = convertWithOffice({file}, u("html"), folder.path(), &log);
    ASSERT_EQ(html.size(), 1) << log.toStdString();
    const QVector<HtmlTable> tables = tablesOf(QString::fromUtf8(readFile(html[0])));
    ASSERT_EQ(tables.size(), 2);
    const QStringList captions = {u("科任老师"), u("任教班级"), u("实考数"), u("平均原始分"), u("平均标准分"),
                                  u("标准差"), u("优秀率"), u("良好率"), u("及格率"), u("低分率"),
                                  u("90%\n以上"), u("89.9\n～\n80%"), u("79.9\n～\n70%"), u("69.9\n～\n60%"),
                                  u("59.9\n～\n50%"), u("50%\n以下"), u("评估值"), u("名次")};
    for (int n = 0; n < 2; ++n) {
        const HtmlTable &t = tables[n];
        const TeacherEvalBlock &b = expected.blocks[n];
        // T + 3 rows; a subject without a teacher keeps an empty fourth.
        ASSERT_EQ(t.size(), n == 0 ? 5 : 4) << n;
        ASSERT_EQ(t[0].size(), 1);
        EXPECT_EQ(t[0][0].span, 18);
        EXPECT_EQ(t[0][0].text, b.subject);
        QStringList heads;
        for (const HtmlCell &c : t[1])
            heads << c.text;
        EXPECT_EQ(heads, captions);
        for (int j = 0; j < b.rows.size(); ++j) {
            QStringList cells;
            // A list of classes may break after each comma: the break
            // chance (U+200B) is no visible text.
            for (const HtmlCell &c : t[j + 2])
                cells << QString(c.text).remove(QChar(0x200B));
            EXPECT_EQ(cells, QStringList(b.rows[j].begin(), b.rows[j].end())) << n << " row " << j;
        }
    }
    EXPECT_EQ(tables[0][2][0].text, u("乙")); // at class 2, before 甲 at class 3
    EXPECT_EQ(tables[0][3][1].text, u("1,\u200B3"));
    EXPECT_EQ(tables[1][2][0].text, u("全年级"));
    for (const HtmlCell &c : tables[1][3])
        EXPECT_TRUE(c.text.isEmpty());

    // A4 turned for landscape.
    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log.toStdString();
    const QSizeF page = pdfPageSize(pdf[0]);
    EXPECT_NEAR(page.width(), 29.7 / 2.54 * 72, 1.0);
    EXPECT_NEAR(page.height(), 21.0 / 2.54 * 72, 1.0);
    // The table starts at the left margin of 1.5 cm (42.5 points), its
    // first cell's text a little inside.
    QProcess words;
    words.start(u("pdftotext"), {u("-bbox"), pdf[0], u("-")});
    waitToEnd(words);
    static const QRegularExpression xMin(u("xMin=\"([0-9.]+)\""));
    double left = 1e9;
    for (auto m = xMin.globalMatch(QString::fromUtf8(words.readAllStandardOutput())); m.hasNext();)
        left = std::min(left, m.next().captured(1).toDouble());
    EXPECT_GT(left, 42.5);
    EXPECT_LT(left, 42.5 + 12);
}
