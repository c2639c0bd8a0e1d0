// The subject mapping stored from a sheet's captions, and the columns that
// the subjects of a mapping get.

#include "ExchangeFixture.h"

#include "exchange/ExchangeError.h"
#include "exchange/ImportEntry.h"
#include "core/SubjectColumns.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

// Checks two steps of a score import against the fixture's database: storing a sheet's captions as
// the subject mapping, and adding the columns that those subjects need. A test writes a small
// workbook or passes a list of captions, calls one of the functions and reads the tables back. The
// two steps report trouble differently: the mapping throws an ExchangeError and keeps what was
// stored, while the column adders return one text per refused name and carry on with the rest. V
// is an invalid QVariant and serves as a blank cell.
const QVariant V;

// Rows come in rowid order as pairs of Excel caption and system subject, so a comparison also
// checks the order of storing. A vector keeps captions that occur twice.
std::vector<std::pair<QString, QString>> mapping()
{
    std::vector<std::pair<QString, QString>> out;
    for (const QVariantList &r : gDB.rows(u("SELECT ExcelSubs, SysSubs FROM tSubsRelation ORDER BY rowid")))
        out.emplace_back(r[0].toString(), r[1].toString());
    return out;
}

using MappingTest = ExchangeFixture;

} // namespace

TEST_F(MappingTest, CaptionsOfIToAcBecomeOneRowEach)
{
    // A row from an earlier import, which the new mapping has to replace.
    gDB.exec(u("INSERT INTO tSubsRelation(SysSubs,ExcelSubs) VALUES ('旧','旧')"));
    // Index i is column i + 1: 0 to 7 are A to H, 8 is I, 28 is AC and 29 is AD.
    Row captions(8, V);
    captions.resize(30, V);
    captions[8] = u("语文");  // I
    captions[10] = 2008;      // K, after an empty J
    captions[11] = u("英语");  // L
    captions[12] = u("英语");  // M: the same caption twice
    captions[28] = u("生物");  // AC, the last read
    captions[29] = u("化学");  // AD, not read
    const QString path = writeBook(folder.file(u("m.xlsx")), {captions});
    const QStringList list = storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    EXPECT_EQ(list.size(), 21);
    // The caption was stored as a number and comes back as text without decimals.
    EXPECT_EQ(list[2], u("2008"));
    // The table, unlike the list, leaves blank columns out, and the repeated caption keeps both
    // its rows.
    EXPECT_EQ(mapping(), (std::vector<std::pair<QString, QString>>{{u("语文"), u("语文")},
                                                                  {u("2008"), u("2008")},
                                                                  {u("英语"), u("英语")},
                                                                  {u("英语"), u("英语")},
                                                                  {u("生物"), u("生物")}}));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tSubsRelation WHERE blnImport=1")).toInt(), 5);

    // A sheet without captions leaves the mapping empty.
    const QString empty = writeBook(folder.file(u("e.xlsx")), {{u("班级")}});
    storeSubjectMapping(WorkbookReader::open(empty), u("成绩"));
    EXPECT_TRUE(mapping().empty());
}

TEST_F(MappingTest, ACaptionTooLongForASubjectKeepsTheOldMapping)
{
    gDB.exec(u("INSERT INTO tSubsRelation(SysSubs,ExcelSubs) VALUES ('旧','旧')"));
    Row captions(8, V);
    captions.push_back(u("语文"));
    // This caption of 21 characters lands in column J, after a good one in I.
    captions.push_back(QString(21, QChar(0x6570)));
    const QString path = writeBook(folder.file(u("m.xlsx")), {captions});
    try {
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
        // FAIL returns from the test at once, so a call that does not throw never reaches the
        // checks below.
        FAIL() << "no error";
    } catch (const ExchangeError &e) {
        EXPECT_TRUE(e.message().startsWith(u("工作表“成绩”第1行J列的列标题"))) << e.message().toStdString();
    }
    EXPECT_EQ(mapping(), (std::vector<std::pair<QString, QString>>{{u("旧"), u("旧")}}));

    // A very long caption is quoted cut short.
    captions.back() = QString(300, QChar(0x6570));
    const QString longer = writeBook(folder.file(u("long.xlsx")), {captions});
    try {
        storeSubjectMapping(WorkbookReader::open(longer), u("成绩"));
        FAIL() << "no error";
    } catch (const ExchangeError &e) {
        // Of the 300 characters the message quotes the first 40, followed by an ellipsis.
        EXPECT_TRUE(e.message().contains(u("“") + QString(40, QChar(0x6570)) + u("…”"))) << e.message().toStdString();
    }
}

// ---------------------------------------------------------------- columns

using ColumnsTest = ExchangeFixture;

TEST_F(ColumnsTest, PlainImportAddsEachTableItsColumns)
{
    const int subjects = gDB.scalar(u("SELECT count(*) FROM tsubs")).toInt();
    // A new subject given twice, a known one and a blank: only 书法 has anything to add.
    const QStringList list{u("书法"), u("语文"), QString(), u("书法")};
    EXPECT_TRUE(addSubFields(list, u("tHSR"), false, false).isEmpty());
    // The first flag asks for the letter column 书法等级 beside the score; the second, used for tABSR
    // below, asks for the two paper columns.
    EXPECT_TRUE(addSubFields(list, u("tHSRex"), true, false).isEmpty());
    EXPECT_TRUE(addSubFields(list, u("tABSR"), false, true).isEmpty());
    EXPECT_TRUE(addSubFields(list, u("tte"), false, false).isEmpty());
    for (const auto &[table, column] : std::vector<std::pair<const char *, const char *>>{
             {"tHSR", "书法"}, {"tHSRex", "书法"}, {"tHSRex", "书法等级"}, {"tABSR", "书法"},
             {"tABSR", "书法1"}, {"tABSR", "书法2"}, {"tte", "书法"}}) {
        SCOPED_TRACE(std::string(table) + " " + column);
        const TableDef def = gDB.tableDef(u(table));
        // field() gives a null pointer for an unknown column, so this has to stop the test before
        // the pointer is used.
        ASSERT_NE(def.field(u(column)), nullptr);
        EXPECT_EQ(def.field(u(column))->type, FieldType::Text);
        EXPECT_EQ(def.field(u(column))->size, 10);
    }
    // Four calls, each naming 书法 twice, make one subject row in all.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs")).toInt(), subjects + 1);
    EXPECT_EQ(gDB.scalar(u("SELECT isNew FROM tsubs WHERE Subject=?"), {u("书法")}).toInt(), 1);

    // Twice changes nothing.
    const auto before = gDB.columns(u("tABSR")).size();
    addSubFields(list, u("tABSR"), false, true);
    EXPECT_EQ(gDB.columns(u("tABSR")).size(), before);
}

TEST_F(ColumnsTest, AColumnThatIsThereBringsNothingMore)
{
    // 书法 in tHSRex without its letter column keeps lacking it.
    gDB.addColumn(u("tHSRex"), FieldDef::text(u("书法"), 10, true));
    addSubFields({u("书法"), u("x")}, u("tHSRex"), true, false); // x is the subject X
    EXPECT_FALSE(gDB.hasColumn(u("tHSRex"), u("书法等级")));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u("书法")}).toInt(), 0);
    // A table that does not exist is passed over without a problem text or an exception.
    EXPECT_TRUE(addSubFields({u("书法")}, u("没有这个表"), false, false).isEmpty());
}

TEST_F(ColumnsTest, NamesThatCannotNameAColumnAreToldAndLeftOut)
{
    const auto before = gDB.columns(u("tHSR")).size();
    // Only the name with the bracket is reported; a closing bracket would end a name quoted as
    // [name] in SQL.
    const QStringList problems = addSubFields({u("总分"), u("a]b"), u("stname")}, u("tHSR"), false, false);
    EXPECT_EQ(gDB.columns(u("tHSR")).size(), before);
    EXPECT_EQ(problems, (QStringList{u("科目名“a]b”不能使用：名称中不能含有“]”、引号或控制字符")}));
    // 总分 and stname are fields of the table already: present, nothing to do.
}

TEST_F(ColumnsTest, PaperCaptionsBringTheirSubject)
{
    const int subjects = gDB.scalar(u("SELECT count(*) FROM tsubs")).toInt();
    // 书法 comes with both papers and gets its subject column too. 篆刻2 has no first paper beside it
    // and gets its own column but no subject, and the bare digit names no subject at all.
    addPaperFields({u("书法1"), u("书法2"), u("篆刻2"), u("1")}, u("tABSR"));
    for (const char *c : {"书法1", "书法", "书法2", "篆刻2"})
        EXPECT_TRUE(gDB.hasColumn(u("tABSR"), u(c))) << c;
    EXPECT_FALSE(gDB.hasColumn(u("tABSR"), u("篆刻")));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs")).toInt(), subjects + 1);

    // For a table without papers the two captions shrink to their one subject, which gets its
    // score and letter columns.
    addSubFieldsFromPaperCaps({u("书法1"), u("书法2")}, u("tHSRex"), true, false);
    EXPECT_TRUE(gDB.hasColumn(u("tHSRex"), u("书法")));
    EXPECT_TRUE(gDB.hasColumn(u("tHSRex"), u("书法等级")));
    EXPECT_FALSE(gDB.hasColumn(u("tHSRex"), u("书法1")));
}

// 书法's rank column of a user-defined table is an INTEGER in tHSR and
// tABSR: no step of the column adder makes 书法排名 a subject, and each
// names the column; a subject new to the file still comes in.
TEST_F(ColumnsTest, AColumnTheFileHoldsForSomethingElseMakesNoSubject)
{
    // This makes 书法 a subject first, so that the rank field added next belongs to a known one.
    addSubFields({u("书法")}, u("tHSR"), false, false);
    for (const char *table : {"tHSR", "tABSR"})
        gDB.addColumn(u(table), FieldDef::of(u("书法排名"), FieldType::Long));
    // Lists every column of the four tables with its type, so that a comparison finds an added
    // column as well as a changed type.
    const auto columns = [] {
        QStringList out;
        for (const char *t : {"tHSR", "tHSRex", "tABSR", "tte"})
            for (const FieldDef &f : gDB.columns(u(t)))
                out << u(t) + u(".") + f.name + u(":") + QString::number(int(f.type));
        return out;
    };
    const QStringList before = columns();
    const QString why = u("科目名“书法排名”不能使用：成绩表的字段“书法排名”已属于科目“书法”");
    const QStringList two{u("书法排名"), u("天文")};
    EXPECT_EQ(addSubFields(two, u("tHSRex"), true, false), QStringList{why});
    EXPECT_EQ(addSubFields(two, u("tte"), false, false), QStringList{why});
    EXPECT_EQ(addSubFields(two, u("tABSR"), false, true), QStringList());  // its column is there: passed over
    // Each paper caption is judged by itself, so the two papers of the refused name give the same
    // text twice.
    EXPECT_EQ(addPaperFields({u("书法排名1"), u("书法排名2"), u("天文1")}, u("tABSR")), QStringList(2, why));
    EXPECT_EQ(addSubFieldsFromPaperCaps({u("书法排名1"), u("书法排名2")}, u("tte"), false, false),
              QStringList(2, why));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u("书法排名")}).toInt(), 0);
    QStringList added = columns();
    // Taking the old entries away leaves just what the calls added.
    for (const QString &c : before)
        added.removeOne(c);
    // Both lists are sorted because the order of tables and columns does not matter here.
    added.sort();
    const QStringList expected = [] {
        // tHSR is absent because no call offered it 天文.
        QStringList l{u("tHSRex.天文"), u("tHSRex.天文等级"), u("tte.天文"), u("tABSR.天文"), u("tABSR.天文1"),
                      u("tABSR.天文2")};
        for (QString &c : l)
            c += u(":") + QString::number(int(FieldType::Text));
        l.sort();
        return l;
    }();
    EXPECT_EQ(added, expected);
    EXPECT_EQ(gDB.scalar(u("SELECT isNew FROM tsubs WHERE Subject=?"), {u("天文")}).toInt(), 1);
}
