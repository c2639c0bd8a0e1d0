#include "ImportKeys.h"

#include "ExchangeError.h"

#include "platform/db/Schema.h"

namespace importrows {

QString rowKeyOf(const QString &table)
{
    const TableDef def = gDB.tableDef(table);
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (!def.field(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    throw ExchangeError(QStringLiteral("数据表%1中有名为rowid、_rowid_和oid的字段，成绩无法导入。").arg(table));
}

} // namespace importrows
