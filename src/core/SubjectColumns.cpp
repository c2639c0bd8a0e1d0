#include "SubjectColumns.h"

#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/SchemaGrant.h"

#include <QHash>

namespace {

// The columns the main window makes and drops for a subject, as the layout
// check expects them (ScoreSchema::fileTableDefs).
QVector<SubjectColumn> columnsOf(const QString &subject)
{
    QVector<SubjectColumn> out;
    for (const SubjectColumn &c : subjectColumns(subject))
        if (ScoreSchema::comesAndGoesWithSubject(c))
            out << c;
    return out;
}

// Adds the columns of one table for the import, keeping what went wrong.
class ColumnAdder {
public:
    ColumnAdder(const QString &table, int size) : m_table(gDB.tableName(table)), m_size(size) {}

    bool tableExists() const { return !m_table.isEmpty(); }
    bool has(const QString &column) const { return gDB.hasColumn(m_table, column); }

    // Adds the column unless present; false (with the reason kept) when the
    // database refuses it.
    bool add(const QString &column)
    {
        try {
            addSubjectColumn(m_table, column, m_size);
            return true;
        } catch (const DbError &e) {
            // The guard's refusal stops the whole import, not one column.
            if (e.isRefusal())
                throw;
            problems << QStringLiteral("数据表“%1”不能增加字段“%2”：%3").arg(m_table, column, e.message());
            return false;
        }
    }

    void registerSubject(const QString &subject)
    {
        try {
            addNewSub(subject);
        } catch (const AppError &e) {
            if (e.passedOnByEveryStep())
                throw;
            problems << e.message();
        }
    }

    // Whether the subject may name columns; the reason is kept when not.
    bool usable(const QString &subject)
    {
        const QString why = subjectNameProblem(subject);
        if (why.isEmpty())
            return true;
        problems << QStringLiteral("科目名“%1”不能使用：%2").arg(subject, why);
        return false;
    }

    // The steps of one subject: its column, registration, level and paper columns.
    void addSubject(const QString &subject, bool level, bool paper)
    {
        if (subject.isEmpty() || has(subject) || !usable(subject))
            return;
        const SchemaGrant grant({subject});
        if (!add(subject))
            return;
        registerSubject(subject);
        if (level)
            add(subject + QStringLiteral("等级"));
        if (paper) {
            add(subject + QLatin1Char('1'));
            add(subject + QLatin1Char('2'));
        }
    }

    QStringList problems;

private:
    QString m_table;
    int m_size;
};

// The subject a paper caption names: 语文1 -> 语文; empty for one character.
QString subjectOfPaperCaption(const QString &caption)
{
    return caption.left(caption.size() - 1).trimmed();
}

} // namespace

bool addSubjectColumn(const QString &table, const QString &column, int size)
{
    if (gDB.hasColumn(table, column))
        return false;
    gDB.addColumn(table, FieldDef::text(column, size, true));
    return true;
}

namespace {

// Drops one deleted subject's own columns from each table and its tsubs row,
// all in one unit: a failure leaves every table and the mark as they were.
void dropSubject(qint64 rowid, const QString &subject)
{
    const SchemaGrant grant({subject});
    QStringList tables;
    QHash<QString, QStringList> dropped;
    for (const SubjectColumn &c : columnsOf(subject)) {
        // A fixed field or another subject's column is not the subject's to drop.
        if (!subjectColumnProblem(c, subject).isEmpty())
            continue;
        if (!tables.contains(c.table))
            tables << c.table;
        dropped[c.table] << c.column;
    }
    Transaction unit(gDB);
    for (const QString &table : tables) {
        // A missing table or column has nothing to drop.
        if (!gDB.hasTable(table))
            continue;
        std::vector<FieldDef> kept;
        bool any = false;
        for (const FieldDef &f : gDB.columns(table)) {
            bool goes = false;
            for (const QString &c : dropped[table])
                goes = goes || f.name.compare(c, Qt::CaseInsensitive) == 0;
            if (goes)
                any = true;
            else
                kept.push_back(f);
        }
        if (any && !kept.empty())
            gDB.rebuildTable(table, kept);
    }
    gDB.exec(QStringLiteral("DELETE FROM [tsubs] WHERE rowid=?"), {rowid});
    unit.commit();
}

// Makes one new subject's columns and clears its mark in one unit.
void addSubject(qint64 rowid, const QString &subject)
{
    const SchemaGrant grant({subject});
    Transaction unit(gDB);
    for (const SubjectColumn &c : columnsOf(subject))
        addSubjectColumn(c.table, c.column, c.size);
    gDB.exec(QStringLiteral("UPDATE [tsubs] SET [isNew]=0 WHERE rowid=?"), {rowid});
    unit.commit();
}

} // namespace

void dropDeletedSubColumns()
{
    std::vector<QVariantList> marked;
    try {
        marked = gDB.rows(QStringLiteral("SELECT rowid,[Subject] FROM [tsubs] WHERE [isNew]=-1 ORDER BY rowid"));
    } catch (const DbError &e) {
        // The marks stay for the next close.
        logPassed(e, "deleted subjects not read");
        return;
    }
    for (const QVariantList &r : marked) {
        try {
            dropSubject(r[0].toLongLong(), r[1].toString());
        } catch (const DbError &e) {
            // The subject keeps its columns and its mark: the next close tries again.
            logPassed(e, "deleted subject's columns not dropped");
        }
    }
}

void addNewSubColumns()
{
    try {
        const auto marked =
            gDB.rows(QStringLiteral("SELECT rowid,[Subject] FROM [tsubs] WHERE [isNew]=1 ORDER BY rowid"));
        for (const QVariantList &r : marked) {
            // A name registered before it was checked makes no column that
            // belongs to something else: it waits, marked, with none.
            if (!subjectNameProblem(r[1].toString()).isEmpty())
                continue;
            addSubject(r[0].toLongLong(), r[1].toString());
        }
    } catch (const DbError &e) {
        // The failing subject keeps its mark for the next close.
        logPassed(e, "new subject's columns not made");
    }
}

void applySubjectChanges()
{
    // One unit: a close cut short leaves the file as it was before the pass.
    try {
        Transaction pass(gDB);
        dropDeletedSubColumns();
        addNewSubColumns();
        pass.commit();
    } catch (const DbError &e) {
        logPassed(e, "subject changes not applied");
    }
}

QStringList addSubFields(const QStringList &subjects, const QString &table, bool level, bool paper, int size)
{
    ColumnAdder adder(table, size);
    if (!adder.tableExists())
        return {};
    for (const QString &s : subjects)
        adder.addSubject(s.trimmed(), level, paper);
    return adder.problems;
}

QStringList addSubFieldsFromPaperCaps(const QStringList &captions, const QString &table, bool level, bool paper,
                                      int size)
{
    ColumnAdder adder(table, size);
    if (!adder.tableExists())
        return {};
    for (const QString &c : captions)
        adder.addSubject(subjectOfPaperCaption(c.trimmed()), level, paper);
    return adder.problems;
}

QStringList addPaperFields(const QStringList &captions, const QString &table, int size)
{
    ColumnAdder adder(table, size);
    if (!adder.tableExists())
        return {};
    for (const QString &raw : captions) {
        const QString caption = raw.trimmed();
        if (caption.isEmpty() || adder.has(caption))
            continue;
        const QString subject = subjectOfPaperCaption(caption);
        // A paper of a name that cannot be a subject (总分1) is no paper.
        if (!subject.isEmpty() && !adder.usable(subject))
            continue;
        const SchemaGrant grant({subject.isEmpty() ? caption : subject});
        if (!adder.add(caption))
            continue;
        if (!subject.isEmpty() && caption.contains(QLatin1Char('1')) && adder.add(subject))
            adder.registerSubject(subject);
    }
    return adder.problems;
}
