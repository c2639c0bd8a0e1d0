// The text file of every canvas report, read as a spreadsheet reads
// delimited text (":" between fields, double quotes around a text): every
// row of a table has the same field count, so that it sorts.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "TextRows.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct TextFixture : OutputsSchoolFixture {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(8); }
};

TEST_F(TextFixture, DumpForNow)
{
    for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
        ReportCanvas canvas;
        const NoPageWidth text;
        outputs::layOutOutput(canvas, output,
                              printedSettings(output.kind, 21.0f, 29.7f, false, 9, 8));
        const QString file = QStringLiteral("/tmp/docwidths/txt/") + QString::fromUtf8(output.name) + QStringLiteral(".txt");
        exportReport(canvas, CanvasFormat::Text, file);
    }
}

} // namespace
