/*
 * Reads and stores which subjects of tsubs are shown. A caller changes the flags of the listed
 * subjects, asks changedVisibility what differs, then calls saveSubVisibility; after the save
 * there is nothing left to differ.
 */
#include "SubjectList.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

QVector<ListedSubject> listedSubjects()
{
    QVector<ListedSubject> out;
    // Rows with a negative isNew or a null name are left out; a null iVisible reads as 0, so the
    // subject counts as hidden.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [iVisible],[Subject] FROM [tsubs] WHERE [isNew]>=? "
                                                         "ORDER BY rowid"),
                                          {0}))
        if (!r[1].isNull())
            out.push_back({r[1].toString(), r[0].toInt() == 1});
    return out;
}

bool isAllowedSubName(const QString &name)
{
    static const char *const builtIn[] = {"年段名次", "班级名次", "段名一", "段名二", "班名一",
                                          "班名二",   "总分",     "总分一", "总分二", "姓名",
                                          "座号",     "编号",     "报名号", "学籍号", "准考号"};
    const QString n = name.trimmed();
    for (const char *b : builtIn)
        if (n == QString::fromUtf8(b))
            return false;
    return true;
}

void saveSubVisibility(const QVector<ListedSubject> &subjects)
{
    Transaction t(gDB);
    Statement set(gDB, QStringLiteral("UPDATE [tsubs] SET [iVisible]=? WHERE [Subject]=?"));
    for (const ListedSubject &s : subjects) {
        set.bindAll({s.shown ? 1 : 0, s.subject});
        set.step();
        // The one prepared statement must be reset before it can take the next subject's values.
        set.reset();
    }
    t.commit();
}

QVector<ListedSubject> changedVisibility(const QVector<ListedSubject> &subjects)
{
    QVector<ListedSubject> out;
    for (const ListedSubject &s : subjects) {
        const auto stored = gDB.rows(QStringLiteral("SELECT [iVisible] FROM [tsubs] WHERE [Subject]=?"), {s.subject});
        for (const QVariantList &r : stored)
            if (r[0].isNull() || r[0].toInt() != (s.shown ? 1 : 0)) {
                out.push_back(s);
                break;
            }
    }
    return out;
}
