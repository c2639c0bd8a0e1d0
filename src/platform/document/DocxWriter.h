#pragma once

// Writes word-processor documents (.docx): paragraphs of runs, each run
// with its font, size, weight, style and colour, and tables (DocTable.h),
// on pages of a given size and margins.
//
//   DocxWriter doc;
//   doc.setPage(DocPage::a4());
//   doc.addParagraph(QStringLiteral("成绩统计"), DocFont{QStringLiteral("黑体"), 16, true}, DocAlign::Center);
//   doc.addParagraph({DocRun{QStringLiteral("注意："), {QStringLiteral("宋体"), 10.5, true}},
//                     DocRun{QStringLiteral("先导出备份。"), {}}});
//   QString written = doc.save(path);
//
// Font names stay as the user knows them (宋体, 黑体); the document names
// them for both Latin and Chinese text.

#include "DocumentError.h"

#include <QString>
#include <memory>
#include <vector>

class DocTable;

struct DocFont {
    QString name;     // empty: the document's default font
    double size = 0;  // points, halves allowed (10.5); 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    QString color = QString(); // "RRGGBB"; empty: automatic

    bool operator==(const DocFont &) const = default;
};

struct DocRun {
    QString text; // a line feed breaks the line, a tab is a tab
    DocFont font;
};

enum class DocAlign { Left, Center, Right, Justify };

// A page in centimetres: the full sheet, turned for landscape.
struct DocPage {
    double widthCm = 21.0, heightCm = 29.7;
    bool landscape = false;
    double leftCm = 3.17, rightCm = 3.17, topCm = 2.54, bottomCm = 2.54;

    static DocPage a4() { return {}; }
    bool operator==(const DocPage &) const = default;
};

class DocxWriter {
public:
    DocxWriter();

    // The document's default font for runs that name none.
    void setDefaultFont(const DocFont &font);
    void setPage(const DocPage &page);

    void addParagraph(const QString &text, const DocFont &font = {}, DocAlign align = DocAlign::Left);
    void addParagraph(const std::vector<DocRun> &runs, DocAlign align = DocAlign::Left);
    void addPageBreak();
    // A table after what is there; paragraphs added later follow it.
    void addTable(const DocTable &table);
    // The width between the margins, in centimetres: what a new table
    // shares among its columns.
    double textWidthCm() const;

    // Writes the file once and returns the path written: a name without the
    // suffix .docx gets it (a ".doc" becomes ".docx"). The file is built
    // beside the target and put in place when complete. Throws
    // DocumentError.
    QString save(const QString &path) const;

    // The main part's XML, for the tests of its text.
    QByteArray documentXml() const;

private:
    struct Paragraph {
        std::vector<DocRun> runs;
        DocAlign align = DocAlign::Left;
        bool pageBreak = false;
        std::shared_ptr<const DocTable> table; // a table in place of the paragraph
    };
    DocFont m_default{QStringLiteral("宋体"), 10.5};
    DocPage m_page;
    std::vector<Paragraph> m_paragraphs;
};

// The path a document chosen as path is written to (see save()).
QString documentTargetPath(const QString &path);
