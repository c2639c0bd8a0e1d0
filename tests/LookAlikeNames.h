#pragma once

#include <QString>

#include <optional>
#include <vector>

// Names that read like another one, or hold what cannot be stored, with what
// each kind of name makes of them. One table for user names and backup names
// (told apart by sight alone) and student names (typed, with the private-use
// characters schools type rare name characters with).
struct LookAlikeName {
    QString name;
    QString seenProblem;                // why a user or backup name is refused; empty: taken
    std::optional<bool> studentAsTyped; // a student name is stored exactly as typed; unset: not asked
};

inline QString fromUtf16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

inline std::vector<LookAlikeName> lookAlikeNames()
{
    return {
        // Beside 管理员 in a list, these read as 管理员.
        {fromUtf16(u"管理员\u0301"), fromUtf16(u"名称中不能含有组合附加符号（U+0301）"), true},
        {fromUtf16(u"管\u3000理员"), fromUtf16(u"名称中不能含有全角空格或其他特殊空格（U+3000）"), true},
        {fromUtf16(u"管理员\uE000"), fromUtf16(u"名称中不能含有私用区字符（自造字，U+E000）"), true},
        // A private-use character past U+FFFF is one pair, named whole.
        {fromUtf16(u"张\U000F0001"), fromUtf16(u"名称中不能含有私用区字符（自造字，U+F0001）"), true},
        {fromUtf16(u"张\u00A0三"), fromUtf16(u"名称中不能含有全角空格或其他特殊空格（U+00A0）"), true},
        {fromUtf16(u"圆\u20DD"), fromUtf16(u"名称中不能含有组合附加符号（U+20DD）"), true},
        {fromUtf16(u"张\u0378"), fromUtf16(u"名称中不能含有未定义的字符（U+0378）"), {}},
        {fromUtf16(u"张\uFE00三"), fromUtf16(u"名称中不能含有看不见的字符或文字方向控制字符（U+FE00）"), {}},
        // Half a pair is stored as "?": 管理员? and 管理员 would be two accounts.
        {fromUtf16(u"管理员") + QChar(0xD800), fromUtf16(u"名称中不能含有无效的字符（不成对的代理项U+D800）"), {}},
        {fromUtf16(u"管") + QChar(0xDC00) + QChar(0xD800) + fromUtf16(u"理员"),
         fromUtf16(u"名称中不能含有无效的字符（不成对的代理项U+DC00）"),
         {}},
        // What a person tells apart is taken: a character past U+FFFF, an
        // accented letter written as one, the plain blank inside.
        {fromUtf16(u"\U00020000宝"), {}, true},
        {fromUtf16(u"José"), {}, true},
        {fromUtf16(u"张 三"), {}, true},
        {fromUtf16(u"周一(上)-2"), {}, true},
    };
}
