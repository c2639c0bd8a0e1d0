#pragma once

#include "ColumnChoice.h"

#include <QGroupBox>
#include <functional>
#include <memory>

class ListWidgetAdapter;
class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The group "报表栏目" of the score-list dialogs: the waiting and chosen
// column lists with their six buttons and double clicks, and the total
// mode with its composition button. A dialog adds it, hands it its subject
// list, grade box and footnote box, and calls refresh() on every click in
// its subject list.
class ColumnListsPanel : public QGroupBox {
    Q_OBJECT
public:
    ColumnListsPanel(const ListBox &subjects, std::function<QString()> gradeName, QPlainTextEdit *footnote,
                     QWidget *parent = nullptr);
    ~ColumnListsPanel() override;

    QListWidget *lstWaitSelCols, *lstSelCols;
    QPushButton *cmdAllToleft, *cmdAllToRight, *cmdToLeft, *CmdToRight, *CmdUpEx, *cmdDownEX;
    QCheckBox *checkZFOneAndTwo;
    QPushButton *cmdZFOneAndTwo;

    ColumnChoice &choice() { return *m_choice; }
    bool totalMode() const;

    // Run when the total mode changes, before the lists are refreshed (the
    // dialog's sort items).
    std::function<void()> onTotalModeChanged;
    // Shows the total-composition dialog modally; tests put in their own.
    std::function<void(QWidget *parent)> runCompositionDialog;

    void iniSelCols();
    void iniWaitSelCols();
    void showZFOneTwoDef();
    // The refresh of a click in the subject list: both lists and the
    // footnote, each attempted whatever the one before did.
    void refresh();
    void checkZFOneAndTwo_Click();
    void cmdZFOneAndTwo_Click();

private:
    std::unique_ptr<ListWidgetAdapter> m_waiting, m_chosen;
    std::unique_ptr<ColumnChoice> m_choice;
    std::function<QString()> m_gradeName;
    QPlainTextEdit *m_footnote;
};
