/*
 * Reads the text of an INSERT, REPLACE or UPDATE and finds the parameters that go unchanged into a
 * column. tokenize cuts the first statement into tokens and numbers the parameters; a Parser then
 * walks the tokens with one position that only moves forward. The first keyword decides whether
 * parseInsert or parseUpdate drives it and fills the WriteTargets. A form they do not follow gives
 * an empty result, even if some targets were already found. Text behind the part they read is not
 * examined.
 */
#include "WriteTargets.h"

#include <QHash>

namespace {

struct Token {
    enum Kind { Word, Quoted, Param, Punct, Other } kind = Other;
    QString text;     // a name without its quotes, or the punctuation
    int parameter = 0; // Param only
};

// Every code unit above ASCII counts, so both halves of a surrogate pair stay inside one word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 0x7f;
}

// Splits the first statement of sql into tokens, numbering parameters as
// the engine does: '?' takes the next number, "?N" the number N, a name its
// number of first use.
std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    QHash<QString, int> named;
    int maxParam = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A comment that is never closed runs to the end of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')
                   || c == QLatin1Char('\'')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            // Collects the text up to the closing mark: 'it''s' gives it's, as the first of the
            // two quotes adds one and steps over the second.
            int j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] == close) {
                    // A doubled quote stands for itself; brackets do not nest.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        text += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql[j];
            }
            // A string in single quotes becomes Other so that name() does not take it. The other
            // quoted forms are names, and never keywords, because keyword() accepts Word tokens
            // only.
            out.push_back({c == QLatin1Char('\'') ? Token::Other : Token::Quoted, text, 0});
            // Without a closing mark j equals n, so i becomes n + 1 and the outer loop ends.
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            // A bare '?' follows the highest number so far, not the count of parameters: "?, ?5,
            // ?" gives 1, 5 and 6.
            int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : maxParam + 1;
            maxParam = qMax(maxParam, number);
            out.push_back({Token::Param, QString(), number});
            i = j;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
                   && isWordChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            // The prefix stays part of the name, so :a and @a get different numbers.
            const QString name = sql.mid(i, j - i);
            // value() gives 0 for a name not seen yet; numbers start at 1, so 0 can mean "new"
            // here.
            int number = named.value(name);
            if (!number) {
                number = ++maxParam;
                named.insert(name, number);
            }
            out.push_back({Token::Param, QString(), number});
            i = j;
        } else if (isWordChar(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            out.push_back({Token::Word, sql.mid(i, j - i), 0});
            i = j;
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            // Operators of two characters become two tokens. That is enough, since expression()
            // only needs to know whether there is more than one.
            out.push_back({Token::Punct, QString(c), 0});
            ++i;
        }
    }
    return out;
}

// keyword, punct and name move m_pos only when the token matches, so a caller can try one
// alternative after another at the same place.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    bool keyword(const char *word)
    {
        if (m_pos < m_t.size() && m_t[m_pos].kind == Token::Word
            && m_t[m_pos].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool punct(char p)
    {
        if (m_pos < m_t.size() && m_t[m_pos].kind == Token::Punct && m_t[m_pos].text == QLatin1Char(p)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool name(QString &out)
    {
        if (m_pos < m_t.size() && (m_t[m_pos].kind == Token::Word || m_t[m_pos].kind == Token::Quoted)) {
            out = m_t[m_pos++].text;
            return true;
        }
        return false;
    }
    // [schema.]table
    bool tableName(WriteTargets &w)
    {
        QString first;
        if (!name(first))
            return false;
        if (punct('.')) {
            w.schema = first;
            return name(w.table);
        }
        w.table = first;
        return true;
    }
    // Passes over OR and the one word behind it, as in OR IGNORE. If nothing follows OR, m_pos
    // ends beyond the size, which the other methods still read as the end.
    void skipConflictClause()
    {
        if (keyword("OR"))
            ++m_pos;
    }
    // One expression up to a top-level ',' or ')' (or a stop word); the
    // parameter it consists of, 0 when it is anything else.
    int expression(const char *stopWord = nullptr)
    {
        // The token count decides: "?" is one token and gives its number, while "? + 1" and "(?)"
        // are three each and give 0.
        int depth = 0, count = 0, param = 0;
        while (m_pos < m_t.size()) {
            const Token &t = m_t[m_pos];
            if (t.kind == Token::Punct) {
                if (t.text == QLatin1Char('('))
                    ++depth;
                else if (t.text == QLatin1Char(')')) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (t.text == QLatin1Char(',') && depth == 0)
                    break;
            } else if (depth == 0 && stopWord && t.kind == Token::Word
                       && t.text.compare(QLatin1String(stopWord), Qt::CaseInsensitive) == 0) {
                // Only a stop word outside parentheses ends the expression; a WHERE within a
                // subquery is passed over.
                break;
            }
            if (t.kind == Token::Param)
                param = t.parameter;
            ++count;
            ++m_pos;
        }
        return count == 1 ? param : 0;
    }
    bool atEnd() const { return m_pos >= m_t.size(); }

private:
    std::vector<Token> m_t;
    size_t m_pos = 0;
};

WriteTargets parseInsert(Parser &p)
{
    WriteTargets w;
    p.skipConflictClause();
    if (!p.keyword("INTO") || !p.tableName(w))
        return {};
    std::vector<QString> columns;
    if (p.punct('(')) {
        do {
            QString c;
            if (!p.name(c))
                return {};
            columns.push_back(c);
        } while (p.punct(','));
        if (!p.punct(')'))
            return {};
    }
    // A SELECT source and DEFAULT VALUES both end here with an empty result.
    if (!p.keyword("VALUES"))
        return {};
    do {
        if (!p.punct('('))
            return {};
        // Starts again at 0 for each row. "INSERT INTO t(a, b) VALUES (?, ? + 1), (?, 2)" gives
        // parameter 1 to a and parameter 3 to a; parameter 2 sits in an expression but still uses
        // up its number.
        int at = 0;
        do {
            const int param = p.expression();
            if (param > 0) {
                // Without a column list only the position is known. With one, a value beyond the
                // end of the list is left out.
                if (columns.empty())
                    w.targets.push_back({param, QString(), at});
                else if (size_t(at) < columns.size())
                    w.targets.push_back({param, columns[size_t(at)], -1});
            }
            ++at;
        } while (p.punct(','));
        if (!p.punct(')'))
            return {};
    } while (p.punct(','));
    return w;
}

WriteTargets parseUpdate(Parser &p)
{
    WriteTargets w;
    p.skipConflictClause();
    if (!p.tableName(w) || !p.keyword("SET"))
        return {};
    do {
        QString column;
        // An assignment to a list of columns in parentheses fails here, and the targets collected
        // before it are dropped too.
        if (!p.name(column) || !p.punct('='))
            return {};
        // WHERE has to stop the last assignment, or its tokens would count as part of the value.
        // "UPDATE t SET a=?, b=b+?, c=? WHERE id=?" gives 1 to a and 3 to c.
        const int param = p.expression("WHERE");
        if (param > 0)
            w.targets.push_back({param, column, -1});
    } while (p.punct(','));
    return w;
}

} // namespace

WriteTargets parseWriteTargets(const QString &sql)
{
    Parser p(tokenize(sql));
    if (p.keyword("INSERT"))
        return parseInsert(p);
    if (p.keyword("REPLACE"))
        return parseInsert(p);
    if (p.keyword("UPDATE"))
        return parseUpdate(p);
    return {};
}
