#include "ScoreRules.h"

#include "core/ExamKey.h"
#include "core/GridRowChecks.h"
#include "core/ScoreText.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberRule.h"

void filterNumCellText(QString &text)
{
    // A Chinese input method in full-width mode types ８５: it is 85, key
    // by key, committed at once or pasted.
    text = numberrule::plainText(text);
    if (!isNumericText(text)) {
        if (text.size() < 2)
            text.clear();
        else
            text = QString::number(scoreValue(text), 'g', 15);
        return;
    }
    if (text.size() > 10)
        text.truncate(10);
}

bool setGridRowExamKeys(RecordsetModel &grid, int row, const QString &year, const QString &xueqi,
                        const QString &testt, const QString &grade)
{
    if (testt.isEmpty())
        return false;
    grid.setValue(row, ScoreCol::Grade, getGcode(grade));
    grid.setValue(row, ScoreCol::Year, year);
    grid.setValue(row, ScoreCol::Xueqi, xueqi);
    grid.setValue(row, ScoreCol::Testt, testt);
    return true;
}

bool fillTypedRowKeys(RecordsetModel &grid, int row, int column, int boundCls, const QString &year,
                      const QString &xueqi, const QString &testt, const QString &grade)
{
    if (boundCls >= 1 && (column == ScoreCol::Num || column == ScoreCol::Stname)
        && !isNumericText(grid.text(row, ScoreCol::Cls)))
        grid.setValue(row, ScoreCol::Cls, boundCls);
    if (grid.text(row, ScoreCol::Stname).isEmpty())
        return false;
    // A new student waits for his class and number; the row is refused
    // when it is left without them.
    if (!rollRowRefusal(grid, row, ScoreCol::Cls, ScoreCol::Num).isEmpty())
        return false;
    if (!setGridRowExamKeys(grid, row, year, xueqi, testt, grade))
        msgInfo(QStringLiteral("请您指定考试类型!谢谢!"));
    return true;
}
