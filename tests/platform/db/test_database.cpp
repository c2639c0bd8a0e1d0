#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Counts the engine's naps while a connection waits for another's lock: the
// moment one is waiting is the event the tests below wait for, so that a
// slow machine only makes them slower. Connections opened while one of
// these lives take it as their file system.
class LockWaits {
public:
    LockWaits()
    {
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "lockwaits";
        m_vfs.pNext = nullptr;
        m_vfs.xSleep = &nap;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~LockWaits() { sqlite3_vfs_unregister(&m_vfs); }
    LockWaits(const LockWaits &) = delete;
    LockWaits &operator=(const LockWaits &) = delete;

    int count() const { return s_naps.load(); }

    // Until a connection waits after the count from, or done() holds.
    void waitForAWait(
        int from, const std::function<bool()> &done = [] { return false; }) const
    {
        while (s_naps.load() <= from && !done())
            std::this_thread::yield();
    }

private:
    static int nap(sqlite3_vfs *, int microseconds)
    {
        ++s_naps;
        return s_base->xSleep(s_base, microseconds);
    }

    sqlite3_vfs m_vfs;
    static inline sqlite3_vfs *s_base = nullptr;
    static inline std::atomic<int> s_naps{0};
};

const DbKey kKey(QStringLiteral("k3y"));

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
    db.exec(QStringLiteral("UPDATE tSample SET 总分=? WHERE num=2"), {512.3 + 0.1});
    // Stored rounded (an expression shows the stored number as it is).
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 + 0 FROM tSample WHERE num=1")).toDouble(), double(0.1f));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 + 0 FROM tSample WHERE num=2")).toDouble(), double(512.4f));
    // Two totals that are equal as singles tie, whatever their double forms.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tSample WHERE 总分 = tsingle(?)"), {512.4}).toInt(), 1);
    EXPECT_EQ(toSingle(0.1), double(0.1f));
    // What another tool writes unrounded reads as single precision.
    db.execScript(QStringLiteral("UPDATE tSample SET 总分 = 512.3 + 0.1 WHERE num=2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 FROM tSample WHERE num=2")).toDouble(), double(512.4f));
}

// Rows go several to a statement: every row, in order, is stored as a
// statement of its own would store it, on either side of a statement's end.
TEST_F(DbFixture, InsertRowsStoresEveryRowInOrderWithItsFieldRules)
{
    const QStringList columns{QStringLiteral("num"), QStringLiteral("总分"), QStringLiteral("语文")};
    for (const int count : {0, 1, 63, 64, 65, 130}) {
        db.exec(QStringLiteral("DELETE FROM tSample"));
        std::vector<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({i, i + 0.1, i % 3 ? QVariant(QStringLiteral("t%1").arg(i)) : QVariant()});
        db.insertRows(QStringLiteral("tSample"), columns, rows);
        const auto stored = db.rows(QStringLiteral("SELECT num, 总分 + 0, 语文 FROM tSample ORDER BY rowid"));
        ASSERT_EQ(stored.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(stored[size_t(i)][0].toInt(), i) << count;
            // Rounded to single precision like any write, not only the first row of a statement.
            EXPECT_EQ(stored[size_t(i)][1].toDouble(), double(float(i + 0.1))) << count << " row " << i;
            EXPECT_EQ(stored[size_t(i)][2], rows[size_t(i)][2]) << count << " row " << i;
        }
    }
    // A row of the wrong width is refused before anything is written.
    db.exec(QStringLiteral("DELETE FROM tSample"));
    EXPECT_THROW(db.insertRows(QStringLiteral("tSample"), columns, {{1, 2.0, QStringLiteral("a")}, {2, 3.0}}), DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tSample")).toInt(), 0);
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
    db.exec(QStringLiteral("UPDATE tSample SET 总分=?"), {0.1});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 + 0 FROM tSample WHERE num=5")).toDouble(), double(0.1f));
    EXPECT_FALSE(accepts(QStringLiteral("总分"), QStringLiteral("6O")));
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
            db.open(path, DbKey(key));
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

TEST_F(DbFixture, UncheckedWritesEndWithTheirScope)
{
    {
        UncheckedWrites unchecked(db);
        EXPECT_TRUE(accepts(QStringLiteral("Grade"), 300));
    }
    EXPECT_FALSE(accepts(QStringLiteral("Grade"), 300));
}

namespace {

TableDef numbersTable()
{
    return {QStringLiteral("tNums"),
            {FieldDef::of(QStringLiteral("s"), FieldType::Single), FieldDef::of(QStringLiteral("d"), FieldType::Double),
             FieldDef::of(QStringLiteral("b"), FieldType::Byte), FieldDef::of(QStringLiteral("i"), FieldType::Integer),
             FieldDef::of(QStringLiteral("l"), FieldType::Long), FieldDef::text(QStringLiteral("t"), 10, true)}};
}

// The stored value as "type:value", or the refusal's message.
QString store(Database &db, const QString &sql, const QVariantList &params)
{
    db.exec(QStringLiteral("DELETE FROM tNums"));
    db.exec(QStringLiteral("INSERT INTO tNums(t) VALUES ('x')"));
    try {
        db.exec(sql, params);
    } catch (const DbError &e) {
        return QStringLiteral("refused: ") + e.message();
    }
    const auto r = db.rows(QStringLiteral("SELECT typeof(s), s+0, typeof(d), d, b, i, l, t FROM tNums"));
    QStringList out;
    for (const QVariant &v : r.back())
        out << (v.isNull() ? QStringLiteral("null") : v.toString());
    return out.join(QLatin1Char(' '));
}

} // namespace

// A number field holds a number or Null: a text that is no number is
// refused with the field's name, whatever the statement's shape; whole
// number fields round a fraction half to even; Single rounds to single
// precision.
TEST_F(DbFixture, NumberFieldsRefuseTextAndRoundFractions)
{
    db.createTable(numbersTable());
    struct Case {
        const char *field;
        QVariant value;
        const char *expect; // a refusal's field, or a piece of the stored row
    };
    const Case cases[] = {
        {"s", QStringLiteral("6O"), "字段“s”只接受数值，“6O”不是数值"},
        {"s", QStringLiteral("abc"), "字段“s”"},
        {"s", QStringLiteral(" 88.5 "), "real 88.5 "},
        {"s", QString(QLatin1String("")), "null null"},
        {"s", QStringLiteral("  "), "null null"},
        {"s", 0.1, "real 0.10000000149011612 "},
        {"s", 1e39, "字段“s”的数值超出范围"},
        {"d", QStringLiteral("x1"), "字段“d”只接受数值"},
        {"d", 0.1, "real 0.1 "},
        {"d", QStringLiteral("1e309"), "字段“d”的数值超出范围"},
        {"b", 2.5, " 2 null null"},
        {"b", 3.5, " 4 null null"},
        {"b", QStringLiteral("7.5"), " 8 null null"},
        {"b", -0.4, " 0 null null"},
        {"b", 255.5, "字段“b”不接受这个值"}, // 256 is out of range
        {"i", -2.5, " -2 null"},
        {"l", QStringLiteral("12x"), "字段“l”只接受数值"},
        {"l", 1.5, " null 2 "},
        {"t", QStringLiteral("6O"), " 6O"}, // a text field takes any text
    };
    const QString shapes[] = {
        QStringLiteral("UPDATE tNums SET [%1]=?"),
        QStringLiteral("update [TNUMS] set t = t, %1 = ? where rowid > ?2 - 1000"),
        QStringLiteral("INSERT INTO tNums ([%1], t) VALUES (?, 'x')"),
        QStringLiteral("INSERT INTO main.tNums(%1) VALUES (:v)"),
    };
    Transaction quick(db); // one commit for the whole table of cases
    for (const QString &shape : shapes) {
        for (const Case &c : cases) {
            const QString sql = shape.arg(QString::fromUtf8(c.field));
            QVariantList params{c.value};
            if (sql.contains(QLatin1String("?2")))
                params << 0;
            const QString got = store(db, sql, params);
            EXPECT_TRUE(got.contains(QString::fromUtf8(c.expect)))
                << sql.toStdString() << " <- " << c.value.toString().toStdString() << ": " << got.toStdString();
        }
    }
    // An INSERT without a column list goes by position.
    EXPECT_TRUE(store(db, QStringLiteral("INSERT INTO tNums VALUES (?,?,?,?,?,?)"),
                      {1, 2, 2.5, 3, 4, QStringLiteral("y")}).contains(QLatin1String(" 2 3 4 y")));
    EXPECT_TRUE(store(db, QStringLiteral("INSERT INTO tNums VALUES (?,?,?,?,?,?)"),
                      {QStringLiteral("6O"), 2, 2, 3, 4, QStringLiteral("y")}).startsWith(QLatin1String("refused")));
    // A parameter inside an expression is the statement's business.
    EXPECT_TRUE(store(db, QStringLiteral("UPDATE tNums SET l = ? + 1"), {1}).contains(QLatin1String(" 2 x")));
    // Another tool writing the file (plain SQL, no binding) is refused too.
    EXPECT_THROW(db.execScript(QStringLiteral("UPDATE tNums SET s='6O'")), DbError);
    EXPECT_THROW(db.execScript(QStringLiteral("UPDATE tNums SET d='abc'")), DbError);
    db.execScript(QStringLiteral("UPDATE tNums SET s=' 88.5', d=3"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(s) || s FROM tNums")).toString(), QStringLiteral("real88.5"));
    quick.commit();
}

// The typed binds of a statement run once per row store what bind() stores
// from a QVariant of the same value, refusals included, and one statement
// keeps every text it was given until it runs, however many there are.
TEST_F(DbFixture, TypedBindsStoreWhatBindStores)
{
    db.createTable(numbersTable());
    // The stored row, or the refusal, after bind() has bound field's value.
    auto stored = [&](const char *field, const std::function<void(Statement &)> &bind) {
        db.exec(QStringLiteral("DELETE FROM tNums"));
        db.exec(QStringLiteral("INSERT INTO tNums(t) VALUES ('x')"));
        try {
            Statement st(db, QStringLiteral("UPDATE tNums SET [%1]=?").arg(QString::fromUtf8(field)));
            bind(st);
            st.step();
        } catch (const DbError &e) {
            return QStringLiteral("refused: ") + e.message();
        }
        const auto rows = db.rows(QStringLiteral("SELECT typeof(s), s+0, typeof(d), d, b, i, l, typeof(t), hex(t) "
                                                 "FROM tNums"));
        QStringList out;
        for (const QVariant &v : rows.back())
            out << (v.isNull() ? QStringLiteral("null") : v.toString());
        return out.join(QLatin1Char(' '));
    };
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const std::vector<std::pair<const char *, QVariant>> cases{
        {"s", 0.1},          {"s", 7},           {"s", QStringLiteral(" 88.5 ")}, {"s", QStringLiteral("6O")},
        {"s", QString()},    {"s", 1e39},        {"d", 0.1},                      {"d", QStringLiteral("1e309")},
        {"b", 2.5},          {"b", 3.5},         {"b", 255.5},                    {"b", QStringLiteral("7.5")},
        {"i", -2.5},         {"i", 40000},       {"l", qint64(1) << 40},          {"l", QStringLiteral("12x")},
        {"t", QStringLiteral("张三")}, {"t", pair}, {"t", lone},                  {"t", QString(QLatin1String(""))},
        {"t", 12},           {"t", 0.5},         {"t", QVariant()},
    };
    for (const auto &[field, value] : cases) {
        SCOPED_TRACE(std::string(field) + " <- " + value.toString().toStdString());
        const QString typed = stored(field, [&](Statement &st) {
            if (value.isNull())
                st.bindNull(1);
            else if (value.typeId() == QMetaType::QString)
                st.bindText(1, value.toString());
            else if (value.typeId() == QMetaType::Double)
                st.bindDouble(1, value.toDouble());
            else
                st.bindInt(1, value.toLongLong());
        });
        EXPECT_EQ(typed, stored(field, [&](Statement &st) { st.bind(1, value); }));
    }

    // Short texts live inside their buffers: binding more parameters must
    // not move the ones bound before.
    db.execScript(QStringLiteral("CREATE TABLE tTexts(a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, f TEXT)"));
    Statement insert(db, QStringLiteral("INSERT INTO tTexts VALUES (?,?,?,?,?,?)"));
    const std::vector<QStringList> rows{
        {QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("男"), QString(40, QLatin1Char('d')),
         QStringLiteral("e"), QStringLiteral("张三")},
        {QStringLiteral("李四"), QString(), QStringLiteral("c"), QStringLiteral("d"), QString(30, QChar(0x4E59)),
         QStringLiteral("f")},
    };
    for (const QStringList &row : rows) {
        insert.reset();
        for (int i = 0; i < row.size(); ++i) {
            insert.bindText(i + 1, row[i]);
            // Memory freed meanwhile is used again, as between the binds of
            // a row that is being read.
            for (int size = 0; size < 600; size += 8)
                QByteArray(size, 'z').detach();
        }
        insert.step();
    }
    const auto back = db.rows(QStringLiteral("SELECT * FROM tTexts ORDER BY rowid"));
    ASSERT_EQ(back.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size(); ++i)
            EXPECT_EQ(back[r][i].toString(), rows[r][i]) << r << "," << i;
}

// A file made before: number columns without a type check, and triggers
// that call tsingle(), a function only this program defines. Opening it
// drops the triggers; the layer then rounds and refuses texts on its own.
TEST(DatabaseFile, AFileMadeBeforeLosesItsTriggersAndStillRefusesTexts)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("old.mdb"));
    {
        Database old;
        old.create(path, kKey);
        old.execScript(QStringLiteral(
            "CREATE TABLE [tOld] ([num] INTEGER CONSTRAINT [num] CHECK ([num] BETWEEN -2147483648 AND 2147483647), "
            "[总分] FLOAT DEFAULT 0, [语文] VARCHAR(10,1) COLLATE NOCASE);"
            "CREATE TRIGGER [tOld__single_ins] AFTER INSERT ON [tOld] WHEN NEW.[总分] IS NOT tsingle(NEW.[总分]) "
            "BEGIN UPDATE [tOld] SET [总分]=tsingle([总分]) WHERE rowid=NEW.rowid; END;"
            "CREATE TRIGGER [tOld__single_upd] AFTER UPDATE OF [总分] ON [tOld] WHEN NEW.[总分] IS NOT "
            "tsingle(NEW.[总分]) "
            "BEGIN UPDATE [tOld] SET [总分]=tsingle([总分]) WHERE rowid=NEW.rowid; END;"
            "INSERT INTO tOld(num, 总分) VALUES (1, '6O'); PRAGMA user_version=0;"));
    }
    Database db;
    db.open(path, kKey);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger'")).toInt(), 0);
    try {
        db.exec(QStringLiteral("UPDATE tOld SET 总分=? WHERE num=1"), {QStringLiteral("abc")});
        FAIL() << "a text was stored in a Single field";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("字段“总分”"))) << e.message().toStdString();
    }
    db.exec(QStringLiteral("INSERT INTO tOld(num, 总分) VALUES (?, ?)"), {2.5, 0.1});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 总分 + 0 FROM tOld WHERE num=2")).toDouble(), double(0.1f));
    // A rebuild keeps the old file's rows as they are, the bad one included.
    db.addColumn(QStringLiteral("tOld"), FieldDef::of(QStringLiteral("Id"), FieldType::Counter));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(总分, '|') FROM tOld")).toString(),
              QStringLiteral("6O|0.100000001490116"));
}

// A file made before holds its number checks as a list of the three types
// let in. Opening it writes them as the two types left out, once: the rows
// and every other part of the definition stay, and the engine still keeps
// texts out of the column.
TEST(DatabaseFile, AFileMadeBeforeGetsItsNumberChecksWrittenOnce)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("old.mdb"));
    const QString oldCheck = QStringLiteral(
        "CHECK (typeof([总分]) IN ('integer','real','null') OR (typeof([总分])='text' AND trim([总分]) GLOB "
        "'*[0-9]*' AND NOT trim([总分]) GLOB '*[^0-9.eE+-]*'))");
    {
        Database old;
        old.create(path, kKey);
        old.execScript(
            QStringLiteral("CREATE TABLE [tOld] ([num] INTEGER, [总分] FLOAT DEFAULT 0 CONSTRAINT [总分] ") + oldCheck
            + QStringLiteral(", [说明] VARCHAR(20) COLLATE NOCASE DEFAULT 'IN (''integer'',''real'',''null'')');"
                             "CREATE INDEX [tOldNum] ON [tOld]([num]);"
                             "INSERT INTO tOld(num, 总分) VALUES (1, 512.5), (2, NULL), (3, ' 7 ');"
                             "PRAGMA user_version=0;"));
    }
    Database db;
    db.open(path, kKey);
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='tOld'")).toString();
    EXPECT_TRUE(sql.contains(QStringLiteral("CHECK (typeof([总分]) NOT IN ('text','blob') OR (typeof([总分])='text'")))
        << sql.toStdString();
    // Only the check: a default that reads like it is a text of its own.
    EXPECT_TRUE(sql.contains(QStringLiteral("DEFAULT 'IN (''integer'',''real'',''null'')'"))) << sql.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='tOldNum'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(coalesce(总分, 'null'), '|') FROM tOld")).toString(),
              QStringLiteral("512.5|null|7.0"));
    QStringList ops;
    for (const QVariantList &r : db.rows(QStringLiteral("EXPLAIN INSERT INTO tOld(num, 总分) VALUES (?, ?)"), {1, 2}))
        ops << r.value(1).toString();
    EXPECT_FALSE(ops.contains(QStringLiteral("OpenEphemeral")));
    // The engine's own rule, with the layer's left out: a literal text.
    EXPECT_THROW(db.execScript(QStringLiteral("INSERT INTO tOld(num, 总分) VALUES (4, 'abc')")), DbError);
    db.execScript(QStringLiteral("INSERT INTO tOld(num, 总分) VALUES (5, ' 12 ')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(总分) FROM tOld WHERE num=5")).toString(),
              QStringLiteral("real"));
    // Once: a second open finds nothing to write.
    const qint64 version = db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    db.close();
    db.open(path, kKey);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(), version);
}

namespace {

// Counts the sleeps of the engine's default file layer while it lives.
struct CountedSleeps {
    static inline int count = 0;
    static inline int (*original)(sqlite3_vfs *, int) = nullptr;
    CountedSleeps()
    {
        count = 0;
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        original = vfs->xSleep;
        vfs->xSleep = [](sqlite3_vfs *v, int microseconds) {
            ++count;
            return original(v, microseconds);
        };
    }
    ~CountedSleeps() { sqlite3_vfs_find(nullptr)->xSleep = original; }
    CountedSleeps(const CountedSleeps &) = delete;
    CountedSleeps &operator=(const CountedSleeps &) = delete;
};

} // namespace

// A file made before, while another connection is writing to it: the open
// does not wait to bring it up to date (it used to wait 2 s at every open),
// works with the older checks, and the next open once the file is free
// brings it up to date.
TEST(DatabaseFile, AFileAnotherConnectionWritesIsNotWaitedForAndMigratesLater)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("held.mdb"));
    const QString oldCheck = QStringLiteral("IN ('integer','real','null')");
    Database holder;
    holder.create(path, kKey);
    holder.execScript(QStringLiteral("CREATE TABLE [tOld] ([num] INTEGER, [总分] FLOAT CONSTRAINT [总分] CHECK "
                                     "(typeof([总分]) IN ('integer','real','null'))); PRAGMA user_version=0;"
                                     "BEGIN IMMEDIATE; INSERT INTO tOld(num) VALUES (9);"));
    Database db;
    {
        // A wait for the lock is the engine's busy handler sleeping.
        const CountedSleeps sleeps;
        db.open(path, kKey);
        EXPECT_EQ(CountedSleeps::count, 0);
    }
    EXPECT_EQ(db.busyTimeout(), Database::kDefaultBusyTimeoutMs);
    {
        // What a wait looks like: a write waits for the other's lock, then gives up.
        const CountedSleeps sleeps;
        db.setBusyTimeout(50);
        EXPECT_THROW(db.execScript(QStringLiteral("INSERT INTO tOld(num) VALUES (1)")), DbError);
        EXPECT_GT(CountedSleeps::count, 0);
        db.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE instr(sql, ?) > 0"), {oldCheck}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tOld")).toInt(), 0);
    db.close();
    holder.execScript(QStringLiteral("COMMIT"));
    db.open(path, kKey);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::fileVersion());
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE instr(sql, ?) > 0"), {oldCheck}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT num FROM tOld")).toInt(), 9);
}

// A step that fails is not passed over: the open fails and names the step
// in the user's words, the step's unit is taken back, and the file stays at
// the number of the step before it, with its rows and definitions as they
// were; the steps before it are kept.
TEST(DatabaseFile, AMigrationStepThatFailsIsToldAndLeavesTheFileAtItsEarlierNumber)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("old.mdb"));
    const QString oldCheck = QStringLiteral("CHECK (typeof([总分]) IN ('integer','real','null'))");
    // A column ordered by a collation another program defined: the engine
    // reads the file, but the rewritten definition does not compile here.
    Database holder;
    holder.create(path, kKey);
    sqlite3_create_collation(holder.handle(), "旧序", SQLITE_UTF8, nullptr,
                             [](void *, int, const void *, int, const void *) { return 0; });
    holder.execScript(
        QStringLiteral(
            "CREATE TABLE [tOld] ([num] INTEGER, [姓名] TEXT COLLATE [旧序], [总分] FLOAT CONSTRAINT [总分] ")
        + oldCheck
        + QStringLiteral(
            ");"
            "CREATE TRIGGER [tOld__single_ins] AFTER INSERT ON [tOld] WHEN NEW.[总分] IS NOT "
            "tsingle(NEW.[总分]) BEGIN UPDATE [tOld] SET [总分]=tsingle([总分]) WHERE rowid=NEW.rowid; END;"
            "INSERT INTO tOld(num, 姓名, 总分) VALUES (1, '甲', 512.5), (2, '乙', NULL);"
            "PRAGMA user_version=0;"));
    const auto fileState = [&] {
        return holder.rows(QStringLiteral(
            "SELECT (SELECT sql FROM sqlite_master WHERE name='tOld'), (SELECT count(*) FROM sqlite_master WHERE "
            "type='trigger'), (SELECT group_concat(num || 姓名 || coalesce(总分, '-'), '|') FROM tOld)"));
    };
    const std::vector<QVariantList> before = fileState();

    Database db;
    try {
        db.open(path, kKey);
        ADD_FAILURE() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("第2步“改写旧版的数值检查”失败"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(holder.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    const std::vector<QVariantList> after = fileState();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0][0], before[0][0]) << "the definition";
    EXPECT_TRUE(after[0][0].toString().contains(oldCheck));
    EXPECT_EQ(after[0][1].toInt(), 0) << "the first step's work is kept";
    EXPECT_EQ(after[0][2], before[0][2]) << "the rows";
    EXPECT_EQ(holder.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// New files have 4 KiB pages; a file of the engine's default 1 KiB pages,
// as the standard tools make it, opens too, and a second file of either
// size attaches.
TEST(DatabaseFile, OpensFilesOfBothPageSizes)
{
    TempFolder folder;
    const QString big = folder.file(QStringLiteral("big.mdb")), small = folder.file(QStringLiteral("small.mdb"));
    {
        Database a, b;
        a.create(big, kKey);
        a.createTable(sampleTable());
        a.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (4096)"));
        b.create(small, kKey);
        b.execScript(QStringLiteral("PRAGMA cipher_page_size=1024"));
        b.createTable(sampleTable());
        b.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (1024)"));
    }
    for (const auto &[path, size] : {std::pair{big, 4096}, std::pair{small, 1024}}) {
        Database db;
        db.open(path, kKey);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA page_size")).toInt(), size);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), size);
        db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (1)"));
    }
    Database wrong;
    try {
        wrong.open(small, DbKey(QStringLiteral("wrong")));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("密码不对")));
    }
}

// Causes the user meets are said in Chinese; the engine's text follows
// only as detail.
TEST_F(DbFixture, EngineFailuresAreSaidInChinese)
{
    const auto failure = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &e) {
            return e;
        }
        return DbError(QStringLiteral("no failure"));
    };
    struct Case {
        std::function<void()> work;
        const char *cause;
        const char *detail;
    };
    const Case cases[] = {
        {[&] { db.scalar(QStringLiteral("SELECT * FROM tNone")); }, "找不到数据表“tNone”", "no such table: tNone"},
        {[&] { db.scalar(QStringLiteral("SELECT 数学 FROM tSample")); }, "找不到字段“数学”", "no such column"},
        {[&] { db.exec(QStringLiteral("INSERT INTO tSample(数学) VALUES (1)")); },
         "数据表“tSample”中没有字段“数学”", "has no column named"},
        {[&] { db.execScript(QStringLiteral("PRAGMA query_only=1; INSERT INTO tSample(num) VALUES (1)")); },
         "数据库文件是只读的", "readonly"},
        {[&] { db.exec(QStringLiteral("INSERT INTO tSample(Grade) VALUES (300)")); }, "字段“Grade”不接受这个值",
         "CHECK constraint failed"},
    };
    for (const Case &c : cases) {
        const DbError e = failure(c.work);
        db.execScript(QStringLiteral("PRAGMA query_only=0"));
        EXPECT_TRUE(e.cause().startsWith(QString::fromUtf8(c.cause))) << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains(QString::fromUtf8(c.detail))) << e.message().toStdString();
        // The box shows the cause alone; the log (what()) keeps the engine's words.
        EXPECT_EQ(e.message(), e.cause());
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("（详细信息：") + e.detail() + QStringLiteral("）")));
    }
    // A full disk.
    db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (0)"));
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.execScript(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    const DbError full = failure([&] {
        Transaction t(db);
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO tSample(语文, num) VALUES (?, 1)"), {QString(10, QLatin1Char('x'))});
        t.commit();
    });
    EXPECT_TRUE(full.cause().startsWith(QStringLiteral("磁盘已满"))) << full.message().toStdString();
    // The file replaced under the open connection, as another copy's
    // restore replaces it: said as replaced, not as read only.
    {
        const QString path = folder.file(QStringLiteral("replaced.mdb"));
        Database open;
        open.create(path, kKey);
        open.createTable(sampleTable());
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".old")));
        ASSERT_TRUE(QFile::copy(path + QStringLiteral(".old"), path));
        const DbError moved = failure([&] { open.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (1)")); });
        EXPECT_TRUE(moved.cause().startsWith(QStringLiteral("数据库文件已被移走或换成了另一个文件")))
            << moved.message().toStdString();
    }
    // A file that is none of ours.
    const QString junk = folder.file(QStringLiteral("junk.mdb"));
    writeFile(junk, QByteArray(4096, 'j'));
    Database other;
    const DbError notOurs = failure([&] { other.open(junk, kKey); });
    EXPECT_TRUE(notOurs.cause().contains(QStringLiteral("密码不对，或者它不是本程序的数据库文件")))
        << notOurs.message().toStdString();
    EXPECT_TRUE(notOurs.detail().contains(QStringLiteral("not a database")));
}

// A damaged file is told in Chinese alone: the page that fails its check
// is "damaged", and so is what the unit reads after it, where the engine
// would only say "SQL logic error or missing database".
TEST(DatabaseFile, ADamagedFileIsToldInChinese)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("damaged.mdb"));
    {
        Database db;
        db.create(path, kKey);
        db.createTable(sampleTable());
        Transaction t(db);
        for (int i = 0; i < 3000; ++i)
            db.exec(QStringLiteral("INSERT INTO tSample(语文, num) VALUES ('abcdefghij', ?)"), {i});
        t.commit();
        // Up to date, as the program makes its files: the open brings
        // nothing up to date, so the damage shows when the rows are read.
        db.execScript(QStringLiteral("PRAGMA user_version=%1").arg(Database::fileVersion()));
    }
    QByteArray bytes = readFile(path);
    constexpr int kPage = 4096;
    ASSERT_GT(bytes.size(), 12 * kPage);
    // Inside a page of the table's rows.
    for (int i = 100; i < 150; ++i)
        bytes[6 * kPage + i] = char(bytes[6 * kPage + i] ^ 0x5a);
    writeFile(path, bytes);
    Database db;
    db.open(path, kKey);
    QStringList told;
    Transaction unit(db);
    for (const char *sql : {"SELECT * FROM tSample", "SELECT count(*) FROM tSample WHERE num < 10"})
        try {
            db.rows(QString::fromLatin1(sql));
        } catch (const DbError &e) {
            told << e.message();
        }
    EXPECT_EQ(told, (QStringList{QStringLiteral("数据库文件已损坏"),
                                 QStringLiteral("数据库文件中有数据页无法解密或读出，文件已损坏")}));
}

// Two programs on one file: a unit that reads, then writes, takes the write
// lock at its start, so a second such unit waits for the first instead of
// failing halfway; a wait that runs out says so in Chinese.
TEST(DatabaseFile, TwoProgramsQueueTheirUnitsAndATimeoutIsExplained)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.mdb"));
    {
        Database db;
        db.create(path, kKey);
        db.createTable(sampleTable());
        db.exec(QStringLiteral("INSERT INTO tSample(num) VALUES (0)"));
    }
    // Each adds one to the number it read: a lost update or a failure shows.
    // The first in its unit writes only once the other waits for the file.
    const LockWaits waits;
    std::atomic<int> inUnit{0};
    const auto increment = [&](std::atomic<int> &ready, QString &error) {
        try {
            Database db;
            db.open(path, kKey);
            ++ready;
            while (ready < 2) {
            }
            const int before = waits.count();
            Transaction t(db);
            const int n = db.scalar(QStringLiteral("SELECT num FROM tSample")).toInt();
            if (inUnit++ == 0)
                waits.waitForAWait(before);
            db.exec(QStringLiteral("UPDATE tSample SET num=?"), {n + 1});
            t.commit();
        } catch (const DbError &e) {
            error = e.message();
        }
    };
    std::atomic<int> ready{0};
    QString e1, e2;
    std::thread one(increment, std::ref(ready), std::ref(e1));
    std::thread two(increment, std::ref(ready), std::ref(e2));
    one.join();
    two.join();
    EXPECT_TRUE(e1.isEmpty()) << e1.toStdString();
    EXPECT_TRUE(e2.isEmpty()) << e2.toStdString();
    Database db;
    db.open(path, kKey);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), 2);

    // A unit held past the wait: the other is told why and changes nothing.
    Database waiting;
    waiting.setBusyTimeout(200);
    waiting.open(path, kKey);
    {
        Transaction holding(db);
        db.exec(QStringLiteral("UPDATE tSample SET num=10"));
        for (const bool inUnit : {true, false}) {
            try {
                std::optional<Transaction> t;
                if (inUnit)
                    t.emplace(waiting);
                waiting.exec(QStringLiteral("UPDATE tSample SET num=99"));
                FAIL() << "wrote past another program's unit";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("另一个程序正在使用这个数据库")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("数据没有被修改")));
            }
            EXPECT_EQ(waiting.transactionDepth(), 0);
        }
        holding.commit();
    }
    EXPECT_EQ(waiting.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), 10);

    // A commit that cannot get the file past the wait (the other program
    // still reading) undoes the whole unit and says so.
    db.setBusyTimeout(200);
    Statement reading(waiting, QStringLiteral("SELECT num FROM tSample"));
    ASSERT_TRUE(reading.step());
    try {
        Transaction t(db);
        db.exec(QStringLiteral("UPDATE tSample SET num=11"));
        t.commit();
        FAIL() << "committed past another program's read";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("另一个程序正在使用这个数据库"))) << e.message().toStdString();
    }
    reading.reset();
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(waiting.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), 10);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), 10);
}

// The wait applies from the first statement: a file that another program is
// committing to opens once the commit is done.
TEST(DatabaseFile, OpeningWaitsForAnotherProgramsCommit)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.mdb"));
    const LockWaits waits;
    Database writer;
    writer.create(path, kKey);
    writer.createTable(sampleTable());
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO tSample(num) VALUES (7);"));
    // The commit comes once the reader waits (or has given up).
    std::atomic<bool> readerDone{false};
    const int before = waits.count();
    std::thread commit([&] {
        waits.waitForAWait(before, [&] { return readerDone.load(); });
        writer.execScript(QStringLiteral("COMMIT"));
    });
    Database reader;
    QString error;
    try {
        reader.open(path, kKey);
    } catch (const DbError &e) {
        error = e.message();
    }
    readerDone = true;
    commit.join();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT num FROM tSample")).toInt(), 7);
}

// What was made on one connection refuses to run on the next: reading the
// old file and writing the new one would mix two databases.
TEST(DatabaseFile, StatementsAndRecordsetsOfAClosedConnectionRefuseToRun)
{
    TempFolder folder;
    const QString first = folder.file(QStringLiteral("first.mdb")), second = folder.file(QStringLiteral("second.mdb"));
    for (const QString &path : {first, second}) {
        Database db;
        db.create(path, kKey);
        db.createTable(sampleTable());
        for (int i = 1; i <= 3; ++i)
            db.exec(QStringLiteral("INSERT INTO tSample(num, 语文) VALUES (?, ?)"), {i, QFileInfo(path).baseName()});
    }
    const auto contents = [](const QString &path) {
        Database db;
        db.open(path, kKey);
        return db.scalar(QStringLiteral("SELECT group_concat(num || 语文) FROM tSample")).toString();
    };
    const QString before1 = contents(first), before2 = contents(second);

    Database db;
    db.open(first, kKey);
    Recordset rs(db, QStringLiteral("select * from tSample order by num"));
    Statement update(db, QStringLiteral("UPDATE tSample SET 语文=? WHERE rowid=?"));
    auto unit = std::make_unique<Transaction>(db);
    db.exec(QStringLiteral("UPDATE tSample SET 语文='unit'"));
    db.close();
    db.open(second, kKey);

    EXPECT_THROW(rs.edit(), DbError);
    EXPECT_THROW(rs.field(QStringLiteral("num")), DbError);
    EXPECT_THROW(rs.addNew(), DbError);
    EXPECT_THROW(rs.deleteRow(), DbError);
    EXPECT_THROW(rs.requery(), DbError);
    EXPECT_THROW(update.bind(1, QStringLiteral("x")), DbError);
    EXPECT_THROW(update.step(), DbError);
    EXPECT_THROW(unit->commit(), DbError);
    unit.reset();
    EXPECT_EQ(db.transactionDepth(), 0);
    // The new connection works as any other.
    Recordset fresh(db, QStringLiteral("select * from tSample order by num"));
    EXPECT_EQ(fresh.field(QStringLiteral("语文")).toString(), QStringLiteral("second"));
    db.close();
    EXPECT_EQ(contents(first), before1);
    EXPECT_EQ(contents(second), before2);
}

// An undone schema change gives its version number back, and the next change
// takes it again: what was learnt of the undone table must not be used for it.
TEST_F(DbFixture, AnUndoneSchemaChangeLeavesNoStaleFieldTypes)
{
    const QString insert = QStringLiteral("INSERT INTO tSample(num, extra) VALUES (1, ?)");
    {
        Transaction t(db);
        db.addColumn(QStringLiteral("tSample"), FieldDef::of(QStringLiteral("extra"), FieldType::Single));
        db.exec(insert, {0.1});
        EXPECT_EQ(db.tableDef(QStringLiteral("tSample")).fields.back().type, FieldType::Single);
    } // undone
    db.addColumn(QStringLiteral("tSample"), FieldDef::text(QStringLiteral("extra"), 50, true));
    db.exec(insert, {QStringLiteral("0.1")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT extra FROM tSample WHERE num=1")).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(db.tableDef(QStringLiteral("tSample")).fields.back().type, FieldType::Text);
}
