#include "StudentRecords.h"

#include "core/Deletions.h"
#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

QString delRecordQuestion(const QString &cls, const QString &num, const QString &name)
{
    return QStringLiteral("您确定要删除\"") + studentRowLabel(cls, num, name)
           + QStringLiteral("\"的本次考试成绩和本学年的学籍记录吗?");
}

bool deleteStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteScoreRow)
{
    return deleteStudentRows(
        id,
        [id, &exam] {
            // Only this exam and this year's roll: other exams still show the student.
            const ExamRows rows(exam);
            gDB.exec(QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=? AND ") + rows.where, QVariantList{id} + rows.params);
            gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [ID]=? AND [year]=? AND [grade]=?"),
                     {id, exam.year, int(rows.gcode)});
        },
        deleteScoreRow);
}

bool deletePaperStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteGridRow)
{
    return deleteStudentRecords(id, exam, [&] {
        if (id < 1)
            return deleteGridRow && deleteGridRow();
        // The exam's two-paper rows went first; its score row goes too.
        gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE [ID]=? AND [year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?"),
                 {id, exam.year, exam.xueqi, exam.testt, exam.gcode});
        return true;
    });
}
