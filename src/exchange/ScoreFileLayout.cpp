/*
 * Turns the texts and cells of a score sheet into the values an import works with. The functions
 * share no state; sexOf and likeOf answer with a default instead of failing, so a caller has to
 * sort out blank cells first.
 */
#include "ScoreFileLayout.h"

#include "core/ScoreText.h"
#include "platform/ui/NumberRule.h"

#include <algorithm>
#include <cmath>

namespace ScoreFile {

QStringList fixedCaptions()
{
    return {QStringLiteral("班级"), QStringLiteral("编号"),   QStringLiteral("学籍号"), QStringLiteral("准考号"),
            QStringLiteral("姓名"), QStringLiteral("性别"),   QStringLiteral("文理科"), QStringLiteral("类别来源")};
}

QString sexOf(const QString &text)
{
    return text.contains(QStringLiteral("女")) ? QStringLiteral("女") : QStringLiteral("男");
}

bool likeOf(const QString &text)
{
    return !text.contains(QStringLiteral("文"));
}

bool wholeNumberOf(const Cell &cell, qint64 &value)
{
    double v = 0;
    if (cell.isNumber()) {
        v = cell.number();
    } else if (const NumberReading r =
                   readNumberText(cell.text(), QString(), NumberForm::Decimal, NumberForm::Signed);
               cell.isText() && r.state == NumberReading::Number) {
        // Read as the cell editor reads a typed class or number: a full-width
        // "１" is 1, "1e2" is no number.
        v = r.value;
    } else {
        return false;
    }
    // The bound is tested before the cast, and value stays untouched on refusal: 12.0 gives 12,
    // 12.5 is refused, -3 passes.
    if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0)
        return false;
    value = qint64(v);
    return true;
}

int lastRowOf(const QString &rowsText)
{
    const double value = scoreValue(rowsText);
    // Written as a negation so that NaN takes the default too.
    if (!(value > 0))
        return kDefaultLastRow;
    // No sheet has more rows than this.
    return int(std::min(std::nearbyint(value), 1048576.0));
}

} // namespace ScoreFile
