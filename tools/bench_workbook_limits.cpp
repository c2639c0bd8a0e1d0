// Time and peak memory of reading workbooks made to exhaust the readers, and
// of the largest real ones: each file is read by a child process of its own
// (this program run with --read), so that its peak memory is its own. A
// hostile file must be refused, and any file read or refused, within about
// 1 GB and 10 seconds.
//
//   bench_workbook_limits            all cases
//   bench_workbook_limits --read F   reads F, prints the outcome
#include "platform/workbook/WorkbookLimits.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <zip.h>

// POSIX leaves this declaration to the program; measure() passes it on so that the child gets the
// same environment.
extern char **environ;

namespace {

const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Ends in a slash so that a relationship's type name can be appended; writePackage() chops the
// slash off to get the namespace of the r: prefix.
const QByteArray kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The child's half of a measurement. A refusal returns 0 just as a successful read does, so
// measure() reports a failure only when the child crashes, is killed or ends with another error.
// The last line is left open for the parent to append the times.
int readFile(const QString &path)
{
    try {
        const WorkbookReader book = WorkbookReader::open(path);
        qint64 cells = 0;
        for (int i = 0; i < book.sheetNames().size(); ++i)
            cells += book.sheet(i).cellCount();
        std::printf("read, %lld cells", qlonglong(cells));
    } catch (const WorkbookError &e) {
        std::printf("refused: %s", e.cause().left(40).toUtf8().constData());
    }
    // The peak of this process alone: wait4() would also count the memory
    // of the parent that started it.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // A line such as "VmHWM: 204800 kB" loses its label and the 3 characters " kB", and 204800 /
    // 1024 prints as 200.0 MiB. The value is a high-water mark, so it still covers the workbook
    // already freed above.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("\n%58s peak %.1f MiB", "", line.mid(6).trimmed().chopped(3).toDouble() / 1024.0);
    return 0;
}

void writeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &[name, data] : parts) {
        // The final 0 tells libzip not to free the buffer, which it does not copy either: parts
        // must stay alive and unchanged until zip_close().
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
    }
    // Compression and writing happen in zip_close(). A failure is printed but not passed to the
    // caller.
    if (!za || zip_close(za) != 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A package with one sheet; workbookInside goes into <workbook> after the
// sheet list, strings (when not null) form the shared string table.
void writePackage(const QString &path, const QByteArray &sheetData, const QByteArray &workbookInside = {},
                  const QByteArray &strings = QByteArray())
{
    // The relationships name t.xml in every package, though the part itself is added only when
    // strings are given.
    std::vector<std::pair<QByteArray, QByteArray>> parts{
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"r\" Type=\"" + kRelType + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelType.chopped(1) +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets>" + workbookInside +
                                "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"s1\" Type=\"" + kRelType + "worksheet\" Target=\"s.xml\"/>"
         "<Relationship Id=\"ss\" Type=\"" + kRelType + "sharedStrings\" Target=\"t.xml\"/></Relationships>"},
        {"xl/s.xml", "<worksheet xmlns=\"" + kMainNs + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // Null, not empty, means no table: an empty but non-null array would still write an <sst>
    // without entries.
    if (!strings.isNull())
        parts.emplace_back("xl/t.xml", "<sst xmlns=\"" + kMainNs + "\">" + strings + "</sst>");
    writeZip(path, parts);
}

// The file is made when make is called, so listing the cases costs next to nothing.
struct Case {
    const char *what;
    std::function<void(const QString &)> make;
};

// Runs this program with --read path; prints time and the child's peak memory.
void measure(const char *self, const QString &path, const char *what)
{
    std::printf("%s (%.1f MB file)\n%58s ", what, QFile(path).size() / 1048576.0, "");
    // The child writes to the same stdout. Without the flush, a buffered heading could appear
    // after the child's result.
    std::fflush(stdout);
    // argv keeps a bare pointer into this array, so it has to live until the child is started.
    const QByteArray file = QFile::encodeName(path);
    char *argv[] = {const_cast<char *>("bench_workbook_limits"), const_cast<char *>("--read"), const_cast<char *>(file.constData()),
                    nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawn() returns the error number itself and does not signal failure with -1.
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) {
        std::printf("cannot start\n");
        return;
    }
    int status = 0;
    rusage usage{};
    // Fills usage for this one child, so processor time does not add up from case to case.
    wait4(pid, &status, 0, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
    std::printf(", %.2f s (%.2f s of processor time)%s\n", timer.nsecsElapsed() / 1e9, cpu,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (failed)");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Tested before any case is built; otherwise the child would start the whole benchmark again
    // instead of reading its file.
    if (argc == 3 && qstrcmp(argv[1], "--read") == 0)
        return readFile(QString::fromLocal8Bit(argv[2]));

    using namespace WorkbookLimits;
    // Most sizes are derived from WorkbookLimits, so these cases move with the limits. The first
    // is fixed: 125 million times the 4 bytes of <a/> is 500 MB of XML, which compresses to a
    // small file.
    const std::vector<Case> cases{
        {"workbook.xml of 125 million empty elements",
         [](const QString &p) { writePackage(p, {}, QByteArray("<a/>").repeated(125000000)); }},
        {"workbook.xml of 250,000 empty elements (under the limits)",
         [](const QString &p) { writePackage(p, {}, QByteArray("<a/>").repeated(250000)); }},
        {"one shared string of 1 GB",
         [](const QString &p) {
             // The single cell refers to string 0, so the huge string is one the sheet really
             // uses.
             writePackage(p, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {},
                          "<si><t>" + QByteArray(1 << 30, 'x') + "</t></si>");
         }},
        {"shared strings at their limits (count and length)",
         [](const QString &p) {
             // One character below the average the two limits allow, so the count reaches its
             // limit while the total length stays under its own. With limits of 1,000 characters
             // and 100 strings, each would get 9, 900 in all.
             const QByteArray one = "<si><t>" + QByteArray(int(kSharedTextChars / kSharedStrings) - 1, 'x') + "</t></si>";
             writePackage(p, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {},
                          one.repeated(int(kSharedStrings)));
         }},
        {"a sheet of empty elements up to the element limit",
         [](const QString &p) {
             const QByteArray row = "<row>" + QByteArray("<x/>").repeated(250000) + "</row>";
             // A row counts 250,001 elements, itself included. Leaving one row out makes room for
             // <worksheet> and <sheetData>.
             writePackage(p, row.repeated(int(kStreamedPartElements / 250001) - 1));
         }},
        {"a sheet of empty elements past the element limit",
         [](const QString &p) {
             const QByteArray row = "<row>" + QByteArray("<x/>").repeated(250000) + "</row>";
             // Sized by the byte limit instead: a row is 1,000,011 bytes, and one row less leaves
             // room for the enclosing tags. The element limit is met first only while the byte
             // limit allows clearly more than 4 bytes per permitted element.
             writePackage(p, row.repeated(int(kStreamedPartBytes / row.size()) - 1));
         }},
        {"a sheet of number cells up to the cell limit",
         [](const QString &p) {
             QByteArray row = "<row>";
             for (int c = 1; c <= 100; ++c)
                 row += "<c><v>" + QByteArray::number(c) + "</v></c>";
             row += "</row>";
             // Lands exactly on the limit when kSheetCells is a multiple of 100, otherwise just
             // below it.
             writePackage(p, row.repeated(int(kSheetCells / 100)));
         }},
        {"a sheet of number cells past the cell limit",
         [](const QString &p) {
             QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(100) + "</row>";
             // The division rounds down, so one row more always exceeds the limit, by 100 cells at
             // most.
             writePackage(p, row.repeated(int(kSheetCells / 100) + 1));
         }},
        {"a sheet of long inline texts up to the text limit",
         [](const QString &p) {
             const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + QByteArray(32000, 'x') + "</t></is></c>";
             // Ten cells of 32,000 characters make 320,000 per row, the divisor here. Being
             // inline, the texts do not pass through the shared string table.
             writePackage(p, ("<row>" + cell.repeated(10) + "</row>").repeated(int(kSheetTextChars / 320000)));
         }},
        {"a sheet of long inline texts past the text limit",
         [](const QString &p) {
             const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + QByteArray(32000, 'x') + "</t></is></c>";
             writePackage(p, ("<row>" + cell.repeated(10) + "</row>").repeated(int(kSheetTextChars / 320000) + 1));
         }},
        {"100,000 rows x 10 columns as the program writes them",
         [](const QString &p) {
             WorkbookWriter w(p);
             for (int r = 1; r <= 100000; ++r) {
                 w.setNumber(r, 1, r % 60 + 1);
                 w.setNumber(r, 2, r % 50 + 1);
                 // Padded to eight digits and stored as text: row 42 gives 00000042. This column
                 // and the next differ in every row, while the one after them alternates between
                 // two values.
                 w.setText(r, 3, QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')));
                 w.setText(r, 4, QStringLiteral("学生%1").arg(r));
                 w.setText(r, 5, r % 2 ? QStringLiteral("男") : QStringLiteral("女"));
                 for (int c = 6; c <= 10; ++c)
                     w.setNumber(r, c, (r * c) % 150 + 0.5);
             }
             w.save();
         }},
    };
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("case%1.xlsx").arg(i));
        // One file at a time: it is made, measured and removed before the next, so the large cases
        // never lie on disk together.
        cases[i].make(path);
        // On Linux this link leads to the running program, wherever it was started from.
        measure("/proc/self/exe", path, cases[i].what);
        QFile::remove(path);
    }
    return 0;
}
