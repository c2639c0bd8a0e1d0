#include "BandTable.h"

#include "core/References.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <cmath>

QString BandTable::selectSql() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoteName(table);
    if (!subject.isEmpty())
        sql += QStringLiteral(" WHERE [Subject]=?");
    return sql + QStringLiteral(" ORDER BY [Id] ASC");
}

QVariantList BandTable::selectParams() const
{
    return subject.isEmpty() ? QVariantList() : QVariantList{subject};
}

QVector<std::pair<float, float>> BandTable::rows() const
{
    QVector<std::pair<float, float>> out;
    QString sql = QStringLiteral("SELECT [StartS],[EndS] FROM ") + quoteName(table);
    if (!subject.isEmpty())
        sql += QStringLiteral(" WHERE [Subject]=?");
    Statement s(gDB, sql + QStringLiteral(" ORDER BY [Id] ASC"));
    s.bindAll(selectParams());
    while (s.step())
        out.push_back({float(s.value(0).toDouble()), float(s.value(1).toDouble())});
    return out;
}

void bandTypingText(QString &text)
{
    if (text.isEmpty() || isNumericText(text))
        return;
    if (text.size() == 1) {
        text.clear();
        return;
    }
    text = QString::number(scoreValue(text), 'g', 7);
}

void bandCellValue(QVariant &value)
{
    const QString text = value.toString().trimmed();
    value = text.isEmpty() ? 0.0 : std::fabs(scoreValue(text));
}

QString bandDeleteQuestion(const QString &start, const QString &end)
{
    return QStringLiteral("您确定要删除\"") + start + QStringLiteral("～") + end + QStringLiteral("\"这个记录吗?");
}

bool fillBands(const BandTable &table, bool subjectTicked, float maximum, const QString &refusal)
{
    if (!subjectTicked) {
        msgInfo(refusal);
        return false;
    }
    const bool hasRows = !table.rows().isEmpty();
    if (hasRows && !msgYesNo(QStringLiteral("您确定用默认值取代现有的分数段区间么?")))
        return false;
    rebuildShuduan(maximum, table.table.compare(QStringLiteral("tSinSubShuduan"), Qt::CaseInsensitive) == 0);
    return true;
}
