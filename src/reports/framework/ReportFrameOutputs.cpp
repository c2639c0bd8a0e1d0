// The frame's selection check, report assembly and the five outputs.
#include "ReportDialogFrame.h"

#include "ReportFiles.h"
#include "ReportPage.h"
#include "ReportRun.h"
#include "StatsRangePanel.h"
#include "TableColumns.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/canvas/PaperTable.h"
#include "platform/base/FailureText.h"
#include "platform/document/DocumentError.h"
#include "platform/document/DocxWriter.h"
#include "platform/workbook/WorkbookWriter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/ReportPreview.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OutputGate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QCheckBox>
#include <optional>

namespace {

ReportDialogFrame::Previewer &previewer()
{
    static ReportDialogFrame::Previewer p = [](ReportCanvas &rpt, QWidget *parent) { showPreview(rpt, parent); };
    return p;
}

int firstChosen(const QRadioButton *const *buttons, int n, int none)
{
    for (int i = 0; i < n; ++i)
        if (buttons[i]->isChecked())
            return i;
    return none;
}

// The canvas goes back to its design state when an output ends, however
// it ends.
struct CanvasRelease {
    ~CanvasRelease() { releaseRpt(); }
};

const QString kNotMade = QStringLiteral("报表没有生成：");
const QString kNotSaved = QStringLiteral("报表没有保存：");

} // namespace

void ReportDialogFrame::setPreviewer(Previewer p)
{
    previewer() = std::move(p);
}

Progress ReportDialogFrame::progress() const
{
    QProgressBar *bar = ProBar;
    const bool shown = m_parts.progressBar;
    return Progress{[bar, shown](bool v) { bar->setVisible(v && shown); },
                    [bar](double v) { bar->setValue(int(std::clamp(v, 0.0, 100.0))); }};
}

bool ReportDialogFrame::checkRptSelection()
{
    if (lblClssTitle->text().isEmpty()) {
        msgInfo(QStringLiteral("请您指定要报表的班级(须打勾).谢谢!"));
        return false;
    }
    if (hasSubjectChoice() && topXSubjects().isEmpty()) {
        msgInfo(QStringLiteral("请您指定要报表的科目(须打勾).谢谢!"));
        return false;
    }
    return true;
}

void ReportDialogFrame::readPageBoxes(RptPage &page) const
{
    page.paperWidth = typedNumber(txtWidth);
    page.paperHeight = typedNumber(txtHeight);
    page.leftMargin = typedNumber(txtLeft);
    page.rightMargin = typedNumber(txtRight);
    page.topMargin = typedNumber(txtTop);
    page.bottomMargin = typedNumber(txtBottom);
}

void ReportDialogFrame::readTextStyles(RptSettings &s) const
{
    s.titleStyle = textStyle(txtMaintitle);
    s.subTitleStyle = textStyle(txtFuTitle);
    s.footnoteStyle = textStyle(txtFooter);
    s.headerStyle = textStyle(txtbiaotou);
    s.dataStyle = textStyle(txtData);
}

void ReportDialogFrame::warmUpStep()
{
    if (m_warmedUp)
        return;
    if (!m_warmUp) {
        RptSettings s;
        readTextStyles(s);
        m_warmUp = std::make_unique<ReportWarmUp>(m_main, s);
    }
    if (m_warmUp->step()) {
        QTimer::singleShot(0, this, [this] { warmUpStep(); });
    } else {
        m_warmedUp = true;
        m_warmUp.reset();
    }
}

RptSettings ReportDialogFrame::readSettings()
{
    RptSettings s;
    RptPage &p = s.page;
    p.kind = Tag.toInt();
    p.caption = previewCaption;
    readPageBoxes(p);
    s.headerHeight = headerHeightOf(typedNumber(txtYemeiHeight));
    s.footerHeight = footerHeightOf(typedNumber(txtYejiaoheight));
    ReportCanvas &canvas = rpt();
    const PrintArea area = computePrintArea(p, s.headerHeight, s.footerHeight,
                                            canvas.PageHeader().Height + canvas.PageFooter().Height,
                                            start.heightDeduction);
    s.printWidth = area.printWidth;
    s.printHeight = area.printHeight;
    m_pageFellBack = area.fellBack;

    readTextStyles(s);
    s.outerLineStyle = LneWai[0]->style();
    s.innerLineStyle = lneNei[0]->style();
    s.schoolYear = CmbYear->currentText();
    s.semester = CmbXueqi->currentText();
    s.examType = cmbTesttype->currentText();
    s.gradeName = cmbNj->currentText();
    getSelCls(s.classes, classBox());
    s.subjects = topXSubjects();
    s.unselClasses = topXUnselClasses();
    // A dialog without the tab offers no scope: its output counts every
    // student, whatever scope another dialog left behind.
    s.stsFanWei = m_parts.statsRangeTab ? firstChosen(optStudents.data(), 3, 0) : 0;
    s.countAbsent = checkQuekaoSts->isChecked();
    s.tongjiFanWei = firstChosen(OptFanWei.data(), 4, 0);
    s.chineseClsName = Optcls[0]->isChecked();
    s.pageNoPos = firstChosen(Optpage.data(), 2, 0);
    s.pageNoAlign = firstChosen(OptAligment.data(), 3, 0);
    s.printFootnote = checkFooter->isChecked();
    s.calcAgain = CheckCalAgain->isChecked();

    p.orientation = opt[0]->isChecked() ? 1 : 2;
    p.landscape = opt[1]->isChecked();
    p.bin = getPaperSourceCode(canvas, cmbSource->currentText());
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    p.paperCode = getPaperSize(cmbZhiZhangType->currentText(), w, h, orientation, landscape);
    return s;
}

void ReportDialogFrame::recordScope(const RptSettings &s) const
{
    if (m_parts.statsRangeTab && m_parts.outputRecordsScope)
        gbytStsfanWei = quint8(s.stsFanWei);
}

bool ReportDialogFrame::makeReport(bool omitFrameShape)
{
    const std::function<void()> store = storedWithReport();
    try {
        // The unit ends before a handler below tells anything, and a
        // report not made takes back what was stored for it.
        std::optional<Transaction> unit;
        if (store) {
            unit.emplace(gDB);
            store();
        }
        RptSettings s = readSettings();
        s.omitFrameShape = omitFrameShape;
        recordScope(s);
        try {
            layoutReport(rpt(), m_job, s, progress());
        } catch (const PageRefusal &refused) {
            throw AppError(pageRefusalText(refused, s));
        }
        if (m_withoutPageWidth) {
            // A sheet or a text file gets the answer every other button
            // gets: judged on the pages above, then laid out afresh with
            // each row whole. The page was judged there; should the rows
            // laid whole want more than it gives, the sheet takes the pages
            // as judged rather than refuse what every other button writes.
            releaseRpt();
            try {
                const NoPageWidth sheet;
                layoutReport(rpt(), m_job, s, progress());
            } catch (const PageRefusal &wider) {
                qCWarning(appLog).noquote() << "rows laid whole refused, the sheet takes the pages:"
                                            << wider.message();
                releaseRpt();
                layoutReport(rpt(), m_job, s, progress());
            }
        }
        if (unit)
            unit->commit();
        return true;
    } catch (const AppError &e) {
        showError(e, kNotMade);
    } catch (const std::exception &e) {
        logPassed(e, "a report could not be laid out");
        msgError(kNotMade + failureText(e));
    }
    return false;
}

QString ReportDialogFrame::savedText(const QString &verb, const QString &file) const
{
    return (start.titleBeforeSaved ? txtTitle->text() : QString()) + verb + QLatin1Char('\n') + file + fallbackNote();
}

QString ReportDialogFrame::fallbackNote() const
{
    return m_pageFellBack ? QLatin1Char('\n') + pageFallbackText() : QString();
}

void ReportDialogFrame::runCanvasOutput(const std::function<void(ReportCanvas &)> &output, bool withoutPageWidth)
{
    // Every output passes here (preview and its printing, 另存 in each
    // format, the workbook, the web page and the document): the report is
    // laid out and its page checked once, and nothing is shown or written
    // from a report that was refused.
    CanvasRelease release;
    // The report pays what is left of the warm-up itself; none runs beside it.
    m_warmedUp = true;
    m_warmUp.reset();
    const Progress pro = progress();
    pro.setVisible(true);
    m_withoutPageWidth = withoutPageWidth;
    const bool made = makeReport(false);
    m_withoutPageWidth = false;
    pro.setVisible(false);
    // A report that was not made is neither shown nor written.
    if (made)
        output(rpt());
}

void ReportDialogFrame::CmdPreview_Click()
{
    if (!takeNumberBoxes(this, m_rangePanel) || !checkRptSelection())
        return;
    runCanvasOutput([this](ReportCanvas &r) {
        // The preview has no message of its own to carry the note the
        // written files carry: the user is told before it shows.
        if (m_pageFellBack)
            msgInfo(pageFallbackText());
        previewer()(r, this);
    });
}

namespace {

// Writes the pages; false, with the cause told, when the file was not written.
bool exportTold(ReportCanvas &r, CanvasFormat format, const QString &file)
{
    try {
        exportReport(r, format, file);
        return true;
    } catch (const AppError &e) {
        showError(e, kNotSaved);
    } catch (const std::exception &e) {
        logPassed(e, "a report could not be written");
        msgError(kNotSaved + failureText(e));
    }
    return false;
}

// A sheet and a text file have no page width: each row comes once with
// all its columns.
bool withoutPageWidth(CanvasFormat format)
{
    return format == CanvasFormat::Xlsx || format == CanvasFormat::Text;
}

} // namespace

void ReportDialogFrame::cmdExcel_Click()
{
    if (!takeNumberBoxes(this, m_rangePanel) || !checkRptSelection())
        return;
    const QString chosen = fileDialog({true, QStringLiteral("保存Excel文件"), ReportFilters::excel(), {}, {}});
    if (chosen.isEmpty())
        return;
    const QString file = admitOutput(workbookTargetPath(chosen));
    if (file.isEmpty())
        return;
    runCanvasOutput(
        [this, &file](ReportCanvas &r) {
            if (!exportTold(r, CanvasFormat::Xlsx, file))
                return;
            const QString question =
                savedText(QStringLiteral("成功保存在"), file) + QStringLiteral("\n您要打开该文件吗？");
            if (msgBox(question, MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
                return;
            if (!showFileToUser(file))
                msgError(cannotOpenText(file));
        },
        withoutPageWidth(CanvasFormat::Xlsx));
}

void ReportDialogFrame::Cmdhtml_Click()
{
    if (!takeNumberBoxes(this, m_rangePanel) || !checkRptSelection())
        return;
    const QString chosen = fileDialog({true, QStringLiteral("保存web 页文件"), ReportFilters::web(), {}, {}});
    if (chosen.isEmpty())
        return;
    const QString file = admitOutput(webPageFileFor(chosen));
    if (file.isEmpty())
        return;
    bool written = false;
    runCanvasOutput([&](ReportCanvas &r) { written = exportTold(r, CanvasFormat::Html, file); });
    if (written)
        msgInfo(savedText(QStringLiteral("保存在"), file));
}

void ReportDialogFrame::CmdSaveAS_Click()
{
    if (!takeNumberBoxes(this, m_rangePanel) || !checkRptSelection())
        return;
    int filter = 1;
    const QString chosen =
        fileDialog({true, QStringLiteral("保存web 页文件"), ReportFilters::saveAs(), {}, {}}, filter);
    if (chosen.isEmpty())
        return;
    // The file the format writes, judged before anything is laid out: a name
    // the user typed keeps its own suffix, whatever it is.
    SaveAsTarget target = saveAsTarget(filter, chosen);
    target.file = admitOutput(target.file);
    if (target.file.isEmpty())
        return;
    bool written = false;
    runCanvasOutput([&](ReportCanvas &r) { written = exportTold(r, target.format, target.file); },
                    withoutPageWidth(target.format));
    if (written)
        msgInfo(savedText(QStringLiteral("成功保存在"), target.file));
}

void ReportDialogFrame::documentFailed(const AppError &e)
{
    if (start.wordFileMessage && dynamic_cast<const DocumentError *>(&e))
        msgError(QStringLiteral("您的系统还未安装打印机驱动程序或者你需要指定另外一个Word文件名!\n") + e.message());
    else
        showError(e, QStringLiteral("Word报表没有生成："));
}

void ReportDialogFrame::cmdWord_Click()
{
    if (!m_job.hasDocument() || !takeNumberBoxes(this, m_rangePanel) || !checkRptSelection())
        return;
    const QString chosen = fileDialog({true, QStringLiteral("保存Word文件"), ReportFilters::word(), {}, {}});
    if (chosen.isEmpty())
        return;
    const QString file = admitOutput(documentTargetPath(chosen));
    if (file.isEmpty() || !writesAsAdmitted(file, documentTargetPath(file)))
        return;
    bool written = false;
    const auto told = [this](const std::function<void()> &step) {
        try {
            step();
            return true;
        } catch (const AppError &e) {
            documentFailed(e);
        } catch (const std::exception &e) {
            logPassed(e, "a report document could not be written");
            msgError(QStringLiteral("Word报表没有生成：") + failureText(e));
        }
        return false;
    };
    // The document reads the settings as a report does, from the canvas
    // before anything is laid out on it.
    RptSettings s;
    if (!told([&] { s = readSettings(); }))
        return;
    // The document comes only from a report that lays out whole on the
    // chosen page: the same check, and the same refusal, as every other
    // output.
    runCanvasOutput([&](ReportCanvas &) {
        const Progress pro = progress();
        pro.setVisible(true);
        written = told([&] { m_job.document(file, s, pro); });
        pro.setVisible(false);
    });
    if (!written)
        return;
    msgInfo(QStringLiteral("Word报表生成成功！谢谢！") + fallbackNote());
    if (!showFileToUser(file))
        msgError(cannotOpenText(file, QStringLiteral("Word")));
}
