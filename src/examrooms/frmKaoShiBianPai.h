#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TickList;

// "考室编排": one grade of one exam arranged into its rooms by one of five
// methods. Every setting lives in the controls and is read at the click of
// "编排"; nothing is kept between openings.
// Menu: 考试管理 → 考场编排... (mnu_KaoShiBianPai).
class frmKaoShiBianPai : public QDialog {
    Q_OBJECT
public:
    explicit frmKaoShiBianPai(QWidget *parent = nullptr);

    QLabel *lbltips;
    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *cmbNj;
    QLineEdit *txtTitle;
    TickList *lstCls;
    QLineEdit *TxtCls; // class count of the grade, not shown
    QPushButton *CmdRefresh;
    TickList *lstSubs;
    QPushButton *CmdBianPai;
    QPushButton *CmdClear;
    QPushButton *cmdQuit;
    QPushButton *cmdhelp;
    QLabel *lblHelp;
    QProgressBar *Pro;

    // The frame "编排模式".
    QGroupBox *fraMethod;
    QRadioButton *optMethod[5];
    QButtonGroup *methods;
    QPushButton *CmdClsFZ;
    QLineEdit *txtQianNMing;
    QCheckBox *CheckKSH;
    QCheckBox *CheckLianXu;
    QCheckBox *CheckWriteZKH;
    QCheckBox *checkTwoGrade;
    QCheckBox *CheckJianGe;
    QCheckBox *ChkClsFenZu;
    QLineEdit *txtClsFenZu;

    // Method 3: the two grades' score exams and totals.
    QGroupBox *fraShuangGrade;
    QComboBox *CmbYearOne, *CmbYearTwo, *CmbXueqiOne, *cmbXueqiTwo, *cmbNjOne, *CmbNjTwo, *CmbTesttOne, *CmbTesttTwo;
    QPushButton *cmdZFone, *CmdZFTwo;
    QLineEdit *txtZFOne, *txtZFTwo;

    // Method 4.
    QGroupBox *fraZkhMethod;
    QGroupBox *fraZkhScore;
    QComboBox *cmbXLZkh, *cmbXueqiZkh, *cmbTesttZkh;
    QLineEdit *Text1, *Text2;
    QCheckBox *CheckZWH;
    QGroupBox *frasts;
    QRadioButton *optStsZW[2];
    QCheckBox *checkS;
    QGroupBox *fraS;
    QRadioButton *optS[2];
    QCheckBox *CheckShengxu;
    QCheckBox *CheckNum;

    // Methods 1 and 2: the score exam; method 2: the order of the rest.
    QGroupBox *DanGrade;
    QComboBox *CmbSinYear, *CmbSinXueqi, *CmbSinTestt, *CmbSinNj;
    QGroupBox *fraSuiji;
    QRadioButton *optSuiji[5];

    void iniFrmKaoShiBianPai();
    void setBianPaiTitle();
    void fillZongFenText(TickList *list, QLineEdit *box, bool keep);

    void optMethod_Click(int index);
    void cmbNj_Click();
    void CmbYear_Click();
    void CmdClsFZ_Click();
    void cmdZFone_Click();
    void CmdZFTwo_Click();
    void CmdRefresh_Click();
    void cmdhelp_Click();
    void CmdClear_Click();
    void CmdBianPai_Click();
    void cmdQuit_Click();

    // Checks and completes the settings; false when the run must not start
    // (the message has been shown).
    bool checkBianPaiInput();
    int method() const;

private:
    // The window, built in the order its controls are created.
    void buildMethodFrame();
    void buildTwoGradeFrame();
    void buildZkhFrame();
    void buildScoreFrames();
    void layOutWindow();
    void connectHandlers();
    void refreshTestt(QComboBox *box, const QString &year, const QString &xueqi, const QString &grade);
};

// The subjects of the list named in each totals text ("语文+数学"), whole
// names split at "+", in list order.
void splitListByText(QStringList &first, QStringList &second, const QString &firstText, const QString &secondText,
                     const QStringList &list);
