#pragma once

#include "BlankScoreFiles.h"

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class SampleSheetPicture;

// The frame of the format descriptions of score files (plain, two papers,
// two grades): the layout in words, a picture of a sample sheet, and a
// button that writes a blank file.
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

private:
    ScoreFileKind m_kind;
};
