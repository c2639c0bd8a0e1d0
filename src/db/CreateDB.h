#pragma once

#include "platform/db/Database.h"
#include "platform/files/FileBeside.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// The database builder: makes a new score database file with every table and
// its default rows. The file is built under a temporary name beside the
// target and moved into place only when every step succeeded; a failure
// throws DbError and leaves whatever stood at the target path untouched.
class CreateDB {
public:
    // clock gives "now" for the date-dependent default rows (TXL, tsubdim,
    // testt); empty means the system clock.
    explicit CreateDB(std::function<QDateTime()> clock = {});
    ~CreateDB();

    void CreateDatabase(const QString &mstrpath, bool blnNoTable, bool blnNotAutoId,
                        const QString &strPwd);
    void CreateTables(bool blnNotAutoId);

    // The builder's own connection (open after CreateDatabase).
    Database &connection() { return *m_db; }

    // Creators, in the order of their slots.
    void CreatetPMTJTJ();
    void CreatetZFFenShuduan();
    void CreatetSinSubShuduan();
    void CreatetSinSubShuduanEx();
    void createSetTongjifanWei();
    void CreateUser();
    void CreateZFOT();
    void CreateTdicT();
    void CreateiniSetting();
    void CreateStatus();
    void AddStatus(const QString &sname);
    void createTestt();
    void AddTestt(const QString &strf);
    void createTsubs();
    void addSuInTsubs(const QString &strSub, int iVisible);
    void CreateStudentsTable(bool blnNotAutoId);
    void CreateXNCN(bool blnBackup);
    void CreateSR(bool blntsr);
    void CreatetAVGPm();
    void CreateSRex();
    void CreateABSR();
    void CreateTte();
    void CreateSudim();
    void addReInSuDim(const QString &strSub, int iNJ, qint32 iCode, qint32 iMaxs);
    void createSchool(const QString &strPwd);
    void CreateTInPr();
    void addInpr(const QString &sInpr);
    void createTXL();
    void addRInTxl(const QString &StrXl);
    void addRecordIniniSetting(const QString &strItem, const QString &strcon,
                               const QString &strdata);
    void createGrade();
    void createtXueqi();
    void CreateABCDENameTable();
    void CreatetClsx();
    void CreateSubsRelation();
    void createTePingGuBiao();
    void CreateTKaoShiCanShu();
    void CreateTKaoShiBianPai();
    void CreateTSubBLInZP();
    void CreateMoreSR();

    // School-year label of a calendar year: 2008 -> "2008~2009学年".
    static QString yearLabel(int year);

private:
    QDateTime now() const;
    Database &db();

    std::function<QDateTime()> m_clock;
    std::unique_ptr<Database> m_db;
};

// Removes a database file and whatever journal the engine left beside it.
void removeDatabaseFile(const QString &path);

// Makes tavgpm in an open database, skipping every failing step (upgrade path).
void addTableTavgpm(Database &db);
