/*
 * Turns grade names, class labels and captions into the codes, numbers and field names used in the
 * database, and reads small reference values through gDB. The lookups that depend on a grade pass
 * its name through getGcode first, because their tables are keyed by the code. A missing number
 * comes back as 0, while an unknown caption comes back unchanged.
 */
#include "ExamKey.h"

#include "ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QDate>

#include <cmath>

namespace {

const QStringList &groupLabels()
{
    static const QStringList labels = {
        QStringLiteral("未编班"),     QStringLiteral("全年段"),     QStringLiteral("理科班"),
        QStringLiteral("文科班"),     QStringLiteral("第一进度班"), QStringLiteral("第二进度班"),
        QStringLiteral("未指定条件"), QStringLiteral("所有班级"),   QStringLiteral("全部班级"),
        QStringLiteral("选定班级"),   QStringLiteral("指定班级")};
    return labels;
}

// Text to a 16-bit integer as the ordinary conversion does it: blanks around
// the number allowed, a fraction rounded to the nearest whole number (a half
// to the even one). False when the text is no number or out of range.
bool toInt16(const QString &text, qint16 &out)
{
    if (!isNumericText(text))
        return false;
    const double v = scoreValue(text);
    // Halving first sends a half to the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5
    // gives 2 * round(1.75) = 4.
    const double r = v - std::floor(v) == 0.5 ? 2 * std::round(v / 2) : std::round(v);
    // Written as a negated range so that NaN would fail too; out keeps its old value on failure.
    if (!(r >= -32768 && r <= 32767))
        return false;
    out = qint16(r);
    return true;
}

} // namespace

qint16 getGcode(const QString &grade)
{
    const QVariant code =
        gDB.scalar(QStringLiteral("SELECT Gcode FROM [tgrade] WHERE grade=?"), {grade});
    // Code 0 stands for a grade without a code, so queries bound with it still run.
    return code.isNull() ? 0 : qint16(code.toInt());
}

bool isGroupClassLabel(const QString &label)
{
    return groupLabels().contains(label);
}

// Gives -1 for a group label and 0 for text that holds no class number. "3班" is cut before 班 and
// gives 3; whatever follows 班 is ignored.
qint16 getClsFromLabel(const QString &label)
{
    // Must come first: labels such as 理科班 also contain 班 and would otherwise end as 0.
    if (isGroupClassLabel(label))
        return -1;
    const qsizetype at = label.indexOf(QStringLiteral("班"));
    qint16 cls = 0;
    if (at < 0 || !toInt16(label.left(at), cls))
        return 0;
    return cls;
}

QString clsLabel(int cls)
{
    return QString::number(cls) + QStringLiteral("班");
}

qint32 getMaxCls(const QString &year, const QString &grade)
{
    const QVariant top =
        gDB.scalar(QStringLiteral("SELECT MAX(cls) FROM txncn WHERE [year]=? AND [grade]=?"),
                   {year, getGcode(grade)});
    // MAX over no rows is Null, so a grade without classes gives 0.
    return top.isNull() ? 0 : top.toInt();
}

float getSubBLInZP(const QString &year, const QString &grade, const QString &subject, int index)
{
    static const char *const fields[] = {"Score1", "Score2", "Score3", "Score4"};
    // Keeps the array access below in bounds; index counts from 0, so 0 reads Score1 and 3 reads
    // Score4.
    if (index < 0 || index > 3)
        return 0;
    // A column name cannot be a bound value, so it is put into the text from the fixed list above.
    const auto rows = gDB.rows(
        QStringLiteral("SELECT %1 FROM TSubBLInZP WHERE [year]=? AND [grade]=? AND [sub]=?")
            .arg(quoteName(QLatin1String(fields[index]))),
        {year, getGcode(grade), subject});
    // A weight never entered counts as no weight.
    if (rows.empty() || rows.front().value(0).isNull())
        return 0;
    return float(rows.front().value(0).toDouble());
}

qint16 getPMTJTJ(const QString &grade, const QString &subject)
{
    const QVariant condition = gDB.scalar(
        QStringLiteral("SELECT tiaojian FROM tPMTJTJ WHERE [grade]=? AND [subject]=?"),
        {getGcode(grade), subject});
    // A missing row and a stored 0 look the same to the caller.
    return condition.isNull() ? 0 : qint16(condition.toInt());
}

QString getFieldOfCaption(const QString &caption)
{
    // Several captions may share one field, as 段名 and 年段名次 do, so the mapping cannot be reversed.
    static const std::pair<const char *, const char *> map[] = {
        {"座号", "num"},          {"编号", "num"},          {"班级", "cls"},
        {"姓名", "stname"},       {"报名号", "bmh"},        {"学籍号", "stcode"},
        {"准考号", "zkh"},        {"本校学籍", "benxiao"},  {"来源类别", "StFrom"},
        {"年段名次", "年段名次"}, {"段名", "年段名次"},     {"班级名次", "班级名次"},
        {"班名", "班级名次"},     {"性别", "stSex"},        {"成绩", "总分"},
        {"考场", "KaoShiIndex"},  {"座位", "KSNum"},        {"地点", "KaoShiDiDian"},
        {"年级", "Grade"}};
    for (const auto &[from, to] : map)
        if (caption == QString::fromUtf8(from))
            return QString::fromUtf8(to);
    return caption;
}

QString schoolYearLabel(int year)
{
    return QStringLiteral("%1~%2学年").arg(year).arg(year + 1);
}

QString currentSchoolYear()
{
    return schoolYearLabel(QDate::currentDate().year());
}
