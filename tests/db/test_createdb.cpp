/*
 * Runs CreateDB in a temporary folder and reads the resulting database back, checking table order,
 * field rules, reference rows, defaults and refusals. Most tests call the fixture's build(), which
 * fixes the clock so that year labels and timestamps are predictable, and then query through the
 * builder's own connection. The expected values are mostly literals rather than copies of the
 * schema definitions, so a deliberate schema change has to be made here as well. Further tests
 * cover how an old file is replaced, opening with a key, the shared test template, the cost of row
 * writes, creators called one at a time and the tavgpm upgrade.
 */
#include "TemplateDatabase.h"
#include "FixtureKey.h"
#include "TestSupport.h"

#include "db/CreateDB.h"
#include "db/ScoreSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>
#include <ostream>


namespace {

// The hour is part of the expected data: at(2024, 3, 15) is stored in testt as
// 2024-03-15T10:00:00, which ReferenceRowsOfANewFile compares as text.
QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }


// Keeps the order of db.columns(), because the place checks use a position in this list as the
// column number.
QStringList columnNames(const Database &db, const QString &table)
{
    QStringList out;
    for (const FieldDef &f : db.columns(table))
        out << f.name;
    return out;
}

// Everything a file holds: its schema, every row of every table, the counters.
QStringList dump(Database &db)
{
    QStringList out;
    // Sorting by type and name makes two files compare equal even if their schema entries were
    // written in a different order.
    for (const QVariantList &r : db.rows(u("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        out << r[0].toString() + u(" ") + r[1].toString() + u(": ") + r[2].toString();
    for (const QString &t : db.tables()) {
        // Rowid order makes the listing repeatable and also shows whether two files received their
        // rows in the same order.
        for (const QVariantList &r : db.rows(u("SELECT * FROM ") + quoteName(t) + u(" ORDER BY rowid"))) {
            QStringList cells;
            // Null and empty text both turn into an empty string, so Null gets a mark of its own;
            // otherwise a field that changed from one to the other would go unnoticed.
            for (const QVariant &v : r)
                cells << (v.isNull() ? u("<null>") : v.toString());
            out << t + u(" | ") + cells.join(u(","));
        }
    }
    // SQLite creates sqlite_sequence only when a table with an AUTOINCREMENT column is made, so
    // dump() needs a file that has at least one such table.
    for (const QVariantList &r : db.rows(u("SELECT name, seq FROM sqlite_sequence ORDER BY name")))
        out << u("seq ") + r[0].toString() + u("=") + r[1].toString();
    return out;
}

// Returns the first result column as text, one entry per row. Tests that check several fields join
// them with || in the SQL; a single Null among them makes the whole entry Null, which appears here
// as an empty string.
QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    for (const QVariantList &r : db.rows(sql))
        out << r.value(0).toString();
    return out;
}

// GoogleTest makes a new fixture object for each test, so every test starts with its own folder
// and no score.mdb in it.
class CreateDbTest : public ::testing::Test {
protected:
    // A builder that has made m_path with the clock standing at `when`.
    std::unique_ptr<CreateDB> build(const QDateTime &when = at(2024, 3, 15), bool noTable = false,
                                    const QString &pwd = {})
    {
        // The clock captures the date by value, so the builder can still ask for the time after
        // this function has returned.
        auto b = std::make_unique<CreateDB>([when] { return when; });
        b->CreateDatabase(m_path, noTable, false, pwd);
        // Callers keep this pointer for as long as they use connection(), which they take by
        // reference from the builder.
        return b;
    }

    // Must stay declared before m_path: members are initialised in declaration order, and m_path
    // asks this folder for its file name.
    TempFolder m_dir;
    QString m_path = m_dir.file(QStringLiteral("score.mdb"));
};

TEST_F(CreateDbTest, NewFileHoldsSchoolAndTheThirtyThreeTablesInCreationOrder)
{
    auto b = build();
    const QStringList expected = {
        u("School"),        u("tStu"),          u("tXNCN"),         u("backUptXNCN"),  u("tHSR"),
        u("tHSRex"),        u("tABSR"),         u("tte"),           u("tsubdim"),      u("tGrade"),
        u("txueqi"),        u("tABCDETable"),   u("tsubs"),         u("testt"),        u("TInPr"),
        u("TXL"),           u("Status"),        u("TdicT"),         u("ZFOT"),         u("iniSetting"),
        u("User"),          u("SetTongjifanWei"), u("tClsx"),       u("tZFFenShuduan"), u("tSubsRelation"),
        u("tePingGuBiao"),  u("tKaoShiCanShu"), u("tKaoShiBianPai"), u("TSubBLInZP"),  u("tSinSubShuduan"),
        u("MoreSR"),        u("tSinSubShuduanEx"), u("tPMTJTJ"),    u("tavgpm")};
    // Compares whole lists, so an extra, missing or moved table fails. The list has 34 names:
    // School and the thirty-three others.
    EXPECT_EQ(b->connection().tables(), expected);
    // tSR belongs in this list because a full build makes tHSR; CreateSR(true) is what makes tSR,
    // as CreatorsOutsideTheBuildAndOnExistingTables shows.
    for (const char *absent : {"Home", "Sc", "Cq", "ttemcls", "ttesub", "tSR"})
        EXPECT_FALSE(b->connection().hasTable(u(absent))) << absent;
}

TEST_F(CreateDbTest, FieldCountsAndPlacesOfTheBigTables)
{
    auto b = build();
    Database &db = b->connection();

    const struct { const char *table; int count; } counts[] = {
        {"tHSR", 77}, {"tHSRex", 77}, {"tABSR", 93},   {"MoreSR", 102}, {"tavgpm", 45},
        {"tte", 22},  {"tXNCN", 23},  {"backUptXNCN", 23}, {"tStu", 14},  {"User", 8},
        {"tKaoShiBianPai", 22}, {"TdicT", 15}};
    // Together with the places below, the counts pin the end of several tables: tHSR has 77
    // columns and its last checked place is 76, tABSR has 93 and 92, tStu has 14 and 13.
    for (const auto &c : counts)
        EXPECT_EQ(int(db.columns(u(c.table)).size()), c.count) << c.table;

    // Zero-based places, as the file reports its columns.
    const struct { const char *table; int index; const char *name; } places[] = {
        {"tHSR", 14, "总分"},        {"tHSR", 15, "总分一"},      {"tHSR", 16, "总分二"},
        {"tHSR", 25, "政治"},        {"tHSR", 28, "数学"},        {"tHSR", 42, "劳动技术"},
        {"tHSR", 43, "stname"},      {"tHSR", 57, "ks"},          {"tHSR", 58, "ksNum"},
        {"tHSR", 59, "政治排名"},    {"tHSR", 76, "劳动技术排名"},
        {"tHSRex", 27, "语文"},      {"tHSRex", 28, "综合"},      {"tHSRex", 29, "语文等级"},
        {"tHSRex", 59, "劳动技术等级"}, {"tHSRex", 74, "等级"},   {"tHSRex", 76, "等级名次"},
        {"tABSR", 22, "六科排名"},   {"tABSR", 23, "总分一"},     {"tABSR", 24, "总分二"},
        {"tABSR", 25, "政治"},       {"tABSR", 26, "政治1"},      {"tABSR", 27, "政治2"},
        {"tABSR", 52, "X"},          {"tABSR", 55, "综合"},       {"tABSR", 58, "理综"},
        {"tABSR", 78, "劳动技术2"},  {"tABSR", 92, "Index"},
        {"MoreSR", 19, "总分四"},    {"MoreSR", 20, "政治1"},     {"MoreSR", 56, "X1"},
        {"MoreSR", 60, "理综1"},     {"MoreSR", 87, "劳动技术4"}, {"MoreSR", 88, "stname"},
        {"tavgpm", 18, "政治"},      {"tavgpm", 29, "X"},         {"tavgpm", 30, "综合"},
        {"tavgpm", 35, "劳动技术"},  {"tavgpm", 44, "SubTe"},
        {"tte", 3, "班主任"},        {"tte", 16, "信息技术"},     {"tte", 21, "X"},
        {"tStu", 13, "Id"},          {"User", 7, "Id"},           {"tSinSubShuduanEx", 3, "Id"}};
    // The places come from runs of subject columns. In tHSR, 18 subjects fill 25 to 42 and their
    // ranks 59 to 76. In tABSR each subject takes three columns, so 18 of them end at 25 + 3*18 -
    // 1 = 78. In MoreSR each takes four and there are 17, ending at 20 + 4*17 - 1 = 87. Adding or
    // moving one subject shifts everything after it.
    for (const auto &p : places) {
        const QStringList names = columnNames(db, u(p.table));
        // value() returns an empty string past the end of the list, so a table that is too short
        // gives a failed comparison instead of an out-of-range access.
        EXPECT_EQ(names.value(p.index), u(p.name)) << p.table << " #" << p.index;
    }
    // 综合 is the exception in the subject runs: MoreSR goes from X1 at 56 straight to 理综1 at 60,
    // and tHSRex has the 综合 score at 28 but no grade column for it.
    EXPECT_FALSE(columnNames(db, u("MoreSR")).contains(u("综合1")));
    EXPECT_FALSE(columnNames(db, u("tHSRex")).contains(u("综合等级")));
}

TEST_F(CreateDbTest, FieldTypesSizesDefaultsAndZeroLengthAsStored)
{
    auto b = build();
    const TableDef hsr = b->connection().tableDef(u("tHSR"));

    // Several names recur with different rules on purpose: Grade is Byte in tHSR, Integer in tXNCN
    // and Long in tsubdim, and xpAddress holds 250 characters in tXNCN but 100 in tStu.
    // Definitions must not be merged by name. Size is 0 for everything but Text, and an empty def
    // means the field has no default.
    const struct {
        const char *table, *field;
        FieldType type;
        int size;
        bool zeroLength;
        QVariant def;
    } cases[] = {
        {"tHSR", "Year", FieldType::Text, 100, false, u("空白记录")},
        {"tHSR", "Grade", FieldType::Byte, 0, false, {}},
        {"tHSR", "stsex", FieldType::Text, 2, false, u("男")},
        {"tHSR", "语文", FieldType::Text, 10, true, {}},
        {"tHSR", "FailureSubs", FieldType::Long, 0, false, -1},
        {"tHSR", "blnTongji", FieldType::Boolean, 0, false, true},
        {"tHSR", "总分", FieldType::Single, 0, false, 0},
        {"tHSRex", "等级成绩", FieldType::Single, 0, false, {}},
        {"tXNCN", "Grade", FieldType::Integer, 0, false, {}},
        {"tXNCN", "xpAddress", FieldType::Text, 250, true, {}},
        {"tStu", "xpAddress", FieldType::Text, 100, true, {}},
        {"tStu", "Id", FieldType::Counter, 0, false, {}},
        {"tsubs", "isNew", FieldType::Long, 0, false, {}},
        {"tsubs", "iVisible", FieldType::Byte, 0, false, {}},
        {"tsubdim", "Grade", FieldType::Long, 0, false, {}},
        {"tsubdim", "lowS", FieldType::Single, 0, false, {}},
        {"User", "AdditionalAuthority", FieldType::Memo, 0, false, {}},
        {"User", "Id", FieldType::Counter, 0, false, {}},
        {"tte", "cls", FieldType::Long, 0, false, 0},
        {"tKaoShiBianPai", "stName", FieldType::Text, 100, true, {}},
        {"TSubBLInZP", "Year", FieldType::Text, 20, false, {}},
        {"tePingGuBiao", "XueQi", FieldType::Text, 100, false, {}},
        {"ZFOT", "六科总分", FieldType::Text, 200, false, u("语文+数学+英语+综合+X+化学")},
        {"SetTongjifanWei", "ZongFen", FieldType::Single, 0, false, 300},
        {"testt", "updater", FieldType::DateTime, 0, false, {}},
    };
    for (const auto &c : cases) {
        const TableDef t = b->connection().tableDef(u(c.table));
        const FieldDef *f = t.field(u(c.field));
        // Stops the test on a missing field, since the checks below dereference f.
        ASSERT_NE(f, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(f->type, c.type) << c.table << "." << c.field;
        EXPECT_EQ(f->size, c.size) << c.table << "." << c.field;
        EXPECT_EQ(f->allowZeroLength, c.zeroLength) << c.table << "." << c.field;
        // Whether a default exists is compared first, because a missing default and an empty text
        // would look the same after toString().
        EXPECT_EQ(f->defaultValue.isNull(), c.def.isNull()) << c.table << "." << c.field;
        if (!c.def.isNull()) {
            // Comparing as text lets an integer 0 here match a default held as another number
            // type. A Boolean still has to come back as one: true gives "true", not "1".
            EXPECT_EQ(f->defaultValue.toString(), c.def.toString()) << c.table << "." << c.field;
        }
    }
}

TEST_F(CreateDbTest, ReferenceRowsOfANewFile)
{
    auto b = build();
    Database &db = b->connection();

    // Rowid order shows the order of insertion. With text codes, sorting by Gcode would put 10
    // before 2.
    EXPECT_EQ(column(db, u("SELECT [Gcode] || ' ' || [Grade] FROM [tGrade] ORDER BY rowid")),
              QStringList({u("1 初一年"), u("2 初二年"), u("3 初三年"), u("4 初四年"), u("5 高一年"),
                           u("6 高二年"), u("7 高三年"), u("8 高四年"), u("9 高二文"), u("10 高二理"),
                           u("11 高三文"), u("12 高三理")}));
    EXPECT_EQ(column(db, u("SELECT [code] || [xueqi] FROM [txueqi]")), QStringList({u("1上学期"), u("2下学期")}));
    EXPECT_EQ(column(db, u("SELECT [code] || [Name] FROM [tABCDETable]")),
              QStringList({u("1优秀"), u("2良好"), u("3及格"), u("4低分")}));
    // Each entry reads code, subject, iVisible, isNew: "14信息技术10" is code 14, visible 1, new 0,
    // while "10音乐00" is code 10 with both flags 0.
    EXPECT_EQ(column(db, u("SELECT [Subcode] || [Subject] || [iVisible] || [isNew] FROM [tsubs]")),
              QStringList({u("1政治10"), u("2语文10"), u("3数学10"), u("4英语10"), u("5物理10"),
                           u("6化学10"), u("7历史10"), u("8地理10"), u("9生物10"), u("10音乐00"),
                           u("11美术00"), u("12理综10"), u("13文综10"), u("14信息技术10"),
                           u("15体育00"), u("16X10"), u("17综合10")}));
    EXPECT_EQ(column(db, u("SELECT [name] FROM [Status]")),
              QStringList({u("在校生"), u("毕业生"), u("肆业生"), u("辍学生"), u("转学生"), u("休学生"),
                           u("开除生")}));
    EXPECT_EQ(column(db, u("SELECT [Incode] || [inpr] FROM [TInPr]")),
              QStringList({u("1统招"), u("2扩招"), u("3增招"), u("4保送"), u("5缴费"), u("6转入寄读"),
                           u("7转出寄读")}));

    // Every exam type carries the moment of creation.
    EXPECT_EQ(column(db, u("SELECT [Tname] FROM [testt]")),
              QStringList({u("期中考"), u("期末考"), u("中考"), u("高考"), u("县统考"), u("市统考"),
                           u("省统考"), u("县质检"), u("市质检"), u("省质检"), u("学年成绩"),
                           u("入学成绩"), u("分班成绩"), u("第一次月考"), u("第二次月考"),
                           u("第三次月考"), u("学期总评成绩"), u("学年总评成绩")}));
    // DISTINCT folds equal times together, so a single result means that all exam types were
    // stamped with the same moment.
    EXPECT_EQ(column(db, u("SELECT DISTINCT [updater] FROM [testt]")), QStringList({u("2024-03-15T10:00:00")}));

    const auto admin = db.rows(u("SELECT [Id],[UN],[FUN],[Groups],[Description],[PWD],[popedom],"
                                 "[AdditionalAuthority] FROM [User]"));
    // The checks below index admin[0], so the test must stop here if the row is missing.
    ASSERT_EQ(admin.size(), 1u);
    EXPECT_EQ(admin[0][0].toInt(), 1);
    EXPECT_EQ(admin[0][1].toString(), u("管理员"));
    EXPECT_EQ(admin[0][2].toString(), u("系统管理员"));
    EXPECT_EQ(admin[0][3].toString(), u("管理组"));
    EXPECT_EQ(admin[0][4].toString(), u("管理系统的内置帐户及拥有一切权限"));
    // PWD has to be Null and not empty text, because the field refuses empty text;
    // EmptyTextsAreRefusedWhereTheFieldSaysSo checks that.
    EXPECT_TRUE(admin[0][5].isNull());
    EXPECT_EQ(admin[0][6].toInt(), -1);
    EXPECT_TRUE(admin[0][7].isNull());

    // School stays empty here because build() passes no password; a row appears there only when
    // one is given.
    EXPECT_EQ(db.scalar(u("SELECT count(*) FROM [School]")).toInt(), 0);
}

TEST_F(CreateDbTest, IniSettingHoldsTheFixedItemsThenEverySubject)
{
    auto b = build();
    Database &db = b->connection();
    QStringList expected = {u("总分>=100"),   u("总分一>=100"), u("总分二>=100"), u("编号>=1"),
                            u("年段名次<=100"), u("班级名次<=100"), u("段名一<=100"), u("班名一<=100"),
                            u("段名二<=100"), u("班名二<=100")};
    // The subjects are read from tsubs instead of being listed again, which ties the settings to
    // that table: every subject needs a pass mark of 60, in Subcode order.
    for (const QString &s : column(db, u("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode]")))
        expected << s + u(">=60");
    // Ten fixed items plus the 17 subjects of tsubs. The count catches a tsubs that came back
    // empty or short, which would otherwise shorten both sides alike.
    ASSERT_EQ(expected.size(), 27);
    const QString sql = u("SELECT [stritem] || [Conditional] || [data] FROM [iniSetting] ORDER BY rowid");
    EXPECT_EQ(column(db, sql), expected);

    // An item that exists is rewritten in place; an empty argument is ignored.
    b->addRecordIniniSetting(u("总分"), u(">="), u("200"));
    b->addRecordIniniSetting(u("语文"), QString(), u("90"));
    // Only the first entry changes. Had the row been deleted and inserted again, it would have
    // moved to the end of the rowid order; and 语文 keeps >=60 because its call had an empty
    // condition.
    expected[0] = u("总分>=200");
    EXPECT_EQ(column(db, sql), expected);

    // 劳动技术 is not among the subjects of tsubs and so has no item yet; this call adds one, taking
    // the count from 27 to 28.
    b->addRecordIniniSetting(u("劳动技术"), u(">="), u("60"));
    EXPECT_EQ(db.scalar(u("SELECT count(*) FROM [iniSetting]")).toInt(), 28);
}

TEST_F(CreateDbTest, SubjectLimitsForGradesOneToTen)
{
    auto b = build();
    Database &db = b->connection();

    // Ten grades times 14 subjects. tGrade lists twelve grades, but 11 and 12 get no limits.
    EXPECT_EQ(db.scalar(u("SELECT count(*) FROM [tsubdim]")).toInt(), 140);
    EXPECT_EQ(column(db, u("SELECT [Grade] || ':' || count(*) FROM [tsubdim] GROUP BY [Grade] ORDER BY [Grade]")),
              QStringList({u("1:14"), u("2:14"), u("3:14"), u("4:14"), u("5:14"), u("6:14"), u("7:14"),
                           u("8:14"), u("9:14"), u("10:14")}));

    // The limits grid numbers its subjects apart from tsubs.
    const struct { const char *subject; int code, maxs, es, liang, jige, lows; } limits[] = {
        {"政治", 1, 100, 90, 80, 60, 20},      {"语文", 2, 150, 135, 120, 90, 30},
        {"数学", 3, 150, 135, 120, 90, 30},    {"英语", 4, 150, 135, 120, 90, 30},
        {"物理", 5, 100, 90, 80, 60, 20},      {"化学", 6, 100, 90, 80, 60, 20},
        {"历史", 7, 100, 90, 80, 60, 20},      {"地理", 8, 100, 90, 80, 60, 20},
        {"生物", 9, 100, 90, 80, 60, 20},      {"信息技术", 10, 100, 90, 80, 60, 20},
        {"音乐", 11, 100, 90, 80, 60, 20},     {"美术", 12, 100, 90, 80, 60, 20},
        {"理综", 13, 300, 270, 240, 180, 60},  {"文综", 14, 300, 270, 240, 180, 60}};
    // Grades 1 and 10 are the two ends of the range; the grades between them are covered by the
    // count of 14 each above.
    for (int grade : {1, 10}) {
        const auto rows = db.rows(u("SELECT [Subject],[Subcode],[Maxs],[Es],[liang],[Jige],[lowS],[discount],"
                                    "[year],[cls],[xueqi],[testt],[UpdateR] FROM [tsubdim] WHERE [Grade]=? "
                                    "ORDER BY rowid"),
                                  {grade});
        // limits has exactly 14 entries and is indexed by row below, so any other row count must
        // end the test here.
        ASSERT_EQ(rows.size(), 14u);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto &r = rows[i];
            const auto &e = limits[i];
            EXPECT_EQ(r[0].toString(), u(e.subject));
            EXPECT_EQ(r[1].toInt(), e.code) << e.subject;
            // The limits are fixed shares of the full mark: 90, 80, 60 and 20 percent. For 150
            // that gives 135, 120, 90 and 30; for 300 it gives 270, 240, 180 and 60. The last
            // value, 1.0, is the discount, the same for every subject.
            const double expected[] = {double(e.maxs), double(e.es), double(e.liang), double(e.jige),
                                       double(e.lows), 1.0};
            // Columns 2 to 7 of the query are Maxs to discount, in the order of expected; changing
            // the SELECT list means changing these offsets and the ones below.
            for (int k = 0; k < 6; ++k)
                EXPECT_FLOAT_EQ(r[2 + k].toDouble(), expected[k]) << e.subject << " column " << k;
            EXPECT_EQ(r[8].toString(), u("2024~2025学年"));
            // Columns 9 to 12 are cls, xueqi, testt and UpdateR: a new file leaves them Null
            // instead of giving them a value.
            for (int k = 9; k <= 12; ++k)
                EXPECT_TRUE(r[k].isNull()) << e.subject << " column " << k;
        }
    }
    // The same subject has code 14 in tsubs but 10 in tsubdim, so the two tables can be matched by
    // subject name but not by Subcode.
    EXPECT_EQ(db.scalar(u("SELECT [Subcode] FROM [tsubs] WHERE [Subject]=?"), {u("信息技术")}).toInt(), 14);
    // These three are the subjects of tsubs that have no limits, which is why there are 14 per
    // grade and not 17.
    EXPECT_EQ(db.scalar(u("SELECT count(*) FROM [tsubdim] WHERE [Subject] IN ('体育','X','综合')")).toInt(), 0);
}

TEST_F(CreateDbTest, DateDependentRowsFollowTheCalendarYear)
{
    // The twenty labels run from eight years before the clock's year to eleven after it: 2024
    // gives 2016 to 2035, and 2008 gives 2000 to 2019. The limits carry the label of the clock's
    // own year.
    const struct {
        QDateTime when;
        const char *firstLabel, *lastLabel, *limitsLabel;
    } cases[] = {
        {at(2008, 6, 1), "2000~2001学年", "2019~2020学年", "2008~2009学年"},
        {at(2024, 3, 15), "2016~2017学年", "2035~2036学年", "2024~2025学年"},
        // The month does not matter: March and November give the same label.
        {at(2009, 3, 10), "2001~2002学年", "2020~2021学年", "2009~2010学年"},
        {at(2009, 11, 20), "2001~2002学年", "2020~2021学年", "2009~2010学年"},
    };
    for (const auto &c : cases) {
        // Each round starts without a file. The builder of the previous round is destroyed at the
        // end of its loop body, so nothing here still holds the path open.
        QFile::remove(m_path);
        auto b = build(c.when);
        const QStringList labels = column(b->connection(), u("SELECT [XLName] FROM [TXL] ORDER BY rowid"));
        EXPECT_EQ(labels.size(), 20);
        EXPECT_EQ(labels.value(0), u(c.firstLabel));
        EXPECT_EQ(labels.value(19), u(c.lastLabel));
        EXPECT_EQ(column(b->connection(), u("SELECT DISTINCT [year] FROM [tsubdim]")),
                  QStringList({u(c.limitsLabel)}));
    }
    EXPECT_EQ(CreateDB::yearLabel(2008), u("2008~2009学年"));
}

// A row written with only some fields shows the defaults of the rest.
TEST_F(CreateDbTest, DefaultsApplyToRowsAddedLater)
{
    auto b = build();
    Database &db = b->connection();

    const QString key = u("[ID],[Year],[XueQi],[TestT],[Grade]");
    const QVariantList keyValues = {7, u("2024~2025学年"), u("上学期"), u("期中考"), 1};
    // Expected values are those read from a stored row, so a Boolean default of true is written as
    // 1 here, unlike in the field definitions. A field listed with an empty value has no default
    // and must read back as Null.
    const struct {
        const char *table;
        QString columns;
        QVariantList values;
        std::vector<std::pair<const char *, QVariant>> expected; // null QVariant: Null
    } cases[] = {
        {"tHSR", key, keyValues,
         {{"FailureSubs", -1}, {"blnTongji", 1}, {"总分", 0}, {"总分一", 0}, {"六科总分", 0},
          {"年段名次", {}}, {"stsex", u("男")}, {"benXiao", 1}, {"LiKe", 1}, {"First", 0}, {"bs", 0},
          {"语文", {}}, {"ks", {}}}},
        {"tABSR", u("[ID]"), {7}, {{"Year", u("空白记录")}, {"总分二", 0}, {"语文1", {}}}},
        {"tHSRex", u("[ID]"), {7}, {{"Year", u("空白记录")}, {"等级成绩", {}}, {"FailureSubs", -1}}},
        {"tXNCN", {}, {},
         {{"Year", u("空白记录")}, {"ID", 0}, {"LiKe", 1}, {"benxiao", 1}, {"StSex", u("男")}, {"Stay", 0},
          {"First", 0}, {"bs", 0}, {"jisu", 0}, {"Cls", {}}, {"StName", {}}}},
        {"tte", u("[grade],[cls]"), {1, 3}, {{"year", u("空白记录")}, {"班主任", {}}}},
        {"tte", u("[year],[grade]"), {u("2024~2025学年"), 1}, {{"cls", 0}}},
        {"ZFOT", u("[Grade]"), {1},
         {{"三科总分", u("语文+数学+英语")}, {"四科总分", u("语文+数学+英语+综合")},
          {"五科总分", u("语文+数学+英语+综合+X")}, {"六科总分", u("语文+数学+英语+综合+X+化学")},
          {"总分一", {}}, {"总分二", {}}, {"SubOrder", {}}}},
        {"SetTongjifanWei", u("[Year],[Xueqi],[testt],[grade]"), {u("2024~2025学年"), u("上学期"), u("期中考"), 1},
         {{"ZongFen", 300}, {"iNjMingci", 240}, {"StsfanWei", {}}, {"TongjifanWei", {}}}},
        {"tClsx", u("[Year],[Xueqi],[testt],[Grade],[cls]"), {u("2024~2025学年"), u("上学期"), u("期中考"), 1, 2},
         {{"clsx", 30}}},
        {"tKaoShiCanShu", u("[index]"), {1}, {{"blnUse", 0}, {"Grade", 1}}},
        {"tKaoShiBianPai", {}, {},
         {{"stSex", u("男")}, {"Like", 1}, {"jisu", 0}, {"benxiao", 1}, {"KaoShiIndex", {}}}},
        {"tPMTJTJ", u("[Grade]"), {1}, {{"tiaojian", 0}, {"blnTj", 1}}},
        {"TSubBLInZP", u("[Grade]"), {1}, {{"blnHeCheng", 1}, {"Score1", {}}, {"Score4", {}}}},
        {"tSubsRelation", u("[SysSubs]"), {u("语文")}, {{"blnImport", 1}}},
        {"MoreSR", u("[ID],[Year],[Grade],[stname]"), {7, u("2024~2025学年"), 1, u("张三")},
         {{"blnTongji", 1}, {"benXiao", 1}, {"LiKe", 1}, {"First", 0}, {"bs", 0}, {"FailureSubs", -1},
          {"stsex", u("男")}, {"总分三", 0}, {"段名一", {}}, {"政治1", {}}}},
        {"tavgpm", u("[cls]"), {1}, {{"Year", u("空白记录")}, {"LiKe", 1}, {"First", 0}, {"总分", 0}}},
    };
    for (const auto &c : cases) {
        const QString table = u(c.table);
        // SQLite does not accept an empty column list with an empty VALUES list, so a row made
        // purely of defaults needs its own statement.
        if (c.columns.isEmpty()) {
            db.exec(u("INSERT INTO ") + quoteName(table) + u(" DEFAULT VALUES"));
        } else {
            QStringList marks;
            for (int i = 0; i < c.values.size(); ++i)
                marks << u("?");
            db.exec(u("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(table), c.columns, marks.join(u(","))),
                    c.values);
        }
        // Taken right after the insert, before another one changes it. Reading by rowid matters
        // for tte, which gets two rows in this test with different fields filled in.
        const qint64 rowid = db.lastInsertRowid();
        for (const auto &[field, want] : c.expected) {
            const QVariant got = db.scalar(u("SELECT %1 FROM %2 WHERE rowid=?").arg(quoteName(u(field)), quoteName(table)),
                                           {rowid});
            // Null needs its own check: as text it would equal an empty string, and a wrong empty
            // default would pass.
            if (want.isNull())
                EXPECT_TRUE(got.isNull()) << c.table << "." << field << " = " << got.toString().toStdString();
            else
                EXPECT_EQ(got.toString(), want.toString()) << c.table << "." << field;
        }
    }

    // The student counter rises with every row.
    db.exec(u("INSERT INTO [tStu] ([StName]) VALUES (?)"), {u("甲")});
    db.exec(u("INSERT INTO [tStu] ([StName]) VALUES (?)"), {u("乙")});
    // The build adds no students, so the counter starts at 1 with the first row written here.
    EXPECT_EQ(column(db, u("SELECT [Id] FROM [tStu] ORDER BY rowid")), QStringList({u("1"), u("2")}));
}

TEST_F(CreateDbTest, EmptyTextsAreRefusedWhereTheFieldSaysSo)
{
    auto b = build();
    Database &db = b->connection();

    struct Case { QString table, field; QVariant value; bool accepted; };
    // Besides empty text, the list checks the edges of size and range: a Text field of size 10
    // takes ten characters but not eleven, and a Byte takes 255 but not 256. The rule belongs to
    // the field in its table, not to the name: tHSR refuses an empty Year, tKaoShiCanShu accepts
    // one.
    std::vector<Case> cases = {
        {u("tHSR"), u("Year"), u(""), false},          {u("tHSR"), u("stsex"), u(""), false},
        {u("tHSR"), u("语文"), u(""), true},           {u("tHSR"), u("XueQi"), u(""), true},
        {u("tHSR"), u("语文"), u("12345678901"), false}, {u("tHSR"), u("语文"), u("1234567890"), true},
        {u("tHSR"), u("Grade"), 256, false},           {u("tHSR"), u("Grade"), 255, true},
        {u("tHSRex"), u("语文等级"), u(""), true},     {u("tABSR"), u("语文1"), u(""), true},
        {u("tABSR"), u("stsex"), u(""), false},        {u("tXNCN"), u("Year"), u(""), false},
        {u("tXNCN"), u("StName"), u(""), true},        {u("tXNCN"), u("StSex"), u(""), true},
        {u("tStu"), u("StName"), u(""), true},         {u("tte"), u("year"), u(""), false},
        {u("tte"), u("班主任"), u(""), true},          {u("MoreSR"), u("stsex"), u(""), false},
        {u("MoreSR"), u("stFrom"), u(""), true},       {u("tavgpm"), u("Year"), u(""), false},
        {u("tavgpm"), u("ClsMaster"), u(""), true},    {u("ZFOT"), u("SubOrder"), u(""), false},
        {u("tSinSubShuduanEx"), u("Subject"), u(""), false}, {u("tKaoShiCanShu"), u("Year"), u(""), true},
        {u("tGrade"), u("Grade"), u(""), false},       {u("User"), u("PWD"), u(""), false},
        {u("iniSetting"), u("data"), u(""), false},
    };
    // In TdicT every Text field refuses empty text, so the cases are taken from the table itself
    // and a new Text column is covered without an entry above.
    for (const FieldDef &f : db.columns(u("TdicT")))
        if (f.type == FieldType::Text)
            cases.push_back({u("TdicT"), f.name, u(""), false});

    for (const Case &c : cases) {
        // Only the field under test is written. The others take their default or Null, so an
        // accepted case also shows that none of them is required.
        const QString sql = u("INSERT INTO %1 (%2) VALUES (?)").arg(quoteName(c.table), quoteName(c.field));
        if (c.accepted)
            EXPECT_NO_THROW(db.exec(sql, {c.value})) << c.table.toStdString() << "." << c.field.toStdString();
        else
            EXPECT_THROW(db.exec(sql, {c.value}), DbError) << c.table.toStdString() << "." << c.field.toStdString();
        // Null goes everywhere.
        EXPECT_NO_THROW(db.exec(sql, {QVariant()})) << c.table.toStdString() << "." << c.field.toStdString();
    }
}

TEST_F(CreateDbTest, NoTableGivesOnlySchoolAndAPasswordGivesItsRow)
{
    {
        // The inner block ends the first builder before the second one makes its file at the same
        // path.
        auto b = build(at(2024, 3, 15), true);
        EXPECT_EQ(b->connection().tables(), QStringList({u("School")}));
        EXPECT_EQ(b->connection().scalar(u("SELECT count(*) FROM [School]")).toInt(), 0);
    }
    auto b = build(at(2024, 3, 15), true, u("abc"));
    const auto rows = b->connection().rows(u("SELECT [passw],[scode],[name],[updateR] FROM [School]"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), u("abc"));
    // Only passw is filled from the argument; scode, name and updateR stay Null.
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(rows[0][k].isNull());
}

TEST_F(CreateDbTest, TheFileOpensOnlyWithItsKey)
{
    auto b = build();
    // The connection reports an absolute path, whatever form the caller passed in.
    EXPECT_EQ(b->connection().path(), QFileInfo(m_path).absoluteFilePath());

    Database other;
    // The same object is used for all three opens, so a refused key must also leave it able to
    // open the file afterwards.
    EXPECT_THROW(other.open(m_path, DbKey(QString())), DbError);
    EXPECT_THROW(other.open(m_path, DbKey(u("wrong"))), DbError);
    // A second connection beside the builder's sees everything it made.
    other.open(m_path, FixtureKey::key());
    EXPECT_EQ(other.tables().size(), 34);
    EXPECT_EQ(other.scalar(u("SELECT count(*) FROM [tsubdim]")).toInt(), 140);
}

TEST_F(CreateDbTest, ANewFileReplacesTheOldOneOnlyWhenComplete)
{
    // These bytes are not a database at all. The builder has to replace the file without reading
    // it, and the test can tell by plain comparison whether it was touched.
    const QByteArray old = "an earlier score database";
    writeFile(m_path, old);

    // A step that fails half-way through the build.
    CreateDB failing([]() -> QDateTime { throw DbError(u("时钟不可用")); });
    // A plain try block instead of EXPECT_THROW, because the message is checked too: it must name
    // the target file and keep the text of the underlying error.
    try {
        failing.CreateDatabase(m_path, false, false, QString());
        ADD_FAILURE() << "no error reported";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u("score.mdb"))) << e.what();
        EXPECT_TRUE(e.message().contains(u("时钟不可用"))) << e.what();
    }
    EXPECT_EQ(readFile(m_path), old);
    // Only the old file may be left, so the failed build has to remove whatever it wrote beside
    // it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({u("score.mdb")}));

    // A folder that does not exist.
    const QString nowhere = m_dir.file(u("missing/new.mdb"));
    EXPECT_THROW(CreateDB().CreateDatabase(nowhere, false, false, QString()), DbError);
    // The builder reports the missing folder and must not create it.
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(u("missing"))));

    // A target that cannot be replaced: the rename fails and the temp file goes.
    QDir(m_dir.path()).mkdir(u("folder.mdb"));
    EXPECT_THROW(CreateDB().CreateDatabase(m_dir.file(u("folder.mdb")), true, false, QString()), DbError);
    // QDir::Files leaves out directories, so folder.mdb is not listed although it still exists; a
    // leftover temporary file would be.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({u("score.mdb")}));

    // Success replaces the old file.
    auto b = build();
    EXPECT_NE(readFile(m_path), old);
    EXPECT_EQ(b->connection().tables().size(), 34);
    // Checked while the builder still holds the database open, so no journal or other side file
    // may stay next to it between writes.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({u("score.mdb")}));
}

// The fixtures copy a template made once per test run: it must be the file
// the builder makes now, at the same clock, or every fixture tests a stale
// schema.
TEST_F(CreateDbTest, TheTestsTemplateIsWhatTheBuilderMakesNow)
{
    // Uses the template's clock rather than the default date, because the exam timestamps, year
    // labels and limits all depend on it.
    auto fresh = build(testClock());
    const QString copied = m_dir.file(u("copy.mdb"));
    copyTemplateDatabase(copied);
    Database copy;
    copy.open(copied, FixtureKey::key());
    EXPECT_EQ(dump(copy), dump(fresh->connection()));
    // The page size belongs to the file, not to its schema or rows, so dump() does not show it.
    EXPECT_EQ(copy.scalar(u("PRAGMA page_size")), fresh->connection().scalar(u("PRAGMA page_size")));
}

// Every table of a new file, each column written: the field rules are
// compared in place. A rule the engine turns into a lookup table is filled
// anew for each row written, which made a score row cost many times its
// write.
TEST_F(CreateDbTest, WritingARowOfAnyTableBuildsNoLookupTable)
{
    // Made on this connection, as the program defines them.
    Database db;
    // Creates the file directly, without CreateDB, so the tables come straight from ScoreSchema
    // and hold no reference rows.
    db.create(m_path, FixtureKey::key());
    QStringList tables;
    for (const TableDef &t : ScoreSchema::databaseTableDefs()) {
        db.createTable(t);
        tables << t.name;
    }
    // Guards against passing without testing anything: with an empty list the loop below would
    // check nothing.
    ASSERT_GE(tables.size(), 30);
    for (const QString &t : tables) {
        QStringList names, marks, sets;
        for (const FieldDef &f : db.columns(t)) {
            // Counter values are assigned by the engine, so neither statement writes them.
            if (f.type == FieldType::Counter)
                continue;
            names << quoteName(f.name);
            marks << u("?");
            sets << quoteName(f.name) + u("=?");
        }
        // A table with nothing but a counter would give an empty column list, which is not valid
        // SQL.
        if (names.isEmpty())
            continue;
        for (const QString &sql :
             {u("INSERT INTO ") + quoteName(t) + u(" (") + names.join(u(",")) + u(") VALUES (") + marks.join(u(","))
                  + u(")"),
              u("UPDATE ") + quoteName(t) + u(" SET ") + sets.join(u(",")) + u(" WHERE rowid=?")}) {
            QStringList ops;
            // EXPLAIN returns the engine's program without running the statement, so no row is
            // written; column 1 of each line is the opcode. One Null is bound per question mark:
            // for a table with three writable columns that is three for the INSERT and four for
            // the UPDATE, which also has the rowid.
            for (const QVariantList &r : db.rows(u("EXPLAIN ") + sql, QVariantList(sql.count(QLatin1Char('?')))))
                ops << r.value(1).toString();
            // OpenEphemeral is the SQLite opcode that opens a temporary table, which it uses, for
            // example, to hold the value list of an IN test.
            EXPECT_FALSE(ops.contains(u("OpenEphemeral"))) << sql.left(60).toStdString();
        }
    }
}

TEST_F(CreateDbTest, CreatorsOutsideTheBuildAndOnExistingTables)
{
    CreateDB unopened;
    // The creators write to the connection that CreateDatabase opens; called before that, they
    // must report DbError.
    EXPECT_THROW(unopened.CreateTte(), DbError);

    auto b = build(at(2024, 3, 15), true);
    // The flag selects the table name: true gives tSR with the same 77 columns as tHSR, and tHSR
    // itself is not made.
    b->CreateSR(true);
    EXPECT_EQ(b->connection().columns(u("tSR")).size(), 77u);
    EXPECT_FALSE(b->connection().hasTable(u("tHSR")));

    b->CreateXNCN(false);
    b->connection().exec(u("INSERT INTO [tXNCN] ([StName]) VALUES (?)"), {u("甲")});
    // A creator does not replace a table that exists. The second call throws, and the count below
    // shows that the row written in between is still there.
    EXPECT_THROW(b->CreateXNCN(false), DbError);
    EXPECT_EQ(b->connection().scalar(u("SELECT count(*) FROM [tXNCN]")).toInt(), 1);

    b->CreateStudentsTable(true);
    const TableDef stu = b->connection().tableDef(u("tStu"));
    // With true, Id is a plain Long instead of a Counter. It is still the last field, which is why
    // back() finds it.
    EXPECT_EQ(stu.fields.back().type, FieldType::Long);
    b->connection().exec(u("INSERT INTO [tStu] ([StName]) VALUES (?)"), {u("乙")});
    // Without the counter nothing numbers the row: Id stays Null where a normal build would have
    // given 1.
    EXPECT_TRUE(b->connection().scalar(u("SELECT [Id] FROM [tStu]")).isNull());
}

TEST_F(CreateDbTest, UpgradeMakesTavgpmOnlyWhereItIsMissing)
{
    auto full = build();
    // A copy and not a reference, because the builder it came from is closed on the next line.
    const std::vector<FieldDef> reference = full->connection().columns(u("tavgpm"));
    full.reset();

    const QString bare = m_dir.file(u("bare.mdb"));
    {
        // The block closes the builder before the file is opened again below, so the upgrade works
        // on a finished file with School as its only table.
        CreateDB b;
        b.CreateDatabase(bare, true, false, QString());
    }
    Database db;
    db.open(bare, FixtureKey::key());
    addTableTavgpm(db);
    const std::vector<FieldDef> made = db.columns(u("tavgpm"));
    // The loop indexes both lists with one counter, so unequal lengths must stop the test first.
    ASSERT_EQ(made.size(), reference.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].name, reference[i].name);
        EXPECT_EQ(made[i].type, reference[i].type) << i;
        EXPECT_EQ(made[i].defaultValue, reference[i].defaultValue) << i;
        EXPECT_EQ(made[i].allowZeroLength, reference[i].allowZeroLength) << i;
    }

    // Columns and rows added at run time survive a second run.
    db.addColumn(u("tavgpm"), FieldDef::of(u("语文排名"), FieldType::Long));
    db.exec(u("INSERT INTO [tavgpm] ([cls],[语文排名]) VALUES (?,?)"), {1, 2});
    addTableTavgpm(db);
    // The 45 columns of a new tavgpm plus the one added above. Making the table anew would bring
    // this back to 45 and lose the row checked next.
    EXPECT_EQ(db.columns(u("tavgpm")).size(), 46u);
    EXPECT_EQ(db.scalar(u("SELECT [语文排名] FROM [tavgpm]")).toInt(), 2);

    Database closed;
    // On a connection that was never opened the upgrade must return without an exception, so
    // callers need not check for that first.
    EXPECT_NO_THROW(addTableTavgpm(closed));
}

} // namespace
