#include "TestSupport.h"
#include "platform/db/Database.h"

#include <QFile>

namespace {

const QString kKey = QStringLiteral("k3y");

TableDef sampleTable()
{
    TableDef t;
    t.name = QStringLiteral("tSample");
    t.fields = {
        FieldDef::text(QStringLiteral("Year"), 20, false, QStringLiteral("空白记录")),
        FieldDef::text(QStringLiteral("语文"), 10, true),
        FieldDef::of(QStringLiteral("Grade"), FieldType::Byte),
        FieldDef::of(QStringLiteral("cls"), FieldType::Integer, 0),
        FieldDef::of(QStringLiteral("num"), FieldType::Long),
        FieldDef::of(QStringLiteral("总分"), FieldType::Single, 0),
        FieldDef::of(QStringLiteral("benxiao"), FieldType::Boolean, true),
        FieldDef::of(QStringLiteral("updater"), FieldType::DateTime),
    };
    return t;
}

struct DbFixture : ::testing::Test {
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        db.create(folder.file(QStringLiteral("t.mdb")), kKey);
        db.createTable(sampleTable());
    }
    bool accepts(const QString &field, const QVariant &v)
    {
        try {
            db.exec(QStringLiteral("INSERT INTO tSample([%1]) VALUES (?)").arg(field), {v});
            return true;
        } catch (const DbError &) {
            return false;
        }
    }
};

} // namespace

TEST_F(DbFixture, FieldRulesAcceptAndRefuse)
{
    struct Case { const char *field; QVariant value; bool ok; };
    const Case cases[] = {
        {"Year", QString(20, QLatin1Char('x')), true},
        {"Year", QString(21, QLatin1Char('x')), false},        // one past the size
        {"Year", QStringLiteral("二〇二四～二〇二五学年上学期期中考试"), true}, // size counts characters, not bytes
        {"Year", QStringLiteral("二〇二四～二〇二五学年上学期期中考试成绩单一"), false},
        {"Year", QString(QLatin1String("")), false},            // empty text refused here
        {"Year", QVariant(), true},                             // Null always accepted
        {"语文", QString(QLatin1String("")), true},             // zero-length allowed
        {"语文", QStringLiteral("12345678901"), false},         // an 11-character score
        {"Grade", 0, true}, {"Grade", 255, true}, {"Grade", 256, false}, {"Grade", -1, false},
        {"cls", 32767, true}, {"cls", 32768, false}, {"cls", -32768, true}, {"cls", -32769, false},
        {"num", qlonglong(2147483647), true}, {"num", qlonglong(2147483648LL), false},
        {"benxiao", true, true}, {"benxiao", 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accepts(QString::fromUtf8(c.field), c.value), c.ok)
            << c.field << " = " << c.value.toString().toStdString();
}

TEST_F(DbFixture, DefaultsFillEveryLaterInsert)
{
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (?)"), {i});
    const auto rows = db.rows(QStringLiteral("SELECT Year, cls, 总分, benxiao, 语文 FROM tSample"));
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &r : rows) {
        EXPECT_EQ(r[0].toString(), QStringLiteral("空白记录"));
        EXPECT_EQ(r[1].toInt(), 0);
        EXPECT_EQ(r[2].toDouble(), 0.0);
        EXPECT_EQ(r[3].toInt(), 1);
        EXPECT_TRUE(r[4].isNull());
    }
}

TEST_F(DbFixture, NamesMatchWhateverTheirCase)
{
    db.exec(QStringLiteral("INSERT INTO TSAMPLE([YEAR],[CLS]) VALUES (?,?)"), {QStringLiteral("2024~2025学年"), 3});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT [year] FROM tsample WHERE Cls=3")).toString(),
              QStringLiteral("2024~2025学年"));
    EXPECT_TRUE(db.hasTable(QStringLiteral("TSAMPLE")));
    EXPECT_EQ(db.tableName(QStringLiteral("tsample")), QStringLiteral("tSample"));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("tsample"), QStringLiteral("BENXIAO")));
}

TEST_F(DbFixture, SingleIsStoredAndComparedAtSinglePrecision)
{
    db.exec(QStringLiteral("INSERT INTO tSample(num, 总分) VALUES (1, ?)"), {0.1});
    db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (2)"));
    db.exec(QStringLiteral("UPDATE tSample SET 总分 = 512.3 + 0.1 WHERE num=2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 FROM tSample WHERE num=1")).toDouble(), double(0.1f));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 FROM tSample WHERE num=2")).toDouble(), double(512.4f));
    // Two totals that are equal as singles tie, whatever their double forms.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tSample WHERE 总分 = tsingle(?)"), {512.4}).toInt(), 1);
    EXPECT_EQ(toSingle(0.1), double(0.1f));
}

TEST_F(DbFixture, AwkwardTextsRoundTripUnchanged)
{
    const QStringList texts = {QStringLiteral("a\"b"), QStringLiteral("O'Neil"), QStringLiteral("x]y"),
                               QStringLiteral("张三"), QStringLiteral("\"]';--")};
    for (const QString &s : texts) {
        db.exec(QStringLiteral("INSERT INTO tSample(语文) VALUES (?)"), {s});
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tSample WHERE 语文=?"), {s}).toInt(), 1)
            << s.toStdString();
    }
}

TEST_F(DbFixture, CounterKeepsRisingPastDeletedRowsAndRebuilds)
{
    TableDef t;
    t.name = QStringLiteral("tBands");
    t.fields = {FieldDef::of(QStringLiteral("StartS"), FieldType::Single),
                FieldDef::of(QStringLiteral("Id"), FieldType::Counter)};
    db.createTable(t);
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO tBands(StartS) VALUES (?)"), {i});
    db.exec(QStringLiteral("DELETE FROM tBands WHERE Id >= 2"));
    db.addColumn(QStringLiteral("tBands"), FieldDef::of(QStringLiteral("EndS"), FieldType::Single));
    db.dropColumn(QStringLiteral("tBands"), QStringLiteral("EndS"));
    db.exec(QStringLiteral("INSERT INTO tBands(StartS) VALUES (9)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Id FROM tBands WHERE StartS=9")).toInt(), 4);
}

TEST_F(DbFixture, CounterAddedToATableWithRowsKeepsTheRows)
{
    db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (7)"));
    db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (8)"));
    db.addColumn(QStringLiteral("tSample"), FieldDef::of(QStringLiteral("Id"), FieldType::Counter));
    const auto rows = db.rows(QStringLiteral("SELECT num, Id FROM tSample ORDER BY Id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[1][0].toInt(), 8);
    EXPECT_LT(rows[0][1].toInt(), rows[1][1].toInt());
    EXPECT_EQ(db.columns(QStringLiteral("tSample")).back().type, FieldType::Counter);
}

TEST_F(DbFixture, DroppingAColumnKeepsRowsOrderAndRules)
{
    db.exec(QStringLiteral("INSERT INTO tSample(Year, 语文, num, 总分) VALUES (?,?,?,?)"),
            {QStringLiteral("2024~2025学年"), QStringLiteral("88"), 5, 300.5});
    db.dropColumn(QStringLiteral("TSAMPLE"), QStringLiteral("grade"));
    QStringList names;
    for (const FieldDef &f : db.columns(QStringLiteral("tSample")))
        names << f.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Year"), QStringLiteral("语文"), QStringLiteral("cls"),
                                  QStringLiteral("num"), QStringLiteral("总分"), QStringLiteral("benxiao"),
                                  QStringLiteral("updater")}));
    const auto r = db.rows(QStringLiteral("SELECT Year, 语文, num, 总分 FROM tSample"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("88"));
    EXPECT_EQ(r[0][3].toDouble(), 300.5);
    // Defaults, sizes and the single-precision rule survive the rebuild.
    EXPECT_TRUE(accepts(QStringLiteral("num"), 1));
    EXPECT_FALSE(accepts(QStringLiteral("Year"), QString(QLatin1String(""))));
    db.exec(QStringLiteral("UPDATE tSample SET 总分=0.1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 FROM tSample WHERE num=5")).toDouble(), double(0.1f));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Year FROM tSample WHERE num=1")).toString(), QStringLiteral("空白记录"));
}

TEST_F(DbFixture, ARefusalNamesTheField)
{
    try {
        db.exec(QStringLiteral("INSERT INTO tSample(语文) VALUES (?)"), {QStringLiteral("12345678901")});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("字段“语文”"))) << e.message().toStdString();
    }
}

TEST_F(DbFixture, SchemaReadsBackAsDeclared)
{
    const auto cols = db.columns(QStringLiteral("tSample"));
    const TableDef t = sampleTable();
    ASSERT_EQ(cols.size(), t.fields.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].name, t.fields[i].name);
        EXPECT_EQ(cols[i].type, t.fields[i].type);
        EXPECT_EQ(cols[i].size, t.fields[i].size);
        EXPECT_EQ(cols[i].allowZeroLength, t.fields[i].allowZeroLength);
        EXPECT_EQ(cols[i].defaultValue.toString(), t.fields[i].defaultValue.toString());
    }
}

TEST_F(DbFixture, NamesFromDataAreChecked)
{
    EXPECT_THROW(db.addColumn(QStringLiteral("tSample"), FieldDef::text(QStringLiteral("a]b"), 10)), DbError);
    EXPECT_THROW(db.addColumn(QStringLiteral("tSample"), FieldDef::text(QStringLiteral("a\"b"), 10)), DbError);
    EXPECT_THROW(db.addColumn(QStringLiteral("tSample"), FieldDef::text(QStringLiteral("语文"), 10)), DbError);
    EXPECT_THROW(quoteName(QStringLiteral("x]")), DbError);
    db.addColumn(QStringLiteral("tSample"), FieldDef::text(QStringLiteral("劳动技术"), 10, true));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("tSample"), QStringLiteral("劳动技术")));
}

TEST_F(DbFixture, TransactionsNestAsSavepoints)
{
    {
        Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (1)"));
        {
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (2)"));
        } // not committed: only the inner work goes
        {
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (3)"));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(num) FROM tSample")).toString(), QStringLiteral("1,3"));
    {
        Transaction outer(db);
        db.exec(QStringLiteral("DELETE FROM tSample"));
        Transaction inner(db);
        db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (4)"));
        inner.commit();
    } // outer rolled back: everything inside it is undone
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(num) FROM tSample")).toString(), QStringLiteral("1,3"));
    EXPECT_EQ(db.transactionDepth(), 0);
}

// A full disk can make the engine roll the whole transaction back,
// savepoints and all. The guards must not then let later writes of the same
// unit land one by one, nor keep counting levels that no longer exist.
TEST_F(DbFixture, AnEngineRollbackEndsTheWholeUnit)
{
    TableDef t;
    t.name = QStringLiteral("tNotes");
    t.fields = {FieldDef::text(QStringLiteral("note"), 255, true), FieldDef::of(QStringLiteral("num"), FieldType::Long)};
    db.createTable(t);
    const auto nums = [&] { return db.scalar(QStringLiteral("SELECT group_concat(num) FROM tNotes")).toString(); };
    db.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (0)"));
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.execScript(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 5));
    bool fullDisk = false;
    try {
        Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (1)"));
        try {
            Transaction inner(db);
            for (int i = 0; i < 1000; ++i)
                db.exec(QStringLiteral("INSERT INTO tNotes(note, num) VALUES (?, 2)"), {QString(200, QLatin1Char('x'))});
            inner.commit();
        } catch (const DbError &) {
            fullDisk = true; // a step that may fail; the unit goes on
        }
        EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (3)")), DbError);
        EXPECT_THROW(Transaction(db).commit(), DbError);
        EXPECT_THROW(outer.commit(), DbError);
    } catch (const DbError &) {
    }
    ASSERT_TRUE(fullDisk);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(nums(), QStringLiteral("0"));
    // The next unit works as any other.
    db.execScript(QStringLiteral("PRAGMA max_page_count=1073741823"));
    {
        Transaction next(db);
        db.exec(QStringLiteral("INSERT INTO tNotes(num) VALUES (4)"));
        next.commit();
    }
    EXPECT_EQ(nums(), QStringLiteral("0,4"));
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST(DatabaseFile, RefusesWrongKeyNoKeyAndForeignFiles)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("s.mdb"));
    {
        Database db;
        db.create(path, kKey);
        db.createTable(sampleTable());
    }
    for (const QString &key : {QStringLiteral("wrong"), QString()}) {
        Database db;
        try {
            db.open(path, key);
            FAIL() << "opened with key '" << key.toStdString() << "'";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(path));
            EXPECT_TRUE(e.message().contains(QStringLiteral("密码不对")));
        }
        EXPECT_FALSE(db.isOpen());
    }
    Database ok;
    ok.open(path, kKey);
    EXPECT_TRUE(ok.hasTable(QStringLiteral("tSample")));

    // A file of the old program is named as such, not called damaged.
    const QString jet = folder.file(QStringLiteral("old.mdb"));
    QFile f(jet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray head(2048, '\0');
    head.replace(4, 15, "Standard Jet DB");
    f.write(head);
    f.close();
    Database old;
    try {
        old.open(jet, kKey);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Access(Jet)")));
    }
    Database missing;
    EXPECT_THROW(missing.open(folder.file(QStringLiteral("none.mdb")), kKey), DbError);
}

// Undoing a unit while another connection (another copy of the program)
// reads the file: the transaction must end, or every later write of this
// connection would wait in it and be lost when the file closes.
TEST(DatabaseFile, AnUndoneUnitEndsItsTransactionWhileAnotherConnectionReads)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("s.mdb"));
    Database a, b;
    a.create(path, kKey);
    a.createTable(sampleTable());
    a.execScript(QStringLiteral("PRAGMA busy_timeout=100"));
    a.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (0)"));
    b.open(path, kKey);
    Statement reading(b, QStringLiteral("SELECT num FROM tSample"));
    for (const bool byDestructor : {true, false}) {
        SCOPED_TRACE(byDestructor ? "left unfinished" : "rolled back");
        {
            Transaction work(a);
            a.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (1)"));
            ASSERT_TRUE(reading.step());
            if (!byDestructor)
                work.rollback();
        }
        reading.reset();
        EXPECT_EQ(a.transactionDepth(), 0);
    }
    {
        Transaction next(a);
        a.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (2)"));
        next.commit();
    }
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT group_concat(num) FROM tSample")).toString(), QStringLiteral("0,2"));
}

TEST(DatabaseFile, AttachesASecondKeyedFile)
{
    TempFolder folder;
    Database a, b;
    b.create(folder.file(QStringLiteral("b.mdb")), QStringLiteral("other"));
    b.createTable(sampleTable());
    b.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (42)"));
    b.close();
    a.create(folder.file(QStringLiteral("a.mdb")), kKey);
    a.attach(folder.file(QStringLiteral("b.mdb")), QStringLiteral("other"), QStringLiteral("src"));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT num FROM src.tSample")).toInt(), 42);
    a.detach(QStringLiteral("src"));
    EXPECT_THROW(a.attach(folder.file(QStringLiteral("b.mdb")), QStringLiteral("bad"), QStringLiteral("src")), DbError);
}

TEST_F(DbFixture, UncheckedWritesEndWithTheirScope)
{
    {
        UncheckedWrites unchecked(db);
        EXPECT_TRUE(accepts(QStringLiteral("Grade"), 300));
    }
    EXPECT_FALSE(accepts(QStringLiteral("Grade"), 300));
}
