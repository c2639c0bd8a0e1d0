#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Renames the four levels (tABCDETable): a preset set of names, stored as
// soon as it is chosen, or four names of the user's own, stored by 应用.
// 应用 also has the opener lay out its limits grid again, so that its level
// columns carry the new names.
// Menu: none; the button 标签 of 系统 → 系统参数 (mnu_SysSet).
class frmSetDengjiBiaoQian : public QDialog {
    Q_OBJECT
public:
    explicit frmSetDengjiBiaoQian(std::function<void()> relayoutLimitsGrid, QWidget *parent = nullptr);

    QGroupBox *FrameWai;
    std::array<QRadioButton *, 5> OptLabelName{};
    QGroupBox *frameDimSelf;
    QLineEdit *TxtA;
    QLineEdit *txtB;
    QLineEdit *txtC;
    QLineEdit *txtD;
    QPushButton *CmdSaveClslbl;
    QPushButton *cmdQuit;

    void OptLabelName_Click(int index);
    void CmdSaveClslbl_Click();

    // The four names of each option, in option order.
    static const std::array<std::array<const char *, 4>, 5> &presets();

private:
    void setLabelBoxes(const std::array<QString, 4> &names);
    bool storeBoxes();

    std::function<void()> m_relayout;
};
