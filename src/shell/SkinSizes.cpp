/*
 * Decides from a skin's text, and from the pictures it names, whether the skin may be applied.
 * Reader cuts the sheet into Declarations, each with its selector, its raw value and its Tokens;
 * Judge then holds the tokens of a declaration against the forms its property may take.
 * skinProblem runs the two in order: read, check the totals, find the largest font for em, judge,
 * and stop at the first problem. skinPictureFiles needs the reader alone. A problem is the tail of
 * a sentence, because readSkinFile puts the file's name before it; an empty string means nothing
 * was refused.
 */
#include "SkinSizes.h"

#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// One token of a value in the style-sheet grammar.
struct Token {
    // The type decides which members are filled. A Number has value and unit but no text, a Hash
    // has its text without the # and in its own case, a Delim has its one character in text, and a
    // Function has args, except url(), which fills path and leaves args empty.
    enum Type { Ident, String, Number, Hash, Function, Delim };
    Type type = Delim;
    QString text; // identifiers and function names lower case; a string without its quotes
    double value = 0;
    QString unit; // lower case; empty for a bare number
    std::vector<Token> args;
    QString path; // of url()
};

// One property of one rule. The tokens are what is judged; selector and value keep the written
// text, blanks collapsed, so that a message can quote it.
struct Declaration {
    QString selector;
    QString name; // lower case
    QString value;
    std::vector<Token> tokens;
};

// Control characters shown as their pictures, so that a message names the
// whole text (a NUL would cut it).
QString visible(const QString &text)
{
    // Adding 0x2400 turns a code into its picture: NUL becomes U+2400 and ESC (0x1b) becomes
    // U+241B. DEL lies outside that row and has a picture of its own, U+2421. One character
    // replaces one, so the length stays the same.
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 && c != QLatin1Char(' '))
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421);
    return out;
}

QString shortened(const QString &text)
{
    // At most 61 characters come back: 60 of the text and the ellipsis. A text of exactly 60 is
    // left whole.
    return text.size() > 60 ? text.left(60) + QChar(0x2026) : text;
}

QString shown(const QString &selector, const QString &declaration)
{
    // Both texts go in with a single arg call. Qt fills the places in one pass then, so a %2
    // written in the selector is not taken for the place of the declaration.
    return QStringLiteral("中“%1”的“%2”").arg(shortened(visible(selector)), shortened(visible(declaration)));
}

QString shownDeclaration(const Declaration &d)
{
    return shown(d.selector, d.name + QStringLiteral(": ") + d.value);
}

bool isControl(QChar c)
{
    // Tab and the line breaks are left out because skipBlank treats them as blanks between tokens.
    return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
           || c.unicode() == 0x7f;
}

bool isNameChar(QChar c)
{
    // Letters and digits of any script count, and a name may begin with a digit or a hyphen.
    // readValue therefore tries a number before a name: -1px is a number, while no-repeat is one
    // name.
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// Reads a sheet in the style-sheet grammar: rules of selectors and
// declarations, values as tokens. An escape, a control character outside a
// selector, a string across lines or anything the grammar does not know is
// a failure; the rest is judged by the table of properties.
class Reader {
public:
    // A Reader reads once: read goes on from pos, which nothing sets back to the start.
    explicit Reader(const QString &text) : s(text) {}

    // Empty on success, otherwise the message. weight counts each
    // declaration once for every selector of its rule.
    QString read(std::vector<Declaration> &out, int &selectors, qint64 *weight = nullptr)
    {
        // On failure the declarations read so far stay in out and the totals are partial, so a
        // caller has to look at the returned message before using either.
        selectors = 0;
        if (weight)
            *weight = 0;
        for (;;) {
            if (!skipBlank())
                return m_error;
            if (pos >= s.size())
                return {};
            // Blanks and comments before the rule are already behind pos, so the selector text
            // starts at its first character.
            const qsizetype start = pos;
            if (!readSelector())
                return m_error;
            // The same Declaration serves the whole rule: the selector stays, and name, tokens and
            // value are replaced for each property before a copy goes into out.
            Declaration d;
            d.selector = s.mid(start, pos - start).simplified();
            if (const QString why = selectorProblem(d.selector); !why.isEmpty())
                return why;
            const int ruleSelectors = countSelectors(d.selector);
            selectors += ruleSelectors;
            ++pos; // '{'
            for (;;) {
                if (!skipBlank())
                    return m_error;
                // A sheet that ends inside a rule is refused. This also catches a last value
                // without its }, since readValue accepts the end of the text as the end of a
                // value.
                if (pos >= s.size())
                    return QStringLiteral("的格式不对");
                if (s.at(pos) == QLatin1Char('}')) {
                    ++pos;
                    break;
                }
                // readValue stops on the semicolon without taking it, so it is taken here. Doubled
                // or leading semicolons pass the same way.
                if (s.at(pos) == QLatin1Char(';')) {
                    ++pos;
                    continue;
                }
                const qsizetype nameStart = pos;
                while (pos < s.size() && isNameChar(s.at(pos)))
                    ++pos;
                d.name = s.mid(nameStart, pos - nameStart).toLower();
                if (!skipBlank())
                    return m_error;
                // For "color red;" the name is color and the next character is r instead of the
                // colon. The message then quotes everything up to the semicolon or brace, here
                // "color red".
                if (d.name.isEmpty() || pos >= s.size() || s.at(pos) != QLatin1Char(':')) {
                    qsizetype end = pos;
                    while (end < s.size() && s.at(end) != QLatin1Char(';') && s.at(end) != QLatin1Char('}'))
                        ++end;
                    return shown(d.selector, s.mid(nameStart, end - nameStart).simplified())
                           + QStringLiteral("不是可以读懂的属性");
                }
                ++pos; // ':'
                const qsizetype valueStart = pos;
                // The tokens of the property before are still in d; without this they would be
                // judged as part of the new value.
                d.tokens.clear();
                if (!readValue(d.tokens, false)) {
                    // pos stands wherever reading failed, so the end of the value is searched
                    // again from its start, to quote the whole value and not just the part that
                    // was read.
                    qsizetype end = valueStart;
                    while (end < s.size() && s.at(end) != QLatin1Char(';') && s.at(end) != QLatin1Char('}'))
                        ++end;
                    d.value = s.mid(valueStart, end - valueStart).simplified();
                    return shownDeclaration(d) + m_error;
                }
                d.value = s.mid(valueStart, pos - valueStart).simplified();
                out.push_back(d);
                // A rule "A, B { color: red; margin: 0 }" adds 2 to selectors and 2 for each of
                // its two declarations, so 4, to the weight.
                if (weight)
                    *weight += ruleSelectors;
            }
        }
    }

private:
    // The text is borrowed, not copied: the string passed in has to live as long as the Reader
    // does.
    const QString &s;
    qsizetype pos = 0;
    // Meaningful only right after a step returned false. readSelector can leave a message here and
    // still go on, so a text in it alone is no sign of failure.
    QString m_error;

    // Returns false so that a step can record its reason and stop in one statement. The reason is
    // a sentence tail: read puts the declaration before a value's reason and hands on a selector's
    // as it is.
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    // Skips blanks and comments; false for a comment without its end.
    bool skipBlank()
    {
        while (pos < s.size()) {
            const QChar c = s.at(pos);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s.at(pos + 1) == QLatin1Char('*')) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), pos + 2);
                if (end < 0)
                    return fail(QStringLiteral("的格式不对"));
                pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // A quoted text at pos, left in text; no escape, no line break.
    bool readString(QString &text)
    {
        // The quote that opens decides which one closes; the other kind is plain text inside, as
        // in "it's". On failure pos stays on the character that was refused, which readSelector
        // relies on.
        const QChar quote = s.at(pos++);
        const qsizetype start = pos;
        while (pos < s.size() && s.at(pos) != quote) {
            const QChar c = s.at(pos);
            if (c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                return fail(QStringLiteral("中有转义或换行，读不懂"));
            ++pos;
        }
        if (pos >= s.size())
            return fail(QStringLiteral("的格式不对"));
        text = s.mid(start, pos - start);
        ++pos;
        return true;
    }

    // Up to the '{' of a rule; quoted texts and brackets are part of the selector.
    bool readSelector()
    {
        while (pos < s.size()) {
            const QChar c = s.at(pos);
            // pos is left on the brace, and read steps over it after cutting out the selector. A
            // brace inside quotes, as in [text="{"], never gets here because readString has passed
            // it.
            if (c == QLatin1Char('{'))
                return true;
            // Outside quotes neither character can belong to a selector. A stray } after a rule
            // and an @import line, which ends in a semicolon, are both refused here.
            if (c == QLatin1Char('}') || c == QLatin1Char(';'))
                return fail(QStringLiteral("的格式不对"));
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                QString ignored;
                if (!readString(ignored)) {
                    // Named with the selector below when it reaches its '{'.
                    if (pos >= s.size())
                        return false;
                    // Steps over the character readString refused, so that the scan moves on and
                    // can reach the brace; selectorProblem can then quote the whole selector.
                    ++pos;
                    continue;
                }
                continue;
            }
            if (c == QLatin1Char('/') && pos + 1 < s.size() && s.at(pos + 1) == QLatin1Char('*')) {
                if (!skipBlank())
                    return false;
                continue;
            }
            ++pos;
        }
        return fail(QStringLiteral("的格式不对"));
    }

    // Characters of a selector: names, * . # : [ ] = ~ | > , blanks and quoted texts.
    static QString selectorProblem(const QString &selector)
    {
        // A rule that starts with its brace has an empty selector and is refused; one for every
        // widget has to be written with *.
        bool bad = selector.isEmpty();
        QChar quote;
        for (const QChar c : selector) {
            if (isControl(c) || c == QLatin1Char('\\')) {
                bad = true;
                break;
            }
            // Inside quotes the list of characters does not apply, only the ban on control
            // characters and backslashes above. That is why that test comes before this one.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                quote = c;
            else if (!isNameChar(c) && !QStringLiteral("*.#:[]=~|>, !").contains(c))
                bad = true;
        }
        if (!bad)
            return {};
        return QStringLiteral("中“%1”不是可以读懂的选择器").arg(visible(selector));
    }

    static int countSelectors(const QString &selector)
    {
        // One more than the commas outside quotes: QPushButton[text="a,b"], QLabel counts as 2,
        // because the comma in the attribute's text separates nothing.
        int n = 1;
        QChar quote;
        for (const QChar c : selector) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char(',')) {
                ++n;
            }
        }
        return n;
    }

    // The tokens up to ';' or '}' (or ')' in a function).
    bool readValue(std::vector<Token> &out, bool inFunction)
    {
        for (;;) {
            if (!skipBlank())
                return false;
            // At the top level the end of the text ends the value, and read reports the missing
            // brace. Within a function it is a failure at once, since the closing bracket is
            // missing.
            if (pos >= s.size())
                return inFunction ? fail(QStringLiteral("的格式不对")) : true;
            const QChar c = s.at(pos);
            // The terminator is left for read, which must tell a semicolon, where the rule goes
            // on, from a brace, where it ends.
            if (!inFunction && (c == QLatin1Char(';') || c == QLatin1Char('}')))
                return true;
            // The closing bracket is taken here, so the outer call goes on behind the function.
            if (inFunction && c == QLatin1Char(')')) {
                ++pos;
                return true;
            }
            Token t;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                t.type = Token::String;
                if (!readString(t.text))
                    return false;
            } else if (c == QLatin1Char('#')) {
                // The case is kept and no digits are checked yet; colour() decides whether the
                // text is a colour.
                const qsizetype start = ++pos;
                while (pos < s.size() && isNameChar(s.at(pos)))
                    ++pos;
                t.type = Token::Hash;
                t.text = s.mid(start, pos - start);
            } else if (c.isDigit() || c == QLatin1Char('.')
                       || ((c == QLatin1Char('+') || c == QLatin1Char('-')) && pos + 1 < s.size()
                           && (s.at(pos + 1).isDigit() || s.at(pos + 1) == QLatin1Char('.')))) {
                const qsizetype start = pos++;
                // No exponent is read: 1e8px becomes the number 1 with the unit e8px, which
                // pixels() does not know. In the same way 1px-2px is the number 1 with the unit
                // px-2px, not two lengths.
                while (pos < s.size() && s.at(pos).isDigit())
                    ++pos;
                if (pos < s.size() && s.at(pos) == QLatin1Char('.'))
                    ++pos;
                while (pos < s.size() && s.at(pos).isDigit())
                    ++pos;
                bool ok = false;
                t.type = Token::Number;
                t.value = s.mid(start, pos - start).toDouble(&ok);
                const qsizetype unitStart = pos;
                while (pos < s.size() && (isNameChar(s.at(pos)) || s.at(pos) == QLatin1Char('%')))
                    ++pos;
                t.unit = s.mid(unitStart, pos - unitStart).toLower();
                if (!ok || !std::isfinite(t.value))
                    return fail(QStringLiteral("中有读不懂的数值"));
            } else if (isNameChar(c)) {
                const qsizetype start = pos;
                while (pos < s.size() && isNameChar(s.at(pos)))
                    ++pos;
                t.text = s.mid(start, pos - start).toLower();
                // The bracket has to follow the name directly. In "rgb (1,2,3)" rgb becomes a
                // plain name and the bracket is then refused as an unreadable character.
                if (pos < s.size() && s.at(pos) == QLatin1Char('(')) {
                    ++pos;
                    t.type = Token::Function;
                    // url() has its own reader because an unquoted path holds characters, such as
                    // the points and backslashes of a file name, that readValue would split or
                    // refuse in its own way.
                    if (t.text == QLatin1String("url")) {
                        if (!readUrl(t))
                            return false;
                    } else if (!readValue(t.args, true)) {
                        return false;
                    }
                } else {
                    t.type = Token::Ident;
                }
            } else if (c == QLatin1Char(',') || c == QLatin1Char(':') || c == QLatin1Char('/')) {
                // A slash here is never the start of a comment, since skipBlank has already passed
                // those. The colon is needed for gradients, as in x1:0.
                t.type = Token::Delim;
                t.text = c;
                ++pos;
            } else {
                // Whatever is left is refused, which includes the exclamation mark of !important.
                return fail(c == QLatin1Char('\\') ? QStringLiteral("中有转义，读不懂")
                                                   : QStringLiteral("中有读不懂的字符“%1”").arg(visible(c)));
            }
            out.push_back(std::move(t));
        }
    }

    // url( path ) or url( "path" ); the path in text.
    bool readUrl(Token &t)
    {
        if (!skipBlank())
            return false;
        if (pos < s.size() && (s.at(pos) == QLatin1Char('"') || s.at(pos) == QLatin1Char('\''))) {
            if (!readString(t.path))
                return false;
        } else {
            const qsizetype start = pos;
            // An unquoted path ends at the first blank. In url(my pic.png) the next character is
            // then p instead of the closing bracket and the value is refused; a path with blanks
            // needs quotes.
            while (pos < s.size() && s.at(pos) != QLatin1Char(')') && !s.at(pos).isSpace()) {
                const QChar c = s.at(pos);
                if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('\'') || isControl(c)
                    || c == QLatin1Char('(') || c == QLatin1Char(';') || c == QLatin1Char('}'))
                    return fail(QStringLiteral("中的图片路径读不懂"));
                ++pos;
            }
            t.path = s.mid(start, pos - start);
        }
        if (!skipBlank())
            return false;
        if (pos >= s.size() || s.at(pos) != QLatin1Char(')'))
            return fail(QStringLiteral("中的图片路径读不懂"));
        ++pos;
        t.type = Token::Function;
        return true;
    }
};

// ---- The forms a value may take ----

const QString kUnreadable = QStringLiteral("的值读不懂");

// Checks the value of one declaration. Its methods return either a bool or the tail of a message,
// empty when the value is accepted; how often a token repeats is mostly limited by the number of
// tokens alone.
struct Judge {
    // Pixels that one em stands for in lengths other than font sizes. skinProblem raises it to the
    // largest font it finds before judging starts.
    double em = 16;

    // A length in pixels, or NaN for a token that is not one (a quoted text,
    // url(), 5%, 1e8px).
    double pixels(const Token &t, double emPixels) const
    {
        if (t.type != Token::Number)
            return std::nan("");
        if (t.unit.isEmpty() || t.unit == QLatin1String("px"))
            return t.value;
        // A point is 1/72 inch and a pixel 1/96 inch, so 9pt comes to 12 pixels.
        if (t.unit == QLatin1String("pt"))
            return t.value * 96.0 / 72.0;
        // ex is counted as a full em, which for ordinary fonts is more than the height it stands
        // for.
        if (t.unit == QLatin1String("em") || t.unit == QLatin1String("ex"))
            return t.value * emPixels;
        return std::nan("");
    }

    // Empty when t is a length from least to most.
    QString length(const Token &t, double least, double most, double emPixels) const
    {
        const double px = pixels(t, emPixels);
        // This has to come before the range: every comparison with NaN is false, so a token that
        // is no length would pass both limits below.
        if (std::isnan(px))
            return QStringLiteral("中有读不懂的数值（大小只能用px、pt、em、ex为单位）");
        if (px < least)
            return least == 0 ? QStringLiteral("不能是负数")
                              : QStringLiteral("超出了窗口能显示的大小（不能小于%1像素）").arg(least);
        if (px > most)
            return QStringLiteral("超出了窗口能显示的大小（不能超过%1像素）").arg(most);
        return {};
    }

    // 1 to count lengths, each from least to most.
    QString lengths(const std::vector<Token> &v, int count, double least, double most) const
    {
        // An empty value such as "padding: ;" has no tokens and is refused here; the other forms
        // refuse it likewise.
        if (v.empty() || int(v.size()) > count)
            return kUnreadable;
        for (const Token &t : v)
            if (const QString why = length(t, least, most, em); !why.isEmpty())
                return why;
        return {};
    }

    // The reader has lowered the token's text, so the words passed in must be lower case. A quoted
    // word is a String token and does not match.
    static bool keyword(const Token &t, std::initializer_list<const char *> words)
    {
        if (t.type != Token::Ident)
            return false;
        for (const char *w : words)
            if (t.text == QLatin1String(w))
                return true;
        return false;
    }

    // Each token is looked up by itself. The order is free and a repeated word passes as long as
    // count is kept.
    static QString keywords(const std::vector<Token> &v, int count, std::initializer_list<const char *> words)
    {
        if (v.empty() || int(v.size()) > count)
            return kUnreadable;
        for (const Token &t : v)
            if (!keyword(t, words))
                return kUnreadable;
        return {};
    }

    static bool borderStyle(const Token &t)
    {
        return keyword(t, {"none", "solid", "dashed", "dotted", "double", "groove", "ridge", "inset", "outset",
                           "dot-dash", "dot-dot-dash"});
    }

    // Numbers of a colour function: count of them, unitless or percent.
    static bool numbersOnly(const std::vector<Token> &args, int least, int most)
    {
        // Numbers and commas have to alternate. For (255, 0, 0) n ends at 3 with wantNumber false;
        // a trailing comma or an empty list leaves wantNumber true and is refused.
        int n = 0;
        bool wantNumber = true;
        for (const Token &a : args) {
            if (wantNumber) {
                if (a.type != Token::Number || !(a.unit.isEmpty() || a.unit == QLatin1String("%")) || a.value < 0
                    || a.value > 1000)
                    return false;
                ++n;
            } else if (a.type != Token::Delim || a.text != QLatin1String(",")) {
                return false;
            }
            wantNumber = !wantNumber;
        }
        return !wantNumber && n >= least && n <= most;
    }

    static bool colour(const Token &t)
    {
        switch (t.type) {
        case Token::Hash:
            // The length test narrows what QColor takes, since it also knows longer forms such as
            // #rrrgggbbb. QColor then checks that the characters are hexadecimal digits.
            return (t.text.size() == 3 || t.text.size() == 6 || t.text.size() == 8)
                   && QColor::isValidColorName(QLatin1Char('#') + t.text);
        case Token::Ident: return QColor::isValidColorName(t.text);
        case Token::Function:
            if (t.text == QLatin1String("rgb") || t.text == QLatin1String("hsv") || t.text == QLatin1String("hsl"))
                return numbersOnly(t.args, 3, 3);
            if (t.text == QLatin1String("rgba") || t.text == QLatin1String("hsva") || t.text == QLatin1String("hsla"))
                return numbersOnly(t.args, 4, 4);
            return false;
        default: return false;
        }
    }

    // A colour, a gradient or a colour of the palette.
    static bool brush(const Token &t)
    {
        if (colour(t))
            return true;
        if (t.type != Token::Function)
            return false;
        // Exactly one role is taken, by its name in lower case.
        if (t.text == QLatin1String("palette"))
            return t.args.size() == 1 && keyword(t.args[0], {"window",
                                                             "windowtext",
                                                             "base",
                                                             "alternatebase",
                                                             "tooltipbase",
                                                             "tooltiptext",
                                                             "placeholdertext",
                                                             "text",
                                                             "button",
                                                             "buttontext",
                                                             "brighttext",
                                                             "light",
                                                             "midlight",
                                                             "dark",
                                                             "mid",
                                                             "shadow",
                                                             "highlight",
                                                             "highlightedtext",
                                                             "link",
                                                             "linkvisited"});
        if (t.text != QLatin1String("qlineargradient") && t.text != QLatin1String("qradialgradient")
            && t.text != QLatin1String("qconicalgradient"))
            return false;
        // The arguments are checked one by one, not how they fit together. In "x1:0, stop:1 #ccc"
        // the names, colons, numbers, comma and colour each pass. A gradient inside a gradient
        // does not, since colour() knows none.
        for (const Token &a : t.args) {
            const bool ok = (a.type == Token::Delim && a.text != QLatin1String("/"))
                            || (a.type == Token::Number && a.unit.isEmpty() && std::abs(a.value) <= 1e6)
                            || keyword(a, {"x1", "y1", "x2", "y2", "cx", "cy", "fx", "fy", "radius", "angle", "stop",
                                           "spread", "pad", "reflect", "repeat"})
                            || colour(a);
            if (!ok)
                return false;
        }
        return true;
    }

    static QString brushes(const std::vector<Token> &v, int count)
    {
        if (v.empty() || int(v.size()) > count)
            return kUnreadable;
        for (const Token &t : v)
            if (!brush(t))
                return kUnreadable;
        return {};
    }

    // A picture: url() of a regular file within the limits; none.
    static QString picture(const Token &t)
    {
        if (t.type != Token::Function || t.text != QLatin1String("url") || t.path.isEmpty())
            return kUnreadable;
        const QString &path = t.path;
        const QString shown = shortened(visible(path));
        // A path that begins with a colon is a Qt resource built into the program. It is no file
        // on disk, so the tests of the file system are skipped for it.
        if (!path.startsWith(QLatin1Char(':'))) {
            // A FIFO or a device would hold the window while it is read.
            std::error_code error;
            const std::filesystem::path file(QFile::encodeName(path).toStdString());
            // status follows links, so a link is judged by what it points to. These tests must
            // stay before the QImageReader below, which opens the file.
            const auto status = std::filesystem::status(file, error);
            if (error || !std::filesystem::exists(status))
                return QStringLiteral("中的图片“%1”找不到").arg(shown);
            if (!std::filesystem::is_regular_file(status))
                return QStringLiteral("中的图片“%1”不是普通文件").arg(shown);
            const auto bytes = std::filesystem::file_size(file, error);
            if (error || bytes > std::uintmax_t(kSkinMostPictureBytes))
                return QStringLiteral("中的图片“%1”太大（不能超过%2 MB）")
                    .arg(shown)
                    .arg(kSkinMostPictureBytes / 1024 / 1024);
        }
        QImageReader reader(path);
        // size() asks for the extent without decoding the pixels, so a picture too large is
        // refused before memory is spent on it. A format that cannot tell its size counts as
        // unreadable.
        const QSize size = reader.size();
        if (!size.isValid())
            return QStringLiteral("中的“%1”不是可以读懂的图片").arg(shown);
        if (size.width() > kSkinMostExtent || size.height() > kSkinMostExtent)
            return QStringLiteral("中的图片“%1”太大（不能超过%2×%2像素）").arg(shown).arg(kSkinMostExtent);
        return {};
    }

    // "1px solid red": a width, a style and a brush, each at most once.
    QString border(const std::vector<Token> &v) const
    {
        if (v.empty() || v.size() > 3)
            return kUnreadable;
        // The order is free: "solid 1px red" passes as well. Only a number can fail with a message
        // of its own, the one about its size.
        for (const Token &t : v) {
            if (t.type == Token::Number) {
                if (const QString why = length(t, 0, kSkinMostSpacing, em); !why.isEmpty())
                    return why;
            } else if (!borderStyle(t) && !brush(t)) {
                return kUnreadable;
            }
        }
        return {};
    }

    QString background(const std::vector<Token> &v) const
    {
        if (v.empty() || v.size() > 6)
            return kUnreadable;
        for (const Token &t : v) {
            // url() is taken out first because brush() does not accept it and the picture would
            // otherwise be refused without its file being looked at.
            if (t.type == Token::Function && t.text == QLatin1String("url")) {
                if (const QString why = picture(t); !why.isEmpty())
                    return why;
            } else if (!brush(t)
                       && !keyword(t, {"none", "repeat", "repeat-x", "repeat-y", "no-repeat", "top", "bottom", "left",
                                       "right", "center", "scroll", "fixed"})) {
                return kUnreadable;
            }
        }
        return {};
    }

    static QString pictureOrNone(const std::vector<Token> &v)
    {
        if (v.size() != 1)
            return kUnreadable;
        if (keyword(v[0], {"none"}))
            return {};
        if (v[0].type != Token::Function || v[0].text != QLatin1String("url"))
            return kUnreadable;
        return picture(v[0]);
    }

    static QString fontFamily(const std::vector<Token> &v, size_t from)
    {
        // True where a name must follow. Starting with true and testing it at the end refuses an
        // empty list and a leading, doubled or trailing comma. Names without quotes may have
        // several words: Times New Roman, serif is read as four names and one comma.
        bool wantName = true;
        for (size_t i = from; i < v.size(); ++i) {
            const Token &t = v[i];
            if (t.type == Token::String || t.type == Token::Ident)
                wantName = false;
            else if (t.type == Token::Delim && t.text == QLatin1String(",") && !wantName)
                wantName = true;
            else
                return kUnreadable;
        }
        return wantName ? kUnreadable : QString();
    }

    static bool fontWeight(const Token &t)
    {
        // A number with a unit is never a weight, which lets font() tell 400 from 12px.
        return keyword(t, {"normal", "bold"})
               || (t.type == Token::Number && t.unit.isEmpty() && t.value >= 100 && t.value <= 900);
    }

    QString fontSize(const Token &t) const
    {
        // em and ex of a font are the program's font, not the largest.
        return length(t, 0, kSkinMostFont, 16);
    }

    // [style] [weight] size [family]
    QString font(const std::vector<Token> &v) const
    {
        // Passes over the styles and weights to the size. In "400 12px Arial" 400 is a weight,
        // 12px the size and the rest the family. In "400" alone the weight uses up the value and
        // it is refused for want of a size; "12" is below 100 and so is a size.
        size_t i = 0;
        while (i < v.size() && (keyword(v[i], {"normal", "italic", "oblique"}) || fontWeight(v[i]))
               && !(v[i].type == Token::Number && !v[i].unit.isEmpty()))
            ++i;
        if (i >= v.size())
            return kUnreadable;
        if (const QString why = fontSize(v[i]); !why.isEmpty())
            return why;
        return i + 1 == v.size() ? QString() : fontFamily(v, i + 1);
    }

    // Empty when the declaration is one a skin may set, in a form read here.
    QString judge(const Declaration &d) const
    {
        const QString &n = d.name;
        const std::vector<Token> &v = d.tokens;
        static const QSet<QString> colourNames = {
            QStringLiteral("color"),
            QStringLiteral("background-color"),
            QStringLiteral("selection-color"),
            QStringLiteral("selection-background-color"),
            QStringLiteral("gridline-color"),
            QStringLiteral("alternate-background-color"),
            QStringLiteral("outline-color"),
            QStringLiteral("border-top-color"),
            QStringLiteral("border-right-color"),
            QStringLiteral("border-bottom-color"),
            QStringLiteral("border-left-color"),
        };
        static const QSet<QString> sides = {QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"),
                                            QStringLiteral("left")};
        static const QSet<QString> corners = {QStringLiteral("top-left"), QStringLiteral("top-right"),
                                              QStringLiteral("bottom-left"), QStringLiteral("bottom-right")};
        // True when the name is prefix, one entry of among, and suffix. The length test stops the
        // two ends from sharing a hyphen: border-width has 12 characters, fewer than the 7 of
        // "border-" and the 6 of "-width" together.
        const auto part = [&](const char *prefix, const char *suffix, const QSet<QString> &among) {
            const QString p = QLatin1String(prefix), s = QLatin1String(suffix);
            return n.startsWith(p) && n.endsWith(s) && n.size() > p.size() + s.size()
                   && among.contains(n.mid(p.size(), n.size() - p.size() - s.size()));
        };

        if (colourNames.contains(n))
            return brushes(v, 1);
        if (n == QLatin1String("border-color"))
            return brushes(v, 4);
        if (n == QLatin1String("background"))
            return background(v);
        if (n == QLatin1String("background-image") || n == QLatin1String("image"))
            return pictureOrNone(v);
        if (n == QLatin1String("background-repeat"))
            return keywords(v, 1, {"repeat", "repeat-x", "repeat-y", "no-repeat"});
        if (n == QLatin1String("background-position"))
            return keywords(v, 2, {"top", "bottom", "left", "right", "center"});
        if (n == QLatin1String("background-origin") || n == QLatin1String("background-clip")
            || n == QLatin1String("subcontrol-origin"))
            return keywords(v, 1, {"margin", "border", "padding", "content"});
        if (n == QLatin1String("background-attachment"))
            return keywords(v, 1, {"scroll", "fixed"});
        if (n == QLatin1String("subcontrol-position"))
            return keywords(v, 2, {"top", "bottom", "left", "right", "center"});
        // With an empty suffix only border-top and its three sisters match. For
        // border-top-left-radius or border-radius the middle part is no side, so they go on to
        // their own tests below.
        if (n == QLatin1String("border") || n == QLatin1String("outline") || part("border-", "", sides))
            return border(v);
        if (n == QLatin1String("border-width"))
            return lengths(v, 4, 0, kSkinMostSpacing);
        if (part("border-", "-width", sides))
            return lengths(v, 1, 0, kSkinMostSpacing);
        if (n == QLatin1String("border-style") || n == QLatin1String("outline-style")) {
            if (v.empty() || v.size() > 4 || !std::all_of(v.begin(), v.end(), borderStyle))
                return kUnreadable;
            return {};
        }
        if (part("border-", "-style", sides))
            return v.size() == 1 && borderStyle(v[0]) ? QString() : kUnreadable;
        if (n == QLatin1String("border-radius") || part("border-", "-radius", corners))
            return lengths(v, 2, 0, kSkinMostSpacing);
        if (n == QLatin1String("padding"))
            return lengths(v, 4, 0, kSkinMostSpacing);
        if (part("padding-", "", sides))
            return lengths(v, 1, 0, kSkinMostSpacing);
        // A negative margin is how a handle reaches over its groove.
        if (n == QLatin1String("margin"))
            return lengths(v, 4, -kSkinMostSpacing, kSkinMostSpacing);
        if (part("margin-", "", sides))
            return lengths(v, 1, -kSkinMostSpacing, kSkinMostSpacing);
        if (n == QLatin1String("spacing"))
            return lengths(v, 1, 0, kSkinMostSpacing);
        // An offset may point either way, so the range is the same on both sides of zero.
        if (sides.contains(n))
            return lengths(v, 1, -kSkinMostSpacing, kSkinMostSpacing);
        if (n == QLatin1String("position"))
            return keywords(v, 1, {"absolute", "relative"});
        // The bound is the smallest screen the program is made for, not the one in use: a
        // min-width of 1400px is refused on a large screen too, since 1400 is more than 1366.
        if (n == QLatin1String("width") || n == QLatin1String("min-width"))
            return lengths(v, 1, 0, kSmallestScreenWidth);
        if (n == QLatin1String("height") || n == QLatin1String("min-height"))
            return lengths(v, 1, 0, kSmallestScreenHeight);
        // A maximum makes no window larger.
        if (n == QLatin1String("max-width") || n == QLatin1String("max-height"))
            return lengths(v, 1, 0, kSkinMostExtent);
        // A single value stands for both sides and so must keep to the smaller bound, the height:
        // 800px alone is refused, while "800px 600px" passes with 800 against 1366 and 600 against
        // 768.
        if (n == QLatin1String("icon-size")) {
            // One value for both sides, or the width and the height.
            if (v.size() != 2)
                return lengths(v, 1, 0, kSmallestScreenHeight);
            if (const QString why = length(v[0], 0, kSmallestScreenWidth, em); !why.isEmpty())
                return why;
            return length(v[1], 0, kSmallestScreenHeight, em);
        }
        if (n == QLatin1String("font-size"))
            return v.size() == 1 ? fontSize(v[0]) : kUnreadable;
        if (n == QLatin1String("font"))
            return font(v);
        if (n == QLatin1String("font-family"))
            return fontFamily(v, 0);
        if (n == QLatin1String("font-weight"))
            return v.size() == 1 && fontWeight(v[0]) ? QString() : kUnreadable;
        if (n == QLatin1String("font-style"))
            return keywords(v, 1, {"normal", "italic", "oblique"});
        if (n == QLatin1String("text-align"))
            return keywords(v, 2, {"left", "right", "center", "top", "bottom"});
        if (n == QLatin1String("text-decoration"))
            return keywords(v, 1, {"none", "underline", "overline", "line-through"});
        // A bare number with both ends included; 50% is refused because it has a unit.
        if (n == QLatin1String("opacity"))
            return v.size() == 1 && v[0].type == Token::Number && v[0].unit.isEmpty() && v[0].value >= 0
                           && v[0].value <= 255
                       ? QString()
                       : kUnreadable;
        // A property is allowed only when a test above knows it, so a new one stays refused until
        // it gets its own. The lineedit properties setPasswordBox uses are not among them; that
        // sheet does not pass through here.
        return QStringLiteral("不是界面文件可以设置的属性");
    }
};

} // namespace

namespace {

// A sheet of bare declarations applies to every widget.
QString asRules(const QString &sheet)
{
    // "color: red" becomes "* {color: red}". A text with neither a brace nor a colon is left as it
    // is: an empty one has no rules and passes, a bare word fails for want of its brace.
    return sheet.contains(QLatin1Char('{')) || !sheet.contains(QLatin1Char(':')) ? sheet
                                                                                 : QStringLiteral("* {") + sheet
                                                                                       + QLatin1Char('}');
}

// Goes into the arguments too, so a url() nested in another function is found. Each path is listed
// once, in the order of its first appearance.
void collectPictures(const std::vector<Token> &tokens, QStringList &out)
{
    for (const Token &t : tokens) {
        if (t.type == Token::Function && t.text == QLatin1String("url") && !t.path.isEmpty()
            && !out.contains(t.path))
            out << t.path;
        collectPictures(t.args, out);
    }
}

} // namespace

QStringList skinPictureFiles(const QString &sheet)
{
    std::vector<Declaration> declarations;
    int selectors = 0;
    QStringList out;
    // The string from asRules is a temporary that the Reader only refers to. It lasts to the end
    // of this statement, so the Reader must not be kept in a variable past it. A sheet that cannot
    // be read gives an empty list, just like one without pictures.
    if (!Reader(asRules(sheet)).read(declarations, selectors).isEmpty())
        return out;
    for (const Declaration &d : declarations)
        collectPictures(d.tokens, out);
    return out;
}

QString skinProblem(const QString &sheet, double fontPixels)
{
    // Kept in a variable since the Reader refers to it; the same wrapping as in skinPictureFiles
    // makes both read the same declarations.
    const QString text = asRules(sheet);
    std::vector<Declaration> declarations;
    int selectors = 0;
    qint64 weight = 0;
    if (const QString why = Reader(text).read(declarations, selectors, &weight); !why.isEmpty())
        return why;
    // The two totals are compared before any value is judged, as judging can look at picture files
    // on disk. A sheet exactly at a limit passes.
    if (selectors > kSkinMostSelectors)
        return QStringLiteral("有%1个选择器，界面文件最多只能有%2个").arg(selectors).arg(kSkinMostSelectors);
    if (weight > kSkinMostWeight)
        return QStringLiteral("太复杂：选择器上的声明共%1项（一条声明在每个选择器上各算一项），界面文件最多只能有%2项")
            .arg(weight)
            .arg(kSkinMostWeight);

    // em and ex are taken from the largest font the sheet may set.
    Judge judge;
    // With a program font of 12 pixels em starts at 16. A "font-size: 36pt" in the sheet is 48
    // pixels and raises it to 48, and "padding: 2em" is then judged as 96 pixels, whichever rule
    // it stands in.
    judge.em = std::max(fontPixels, 16.0);
    for (const Declaration &d : declarations) {
        if (d.name != QLatin1String("font-size") && d.name != QLatin1String("font"))
            continue;
        // Numbers without a unit are left out because in "font: 400 12px" the 400 is a weight, not
        // a size.
        for (const Token &t : d.tokens)
            if (t.type == Token::Number && !t.unit.isEmpty() && t.unit != QLatin1String("em")
                && t.unit != QLatin1String("ex")) {
                const double px = judge.pixels(t, 16);
                // A unit that pixels() does not know, such as %, gives NaN and must not reach max;
                // the judging below refuses it.
                if (!std::isnan(px))
                    judge.em = std::max(judge.em, std::abs(px));
            }
    }
    // A second pass is needed because em has to be final first: a large font may be set after the
    // lengths that depend on it.
    for (const Declaration &d : declarations)
        if (const QString why = judge.judge(d); !why.isEmpty())
            return shownDeclaration(d) + why;
    return {};
}
