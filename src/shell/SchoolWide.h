#pragma once

#include "shell/WriteRights.h"

#include <QString>

// A row of the whole school's (the school record, the exam types, the
// grade names, the level names) belongs to no grade, class or subject: only
// a user whose rights are the whole school's writes it. Every page and
// button that writes one asks here, naming itself by its caption.

// Empty when the user may write; else the refusal naming what (a page's
// caption, "考试类型"): "用户--X的权限不够，请与系统管理员联系!（考试类型不在其权限之内）".
QString schoolWideRefusal(const QString &what, const WriteRights &rights = WriteRights());
// The same, shown to the user as an error; true when the user may write.
bool checkSchoolWide(const QString &what, const WriteRights &rights = WriteRights());

// A database file (the working one, a backup) holds every grade, class and
// subject of the school: replacing, deleting or upgrading one is the whole
// school's business. Empty when the current user's rights are the whole
// school's (or no one is logged in on an open file); else the refusal
// restore has always given: "用户--X的权限不够，请与系统管理员联系!（全校的数据不在其权限之内）".
QString schoolFileRefusal();
// The same, shown to the user as an error; true when the user may go on.
bool checkSchoolFile();
