/*
 * Adapts the report frame to exam-room work: it hides what does not apply, builds the optional
 * controls named in KaoShiDialogParts, and keeps the room or class list in step with the exam
 * combos. A combo change refills the list through iniChoiceList and then rebuilds the title.
 * Before an output checkRptSelection validates the choices and corrects the column count in its
 * box; roomSettings afterwards reads the same controls into the struct the layouts take. Controls
 * that were not asked for stay null, and the methods test for that.
 */
#include "KaoShiRptDialog.h"

#include "RoomListChoices.h"

#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "platform/base/AppError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The frame without what an arrangement has no use for; the exam type is
// never taken from the main window.
Exam withoutExamType(Exam e)
{
    e.testt.clear();
    return e;
}

FrameParts roomFrameParts(const KaoShiDialogParts &p)
{
    FrameParts f;
    f.subjects = FrameParts::Subjects::None;
    f.classTicks = false;
    f.statsRangeTab = false;
    f.wordButton = false;
    (void)p;
    return f;
}

} // namespace

// The frame's constructor has already built the combos, tabs and class list used here. New widgets
// go into the left column by index, so the order of the blocks below decides where each one ends
// up.
KaoShiRptDialog::KaoShiRptDialog(const Exam &mainExam, const KaoShiDialogParts &parts, QWidget *parent)
    : ReportDialogFrame(withoutExamType(mainExam), roomFrameParts(parts), parent), m_roomParts(parts)
{
    start.heightDeduction = 200;
    start.titleBeforeSaved = false;
    txtTips = txtTitle;
    CheckCalAgain->hide();
    lblClssTitle->hide();
    QWidget *left = CmbYear->parentWidget();
    // This label is found by its caption; if the frame words it differently, it stays visible.
    for (QLabel *l : left->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("参加计算的班级="))
            l->hide();
    auto *v = qobject_cast<QVBoxLayout *>(left->layout());

    if (parts.classes) {
        lstClsSingle->setSelectionMode(QAbstractItemView::SingleSelection);
    } else {
        lstClsSingle->hide();
        lstKaoShi = new QListWidget(left);
        lstKaoShi->setToolTip(QStringLiteral("考室列表"));
        lstKaoShi->setSelectionMode(QAbstractItemView::SingleSelection);
        v->insertWidget(1, lstKaoShi, 1);
        // m_filling mutes the selection signals of a refill; whoever calls iniChoiceList rebuilds
        // the title once afterwards.
        connect(lstKaoShi, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                lstKaoShi_Click();
        });
    }

    if (!parts.fields.isEmpty()) {
        lstFlds = new TickList(left);
        lstFlds->setToolTip(QStringLiteral("字段列表"));
        auto *row = new QHBoxLayout;
        row->addWidget(lstFlds, 1);
        auto *arrows = new QVBoxLayout;
        CmdUp = new QPushButton(QStringLiteral("↑"), left);
        CmdDown = new QPushButton(QStringLiteral("↓"), left);
        arrows->addWidget(CmdUp);
        arrows->addWidget(CmdDown);
        arrows->addStretch(1);
        row->addLayout(arrows);
        v->insertLayout(2, row, 1);
        connect(CmdUp, &QPushButton::clicked, this, [this] { moveListItemUp(lstFlds->box()); });
        connect(CmdDown, &QPushButton::clicked, this, [this] { moveListItemDown(lstFlds->box()); });
    }
    if (!parts.sortItems.isEmpty()) {
        auto *row = new QHBoxLayout;
        cmbPaiXu = new QComboBox(left);
        cmbPaiXu->setToolTip(QStringLiteral("排序"));
        checkPaiXu = new QCheckBox(QStringLiteral("升序"), left);
        checkPaiXu->setChecked(true);
        row->addWidget(cmbPaiXu, 1);
        row->addWidget(checkPaiXu);
        // Index 3 counts on the field row standing at index 2.
        v->insertLayout(3, row);
    }
    if (!parts.sOrderCaption.isEmpty()) {
        // One box under two names: the list dialogs and the printouts may each use their own
        // pointer, and roomSettings needs to test only CheckKSNumS.
        CheckKSNumS = checkS = new QCheckBox(parts.sOrderCaption, left);
        v->insertWidget(parts.classes ? 1 : v->indexOf(lstKaoShi) + 1, CheckKSNumS);
    }
    // Inserted at the same index as the S-order box, so it pushes that box down: with the room
    // list at 1, the S-order box goes to 2, then this one takes 2 and the S-order box moves to 3.
    if (parts.zkhBox) {
        CheckZKH = new QCheckBox(QStringLiteral("使用准考号"), left);
        CheckZKH->setToolTip(QStringLiteral("打印准考号还是用座位号,打勾将使用准考号"));
        // Above the class list, below the room list.
        v->insertWidget(parts.classes ? 1 : v->indexOf(lstKaoShi) + 1, CheckZKH);
    }
    if (parts.frameWidth)
        addFrameWidthBox(QStringLiteral("2"));

    mainTab->setTabText(0, QStringLiteral("页面设置"));
    mainTab->setTabText(1, parts.classes ? QStringLiteral("班级名称") : QStringLiteral("考室名称"));
    mainTab->setTabText(2, QStringLiteral("数据表格"));
    for (QLineEdit *box : {txtColJianGe, txtRowJiange, Text1})
        box->setEnabled(false);
    // Closed to the user only: the text is still checked by checkRptSelection and read by
    // roomSettings.
    if (parts.fixedColumns) {
        txtCols->setEnabled(false);
        txtCols->setReadOnly(true);
    }

    useSongTableFonts();
}

// Fills the field and sort lists ahead of the frame's own start. The room or class list is not
// filled here but by the combo handlers below.
void KaoShiRptDialog::iniRptForm()
{
    iniFldList();
    iniPaiXuList();
    ReportDialogFrame::iniRptForm();
}

void KaoShiRptDialog::iniFldList()
{
    if (!lstFlds)
        return;
    lstFlds->clear();
    for (const QString &f : m_roomParts.fields)
        lstFlds->box().addItem(f);
    if (m_roomParts.subjectsInFields)
        iniLstSubs(lstFlds->box(), true);
    // Comes last so that the subjects appended above are ticked too.
    lstFlds->setAllTicked(true);
}

void KaoShiRptDialog::iniPaiXuList()
{
    if (!cmbPaiXu)
        return;
    cmbPaiXu->clear();
    cmbPaiXu->addItems(m_roomParts.sortItems);
    // indexOf gives -1 when sortCurrent is not among the items; max turns that into 0, the first
    // item.
    cmbPaiXu->setCurrentIndex(std::max(0, int(m_roomParts.sortItems.indexOf(m_roomParts.sortCurrent))));
}

// Every reader of the choice goes through here, since lstKaoShi is null in a class dialog and the
// class list is hidden in a room dialog.
QListWidget *KaoShiRptDialog::choiceList() const
{
    return m_roomParts.classes ? lstClsSingle : lstKaoShi;
}

void KaoShiRptDialog::iniChoiceList()
{
    QListWidget *list = choiceList();
    m_filling = true;
    ListWidgetAdapter box(list, false);
    try {
        if (m_roomParts.classes) {
            iniLstCls(box, CmbYear->currentText(), cmbNj->currentText());
            // The last class stays the chosen one, "所有班级" after it.
            const QList<QListWidgetItem *> chosen = list->selectedItems();
            box.addItem(allClassesItem());
            if (!chosen.isEmpty())
                list->setCurrentItem(chosen.first());
        } else {
            iniLstKaoShi(box, dialogExam(), m_roomParts.allRooms);
            // chosenItem reads the selection, not the current row, so the first room is selected
            // explicitly.
            if (list->count() > 0)
                list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        }
    } catch (const AppError &e) {
        // An error may come after some items were added; clearing drops them, so chosenItem is
        // empty and checkRptSelection refuses the output.
        list->clear();
        showError(e);
    }
    m_filling = false;
}

QString KaoShiRptDialog::chosenItem() const
{
    const QList<QListWidgetItem *> chosen = choiceList()->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

void KaoShiRptDialog::CmbYear_Click()
{
    // The list comes first: its signals are muted during the refill, so the title has to be
    // rebuilt after it.
    iniChoiceList();
    iniRptTitle();
}

void KaoShiRptDialog::cmbNj_Click()
{
    iniChoiceList();
    iniRptTitle();
}

void KaoShiRptDialog::CmbXueqi_Click()
{
    // Classes are listed by year and grade alone, so a new semester leaves the class list and its
    // selection untouched; rooms belong to one semester and must be read again.
    if (!m_roomParts.classes)
        iniChoiceList();
    iniRptTitle();
}

void KaoShiRptDialog::cmbTesttype_Click()
{
    // As with the semester: only the rooms depend on the exam type.
    if (!m_roomParts.classes)
        iniChoiceList();
    iniRptTitle();
}

void KaoShiRptDialog::lstCls_Click()
{
    iniRptTitle();
}

void KaoShiRptDialog::lstKaoShi_Click()
{
    iniRptTitle();
}

void KaoShiRptDialog::Optcls_Click(int index)
{
    // Index 0 is Chinese naming, 1 Arabic; roomSettings reads the same pair through Optcls[0].
    picChinese->setVisible(index == 0);
    PicAlb->setVisible(index == 1);
    iniRptTitle();
}

// Stops at the first failing check with one message. A room dialog without a grade skips the
// arrangement query and is caught, if at all, by the empty choice further down.
bool KaoShiRptDialog::checkRptSelection()
{
    if (m_roomParts.classes && cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("您要指定一个年级!"));
        return false;
    }
    // Without an arrangement every output would be pages of headers only.
    if (!cmbNj->currentText().isEmpty()) {
        try {
            if (!hasArrangement(dialogExam())) {
                msgInfo(noArrangementText(dialogExam()));
                return false;
            }
        } catch (const AppError &e) {
            // A failed query counts as a refusal, so no output starts on an unknown arrangement.
            showError(e);
            return false;
        }
    }
    if (chosenItem().isEmpty()) {
        msgInfo(m_roomParts.classes ? QStringLiteral("请您至少指定一个班级来报表.谢谢!")
                                    : QStringLiteral("请您至少指定一个考室来报表.谢谢!"));
        return false;
    }
    if (lstFlds && lstFlds->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您至少指定一个字段进行报表!"));
        return false;
    }
    const ColumnsCheck columns = checkColumnsText(txtCols->text(), columnsZeroAs, columnsAtMost, columnsCapped);
    // Written back even when refused, where it is the unchanged text. roomSettings reads this box
    // later and so sees the corrected count: under the default limits 0 turns into 2, while 300 is
    // refused.
    txtCols->setText(columns.text);
    if (!columns.refusal.isEmpty()) {
        msgInfo(columns.refusal);
        return false;
    }
    return true;
}

// Call after checkRptSelection, which settles the column text and makes sure something is chosen.
// Only one of classLabel and room is set, by the kind of dialog.
RoomListSettings KaoShiRptDialog::roomSettings() const
{
    RoomListSettings r;
    r.columns = int(scoreValue(txtCols->text()));
    // For rooms, item "7" gives room 7 and "所有考室" gives -1, which the layouts must not take for a
    // room number.
    const QString item = chosenItem();
    if (m_roomParts.classes)
        r.classLabel = item;
    else
        r.room = item == allRoomsItem() ? -1 : qint32(scoreValue(item));
    if (cmbPaiXu) {
        r.sortCaption = cmbPaiXu->currentText();
        r.ascending = checkPaiXu->isChecked();
    }
    if (lstFlds)
        r.fields = lstFlds->ticked();
    // A box that was not built counts as unticked.
    r.sOrder = CheckKSNumS && CheckKSNumS->isChecked();
    r.useZkh = CheckZKH && CheckZKH->isChecked();
    r.chineseName = Optcls[0]->isChecked();
    return r;
}
