#pragma once

#include "reports/ranking/RankingFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/cards/CardLayouts.h"

#include <cmath>

// The ranking school (初一年, classes 1 and 2 of four students, 语文 and 数学
// chosen for ties, stored 总分 1000 - row and 年段名次 row + 1) with stored
// 班级名次 100 + row, so that working ranks are told apart from stored ones.
struct CardsFixture : RankingFixture {
    void SetUp() override
    {
        RankingFixture::SetUp();
        for (int i = 0; i < 8; ++i)
            gDB.exec(QStringLiteral("UPDATE tHSR SET [班级名次]=? WHERE rowid=?"), {100 + i, rowids[i]});
    }

    // A copy of the exam's rows as another exam of the year, leaving out the
    // rows named; returns the new rows' rowids in the order of rowids.
    QVector<qint64> copyExam(const QString &xueqi, const QString &testt, const QSet<int> &leftOut = {})
    {
        QStringList cols;
        for (const FieldDef &f : gDB.columns(u("tHSR")))
            if (f.type != FieldType::Counter && f.name.compare(u("XueQi"), Qt::CaseInsensitive) != 0
                && f.name.compare(u("TestT"), Qt::CaseInsensitive) != 0)
                cols << f.name;
        const QString list = quoteNames(cols);
        QVector<qint64> out;
        for (int i = 0; i < 8; ++i) {
            if (leftOut.contains(i)) {
                out << -1;
                continue;
            }
            gDB.exec(u("INSERT INTO tHSR(") + list + u(",[XueQi],[TestT]) SELECT ") + list
                         + u(",?,? FROM tHSR WHERE rowid=?"),
                     {xueqi, testt, rowids[i]});
            out << gDB.lastInsertRowid();
        }
        return out;
    }

    // The texts of every page, in page order.
    static QStringList pageTexts(ReportCanvas &rpt)
    {
        QStringList out;
        for (const CanvasPage &p : rpt.run().pages)
            for (const PageItem &item : p.items)
                if (item.kind == PageItemKind::Text && !item.text.isEmpty())
                    out << item.text;
        return out;
    }

    // The bound rows' values of a column, in row order.
    static QVariantList column(const ReportCanvas &rpt, const QString &name)
    {
        QVariantList out;
        const CanvasRows *rows = rpt.rows();
        if (!rows)
            return out;
        const int c = rows->columnIndex(name);
        for (const QVariantList &row : rows->rows)
            out << (c >= 0 ? row[c] : QVariant());
        return out;
    }

    // The first detail control of a kind at (left, top).
    template <class T>
    static const T *at(const CanvasSection &s, double left, double top)
    {
        for (const auto &c : s.controls())
            if (auto *t = dynamic_cast<const T *>(c.get()); t && std::abs(t->Left - left) < 0.05
                                                             && std::abs(t->Top - top) < 0.05)
                return t;
        return nullptr;
    }
};

inline QVariantList ints(std::initializer_list<int> v)
{
    QVariantList out;
    for (int i : v)
        out << i;
    return out;
}
