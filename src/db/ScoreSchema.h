#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>

// Every table of the score database, declared once. The builder, the upgrade
// and the file operations all take their definitions from here.
namespace ScoreSchema {

// The database password of every score database file.
QString dbPassword();

// Subject orders of the score tables.
QStringList subjectsS();   // 18 subjects of tHSR, tHSRex, tte
QStringList subjectsT();   // tABSR order: X and 综合 before 理综

TableDef School();
TableDef tGrade();
TableDef txueqi();
TableDef TXL();
TableDef testt();
TableDef tsubs();
TableDef tsubdim();
TableDef tABCDETable();
TableDef User();
TableDef Status();
TableDef TInPr();
TableDef iniSetting();
TableDef tte();
TableDef ttemcls();   // defined, never created
TableDef ttesub();    // defined, never created
TableDef tStu(bool notAutoId = false);
TableDef tXNCN(bool backup = false); // backUptXNCN when backup
TableDef SetTongjifanWei();
TableDef tClsx();
TableDef ZFOT();
TableDef tZFFenShuduan();
TableDef tSinSubShuduan();
TableDef tSinSubShuduanEx();
TableDef tPMTJTJ();
TableDef TSubBLInZP();
TableDef tePingGuBiao();
TableDef tKaoShiCanShu();
TableDef tKaoShiBianPai();
TableDef TdicT();
TableDef tSubsRelation();
TableDef tHSR(bool tsr = false);     // tSR when tsr
TableDef tHSRex();
TableDef tABSR();
TableDef MoreSR();
TableDef tavgpm();
TableDef Home();      // defined, never created
TableDef Sc();        // defined, never created
TableDef Cq();        // defined, never created

// Every table of a score database of the current layout, as a new file has
// them; and of those, the ones the upgrade adds to a file of an earlier
// release (a file without any other one cannot be made whole).
std::vector<TableDef> databaseTableDefs();
QStringList databaseTables();
QStringList upgradeAddedTables();

// A non-unique index on the exam key and class of a score table (tHSR,
// tABSR, tHSRex), for speed only; kept when the table is rebuilt. The
// tables that carry it, and its statement as the file stores it for a table
// of that stored name.
QStringList examIndexedTables();
QString examIndexSql(const QString &storedTable);
void createExamIndex(Database &db, const QString &table);

} // namespace ScoreSchema
