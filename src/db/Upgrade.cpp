#include "Upgrade.h"

#include "CreateDB.h"
#include "Globals.h"
#include "ScoreSchema.h"

namespace {

void note(QStringList *failures, const QString &line)
{
    if (failures)
        failures->append(line);
}

// The field as the current layout declares it in table, under the spelling
// the upgrade has always used. Columns are added as a new file has them, so
// that every later write (an empty score, a longer teacher name) behaves the
// same in an upgraded file as in a new one.
FieldDef currentField(const TableDef &table, const QString &name)
{
    const FieldDef *f = table.field(name);
    if (!f)
        throw DbError(QStringLiteral("当前的数据表“%1”中没有字段“%2”").arg(table.name, name));
    FieldDef out = *f;
    out.name = name;
    return out;
}

// Appends one column unless the table has it already (names match without
// regard to case, so "KS" finds "ks").
void addField(Database &db, const QString &table, const FieldDef &field, QStringList *failures)
{
    try {
        const QString stored = db.tableName(table);
        if (stored.isEmpty()) {
            note(failures, QStringLiteral("数据表“%1”不存在，无法添加字段“%2”").arg(table, field.name));
            return;
        }
        if (db.hasColumn(stored, field.name))
            return;
        db.addColumn(stored, field);
    } catch (const DbError &e) {
        note(failures, QStringLiteral("数据表“%1”添加字段“%2”失败：%3").arg(table, field.name, e.message()));
    }
}

void addFields(Database &db, const TableDef &current, const QString &table, const QStringList &names,
               QStringList *failures)
{
    for (const QString &name : names) {
        FieldDef f;
        try {
            f = currentField(current, name);
        } catch (const DbError &e) {
            note(failures, e.message());
            continue;
        }
        addField(db, table, f, failures);
    }
}

// Makes a table that the file lacks; one that exists is left as it stands.
void addTable(Database &db, const TableDef &table, QStringList *failures)
{
    try {
        if (db.hasTable(table.name))
            return;
        db.createTable(table);
    } catch (const DbError &e) {
        note(failures, QStringLiteral("建立数据表“%1”失败：%2").arg(table.name, e.message()));
    }
}

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Whether the file's own layout holds the subject's columns
// (ScoreSchema::fileTableDefs): it registers the subject, or it has no
// subject list to say otherwise.
bool registersSubject(Database &db, const QString &subject)
{
    try {
        const QString tsubs = db.tableName(QStringLiteral("tsubs"));
        return tsubs.isEmpty()
               || db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(tsubs)
                                + QStringLiteral(" WHERE [Subject]=? AND ([isNew] IS NULL OR [isNew]<>1)"),
                            {subject})
                          .toLongLong()
                      > 0;
    } catch (const DbError &e) {
        logPassed(e, "subject list not read for the upgrade");
        return true;
    }
}

} // namespace

void addNSubColumns(Database &db, const QString &table, QStringList *failures)
{
    // The current layout of the three score tables shares these fields.
    const TableDef current = ScoreSchema::tHSR();
    // The four totals first, then the four ranks.
    addFields(db, current, table,
              {u("三科总分"), u("四科总分"), u("五科总分"), u("六科总分"), u("三科排名"), u("四科排名"),
               u("五科排名"), u("六科排名")},
              failures);
}

void addIdToSinSubShuduan(Database &db, QStringList *failures)
{
    const TableDef current = ScoreSchema::tSinSubShuduan();
    addTable(db, current, failures);
    addField(db, current.name, currentField(current, QStringLiteral("Id")), failures);
}

void addIdToSinSubShuduanEx(Database &db, QStringList *failures)
{
    const TableDef current = ScoreSchema::tSinSubShuduanEx();
    addTable(db, current, failures);
    addField(db, current.name, currentField(current, QStringLiteral("Id")), failures);
}

void addTableMoreSR(Database &db, QStringList *failures)
{
    // As a new file has it, with the subject X and an stFrom that takes the
    // empty text: the multi-exam table is filled from tHSR, where both occur.
    addTable(db, ScoreSchema::MoreSR(), failures);
}

void addTableTPMTJTJ(Database &db, QStringList *failures)
{
    addTable(db, ScoreSchema::tPMTJTJ(), failures);
}

void widenTdicT(Database &db, QStringList *failures)
{
    try {
        const QString stored = db.tableName(QStringLiteral("TdicT"));
        if (stored.isEmpty())
            return; // made as the current layout has it, when first needed
        const TableDef current = ScoreSchema::TdicT();
        std::vector<FieldDef> fields = db.columns(stored);
        bool narrow = false;
        for (FieldDef &f : fields) {
            const FieldDef *now = current.field(f.name);
            if (!now || f.type != FieldType::Text)
                continue;
            if (now->type == FieldType::Memo || (now->type == FieldType::Text && now->size > f.size)) {
                const QString name = f.name;
                f = *now;
                f.name = name;
                narrow = true;
            }
        }
        if (narrow)
            db.rebuildTable(stored, fields);
    } catch (const DbError &e) {
        note(failures, QStringLiteral("数据表“TdicT”加宽字段失败：%1").arg(e.message()));
    }
}

void upgradeTables(Database &db, QStringList *failures)
{
    const TableDef hsr = ScoreSchema::tHSR();
    const TableDef absr = ScoreSchema::tABSR();
    const TableDef hsrex = ScoreSchema::tHSRex();
    const TableDef bianpai = ScoreSchema::tKaoShiBianPai();

    FieldDef ks = currentField(hsr, QStringLiteral("ks"));
    ks.name = QStringLiteral("KS");
    FieldDef ksNum = currentField(hsr, QStringLiteral("ksNum"));
    ksNum.name = QStringLiteral("KSNum");
    FieldDef like = currentField(bianpai, QStringLiteral("Like"));
    like.name = QStringLiteral("like");

    addField(db, QStringLiteral("tHSR"), ks, failures);
    addField(db, QStringLiteral("tHSR"), ksNum, failures);
    addField(db, QStringLiteral("tKaoShiBianPai"), like, failures);
    // 体育's columns as the file's own layout has them: a school that
    // deleted the subject does not get them back.
    if (registersSubject(db, u("体育"))) {
        addFields(db, absr, QStringLiteral("tABSR"), {u("体育"), u("体育1"), u("体育2")}, failures);
        addFields(db, hsr, QStringLiteral("tHSR"), {u("体育")}, failures);
        addFields(db, ScoreSchema::tte(), QStringLiteral("tte"), {u("体育")}, failures);
    }
    addFields(db, hsrex, QStringLiteral("tHSRex"), {u("体育"), u("体育等级")}, failures);
    addFields(db, ScoreSchema::ZFOT(), QStringLiteral("zfot"),
              {u("三科总分"), u("四科总分"), u("五科总分"), u("六科总分")}, failures);
    addNSubColumns(db, QStringLiteral("thsr"), failures);
    addNSubColumns(db, QStringLiteral("tabsr"), failures);
    addNSubColumns(db, QStringLiteral("tHSRex"), failures);
    addIdToSinSubShuduan(db, failures);
    addTableMoreSR(db, failures);
    addIdToSinSubShuduanEx(db, failures);
    widenTdicT(db, failures);
}

void addTableTavgpm(Database &db, QStringList *failures)
{
    addTableTavgpm(db);
    bool there = false;
    QString cause;
    try {
        there = db.hasTable(QStringLiteral("tavgpm"));
    } catch (const DbError &e) {
        cause = e.message();
    }
    if (!there) {
        note(failures, cause.isEmpty() ? QStringLiteral("未能建立数据表“tavgpm”")
                                       : QStringLiteral("建立数据表“tavgpm”失败：%1").arg(cause));
    }
}

void upgradeTables(QStringList *failures) { upgradeTables(gDB, failures); }
void addNSubColumns(const QString &table, QStringList *failures) { addNSubColumns(gDB, table, failures); }
void addIdToSinSubShuduan(QStringList *failures) { addIdToSinSubShuduan(gDB, failures); }
void addIdToSinSubShuduanEx(QStringList *failures) { addIdToSinSubShuduanEx(gDB, failures); }
void addTableMoreSR(QStringList *failures) { addTableMoreSR(gDB, failures); }
void addTableTPMTJTJ(QStringList *failures) { addTableTPMTJTJ(gDB, failures); }

QString upgradeFailureText(const QStringList &failures)
{
    return QStringLiteral("数据库升级没有全部完成，以下步骤失败：\n") + failures.join(QLatin1Char('\n'));
}
