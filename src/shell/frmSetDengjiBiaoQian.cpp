/*
 * Lets the user name the four levels from a preset or by hand. The four line edits are what gets
 * saved: choosing an option fills them from presets(), and storeBoxes asks checkSchoolWide, reads
 * them back and writes them through saveABCDENames. OptLabelName_Click stores an option at once,
 * while 应用 stores the boxes again and then runs m_relayout, the callback given to the constructor.
 */
#include "frmSetDengjiBiaoQian.h"
#include "SchoolWide.h"

#include "core/References.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Row i belongs to radio button i, and its columns follow TxtA, txtB, txtC and txtD. A new option
// therefore needs a change here, in the captions, in OptLabelName and in the bounds of
// OptLabelName_Click. The table is a function static, so the returned reference stays valid.
const std::array<std::array<const char *, 4>, 5> &frmSetDengjiBiaoQian::presets()
{
    static const std::array<std::array<const char *, 4>, 5> names = {{
        {"优秀", "良好", "及格", "低分"},
        {"重点本科", "普通本科", "省专", "地专"},
        {"本一", "本二", "本三", "专科"},
        {"A等", "B等", "C等", "D等"},
        {"优秀", "良好", "及格", "低分"}, // 自定义 starts from the usual names
    }};
    return names;
}

frmSetDengjiBiaoQian::frmSetDengjiBiaoQian(std::function<void()> relayoutLimitsGrid, QWidget *parent)
    : QDialog(parent), m_relayout(std::move(relayoutLimitsGrid))
{
    setObjectName(QStringLiteral("frmSetDengjiBiaoQian"));
    setWindowTitle(QStringLiteral("修改各等级标签的名称"));

    FrameWai = new QGroupBox(QStringLiteral("等级标签名称"), this);
    auto *options = new QVBoxLayout(FrameWai);
    const char *const captions[5] = {"优秀、良好、及格、低分", "重点本科、普通本科、省专、地专", "本一、本二、本三、专科",
                                     "A等、B等、C等、D等", "自定义"};
    for (int i = 0; i < 5; ++i) {
        OptLabelName[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), FrameWai);
        OptLabelName[size_t(i)]->setObjectName(QStringLiteral("OptLabelName%1").arg(i));
        options->addWidget(OptLabelName[size_t(i)]);
        // A user's choice only; the opening's selection stores nothing.
        connect(OptLabelName[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptLabelName_Click(i); });
    }
    OptLabelName[0]->setChecked(true);

    frameDimSelf = new QGroupBox(this);
    frameDimSelf->setObjectName(QStringLiteral("frameDimSelf"));
    auto *own = new QGridLayout(frameDimSelf);
    const auto row = [&](int at, const char *label, const char *name) {
        auto *box = new QLineEdit(frameDimSelf);
        box->setObjectName(QString::fromUtf8(name));
        own->addWidget(new QLabel(QString::fromUtf8(label), frameDimSelf), at, 0);
        own->addWidget(box, at, 1);
        return box;
    };
    TxtA = row(0, "A等:", "TxtA");
    txtB = row(1, "B等:", "txtB");
    txtC = row(2, "C等:", "txtC");
    txtD = row(3, "D等:", "txtD");
    frameDimSelf->hide();

    CmdSaveClslbl = new QPushButton(QStringLiteral("应用"), this);
    CmdSaveClslbl->setObjectName(QStringLiteral("CmdSaveClslbl"));
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    // Buttons in a QDialog are auto-default. This is switched off so that Enter in a name box does
    // not press 应用 or 返回.
    CmdSaveClslbl->setAutoDefault(false);
    cmdQuit->setAutoDefault(false);
    connect(CmdSaveClslbl, &QPushButton::clicked, this, &frmSetDengjiBiaoQian::CmdSaveClslbl_Click);
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdSaveClslbl);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FrameWai);
    layout->addWidget(frameDimSelf);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The window's size limits follow the layout, so the dialog grows when it must make room for
    // frameDimSelf.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // Whatever the database holds, the dialog opens on the usual names.
    const auto &first = presets()[0];
    setLabelBoxes({QString::fromUtf8(first[0]), QString::fromUtf8(first[1]), QString::fromUtf8(first[2]),
                   QString::fromUtf8(first[3])});
}

void frmSetDengjiBiaoQian::setLabelBoxes(const std::array<QString, 4> &names)
{
    TxtA->setText(names[0]);
    txtB->setText(names[1]);
    txtC->setText(names[2]);
    txtD->setText(names[3]);
}

// True means that the names were written. A refusal by checkSchoolWide and a database error both
// give false, and the error has been shown by then.
bool frmSetDengjiBiaoQian::storeBoxes()
{
    if (!checkSchoolWide(FrameWai->title()))
        return false;
    try {
        saveABCDENames(TxtA->text(), txtB->text(), txtC->text(), txtD->text());
        return true;
    } catch (const DbError &e) {
        showError(e, QStringLiteral("等级标签没有保存："));
        return false;
    }
}

void frmSetDengjiBiaoQian::OptLabelName_Click(int index)
{
    // presets() is indexed without a check below, so an index outside 0 to 4 has to stop here.
    if (index < 0 || index > 4)
        return;
    // Index 4 is 自定义: its name boxes appear, holding the usual names to start from. For index 1
    // the boxes stay hidden but still receive 重点本科, 普通本科, 省专 and 地专, which storeBoxes then reads.
    frameDimSelf->setVisible(index == 4);
    const auto &names = presets()[size_t(index)];
    setLabelBoxes({QString::fromUtf8(names[0]), QString::fromUtf8(names[1]), QString::fromUtf8(names[2]),
                   QString::fromUtf8(names[3])});
    storeBoxes();
}

void frmSetDengjiBiaoQian::CmdSaveClslbl_Click()
{
    if (!storeBoxes())
        return;
    // Calling an empty std::function throws, hence the test. The names are already stored at this
    // point, so a failure to lay out the grid is shown and the success message still follows.
    if (m_relayout) {
        try {
            m_relayout();
        } catch (const DbError &e) {
            showError(e);
        }
    }
    msgInfo(QStringLiteral("成功设置等级标签!"));
}
