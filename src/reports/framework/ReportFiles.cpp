/*
 * Supplies the filter strings of the save dialogs and turns a dialog's answer into a format and a
 * file name. The position picked in the saveAs() list selects the format in saveAsTarget(), and
 * the format then decides how the name is completed.
 */
#include "ReportFiles.h"

#include "platform/workbook/WorkbookWriter.h"

#include <QFileInfo>

namespace ReportFilters {
QString excel()
{
    return QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*");
}
QString web()
{
    return QStringLiteral("web 页(*.htm)|*.htm|web 页(*.html)|*.html|所有文件(*.*)|*.*");
}
// The order of the entries is a contract: saveAsTarget() switches on their position, counted from
// 1, so moving or adding one here means renumbering its cases.
QString saveAs()
{
    return QStringLiteral("Excel文件(*.xlsx)|*.xlsx|web 页(*.htm)|*.htm|PDF文件(*.PDF)|*.PDF|"
                          "rtf文件(*.rtf)|*.rtf|Text文件(*.txt)|*.txt|所有文件(*.*)|*.*");
}
QString word()
{
    return QStringLiteral("Word文件(*.docx)|*.docx|所有文件(*.*)|*.*");
}
} // namespace ReportFilters

namespace {

// The name's own suffix, lower-cased; a dot in a folder name is no suffix.
QString suffixOf(const QString &name)
{
    return QFileInfo(name).suffix().toLower();
}

// Any suffix counts, not just the wanted one: "marks.v2" stays as it is, while "marks" and
// "marks." both become "marks.pdf" for "pdf".
QString withSuffix(const QString &name, const QString &suffix)
{
    if (suffixOf(name).isEmpty())
        return name.endsWith(QLatin1Char('.')) ? name + suffix : name + QLatin1Char('.') + suffix;
    return name;
}

} // namespace

SaveAsTarget saveAsTarget(int filterPosition, const QString &chosen)
{
    // Stands for position 1, for a position outside the list, and for a suffix that case 6 does
    // not recognise.
    CanvasFormat format = CanvasFormat::Xlsx;
    switch (filterPosition) {
    case 2: format = CanvasFormat::Html; break;
    case 3: format = CanvasFormat::Pdf; break;
    case 4: format = CanvasFormat::Rtf; break;
    case 5: format = CanvasFormat::Text; break;
    case 6: {
        const QString s = suffixOf(chosen);
        if (s == QStringLiteral("htm") || s == QStringLiteral("html"))
            format = CanvasFormat::Html;
        else if (s == QStringLiteral("pdf"))
            format = CanvasFormat::Pdf;
        else if (s == QStringLiteral("rtf"))
            format = CanvasFormat::Rtf;
        else if (s == QStringLiteral("txt"))
            format = CanvasFormat::Text;
        break;
    }
    default: break;
    }
    switch (format) {
    case CanvasFormat::Xlsx: return {format, workbookTargetPath(chosen)};
    case CanvasFormat::Html: return {format, webPageFileFor(chosen)};
    case CanvasFormat::Pdf: return {format, withSuffix(chosen, QStringLiteral("pdf"))};
    case CanvasFormat::Rtf: return {format, withSuffix(chosen, QStringLiteral("rtf"))};
    case CanvasFormat::Text: return {format, withSuffix(chosen, QStringLiteral("txt"))};
    case CanvasFormat::Png: break;
    }
    return {format, chosen};
}

QString cannotOpenText(const QString &file, const QString &application)
{
    // The file name is joined on after arg(), so a "%1" within it is not taken for the
    // placeholder.
    return QStringLiteral("问题可能由于: \n1.未安装%1程序,现在无法打开文件.\n2.").arg(application) + file
         + QStringLiteral("\n文件被其他程序打开,请先关闭其他程序.");
}
