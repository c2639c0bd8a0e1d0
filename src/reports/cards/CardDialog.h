#pragma once

// Menu: 成绩明细表 → 空白学生成绩表, 单次成绩报送单 and 多次成绩报送单 (CardCommands.cpp).

#include "reports/framework/ReportDialogFrame.h"

class QComboBox;
class QProgressBar;

// What the blank sheet and both cards change of the frame alike: no
// statistics range, Apply, document, class or subject title strip, no
// stored subject order, 200 twips off the printable height, no title in
// front of the saved messages, the title strip as txtTips, an empty
// footnote.
FrameParts cardFrameParts(bool classTicks);
void setUpCardFrame(ReportDialogFrame &d, const QString &kind, const QString &caption, const QStringList &tabs);

// The two report cards: the class scope cmbcls (ticked classes, then the
// five scope items), the recompute box ticked by every change of class
// ticks, the checks, and the outer frame width "磅".
class CardDialog : public ReportDialogFrame {
    Q_OBJECT
public:
    CardDialog(const Exam &mainExam, const QString &kind, const QString &caption, const QStringList &tabs,
               QWidget *parent);

    void CmbYear_Click() override;
    void cmbNj_Click() override;
    void CmbXueqi_Click() override;
    void cmbTesttype_Click() override;
    void lstCls_Click() override;
    void lstSubs_Click() override {} // a tick of a subject sets off nothing
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;

    void iniClsScope();
    void cmbcls_Click();
    // The class part of the title: a scope item unchanged, a class label as
    // 三班 under "中文名称", the label under "阿拉伯数字".
    QString classPart() const;
    // The class handed to the layouts: the label's number, or -1 for a
    // scope item.
    int classValue() const;
    QStringList cardSubjects();
    QVector<qint16> tickedClasses();
    QVector<qint16> untickedClasses();

    QComboBox *cmbcls;
    QLineEdit *txtTips;
    QProgressBar *Pro;
};

// The five scope items that follow the ticked classes in cmbcls.
const QStringList &cardScopeItems();
