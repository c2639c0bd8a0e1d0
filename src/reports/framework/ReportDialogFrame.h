#pragma once

// Menu: the frame of every report dialog of 成绩明细表, 综合报表, 分班 (分班学生花名册, 分班人数分布表)
//   and 考试管理 (the room lists and printouts).

#include "ReportJob.h"
#include "RptSettings.h"
#include "StatsRangePanel.h"

#include "core/Exam.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class PageRefusal;
class ReportCanvas;
class ReportWarmUp;
class TickList;
struct StatsApplyRequest;

// A sample line of the "表格" tab: the style, width and colour the reports
// copy into their table lines.
class LineSample : public QWidget {
public:
    explicit LineSample(QWidget *parent = nullptr);
    int BorderStyle = 1;     // 1 solid, 3 dotted
    double BorderWidth = 1;  // 96-dpi pixels
    QColor BorderColor = Qt::black;
    RptLineStyle style() const { return {BorderStyle, BorderWidth, BorderColor}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// The frame parts a report dialog leaves out, window and steps alike.
struct FrameParts {
    enum class Subjects { Ticks, Combo, SingleList, None };
    bool semesterAndExamType = true; // the selectors "学期" and "考试类型"
    bool presetFromMain = true;      // selectors preset from the main window's exam
    Subjects subjects = Subjects::Ticks;
    bool classTicks = true;          // false: a single-selection class list
    bool statsRangeTab = true;       // the tab "统计范围" with Apply and "定义"
    // An output records the chosen student scope in gbytStsfanWei; off,
    // only Apply does.
    bool outputRecordsScope = true;
    bool wordButton = true;
    bool progressBar = true;
};

// Start values the frame's own steps read (a dialog sets the rest, captions,
// texts, fonts and ticks, on the controls in its constructor).
struct FrameStart {
    QString paperName = QStringLiteral("A4(21.0 x 29.7厘米)");
    bool sortedPaperList = true;    // false: 8开, 16开, then the papers by code
    double heightDeduction = 400;   // twips taken off the printable height
    bool titleBeforeSaved = true;   // the title in front of "成功保存在" and "保存在"
    bool columnsFollowPaper = false; // "每页栏数" from the paper's column count
    bool rankStyleShown = false;     // "名次不连续" visible from the start
    bool storeSubjectOrder = true;   // "↑" and "↓" store the grade's subject order
    // A document that cannot be written where the user chose is told with
    // the printer and file message, followed by the file and the cause
    // (every other failure is told as it is).
    bool wordFileMessage = false;
    // The class top-X button refuses a dialog without a grade before it
    // looks at the class list; when false, only an empty list is refused,
    // with the no-grade text when there is no grade either.
    bool topXGradeFirst = true;
    // The class top-X button's refusal without a grade.
    QString topXNoGradeText = QStringLiteral("请您选定年级!");
};

// The frame of every report options dialog: exam selectors, class and
// subject lists, the tabs "页面", "班名", "表格", "标题注脚", "统计范围", and the
// outputs. Controls and procedures keep the names the dialogs are known
// by; a report dialog is a subclass that adds its tab, supplies its job and
// overrides only the steps it changes.
//
// Construct, adjust start values, then run Form_Load() once.
class ReportDialogFrame : public QDialog, public StatsRangeCaller {
    Q_OBJECT
public:
    // mainExam: the main window's year, semester, exam type and grade
    // texts (empty texts preset nothing).
    explicit ReportDialogFrame(const Exam &mainExam, const FrameParts &parts = {}, QWidget *parent = nullptr);
    ~ReportDialogFrame() override;

    FrameStart start;
    // The report kind, as the main window sets it ("1" for the overview).
    QString Tag = QStringLiteral("1");
    // The preview's caption where no kind names the report; the kind's when empty.
    QString previewCaption;
    void setJob(ReportJob job);
    const ReportJob &job() const { return m_job; }

    // How the preview is shown; tests record the pages instead.
    using Previewer = std::function<void(ReportCanvas &rpt, QWidget *parent)>;
    static void setPreviewer(Previewer previewer);

    // Start-up and selectors.
    void Form_Load();
    virtual void iniRptForm();
    virtual void iniRptTitle();
    virtual void CmbYear_Click();
    virtual void CmbXueqi_Click();
    virtual void cmbTesttype_Click();
    virtual void cmbNj_Click();
    void cmdQuit_Click();

    // Paper, margins, fonts and lines.
    void iniPaperList();
    virtual void cmbZhiZhangType_Click();
    virtual void showPaperSize();
    virtual void opt_Click(int index);
    // The "每页栏数" the dialog sets as a paper is chosen and turned to
    // orientation `index` (0 upright, 1 across); 0 where it keeps the box's
    // own. What a refusal tries is what the choice would set.
    virtual int columnsOnPaper(const QString &paper, int index) const;
    void iniPaperSourceList();
    void chooseRptFont(QWidget *box, bool keepText);
    void cmdTitleFont_Click();
    void cmdFuTitleFont_Click();
    void CmdFooter_Click();
    void cmdBiaoTou_Click();
    void cmdData_Click();
    void txtMaintitle_Change();
    virtual void checkneiLne_Click();
    virtual void checkWaiLne_Click();
    void cmdInnerLine_Click();
    void cmdWaiKuang_Click();
    // The box "磅" beside "外框加粗" that dialogs with a thick outer frame
    // add: start text, then the outer sample lines follow outerFrameWidth.
    void addFrameWidthBox(const QString &startText);
    void txtBang_Change();

    // Classes and subjects.
    virtual void showClsTitle();
    virtual void showSubsTitle();
    virtual void iniRptSubsList();
    void saveSubOrder();
    virtual void lstCls_Click();
    virtual void lstSubs_Click();
    virtual void Optcls_Click(int index);
    void CmdUp_Click();
    void CmdDown_Click();
    void cmdrefreshSubs_Click();

    // Statistics range and student scope.
    virtual void loadTongjifanWei();
    virtual void OptFanWei_Click(int index);
    virtual void optStudents_Click(int index);
    virtual void CmdApply_Click();
    virtual void cmdClsQianJiming_Click();

    // Selection check, assembly and outputs.
    virtual bool checkRptSelection();
    // Reads every setting once (printable area with the A4 fallback).
    virtual RptSettings readSettings();
    // Sets up the canvas page and runs the job's layout; false, with the
    // cause told, when it failed.
    virtual bool makeReport(bool omitFrameShape);
    // A setting the report's builders read back from the database (the
    // total's lines), stored before the layout: asked before the report's
    // unit opens, as asking may tell the user something, and run inside
    // it, so a refused report leaves none of it. Empty when nothing needs
    // storing.
    virtual std::function<void()> storedWithReport() { return {}; }
    // Keeps the output's scope as the last one chosen (see outputRecordsScope).
    void recordScope(const RptSettings &s) const;
    void CmdPreview_Click();
    void cmdExcel_Click();
    void Cmdhtml_Click();
    void CmdSaveAS_Click();
    void cmdWord_Click();

    // The exam the dialog names with its own selectors.
    Exam dialogExam() const;
    Progress progress() const;
    RptTextStyle textStyle(QWidget *box) const;
    void setTextStyle(QWidget *box, const CanvasFont &font, const QColor &color);
    // The table fonts most reports start with: headings in 宋体 10.5 pt,
    // data in 宋体 9 pt, with their descriptions.
    void useSongTableFonts();

    // ClassTopXCaller, besides what the range panel answers.
    Exam topXExam() const override;
    QStringList topXSubjects() const override;
    QVector<qint16> topXListedClasses() const override;
    QVector<qint16> topXUnselClasses() const override;

    // Outside the tabs.
    QComboBox *CmbYear, *cmbNj, *CmbXueqi, *cmbTesttype;
    TickList *lstCls = nullptr;     // class ticks
    QListWidget *lstClsSingle = nullptr; // the single-selection class list instead
    TickList *lstSubs = nullptr;
    QComboBox *CmbSubs = nullptr;   // a subject combo instead
    QListWidget *lstSubsSingle = nullptr;
    QPushButton *CmdUp = nullptr, *CmdDown = nullptr, *cmdrefreshSubs = nullptr;
    QLineEdit *lblClssTitle, *txtSubsTitle, *txtTitle;
    QCheckBox *CheckCalAgain;
    QPushButton *CmdPreview, *cmdExcel, *Cmdhtml, *CmdSaveAS, *cmdWord, *cmdQuit;
    QProgressBar *ProBar;
    QTabWidget *mainTab;

    // "页面".
    QComboBox *cmbZhiZhangType, *cmbSource;
    QLineEdit *txtWidth, *txtHeight, *txtLeft, *txtRight, *txtTop, *txtBottom;
    std::array<QRadioButton *, 2> opt;
    QLabel *PicZong, *picHeng;
    QWidget *PictureZhizhang;
    QFrame *lneleft, *lneRight, *lneTop, *lneBottom;

    // "班名".
    std::array<QRadioButton *, 2> Optcls;
    QLabel *picChinese, *PicAlb;

    // "表格".
    QCheckBox *checkneiLne, *checkWaiLne;
    QPushButton *cmdInnerLine, *cmdWaiKuang, *cmdBiaoTou, *cmdData;
    std::array<LineSample *, 6> lneNei;
    std::array<LineSample *, 4> LneWai;
    QLineEdit *txtBang = nullptr; // only where addFrameWidthBox added it
    QLineEdit *txtbiaotou, *txtData;
    QLineEdit *txtCols, *txtColJianGe, *txtRowJiange, *Text1;
    // The four boxes of "分栏与行距" by role, whatever a dialog names them.
    QLineEdit *columnsBox() const { return txtCols; }
    QLineEdit *columnGapBox() const { return txtColJianGe; }
    QLineEdit *rowSpacingBox() const { return txtRowJiange; }
    QLineEdit *colSpacingBox() const { return Text1; }

    // "标题注脚".
    QPushButton *cmdTitleFont, *cmdFuTitleFont, *CmdFooter;
    QLineEdit *txtMaintitle, *txtFuTitle;
    QPlainTextEdit *txtFooter;
    QCheckBox *checkFooter;
    std::array<QRadioButton *, 2> Optpage;
    std::array<QRadioButton *, 3> OptAligment;
    QLineEdit *txtYemeiHeight, *txtYejiaoheight;

    // "统计范围": the range panel's widgets (StatsRangeControls) and these.
    QWidget *rangeTab = nullptr;
    QLabel *lbltips, *Label17;

    const FrameParts &parts() const { return m_parts; }
    ListBox &classBox();
    ListBox &subjectBox();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The success message of a file output: the title in front unless the
    // dialog leaves it out, and the page used when the typed one fell back.
    QString savedText(const QString &verb, const QString &file) const;
    QString fallbackNote() const;
    bool hasSubjectChoice() const;
    // Makes box one of the program's number boxes, named in its messages.
    void guardNumber(QLineEdit *box, const QString &name, NumberBox::Kind kind = NumberBox::Decimal);
    // The number a number box holds, 0 for an empty one: read after the
    // output took its boxes (takeNumberBoxes), so nothing is cleaned here.
    static float typedNumber(const QLineEdit *box);
    // Makes sure of the class limits of the listed classes and opens the
    // class top-X dialog; the checks before it are each dialog's.
    void openClassTopX();
    // What "应用" asks for, read from the tab "统计范围" and the lists.
    StatsApplyRequest statsApplyRequest() const;
    // Tells why the document was not written.
    virtual void documentFailed(const AppError &error);

private:
    void buildSelectors(QWidget *left);
    QWidget *buildPageTab();
    QWidget *buildClassNameTab();
    QWidget *buildTableTab();
    QWidget *buildTitleTab();
    QWidget *buildRangeTab();
    void connectHandlers();
    // Lays the report out, checks its pages and runs output on the canvas;
    // releases it. A sheet or a text file (withoutPageWidth) is laid out
    // once more without a page width after the pages passed.
    void runCanvasOutput(const std::function<void(ReportCanvas &)> &output, bool withoutPageWidth = false);
    // What a refused page tells the user: the dialog's own settings (the
    // other orientation, the least margins, fewer columns a page, the
    // widest and highest paper it offers) tried on copies of s, each a
    // layout of its own, and only those that make the report fit named.
    QString pageRefusalText(const PageRefusal &refusal, const RptSettings &s);
    // The paper and margins as the page tab's boxes hold them.
    void readPageBoxes(RptPage &page) const;
    // The titles', footnote's and table's faces and colours as the title and
    // table tabs hold them.
    void readTextStyles(RptSettings &s) const;
    // One step of what the dialog pays ahead for its first report, and the
    // next one queued behind the user's input.
    void warmUpStep();

    Exam m_main;
    FrameParts m_parts;
    ReportJob m_job;
    QHash<QWidget *, std::pair<CanvasFont, QColor>> m_styles;
    // The font each text box had before the user first chose one for it:
    // what a refused report may offer to set the box back to.
    QHash<QWidget *, CanvasFont> m_givenFonts;
    std::unique_ptr<ListBox> m_classBox, m_subjectBox;
    std::unique_ptr<ComboBoxAdapter> m_yearBox, m_xueqiBox, m_testtBox, m_gradeBox;
    bool m_loading = false;
    // The last settings read took A4 with 1.5 cm margins for a page that
    // left no printable area: the success messages say so.
    bool m_pageFellBack = false;
    bool m_withoutPageWidth = false;
    std::unique_ptr<ReportWarmUp> m_warmUp;
    bool m_warmedUp = false; // done, or an output has begun
};
