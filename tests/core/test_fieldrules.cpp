#include "TestSupport.h"
#include "core/ScoreError.h"
#include "core/ScoreArithmetic.h"
#include "platform/db/Database.h"


// The copies and the computed scores decide by the schema's field rule
// whether a field takes a value; the file decides by the checks of its DDL.
// Where the two disagree, a copy either loses a value the file would keep or
// writes one the file refuses.

namespace {

struct FieldRulesTest : ::testing::Test {
    TempFolder folder;
    Database db;
    TableDef table;

    void SetUp() override
    {
        table.name = QStringLiteral("tRules");
        table.fields = {
            FieldDef::of(QStringLiteral("Id"), FieldType::Counter),
            FieldDef::text(QStringLiteral("Name"), 5),
            FieldDef::text(QStringLiteral("Score"), 5, true),
            FieldDef::memo(QStringLiteral("Note")),
            FieldDef::memo(QStringLiteral("Remark"), true),
            FieldDef::of(QStringLiteral("Flag"), FieldType::Boolean),
            FieldDef::of(QStringLiteral("Grade"), FieldType::Byte),
            FieldDef::of(QStringLiteral("Cls"), FieldType::Integer),
            FieldDef::of(QStringLiteral("Num"), FieldType::Long),
            FieldDef::of(QStringLiteral("Total"), FieldType::Single),
            FieldDef::of(QStringLiteral("Mean"), FieldType::Double),
            FieldDef::of(QStringLiteral("Stamp"), FieldType::DateTime),
        };
        db.create(folder.file(QStringLiteral("rules.mdb")), DbKey(QStringLiteral("k")));
        db.createTable(table);
    }

    bool engineStores(const QString &field, const QVariant &value)
    {
        try {
            db.exec(QStringLiteral("INSERT INTO [tRules]([%1]) VALUES (?)").arg(field), {value});
            return true;
        } catch (const DbError &) {
            return false;
        }
    }
};

} // namespace

TEST_F(FieldRulesTest, TheRuleAgreesWithTheFileForEveryKindOfField)
{
    const QString astral = QString::fromUcs4(U"\U00020000"); // one character, two UTF-16 units
    const struct {
        const char *field;
        QVariant value;
    } cases[] = {
        // Texts: size in characters, the empty text only where allowed.
        {"Name", QStringLiteral("12345")},       {"Name", QStringLiteral("123456")},
        {"Name", astral.repeated(5)},            {"Name", astral.repeated(6)},
        {"Name", QString(QLatin1String(""))},    {"Name", QVariant()},
        {"Name", 12345},                         {"Name", 123456},
        {"Score", QString(QLatin1String(""))},   {"Score", QStringLiteral("缺考")},
        {"Note", QString(QLatin1String(""))},    {"Note", QString(300, QLatin1Char('x'))},
        {"Remark", QString(QLatin1String(""))},
        // Yes/No: 0 and 1 only.
        {"Flag", 0},   {"Flag", 1},   {"Flag", true}, {"Flag", 2}, {"Flag", -1}, {"Flag", 0.5},
        {"Flag", QStringLiteral("x")}, {"Flag", QStringLiteral("1")},
        // Whole numbers: the range of the field, at both ends.
        {"Grade", 0},      {"Grade", 255},    {"Grade", 256},    {"Grade", -1},
        {"Grade", 254.5},  {"Grade", 255.5},  {"Grade", QStringLiteral("abc")},
        {"Grade", QStringLiteral("12")}, {"Grade", QStringLiteral("300")},
        {"Cls", -32768},   {"Cls", 32767},    {"Cls", -32769},   {"Cls", 32768},
        {"Num", qlonglong(2147483647)},       {"Num", qlonglong(2147483648LL)},
        {"Num", qlonglong(-2147483648LL)},    {"Num", qlonglong(-2147483649LL)},
        // Fractions, any number and dates.
        {"Total", 523.5},  {"Total", 1e30},   {"Mean", -0.25},
        {"Total", QStringLiteral("85.5")},    {"Total", QStringLiteral("缺考")},
        {"Stamp", QStringLiteral("2024-09-01T08:00:00")},
        // The counter: whole numbers (far from the rows' own keys).
        {"Id", 1000000}, {"Id", QStringLiteral("1000001")}, {"Id", 1000002.0}, {"Id", 2.5},
        {"Id", QStringLiteral("abc")},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.field);
        const FieldDef *f = table.field(name);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(fieldAccepts(*f, c.value), engineStores(name, c.value))
            << c.field << " = " << c.value.toString().toStdString();
    }
}

TEST_F(FieldRulesTest, AComputedScoreThatTheFieldRefusesIsNeverWritten)
{
    // Computed scores are written with the file's checks off, so the rule is
    // all that stands between a refused value and the file.
    const struct {
        FieldDef column;
        float value;
        const char *text;    // the text stored, null when refused
        const char *message; // the refusal
    } cases[] = {
        {FieldDef::text(QStringLiteral("语文"), 10, true), 85.5f, "85.5", nullptr},
        {FieldDef::text(QStringLiteral("语文"), 3, true), 85.5f, nullptr,
         "“语文”的计算结果“85.5”超过 3 个字符，无法保存"},
        {FieldDef::of(QStringLiteral("Grade"), FieldType::Byte), 300.0f, nullptr,
         "“Grade”的计算结果“300”超出了该字段的范围，无法保存"},
        {FieldDef::of(QStringLiteral("总分"), FieldType::Single), 300.0f, "300", nullptr},
    };
    for (const auto &c : cases) {
        if (c.text) {
            EXPECT_EQ(computedScoreText(c.value, c.column), u(c.text));
            continue;
        }
        try {
            computedScoreText(c.value, c.column);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ScoreError &e) {
            EXPECT_EQ(e.message(), u(c.message));
        }
    }
}
