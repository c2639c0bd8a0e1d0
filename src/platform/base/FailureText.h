#pragma once

#include <QString>
#include <exception>
#include <new>

// What a message box says of a failure that came without words of the
// program's own (a library's or the standard library's): the user's words
// for running out of memory; else the text it came with.
inline QString failureText(const std::exception &e)
{
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("内存不够：程序能用的内存已经用完。请少选一些班级，分几次生成；只选一个班级也不够时，请关闭程序再打开，或请管理员放宽程序能用的内存。");
    return QString::fromUtf8(e.what());
}
