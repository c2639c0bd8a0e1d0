#include "Schema.h"
#include "Database.h"
#include "DbError.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

FieldDef FieldDef::text(const QString &name, int size, bool zeroLength, const QVariant &def)
{
    FieldDef f;
    f.name = name;
    f.type = FieldType::Text;
    f.size = size;
    f.allowZeroLength = zeroLength;
    f.defaultValue = def;
    return f;
}

FieldDef FieldDef::memo(const QString &name, bool zeroLength)
{
    FieldDef f;
    f.name = name;
    f.type = FieldType::Memo;
    f.allowZeroLength = zeroLength;
    return f;
}

FieldDef FieldDef::of(const QString &name, FieldType type, const QVariant &def)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.defaultValue = def;
    return f;
}

const FieldDef *TableDef::field(const QString &n) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList TableDef::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : fields)
        names << f.name;
    return names;
}

QString quoteName(const QString &name)
{
    // A name with ']' cannot be bracketed; such names are refused when a
    // table or column is made, so none can exist.
    if (name.contains(QLatin1Char(']')))
        throw DbError(QStringLiteral("名称“%1”中含有不允许的字符“]”").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString quoteNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteName(n);
    return quoted.join(QLatin1Char(','));
}

namespace {

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// Shows nothing or turns the writing direction.
bool isHiddenCharacter(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format // U+200B..U+200F, U+202A..U+202E, U+2060.., U+FEFF
           || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0       // Hangul fillers
           || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) // variation selectors
           || c == 0x034F;                                                   // combining grapheme joiner
}

// What a name told apart by sight alone may not hold: anything but letters,
// digits, punctuation, symbols and the plain blank. Empty when allowed.
QString unseenDifference(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return QStringLiteral("名称中不能含有组合附加符号（%1）").arg(codePoint(c));
    case QChar::Other_PrivateUse: return QStringLiteral("名称中不能含有私用区字符（自造字，%1）").arg(codePoint(c));
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        if (c == 0x20)
            return {};
        return QStringLiteral("名称中不能含有全角空格或其他特殊空格（%1）").arg(codePoint(c));
    case QChar::Other_NotAssigned: return QStringLiteral("名称中不能含有未定义的字符（%1）").arg(codePoint(c));
    default: return {};
    }
}

} // namespace

QString hiddenCharacterProblem(const QString &text, NameCharacters allowed)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // Half a pair: the database's UTF-8 keeps a "?" in its place.
            return QStringLiteral("名称中不能含有无效的字符（不成对的代理项%1）").arg(codePoint(c));
        }
        // NUL, line breaks and the like: stored, they list as the name
        // without them.
        if (QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("名称中不能含有控制字符（%1）").arg(codePoint(c));
        if (isHiddenCharacter(c))
            return QStringLiteral("名称中不能含有看不见的字符或文字方向控制字符（%1）").arg(codePoint(c));
        if (allowed == NameCharacters::Seen)
            if (QString why = unseenDifference(c); !why.isEmpty())
                return why;
    }
    return {};
}

QString checkIdentifier(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("名称不能为空");
    if (name.size() > 64)
        return QStringLiteral("名称不能超过64个字符");
    // A column of such a name would hide the row key that rows are addressed by.
    for (const char *key : {"rowid", "oid", "_rowid_"})
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return QStringLiteral("rowid、oid和_rowid_是数据库的行号，不能用作名称");
    for (QChar c : name) {
        if (c == QLatin1Char(']') || c == QLatin1Char('"') || c == QLatin1Char('\'')
            || c.category() == QChar::Other_Control)
            return QStringLiteral("名称中不能含有“]”、引号或控制字符");
    }
    return hiddenCharacterProblem(name);
}

namespace {

// SQL literal of a constant schema default (never user data).
QString literal(const QVariant &v, FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        return QString::number(v.toLongLong());
    case FieldType::Single:
    case FieldType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// Checks are named after their column so that a refusal names the field.
QString named(const QString &q, const QString &check)
{
    return check.isEmpty() ? check : QStringLiteral(" CONSTRAINT ") + q + check;
}

} // namespace

QString declaredType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Boolean: return QStringLiteral("BIT");
    case FieldType::Byte: return QStringLiteral("TINYINT");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Counter: return QStringLiteral("INTEGER");
    case FieldType::Single: return QStringLiteral("FLOAT");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Text:
        // The second number records whether the empty text is accepted.
        return QStringLiteral("VARCHAR(%1,%2)").arg(f.size).arg(f.allowZeroLength ? 1 : 0);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT(%1)").arg(f.allowZeroLength ? 1 : 0);
    }
    return QStringLiteral("TEXT");
}

bool parseDeclaredType(const QString &declared, bool primaryKey, FieldDef &out)
{
    const QString t = declared.trimmed().toUpper();
    static const QRegularExpression textRe(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"));
    static const QRegularExpression memoRe(QStringLiteral("^LONGTEXT\\s*(?:\\(\\s*(\\d+)\\s*\\))?$"));
    out.size = 0;
    out.allowZeroLength = false;
    if (t == QLatin1String("BIT")) out.type = FieldType::Boolean;
    else if (t == QLatin1String("TINYINT")) out.type = FieldType::Byte;
    else if (t == QLatin1String("SMALLINT")) out.type = FieldType::Integer;
    else if (t == QLatin1String("INTEGER")) out.type = primaryKey ? FieldType::Counter : FieldType::Long;
    else if (t == QLatin1String("FLOAT")) out.type = FieldType::Single;
    else if (t == QLatin1String("DOUBLE")) out.type = FieldType::Double;
    else if (t == QLatin1String("DATETIME")) out.type = FieldType::DateTime;
    else if (auto m = textRe.match(t); m.hasMatch()) {
        out.type = FieldType::Text;
        out.size = m.captured(1).toInt();
        out.allowZeroLength = m.captured(2) == QLatin1String("1");
    } else if (auto m2 = memoRe.match(t); m2.hasMatch()) {
        out.type = FieldType::Memo;
        out.allowZeroLength = m2.captured(1) == QLatin1String("1");
    } else {
        return false;
    }
    return true;
}

QString columnCheck(const FieldDef &f)
{
    const QString q = quoteName(f.name);
    const auto range = [&](qint64 lo, qint64 hi) {
        return QStringLiteral("%1 BETWEEN %2 AND %3").arg(q, QString::number(lo), QString::number(hi));
    };
    switch (f.type) {
    case FieldType::Boolean: return QStringLiteral("%1 IN (0,1)").arg(q);
    case FieldType::Byte: return range(0, 255);
    case FieldType::Integer: return range(-32768, 32767);
    case FieldType::Long: return range(-2147483648LL, 2147483647LL);
    case FieldType::Single:
    case FieldType::Double:
        // A number or Null, also when another tool writes the file. The
        // engine checks a value before the column converts it: a text that
        // looks like a number passes and is stored as one. The two types
        // left out, not the three let in: the engine compares a list of two
        // in place, and fills a lookup table for every row written for a
        // longer one.
        return QStringLiteral("typeof(") + q + QStringLiteral(") NOT IN ('text','blob') OR (typeof(") + q
               + QStringLiteral(")='text' AND trim(") + q + QStringLiteral(") GLOB '*[0-9]*' AND NOT trim(") + q
               + QStringLiteral(") GLOB '*[^0-9.eE+-]*')");
    case FieldType::Text:
        return f.allowZeroLength ? QStringLiteral("length(%1) <= %2").arg(q, QString::number(f.size))
                                 : QStringLiteral("length(%1) <= %2 AND %1 <> ''").arg(q, QString::number(f.size));
    case FieldType::Memo: return f.allowZeroLength ? QString() : QStringLiteral("%1 <> ''").arg(q);
    default: return {};
    }
}

namespace {

// The column's definition up to its check.
QString columnHead(const FieldDef &f)
{
    QString sql = quoteName(f.name) + QLatin1Char(' ') + declaredType(f);
    switch (f.type) {
    case FieldType::Counter: return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    case FieldType::Text:
    case FieldType::Memo: sql += QStringLiteral(" COLLATE NOCASE"); break;
    default:
        break;
    }
    if (!f.defaultValue.isNull())
        sql += QStringLiteral(" DEFAULT ") + literal(f.defaultValue, f.type);
    return sql;
}

} // namespace

QString columnSql(const FieldDef &f)
{
    const QString head = columnHead(f);
    const QString check = columnCheck(f);
    // Named after its column, so that a refusal names the field.
    return check.isEmpty() ? head
                           : head + named(quoteName(f.name), QStringLiteral(" CHECK (") + check + QLatin1Char(')'));
}

std::vector<ColumnForm> columnForms(const FieldDef &f)
{
    std::vector<ColumnForm> forms{{columnSql(f), columnCheck(f)}};
    // Files made before number fields refused texts: no check at all.
    if (f.type == FieldType::Single || f.type == FieldType::Double)
        forms.push_back({columnHead(f), QString()});
    return forms;
}

QString createTableSql(const TableDef &table)
{
    QStringList cols;
    for (const FieldDef &f : table.fields)
        cols << columnSql(f);
    return QStringLiteral("CREATE TABLE ") + quoteName(table.name) + QStringLiteral(" (")
        + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString createTableSql(const TableDef &table, const QString &stored)
{
    QString head, tail;
    QStringList items;
    if (!splitTableSql(stored, head, items, tail))
        return createTableSql(table);
    QStringList cols;
    for (const FieldDef &f : table.fields) {
        QString sql = columnSql(f);
        for (const ColumnForm &form : columnForms(f))
            if (items.contains(form.sql))
                sql = form.sql;
        cols << sql;
    }
    return QStringLiteral("CREATE TABLE ") + quoteName(table.name) + QStringLiteral(" (")
           + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool splitTableSql(const QString &sql, QString &head, QStringList &items, QString &tail)
{
    int depth = 0;
    int itemStart = -1;
    QChar closing;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            closing = c;
        else if (c == QLatin1Char('['))
            closing = QLatin1Char(']');
        else if (c == QLatin1Char('(') && depth++ == 0) {
            head = sql.left(i).trimmed();
            itemStart = i + 1;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            items << sql.mid(itemStart, i - itemStart).trimmed();
            tail = sql.mid(i + 1).trimmed();
            return true;
        } else if (c == QLatin1Char(',') && depth == 1) {
            items << sql.mid(itemStart, i - itemStart).trimmed();
            itemStart = i + 1;
        }
    }
    return false;
}

namespace {

// The number a value stands for, as the binding of number fields reads it:
// a blank text is no value (stored as Null), any other text must read as a
// number whole.
enum class NumberRead { Blank, Number, NotANumber };
NumberRead readNumber(const QVariant &v, double &d)
{
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return NumberRead::Blank;
        d = text.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    return ok && std::isfinite(d) ? NumberRead::Number : NumberRead::NotANumber;
}

bool numberIn(const QVariant &v, double lo, double hi, bool whole)
{
    double d = 0;
    switch (readNumber(v, d)) {
    case NumberRead::Blank:
        return true;
    case NumberRead::NotANumber:
        return false;
    case NumberRead::Number:
        break;
    }
    if (whole)
        d = toWhole(d);
    return d >= lo && d <= hi;
}

} // namespace

double fieldMost(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Byte: return 255;
    case FieldType::Integer: return 32767;
    case FieldType::Long: return 2147483647.0;
    default: return std::numeric_limits<double>::infinity();
    }
}

bool fieldAccepts(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (field.type) {
    case FieldType::Text: {
        const QString s = value.toString();
        if (s.isEmpty())
            return field.allowZeroLength;
        // The engine counts characters, not UTF-16 units.
        return s.size() <= field.size || qsizetype(s.toUcs4().size()) <= field.size;
    }
    case FieldType::Memo:
        return field.allowZeroLength || !value.toString().isEmpty();
    case FieldType::Boolean:
        return numberIn(value, 0, 1, false) && (value.toDouble() == 0 || value.toDouble() == 1);
    case FieldType::Byte:
        return numberIn(value, 0, 255, true);
    case FieldType::Integer:
        return numberIn(value, -32768, 32767, true);
    case FieldType::Long:
        return numberIn(value, -2147483648.0, 2147483647.0, true);
    case FieldType::Counter: {
        // The row key takes whole numbers only.
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok && d == std::trunc(d) && std::fabs(d) < 9.2e18;
    }
    case FieldType::Single: {
        double d = 0;
        const NumberRead r = readNumber(value, d);
        return r == NumberRead::Blank || (r == NumberRead::Number && std::isfinite(toSingle(d)));
    }
    case FieldType::Double: {
        double d = 0;
        return readNumber(value, d) != NumberRead::NotANumber;
    }
    case FieldType::DateTime:
        return true;
    }
    return true;
}
