#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A column that a subject has in one of the score tables.
struct SubjectColumn {
    QString table;
    QString column;
    int size; // text size
};

// Every table of the score database, declared once. The builder, the upgrade
// and the file operations all take their definitions from here.
namespace ScoreSchema {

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

// Every column a subject has, in the order they are made: tHSR (score),
// tte (teacher), tABSR (score, paper 1, paper 2), tHSRex (score, letter).
QVector<SubjectColumn> subjectColumns(const QString &subject);
// Whether the column is made when its subject is added and dropped when it
// is deleted: all but the letter-grade table's, which the letter grades
// make when they need them and which stay.
bool comesAndGoesWithSubject(const SubjectColumn &column);
// The widths the column may have in table when it is a column of one of
// subjects or of the tables' own subjects: as a new file declares it, as
// adding the subject makes it, as an import makes it. Empty for any other
// column.
QList<int> subjectColumnSizes(const QString &table, const QString &column, const QStringList &subjects);

// The layout a file must hold, from the file itself: every table of
// databaseTableDefs, where tHSR, tte and tABSR hold their fixed fields (the
// 排名 columns of tHSR among them) and the columns that come and go with
// each of subjects, the subjects the file registers. A default subject's
// column keeps the form a new file gives it.
std::vector<TableDef> fileTableDefs(const QStringList &subjects);

// A non-unique index on the exam key and class of a score table (tHSR,
// tABSR, tHSRex), for speed only; kept when the table is rebuilt. The
// tables that carry it, and its statement as the file stores it for a table
// of that stored name.
QStringList examIndexedTables();
QString examIndexSql(const QString &storedTable);
void createExamIndex(Database &db, const QString &table);

} // namespace ScoreSchema
