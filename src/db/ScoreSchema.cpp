/*
 * Describes the score database's tables as values: columns, types, sizes and defaults. Small
 * builders make single fields, the add helpers append blocks of fields that several tables share,
 * and one function per table assembles a fresh TableDef. databaseTableDefs gathers these, and the
 * name list, the size lookup and the per-file variant are computed from it. subjectColumns states
 * separately which columns belong to a subject, so a change to the subject columns of a score
 * table has to be made in both places. Only createExamIndex touches a database.
 */
#include "ScoreSchema.h"

namespace ScoreSchema {

namespace {

// These two are set up during static initialisation, whose order between source files is not
// fixed. A static object elsewhere that built a table definition in its constructor could find
// them still empty.
const QString kBlankYear = QStringLiteral("空白记录");
const QString kMale = QStringLiteral("男");

// Empty text is refused unless zeroLength is passed as true. The default value comes after that
// flag, so a field with a default has to spell the flag out, as Year does with false.
FieldDef txt(const QString &name, int size, bool zeroLength = false, const QVariant &def = {})
{
    return FieldDef::text(name, size, zeroLength, def);
}

// For types that carry no size. Leaving def out gives an invalid QVariant, meaning no default at
// all, which is not the same as a default of 0 or false: in tte, cls defaults to 0 while grade has
// no default.
FieldDef fld(const QString &name, FieldType type, const QVariant &def = {})
{
    return FieldDef::of(name, type, def);
}

// Tables made by a CREATE TABLE statement: no defaults, no empty texts.
TableDef plain(const QString &name, std::vector<FieldDef> fields)
{
    // Nothing is stripped here. Keeping defaults and empty texts out is up to the caller, since a
    // field that had them would pass through unchanged.
    return TableDef{name, std::move(fields)};
}

// The exam key and state fields that open every score table.
void addExamHead(std::vector<FieldDef> &f)
{
    // Year, XueQi, TestT and Grade from this block, together with cls from addStudentTail, are the
    // columns named in examIndexSql. Renaming one here without changing that statement makes the
    // index creation fail.
    f.push_back(fld(QStringLiteral("ID"), FieldType::Long));
    f.push_back(txt(QStringLiteral("Year"), 100, false, kBlankYear));
    f.push_back(txt(QStringLiteral("XueQi"), 20, true));
    f.push_back(txt(QStringLiteral("TestT"), 100, true));
    f.push_back(fld(QStringLiteral("Grade"), FieldType::Byte));
    f.push_back(fld(QStringLiteral("UPdateR"), FieldType::DateTime));
    f.push_back(fld(QStringLiteral("blnTongji"), FieldType::Boolean, true));
    f.push_back(fld(QStringLiteral("FailureSubs"), FieldType::Long, -1));
}

// Ranks get no default, unlike the totals, which start at 0: a rank that has not been worked out
// stays distinguishable from a number.
void addRanks(std::vector<FieldDef> &f)
{
    for (const char *n : {"年段名次", "段名一", "段名二", "班级名次", "班名一", "班名二"})
        f.push_back(fld(QString::fromUtf8(n), FieldType::Long));
}

// Kept apart from addSubjectCountTotals because the tables do not agree on the order: tABSR puts
// this pair after the subject-count totals, while tHSR, tHSRex and tavgpm put it before them.
void addTotalsOneTwo(std::vector<FieldDef> &f)
{
    f.push_back(fld(QStringLiteral("总分一"), FieldType::Single, 0));
    f.push_back(fld(QStringLiteral("总分二"), FieldType::Single, 0));
}

// 三科总分, 三科排名, ... 六科总分, 六科排名.
void addSubjectCountTotals(std::vector<FieldDef> &f)
{
    // Each pass adds a total and its rank side by side, eight columns in all. The total defaults
    // to 0 and the rank has no default.
    for (const char *n : {"三科", "四科", "五科", "六科"}) {
        const QString p = QString::fromUtf8(n);
        f.push_back(fld(p + QStringLiteral("总分"), FieldType::Single, 0));
        f.push_back(fld(p + QStringLiteral("排名"), FieldType::Long));
    }
}

// The student fields copied from the class roll, stname to Index.
void addStudentTail(std::vector<FieldDef> &f)
{
    // Fourteen fields, whose widths have to keep up with the roll they are filled from: stname is
    // 50 wide here and in tStu and tXNCN. Unlike those two tables, stsex does not accept an empty
    // text here.
    f.push_back(txt(QStringLiteral("stname"), 50, true));
    f.push_back(fld(QStringLiteral("cls"), FieldType::Long));
    f.push_back(fld(QStringLiteral("num"), FieldType::Long));
    f.push_back(txt(QStringLiteral("testDate"), 100, true));
    f.push_back(txt(QStringLiteral("StCode"), 100, true));
    f.push_back(txt(QStringLiteral("bmh"), 100, true));
    f.push_back(txt(QStringLiteral("zkh"), 100, true));
    f.push_back(fld(QStringLiteral("benXiao"), FieldType::Boolean, true));
    f.push_back(txt(QStringLiteral("stFrom"), 100, true));
    f.push_back(txt(QStringLiteral("stsex"), 2, false, kMale));
    f.push_back(fld(QStringLiteral("LiKe"), FieldType::Boolean, true));
    f.push_back(fld(QStringLiteral("First"), FieldType::Boolean, false));
    f.push_back(fld(QStringLiteral("bs"), FieldType::Boolean, false));
    f.push_back(fld(QStringLiteral("Index"), FieldType::Long));
}

// A score is text of up to 10 characters and may be empty. Text compares character by character,
// so "95" ranks above "100" unless a query converts the column to a number first.
FieldDef score(const QString &name)
{
    return txt(name, 10, true);
}

// The names are narrow literals decoded at run time, so the compiler has to emit them as UTF-8;
// with another execution character set the column names would come out garbled.
QStringList fromUtf8(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromUtf8(n);
    return out;
}

} // namespace

// The order of the subject columns in tHSR, tHSRex and tavgpm. It also serves as the list of
// built-in subjects: fileTableDefs removes exactly these from a table before it adds the subjects
// of a file.
QStringList subjectsS()
{
    return fromUtf8({"政治", "语文", "英语", "数学", "物理", "化学", "生物", "历史", "地理",
                     "理综", "文综", "X", "综合", "体育", "信息技术", "音乐", "美术", "劳动技术"});
}

// The same 18 names as subjectsS, but with X and 综合 ahead of 理综 and 文综; this is the order of
// tABSR. The two lists must hold the same names, because a subject found only here would not be
// removed from tABSR by fileTableDefs. tte and MoreSR spell out lists of their own, which a new
// subject has to be added to as well.
QStringList subjectsT()
{
    return fromUtf8({"政治", "语文", "英语", "数学", "物理", "化学", "生物", "历史", "地理",
                     "X", "综合", "理综", "文综", "体育", "信息技术", "音乐", "美术", "劳动技术"});
}

// ---- reference tables ------------------------------------------------------

TableDef School()
{
    return plain(QStringLiteral("School"),
                 {txt(QStringLiteral("scode"), 50), txt(QStringLiteral("name"), 100),
                  txt(QStringLiteral("passw"), 100), txt(QStringLiteral("region"), 100),
                  txt(QStringLiteral("regioncode"), 100),
                  fld(QStringLiteral("updateR"), FieldType::DateTime)});
}

TableDef tGrade()
{
    return plain(QStringLiteral("tGrade"),
                 {txt(QStringLiteral("Grade"), 20), fld(QStringLiteral("Gcode"), FieldType::Counter)});
}

TableDef txueqi()
{
    return plain(QStringLiteral("txueqi"),
                 {txt(QStringLiteral("xueqi"), 20), fld(QStringLiteral("code"), FieldType::Counter)});
}

TableDef TXL()
{
    return plain(QStringLiteral("TXL"), {txt(QStringLiteral("XLName"), 100)});
}

TableDef testt()
{
    return plain(QStringLiteral("testt"), {txt(QStringLiteral("Tname"), 20),
                                           fld(QStringLiteral("updater"), FieldType::DateTime)});
}

TableDef tsubs()
{
    return plain(QStringLiteral("tsubs"),
                 {fld(QStringLiteral("Subcode"), FieldType::Counter),
                  fld(QStringLiteral("isNew"), FieldType::Long),
                  fld(QStringLiteral("iVisible"), FieldType::Byte), txt(QStringLiteral("Subject"), 20),
                  fld(QStringLiteral("updateR"), FieldType::DateTime)});
}

TableDef tsubdim()
{
    // Fourteen columns in all: these two, six Single values from the loop, then the grade, class,
    // exam and time fields. They are appended in that order because the position in the vector is
    // the position in the definition.
    std::vector<FieldDef> f{fld(QStringLiteral("Subcode"), FieldType::Long),
                            txt(QStringLiteral("Subject"), 20)};
    for (const char *n : {"Maxs", "Es", "liang", "Jige", "lowS", "discount"})
        f.push_back(fld(QString::fromUtf8(n), FieldType::Single));
    // "Integer" in the CREATE statement is the 32-bit type.
    f.push_back(fld(QStringLiteral("Grade"), FieldType::Long));
    // Long for the same reason as Grade above. The Grade and cls fields of ttemcls and ttesub use
    // FieldType::Integer instead, so the two kinds of table do not share one type for a class
    // number.
    f.push_back(fld(QStringLiteral("cls"), FieldType::Long));
    f.push_back(txt(QStringLiteral("year"), 50));
    f.push_back(txt(QStringLiteral("xueqi"), 50));
    f.push_back(txt(QStringLiteral("testt"), 50));
    f.push_back(fld(QStringLiteral("UpdateR"), FieldType::DateTime));
    return plain(QStringLiteral("tsubdim"), std::move(f));
}

TableDef tABCDETable()
{
    return plain(QStringLiteral("tABCDETable"),
                 {txt(QStringLiteral("Name"), 30), fld(QStringLiteral("code"), FieldType::Counter)});
}

TableDef User()
{
    // AdditionalAuthority is a memo rather than a sized text, so no width is fixed here for the
    // rights text it holds.
    return {QStringLiteral("User"),
            {txt(QStringLiteral("UN"), 100), txt(QStringLiteral("FUN"), 200),
             txt(QStringLiteral("Groups"), 100), txt(QStringLiteral("Description"), 200),
             txt(QStringLiteral("PWD"), 100), fld(QStringLiteral("popedom"), FieldType::Long),
             FieldDef::memo(QStringLiteral("AdditionalAuthority")),
             fld(QStringLiteral("Id"), FieldType::Counter)}};
}

TableDef Status()
{
    return plain(QStringLiteral("Status"), {txt(QStringLiteral("name"), 10),
                                            fld(QStringLiteral("updater"), FieldType::DateTime)});
}

TableDef TInPr()
{
    return plain(QStringLiteral("TInPr"),
                 {fld(QStringLiteral("Incode"), FieldType::Counter), txt(QStringLiteral("inpr"), 100)});
}

TableDef iniSetting()
{
    return {QStringLiteral("iniSetting"),
            {txt(QStringLiteral("stritem"), 50), txt(QStringLiteral("Conditional"), 50),
             txt(QStringLiteral("data"), 200)}};
}

// ---- teacher tables --------------------------------------------------------

TableDef tte()
{
    // A row has one column per subject, not one row per subject, which is why fileTableDefs has to
    // rebuild this table along with the score tables. Four fixed columns and 18 subjects make 22.
    // The width of 20 is the one subjectColumns gives for this table.
    std::vector<FieldDef> f{txt(QStringLiteral("year"), 100, false, kBlankYear),
                            fld(QStringLiteral("cls"), FieldType::Long, 0),
                            fld(QStringLiteral("grade"), FieldType::Long),
                            txt(QStringLiteral("班主任"), 20, true)};
    // Its own subject order, not that of the score tables.
    for (const QString &s : fromUtf8({"政治", "语文", "英语", "数学", "物理", "化学", "生物", "历史",
                                      "地理", "理综", "文综", "体育", "信息技术", "音乐", "美术",
                                      "劳动技术", "综合", "X"}))
        f.push_back(txt(s, 20, true));
    return {QStringLiteral("tte"), std::move(f)};
}

TableDef ttemcls()
{
    return {QStringLiteral("ttemcls"),
            {fld(QStringLiteral("Grade"), FieldType::Integer), fld(QStringLiteral("cls"), FieldType::Integer),
             txt(QStringLiteral("year"), 50), txt(QStringLiteral("XueQi"), 20),
             fld(QStringLiteral("UpdateR"), FieldType::DateTime),
             fld(QStringLiteral("tecode"), FieldType::Long)}};
}

TableDef ttesub()
{
    // The fields of ttemcls with Subject put in before UpdateR. A change to the shared fields of
    // one belongs in the other too.
    return {QStringLiteral("ttesub"),
            {fld(QStringLiteral("Grade"), FieldType::Integer), fld(QStringLiteral("cls"), FieldType::Integer),
             txt(QStringLiteral("year"), 50), txt(QStringLiteral("XueQi"), 20),
             txt(QStringLiteral("Subject"), 20), fld(QStringLiteral("UpdateR"), FieldType::DateTime),
             fld(QStringLiteral("tecode"), FieldType::Long)}};
}

// ---- students and class rolls -----------------------------------------------

TableDef tStu(bool notAutoId)
{
    // The last field depends on notAutoId: a Counter lets the engine number the students, while a
    // Long leaves the numbers to whoever inserts the rows. The choice is made when the table is
    // created, and the other columns are the same either way.
    return {QStringLiteral("tStu"),
            {fld(QStringLiteral("jisu"), FieldType::Boolean, false),
             fld(QStringLiteral("benxiao"), FieldType::Boolean, true),
             txt(QStringLiteral("StCode"), 100, true), txt(QStringLiteral("bmh"), 100, true),
             txt(QStringLiteral("zkh"), 100, true), txt(QStringLiteral("StName"), 50, true),
             txt(QStringLiteral("stfrom"), 100, true), fld(QStringLiteral("StInDate"), FieldType::DateTime),
             txt(QStringLiteral("StSex"), 2, true, kMale),
             fld(QStringLiteral("StBornDate"), FieldType::DateTime), txt(QStringLiteral("StJB"), 20, true),
             txt(QStringLiteral("xpAddress"), 100, true), fld(QStringLiteral("UPdateR"), FieldType::DateTime),
             fld(QStringLiteral("Id"), notAutoId ? FieldType::Long : FieldType::Counter)}};
}

TableDef tXNCN(bool backup)
{
    // One definition serves both tables, so the backup cannot drift from the original: a column
    // added here appears in both. xpAddress is 250 wide against 100 in tStu, so an address taken
    // from tStu fits here, but one taken from here may be too long for tStu.
    return {backup ? QStringLiteral("backUptXNCN") : QStringLiteral("tXNCN"),
            {fld(QStringLiteral("Index"), FieldType::Long), fld(QStringLiteral("ID"), FieldType::Long, 0),
             fld(QStringLiteral("Grade"), FieldType::Integer), fld(QStringLiteral("Cls"), FieldType::Integer),
             fld(QStringLiteral("Num"), FieldType::Long), fld(QStringLiteral("Stay"), FieldType::Boolean, false),
             txt(QStringLiteral("Year"), 100, false, kBlankYear),
             fld(QStringLiteral("LiKe"), FieldType::Boolean, true),
             fld(QStringLiteral("First"), FieldType::Boolean, false),
             fld(QStringLiteral("bs"), FieldType::Boolean, false),
             fld(QStringLiteral("jisu"), FieldType::Boolean, false),
             fld(QStringLiteral("benxiao"), FieldType::Boolean, true),
             txt(QStringLiteral("StCode"), 100, true), txt(QStringLiteral("bmh"), 100, true),
             txt(QStringLiteral("zkh"), 100, true), txt(QStringLiteral("StName"), 50, true),
             txt(QStringLiteral("stfrom"), 100, true), fld(QStringLiteral("StInDate"), FieldType::DateTime),
             txt(QStringLiteral("StSex"), 2, true, kMale),
             fld(QStringLiteral("StBornDate"), FieldType::DateTime), txt(QStringLiteral("StJB"), 20, true),
             txt(QStringLiteral("xpAddress"), 250, true),
             fld(QStringLiteral("UPdateR"), FieldType::DateTime)}};
}

// ---- statistics settings --------------------------------------------------------

TableDef SetTongjifanWei()
{
    // One row applies to an exam in one grade. A row inserted without ZongFen or iNjMingci gets
    // 300 and 240.
    return {QStringLiteral("SetTongjifanWei"),
            {txt(QStringLiteral("Year"), 100), txt(QStringLiteral("Xueqi"), 20),
             txt(QStringLiteral("testt"), 100), fld(QStringLiteral("grade"), FieldType::Long),
             fld(QStringLiteral("StsfanWei"), FieldType::Byte),
             fld(QStringLiteral("TongjifanWei"), FieldType::Byte),
             fld(QStringLiteral("ZongFen"), FieldType::Single, 300),
             fld(QStringLiteral("iNjMingci"), FieldType::Long, 240)}};
}

TableDef tClsx()
{
    // One level finer than SetTongjifanWei: the exam and grade are followed by cls, so each class
    // can have its own clsx, which is 30 when not given.
    return {QStringLiteral("tClsx"),
            {txt(QStringLiteral("Year"), 100), txt(QStringLiteral("Xueqi"), 20),
             txt(QStringLiteral("testt"), 100), fld(QStringLiteral("Grade"), FieldType::Integer),
             fld(QStringLiteral("cls"), FieldType::Integer), fld(QStringLiteral("clsx"), FieldType::Long, 30)}};
}

TableDef ZFOT()
{
    // 三科总分 to 六科总分 carry the names of numeric columns in the score tables, but here they hold
    // text: the subject names to add up, joined by plus signs. Each default extends the one before
    // it, with 综合, then X, then 化学. The names are plain text inside the formula, so renaming a
    // subject in the lists above does not change them. 总分一, 总分二 and SubOrder have no default.
    return {QStringLiteral("ZFOT"),
            {fld(QStringLiteral("Grade"), FieldType::Integer), txt(QStringLiteral("总分一"), 200),
             txt(QStringLiteral("总分二"), 200),
             txt(QStringLiteral("三科总分"), 200, false, QStringLiteral("语文+数学+英语")),
             txt(QStringLiteral("四科总分"), 200, false, QStringLiteral("语文+数学+英语+综合")),
             txt(QStringLiteral("五科总分"), 200, false, QStringLiteral("语文+数学+英语+综合+X")),
             txt(QStringLiteral("六科总分"), 200, false, QStringLiteral("语文+数学+英语+综合+X+化学")),
             txt(QStringLiteral("SubOrder"), 200)}};
}

TableDef tZFFenShuduan()
{
    return {QStringLiteral("tZFFenShuduan"),
            {fld(QStringLiteral("StartS"), FieldType::Single), fld(QStringLiteral("EndS"), FieldType::Single),
             fld(QStringLiteral("Id"), FieldType::Counter)}};
}

TableDef tSinSubShuduan()
{
    // Starts from the other table's definition and changes only the name, so the two always have
    // the same columns. A field meant for one of them must not simply be added to tZFFenShuduan.
    TableDef t = tZFFenShuduan();
    t.name = QStringLiteral("tSinSubShuduan");
    return t;
}

TableDef tSinSubShuduanEx()
{
    // The same ranges with a Subject, so that each subject can have its own set of StartS and EndS
    // rows.
    return {QStringLiteral("tSinSubShuduanEx"),
            {fld(QStringLiteral("StartS"), FieldType::Single), fld(QStringLiteral("EndS"), FieldType::Single),
             txt(QStringLiteral("Subject"), 20), fld(QStringLiteral("Id"), FieldType::Counter)}};
}

TableDef tPMTJTJ()
{
    return {QStringLiteral("tPMTJTJ"),
            {fld(QStringLiteral("Grade"), FieldType::Integer), txt(QStringLiteral("Subject"), 20),
             fld(QStringLiteral("tiaojian"), FieldType::Integer, 0),
             fld(QStringLiteral("blnTj"), FieldType::Boolean, true)}};
}

TableDef TSubBLInZP()
{
    // Year is only 20 wide here, against 100 in the score tables. A label such as 2008~2009学年
    // takes 11 characters and fits, but a longer free text that those tables accept might not.
    return {QStringLiteral("TSubBLInZP"),
            {txt(QStringLiteral("Year"), 20), fld(QStringLiteral("Grade"), FieldType::Long),
             txt(QStringLiteral("Sub"), 20), fld(QStringLiteral("Score1"), FieldType::Single),
             fld(QStringLiteral("Score2"), FieldType::Single), fld(QStringLiteral("Score3"), FieldType::Single),
             fld(QStringLiteral("Score4"), FieldType::Single),
             fld(QStringLiteral("blnHeCheng"), FieldType::Boolean, true)}};
}

TableDef tePingGuBiao()
{
    // Thirteen columns: six that say which exam, teacher and subject are meant, six Single values
    // from the loop, and the rank, which is appended afterwards because it is a whole number.
    std::vector<FieldDef> f{txt(QStringLiteral("Year"), 100), txt(QStringLiteral("XueQi"), 100),
                            txt(QStringLiteral("testt"), 100), fld(QStringLiteral("Grade"), FieldType::Integer),
                            txt(QStringLiteral("Tename"), 100), txt(QStringLiteral("Subject"), 100)};
    for (const char *n : {"PingJunFen", "Es", "Liang", "Jige", "Lows", "PingGuZhi"})
        f.push_back(fld(QString::fromUtf8(n), FieldType::Single));
    f.push_back(fld(QStringLiteral("Mingci"), FieldType::Long));
    return {QStringLiteral("tePingGuBiao"), std::move(f)};
}

// ---- exam rooms, class division, import mapping ----------------------------

TableDef tKaoShiCanShu()
{
    return {QStringLiteral("tKaoShiCanShu"),
            {txt(QStringLiteral("KaoShiName"), 200, true), txt(QStringLiteral("KaoShiPaiLie"), 200, true),
             txt(QStringLiteral("KaoShiDiDian"), 200, true), fld(QStringLiteral("index"), FieldType::Long),
             txt(QStringLiteral("Year"), 100, true), txt(QStringLiteral("Xueqi"), 20, true),
             txt(QStringLiteral("testt"), 100, true), fld(QStringLiteral("blnUse"), FieldType::Boolean, false),
             fld(QStringLiteral("Grade"), FieldType::Long, 1)}};
}

TableDef tKaoShiBianPai()
{
    // KaoShiDiDian, Year, Xueqi and testt have the same widths as in tKaoShiCanShu, so values can
    // be carried over from there without becoming too long. Widen them in both tables together.
    return {QStringLiteral("tKaoShiBianPai"),
            {fld(QStringLiteral("KaoShiIndex"), FieldType::Long), txt(QStringLiteral("KaoShiDiDian"), 200, true),
             txt(QStringLiteral("Year"), 100, true), txt(QStringLiteral("Xueqi"), 20, true),
             txt(QStringLiteral("testt"), 100, true), fld(QStringLiteral("GradeID"), FieldType::Long),
             fld(QStringLiteral("Grade"), FieldType::Long), fld(QStringLiteral("Cls"), FieldType::Long),
             fld(QStringLiteral("Num"), FieldType::Long), txt(QStringLiteral("StCode"), 100, true),
             fld(QStringLiteral("KSNum"), FieldType::Long), txt(QStringLiteral("bmh"), 100, true),
             txt(QStringLiteral("zkh"), 100, true), fld(QStringLiteral("ID"), FieldType::Long),
             txt(QStringLiteral("stName"), 100, true), txt(QStringLiteral("stSex"), 2, true, kMale),
             fld(QStringLiteral("Like"), FieldType::Boolean, true),
             fld(QStringLiteral("jisu"), FieldType::Boolean, false),
             fld(QStringLiteral("benxiao"), FieldType::Boolean, true), txt(QStringLiteral("stfrom"), 100, true),
             fld(QStringLiteral("总分"), FieldType::Single), fld(QStringLiteral("年段名次"), FieldType::Long)}};
}

TableDef TdicT()
{
    return {QStringLiteral("TdicT"),
            {txt(QStringLiteral("DesYear"), 100), fld(QStringLiteral("DesGrade"), FieldType::Integer),
             fld(QStringLiteral("DesClss"), FieldType::Integer), txt(QStringLiteral("DicT"), 20),
             txt(QStringLiteral("SouYear"), 100), fld(QStringLiteral("SouGrade"), FieldType::Integer),
             txt(QStringLiteral("SouXueQi"), 100), txt(QStringLiteral("SouTestt"), 100),
             // Lists of subjects and classes ("+1班" .. "+30班" is 111
             // characters): as long as the run makes them.
             FieldDef::memo(QStringLiteral("subs")), FieldDef::memo(QStringLiteral("subsEX")),
             txt(QStringLiteral("FirstClss"), 100), txt(QStringLiteral("FirstClssEX"), 100),
             FieldDef::memo(QStringLiteral("WenkeClss")), FieldDef::memo(QStringLiteral("LikeClss")),
             fld(QStringLiteral("Updater"), FieldType::DateTime)}};
}

TableDef tSubsRelation()
{
    return {QStringLiteral("tSubsRelation"),
            {txt(QStringLiteral("SysSubs"), 20), txt(QStringLiteral("ExcelSubs"), 20),
             fld(QStringLiteral("blnImport"), FieldType::Boolean, true)}};
}

// ---- score tables ------------------------------------------------------------

TableDef tHSR(bool tsr)
{
    // tsr changes nothing but the name, so tSR and tHSR have the same 77 columns in the same
    // order. databaseTableDefs lists the table only as tHSR.
    std::vector<FieldDef> f;
    addExamHead(f);
    addRanks(f);
    f.push_back(fld(QStringLiteral("总分"), FieldType::Single, 0));
    addTotalsOneTwo(f);
    addSubjectCountTotals(f);
    // Taken once and used for both loops, so the rank columns follow the order of the score
    // columns.
    const QStringList subjects = subjectsS();
    for (const QString &s : subjects)
        f.push_back(score(s));
    addStudentTail(f);
    f.push_back(fld(QStringLiteral("ks"), FieldType::Long));
    f.push_back(fld(QStringLiteral("ksNum"), FieldType::Long));
    // These rank columns are not listed in subjectColumns. fileTableDefs therefore keeps them even
    // where it drops the score column of the same subject.
    for (const QString &s : subjects)
        f.push_back(fld(s + QStringLiteral("排名"), FieldType::Long));
    return {tsr ? QStringLiteral("tSR") : QStringLiteral("tHSR"), std::move(f)};
}

TableDef tHSRex()
{
    std::vector<FieldDef> f;
    addExamHead(f);
    addRanks(f);
    f.push_back(fld(QStringLiteral("总分"), FieldType::Single, 0));
    addTotalsOneTwo(f);
    addSubjectCountTotals(f);
    // 综合 has no letter column and stands between 语文 and 语文等级.
    const QString zonghe = QStringLiteral("综合");
    for (const QString &s : subjectsS()) {
        // Without this skip 综合 would appear twice, as it is already added in the step for 语文, and
        // would also get a 综合等级 column.
        if (s == zonghe)
            continue;
        f.push_back(score(s));
        // Gives the order 语文, 综合, 语文等级. 综合 depends on this test alone: if 语文 were taken out of
        // subjectsS, 综合 would vanish from the table too.
        if (s == QStringLiteral("语文"))
            f.push_back(score(zonghe));
        f.push_back(score(s + QStringLiteral("等级")));
    }
    addStudentTail(f);
    // The overall 等级 is 100 wide, while the one for a single subject is made by score and holds 10
    // characters.
    f.push_back(txt(QStringLiteral("等级"), 100, true));
    f.push_back(fld(QStringLiteral("等级成绩"), FieldType::Single));
    f.push_back(fld(QStringLiteral("等级名次"), FieldType::Long));
    return {QStringLiteral("tHSRex"), std::move(f)};
}

TableDef tABSR()
{
    // The first 25 columns are those of tHSR, but with the subject-count totals ahead of 总分一 and
    // 总分二. Code that reads columns by position cannot treat the two tables alike.
    std::vector<FieldDef> f;
    addExamHead(f);
    addRanks(f);
    f.push_back(fld(QStringLiteral("总分"), FieldType::Single, 0));
    addSubjectCountTotals(f);
    addTotalsOneTwo(f);
    // Three columns per subject, for example 语文, 语文1 and 语文2, which makes 54 for the 18 subjects.
    // They are declared 10 wide, although subjectColumns gives 20 for this table.
    for (const QString &s : subjectsT()) {
        f.push_back(score(s));
        f.push_back(score(s + QLatin1Char('1')));
        f.push_back(score(s + QLatin1Char('2')));
    }
    addStudentTail(f);
    return {QStringLiteral("tABSR"), std::move(f)};
}

// ---- multi-exam and class-average tables -------------------------------------

TableDef MoreSR()
{
    std::vector<FieldDef> f;
    addExamHead(f);
    const QStringList k = fromUtf8({"一", "二", "三", "四"});
    // Columns are grouped by kind, not by exam: 段名一 to 段名四, then 班名一 to 班名四, then 总分一 to 总分四. The
    // subject columns below use digits instead, as in 语文1 to 语文4, and add 17 times 4, or 68
    // columns.
    for (const QString &n : k)
        f.push_back(fld(QStringLiteral("段名") + n, FieldType::Long));
    for (const QString &n : k)
        f.push_back(fld(QStringLiteral("班名") + n, FieldType::Long));
    for (const QString &n : k)
        f.push_back(fld(QStringLiteral("总分") + n, FieldType::Single, 0));
    // No 综合 here, and X before 理综.
    for (const QString &s : fromUtf8({"政治", "语文", "英语", "数学", "物理", "化学", "生物", "历史",
                                      "地理", "X", "理综", "文综", "体育", "信息技术", "音乐", "美术",
                                      "劳动技术"}))
        for (int i = 1; i <= 4; ++i)
            f.push_back(score(s + QString::number(i)));
    addStudentTail(f);
    return {QStringLiteral("MoreSR"), std::move(f)};
}

TableDef tavgpm()
{
    // Holds averages of classes, so it has no student fields and cannot use addExamHead or
    // addStudentTail. The fields it shares with them are written out again, and a width changed in
    // those helpers has to be changed here by hand.
    std::vector<FieldDef> f{txt(QStringLiteral("Year"), 100, false, kBlankYear),
                            txt(QStringLiteral("XueQi"), 20, true), txt(QStringLiteral("TestT"), 100, true),
                            fld(QStringLiteral("Grade"), FieldType::Byte)};
    for (const char *n : {"年段名次", "段名一", "段名二"})
        f.push_back(fld(QString::fromUtf8(n), FieldType::Long));
    f.push_back(fld(QStringLiteral("总分"), FieldType::Single, 0));
    addTotalsOneTwo(f);
    addSubjectCountTotals(f);
    for (const QString &s : subjectsS())
        f.push_back(score(s));
    f.push_back(fld(QStringLiteral("cls"), FieldType::Long));
    f.push_back(txt(QStringLiteral("testDate"), 100, true));
    f.push_back(txt(QStringLiteral("stFrom"), 100, true));
    f.push_back(fld(QStringLiteral("LiKe"), FieldType::Boolean, true));
    f.push_back(fld(QStringLiteral("First"), FieldType::Boolean, false));
    f.push_back(fld(QStringLiteral("Index"), FieldType::Long));
    f.push_back(fld(QStringLiteral("ks"), FieldType::Long));
    f.push_back(txt(QStringLiteral("ClsMaster"), 100, true));
    f.push_back(txt(QStringLiteral("SubTe"), 100, true));
    return {QStringLiteral("tavgpm"), std::move(f)};
}

// ---- tables that nothing creates ---------------------------------------------

TableDef Home()
{
    // Like Sc and Cq below, this table is left out of databaseTableDefs, so neither databaseTables
    // nor the size lookup knows of it.
    return plain(QStringLiteral("Home"),
                 {txt(QStringLiteral("HNN"), 20), fld(QStringLiteral("ID"), FieldType::Long),
                  txt(QStringLiteral("HN"), 20), txt(QStringLiteral("Age"), 10), txt(QStringLiteral("HW"), 200),
                  txt(QStringLiteral("IsParty"), 100), txt(QStringLiteral("PN"), 50),
                  txt(QStringLiteral("HMo"), 50)});
}

TableDef Sc()
{
    return plain(QStringLiteral("Sc"),
                 {fld(QStringLiteral("ID"), FieldType::Long), txt(QStringLiteral("XM"), 50),
                  fld(QStringLiteral("Date"), FieldType::DateTime), txt(QStringLiteral("YX"), 50),
                  txt(QStringLiteral("Bec"), 50), txt(QStringLiteral("Num"), 50)});
}

TableDef Cq()
{
    return plain(QStringLiteral("Cq"),
                 {fld(QStringLiteral("Id"), FieldType::Long), txt(QStringLiteral("year"), 100),
                  txt(QStringLiteral("xueqi"), 50), txt(QStringLiteral("sj"), 50), txt(QStringLiteral("bj"), 50),
                  txt(QStringLiteral("kk"), 50)});
}

// The 34 tables that the functions below work from. Every call builds the definitions anew and
// returns them by value, so a caller may alter its copy, as fileTableDefs does. A table function
// that is not listed here, such as ttemcls or ttesub, has no effect on the results below.
std::vector<TableDef> databaseTableDefs()
{
    return {School(),        tStu(),
            tXNCN(),         tXNCN(true),
            tHSR(),          tHSRex(),
            tABSR(),         tte(),
            tsubdim(),       tGrade(),
            txueqi(),        tABCDETable(),
            tsubs(),         testt(),
            TInPr(),         TXL(),
            Status(),        TdicT(),
            ZFOT(),          iniSetting(),
            User(),          SetTongjifanWei(),
            tClsx(),         tZFFenShuduan(),
            tSubsRelation(), tePingGuBiao(),
            tKaoShiCanShu(), tKaoShiBianPai(),
            TSubBLInZP(),    tSinSubShuduan(),
            MoreSR(),        tSinSubShuduanEx(),
            tPMTJTJ(),       tavgpm()};
}

// Names in the order of databaseTableDefs, read from the definitions so that the two cannot
// disagree.
QStringList databaseTables()
{
    QStringList names;
    for (const TableDef &t : databaseTableDefs())
        names << t.name;
    return names;
}

// Names are taken from the definitions, so a rename carries through. Each of these tables must
// also stand in databaseTableDefs.
QStringList upgradeAddedTables()
{
    return {tSinSubShuduan().name, tSinSubShuduanEx().name, MoreSR().name, tPMTJTJ().name, tavgpm().name};
}

// The seven columns that belong to subject s, each with the width used when no declared field
// supplies one. For 语文 these are 语文 in tHSR and tte, 语文, 语文1 and 语文2 in tABSR, and 语文 and 语文等级 in
// tHSRex. The subject columns of tavgpm and MoreSR are not covered.
QVector<SubjectColumn> subjectColumns(const QString &s)
{
    // These locals hide the table functions of the same names for the rest of the body, so tHSR()
    // cannot be called here.
    const QString tHSR = QStringLiteral("tHSR"), tABSR = QStringLiteral("tABSR"), tHSRex = QStringLiteral("tHSRex");
    return {{tHSR, s, 10},
            {QStringLiteral("tte"), s, 20},
            {tABSR, s, 20},
            {tABSR, s + QLatin1Char('1'), 20},
            {tABSR, s + QLatin1Char('2'), 20},
            {tHSRex, s, 10},
            {tHSRex, s + QStringLiteral("等级"), 10}};
}

// False just for tHSRex, whose subject columns stay as declared whatever subjects a file has. The
// comparison is case-sensitive, which works because subjectColumns supplies the spelling.
bool comesAndGoesWithSubject(const SubjectColumn &column)
{
    return column.table != QLatin1String("tHSRex");
}

// Collects the text widths a subject column may have, without repeats and in the order found. For
// 语文1 in tABSR, subjectColumns gives 20, the import adds 10, and the declared 10 is already there,
// so the result is 20, 10. A column that belongs to no subject, such as 总分, gives an empty list.
QList<int> subjectColumnSizes(const QString &table, const QString &column, const QStringList &subjects)
{
    QList<int> sizes;
    const auto add = [&sizes](int size) {
        if (!sizes.contains(size))
            sizes << size;
    };
    // The built-in subjects are searched even when the caller does not name them, so their columns
    // are still recognised after a file has dropped them. A subject in both lists does no harm,
    // because add ignores a width it already has.
    for (const QString &subject : subjectsS() + subjects)
        for (const SubjectColumn &c : subjectColumns(subject))
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 && c.column.compare(column, Qt::CaseInsensitive) == 0)
                add(c.size);
    // This has to come before the import's width is added; otherwise every column, subject or not,
    // would seem to allow 10.
    if (sizes.isEmpty())
        return sizes;
    // The import makes every column it adds Text(10).
    add(10);
    // The declared width can differ from the one in subjectColumns, so it is added as well. A
    // column of a subject that is not built in has no declaration and adds nothing here.
    for (const TableDef &t : databaseTableDefs())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            if (const FieldDef *f = t.field(column); f && f->type == FieldType::Text)
                add(f->size);
    return sizes;
}

// The table definitions for a file with the given subjects instead of the built-in ones. Only
// tHSR, tte and tABSR change. With 语文 as the single subject, tte shrinks from 22 columns to 5 and
// tHSR from 77 to 60, since its 18 rank columns stay.
std::vector<TableDef> fileTableDefs(const QStringList &subjects)
{
    std::vector<TableDef> defs = databaseTableDefs();
    const auto sameName = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (TableDef &t : defs) {
        const TableDef schema = t;
        const auto columnsIn = [&](const QString &subject) {
            QVector<SubjectColumn> out;
            for (const SubjectColumn &c : subjectColumns(subject))
                if (comesAndGoesWithSubject(c) && sameName(c.table, t.name))
                    out << c;
            return out;
        };
        // The built-in subject columns of this table in lower case, so that the test below ignores
        // case.
        QStringList own;
        for (const QString &s : subjectsS())
            for (const SubjectColumn &c : columnsIn(s))
                own << c.column.toLower();
        // Tables without such columns keep their definition and order untouched. This includes
        // tHSRex, which comesAndGoesWithSubject filters out.
        if (own.isEmpty())
            continue;
        std::vector<FieldDef> fields;
        for (const FieldDef &f : t.fields)
            if (!own.contains(f.name.toLower()))
                fields.push_back(f);
        // Subject columns go in after all the kept fields, in the order of the caller's list, so
        // in tHSR they end up behind the rank columns. Look columns up by name, not by the
        // position they have in the declared table.
        for (const QString &s : subjects)
            for (const SubjectColumn &c : columnsIn(s)) {
                // Guards against a column name appearing twice, which would make the CREATE TABLE
                // statement fail. With 语文 and 语文1 both as subjects, tABSR would get 语文1 from each
                // of them; the second is skipped. A subject repeated in the list is skipped in the
                // same way.
                bool there = false;
                for (const FieldDef &f : fields)
                    there = there || sameName(f.name, c.column);
                if (there)
                    continue;
                // A built-in subject gets its declared field back, with the declared width: 10 for
                // 语文 in tABSR. A subject without a declaration gets the width from subjectColumns,
                // which is 20 there, and may be empty.
                const FieldDef *declared = schema.field(c.column);
                fields.push_back(declared ? *declared : FieldDef::text(c.column, c.size, true));
            }
        t.fields = std::move(fields);
    }
    return defs;
}

// The tables that get the exam index. Any table added here needs the five columns named in
// examIndexSql.
QStringList examIndexedTables()
{
    return {QStringLiteral("tHSR"), QStringLiteral("tHSRex"), QStringLiteral("tABSR")};
}

// The column order matters: the engine matches an index from the left, so a query that fixes Grade
// and Year can use it, while one that gives only cls generally cannot. For tHSR the index is
// called ix_tHSR_exam.
QString examIndexSql(const QString &storedTable)
{
    return QStringLiteral("CREATE INDEX ") + quoteName(QStringLiteral("ix_") + storedTable + QStringLiteral("_exam"))
           + QStringLiteral(" ON ") + quoteName(storedTable)
           + QStringLiteral(" ([Grade],[Year],[XueQi],[TestT],[cls])");
}

void createExamIndex(Database &db, const QString &table)
{
    // The name as the database has it, used both for the lookup and for the new index. The lookup
    // compares case-sensitively while the engine treats index names without regard to case, so a
    // differently spelled name could miss an existing index and then fail to create it. A second
    // call finds the index and does nothing.
    const QString name = db.tableName(table);
    // The engine stores the statement without IF NOT EXISTS.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?"),
                  {QStringLiteral("ix_") + name + QStringLiteral("_exam")})
            .toInt()
        == 0)
        db.exec(examIndexSql(name));
}

} // namespace ScoreSchema
