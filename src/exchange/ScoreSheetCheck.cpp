/*
 * Compares a sheet's captions and name column with what one import layout expects and builds the
 * message that refuses the sheet. The sets of known captions and of subjects are gathered first,
 * then the caption row is located, and the checks that follow all work from that row. Each check
 * adds its finding to one list of causes instead of returning, so the user sees every problem in
 * one message. An empty list is what lets the sheet pass.
 */
#include "ScoreSheetCheck.h"
#include "ScoreFileLayout.h"

#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QSet>
#include <algorithm>

namespace {

// The rows searched for the caption row when row 1 holds none.
constexpr int kCaptionRowsSearched = 10;
constexpr int kShortText = 40;

// Both sides of a comparison go through this, so blanks around a caption and the case of its
// letters make no difference.
QString key(const QString &text)
{
    return text.trimmed().toCaseFolded();
}

// The captions of the fixed columns of every layout.
QSet<QString> fixedCaptionsOfAnyLayout()
{
    QSet<QString> all;
    for (const ImportLayout *l : {&plainScoreLayout(), &twoPaperLayout(), &twoGradeLayout(), &byRoomLayout(),
                                  &studentLayout()})
        for (const QString &c : l->fixedCaptions)
            all.insert(key(c));
    return all;
}

QSet<QString> subjectNames()
{
    QSet<QString> names;
    // There is no filter on isNew, so a subject marked as deleted is still recognised as a subject
    // caption.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs]")))
        names.insert(key(r.value(0).toString()));
    // The total is added by hand so that a total column standing among the student fields is
    // reported like a subject.
    names.insert(key(QStringLiteral("总分")));
    return names;
}

QString quotedAt(int col, const QString &caption)
{
    return columnName(col) + QStringLiteral("列“") + shortText(caption.trimmed()) + QStringLiteral("”");
}

// The first row, from 1 on, holding at least two fixed captions; 1 when none.
int captionRowOf(const Sheet &sheet, int lastCol, const QSet<QString> &fixed)
{
    const int rows = std::min(kCaptionRowsSearched, sheet.rowCount());
    for (int row = 1; row <= rows; ++row) {
        int found = 0;
        for (int col = 1; col <= lastCol; ++col)
            if (fixed.contains(key(sheet.cell(row, col).text())))
                ++found;
        // Two matches are asked for because a title line may happen to hold one such word. Row 1
        // is tried first, and is also the fallback, so a sheet without known captions is judged by
        // its row 1.
        if (found >= 2)
            return row;
    }
    return 1;
}

} // namespace

// The length counts UTF-16 units: a text of 40 stays whole, one of 41 becomes its first 40 and the
// ellipsis.
QString shortText(const QString &text)
{
    return text.size() > kShortText ? text.left(kShortText) + QChar(0x2026) : text;
}

QString sheetLayoutProblem(const Sheet &sheet, const QString &sheetName, const ImportLayout &layout, int lastRow)
{
    const int fixedCount = int(layout.fixedCaptions.size());
    const QSet<QString> fixed = fixedCaptionsOfAnyLayout();
    const QSet<QString> subjects = subjectNames();
    // A caption row lower down is looked at over the width of the fixed
    // columns and the first subjects.
    const int captionRow = captionRowOf(sheet, fixedCount + 3, fixed);

    QStringList found, causes;
    // Columns between the fixed ones and the first subject are only quoted in the message; the
    // check on fixedCount below also keeps the index into fixedCaptions in range.
    for (int col = 1; col <= std::max(fixedCount, layout.firstCaption - 1); ++col) {
        const QString caption = sheet.cell(captionRow, col).text();
        if (caption.trimmed().isEmpty())
            continue;
        found << quotedAt(col, caption);
        if (col > fixedCount)
            continue;
        const QString expected = layout.fixedCaptions[col - 1];
        if (key(caption) == key(expected))
            continue;
        // The order of the cases matters: a caption of this layout can be told its proper column
        // (index 4 is column 5), one of another layout only what should stand here. A caption
        // matching no case adds no cause.
        if (const int at = layout.fixedCaptions.indexOf(caption.trimmed()); at >= 0)
            causes << QStringLiteral("%1应在%2列").arg(quotedAt(col, caption), columnName(at + 1));
        else if (fixed.contains(key(caption)))
            causes << QStringLiteral("%1应是“%2”").arg(quotedAt(col, caption), expected);
        else if (subjects.contains(key(caption)))
            causes << (layout.captions == CaptionMeaning::None
                           ? QStringLiteral("%1是科目，这种文件没有科目列").arg(quotedAt(col, caption))
                           : QStringLiteral("%1是科目，科目应从%2列起")
                                 .arg(quotedAt(col, caption), columnName(layout.firstCaption)));
    }
    // A number is no subject's name: row 1 holds a student, not captions.
    if (layout.captions != CaptionMeaning::None) {
        QStringList numbers;
        const int last = std::min(layout.lastCaptionIn(sheet.colCount()), sheet.colCount());
        for (int col = layout.firstCaption; col <= last; ++col) {
            const Cell cell = sheet.cell(captionRow, col);
            if (cell.isNumber() || (cell.isText() && isNumericText(cell.text().trimmed())))
                numbers << quotedAt(col, cell.text());
        }
        constexpr int kNamed = 5;
        // With 7 numeric captions the first five are quoted, followed by the full count of 7.
        if (!numbers.isEmpty())
            causes << QStringLiteral("%1是数字，不是科目名（第1行应是列标题，学生从第2行起）")
                          .arg(numbers.mid(0, kNamed).join(QStringLiteral("、")) +
                               (numbers.size() > kNamed ? QStringLiteral("等%1列").arg(numbers.size()) : QString()));
    }
    // This alone refuses the sheet, even when the captions themselves are right, since the import
    // reads them from row 1. It goes first because deleting the rows above (2 for captions in row
    // 3) is the first thing to do.
    if (captionRow > 1)
        causes.prepend(QStringLiteral("列标题在第%1行：第1行是标题（或其他内容），这种导入从第1行读列标题、从第2行读学生，"
                                      "请删去列标题上面的%2行")
                           .arg(captionRow)
                           .arg(captionRow - 1));

    // Names that are numbers: the columns are not where the import reads them.
    if (layout.studentColumns) {
        int names = 0, numbers = 0;
        const int end = std::min(lastRow, sheet.rowCount());
        for (int row = captionRow + 1; row <= end; ++row) {
            const Cell cell = sheet.cell(row, ScoreFile::kName);
            if (cell.isEmpty() || cell.text().trimmed().isEmpty())
                continue;
            ++names;
            if (cell.isNumber() || (cell.isText() && isNumericText(cell.text().trimmed())))
                ++numbers;
        }
        // Only a strict majority counts: 3 numbers among 6 names pass, 4 are refused, and a column
        // without names gives 0 > 0 and passes.
        if (numbers * 2 > names)
            causes << QStringLiteral("姓名列（%1列）大多是数字（%2行中有%3行）")
                          .arg(columnName(ScoreFile::kName))
                          .arg(names)
                          .arg(numbers);
    }
    if (causes.isEmpty())
        return QString();

    QString expected = QStringLiteral("应是：第1行%1列至%2列依次为%3")
                           .arg(columnName(1), columnName(fixedCount), layout.fixedCaptions.join(QStringLiteral("、")));
    if (layout.captions != CaptionMeaning::None)
        expected += QStringLiteral("，科目从%1列起").arg(columnName(layout.firstCaption));
    // One arg call fills all the places together, so a "%1" inside a sheet name or caption is not
    // taken for a place to fill.
    return QStringLiteral("工作表“%1”不是这种导入的格式，没有读取任何一行。\n%2。\n文件中是：%3%4。\n%5。\n"
                          "请用%6生成格式正确的%7，把数据按它的列填好后再导入。")
        .arg(shortText(sheetName), expected,
             captionRow > 1 ? QStringLiteral("第%1行").arg(captionRow) : QString(),
             found.isEmpty() ? QStringLiteral("（没有列标题）") : found.join(QStringLiteral("、")),
             causes.join(QStringLiteral("；\n")), layout.blankFileMenu, layout.blankFileKind);
}
