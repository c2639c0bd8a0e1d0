/*
 * Supplies the default rows, word lists and Chinese notes of a weighted score formula. Default
 * rows take their items from the caption list, and the footnote joins the level sentence to a
 * finished formula. Nothing is calculated: weights stay text throughout.
 */
#include "EvaluationFormula.h"

#include "core/ScoreText.h"
#include "core/TextRoutines.h"

namespace evaluation {

QVector<PingGuRow> defaultRows()
{
    const QStringList items = itemCaptions();
    // Paired with the captions by position, so a reordered caption list would move weights to
    // other items.
    const char *const weights[kRows] = {"1.0", "200", "150", "100", "-50"};
    QVector<PingGuRow> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QString::fromLatin1(weights[i]), QStringLiteral("乘"), items[i]});
    return rows;
}

QStringList operatorWords()
{
    return {QStringLiteral("加"), QStringLiteral("减"), QStringLiteral("乘"), QStringLiteral("除")};
}

QStringList itemCaptions()
{
    return {QStringLiteral("平均分"), QStringLiteral("优秀率"), QStringLiteral("良好率"), QStringLiteral("及格率"),
            QStringLiteral("低分率")};
}

QString formulaText(const QString &name, const QVector<PingGuRow> &rows)
{
    QStringList terms;
    // Brackets around each term keep a negative weight readable: +(-50x低分率). No rows give "=()".
    for (const PingGuRow &r : rows)
        terms << r.weight + getOpSign(r.op) + r.item;
    return name + QStringLiteral("=(") + terms.join(QStringLiteral(")+(")) + QLatin1Char(')');
}

QString levelSentence(bool cross)
{
    return cross ? QStringLiteral("1.等级为交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段")
                 : QStringLiteral("1.等级为分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段");
}

QString levelNote(bool cross)
{
    return cross ? QStringLiteral("2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段")
                 : QStringLiteral("2.其它等级均是分段统计(小计),如:良好段则不包含了优秀段,及格段则不包含了优良段");
}

QString threeLineFootnote(bool cross, const QString &formula, const QString &classTitle)
{
    // levelSentence brings its own "1.", so only 2 and 3 are numbered here.
    return levelSentence(cross) + QStringLiteral("\r\n2.") + formula + QStringLiteral("\r\n3.参加统计的班级=") + classTitle;
}

} // namespace evaluation
