/*
 * Gives the canvas tests their application, a way to keep what they drew, a runner for outside
 * tools and one standard report. A test gets the application first, lets buildFixture lay out a
 * ReportCanvas and load its rows, then calls run() itself and hands the pages to an exporter. The
 * fixture stops short of run() so that a test can still add controls or change the page. Export
 * tests compare its captions, figures and positions literally, so a change to the fixture changes
 * what they must expect.
 */
#pragma once

#include "ProcessRun.h"
#include "platform/canvas/PaperTable.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportKinds.h"

#include "QtApp.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// The preview needs widgets; everything else only a GUI application. The
// off-screen platform gets the school laptop's screen, 1366 × 768, so that
// the preview's size is tried where it is tight.
inline QApplication &canvasApp()
{
    // Qt reads QT_QPA_PLATFORM when the application is built, so the screen can be set only before
    // that. Another platform, or a value that already carries options, is left as it is.
    if (!QCoreApplication::instance() && qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        // Static, so that the folder and the configuration in it outlast this call instead of
        // being deleted on return.
        static QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768}]})");
            // Closing writes out the buffered text before the platform plugin reads the file. If
            // the file could not be opened, the variable keeps its plain value and the default
            // screen is used.
            f.close();
            qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + config).toUtf8());
        }
    }
    return qtApp();
}

// Where a person can look at what the tests drew: $CANVAS_SHOTS, when set.
inline void keepShot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("CANVAS_SHOTS");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name));
}

inline void keepFile(const QString &path, const QString &name)
{
    const QString dir = qEnvironmentVariable("CANVAS_SHOTS");
    if (!dir.isEmpty()) {
        // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
        QFile::remove(QDir(dir).filePath(name));
        QFile::copy(path, QDir(dir).filePath(name));
    }
}

// Returns standard output alone. The exit code and standard error are not handed on, so a caller
// has to judge by the text it gets.
inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A small score list that uses every kind of control: titles in the page
// header (a bold 黑体 title, an opaque label, an italic underlined 楷体
// subtitle, the date, a two-line caption), bound fields with a column the rows
// lack, solid, dotted and dashed lines, a plain and a rounded rectangle, an
// opaque shape, a clipped label, a word-wrapped footnote and the page numbers.
inline const QStringList kFixtureColumns = {QStringLiteral("班级"), QStringLiteral("姓名"), QStringLiteral("语文"),
                                            QStringLiteral("数学"), QStringLiteral("总分")};

inline void buildFixture(ReportCanvas &rpt, int rows = 6)
{
    // Set up before PrintWidth is read, as the columns are measured from it: 21 cm less two
    // margins of 1.5 leaves 18 cm, about 10205 twips, or 2041 for each of the five columns.
    iniRptViewer(rpt, {.kind = 3, .caption = {}, .paperWidth = 21.0f, .paperHeight = 29.7f, .leftMargin = 1.5f,
                       .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = 1,
                       .landscape = false, .paperCode = 9, .bin = 7});
    // A fixed day, so that the printed date is the same whenever the tests run.
    rpt.setToday(QDate(2008, 3, 5));
    const double pw = rpt.PrintWidth; // 18 cm
    const double col = pw / 5;

    CanvasSection &head = rpt.PageHeader();
    // Exactly the bottom of the column captions: 940 + 460.
    head.Height = 1400;
    CanvasLabel &title = head.addLabel(QStringLiteral("lblTitle"));
    title.Caption = QStringLiteral("示范中学高二成绩明细表");
    title.Left = 0;
    title.Top = 0;
    title.Width = pw;
    title.Height = 520;
    title.Alignment = CanvasAlign::Center;
    title.VerticalAlignment = CanvasVAlign::Middle;
    title.Font.Name = QStringLiteral("黑体");
    title.Font.Size = 18;
    title.Font.Bold = true;

    // Subtitle, badge and date share one top and height, so the text export reads them as one row
    // of three fields.
    CanvasLabel &sub = head.addLabel(QStringLiteral("lblSub"));
    sub.Caption = QStringLiteral("2008-2009学年 第一学期 期中");
    sub.Left = 0;
    sub.Top = 560;
    sub.Width = 4000;
    sub.Height = 300;
    sub.Font.Name = QStringLiteral("楷体_GB2312");
    sub.Font.Size = 10.5;
    sub.Font.Italic = true;
    sub.Font.Underline = true;

    CanvasLabel &badge = head.addLabel(QStringLiteral("lblBadge"));
    badge.Caption = QStringLiteral("内部");
    badge.Left = 4300;
    badge.Top = 560;
    badge.Width = 800;
    badge.Height = 300;
    badge.BackStyle = CanvasBackStyle::Opaque;
    badge.BackColor = QColor(0x99, 0xcc, 0xff);
    badge.ForeColor = QColor(0xcc, 0, 0);
    badge.Alignment = CanvasAlign::Center;
    badge.VerticalAlignment = CanvasVAlign::Middle;

    // The header brings this field with it. Other tests ask for it as "fldDate", so the lookup
    // must ignore case; the result is used unchecked.
    CanvasField *date = head.field(QStringLiteral("FLDDATE"));
    date->Alignment = CanvasAlign::Right;
    date->VerticalAlignment = CanvasVAlign::Middle;
    // Uses the width the field already has, to end it at the right edge; a later change of Width
    // would need Left worked out again.
    date->Left = pw - date->Width;
    date->Top = 560;
    date->Height = 300;

    for (int i = 0; i < kFixtureColumns.size(); ++i) {
        CanvasLabel &cap = head.addLabel();
        // The last caption carries a line break of its own, so the exports show whether they keep
        // it as two lines or join it to 总分.
        cap.Caption = i == 4 ? QStringLiteral("总\r\n分") : kFixtureColumns.at(i);
        cap.Left = i * col;
        cap.Top = 940;
        cap.Width = col;
        cap.Height = 460;
        cap.Alignment = CanvasAlign::Center;
        cap.VerticalAlignment = CanvasVAlign::Middle;
        cap.Font.Bold = true;
    }
    CanvasLine &rule = head.addLine(QStringLiteral("lneHead"));
    rule.X1 = 0;
    rule.X2 = pw;
    rule.Y1 = rule.Y2 = 930;
    rule.LineWeight = 2;

    CanvasSection &detail = rpt.Detail();
    // The fields take 40 to 340 of this height, while the upright lines below run the full 0 to
    // 360 and so meet from row to row.
    detail.Height = 360;
    for (int i = 0; i < kFixtureColumns.size(); ++i) {
        CanvasField &f = detail.addField();
        f.DataField = kFixtureColumns.at(i);
        f.Left = i * col;
        f.Top = 40;
        f.Width = col;
        f.Height = 300;
        f.Alignment = i < 2 ? CanvasAlign::Left : CanvasAlign::Right;
        f.VerticalAlignment = CanvasVAlign::Middle;
    }
    // Lies over the first column but names a column that setRows is not given, so it must print
    // nothing and leave the class name alone.
    CanvasField &missing = detail.addField(QStringLiteral("fldNote"));
    missing.DataField = QStringLiteral("备注");
    missing.Left = 0;
    missing.Top = 40;
    missing.Width = 600;
    missing.Height = 300;
    CanvasLine &under = detail.addLine();
    under.X1 = 0;
    under.X2 = pw;
    under.Y1 = under.Y2 = 0;
    under.LineStyle = CanvasLineStyle::Dot;
    // Starts at 1 to rule only between columns: four lines, the second of them dashed.
    for (int i = 1; i < kFixtureColumns.size(); ++i) {
        CanvasLine &v = detail.addLine();
        v.X1 = v.X2 = i * col;
        v.Y1 = 0;
        v.Y2 = 360;
        v.LineStyle = i == 2 ? CanvasLineStyle::Dash : CanvasLineStyle::Solid;
    }

    std::vector<QVariantList> data;
    const char16_t *names[] = {u"张三", u"李四", u"王五", u"赵六", u"钱七", u"孙八", u"周九", u"吴十"};
    for (int r = 0; r < rows; ++r) {
        // One mark rises as the other falls, so every total is 170.5 (80.5 + 90, then 81.5 + 89),
        // which tests can count. Halves are exact in a float, so the casts lose nothing. Names
        // repeat after eight rows and classes alternate.
        const double chinese = 80.5 + r;
        const int maths = 90 - r;
        data.push_back({QStringLiteral("高二(%1)班").arg(r % 2 + 1), QString::fromUtf16(names[r % 8]),
                        double(float(chinese)), maths, double(float(chinese + maths))});
    }
    // The values in a row must stand in the order of kFixtureColumns, since the fields find theirs
    // by column name.
    rpt.setRows(kFixtureColumns, std::move(data));

    CanvasSection &foot = rpt.PageFooter();
    foot.Height = 900;
    // These controls come with the footer and are looked up by name, so the spelling
    // "txtPageNumer" has to stay; the result is used unchecked.
    for (const char *name : {"lblAllPages", "txtPageCount", "lblPageCount", "txtPageNumer", "lblPage"})
        foot.control(QString::fromLatin1(name))->Visible = true;
    CanvasShape &frame = foot.addShape(QStringLiteral("shpFrame"));
    frame.Shape = CanvasShapeType::Rectangle;
    frame.Left = 0;
    frame.Top = 330;
    frame.Width = 3000;
    frame.Height = 520;
    frame.LineWeight = 3;
    // Sits inside the frame, 60 twips in from either side. At 9 points a character takes 180
    // twips, so 2880 hold 16 of the 21 and the text must wrap to a second line.
    CanvasLabel &note = foot.addLabel(QStringLiteral("lblNote"));
    note.Caption = QStringLiteral("注：本表由教务处统计，成绩以最终复核为准。");
    note.Left = 60;
    note.Top = 360;
    note.Width = 2880;
    note.Height = 480;
    note.WordWrap = true;
    note.Font.Size = 9;
    CanvasShape &round = foot.addShape(QStringLiteral("shpRound"));
    round.Shape = CanvasShapeType::RoundRect;
    round.Left = 3400;
    round.Top = 330;
    round.Width = 2000;
    round.Height = 520;
    round.LineWeight = 3;
    round.LineColor = QColor(0, 0x66, 0);
    CanvasShape &fill = foot.addShape(QStringLiteral("shpFill"));
    fill.Left = 5800;
    fill.Top = 330;
    fill.Width = 1200;
    fill.Height = 520;
    fill.BackStyle = CanvasBackStyle::Opaque;
    fill.BackColor = QColor(0xff, 0xee, 0x00);
    // Twenty characters in 1200 twips would leave 3 points each, so the text overruns its box when
    // drawn. The text export still gives it whole.
    CanvasLabel &clipped = foot.addLabel(QStringLiteral("lblClip"));
    clipped.Caption = QStringLiteral("这一段文字比它的框宽得多，超出部分不显示");
    clipped.Left = 7400;
    clipped.Top = 400;
    clipped.Width = 1200;
    clipped.Height = 300;
    clipped.Font.Strikethrough = true;
}
