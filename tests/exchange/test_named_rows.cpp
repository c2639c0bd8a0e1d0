// A score file whose rows name another student than the one their place
// finds: the scores go by place, and the closing report lists the rows.

#include "ExchangeFixture.h"

#include "exchange/ImportEntry.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

const QVariant V;

using NamedRows = ExchangeFixture;

} // namespace

// 1号 张三 and 2号 李四 (room 3, seats 1 and 2) in a file that carries
// each other's names: each import writes row 2's score to 1号 and row 3's to
// 2号, as the roll places them, and names both rows with how they went.
TEST_F(NamedRows, ASwappedNameIsToldAndTheScoreGoesByPlace)
{
    const auto byNumber = [](const QString &grade) {
        return u("以下2行的姓名与花名册中该班级、编号的学生不同，成绩按班级和编号导入给了花名册中的学生，请核对：\n"
                 "第2行：%1，文件中是“李四”，花名册中是“张三”\n"
                 "第3行：%2，文件中是“张 三”，花名册中是“李四”")
            .arg(grade + u("1班1号"), grade + u("1班2号"));
    };
    const QString byRoom = u("以下2行的姓名与该考场、座位号的学生不同，成绩按考场和座位号导入给了坐在该座位的学生，请核对：\n"
                             "第2行：考场3座位号1，文件中是“李四”，成绩表中是“张三”\n"
                             "第3行：考场3座位号2，文件中是“张 三”，成绩表中是“李四”");
    struct Case {
        const char *name;
        const ImportLayout *layout;
        std::vector<Row> rows;
        QString listed;
    };
    const std::vector<Case> cases = {
        {"plain", &plainScoreLayout(),
         {captionRow(u("学籍号"), {u("语文")}),
          {1, 1, V, V, u("李四"), V, V, V, 81},
          {1, 2, V, V, u("张 三"), V, V, V, 82},
          {1, 3, V, V, u(" 王五 "), V, V, V, 83}},
         byNumber(QString())},
        {"two papers", &twoPaperLayout(),
         {captionRow(u("学籍号"), {u("语文1"), u("语文2")}),
          {1, 1, V, V, u("李四"), V, V, V, 40, 41},
          {1, 2, V, V, u("张 三"), V, V, V, 40, 42},
          {1, 3, V, V, u("王五"), V, V, V, 40, 43}},
         byNumber(QString())},
        {"two grades", &twoGradeLayout(),
         {captionRow(u("年级"), {u("语文")}),
          {1, 1, u("初一年"), V, u("李四"), V, V, V, 81},
          {1, 2, u("初一年"), V, u("张 三"), V, V, V, 82},
          {1, 3, u("初一年"), V, u("王五"), V, V, V, 83}},
         byNumber(u("初一年"))},
        {"by room", &byRoomLayout(),
         {{u("考场"), u("座位号"), u("姓名"), u("语文")}, {3, 1, u("李四"), 81}, {3, 2, u("张 三"), 82},
          {3, 3, u("王五"), 83}},
         byRoom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"tStu", "tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM %1").arg(u(table)));
        const QStringList names = {u("张三"), u("李四"), u("王五")};
        for (int num = 1; num <= 3; ++num) {
            const qint64 id = addStudent(names[num - 1], 1, num);
            addRow(int(id), 1,
                   {{u("num"), num}, {u("stname"), names[num - 1]}, {u("KS"), 3}, {u("KSNum"), num},
                    {u("语文"), u("50")}});
        }
        const QString book = writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(c.name))), c.rows);
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), *c.layout);
        const ImportResult r = importAs(*c.layout, exam(), book, u("成绩"), 1000);
        EXPECT_EQ(r.rowsImported, 3);
        const QString report = importReportText(r);
        EXPECT_TRUE(report.contains(c.listed)) << report.toStdString();
        // Rows that name their own student are not listed.
        EXPECT_FALSE(report.contains(u("王五"))) << report.toStdString();
        for (int num = 1; num <= 3; ++num) {
            EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("语文")), QVariant(QString::number(80 + num))) << num;
            EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("StName")), QVariant(names[num - 1])) << num;
            EXPECT_EQ(rollField(1, num, u("StName")), QVariant(names[num - 1])) << num;
        }
    }
}

// Names are compared in one normal form: full- and half-width forms, letter
// case, blanks and characters that show nothing do not make a name another.
// A name listed shows what differs: a character that shows nothing is
// named by its code point.
TEST_F(NamedRows, NamesAreComparedInOneFormAndAListedOneShowsWhatDiffers)
{
    const struct {
        const char *held, *inFile;
    } names[] = {
        {"Anna", "Ａｎｎａ"},
        {"anna lee", "ANNA LEE"},
        {"石瑶", "石\u200b瑶"},     // a zero-width space
        {"张三", "张\u3000三"},     // an ideographic space
        {"李四", "\u200e李四\ufeff"}, // a direction mark and a byte-order mark
        {"石瑶", "石\u200b磊"},     // another name, with a zero-width space
    };
    std::vector<Row> rows{captionRow(u("学籍号"), {u("语文")})};
    for (int num = 1; num <= int(std::size(names)); ++num) {
        const qint64 id = addStudent(u(names[num - 1].held), 1, num);
        addRow(int(id), 1, {{u("num"), num}, {u("stname"), u(names[num - 1].held)}, {u("语文"), u("50")}});
        rows.push_back({1, num, V, V, u(names[num - 1].inFile), V, V, V, 80 + num});
    }
    const QString book = writeBook(folder.file(u("names.xlsx")), rows);
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    const ImportResult r = importAs(plainScoreLayout(), exam(), book, u("成绩"), 1000);

    EXPECT_EQ(r.rowsImported, int(std::size(names)));
    ASSERT_EQ(r.otherNames.rows.size(), 1u);
    EXPECT_EQ(importReportText(r).section(u("请核对：\n"), 1).section(u("\n"), 0, 0),
              u("第7行：1班6号，文件中是“石〔U+200B〕磊”，花名册中是“石瑶”"));
}
