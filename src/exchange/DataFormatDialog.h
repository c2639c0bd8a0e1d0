#pragma once

#include "BlankScoreFiles.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class SampleSheetPicture;

// The frame of the format descriptions of score files (plain, two papers,
// two grades): the layout in words, a picture of a sample sheet, and a
// button that writes a blank file.
// Menu: 成绩 → Excel成绩文件格式, Excel成绩文件格式(AB卷) and 双年级考场合并Excel成绩文件格式; 名单 →
//   Excel学生信息格式.
class DataFormatDialog : public QDialog {
    Q_OBJECT
public:
    QGroupBox *Frame1;
    QPlainTextEdit *txttips;
    SampleSheetPicture *Pic;
    QPushButton *CmdCreate;
    QPushButton *cmdQuit;

    // Asks for a file name and writes the blank file there.
    void CmdCreate_Click();
    void cmdQuit_Click();

protected:
    DataFormatDialog(ScoreFileKind kind, QWidget *parent);
    // Another file's description: the frame's caption, the text (lines
    // ended by CR LF), its picture and what 生成 does.
    DataFormatDialog(const QString &frameCaption, const QString &text, SampleSheetPicture *picture,
                     std::function<void()> create, QWidget *parent);

private:
    std::function<void()> m_create;
};
