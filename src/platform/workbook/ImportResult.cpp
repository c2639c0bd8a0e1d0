/*
 * Turns the outcome of an import into the text its user reads. importReportText() collects lines
 * and joins them with line feeds: what was not read at all, the count of rows, the counts of
 * scores where their optionals are set, then three lists of problems. The lists draw on one common
 * allowance of lines. Nothing here changes the result, so a report can be built from it again.
 */
#include "ImportResult.h"

#include "Sheet.h"

QString importProblemText(const ImportProblem &p)
{
    // The cause is put in together with the column, or last of all, so a "%1" inside it stays as
    // it is and is not taken for a place to fill. Row 3, column 2 reads "第3行B列：" and the cause.
    if (p.col > 0)
        return QStringLiteral("第%1行%2列：%3").arg(p.row).arg(columnName(p.col), p.cause);
    return QStringLiteral("第%1行：%2").arg(p.row).arg(p.cause);
}

QString importOmissionsText(const ImportResult &result)
{
    QStringList lines = result.unread;
    if (!result.notes.isEmpty()) {
        lines << QStringLiteral("请注意：");
        lines << result.notes;
    }
    return lines.join(QLatin1Char('\n'));
}

QString importReportText(const ImportResult &result, int maxLines, bool withOmissions)
{
    QStringList lines;
    if (withOmissions) {
        // The empty string adds a blank line between the omissions and the counts.
        if (const QString omissions = importOmissionsText(result); !omissions.isEmpty())
            lines << omissions << QString();
    }
    if (result.studentsAdded > 0)
        lines << QStringLiteral("共导入%1行数据，其中新增学生%2名。").arg(result.rowsImported).arg(result.studentsAdded);
    else
        lines << QStringLiteral("共导入%1行数据。").arg(result.rowsImported);
    if (const std::optional<ScoreCellCounts> &c = result.scores) {
        // Cells, not rows: a row is imported while a cell of it may not be.
        QString cells = QStringLiteral("改动成绩%1个").arg(c->changed + c->cleared);
        if (c->cleared > 0)
            cells += QStringLiteral("（其中空白单元格清除了原有成绩%1个）").arg(c->cleared);
        if (c->same > 0)
            cells += QStringLiteral("，另有%1个成绩与原来的相同").arg(c->same);
        if (c->kept > 0)
            cells += QStringLiteral("；%1个成绩单元格没有导入，原来的成绩保持不变（见下面的列表）").arg(c->kept);
        lines << cells + QStringLiteral("。");
    }
    if (result.paperSums) {
        int all = 0;
        QStringList bySubject;
        for (const SubjectCount &c : *result.paperSums) {
            all += c.count;
            bySubject << QStringLiteral("%1%2个").arg(c.subject).arg(c.count);
        }
        lines << QStringLiteral("两卷相加改动科目成绩%1个").arg(all)
                     + (bySubject.isEmpty() ? QString()
                                            : QStringLiteral("（%1）").arg(bySubject.join(QStringLiteral("、"))))
                     + QStringLiteral("。");
    }

    // Counts the lines used by all three lists together. With maxLines 30, 20 rows of other names
    // leave 10 lines for the refused rows; of 15 refused, 10 are shown and 5 counted in rest.
    int shown = 0;
    auto list = [&](const QString &heading, const std::vector<ImportProblem> &problems) {
        if (problems.empty())
            return;
        // The size of the whole list goes into the heading, so its count stays right when some
        // lines are held back.
        lines << heading.arg(problems.size());
        int rest = 0;
        for (const ImportProblem &p : problems) {
            if (shown < maxLines) {
                lines << importProblemText(p);
                ++shown;
            } else {
                ++rest;
            }
        }
        if (rest > 0)
            lines << QStringLiteral("……另有%1处未列出。").arg(rest);
    };
    list(result.otherNames.heading, result.otherNames.rows);
    list(QStringLiteral("以下%1行没有导入："), result.refused);
    list(QStringLiteral("以下%1个单元格没有导入："), result.skipped);
    return lines.join(QLatin1Char('\n'));
}
