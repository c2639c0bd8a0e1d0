// Writes the help documents of the program folder from their text sources:
//   make_help <sources folder> <program folder>
// Each "<name>.txt" becomes "<name>.docx", each "<name>.tsv" "<name>.xlsx".
//
// A .txt source: "# " a title, "## " a heading, "- " an item of a list;
// other lines that follow one another make one paragraph; an empty line
// ends it. A .tsv source: one row a line, cells separated by tabs, the
// first line the captions.

#include "platform/document/DocxWriter.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Turns each text source in one folder into a Word document or an Excel workbook of the same base
// name in another. main picks the writer by suffix, and both writers get their text from
// readLines, fill a writer object row by row or paragraph by paragraph, and save it at the end. A
// failure thrown on the way ends the whole run, so files after it are not written, while those
// already saved stay.
const DocFont kTitle{QStringLiteral("黑体"), 18, true};
const DocFont kHeading{QStringLiteral("黑体"), 14, true};
const DocFont kBody{QStringLiteral("宋体"), 10.5, false};

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Dropping every carriage return makes Windows and Unix line ends read alike. Text that ends
    // in a line break yields one last empty string, which both callers tolerate.
    return QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n');
}

QString writeDocument(const QString &source, const QString &target)
{
    DocxWriter doc;
    doc.setDefaultFont(kBody);
    doc.setPage(DocPage::a4());
    QString paragraph;
    // Does nothing when no text is gathered, so several empty lines in a row add no empty
    // paragraphs.
    auto flush = [&] {
        if (!paragraph.isEmpty())
            doc.addParagraph(paragraph, kBody, DocAlign::Justify);
        paragraph.clear();
    };
    for (const QString &raw : readLines(source)) {
        // Trimming lets indented markers count, but a bare "#" or "-" loses its space and is taken
        // as body text.
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QStringLiteral("## "))) {
            flush();
            doc.addParagraph(line.mid(3), kHeading);
        } else if (line.startsWith(QStringLiteral("# "))) {
            flush();
            doc.addParagraph(line.mid(2), kTitle, DocAlign::Center);
        } else if (line.startsWith(QStringLiteral("- "))) {
            flush();
            doc.addParagraph(QStringLiteral("• ") + line.mid(2), kBody);
        } else {
            // Lines are joined with no space between them.
            paragraph += line;
        }
    }
    // Needed for a last paragraph that no empty line follows.
    flush();
    return doc.save(target);
}

QString writeWorkbook(const QString &source, const QString &target)
{
    WorkbookWriter book(target, WorkbookTarget::Replace);
    book.addSheet(QStringLiteral("说明"));
    CellStyle caption;
    caption.bold = true;
    caption.setBorders();
    caption.fillColor = 0xDDE5EE;
    CellStyle cell;
    cell.wrap = true;
    cell.vAlign = CellStyle::VAlign::Top;
    cell.setBorders();
    int row = 0;
    std::vector<int> widths;
    for (const QString &line : readLines(source)) {
        if (line.trimmed().isEmpty())
            continue;
        // Counts only rows kept, from 1, so empty lines leave no gap and the captions are the
        // first line with text.
        ++row;
        const QStringList cells = line.split(u'\t');
        for (int c = 0; c < cells.size(); ++c) {
            book.setText(row, c + 1, cells[c]);
            book.setStyle(row, c + 1, row == 1 ? caption : cell);
            // c rises by one from 0, so one push is enough before widths[c] is used.
            if (int(widths.size()) <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], int(cells[c].size()));
        }
    }
    // Two units a character plus 2, held within 10 to 60: 3 characters give 8, raised to 10; 12
    // give 26; 40 give 82, cut to 60.
    for (size_t c = 0; c < widths.size(); ++c)
        book.setColumnWidth(int(c) + 1, std::min(60, std::max(10, widths[c] * 2 + 2)));
    return book.save();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_help <sources folder> <program folder>\n");
        return 2;
    }
    const QDir sources(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    try {
        for (const QFileInfo &f : sources.entryInfoList({QStringLiteral("*.txt"), QStringLiteral("*.tsv")}, QDir::Files)) {
            const bool sheet = f.suffix() == QStringLiteral("tsv");
            const QString target =
                out.filePath(f.completeBaseName() + (sheet ? QStringLiteral(".xlsx") : QStringLiteral(".docx")));
            const QString written = sheet ? writeWorkbook(f.filePath(), target) : writeDocument(f.filePath(), target);
            std::printf("%s\n", written.toLocal8Bit().constData());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_help: %s\n", e.what());
        return 1;
    }
    return 0;
}
