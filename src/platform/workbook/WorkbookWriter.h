#pragma once

#include "WorkbookError.h"
#include "platform/files/FileBeside.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// A colour as 0xRRGGBB.
using CellColor = std::optional<quint32>;

// One side of a cell's border. The styles are the spreadsheet's own.
struct CellBorder {
    enum class Style { None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair, MediumDashed };
    Style style = Style::None;
    CellColor color; // none: automatic (black)

    bool operator==(const CellBorder &) const = default;
};

// How a written cell looks. The defaults leave the cell as the workbook's
// default style has it.
struct CellStyle {
    enum class HAlign { General, Left, Center, Right };
    enum class VAlign { Bottom, Center, Top };

    QString numberFormat; // "0.0", "0####", "yyyy-mm-dd"; empty: General
    QString fontName;     // empty: the workbook's default font
    double fontSize = 0;  // points; 0: the default size
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    bool underline = false;
    bool strikeout = false;
    CellColor fontColor; // none: automatic
    CellColor fillColor; // none: no fill; otherwise a solid fill
    CellBorder top, bottom, left, right;

    // The same border on all four sides; a thin automatic line by default.
    void setBorders(const CellBorder &border = {CellBorder::Style::Thin, {}})
    {
        top = bottom = left = right = border;
    }
    bool isDefault() const { return *this == CellStyle(); }
    bool operator==(const CellStyle &) const = default;
};

// How a sheet prints.
struct SheetPageSetup {
    enum class Orientation { Default, Portrait, Landscape };

    // The spreadsheet's paper code (9 A4, 8 A3, 13 B5, 1 Letter ...);
    // 0: the printer's default.
    int paperSize = 0;
    Orientation orientation = Orientation::Default;
    // Inches, as the file keeps them; negative: the spreadsheet's default.
    double leftMargin = -1, rightMargin = -1, topMargin = -1, bottomMargin = -1;
    // Scaled to fit fitWidth pages across and fitHeight down (0: as many
    // as it takes).
    bool fitToPages = false;
    int fitWidth = 1, fitHeight = 1;

    void setMarginsCm(double left, double right, double top, double bottom)
    {
        leftMargin = left / 2.54;
        rightMargin = right / 2.54;
        topMargin = top / 2.54;
        bottomMargin = bottom / 2.54;
    }
    bool operator==(const SheetPageSetup &) const = default;
};

// What a writer does with its path.
enum class WorkbookTarget {
    // The suffix rules below; an existing .xlsx receives new sheets. A file
    // there that takes no sheets is refused, unless the user agreed to
    // replace it (agreeToReplace): then a new workbook takes its place.
    AddSheets,
    // Exactly the path given, a new workbook in place of any file there
    // (an export that the user chose to replace).
    Replace,
};

// Writes a workbook: a new one, or a new sheet added to an existing .xlsx.
//
// The target (WorkbookTarget::AddSheets) follows the file name's own suffix:
//   "x.xlsx"           written as it is; when it exists, the new sheets are
//                      added to it and everything already in it is kept
//                      byte for byte (only the workbook's sheet list, its
//                      relationships, the content types and, when a new
//                      cell needs a style, the style table change)
//   "x.xls"            an .xls file cannot be written: the workbook goes to
//                      "x.xlsx" beside it (added to that file if it exists)
//                      and the .xls is left untouched
//   "x" or "x.other"   gets ".xlsx" appended
// targetPath() and save() tell the path actually written.
//
// Sheet names: a name that a spreadsheet refuses (empty, over 31
// characters, one of : \ / ? * [ ], an apostrophe at either end, "History")
// is refused with WorkbookError; a name already in the workbook is made
// unique as "name (2)", "name (3)" ... ; no name gives "Sheet<n>".
//
// Cells are addressed from 1 (row 1, column 1 is A1). Identifiers such as
// student numbers and admission numbers must be written with setText(), so
// that leading zeros survive; setCell() writes a QString as text too.
//
// The last sheet added is the one the workbook opens on, also in an
// existing workbook.
//
// Nothing is written before save(), which writes beside the target and
// puts the file in place only when complete. Failures throw WorkbookError,
// naming the cause: a file held open by a spreadsheet program, a folder
// that cannot be written, an existing file that is not a workbook.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString &path, WorkbookTarget how = WorkbookTarget::AddSheets);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Where save() will write (see the suffix rules above).
    const QString &targetPath() const { return m_target; }
    // True when the target exists and receives new sheets.
    bool extendsExisting() const { return m_extends; }
    // The sheets already in the target (empty for a new workbook).
    const QStringList &existingSheetNames() const { return m_existing; }

    // Starts a new sheet and makes it the current one; returns its name
    // (made unique, see above). The cell calls below use the current sheet;
    // the first of them adds "Sheet<n>" when no sheet was added yet.
    QString addSheet(const QString &name = QString());
    QString currentSheetName() const;

    // QString: text; bool: TRUE/FALSE; any number: number; QDate or
    // QDateTime: the date's serial number, shown as a date unless a number
    // format was set; an invalid or null QVariant clears the cell.
    void setCell(int row, int col, const QVariant &value);
    // Text as it is, also when it looks like a number ("007", "20240101").
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);
    void setBoolean(int row, int col, bool value);
    void clearCell(int row, int col);

    void setNumberFormat(int row, int col, const QString &format);
    void setBold(int row, int col, bool bold = true);
    void setFont(int row, int col, const QString &name, double pointSize, bool bold = false);
    void setStyle(int row, int col, const CellStyle &style);
    // Applies style to every cell of the rectangle.
    void setRangeStyle(int firstRow, int firstCol, int lastRow, int lastCol, const CellStyle &style);

    // Merges the rectangle; the top-left cell's value and style stand for
    // it, as in the spreadsheet (values of the other cells are dropped).
    // Overlapping merges are refused.
    void merge(int firstRow, int firstCol, int lastRow, int lastCol);
    // Width in characters of the default font, as the spreadsheet counts it.
    void setColumnWidth(int col, double width);
    // Height in points (0 to 409).
    void setRowHeight(int row, double points);
    // How the current sheet prints.
    void setPageSetup(const SheetPageSetup &setup);

    // Writes the file once; returns the path written.
    QString save();

    // What save() writes, also used by the two back ends.
    struct CellData {
        enum class Kind { Empty, Number, Text, Boolean } kind = Kind::Empty;
        double number = 0;
        QString text;
        int style = 0; // index into styles(); 0 is the default style
    };
    struct Merge {
        int firstRow, firstCol, lastRow, lastCol;
    };
    struct CellEntry {
        int col;
        CellData data;
    };
    struct SheetModel {
        QString name;
        std::vector<std::vector<CellEntry>> rows; // [row - 1], by column
        std::vector<Merge> merges;
        // The merges over each row, by index into merges: an overlap is
        // looked for among those of the new merge's rows only.
        std::unordered_map<int, std::vector<size_t>> mergesByRow;
        std::vector<std::pair<int, double>> widths; // column, width
        std::map<int, double> heights;              // row, points
        SheetPageSetup page;
    };
    const std::vector<SheetModel> &sheets() const { return m_sheets; }
    const std::vector<CellStyle> &styles() const { return m_styles; }

private:
    SheetModel &current();
    CellData &cellAt(int row, int col);
    void checkPlace(int row, int col) const;
    int styleIndex(const CellStyle &style);
    void prepareMerges();

    QString m_target;
    WorkbookTarget m_how;
    bool m_extends = false;
    bool m_saved = false;
    QStringList m_existing;
    std::vector<SheetModel> m_sheets;
    std::vector<CellStyle> m_styles{CellStyle()};
    // The styles by a hash of their fields: a sheet of a grade sets hundreds
    // of thousands of cells' styles.
    std::unordered_multimap<size_t, int> m_styleIndex;
};

// Why the file at path cannot be written now, in words for the user: it is
// open in a spreadsheet program (whose lock file stands beside it). Empty
// when nothing holds it.
QString fileHeldBy(const QString &path);

// Resolves the target of a workbook chosen as path (see WorkbookWriter).
QString workbookTargetPath(const QString &path);

// Whether the file at path is a workbook new sheets can be added to.
bool takesSheets(const QString &path);

// The user's yes to replacing the file at target, which takes no sheets: the
// next writer of target (WorkbookTarget::AddSheets) puts a new workbook in
// its place, if the file is still as it was when asked. Only the latest yes
// counts; an empty target withdraws it. The save dialog of workbooks asks
// and gives it.
void agreeToReplace(const QString &target);

// The two ways of writing the sheets, each building the file beside target,
// putting it in place when complete and throwing WorkbookError naming target
// on failure: a new workbook (atTarget: whether a file already at target
// may be replaced), or the sheets added to the workbook at target.
void writeNewWorkbook(const WorkbookWriter &book, const QString &target, AtTarget atTarget);
void appendSheetsToWorkbook(const WorkbookWriter &book, const QString &target);
// The names of all sheets of an existing .xlsx (worksheets and chart sheets),
// checked to be a package that sheets can be added to.
QStringList existingWorkbookSheetNames(const QString &target);
