/*
 * Builds a new database file with its tables and starting rows, and can add tavgpm to an existing
 * one. CreateDatabase writes everything into a side file within one transaction, closes it, moves
 * it to the target and reopens it there, so afterwards db() refers to the file in its final place.
 * The table methods take their definitions from ScoreSchema and reach the file through db(), which
 * throws while none is open. Most are independent of each other, but CreateiniSetting needs the
 * rows of createTsubs. Dates and school years come from now(), so a clock given to the constructor
 * governs them all.
 */
#include "CreateDB.h"

#include "ProgramKey.h"
#include "ScoreSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

using Values = std::initializer_list<std::pair<QString, QVariant>>;

} // namespace

// SQLite's side files go with the main one: a journal left behind could be applied to a later file
// of the same name. Files that do not exist are passed over, as the result of remove is not looked
// at.
void removeDatabaseFile(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

CreateDB::CreateDB(std::function<QDateTime()> clock) : m_clock(std::move(clock)) {}

CreateDB::~CreateDB() = default;

QDateTime CreateDB::now() const
{
    // An empty clock means the system time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// The table methods go through here, so calling one before CreateDatabase, or after it failed in
// building, gives a DbError instead of a null dereference.
Database &CreateDB::db()
{
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("数据库文件尚未建立"));
    return *m_db;
}

// For example, 2024 gives 2024~2025学年.
QString CreateDB::yearLabel(int year)
{
    return QStringLiteral("%1~%2学年").arg(year).arg(year + 1);
}

// One INSERT with every value bound.
static void insertRow(Database &db, const QString &table, Values values)
{
    // Names, marks and parameters grow in the same loop, which keeps each ? at the position of its
    // value. Names cannot be bound in SQL, so they are quoted instead.
    QStringList names, marks;
    QVariantList params;
    for (const auto &[name, value] : values) {
        names << quoteName(name);
        marks << QStringLiteral("?");
        params << value;
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
}

// blnNoTable leaves out everything but the School table, for a caller that fills the file itself.
// blnNotAutoId reaches only the definition of tStu. strPwd is stored as a row of School and plays
// no part in opening the file, which uses ProgramKey().
void CreateDB::CreateDatabase(const QString &mstrpath, bool blnNoTable, bool blnNotAutoId,
                              const QString &strPwd)
{
    // Lets go of a database from an earlier call first; it may be the very file at the target, and
    // Windows does not replace a file that is held open.
    m_db.reset();
    const QString target = QFileInfo(mstrpath).absoluteFilePath();
    const QString building = nameBeside(target, QStringLiteral("building"));

    // The new file is built aside and put in place only when complete, so a
    // failure never costs the user the file that stood at the target path.
    if (!QFileInfo(target).absoluteDir().exists())
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：文件夹不存在")
                          .arg(QDir::toNativeSeparators(target)));
    try {
        m_db = std::make_unique<Database>();
        m_db->create(building, ProgramKey());
        {
            // The inner block ends the transaction object before the database is closed. Tables,
            // rows and the version number are committed together.
            Transaction work(*m_db);
            // Made with today's definitions: no file migration to run.
            m_db->execScript(QStringLiteral("PRAGMA user_version=%1").arg(Database::fileVersion()));
            // School is made even when blnNoTable is set.
            createSchool(strPwd);
            if (!blnNoTable)
                CreateTables(blnNotAutoId);
            work.commit();
        }
        // Closed before the move, so that the file is complete on disk and no longer held by this
        // object.
        m_db->close();
    } catch (const DbError &e) {
        // The database object goes first, since an open file may refuse to be deleted. The
        // catch-all branch below cleans up in the same way but passes the exception on unchanged,
        // as only a DbError can take the prefix.
        m_db.reset();
        removeDatabaseFile(building);
        throw e.prefixed(QStringLiteral("无法建立数据库文件“%1”：").arg(QDir::toNativeSeparators(target)));
    } catch (...) {
        m_db.reset();
        removeDatabaseFile(building);
        throw;
    }

    QString cause;
    if (!moveIntoPlace(building, target, &cause)) {
        m_db.reset();
        removeDatabaseFile(building);
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(target), cause));
    }

    // The earlier object was bound to the side file's name, so a new one opens the target. This
    // stands outside the try block: an error here leaves the finished file where it is and carries
    // no prefix.
    m_db = std::make_unique<Database>();
    m_db->open(target, ProgramKey());
}

// Runs inside the caller's transaction when called from CreateDatabase, so a failure in any table
// drops them all. A new table whose starting rows depend on another's must come after it in this
// list.
void CreateDB::CreateTables(bool blnNotAutoId)
{
    CreateStudentsTable(blnNotAutoId);
    // One definition makes both tables, the second with blnBackup set.
    CreateXNCN(false);
    CreateXNCN(true);
    CreateSR(false);
    CreateSRex();
    CreateABSR();
    CreateTte();
    CreateSudim();
    createGrade();
    createtXueqi();
    CreateABCDENameTable();
    createTsubs();
    createTestt();
    CreateTInPr();
    createTXL();
    CreateStatus();
    CreateTdicT();
    CreateZFOT();
    CreateiniSetting(); // reads tsubs, filled above
    CreateUser();
    createSetTongjifanWei();
    CreatetClsx();
    CreatetZFFenShuduan();
    CreateSubsRelation();
    createTePingGuBiao();
    CreateTKaoShiCanShu();
    CreateTKaoShiBianPai();
    CreateTSubBLInZP();
    CreatetSinSubShuduan();
    CreateMoreSR();
    CreatetSinSubShuduanEx();
    CreatetPMTJTJ();
    CreatetAVGPm();
}

// ---- tables without default rows ------------------------------------------------

void CreateDB::CreatetPMTJTJ() { db().createTable(ScoreSchema::tPMTJTJ()); }
void CreateDB::CreatetZFFenShuduan() { db().createTable(ScoreSchema::tZFFenShuduan()); }
void CreateDB::CreatetSinSubShuduan() { db().createTable(ScoreSchema::tSinSubShuduan()); }
void CreateDB::CreatetSinSubShuduanEx() { db().createTable(ScoreSchema::tSinSubShuduanEx()); }
void CreateDB::createSetTongjifanWei() { db().createTable(ScoreSchema::SetTongjifanWei()); }
void CreateDB::CreateZFOT() { db().createTable(ScoreSchema::ZFOT()); }
void CreateDB::CreateTdicT() { db().createTable(ScoreSchema::TdicT()); }
void CreateDB::CreateStudentsTable(bool blnNotAutoId) { db().createTable(ScoreSchema::tStu(blnNotAutoId)); }
void CreateDB::CreateXNCN(bool blnBackup) { db().createTable(ScoreSchema::tXNCN(blnBackup)); }
void CreateDB::CreateSR(bool blntsr)
{
    const TableDef t = ScoreSchema::tHSR(blntsr);
    db().createTable(t);
    // The name is taken from the definition, so the index lands on the table just made whatever
    // blntsr is.
    ScoreSchema::createExamIndex(db(), t.name);
}
void CreateDB::CreatetAVGPm() { db().createTable(ScoreSchema::tavgpm()); }
void CreateDB::CreateSRex()
{
    db().createTable(ScoreSchema::tHSRex());
    ScoreSchema::createExamIndex(db(), QStringLiteral("tHSRex"));
}

void CreateDB::CreateABSR()
{
    db().createTable(ScoreSchema::tABSR());
    ScoreSchema::createExamIndex(db(), QStringLiteral("tABSR"));
}
void CreateDB::CreateTte() { db().createTable(ScoreSchema::tte()); }
void CreateDB::CreatetClsx() { db().createTable(ScoreSchema::tClsx()); }
void CreateDB::CreateSubsRelation() { db().createTable(ScoreSchema::tSubsRelation()); }
void CreateDB::createTePingGuBiao() { db().createTable(ScoreSchema::tePingGuBiao()); }
void CreateDB::CreateTKaoShiCanShu() { db().createTable(ScoreSchema::tKaoShiCanShu()); }
void CreateDB::CreateTKaoShiBianPai() { db().createTable(ScoreSchema::tKaoShiBianPai()); }
void CreateDB::CreateTSubBLInZP() { db().createTable(ScoreSchema::TSubBLInZP()); }
void CreateDB::CreateMoreSR() { db().createTable(ScoreSchema::MoreSR()); }

// ---- reference tables with their rows ----------------------------------------

void CreateDB::createSchool(const QString &strPwd)
{
    db().createTable(ScoreSchema::School());
    // Without a password the table stays empty, so code that reads School must expect no row.
    if (!strPwd.isEmpty())
        insertRow(db(), QStringLiteral("School"), {{QStringLiteral("passw"), strPwd}});
}

// Add further grades at the end: one put in the middle would shift the codes after it. As it
// stands, 高一年 gets 5 and 高三理 gets 12.
void CreateDB::createGrade()
{
    db().createTable(ScoreSchema::tGrade());
    // The counter hands out the grade codes 1..12 in this order.
    for (const char *g : {"初一年", "初二年", "初三年", "初四年", "高一年", "高二年", "高三年", "高四年",
                          "高二文", "高二理", "高三文", "高三理"})
        insertRow(db(), QStringLiteral("tGrade"), {{QStringLiteral("Grade"), QString::fromUtf8(g)}});
}

void CreateDB::createtXueqi()
{
    db().createTable(ScoreSchema::txueqi());
    for (const char *x : {"上学期", "下学期"})
        insertRow(db(), QStringLiteral("txueqi"), {{QStringLiteral("xueqi"), QString::fromUtf8(x)}});
}

void CreateDB::CreateABCDENameTable()
{
    db().createTable(ScoreSchema::tABCDETable());
    for (const char *n : {"优秀", "良好", "及格", "低分"})
        insertRow(db(), QStringLiteral("tABCDETable"), {{QStringLiteral("Name"), QString::fromUtf8(n)}});
}

void CreateDB::createTXL()
{
    db().createTable(ScoreSchema::TXL());
    // Twenty school years around the present one. With the clock in 2024 they run from 2016~2017学年
    // to 2035~2036学年, and 2024~2025学年 is the ninth.
    const int first = now().date().year() - 8;
    for (int i = 0; i < 20; ++i)
        addRInTxl(yearLabel(first + i));
}

void CreateDB::addRInTxl(const QString &StrXl)
{
    insertRow(db(), QStringLiteral("TXL"), {{QStringLiteral("XLName"), StrXl}});
}

void CreateDB::createTestt()
{
    db().createTable(ScoreSchema::testt());
    for (const char *t : {"期中考", "期末考", "中考", "高考", "县统考", "市统考", "省统考", "县质检",
                          "市质检", "省质检", "学年成绩", "入学成绩", "分班成绩", "第一次月考",
                          "第二次月考", "第三次月考", "学期总评成绩", "学年总评成绩"})
        AddTestt(QString::fromUtf8(t));
}

void CreateDB::AddTestt(const QString &strf)
{
    // The time is read anew for each row, so the rows of one run may differ slightly in updater.
    insertRow(db(), QStringLiteral("testt"),
              {{QStringLiteral("Tname"), strf}, {QStringLiteral("updater"), now()}});
}

void CreateDB::createTsubs()
{
    db().createTable(ScoreSchema::tsubs());
    // The second value goes into iVisible: 音乐, 美术 and 体育 start with 0, the others with 1. Subcode
    // is not given and is left to the table; CreateiniSetting later lists the subjects in its
    // order.
    static const std::pair<const char *, int> subjects[] = {
        {"政治", 1}, {"语文", 1}, {"数学", 1}, {"英语", 1},     {"物理", 1}, {"化学", 1},
        {"历史", 1}, {"地理", 1}, {"生物", 1}, {"音乐", 0},     {"美术", 0}, {"理综", 1},
        {"文综", 1}, {"信息技术", 1}, {"体育", 0}, {"X", 1}, {"综合", 1}};
    for (const auto &[name, visible] : subjects)
        addSuInTsubs(QString::fromUtf8(name), visible);
}

void CreateDB::addSuInTsubs(const QString &strSub, int iVisible)
{
    insertRow(db(), QStringLiteral("tsubs"),
              {{QStringLiteral("iVisible"), iVisible},
               {QStringLiteral("Subject"), strSub},
               {QStringLiteral("isNew"), 0}});
}

void CreateDB::CreateSudim()
{
    db().createTable(ScoreSchema::tsubdim());
    // Subcodes of the limits grid; they differ from those of tsubs.
    static const std::pair<const char *, int> limits[] = {
        {"政治", 100}, {"语文", 150}, {"数学", 150}, {"英语", 150}, {"物理", 100},
        {"化学", 100}, {"历史", 100}, {"地理", 100}, {"生物", 100}, {"信息技术", 100},
        {"音乐", 100}, {"美术", 100}, {"理综", 300}, {"文综", 300}};
    for (int grade = 1; grade <= 10; ++grade) {
        // The numbering starts again for each grade, so a subject has the same Subcode in all of
        // them: 政治 1, 语文 2, up to 文综 14. Changing the order of limits changes these codes.
        int code = 0;
        for (const auto &[name, maxs] : limits)
            addReInSuDim(QString::fromUtf8(name), grade, ++code, maxs);
    }
}

// The limits are fixed shares of the full mark. For 150 they are 135 in Es, 120 in liang, 90 in
// Jige and 30 in lowS.
void CreateDB::addReInSuDim(const QString &strSub, int iNJ, qint32 iCode, qint32 iMaxs)
{
    insertRow(db(), QStringLiteral("tsubdim"),
              {{QStringLiteral("Subcode"), iCode},
               {QStringLiteral("Subject"), strSub},
               {QStringLiteral("Maxs"), iMaxs},
               {QStringLiteral("Es"), iMaxs * 0.9},
               {QStringLiteral("liang"), iMaxs * 0.8},
               {QStringLiteral("Jige"), iMaxs * 0.6},
               {QStringLiteral("lowS"), iMaxs * 0.2},
               {QStringLiteral("discount"), 1},
               {QStringLiteral("Grade"), iNJ},
               // The calendar year, whatever the month.
               {QStringLiteral("year"), yearLabel(now().date().year())}});
}

void CreateDB::CreateUser()
{
    db().createTable(ScoreSchema::User());
    // Id 1 from the counter: the built-in administrator, without a password.
    insertRow(db(), QStringLiteral("User"),
              {{QStringLiteral("UN"), QStringLiteral("管理员")},
               {QStringLiteral("FUN"), QStringLiteral("系统管理员")},
               {QStringLiteral("Description"), QStringLiteral("管理系统的内置帐户及拥有一切权限")},
               {QStringLiteral("Groups"), QStringLiteral("管理组")},
               {QStringLiteral("popedom"), -1}});
}

void CreateDB::CreateStatus()
{
    db().createTable(ScoreSchema::Status());
    for (const char *s : {"在校生", "毕业生", "肆业生", "辍学生", "转学生", "休学生", "开除生"})
        AddStatus(QString::fromUtf8(s));
}

void CreateDB::AddStatus(const QString &sname)
{
    insertRow(db(), QStringLiteral("Status"), {{QStringLiteral("name"), sname}});
}

void CreateDB::CreateTInPr()
{
    db().createTable(ScoreSchema::TInPr());
    for (const char *s : {"统招", "扩招", "增招", "保送", "缴费", "转入寄读", "转出寄读"})
        addInpr(QString::fromUtf8(s));
}

void CreateDB::addInpr(const QString &sInpr)
{
    insertRow(db(), QStringLiteral("TInPr"), {{QStringLiteral("inpr"), sInpr}});
}

// Gives each item one default condition. Scores and 编号 use >=, while ranks use <= because a
// smaller rank is the better one. With the ten fixed items and the seventeen subjects of
// createTsubs the table starts with 27 rows; run before createTsubs, the query would fail for want
// of tsubs.
void CreateDB::CreateiniSetting()
{
    db().createTable(ScoreSchema::iniSetting());
    struct Fixed { const char *item, *cond, *data; };
    static const Fixed fixed[] = {
        {"总分", ">=", "100"},     {"总分一", ">=", "100"},   {"总分二", ">=", "100"},
        {"编号", ">=", "1"},       {"年段名次", "<=", "100"}, {"班级名次", "<=", "100"},
        {"段名一", "<=", "100"},   {"班名一", "<=", "100"},   {"段名二", "<=", "100"},
        {"班名二", "<=", "100"}};
    for (const Fixed &f : fixed)
        addRecordIniniSetting(QString::fromUtf8(f.item), QString::fromLatin1(f.cond),
                              QString::fromLatin1(f.data));
    const auto subjects = db().rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode]"));
    for (const QVariantList &row : subjects)
        addRecordIniniSetting(row.value(0).toString(), QStringLiteral(">="), QStringLiteral("60"));
}

// Inserts the item or overwrites its existing row, so repeating a call leaves one row with the
// latest values. If any of the three texts is empty, nothing is written and nothing is reported.
void CreateDB::addRecordIniniSetting(const QString &strItem, const QString &strcon,
                                     const QString &strdata)
{
    if (strItem.isEmpty() || strcon.isEmpty() || strdata.isEmpty())
        return;
    // Should an item have several rows, the one with the lowest rowid is updated and the others
    // stay as they are.
    const QVariant rowid = db().scalar(
        QStringLiteral("SELECT rowid FROM [iniSetting] WHERE [stritem]=? ORDER BY rowid LIMIT 1"), {strItem});
    // A null result means that no row matched.
    if (rowid.isNull()) {
        insertRow(db(), QStringLiteral("iniSetting"),
                  {{QStringLiteral("stritem"), strItem},
                   {QStringLiteral("Conditional"), strcon},
                   {QStringLiteral("data"), strdata}});
    } else {
        db().exec(QStringLiteral("UPDATE [iniSetting] SET [stritem]=?,[Conditional]=?,[data]=? WHERE rowid=?"),
                  {strItem, strcon, strdata, rowid});
    }
}

// ---- upgrade path ------------------------------------------------------------

void addTableTavgpm(Database &db)
{
    // An existing tavgpm keeps its run-time columns and rows; nothing is reported.
    try {
        // Whether the file is open is asked first, so a closed database is left without a query.
        // Calling this again is harmless, as an existing table ends it here. Only a DbError is
        // logged and passed over; other exceptions reach the caller.
        if (!db.isOpen() || db.hasTable(QStringLiteral("tavgpm")))
            return;
        db.createTable(ScoreSchema::tavgpm());
    } catch (const DbError &e) {
        // The file stays as it was, usable without the table until a
        // report needs it.
        logPassed(e, "tavgpm not added");
    }
}
