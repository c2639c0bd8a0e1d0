// "Word报表" of both overview dialogs on the small generated school.
#include "DocGrid.h"
#include "reports/framework/FrameFixture.h"

#include "platform/package/PackageReader.h"
#include "reports/quality/QualityJob.h"
#include "reports/quality/frmJiaoxueZhiliangRptEX.h"
#include "reports/quality_docs/OverviewDocument.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Gives the test the real document writers, a way to observe a dialog while its writer runs, and a
// way to read a saved document back as a table. The observation has to be made inside the writer
// call, because the test also expects the progress bar to be hidden again once the command has
// returned.
struct OverviewDocumentDialogs : FrameFixture {
    bool barShown = false; // ProBar while the writer ran

    void SetUp() override
    {
        FrameFixture::SetUp();
        installOverviewDocumentWriters();
    }
    // The installed writer, watched.
    void watch(OverviewForm form, frmJiaoxueZhiliangRpt &d)
    {
        // The installed writer is copied before it is replaced, so the wrapper calls that copy and
        // not itself. The wrapper keeps a reference to the dialog and a pointer to the fixture, so
        // both must outlive its calls.
        OverviewDocumentWriter real = overviewDocumentWriter(form);
        setOverviewDocumentWriter(form, [this, real, &d](const QString &file, const RptSettings &s,
                                                         const QualityExtras &x, const Progress &p) {
            barShown = d.ProBar->isVisible();
            real(file, s, x, p);
        });
    }
    static DocGrid gridOf(const QString &file)
    {
        // A .docx is a zip package whose text and tables are in word/document.xml; reading that
        // part tests the saved file and not the dialog's data.
        const PackageReader package(file, readFile(file));
        return DocGrid::read(QString::fromUtf8(package.read(u("word/document.xml"))));
    }
};

} // namespace

TEST_F(OverviewDocumentDialogs, BothButtonsWriteSaveAndOpenTheDocument)
{
    auto cross = open<frmJiaoxueZhiliangRpt>(mainExam());
    auto seg = open<frmJiaoxueZhiliangRptEX>(mainExam());
    for (frmJiaoxueZhiliangRpt *d : {cross.get(), static_cast<frmJiaoxueZhiliangRpt *>(seg.get())}) {
        d->Tag = u("1");
        d->show();
        EXPECT_TRUE(d->cmdWord->isEnabled());
        tick(d->lstSubs, list({"语文", "数学"}));
        d->levelsTab->CheckZFitem->setChecked(true);
        // Index 2 is the 70～79.9% row. Unticking it in both dialogs shows where they differ: the
        // cross document still lists it, the segment document drops it.
        d->levelsTab->checkSubFenShuDuanPrint[2]->setChecked(false);
    }

    struct Case {
        frmJiaoxueZhiliangRpt *dialog;
        OverviewForm form;
        const char *name;
        QStringList segments; // the captions of the first block's segment rows
    };
    const QStringList all = list({"90%以上", "80～89.9%", "70～79.9%", "60～69.9%", "50～59.9%", "50%以下"});
    // For the segment form the rows after the dropped one move up and an empty caption fills the
    // sixth place, so the block keeps its height.
    const Case cases[] = {
        {cross.get(), OverviewForm::Cross, "交叉", all}, // all six, whatever "打印" says
        {seg.get(), OverviewForm::Segment, "分段", list({"90%以上", "80～89.9%", "60～69.9%", "50～59.9%", "50%以下", ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        watch(c.form, *c.dialog);
        // The name is given without a suffix; the check on the shown file below expects the
        // command to have added .docx.
        ui->files = {folder.file(u(c.name))};
        ui->messages.clear();
        barShown = false;
        c.dialog->cmdWord_Click();
        ASSERT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
        EXPECT_EQ(ui->fileRequests.back().title, u("保存Word文件"));
        EXPECT_TRUE(barShown);
        EXPECT_FALSE(c.dialog->ProBar->isVisible());
        ASSERT_FALSE(ui->shownFiles.isEmpty());
        const QString file = ui->shownFiles.back();
        EXPECT_TRUE(file.endsWith(u(c.name) + u(".docx")));
        const DocGrid g = gridOf(file);
        // Two subjects and the total: 14 × 3 + 12 rows; two classes.
        ASSERT_EQ(g.rowCount(), 54);
        EXPECT_EQ(g.columnCount(), 5);
        // Four heading rows come first and a block has 14 rows, so the blocks start at rows 5, 19
        // and 33; the third one is the total.
        EXPECT_EQ(g.text(33, 1), u("总分"));
        EXPECT_EQ(g.text(1, 3), u("初一年"));
        EXPECT_EQ(g.title, c.dialog->txtMaintitle->text());
        QStringList segments;
        // Rows 13 to 18 are the last six of the first block, which runs from row 5 to row 18.
        for (int r = 13; r <= 18; ++r)
            segments << g.text(r, 2);
        EXPECT_EQ(segments, c.segments);
        EXPECT_FALSE(g.text(5, 5).isEmpty());
    }

    // A target that cannot be written: the cause, no success, no file.
    ui->files = {folder.file(u("无此目录/一览表"))};
    ui->messages.clear();
    // The loop has already shown two files, so the count is taken here and compared afterwards
    // instead of expecting an empty list.
    const qsizetype shown = ui->shownFiles.size();
    cross->cmdWord_Click();
    EXPECT_NE(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_TRUE(ui->last().contains(u("一览表.docx"))) << ui->last();
    EXPECT_EQ(ui->shownFiles.size(), shown);
    // The bar has to be hidden after a failure too, not just on the successful path.
    EXPECT_FALSE(cross->ProBar->isVisible());
}
