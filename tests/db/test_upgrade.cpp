/*
 * Exercises the table upgrade on a copy of a template database opened as the global gDB, which the
 * upgrade functions work on without being passed it. The fixture opens and closes that database
 * around each test, and makeOlderLayout() strips fields and tables from it to imitate an older
 * file. Most tests then run the upgrade steps, gather their failure lines in a list and compare
 * the result through columnNames(), dump() or layout(). dump() shows that a repeated run changes
 * nothing, while layout() compares declarations between two files or two moments. The closing test
 * narrows the fields of TdicT instead and checks that they are widened.
 */
#include "TemplateDatabase.h"
#include "FixtureKey.h"
#include "TestSupport.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "db/Upgrade.h"

#include <QDateTime>
#include <QMap>
#include <QPair>

namespace {

QStringList columnNames(const QString &table)
{
    QStringList out;
    for (const FieldDef &f : gDB.columns(table))
        out << f.name;
    return out;
}

// Everything a file holds: its schema and every row of every table.
QStringList dump()
{
    // The fixed sort orders make two dumps comparable line by line: equal lists mean the same
    // schema text, rows and counters.
    QStringList out;
    for (const QVariantList &r : gDB.rows(u("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        out << r[0].toString() + u(" ") + r[1].toString() + u(": ") + r[2].toString();
    for (const QString &t : gDB.tables()) {
        for (const QVariantList &r : gDB.rows(u("SELECT * FROM ") + quoteName(t) + u(" ORDER BY rowid"))) {
            QStringList cells;
            // A null gets its own mark, so a null that turned into an empty text shows up as a
            // difference.
            for (const QVariant &v : r)
                cells << (v.isNull() ? u("<null>") : v.toString());
            out << t + u(" | ") + cells.join(u(","));
        }
    }
    // The counters of AUTOINCREMENT columns live apart from the rows, so a rebuild that kept the
    // rows but reset the numbering is noticed only here.
    for (const QVariantList &r : gDB.rows(u("SELECT name, seq FROM sqlite_sequence ORDER BY name")))
        out << u("seq ") + r[0].toString() + u("=") + r[1].toString();
    return out;
}

// Every table of a file and its columns as the program reads them back:
// lower-case table name -> lower-case column name -> type, size, empty text
// and default. Names match without regard to case.
using Layout = QMap<QString, QMap<QString, QString>>;

// Takes the database as a parameter, unlike dump(), because one test compares gDB with a second
// file open at the same time. Column order is lost in the map, so order has to be checked with
// columnNames().
Layout layout(const Database &db)
{
    Layout out;
    for (const QString &t : db.tables()) {
        QMap<QString, QString> &cols = out[t.toLower()];
        for (const FieldDef &f : db.columns(t))
            cols.insert(f.name.toLower(), QStringLiteral("%1 %2 %3 %4")
                                              .arg(int(f.type))
                                              .arg(f.size)
                                              .arg(f.allowZeroLength)
                                              .arg(f.defaultValue.isNull() ? u("<none>") : f.defaultValue.toString()));
    }
    return out;
}

// The order counts: the tests append this list to the expected column names, totals first and then
// ranks, and compare with the real column order.
const QStringList kCountTotals = {u("三科总分"), u("四科总分"), u("五科总分"), u("六科总分"),
                                  u("三科排名"), u("四科排名"), u("五科排名"), u("六科排名")};

// Rebuilds a table without the named fields, keeping its rows.
void strip(const QString &table, const QStringList &names)
{
    // The fields that stay keep their definitions and their order. Names compare without regard to
    // case, so "ks" also removes a field spelled KS, and a name the table lacks is passed over.
    std::vector<FieldDef> kept;
    for (const FieldDef &f : gDB.columns(table)) {
        bool drop = false;
        for (const QString &n : names)
            drop = drop || f.name.compare(n, Qt::CaseInsensitive) == 0;
        if (!drop)
            kept.push_back(f);
    }
    gDB.rebuildTable(table, kept);
}

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own copy in its own folder, so one test's changes never reach the
        // next. The copy has to exist before gDB opens it.
        copyTemplateDatabase(m_path);
        gDB.open(m_path, FixtureKey::key());
    }
    void TearDown() override { gDB.close(); }

    // The layout of an earlier release, with rows in the tables that change.
    void makeOlderLayout()
    {
        // Exactly these fields are expected back at the end of the table, so a change to this list
        // needs the same change in the expectations of the first test.
        strip(u("tHSR"), QStringList{u("ks"), u("ksNum"), u("体育")} + kCountTotals);
        strip(u("tABSR"), QStringList{u("体育"), u("体育1"), u("体育2")} + kCountTotals);
        strip(u("tHSRex"), QStringList{u("体育"), u("体育等级")} + kCountTotals);
        strip(u("tte"), {u("体育")});
        strip(u("ZFOT"), {u("三科总分"), u("四科总分"), u("五科总分"), u("六科总分")});
        strip(u("tKaoShiBianPai"), {u("Like")});
        strip(u("tSinSubShuduan"), {u("Id")});
        strip(u("tSinSubShuduanEx"), {u("Id")});
        for (const char *t : {"MoreSR", "tPMTJTJ", "tavgpm"})
            gDB.exec(u("DROP TABLE ") + quoteName(u(t)));

        // 数学 holds the word 缺考 beside the numeric text 98, so an upgrade that turned the marks
        // into numbers would lose it.
        gDB.exec(u("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,语文,数学,总分,stname,cls) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                 {7, u("2024~2025学年"), u("上学期"), u("期中考"), 1, u("98"), u("缺考"), 98.0, u("张三"), 2});
        // The Id field is gone at this point, so these rows have no number of their own. The
        // higher band goes in first, which lets a test tell insertion order from order by StartS.
        gDB.exec(u("INSERT INTO tSinSubShuduan(StartS,EndS) VALUES (90,100),(80,90)"));
        gDB.exec(u("INSERT INTO tSinSubShuduanEx(StartS,EndS,Subject) VALUES (60,70,?)"), {u("语文")});
        gDB.exec(u("INSERT INTO ZFOT(Grade,总分一) VALUES (1,?)"), {u("语文+数学")});
    }

    // Must stay declared before m_path, whose initializer calls it; members are initialized in the
    // order of declaration.
    TempFolder m_dir;
    QString m_path = m_dir.file(u("old.mdb"));
};

TEST_F(UpgradeTest, AnOlderFileGainsTheMissingColumnsAtTheEndAndKeepsItsRows)
{
    makeOlderLayout();
    // Taken after the strip, so it is the start that the added columns must follow unchanged.
    const QStringList hsrBefore = columnNames(u("tHSR"));

    QStringList failures;
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();

    // Appended in the order of the steps: KS, KSNum, 体育, the four totals, the four ranks.
    EXPECT_EQ(columnNames(u("tHSR")), hsrBefore + QStringList({u("KS"), u("KSNum"), u("体育")}) + kCountTotals);
    // The last 11 columns are the 3 named here and the 8 of kCountTotals; a new column in either
    // list changes this count.
    EXPECT_EQ(columnNames(u("tABSR")).mid(columnNames(u("tABSR")).size() - 11),
              QStringList({u("体育"), u("体育1"), u("体育2")}) + kCountTotals);
    EXPECT_EQ(columnNames(u("tHSRex")).mid(columnNames(u("tHSRex")).size() - 10),
              QStringList({u("体育"), u("体育等级")}) + kCountTotals);
    EXPECT_EQ(columnNames(u("tte")).last(), u("体育"));
    // The comparison is case-sensitive: the field was stripped as "Like" and comes back spelled
    // "like".
    EXPECT_EQ(columnNames(u("tKaoShiBianPai")).last(), u("like"));
    EXPECT_EQ(columnNames(u("tSinSubShuduan")), (QStringList{u("StartS"), u("EndS"), u("Id")}));
    EXPECT_EQ(columnNames(u("tSinSubShuduanEx")), (QStringList{u("StartS"), u("EndS"), u("Subject"), u("Id")}));

    // The score row keeps its values; the counter numbers the band rows in their order.
    const auto row = gDB.rows(u("SELECT ID, 语文, 数学, 总分, stname, KS, 体育 FROM tHSR"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toInt(), 7);
    EXPECT_EQ(row[0][1].toString(), u("98"));
    EXPECT_EQ(row[0][2].toString(), u("缺考"));
    EXPECT_EQ(row[0][3].toDouble(), 98.0);
    EXPECT_EQ(row[0][4].toString(), u("张三"));
    EXPECT_TRUE(row[0][5].isNull());
    EXPECT_TRUE(row[0][6].isNull());
    const auto bands = gDB.rows(u("SELECT Id, StartS, EndS FROM tSinSubShuduan ORDER BY Id"));
    ASSERT_EQ(bands.size(), 2u);
    // The band 90 to 100 was inserted first and gets 1, although 80 to 90 would come first by
    // value.
    EXPECT_EQ(bands[0], (QVariantList{1LL, 90.0, 100.0}));
    EXPECT_EQ(bands[1], (QVariantList{2LL, 80.0, 90.0}));
    EXPECT_EQ(gDB.scalar(u("SELECT Id FROM tSinSubShuduanEx WHERE Subject=?"), {u("语文")}).toInt(), 1);
    // No Id is given, so the column must number the row itself and continue after the 2 rows
    // already there, giving 3.
    gDB.exec(u("INSERT INTO tSinSubShuduan(StartS,EndS) VALUES (0,60)"));
    EXPECT_EQ(gDB.scalar(u("SELECT max(Id) FROM tSinSubShuduan")).toInt(), 3);

    // The added columns take what the program writes into a new file's columns.
    gDB.exec(u("UPDATE tHSR SET 体育=?"), {QString(u(""))});
    gDB.exec(u("INSERT INTO tte(year,grade,体育) VALUES (?,1,?)"), {u("2024~2025学年"), u("一个二十字以内的体育老师名字")});
    // makeOlderLayout() wrote only Grade and 总分一 in this row, so the text can only have come from
    // adding the column: existing rows are filled too, not just later ones.
    EXPECT_EQ(gDB.scalar(u("SELECT 三科总分 FROM ZFOT WHERE Grade=1")).toString(), u("语文+数学+英语"));

    // The tables the file lacked are made as a new file has them.
    EXPECT_EQ(columnNames(u("MoreSR")), ScoreSchema::MoreSR().fieldNames());
    EXPECT_EQ(columnNames(u("tPMTJTJ")), ScoreSchema::tPMTJTJ().fieldNames());
    gDB.exec(u("INSERT INTO MoreSR(X1, stFrom) VALUES (?, ?)"), {u("88"), QString(u(""))});
    // The main window's upgrade alone makes tavgpm.
    EXPECT_FALSE(gDB.hasTable(u("tavgpm")));
    // Called apart from the other two steps because it takes its database as an argument; the
    // check before it proves that they left the table out.
    addTableTavgpm(gDB, &failures);
    EXPECT_TRUE(gDB.hasTable(u("tavgpm")));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();
}

TEST_F(UpgradeTest, ACurrentFileStaysAsItIsAlsoOnASecondRun)
{
    // The insert and delete leave the table empty but a used counter behind, which dump()
    // includes. An upgrade that rebuilt a current table and restarted its numbering would fail
    // here.
    gDB.exec(u("INSERT INTO tSinSubShuduan(StartS,EndS) VALUES (90,100)"));
    gDB.exec(u("DELETE FROM tSinSubShuduan"));
    const QStringList before = dump();
    for (int run = 0; run < 2; ++run) {
        QStringList failures;
        upgradeTables(&failures);
        addTableTPMTJTJ(&failures);
        addTableTavgpm(gDB, &failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();
        EXPECT_EQ(dump(), before) << "run " << run;
    }
}

TEST_F(UpgradeTest, ASecondRunOnAnUpgradedFileChangesNothing)
{
    makeOlderLayout();
    QStringList failures;
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    // The state after the first run is the reference, and the failure list is shared by both runs,
    // so the last check covers the second run as well.
    const QStringList once = dump();
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    EXPECT_EQ(dump(), once);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();
}

TEST_F(UpgradeTest, AMissingTableIsListedAndEveryOtherStepStillRuns)
{
    makeOlderLayout();
    // The 体育 step for this table now has nothing to work on, while the rest of the older layout
    // can still be upgraded.
    gDB.exec(u("DROP TABLE tte"));
    // An existing MoreSR without some columns stays as it is.
    gDB.createTable(TableDef{u("MoreSR"), {FieldDef::of(u("ID"), FieldType::Long)}});

    QStringList failures;
    upgradeTables(&failures);
    // The whole list is compared, so the reduced MoreSR must not be reported either; one missing
    // table gives one line.
    EXPECT_EQ(failures, QStringList{u("数据表“tte”不存在，无法添加字段“体育”")});
    EXPECT_FALSE(gDB.hasTable(u("tte")));
    EXPECT_EQ(columnNames(u("MoreSR")), QStringList{u("ID")});
    // Steps before and after the failing one ran.
    EXPECT_TRUE(gDB.hasColumn(u("tHSRex"), u("体育等级")));
    // Written in lower case although the table is ZFOT, since names match without regard to case.
    EXPECT_TRUE(gDB.hasColumn(u("zfot"), u("六科总分")));
    EXPECT_TRUE(gDB.hasColumn(u("tSinSubShuduanEx"), u("Id")));
    EXPECT_TRUE(upgradeFailureText(failures).endsWith(u("\n数据表“tte”不存在，无法添加字段“体育”")));
}

TEST_F(UpgradeTest, AnUpgradedOlderFileHasEveryTableAndColumnOfANewFile)
{
    makeOlderLayout();
    QStringList failures;
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    addTableTavgpm(gDB, &failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();
    // Read before the second file is made, and all three upgrade steps are needed first: without
    // the last one tavgpm would be missing from the comparison.
    const Layout upgraded = layout(gDB);

    const QString freshPath = m_dir.file(u("new.mdb"));
    CreateDB([] { return QDateTime(QDate(2024, 9, 1), QTime(8, 0)); })
        .CreateDatabase(freshPath, false, false, QString());
    // A separate connection, so gDB stays on the upgraded file.
    Database fresh;
    fresh.open(freshPath, FixtureKey::key());
    const Layout current = layout(fresh);
    ASSERT_FALSE(current.isEmpty());
    // Runs over the new file's tables only, so an extra table in the upgraded file is accepted.
    // Within a table the column maps must be equal, so an extra column there fails.
    for (auto t = current.cbegin(); t != current.cend(); ++t) {
        ASSERT_TRUE(upgraded.contains(t.key())) << t.key().toStdString();
        // Each column as a new file declares it, so that every later write
        // behaves the same in both files.
        EXPECT_EQ(upgraded[t.key()], t.value()) << t.key().toStdString();
    }
}

TEST_F(UpgradeTest, AClosedDatabaseReportsEveryStepAsFailed)
{
    // What the upgrade adds to an older file...
    makeOlderLayout();
    // The list of expected failures is worked out from the layouts before and after a successful
    // run, so a step added later is covered without naming it here, provided makeOlderLayout()
    // takes its field or table away.
    const Layout older = layout(gDB);
    upgradeTables();
    addTableTPMTJTJ();
    const Layout upgraded = layout(gDB);
    QList<QPair<QString, QString>> added; // table, and column or empty for a whole table
    for (auto t = upgraded.cbegin(); t != upgraded.cend(); ++t) {
        if (!older.contains(t.key())) {
            added.append({t.key(), QString()});
            continue;
        }
        for (const QString &column : t.value().keys())
            if (!older[t.key()].contains(column))
                added.append({t.key(), column});
    }
    // With nothing added, the loop at the end would check nothing and the test would pass for no
    // reason.
    ASSERT_FALSE(added.isEmpty());

    // ...is each reported as failed when the database is closed, never passed over as done.
    gDB.close();
    QStringList failures;
    upgradeTables(&failures);
    addTableTPMTJTJ(&failures);
    // The quotation marks are part of the search, so “体育” is not found inside “体育1” and each
    // column needs its own line.
    const auto quoted = [](const QString &name) { return u("“") + name + u("”"); };
    for (const auto &[table, column] : added) {
        bool named = false;
        // The names in added come from layout() in lower case while the messages may spell them
        // otherwise, hence the search without regard to case. A whole table needs only its own
        // name in a line.
        for (const QString &line : failures)
            named = named
                    || (line.contains(quoted(table), Qt::CaseInsensitive)
                        && (column.isEmpty() || line.contains(quoted(column), Qt::CaseInsensitive)));
        EXPECT_TRUE(named) << table.toStdString() << " " << column.toStdString() << "\n"
                           << failures.join(u("\n")).toStdString();
    }
}

} // namespace

TEST_F(UpgradeTest, TheDivisionParametersAreWidenedAndKeepTheirRow)
{
    // TdicT as files had it before a grade of 30 science classes fitted.
    std::vector<FieldDef> older = ScoreSchema::TdicT().fields;
    // Rebuilds the narrow form from the present definition: SouTestt gets 20 characters, memo
    // fields whose name starts with "subs" get 200 and the other memo fields 100. Fields of other
    // types stay as they are.
    for (FieldDef &f : older) {
        if (f.name == u("SouTestt"))
            f = FieldDef::text(f.name, 20);
        else if (f.type == FieldType::Memo)
            f = FieldDef::text(f.name, f.name.startsWith(u("subs")) ? 200 : 100);
    }
    gDB.rebuildTable(u("TdicT"), older);
    gDB.exec(u("INSERT INTO TdicT(DesYear,DesGrade,DicT,SouTestt,subs,LikeClss) VALUES (?,1,?,?,?,?)"),
             {u("2024~2025学年"), u("文理分班"), u("期中考"), u("+语文"), u("+1班")});
    // Classes 1 to 9 take 3 characters each and 10 to 30 take 4, so 27 + 84 = 111, just over the
    // 100 that LikeClss holds here.
    QString thirty;
    for (int c = 1; c <= 30; ++c)
        thirty += u("+%1班").arg(c);
    ASSERT_EQ(thirty.size(), 111);
    // Proves that the narrow field really refuses the text; otherwise the same write after the
    // upgrade would prove nothing.
    EXPECT_THROW(gDB.exec(u("UPDATE TdicT SET LikeClss=?"), {thirty}), DbError);

    QStringList failures;
    upgradeTables(&failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();
    EXPECT_EQ(columnNames(u("TdicT")), ScoreSchema::TdicT().fieldNames());
    // 100 characters, five times what the narrow SouTestt took.
    const QString longTestt(100, QChar(u'考'));
    gDB.exec(u("UPDATE TdicT SET LikeClss=?, WenkeClss=?, SouTestt=?"), {thirty, thirty, longTestt});
    EXPECT_EQ(gDB.rows(u("SELECT DesYear,DicT,subs,LikeClss,SouTestt FROM TdicT")),
              (std::vector<QVariantList>{{u("2024~2025学年"), u("文理分班"), u("+语文"), thirty, longTestt}}));
    // Taken after the long values are stored, so the repeated run must leave both the widened
    // fields and their contents alone.
    const QStringList once = dump();
    upgradeTables(&failures);
    EXPECT_EQ(dump(), once);
}
