#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QPushButton;

// The worksheet picker: the caller sets the caption (the workbook's path)
// and the sheet names, shows it modally and reads the choice.
// Menu: none; every workbook import asks it for the sheet.
class frmlstSheet : public QDialog {
    Q_OBJECT
public:
    explicit frmlstSheet(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QComboBox *CmbSheet;
    QPushButton *CmdOK;
    QPushButton *cmdQuit;

    // Every sheet name in workbook order, then one empty entry, which is
    // the one shown.
    void fillSheets(const QStringList &names);
    // The chosen sheet; empty when the picker was left with "返回" or closed.
    QString choice() const;

    void CmdOK_Click();
    void cmdQuit_Click();

    // Caption the path, fill, show modally, return the choice.
    static QString chooseSheet(const QString &path, const QStringList &names, QWidget *parent = nullptr);
};
