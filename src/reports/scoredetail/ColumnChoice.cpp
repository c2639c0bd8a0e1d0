/*
 * Keeps two lists of report columns, waiting and chosen, in step with the ticked subjects and the
 * total mode. The ini methods add what is missing and drop what no longer applies; the button
 * methods move captions between the lists or reorder the chosen one. A caption stands in one list
 * at a time, and for that reason additions by the ini methods first ask isColListed(). A separate
 * function words the footnote on what the two extra totals hold.
 */
#include "ColumnChoice.h"

#include "core/ListUtils.h"
#include "core/TextRoutines.h"
#include "db/ColumnOwners.h"
#include "platform/ui/Messages.h"

namespace {

const QStringList &extraGroup()
{
    static const QStringList g = {QStringLiteral("总分一"), QStringLiteral("总分二"), QStringLiteral("班名一"),
                                  QStringLiteral("班名二"), QStringLiteral("段名一"), QStringLiteral("段名二")};
    return g;
}

const QStringList &plainGroup()
{
    static const QStringList g = {QStringLiteral("总分"), QStringLiteral("班名"), QStringLiteral("段名")};
    return g;
}

void makeLastCurrent(ListBox &list)
{
    if (list.count() > 0)
        list.setCurrentIndex(list.count() - 1);
}

const QStringList &letterSummaryGroup()
{
    static const QStringList g = {QStringLiteral("等级"), QStringLiteral("等级名次")};
    return g;
}

QString letterColumnOf(const QString &subject)
{
    return ColumnOwners::letterColumn(subject);
}

} // namespace

bool ColumnChoice::isFixedCol(const QString &caption) const
{
    // The static list is built once and shared by every instance, so the letter summary captions,
    // which depend on this object's options, are tested apart from it.
    static const QStringList fixed = extraGroup() + plainGroup()
                                     + QStringList{QStringLiteral("班级"), QStringLiteral("学籍号"),
                                                   QStringLiteral("准考号"), QStringLiteral("报名号"),
                                                   QStringLiteral("座号"), QStringLiteral("编号"),
                                                   QStringLiteral("姓名")};
    return fixed.contains(caption) || (options.letterSummary && letterSummaryGroup().contains(caption));
}

bool ColumnChoice::isColListed(const QString &caption) const
{
    return getWaitColIndex(caption) >= 0 || getSelColIndex(caption) >= 0;
}

int ColumnChoice::getSelColIndex(const QString &caption) const
{
    return lstSelCols.findText(caption);
}

int ColumnChoice::getWaitColIndex(const QString &caption) const
{
    return lstWaitSelCols.findText(caption);
}

void ColumnChoice::clearZFCols(bool extra)
{
    // Both lists are searched because the user may have moved a total or rank column to the
    // waiting side.
    for (const QString &caption : extra ? extraGroup() : plainGroup()) {
        const int s = getSelColIndex(caption);
        if (s >= 0)
            lstSelCols.removeItem(s);
        const int w = getWaitColIndex(caption);
        if (w >= 0)
            lstWaitSelCols.removeItem(w);
    }
}

// Safe to repeat on each click: captions already listed keep their place, and one the user moved
// to the waiting list is not brought back. New captions go to the end, so the user's order
// survives.
void ColumnChoice::iniSelCols()
{
    for (const QString &caption : {QStringLiteral("编号"), QStringLiteral("姓名")})
        if (!isColListed(caption))
            lstSelCols.addItem(caption);
    for (int i = 0; i < lstSubs.count(); ++i) {
        const QString subject = lstSubs.itemText(i);
        const QString letter = letterColumnOf(subject);
        if (lstSubs.isSelected(i)) {
            if (!isColListed(subject)) {
                lstSelCols.addItem(subject);
                // The letter column is added only together with its subject, so that it lands
                // right behind it.
                if (options.letterColumns && !isColListed(letter))
                    lstSelCols.addItem(letter);
            }
        } else {
            // An unticked subject is looked for in the chosen list alone, since cmdToLeft_Click()
            // and cmdAllToleft_Click() never move a subject to the waiting list.
            const int s = getSelColIndex(subject);
            if (s >= 0)
                lstSelCols.removeItem(s);
            const int l = options.letterColumns ? getSelColIndex(letter) : -1;
            if (l >= 0)
                lstSelCols.removeItem(l);
        }
    }
    const QStringList added = totalMode ? extraGroup()
                                        : QStringList{QStringLiteral("班名"), QStringLiteral("段名"),
                                                      QStringLiteral("总分")};
    for (const QString &caption : added)
        if (!isColListed(caption))
            lstSelCols.addItem(caption);
    // Drops the group of the other mode: in total mode the plain 总分, 班名 and 段名 go, otherwise the
    // six extra captions. Switching the mode back therefore adds the group anew at the end of the
    // chosen list.
    clearZFCols(!totalMode);
    if (options.letterSummary)
        for (const QString &caption : letterSummaryGroup())
            if (!isColListed(caption))
                lstSelCols.addItem(caption);
    makeLastCurrent(lstSelCols);
}

void ColumnChoice::iniWaitSelCols()
{
    for (const QString &caption :
         {QStringLiteral("班级"), QStringLiteral("学籍号"), QStringLiteral("准考号"), QStringLiteral("报名号")})
        if (!isColListed(caption))
            lstWaitSelCols.addItem(caption);
    clearZFCols(!totalMode);
    makeLastCurrent(lstWaitSelCols);
}

void ColumnChoice::cmdToLeft_Click()
{
    const int current = lstSelCols.currentIndex();
    if (current < 0)
        return;
    const QString caption = lstSelCols.itemText(current);
    if (caption.isEmpty())
        return;
    // Subjects follow the ticks in the subject list; moving one out here would leave it ticked but
    // unlisted, and the next iniSelCols() would have to deal with both states.
    if (!isFixedCol(caption)) {
        msgInfo(QStringLiteral("如果您不想统计<") + caption + QStringLiteral(">科,请去掉打勾。"));
        return;
    }
    lstWaitSelCols.addItem(caption);
    lstSelCols.removeItem(current);
    makeLastCurrent(lstSelCols);
    makeLastCurrent(lstWaitSelCols);
}

void ColumnChoice::CmdToRight_Click()
{
    const int current = lstWaitSelCols.currentIndex();
    if (current < 0)
        return;
    const QString caption = lstWaitSelCols.itemText(current);
    if (caption.isEmpty())
        return;
    lstSelCols.addItem(caption);
    lstWaitSelCols.removeItem(current);
    makeLastCurrent(lstWaitSelCols);
    makeLastCurrent(lstSelCols);
}

void ColumnChoice::cmdAllToleft_Click()
{
    if (lstSelCols.count() == 0)
        return;
    // A copy is taken first because the list is cleared and refilled; the subjects that stay keep
    // their relative order.
    const QStringList all = lstSelCols.items();
    lstSelCols.clear();
    for (const QString &caption : all) {
        if (isFixedCol(caption))
            lstWaitSelCols.addItem(caption);
        else
            lstSelCols.addItem(caption);
    }
    makeLastCurrent(lstSelCols);
}

void ColumnChoice::cmdAllToRight_Click()
{
    if (lstWaitSelCols.count() == 0)
        return;
    for (const QString &caption : lstWaitSelCols.items())
        lstSelCols.addItem(caption);
    makeLastCurrent(lstSelCols);
    lstWaitSelCols.clear();
}

void ColumnChoice::CmdUpEx_Click()
{
    moveListItemUp(lstSelCols);
}

void ColumnChoice::cmdDownEX_Click()
{
    moveListItemDown(lstSelCols);
}

QStringList ColumnChoice::tickedSubjects() const
{
    QStringList out;
    for (int i = 0; i < lstSubs.count(); ++i)
        if (lstSubs.isSelected(i))
            out << lstSubs.itemText(i);
    return out;
}

// Builds one line per extra total. With 语文 and 数学 ticked and 语文+英语 as the first composition, the
// first line reads 总分一:语文.
QString zfOneTwoFootnote(bool totalMode, const QStringList &ticked, const QString &zf1, const QString &zf2)
{
    if (!totalMode)
        return QString();
    auto line = [&](const QString &name, const QString &composition) {
        if (ticked.isEmpty())
            return name + QStringLiteral(":未定义");
        QStringList in;
        // When the composition matches none of the ticked subjects, the total counts them all, the
        // same fallback scoreListWorking() uses for its sums.
        if (!filterArrayByText(in, ticked, composition))
            in = ticked;
        return name + QLatin1Char(':') + in.join(QLatin1Char('+'));
    };
    return line(QStringLiteral("总分一"), zf1) + QLatin1Char('\n') + line(QStringLiteral("总分二"), zf2);
}
