/*
 * Words the question and the rights refusal that come before a student's records are deleted, and
 * carries out the deletion for one exam and one school year. The two-paper variant runs the
 * ordinary one and swaps just its last step, the score row.
 */
#include "StudentRecords.h"

#include "core/Deletions.h"
#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "shell/WriteRights.h"

QString delRecordQuestion(const QString &cls, const QString &num, const QString &name)
{
    return QStringLiteral("您确定要删除\"") + studentRowLabel(cls, num, name)
           + QStringLiteral("\"的本次考试成绩和本学年的学籍记录吗?");
}

QString delRecordRefusal(const WriteRights &rights, qint32 id, const Exam &exam, const QString &cls)
{
    if (rights.all())
        return QString();
    // The row goes with every subject's score it holds.
    const int number = classCellNumber(cls);
    // An empty list means every score that would go is within the user's rights; it must name what
    // the deletions below remove.
    const QStringList outside = rights.outsideOfRow(exam.grade, number, removedByStudentRecords(id, exam, number));
    return outside.isEmpty() ? QString() : rightsRefusalText(outside);
}

bool deleteStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteScoreRow)
{
    return deleteStudentRows(
        id,
        [id, &exam] {
            // Only this exam and this year's roll: other exams still show the student.
            const ExamRows rows(exam);
            // The ID's placeholder stands before rows.where, so id must come first in the
            // parameters.
            gDB.exec(QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=? AND ") + rows.where, QVariantList{id} + rows.params);
            gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [ID]=? AND [year]=? AND [grade]=?"),
                     {id, exam.year, int(rows.gcode)});
        },
        deleteScoreRow);
}

bool deletePaperStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteGridRow)
{
    return deleteStudentRecords(id, exam, [&] {
        // Without a student ID there is no key to find a score row by. A missing callback counts
        // as failure and gives false.
        if (id < 1)
            return deleteGridRow && deleteGridRow();
        // The exam's two-paper rows went first; its score row goes too.
        gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE [ID]=? AND [year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?"),
                 {id, exam.year, exam.xueqi, exam.testt, exam.gcode});
        return true;
    });
}
