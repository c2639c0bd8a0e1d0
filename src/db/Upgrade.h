#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// Brings a database file of an earlier release up to the current layout, in
// place: missing columns are appended to the tables that have them not, and
// missing tables are made, and the division parameters' short texts are
// widened (their rows kept). Nothing else existing is changed or removed, so a file
// that is already current stays as it is, however often this runs.
//
// Every step runs even when an earlier one failed. A column or table that is
// already there counts as done; any other failure (a table the file lacks, a
// refusal of the engine) is added to failures, when given, as one line that
// names the table, the field and the cause. The procedures without a
// database work on gDB.

void upgradeTables(Database &db, QStringList *failures = nullptr);
void addNSubColumns(Database &db, const QString &table, QStringList *failures = nullptr);
void addIdToSinSubShuduan(Database &db, QStringList *failures = nullptr);
void addIdToSinSubShuduanEx(Database &db, QStringList *failures = nullptr);
void addTableMoreSR(Database &db, QStringList *failures = nullptr);
void addTableTPMTJTJ(Database &db, QStringList *failures = nullptr);
// Widens the division parameters' texts of a file made before they held a
// grade of many classes; the rows stay.
void widenTdicT(Database &db, QStringList *failures = nullptr);

void upgradeTables(QStringList *failures = nullptr);
void addNSubColumns(const QString &table, QStringList *failures = nullptr);
void addIdToSinSubShuduan(QStringList *failures = nullptr);
void addIdToSinSubShuduanEx(QStringList *failures = nullptr);
void addTableMoreSR(QStringList *failures = nullptr);
void addTableTPMTJTJ(QStringList *failures = nullptr);

// addTableTavgpm (CreateDB.h) with its failure noted: tavgpm missing after it.
void addTableTavgpm(Database &db, QStringList *failures);

// The message that ends an upgrade with failures: a heading and one line per
// failure.
QString upgradeFailureText(const QStringList &failures);
