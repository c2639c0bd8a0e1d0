// The evaluation dialog on the small generated school: formula and
// footnotes, the output check, the total's boxes, the outputs and the class
// top-X refusals.
#include "reports/framework/FrameFixture.h"
#include "reports/quality_docs/DocGrid.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/package/PackageReader.h"
#include "reports/framework/EvaluationRows.h"
#include "reports/headteacher_eval/HeadTeacherEvalCommands.h"
#include "reports/headteacher_eval/frmTeAndBanZhurenPingGuRpt.h"
#include "reports/framework/QualityLevelsTab.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

namespace {

// Operates the evaluation dialog through its widgets and handlers and compares footnotes,
// messages, stored totals, previews and Word files with expected texts. Each test opens the dialog
// on the main exam, ticks subjects and classes and reads the last message from ui. Previewed text
// is looked up in shown, and the answer to the save dialog is put into ui->files before
// cmdWord_Click runs. Several tests also query tHSR, tsubdim and tePingGuBiao to tell what the
// dialog stored from what it only showed.
const QString kFormula = u("班主任评估值=(1.0x平均分)+(200x优秀率)+(150x良好率)+(100x及格率)+(-50x低分率)");

struct EvalDialog : FrameFixture {

    void SetUp() override
    {
        FrameFixture::SetUp();
        recordPreviews();
    }
    std::unique_ptr<frmTeAndBanZhurenPingGuRpt> dialog() { return open<frmTeAndBanZhurenPingGuRpt>(mainExam()); }
    static QString footnote(const frmTeAndBanZhurenPingGuRpt &d) { return d.txtFooter->toPlainText(); }
    // The maximum first, then its level lines, so that one list comparison covers all the boxes.
    static QStringList totalBoxes(const QualityLevelsTab &t)
    {
        QStringList out{t.txtZF->text()};
        for (QLineEdit *b : t.txtZFDim)
            out << b->text();
        return out;
    }
    // Reads the stored 总分 line from the database instead of the boxes, which may hold values not
    // saved yet.
    QVariant storedTotal(const char *field)
    {
        return gDB.scalar(u("SELECT [%1] FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='总分'").arg(u(field)), {year});
    }
};

} // namespace

TEST_F(EvalDialog, FormulaAndFootnotesFollowTheRowsTheFormAndTheClasses)
{
    auto d = dialog();
    EvaluationRows &r = *d->evalRows;
    // Start values.
    EXPECT_EQ(d->windowTitle(), u("班主任及科任老师教学评估表"));
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("初一年上学期期末考班主任及科任教师教学评估表")));
    EXPECT_EQ((QStringList{d->txtYemeiHeight->text(), d->txtYejiaoheight->text(), d->levelsTab->txtTwoEnd->text(),
                           d->levelsTab->txtFiveEnd->text()}),
              list({"1.5", "1.5", "89.0", "59.0"}));
    EXPECT_TRUE(d->checkFooter->isChecked() && d->CheckCalAgain->isChecked() && d->Optpage[1]->isChecked()
                && d->OptAligment[2]->isChecked() && d->Optcls[0]->isChecked() && d->opt[0]->isChecked());
    // isHidden() asks about the widget's own state; isVisible() would also be false just because a
    // parent is not shown.
    EXPECT_TRUE(d->checkQuekaoSts->isHidden());
    EXPECT_TRUE(r.CheckJiaoCha->isChecked());
    // Report kind 12; A4 with 1.5 cm margins and 1.5 cm header and footer,
    // 200 twips off both sizes.
    const RptSettings s = d->readSettings();
    EXPECT_EQ(s.page.kind, 12);
    // 21 cm less two margins of 1.5 is 18 cm. For the height, 29.7 cm less two margins, header and
    // footer of 1.5 each is 23.7 cm.
    EXPECT_NEAR(s.printWidth, 18 * TwipsPerCm - 200, 0.01);
    EXPECT_NEAR(s.printHeight, 23.7 * TwipsPerCm - 15 - 200, 0.01);

    // Opened: the formula, and the two-line footnote.
    EXPECT_EQ(r.txttips->text(), kFormula);
    // The numbers in front belong to the lines present, so the class list moves from 2 to 3 when
    // another line comes first.
    EXPECT_EQ(footnote(*d), u("1.") + kFormula + u("\n2.参加统计的班级=一班+二班"));

    // The counting form, an operator and a class write three lines; an item
    // or a weight two.
    const QString segment = u("1.等级为分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段");
    // Clearing the box switches from the cross form to the counting form, which puts the segment
    // sentence in front of the formula.
    r.CheckJiaoCha->click();
    EXPECT_EQ(footnote(*d), segment + u("\n2.") + kFormula + u("\n3.参加统计的班级=一班+二班"));
    EXPECT_EQ(r.lblDengjiTongJi->text(), u("2.其它等级均是分段统计(小计),如:良好段则不包含了优秀段,及格段则不包含了优良段"));
    r.txtVal[4]->setText(u("-60"));
    // One line break means two lines: editing a weight rewrites the footnote without the segment
    // sentence, though the counting form is still on.
    EXPECT_EQ(footnote(*d).count(u("\n")), 1);
    EXPECT_TRUE(footnote(*d).startsWith(u("1.班主任评估值=")));
    r.CmbOperator[1]->setCurrentIndex(0); // 加
    EXPECT_EQ(r.txttips->text(),
              u("班主任评估值=(1.0x平均分)+(200+优秀率)+(150x良好率)+(100x及格率)+(-60x低分率)"));
    EXPECT_TRUE(footnote(*d).startsWith(segment));
    // Changing an operator brings the segment sentence back, hence two breaks; the item changed
    // next takes it away again.
    EXPECT_EQ(footnote(*d).count(u("\n")), 2);
    r.cmbitem[2]->setCurrentIndex(4);
    EXPECT_EQ(footnote(*d).count(u("\n")), 1);
    d->lstCls->item(1)->setCheckState(Qt::Unchecked);
    // Unticking 二班 removes it from the list, and the 3 in front shows that the three-line form was
    // written.
    EXPECT_TRUE(footnote(*d).endsWith(u("\n3.参加统计的班级=一班"))) << footnote(*d);
}

TEST_F(EvalDialog, TheCheckFillsWeightsAndBoundsAndRefusesEmptyLists)
{
    auto d = dialog();
    EvaluationRows &r = *d->evalRows;
    QualityLevelsTab &t = *d->levelsTab;
    // Subjects are checked before classes, and none is ticked in a newly opened dialog.
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));
    tick(d->lstSubs, list({"语文"}));
    // Unticks all classes, so the subject check passes and the class check is the one to refuse.
    tick(d->lstCls, {});
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));
    tick(d->lstCls, list({"1班"}));

    r.txtVal[1]->clear();
    // A zero weight is a valid choice and is kept, unlike the empty weight above, which gets its
    // default of 200 back.
    r.txtVal[3]->setText(u("0.0"));
    t.txtTwoEnd->clear();
    // For a bound, 0 counts as missing: the start returns to 70, just as the emptied end returns
    // to 89.
    t.txtThreeStart->setText(u("0"));
    t.checkSubFenShuDuanPrint[3]->setChecked(false);
    t.txtFourStart->clear(); // not ticked: stays empty
    // The check also writes to the boxes, so they and the options are read only after it has
    // passed.
    ASSERT_TRUE(d->checkRptSelection());
    QStringList weights;
    for (QLineEdit *w : r.txtVal)
        weights << w->text();
    // The numbers are rewritten in short form as well: 1.0 becomes 1 and 0.0 becomes 0, and the
    // footnote is rebuilt with them.
    EXPECT_EQ(weights, list({"1", "200", "150", "0", "-50"}));
    EXPECT_EQ(footnote(*d), u("1.班主任评估值=(1x平均分)+(200x优秀率)+(150x良好率)+(0x及格率)+(-50x低分率)"
                              "\n2.参加统计的班级=一班"));
    EXPECT_EQ((QStringList{t.txtTwoEnd->text(), t.txtThreeStart->text(), t.txtFourStart->text()}),
              list({"89", "70", ""}));
    const EvalOptions o = d->evalOptions();
    EXPECT_EQ(o.form, EvalForm::Cross);
    EXPECT_EQ(o.rows[3].weight, u("0"));
    EXPECT_EQ(o.extras.segments[1].end, 89);
    // A segment that is not ticked is handed on with -1 for both bounds, whatever its boxes
    // contain.
    EXPECT_EQ(o.extras.segments[3].start, -1);
    EXPECT_EQ(o.extras.segments[3].end, -1);
    EXPECT_EQ(o.extras.segments[5].end, -2);
}

TEST_F(EvalDialog, TheTotalsBoxesFollowTheSubjectsAndAreStored)
{
    // Without stored lines the dialog starts from its own: 750, and 90, 80, 60 and 20 percent of
    // it.
    gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1"), {year});
    auto d = dialog();
    QualityLevelsTab &t = *d->levelsTab;
    EXPECT_EQ(totalBoxes(t), list({"750", "675", "600", "450", "150"}));
    for (const char *s : {"语文", "数学"})
        gDB.exec(u("INSERT INTO tsubdim(Subcode,Subject,Year,Grade,Maxs,Es,liang,Jige,lowS,discount) "
                   "VALUES (1,?,?,1,150,135,120,90,30,1)"),
                 {u(s), year});
    t.CheckRefresh->click();
    tick(d->lstSubs, list({"语文", "数学", "英语"}));
    // 英语 has no stored line and counts with 100, 90, 80, 60 and 20. Maximum: 150 + 150 + 100 =
    // 400; first line: 135 + 135 + 90 = 360.
    EXPECT_EQ(totalBoxes(t), list({"400", "360", "320", "240", "80"}));

    t.txtZF->setText(u("750"));
    t.txtZFDim[0]->clear();
    t.cmdSave->click();
    EXPECT_EQ(ui->last(), u("成功保存总分定义！"));
    // The emptied box is filled before storing, with 90 percent of 750.
    EXPECT_EQ(storedTotal("Es").toDouble(), 675);
    // Index -1 leaves no grade selected, and without one there is no line to store to.
    d->cmbNj->setCurrentIndex(-1);
    t.cmdSave->click();
    EXPECT_EQ(ui->last(), u("请您指定年级！"));
}

TEST_F(EvalDialog, PreviewOfBothFormsTakesAWorkingTotalAndStoresNone)
{
    // Stored totals of 0: a report over them shows 0.00, one with a
    // working total the sum of the ticked subjects.
    gDB.exec(u("UPDATE tHSR SET [总分]=0"));
    auto d = dialog();
    tick(d->lstSubs, list({"语文", "数学"}));
    // Adds the total as a block of its own after the two ticked subjects, which is why it is
    // looked for in third place.
    d->levelsTab->CheckZFitem->setChecked(true);
    // Class 1's average in the third block, "总分".
    const RptSettings s = d->readSettings();
    releaseRpt();
    // Finds the label by position, since a caption alone does not tell which block it belongs to.
    // It returns a text no figure can have if nothing lies there.
    auto totalAverage = [&] {
        // The three blocks share the height left after 3360 twips, each with 13 rows. The average
        // is a block's third row, so its top lies two blocks and two rows below 1220.
        const float bh = (s.printHeight - 3360.0f) / 3.0f, rh = bh / 13.0f;
        const double left = 2170, top = double(1220.0f + 2 * bh + 2 * rh);
        for (const auto &c : rpt().Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                if (std::fabs(l->Left - left) < 0.5 && std::fabs(l->Top - top) < 0.5)
                    return l->Caption;
        return u("<none>");
    };
    // The expected average is computed straight from the two subject columns, over the counted
    // students of class 1 in this exam, and so does not depend on the stored total.
    const QVariant average = gDB.scalar(
        u("SELECT printf('%.2f', AVG(CAST([语文] AS REAL)+CAST([数学] AS REAL))) FROM tHSR WHERE cls=1 AND blnTongji=1 "
          "AND Year=? AND XueQi='上学期' AND TestT='期末考' AND Grade=1"),
        {year});
    // The box for a working total is ticked from the start, so this report must show the sum
    // although the stored totals are 0.
    ASSERT_TRUE(d->makeReport(false));
    EXPECT_EQ(totalAverage(), average.toString());
    releaseRpt();
    // Without the working total the report falls back on the stored zeros.
    d->CheckCalAgain->setChecked(false);
    ASSERT_TRUE(d->makeReport(false));
    EXPECT_EQ(totalAverage(), u("0.00"));
    releaseRpt();
    // Still no total other than 0: the sum was used for the report and not written to the score
    // rows.
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tHSR WHERE [总分]<>0")).toInt(), 0);

    d->CmdPreview_Click();
    EXPECT_TRUE(shown.contains(u("(表十二.样式①)共 1 页"))) << ui->last();
    EXPECT_TRUE(shown.contains(u("合计")));
    // Changes the form, so the second preview carries ② in its caption instead of ①.
    d->evalRows->CheckJiaoCha->click();
    d->CmdPreview_Click();
    EXPECT_TRUE(shown.contains(u("(表十二.样式②)共 1 页"))) << ui->last();
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tHSR WHERE [总分]<>0")).toInt(), 0);

    // The document takes the same working total, and stores none either.
    d->CheckCalAgain->setChecked(true);
    // Answers the coming save dialog; it has to be set before the handler runs.
    ui->files = {folder.file(u("总分评估"))};
    d->cmdWord_Click();
    ASSERT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    const QString file = ui->shownFiles.back();
    const PackageReader package(file, readFile(file));
    const DocGrid g = DocGrid::read(QString::fromUtf8(package.read(u("word/document.xml"))));
    bool found = false;
    // Column 3 is the first class, after two caption columns; rows and columns of the grid count
    // from 1.
    for (int r = 1; r <= g.rowCount(); ++r)
        found = found || g.text(r, 3) == average.toString();
    EXPECT_TRUE(found) << average.toString().toStdString();
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tHSR WHERE [总分]<>0")).toInt(), 0);
}

TEST_F(EvalDialog, WordWritesTheDocumentAfterStoringTheTotalsLines)
{
    auto d = dialog();
    tick(d->lstSubs, list({"语文", "数学"}));
    QualityLevelsTab &t = *d->levelsTab;
    t.txtZFDim[0]->setText(u("640"));
    // An empty name stands for a cancelled dialog. The edited line is stored only once a file has
    // been chosen, so 640 must not be in the database yet.
    ui->files = {QString()}; // cancelled: nothing stored, nothing written
    d->cmdWord_Click();
    EXPECT_NE(storedTotal("Es").toDouble(), 640);
    EXPECT_TRUE(ui->shownFiles.isEmpty());

    ui->files = {folder.file(u("评估"))};
    d->evalRows->CheckJiaoCha->click();
    d->cmdWord_Click();
    ASSERT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_EQ(ui->fileRequests.back().title, u("保存Word文件"));
    EXPECT_EQ(storedTotal("Es").toDouble(), 640);
    ASSERT_FALSE(ui->shownFiles.isEmpty());
    const QString file = ui->shownFiles.back();
    // The name was given without an extension; the writer adds .docx.
    EXPECT_TRUE(file.endsWith(u("评估.docx")));
    const PackageReader package(file, readFile(file));
    const DocGrid g = DocGrid::read(QString::fromUtf8(package.read(u("word/document.xml"))));
    // 4 heading rows, 13 for each of the two subjects and 8 at the foot make 38. The columns are
    // two for captions, two classes and 合计.
    EXPECT_EQ(g.rowCount(), 38);
    EXPECT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.text(2, 3), u("一班"));
    EXPECT_EQ(g.text(38, 2), u("班主任"));
    EXPECT_FALSE(d->ProBar->isVisible());
    // The rows the evaluation needs while computing are gone once the document is written.
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM tePingGuBiao")).toInt(), 0);
}

TEST_F(EvalDialog, ClassTopXRefusesWithoutSubjectOrClasses)
{
    auto d = dialog();
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, list({"语文"}));
    // Empties the list itself, which is the case of a grade without classes; unticking them would
    // leave the entries there.
    d->lstCls->clear();
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
    d->cmbNj->setCurrentIndex(-1);
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请选择一个年级来进行定义!"));
}

TEST_F(EvalDialog, TheMenuItemOpensTheDialog)
{
    registerHeadTeacherEvalCommands();
    QString caption, title, tag;
    // Has to be queued before the command runs: the dialog is modal, so runCommand returns only
    // after it closes, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<ReportDialogFrame *>(QApplication::activeModalWidget());
        // If no such dialog is active, the three texts stay empty and the checks below fail.
        if (!d)
            return;
        caption = d->windowTitle();
        title = d->txtMaintitle->text();
        tag = d->Tag;
        // Ends the modal loop; without it runCommand would not return.
        d->close();
    });
    runCommand(u("mnu_ClsMasterZhiliang"));
    EXPECT_EQ(caption, u("班主任及科任老师教学评估表"));
    EXPECT_TRUE(title.endsWith(u("班主任及科任教师教学评估表"))) << title;
    EXPECT_EQ(tag, u("12"));
}
