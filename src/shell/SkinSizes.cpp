#include "SkinSizes.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Declaration {
    QString selector;
    QString name; // lower case
    QString value;
};

// What a declaration's numbers are.
enum class Kind { None, Extent, Spacing, FontSize, FontShorthand };

Kind kindOf(const QString &name)
{
    if (name == QLatin1String("font-size"))
        return Kind::FontSize;
    if (name == QLatin1String("font"))
        return Kind::FontShorthand;
    // Properties of the widget itself (minimumWidth, iconSize, ...) are sizes too.
    if (name.startsWith(QLatin1String("qproperty-")) || name == QLatin1String("width")
        || name == QLatin1String("height") || name.startsWith(QLatin1String("min-"))
        || name.startsWith(QLatin1String("max-")) || name == QLatin1String("icon-size")
        || name == QLatin1String("line-height"))
        return Kind::Extent;
    if (name.startsWith(QLatin1String("padding")) || name.startsWith(QLatin1String("margin"))
        || name.startsWith(QLatin1String("border")) || name.startsWith(QLatin1String("outline"))
        || name == QLatin1String("spacing") || name == QLatin1String("top") || name == QLatin1String("bottom")
        || name == QLatin1String("left") || name == QLatin1String("right"))
        return Kind::Spacing;
    return Kind::None;
}

// The text without comments; quoted texts kept as they are.
QString withoutComments(const QString &sheet)
{
    QString out;
    out.reserve(sheet.size());
    QChar quote;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == QLatin1Char('\\') && i + 1 < sheet.size())
                out += sheet.at(++i);
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('/') && i + 1 < sheet.size() && sheet.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sheet.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            i = end + 1;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Where a scan of a sheet stands: within quotes or brackets a separator
// does not count.
struct Nesting {
    QChar quote;
    int depth = 0;
    // Takes the next character; true when it stands outside quotes and
    // brackets and opens or closes none of them.
    bool outside(QChar c)
    {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            ++depth;
        } else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && depth > 0) {
            --depth;
        } else {
            return depth == 0;
        }
        return false;
    }
};

// Splits text at sep where it stands outside quotes, brackets and parentheses.
QStringList splitOutside(const QString &text, QChar sep)
{
    QStringList parts;
    QString part;
    Nesting nesting;
    for (const QChar c : text) {
        if (nesting.outside(c) && c == sep) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

// The rules of a sheet as declarations; false when its braces do not pair.
bool declarationsOf(const QString &text, std::vector<Declaration> &out, int &selectors)
{
    selectors = 0;
    // A sheet of bare declarations applies to every widget.
    const QString sheet = text.contains(QLatin1Char('{')) || !text.contains(QLatin1Char(':'))
        ? text
        : QStringLiteral("* {") + text + QLatin1Char('}');
    QString selector, block;
    bool inBlock = false;
    Nesting nesting;
    for (const QChar c : sheet) {
        const bool outside = nesting.outside(c);
        if (outside && c == QLatin1Char('{')) {
            if (inBlock)
                return false;
            inBlock = true;
            continue;
        } else if (outside && c == QLatin1Char('}')) {
            if (!inBlock)
                return false;
            const QString shown = selector.simplified();
            for (const QString &s : splitOutside(selector, QLatin1Char(',')))
                if (!s.trimmed().isEmpty())
                    ++selectors;
            for (const QString &d : splitOutside(block, QLatin1Char(';'))) {
                const qsizetype colon = d.indexOf(QLatin1Char(':'));
                if (d.trimmed().isEmpty())
                    continue;
                if (colon < 0)
                    out.push_back({shown, d.trimmed().toLower(), QString()});
                else
                    out.push_back({shown, d.left(colon).trimmed().toLower(), d.mid(colon + 1).trimmed()});
            }
            selector.clear();
            block.clear();
            inBlock = false;
            continue;
        }
        (inBlock ? block : selector) += c;
    }
    return !inBlock && nesting.quote.isNull();
}

struct Length {
    double value = 0;
    QString unit; // lower case; empty for a bare number
};

// The numbers of a value outside quotes and, unless inFunctions, outside
// functions (rgb(), url(), gradients): "1px solid red" gives 1px. False for
// a number that cannot be read whole ("1e8px", "5%") or an escape.
bool lengthsOf(const QString &value, std::vector<Length> &out, bool inFunctions = false)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+))([a-zA-Z]*)$"));
    QString plain;
    QChar quote;
    int depth = 0;
    for (const QChar c : value) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('(')) {
            ++depth;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char(')') && depth > 0) {
            --depth;
            plain += QLatin1Char(' ');
        } else if (depth == 0 || inFunctions) {
            if (c == QLatin1Char('\\'))
                return false;
            plain += c == QLatin1Char(',') ? QLatin1Char(' ') : c;
        }
    }
    for (const QString &token : plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QChar first = token.at(0);
        if (!first.isDigit() && first != QLatin1Char('.') && first != QLatin1Char('+') && first != QLatin1Char('-'))
            continue; // a word or a colour
        if (first == QLatin1Char('-') && token.size() > 1 && token.at(1).isLetter())
            continue; // a name such as -qt-...
        const QRegularExpressionMatch m = number.match(token);
        if (!m.hasMatch())
            return false;
        out.push_back({m.captured(1).toDouble(), m.captured(2).toLower()});
    }
    return true;
}

// A length in pixels; NaN for a unit that is none of px, pt, em, ex.
double pixels(const Length &l, double emPixels)
{
    if (l.unit.isEmpty() || l.unit == QLatin1String("px"))
        return l.value;
    if (l.unit == QLatin1String("pt"))
        return l.value * 96.0 / 72.0;
    if (l.unit == QLatin1String("em") || l.unit == QLatin1String("ex"))
        return l.value * emPixels;
    return std::nan("");
}

QString shownDeclaration(const Declaration &d)
{
    QString text = d.name + QStringLiteral(": ") + d.value;
    if (text.size() > 60)
        text = text.left(60) + QChar(0x2026);
    QString selector = d.selector;
    if (selector.size() > 60)
        selector = selector.left(60) + QChar(0x2026);
    return QStringLiteral("中“%1”的“%2”").arg(selector, text);
}

} // namespace

QString skinSizeProblem(const QString &sheet, double fontPixels)
{
    std::vector<Declaration> declarations;
    int selectors = 0;
    if (!declarationsOf(withoutComments(sheet), declarations, selectors))
        return QStringLiteral("的格式不对");
    if (selectors > kSkinMostSelectors)
        return QStringLiteral("有%1个选择器，界面文件最多只能有%2个").arg(selectors).arg(kSkinMostSelectors);

    // em and ex are taken from the largest font the sheet may set.
    double em = std::max(fontPixels, 16.0);
    for (const Declaration &d : declarations) {
        const Kind kind = kindOf(d.name);
        if (kind != Kind::FontSize && kind != Kind::FontShorthand)
            continue;
        std::vector<Length> lengths;
        if (!lengthsOf(d.value, lengths))
            continue; // refused below
        for (const Length &l : lengths)
            if (!l.unit.isEmpty() && l.unit != QLatin1String("em") && l.unit != QLatin1String("ex"))
                em = std::max(em, std::abs(pixels(l, em)));
    }

    for (const Declaration &d : declarations) {
        if (d.name.contains(QLatin1Char('\\')))
            return shownDeclaration(d) + QStringLiteral("不是可以读懂的属性名");
        const Kind kind = kindOf(d.name);
        if (kind == Kind::None)
            continue;
        std::vector<Length> lengths;
        // A property of the widget may be set as rect(0 0 100000 100000).
        if (!lengthsOf(d.value, lengths, d.name.startsWith(QLatin1String("qproperty-"))))
            return shownDeclaration(d) + QStringLiteral("中有读不懂的数值（大小只能用px、pt、em、ex为单位）");
        for (const Length &l : lengths) {
            // A bare number in a font shorthand is its weight.
            if (kind == Kind::FontShorthand && l.unit.isEmpty())
                continue;
            const double px = pixels(l, kind == Kind::FontSize || kind == Kind::FontShorthand ? 16.0 : em);
            if (std::isnan(px))
                return shownDeclaration(d) + QStringLiteral("中有读不懂的数值（大小只能用px、pt、em、ex为单位）");
            const int most = kind == Kind::Extent ? kSkinMostExtent
                : kind == Kind::Spacing           ? kSkinMostSpacing
                                                  : kSkinMostFont;
            if (std::abs(px) > most)
                return shownDeclaration(d) + QStringLiteral("超出了窗口能显示的大小（不能超过%1像素）").arg(most);
        }
    }
    return {};
}
