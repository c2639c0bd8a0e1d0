/*
 * Reads, writes and searches the rights text of an account. parseRights splits it into menu
 * numbers and names, buildRightsText joins them in the same format, and holdsRight parses the text
 * anew at each question and compares whole entries.
 */
#include "Rights.h"

RightsText parseRights(const QString &text)
{
    RightsText r;
    const int n = int(text.size());
    int pos = 0;
    // The leading run of menu tokens.
    while (pos < n && text.at(pos) == u'*') {
        // "*7**22*+语文" gives 7 with pos at 3, then 22 with pos at 7, where the "+" ends the run.
        int end = pos + 1;
        while (end < n && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        // A token without digits or without its closing star ends the run; what is left before the
        // first "+" is dropped.
        if (end == pos + 1 || end >= n || text.at(end) != u'*')
            break;
        r.items << text.mid(pos + 1, end - pos - 1).toInt();
        pos = end + 1;
    }
    // Then the names, each after a "+".
    const QStringList parts = text.mid(pos).split(QLatin1Char('+'));
    // Part 0 is what stood before the first "+", so the names start at 1.
    for (int i = 1; i < parts.size(); ++i)
        if (!parts[i].isEmpty())
            r.entries << parts[i];
    return r;
}

QString buildRightsText(const QList<int> &items, const QStringList &grades, const QStringList &classLabels,
                        const QStringList &subjects)
{
    QString out;
    for (int j : items)
        out += menuRightToken(j);
    for (const QString &g : grades)
        out += QLatin1Char('+') + g;
    // The entry reads back as "班3班" for the label "3班", and holdsRight must be asked for it in
    // that form.
    for (const QString &c : classLabels)
        out += QStringLiteral("+班") + c;
    for (const QString &s : subjects)
        out += QLatin1Char('+') + s;
    return out;
}

bool holdsRight(const QString &rightsText, const QString &item)
{
    if (item.isEmpty())
        return false;
    const RightsText r = parseRights(rightsText);
    // Building the token again demands the exact spelling: "*07*" parses to 7 but is not "*7*", so
    // it is looked up among the names instead.
    const RightsText asToken = parseRights(item);
    // A menu token is an item made of exactly one "*j*".
    if (asToken.items.size() == 1 && menuRightToken(asToken.items.front()) == item)
        return r.items.contains(asToken.items.front());
    return r.entries.contains(item);
}

QString menuRightToken(int j)
{
    return QLatin1Char('*') + QString::number(j) + QLatin1Char('*');
}

QStringList menuRightCaptions()
{
    // The position is the menu number: 7 is "复制粘贴" and 22 is "成绩录入". Moving a caption would put it
    // beside another function's number in the stored texts.
    static const char *const captions[kMenuRightCount] = {
        "新建文件", "打开文件", "另存文件", "学生名单", "教师名单", "查找替换", "语音校对", "复制粘贴",
        "自动填充", "向上填充", "向下填充", "增加科目", "删除科目", "隐藏字段", "显示字段", "解锁字段",
        "升序排列", "降序排列", "刷新班级", "删除记录", "删除班级", "删除考试", "成绩录入", "成绩导入",
        "成绩导出", "成绩明细表", "成绩ABCD制", "成绩跟踪表", "单科细化表", "成绩报送单", "总分前N名表",
        "总分分布表", "各科分布表", "教学质量一览表", "教学质量跟踪表", "送交上级部门表", "班主任评估表",
        "教师教学评估表", "各科两端人数表", "学年学期总评表", "总分名次明细表", "单科名次明细表", "通用分班",
        "升级分班", "文理分班", "分班情况", "考试管理", "系统参数", "数据备份", "数据恢复", "成绩折算"};
    QStringList out;
    for (const char *c : captions)
        out << QString::fromUtf8(c);
    return out;
}
