#pragma once

#include "QualityOptions.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ReportDialogFrame;

// The tab "等级、分数段" of the teaching-quality dialogs: the four level
// names with their presets, the six score segments and the level lines of
// the total. One component for every dialog that carries these options;
// a dialog says where it differs through the variant.
class QualityLevelsTab : public QWidget {
public:
    struct Variant {
        QString secondNote = QStringLiteral("2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段");
        bool defineButton = true;    // "定义" beside the level names
        bool labelsOnStart = true;   // the total's row captions from the stored names at start-up
        bool labelsOnApply = true;   // and again after "应用"
        bool totalPage = true;       // the page "定义总分各等级"
        bool printBoxesShown = true; // the six "打印" boxes (hidden ones stay ticked)
        bool tenthEnds = false;      // the check's default ends 89.9 ... 59.9 instead of 89 ... 59
    };

    // host: the dialog whose year, grade and ticked subjects the tab reads.
    QualityLevelsTab(ReportDialogFrame &host, const Variant &variant, QWidget *parent = nullptr);

    // "等级标签名称".
    std::array<QRadioButton *, 5> OptLabelName;
    QGroupBox *frameDimSelf;
    QLineEdit *TxtA, *txtB, *txtC, *txtD;
    QPushButton *CmdSaveClslbl;
    QCheckBox *checkBaiFenLvToRenshu;
    QPushButton *CmdSet;
    QLabel *Label27, *Label33;

    // "单科分数段".
    QGroupBox *frameFenshuDanke;
    QLineEdit *txtOneStart, *txtTwoStart, *txtTwoEnd, *txtThreeStart, *txtThreeEnd, *txtFourStart, *txtFourEnd,
        *txtFiveStart, *txtFiveEnd, *txtSixStart;
    std::array<QCheckBox *, 6> checkSubFenShuDuanPrint;
    std::array<QLabel *, 10> lblFenShu;
    QCheckBox *CheckFenShu;
    QLabel *lbl, *Label48;

    // "定义总分各等级".
    QLineEdit *txtZF; // hidden: the total's full mark
    std::array<QLineEdit *, 4> txtZFDim;
    std::array<QLabel *, 4> txtABCD;
    QCheckBox *CheckRefresh, *CheckZFitem, *Checkdiscount;
    QPushButton *cmdSave;

    QTabWidget *SSTab2;

    void CheckFenShu_Click();
    void OptLabelName_Click(int index);
    void CmdSaveClslbl_Click();
    void showDengjiNames(const QStringList &names);
    // Lays a dialog's counting-form box into the level-names frame and its
    // note in place of the second fixed note.
    void placeLevelCounting(QWidget *box, QWidget *note);
    void showDengjiLabels();
    void ensureSubDims();
    // Tells a refusal or a failure itself; false then. Lines that equal
    // the stored ones are not written.
    bool saveZFDim();
    // Before a report: the write of the lines the boxes hold, for the
    // report's own unit; empty when the stored lines stand (no grade, a
    // box or the user's rights refused, which is told, or nothing changed).
    std::function<void()> zfDimForReport();
    void cmdSave_Click();
    void CheckRefresh_Click();
    void CmdSet_Click();

    SegmentTable getFenShuDuan(bool allSegments) const;
    // The selection check's defaults, written into the boxes.
    void fillSegmentDefaults();
    // What the overview reads of the tab.
    QualityExtras extras(bool allSegments) const;
    const Variant &variant() const { return m_variant; }

private:
    SegmentBoxTable segmentBoxes() const;
    QWidget *buildNamesPage();
    QWidget *buildSegmentsPage();
    QWidget *buildTotalPage();

    ReportDialogFrame &m_host;
    Variant m_variant;
    QGroupBox *m_namesFrame = nullptr;
    // The completed lines of the boxes, shown in them, in write when they
    // differ from the stored ones and the user may store them; false, told,
    // when a box or the rights refuse, or a read fails; false without a grade.
    bool zfDimToStore(std::optional<TotalDimValues> &write);
    // Shows the refusal when the user may not store the level names.
    bool mayStoreLevelNames() const;
    int m_labelOption = 0; // the option whose names were last stored or shown at the opening
};
