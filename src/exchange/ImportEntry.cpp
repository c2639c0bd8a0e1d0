/*
 * Stores the captions in row 1 of a worksheet as the subject mapping. The layout gives the column
 * range and readSubjectCaptions collects the texts. Every length is checked before
 * saveSubsRelation is called, so a refused sheet writes nothing.
 */
#include "ImportEntry.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetCheck.h"

#include "core/TextRoutines.h"

namespace {
// Size of tSubsRelation's text fields.
constexpr int kCaptionSize = 20;
} // namespace

QStringList readSubjectCaptions(const Sheet &sheet, int lastCol, int firstCol)
{
    QStringList captions;
    for (int col = firstCol; col <= lastCol; ++col)
        captions << sheet.cell(1, col).text();
    return captions;
}

QStringList storeSubjectMapping(const WorkbookReader &book, const QString &sheetName, const ImportLayout &layout)
{
    if (!book.hasSheet(sheetName))
        throw ExchangeError(QStringLiteral("Excel文件“%1”中没有工作表“%2”。").arg(book.path(), sheetName));
    const Sheet sheet = book.sheet(sheetName);
    const QStringList captions =
        readSubjectCaptions(sheet, layout.lastCaptionIn(sheet.colCount()), layout.firstCaption);
    // Empty cells keep their place in the list, so the index still leads back to the sheet: with
    // firstCaption 9, captions[2] came from column 11.
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i].size() > kCaptionSize)
            throw ExchangeError(
                QStringLiteral("工作表“%1”第1行%2列的列标题“%3”超过%4个字符，不能作为科目名称，请改短后再导入。")
                    .arg(sheetName, columnName(layout.firstCaption + i), shortText(captions[i]),
                         QString::number(kCaptionSize)));
    }
    saveSubsRelation(captions);
    return captions;
}
