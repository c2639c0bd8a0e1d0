#pragma once

#include <QDialog>
#include <QList>

#include "frmmain.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 数据自动填充: fills one column of the score grid with one value or an
// arithmetic sequence, over the selected block or a range of row numbers.
// Stays open for the next fill; cells are written as if typed.
class frmAutoTianChong : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoTianChong(frmmain &window, QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *cmbFlds;
    QRadioButton *Option[2];
    QLabel *lblStartRow;
    QLineEdit *txtStartRow;
    QLabel *lblEndRow;
    QLineEdit *txtEndRow;
    QLabel *lblstartvalue;
    QLineEdit *txtStartValue;
    QLabel *lblJianGe;
    QLineEdit *txtJianGe;
    QGroupBox *Frame2;
    QCheckBox *checkTihuan;
    QCheckBox *checkTCSelected;
    QPushButton *cmdOK;
    QPushButton *cmdReset;
    QPushButton *cmdhelp;
    QPushButton *CmdQuit;
    QGroupBox *fraHelp;
    QLabel *Label6;
    QLabel *Label7;

    enum class ValueKind { Whole, Text, Decimal };
    ValueKind valueKind() const;
    int rowCountN() const { return m_n; }
    bool sequenceMode() const { return m_sequence; }

    void Option_Click(int index);
    void cmbFlds_Click();
    void CmdOK_Click();
    void cmdReset_Click();
    void cmdhelp_Click();
    // Whether the row boxes are valid; the refusal text when not.
    bool checkFillRowRange(QString &refusal) const;

private:
    void iniAutoFillForm();
    // The number a value box holds, read whole (a sign and a point as
    // typed); false, with a message naming the box, when it holds none.
    // An empty box and a text column read 0.
    bool readValueBox(QLineEdit *box, const QString &name, double &value) const;
    // The cells written; -1 when refused or failed.
    int doAutoFill();
    // The grid's selected block; none when only the cell of a click is selected.
    frmmain::ToolBlock selectedBlock() const;
    int chosenColumn() const;

    frmmain &m_window;
    QList<int> m_columns; // grid column of each item of cmbFlds
    int m_n = 1;
    bool m_sequence = true;
};
