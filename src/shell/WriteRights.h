#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class RecordsetModel;
struct RemovedUnit;

// The one rights question every path that writes scores, roll rows,
// student records or subject columns asks before it writes: may the
// current user write this grade, class and subject? Levels -1 and 1 pass
// everything; any other level passes only what its rights text names as a
// whole entry (a grade, "班" + a class label, a subject), as checkPopeDom
// decides. Reading is not asked about.
//
// Built once per write (the level is read from the database once), so a
// write over thousands of rows asks in memory.
class WriteRights {
public:
    // The current user's rights (gstrUser, gstrAuthority).
    WriteRights();
    // Given rights, for a caller that already has them.
    WriteRights(qint32 level, const QString &rightsText);

    bool all() const { return m_all; }
    bool grade(const QString &grade) const;
    bool cls(int cls) const;
    bool subject(const QString &subject) const;

    // Empty when the user may write the unit; else the message of the
    // refusal, in checkPopeDom's words, naming what lies outside the rights
    // ("初一年", "3班", "数学"). An empty grade or subject, or a class below
    // 1, is not asked about.
    QString refusal(const QString &grade, int cls = 0, const QString &subject = QString()) const;
    // The same for a unit that spans several grades, classes or subjects
    // (a whole roll, every arranged grade, every subject of a table): each
    // one outside is named once, grades first, then classes, then subjects.
    QString refusalOfAll(const QStringList &grades, const QVector<int> &classes = {},
                         const QStringList &subjects = {}) const;
    // Whether the user holds the grade's students without a class: he
    // holds the grade and every class that the file's rows of it have.
    // Read once per grade for this question's life.
    bool classless(const QString &grade) const;
    // Whether the user may write a roll, score or two-paper row of the
    // grade and class. A class below 1 (none, or 0 as stored) is a student
    // without a class, held as classless() says: the one answer every
    // writer of such rows asks.
    bool classRow(const QString &grade, int cls) const;
    // Of the classes given (below 1: students without a class), those the
    // user does not hold in the grade, named as a refusal names them:
    // ascending, each once, then withoutClassLabel().
    QStringList classRowsOutside(const QString &grade, const QList<int> &classes) const;
    // A roll, score or two-paper row of a class below 1 is a student
    // without a class (withoutClassLabel()), outside every user whose
    // rights are less than the whole school's unless he holds the grade's
    // students without a class; else as refusal().
    QString classRowRefusal(const QString &grade, int cls, const QString &subject = QString()) const;
    // What refusalOfAll names, in its order; empty when the user may.
    QStringList outsideOf(const QStringList &grades, const QVector<int> &classes = {},
                          const QStringList &subjects = {}) const;
    // What a removal of one student's rows of the grade leaves outside the
    // rights: as outsideOf the unit, and the students without a class where
    // his row has none (cls below 1) and the user does not hold them.
    QStringList outsideOfRow(const QString &grade, int cls, const RemovedUnit &unit) const;
    // The same, shown to the user as an error; true when allowed.
    bool check(const QString &grade, int cls = 0, const QString &subject = QString()) const;
    bool checkAll(const QStringList &grades, const QVector<int> &classes = {},
                  const QStringList &subjects = {}) const;

    // The question of a write that removes a whole unit (an exam's scores,
    // classes, a subject): every grade, class and subject the unit holds,
    // read only when the user's rights do not cover everything, shown as
    // an error when one is outside. A failure to read is shown after
    // failurePrefix. True when the removal may go on.
    bool checkRemoval(const std::function<RemovedUnit()> &unit, const QString &failurePrefix) const;

    // Of the subjects given, those the user may write, in their order.
    QStringList writableSubjects(const QStringList &subjects) const;

private:
    bool holds(const QString &item) const;

    bool m_all = true;
    QString m_text;
    // The text's names, read once: a write over thousands of rows asks
    // about each.
    QSet<QString> m_entries;
    mutable QHash<QString, bool> m_classless; // by grade
};

// The words of a refusal: "用户--张老师的权限不够，请与系统管理员联系!" with
// what is outside the rights ("（3班、数学不在其权限之内）").
QString rightsRefusalText(const QStringList &outside);
// How a refusal names the students a row would leave without a class.
QString withoutClassLabel();

// Binds the rights question to a grid that stores its rows in place: a
// stored row that locked names is read-only in the locked colour, and a
// row's commit asks refusal, which looks at every field the row writes,
// hidden ones too (RecordsetModel::pendingColumns), and at the row as
// stored and as typed. When it names something, the row shows what is
// stored again and the reason is shown.
void guardGridRows(RecordsetModel &grid, std::function<bool(int row)> locked,
                   std::function<QString(int row)> refusal);
