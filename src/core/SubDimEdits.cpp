/*
 * Handles edits in the subject limits grid: it normalises a number about to be stored, derives the
 * level lines from a new full mark, and words the delete question and the caption. subDimConverts
 * tests the same condition under which convertSubDimLines fills the lines.
 */
#include "SubDimEdits.h"
#include "ScoreText.h"

namespace {

// The order pairs each line with the percentage at the same index.
const char *const kLines[] = {"es", "liang", "jige", "lows"};

bool isField(const RecordsetModel &grid, int column, const char *field)
{
    // The bounds are tested before the column is indexed, so -1 simply matches no field.
    return column >= 0 && column < grid.columns().size()
        && grid.columns()[column].dataField.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

} // namespace

void convertSubDimLines(RecordsetModel &grid, int row, int column, QVariant &value, bool autoConvert,
                        const QStringList &percentages)
{
    const bool coefficient = isField(grid, column, "discount");
    const bool fullMark = isField(grid, column, "maxs");
    bool line = false;
    for (const char *f : kLines)
        line = line || isField(grid, column, f);
    if (!coefficient && !fullMark && !line)
        return;
    // The grid read the typed text by the number rule (no sign but the
    // coefficient's); an emptied cell stores 0.
    const double v = value.isNull() ? 0.0 : value.toDouble();
    // Adding 0.0 turns a negative zero into a plain one.
    value = v + 0.0;
    if (!fullMark || !autoConvert)
        return;
    // With a full mark of 150, percentages 90, 80, 60 and 20 give 135, 120, 90 and 30. A short
    // list leaves the remaining lines alone.
    for (int k = 0; k < 4 && k < percentages.size(); ++k) {
        if (percentages[k].isEmpty())
            continue;
        const int col = grid.columnIndex(QLatin1String(kLines[k]));
        if (col >= 0)
            grid.setValue(row, col, scoreValue(percentages[k]) * v * 0.01);
    }
}

bool subDimConverts(const RecordsetModel &grid, int column, bool autoConvert)
{
    return autoConvert && isField(grid, column, "maxs");
}

QString subDimDeleteQuestion(const RecordsetModel &grid, int row)
{
    const int col = grid.columnIndex(QStringLiteral("subject"));
    if (row < 0 || col < 0)
        return QString();
    const QString subject = grid.text(row, col);
    if (subject.isEmpty())
        return QString();
    return QStringLiteral("您确定要删除[") + subject + QStringLiteral("]科目的定义记录吗?");
}

QString subDimGridCaption(const QString &year, const QString &grade)
{
    return year + grade + QStringLiteral("科目定义表");
}
