#include "SubjectColumns.h"

#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

// Subject columns accept the empty text, as the score tables' own do.
FieldDef subjectColumn(const QString &name)
{
    return FieldDef::text(name, 10, true);
}

class ColumnAdder {
public:
    explicit ColumnAdder(const QString &table) : m_table(gDB.tableName(table)) {}

    bool tableExists() const { return !m_table.isEmpty(); }
    bool has(const QString &column) const { return gDB.hasColumn(m_table, column); }

    // Adds the column unless present; false (with the reason kept) when the
    // database refuses it.
    bool add(const QString &column)
    {
        if (has(column))
            return true;
        try {
            gDB.addColumn(m_table, subjectColumn(column));
            return true;
        } catch (const DbError &e) {
            problems << QStringLiteral("数据表“%1”不能增加字段“%2”：%3").arg(m_table, column, e.message());
            return false;
        }
    }

    void registerSubject(const QString &subject)
    {
        try {
            addNewSub(subject);
        } catch (const DbError &e) {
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
};

// The subject a paper caption names: 语文1 -> 语文; empty for one character.
QString subjectOfPaperCaption(const QString &caption)
{
    return caption.left(caption.size() - 1).trimmed();
}

} // namespace

QStringList addSubFields(const QStringList &subjects, const QString &table, bool level, bool paper)
{
    ColumnAdder adder(table);
    if (!adder.tableExists())
        return {};
    for (const QString &s : subjects)
        adder.addSubject(s.trimmed(), level, paper);
    return adder.problems;
}

QStringList addSubFieldsFromPaperCaps(const QStringList &captions, const QString &table, bool level, bool paper)
{
    ColumnAdder adder(table);
    if (!adder.tableExists())
        return {};
    for (const QString &c : captions)
        adder.addSubject(subjectOfPaperCaption(c.trimmed()), level, paper);
    return adder.problems;
}

QStringList addPaperFields(const QStringList &captions, const QString &table)
{
    ColumnAdder adder(table);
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
        if (!adder.add(caption))
            continue;
        if (!subject.isEmpty() && caption.contains(QLatin1Char('1')) && adder.add(subject))
            adder.registerSubject(subject);
    }
    return adder.problems;
}
