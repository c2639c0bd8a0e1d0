/*
 * Drives the print preview window through its own toolbar actions and child widgets and checks
 * what the user would see: titles, tool texts, page, zoom and messages. The tests of the fixture
 * each start from a fresh report that has been run and shown, so page history and zoom never carry
 * over from one test to another. The last test builds its own window, because it checks the size
 * and place the window takes when it opens.
 */
#include "CanvasTestSupport.h"
#include "platform/canvas/ReportPreview.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the preview goes before the report it was built from;
// keep them declared this way round.
struct Preview : ::testing::Test {
    ReportCanvas rpt;
    std::unique_ptr<ReportPreview> preview;
    void SetUp() override
    {
        canvasApp();
        buildFixture(rpt, 150);
        preview = std::make_unique<ReportPreview>(rpt.run(), rpt.Toolbar);
        preview->show();
    }
};

} // namespace

TEST_F(Preview, ShowsTheToolsTheReportSetUp)
{
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("班级(年级)成绩明细表"));
    // A tool the report leaves out has no action at all: the lookup gives null, not a disabled or
    // invisible action.
    for (PreviewToolId hidden : {PreviewToolId::Contents, PreviewToolId::Copy, PreviewToolId::Find})
        EXPECT_EQ(preview->action(hidden), nullptr) << int(hidden);
    struct Tool { PreviewToolId id; const char16_t *text, *tip; };
    const Tool tools[] = {
        {PreviewToolId::Print, u"打印", u"打印"},           {PreviewToolId::SinglePage, u"单页", u"单页"},
        {PreviewToolId::MultiPage, u"多页", u"多页"},       {PreviewToolId::ZoomOut, u"缩小", u"缩小"},
        {PreviewToolId::ZoomIn, u"放大", u"放大"},          {PreviewToolId::PreviousPage, u"前一页", u"前一页"},
        {PreviewToolId::NextPage, u"下一页", u"下一页"},    {PreviewToolId::Back, u"后退", u"后退"},
        {PreviewToolId::Forward, u"前进", u"前进"},
    };
    for (const Tool &t : tools) {
        QAction *a = preview->action(t.id);
        // Stops the test here on a missing tool, since the next lines dereference the pointer.
        ASSERT_TRUE(a) << int(t.id);
        EXPECT_EQ(a->text(), QString::fromUtf16(t.text));
        EXPECT_EQ(a->toolTip(), QString::fromUtf16(t.tip));
    }
    EXPECT_TRUE(preview->action(PreviewToolId::PageBox));
    EXPECT_TRUE(preview->action(PreviewToolId::Zoom));
    keepShot(preview->grab().toImage(), QStringLiteral("canvas_preview.png"));
}

TEST_F(Preview, PagesTurnAndBackAndForwardRetraceThem)
{
    const int count = preview->pages().count();
    // The steps below reach page 3, so with four pages or more the later jump to the last page
    // lands on one not yet visited.
    ASSERT_GE(count, 4);
    QAction *prev = preview->action(PreviewToolId::PreviousPage);
    QAction *next = preview->action(PreviewToolId::NextPage);
    QAction *back = preview->action(PreviewToolId::Back);
    QAction *forward = preview->action(PreviewToolId::Forward);
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_FALSE(back->isEnabled());

    struct Step { QAction *action; int page; };
    // Previous is a visit of its own, unlike back. From page 1 the steps go 2, 3, back to 2 and 1,
    // forward to 2; previous then shows 1 and clears what lay ahead, so the last forward stays on
    // 1.
    const Step steps[] = {
        {next, 2}, {next, 3}, {back, 2}, {back, 1}, {forward, 2}, {prev, 1},
        {forward, 1}, // a new visit drops the way forward: nothing happens
    };
    for (const Step &s : steps) {
        s.action->trigger();
        EXPECT_EQ(preview->currentPage(), s.page) << s.action->text().toStdString();
    }

    auto *box = preview->findChild<QSpinBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->suffix(), QStringLiteral(" / %1").arg(count));
    box->setValue(count);
    EXPECT_EQ(preview->currentPage(), count);
    EXPECT_FALSE(next->isEnabled());
    // The jump counts as one visit, so back returns to page 1 and not to the page before the last.
    back->trigger();
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_EQ(box->value(), 1);
}

TEST_F(Preview, ZoomsInStepsAndByTheBox)
{
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.0);
    preview->action(PreviewToolId::ZoomIn)->trigger();
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.25);
    preview->action(PreviewToolId::ZoomOut)->trigger();
    preview->action(PreviewToolId::ZoomOut)->trigger();
    // Each step is 0.25: 1.0 to 1.25, then down through 1.0 to 0.75.
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.75);
    auto *zoom = preview->findChild<QComboBox *>();
    ASSERT_TRUE(zoom);
    zoom->lineEdit()->setText(QStringLiteral("150%"));
    // Setting the text from code does not emit this signal, so it is sent by hand as if the user
    // had pressed Enter.
    Q_EMIT zoom->lineEdit()->editingFinished();
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.5);

    preview->action(PreviewToolId::MultiPage)->trigger();
    EXPECT_TRUE(preview->multiPage());
    preview->setZoom(0.5);
    keepShot(preview->grab().toImage(), QStringLiteral("canvas_preview_multi.png"));
    preview->action(PreviewToolId::SinglePage)->trigger();
    EXPECT_FALSE(preview->multiPage());
}

TEST_F(Preview, PrintingWithoutAPrinterAsksForADriver)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // Must exist before the action is triggered, so that the message is recorded.
    UiRecorder ui;
    preview->action(PreviewToolId::Print)->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.last(), QStringLiteral("请安装打印机的驱动程序."));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
}

// On the school's laptop (1366 × 768, see canvasApp) the window and its
// frame fit, with room for a title bar.
TEST(PreviewWindow, OpensWithinTheAvailableScreenFrameIncluded)
{
    canvasApp();
    ReportCanvas rpt;
    buildFixture(rpt, 150);
    ReportPreview preview(rpt.run(), rpt.Toolbar);
    preview.show();
    const QRect avail = preview.screen()->availableGeometry();
    const QRect frame = preview.frameGeometry();
    EXPECT_TRUE(avail.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                       << " on " << avail.width() << "x" << avail.height();
    // Room above for a title bar that a window manager adds later.
    EXPECT_LE(frame.height() + 40, avail.height());
    // The width must reach 1000, or on a narrow screen all but 16 pixels: 1366 available asks for
    // 1000, 1000 available for 984.
    EXPECT_GE(frame.width(), std::min(1000, avail.width() - 16));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("班级(年级)成绩明细表"));
}
