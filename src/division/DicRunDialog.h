#pragma once

// Menu: none; the buttons 平衡分班 and 进度分班 of 分班 → 通用分班 and 文理分班.

#include "DicMol.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TickList;
class frmGeneraldic;

// The frame "座号的编排" with 方式① and 方式②, and the frame "性别优先"
// (frmSex), enabled only under 方式①.
struct SeatChoice {
    QGroupBox *frame;
    QRadioButton *optMethod[2];
    QGroupBox *frmSex;
    QRadioButton *optSex[2];

    explicit SeatChoice(QWidget *parent);
    void optMethod_Click(int index);
    int method() const;     // 0 for 方式①, 1 for 方式②
    bool boysFirst() const; // 男生 chosen
};

// What the division dialogs opened from a platform share: the tips of
// destination and source, the subjects of the total, the class count,
// 寄读生, the seat choice, the run with its progress, its question and its
// messages, and the platform's reload after it.
class DicRunDialog : public QDialog {
public:
    QLineEdit *lblFenbantips;
    QLineEdit *lblSouTips;
    TickList *lstSubs;
    QLineEdit *lblZF;
    QLineEdit *txtClss;
    QCheckBox *CheckJIdu;
    SeatChoice seat;
    QPushButton *CmdDic;
    QPushButton *cmdQuit;
    QProgressBar *Pro;

    void lstSubs_Click();
    void txtClss_Change();
    virtual void CmdDic_Click() = 0;

protected:
    // tipsSuffix follows the destination in lblFenbantips ("平衡分班").
    DicRunDialog(frmGeneraldic &platform, const QString &caption, const QString &tipsSuffix);
    // Puts the controls in place; extra (a class list) sits right of the
    // subjects when given, belowTotal under the total's formula.
    void layOut(QWidget *extra, const QString &subjectsCaption = QStringLiteral("请指定求算总分的科目"),
                QWidget *belowTotal = nullptr);
    // "总分为=语文+数学"; empty when nothing is ticked.
    static QString totalFormula(const QString &prefix, const QStringList &ticked);
    QString m_zfPrefix = QStringLiteral("总分为=");
    // After the class count changed and was cleaned.
    virtual void classCountChanged() {}

    QString desYear() const;
    QString desGrade() const;
    DicSource source() const;
    // The ticked subjects and the options of the controls.
    DicOptions options() const;
    // Refuses a run that would write a class or a subject outside the
    // user's rights (the classes dealt into and those the roll, its backup
    // and the division rows hold now; the subjects whose scores the copy
    // of the copied columns writes or removes); else asks question and,
    // when the user agrees, runs with the progress bar and reports:
    // success (with the students left unplaced) and the platform reloaded,
    // or the failure with its cause and nothing changed.
    void confirmAndRun(const QVector<qint16> &classes, const QStringList &copied, const QString &question,
                       const QString &runName, const std::function<void(const Progress &, DicOutcome &)> &run);
    // The refusal of a run that would leave roll rows without a class to a
    // user whose rights are less than the whole school's; empty otherwise.
    QString classlessRefusal(const std::function<void(const Progress &, DicOutcome &)> &run) const;

    frmGeneraldic &m_platform;

private:
    void iniDicTips(const QString &tipsSuffix);
};
