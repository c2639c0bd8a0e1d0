/*
 * Gathers the options of an arts/science division and starts either the balance or the two-speed
 * run, one class serving both by a flag. Ticks in the class list mark science classes and the rest
 * count as arts. In the two-speed form a tick also rebuilds two further lists, where the
 * first-progress classes of each stream are chosen. The start button takes the class count, checks
 * the ticks, packs subjects and classes, and leaves the question and the run to the base's
 * confirmAndRun.
 */
#include "frmWenliDic.h"

#include "DicTexts.h"

#include "core/ListFillers.h"
#include "core/Selections.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

TickList *tickList(QWidget *parent, const char *name)
{
    auto *list = new TickList(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// A frame holding one list.
QGroupBox *framed(QWidget *parent, const QString &caption, QWidget *inside)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
}

} // namespace

WenliDicDialog::WenliDicDialog(frmGeneraldic &platform, bool twoSpeed)
    : DicRunDialog(platform, twoSpeed ? QStringLiteral("文理进度分班(双进度)") : QStringLiteral("文理平衡分班"),
                   twoSpeed ? QStringLiteral("文理进度分班(双进度)") : QStringLiteral("文理平衡分班")),
      m_twoSpeed(twoSpeed)
{
    // The science list and formula box are second names for the base's controls, not new widgets,
    // so a change to one is a change to the other.
    lstLikeSubs = lstSubs;
    lblLikeZF = lblZF;
    m_zfPrefix = QStringLiteral("理科总分=");
    lstWenkeSubs = tickList(this, "lstWenkeSubs");
    lblWenkeZF = new QLineEdit(this);
    lblWenkeZF->setObjectName(QStringLiteral("lblWenkeZF"));
    lblWenkeZF->setReadOnly(true);
    lstClss = tickList(this, "lstClss");
    lstClss->setToolTip(QStringLiteral("打勾的为理科班"));

    auto *extra = new QWidget(this);
    auto *row = new QHBoxLayout(extra);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(framed(extra, QStringLiteral("文科总分的科目"), lstWenkeSubs), 1);
    auto *classes = new QVBoxLayout;
    auto *tip = new QLabel(QStringLiteral("打勾的为理科班"), extra);
    tip->setStyleSheet(QStringLiteral("color: purple"));
    classes->addWidget(tip);
    classes->addWidget(lstClss, 1);
    // These two lists exist in the two-speed form alone. Code that also runs in the balance form
    // must test m_twoSpeed or the pointer before using them.
    if (twoSpeed) {
        lstLikeFirstCls = tickList(extra, "lstLikeFirstCls");
        lstWenkeFirstcls = tickList(extra, "lstWenkeFirstcls");
        lstLikeFirstCls->setToolTip(QStringLiteral("打勾的为理科第一进度班"));
        lstWenkeFirstcls->setToolTip(QStringLiteral("打勾的为文科第一进度班"));
        auto *firsts = new QHBoxLayout;
        QGroupBox *like = framed(extra, QStringLiteral("理科班"), lstLikeFirstCls);
        QGroupBox *wenke = framed(extra, QStringLiteral("文科班"), lstWenkeFirstcls);
        like->setToolTip(lstLikeFirstCls->toolTip());
        wenke->setToolTip(lstWenkeFirstcls->toolTip());
        firsts->addWidget(like);
        firsts->addWidget(wenke);
        classes->addLayout(firsts, 1);
        connect(lstClss, &TickList::tickChanged, this, [this] { fillFirstClsLists(); });
    }
    row->addLayout(classes, twoSpeed ? 2 : 1);
    layOut(extra, QStringLiteral("理科总分的科目"), lblWenkeZF);
    resize(twoSpeed ? 900 : 720, twoSpeed ? 680 : 600);
    for (QLineEdit *e : {lblFenbantips, lblSouTips, lblLikeZF, lblWenkeZF}) {
        e->setStyleSheet(QStringLiteral("color: purple"));
        e->setBackgroundRole(QPalette::Window);
    }

    try {
        // The arts list is filled before its tick signal is connected, so the fill does not run
        // lstWenkeSubs_Click.
        iniLstSubs(lstWenkeSubs->box(), false);
    } catch (const DbError &e) {
        showError(e);
    }
    connect(lstWenkeSubs, &TickList::tickChanged, this, [this] { lstWenkeSubs_Click(); });
    // This has to follow the creation of lstClss. The base constructor could not have made the
    // call, since virtual calls do not reach a derived class that early.
    classCountChanged();
}

QString WenliDicDialog::runName() const
{
    return m_twoSpeed ? QStringLiteral("文理进度分班(双进度)") : QStringLiteral("文理平衡分班");
}

void WenliDicDialog::lstWenkeSubs_Click()
{
    lblWenkeZF->setText(totalFormula(QStringLiteral("文科总分="), lstWenkeSubs->ticked()));
}

void WenliDicDialog::classCountChanged()
{
    // Only a click in the class list rebuilds the first-progress lists.
    const QSignalBlocker quiet(lstClss);
    // The first-progress lists keep their old entries for now. That does no harm to a run: no
    // class is ticked after this, checkWenliDicInput refuses a run without ticks, and the next
    // tick rebuilds both lists.
    lstClss->setItems(classCountLabels(numberBoxText(txtClss)));
}

void WenliDicDialog::fillFirstClsLists()
{
    if (!lstLikeFirstCls)
        return;
    QStringList like, wenke;
    const QStringList ticked = lstClss->ticked();
    // The list's order is kept within each stream. With 1班 to 4班 listed and 1班 and 3班 ticked, the
    // science list gets 1班 and 3班 and the arts list 2班 and 4班. Rebuilding drops first-progress
    // ticks made earlier.
    for (const QString &item : lstClss->items())
        (ticked.contains(item) ? like : wenke) << item;
    lstLikeFirstCls->setItems(like);
    lstWenkeFirstcls->setItems(wenke);
}

void WenliDicDialog::refuse(const QString &text)
{
    // The same refusal appears as an error in the two-speed form and as information in the balance
    // form.
    if (m_twoSpeed)
        msgError(text);
    else
        msgInfo(text);
}

bool WenliDicDialog::checkWenliDicInput()
{
    // The checks run in a fixed order and stop at the first failure, so the user sees one message
    // at a time.
    if (lstWenkeSubs->ticked().isEmpty()) {
        refuse(QStringLiteral("请选定 '文科科目' 以便求 '文科总分'!"));
        return false;
    }
    if (lstLikeSubs->ticked().isEmpty()) {
        msgBox(QStringLiteral("请指定 '理科科目' 以便求 '理科总分'"), MsgButtons::Ok, MsgIcon::None,
               QCoreApplication::applicationName());
        return false;
    }
    const int ticked = lstClss->ticked().size();
    if (ticked == 0) {
        refuse(QStringLiteral("请指定 理科班！(打勾的为 理科班)"));
        return false;
    }
    if (m_twoSpeed) {
        if (lstLikeFirstCls->ticked().isEmpty()) {
            msgError(QStringLiteral("请至少指定一个理科第一进度班！"));
            return false;
        }
        // This also catches the case where all classes are ticked as science: the arts list is
        // then empty and can have no ticks. That is why the test against the full class count is
        // needed in the balance form alone.
        if (lstWenkeFirstcls->ticked().isEmpty()) {
            msgError(QStringLiteral("请至少指定一个文科第一进度班！"));
            return false;
        }
        // Each stream's other students need a class of their own.
        if (lstLikeFirstCls->ticked().size() == lstLikeFirstCls->count()) {
            msgError(wenliAllFirstText(true));
            return false;
        }
        // With 3 arts classes, 1 or 2 may be first-progress classes; ticking all 3 is refused.
        if (lstWenkeFirstcls->ticked().size() == lstWenkeFirstcls->count()) {
            msgError(wenliAllFirstText(false));
            return false;
        }
    } else if (ticked == lstClss->count()) {
        // The arts students need a class of their own.
        refuse(wenliNoArtsClassText());
        return false;
    }
    if (txtClss->text().isEmpty())
        txtClss->setText(QStringLiteral("10"));
    return true;
}

void WenliDicDialog::CmdDic_Click()
{
    // The count box is taken before the ticks are checked, because a changed count lists the
    // classes again and clears their ticks.
    if (!takeNumberBox(txtClss))
        return;
    if (!checkWenliDicInput())
        return;
    DicOptions o = options();
    // The arts subjects travel in subjectsEx beside the base's own options. allSubjects takes the
    // whole science list, ticked or not.
    o.subjectsEx = lstWenkeSubs->ticked();
    o.allSubjects = lstLikeSubs->items();
    QVector<qint16> like, wenke, likeFirst, likeOther, wenkeFirst, wenkeOther;
    getSelCls(like, lstClss->box());
    getUnSelCls(wenke, lstClss->box());
    // In the balance form these four vectors stay empty, so joining them to the class list below
    // adds nothing.
    if (m_twoSpeed) {
        getSelCls(likeFirst, lstLikeFirstCls->box());
        getUnSelCls(likeOther, lstLikeFirstCls->box());
        getSelCls(wenkeFirst, lstWenkeFirstcls->box());
        getUnSelCls(wenkeOther, lstWenkeFirstcls->box());
    }
    const QString name = runName();
    // In the two-speed form the stream lists and their first/other parts are joined, so a class
    // can appear twice in this argument. The subjects passed are allSubjects, not just those
    // ticked for a total.
    confirmAndRun(like + wenke + likeFirst + likeOther + wenkeFirst + wenkeOther, o.allSubjects, wenliQuestion(desYear(), desGrade(), name), name, [&](const Progress &p, DicOutcome &out) {
        if (m_twoSpeed)
            wenliProgressDic(desYear(), desGrade(), source(), o,
                             {.likeFirst = likeFirst, .likeOther = likeOther, .wenkeFirst = wenkeFirst,
                              .wenkeOther = wenkeOther},
                             p, &out);
        else
            wenliBalanceDic(desYear(), desGrade(), source(), o, like, wenke, p, &out);
    });
}

frmWenliBalanceDic::frmWenliBalanceDic(frmGeneraldic &platform) : WenliDicDialog(platform, false)
{
    setObjectName(QStringLiteral("frmWenliBalanceDic"));
}

frmWenliProgressDic::frmWenliProgressDic(frmGeneraldic &platform) : WenliDicDialog(platform, true)
{
    setObjectName(QStringLiteral("frmWenliProgressDic"));
}
