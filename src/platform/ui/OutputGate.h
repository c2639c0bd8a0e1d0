#pragma once

#include "platform/files/WrittenPath.h"

#include <QString>
#include <functional>

// The one gate of every file the program writes at a path the user chose
// (a report in each format, a document, a web page, a workbook, a PDF the
// print dialog writes): called with the path chosen, before any work; the
// writer then writes the file the gate gives back. A school's database is
// never written over by an output, and any other file that stands there is
// replaced only after the user's yes.

// What a writer does with a file already at the path: puts a new file in
// its place, or adds sheets to the workbook there, keeping what it holds.
enum class AtExisting { Replace, AddSheets };

// The file the output is to be written at, for the path the user chose:
// every link on path followed, a name as its folder's file system takes it
// (WrittenPath.h). The writer is given this file, not path, so that it
// writes what was judged. Empty, with the refusal or the question already
// shown, when that file is a school's database (see setSchoolFileJudge; the
// judge is asked whether or not a file stands there yet), when no file can
// be told, or when the user answered No to replacing the file there.
// Nothing is written or opened here.
QString admitOutput(const QString &path, AtExisting how = AtExisting::Replace);

// Whether a writer that names its files by a rule of its own (a suffix
// added) writes at the file admitOutput gave: false, with the refusal
// shown, when that file is the end of a link and named otherwise than the
// rule names it (named, the rule applied to it).
bool writesAsAdmitted(const QString &admitted, const QString &named);

// The question asked before an existing file is replaced.
QString replaceFileQuestion(const QString &path);

// What tells a school's database: the refusal naming the file, or empty when
// the file written is no such file, nor a name that would be taken for one,
// nor reached through a link of such a name. The database layer of the
// program installs it; until then no file counts as one.
using SchoolFileJudge = std::function<QString(const WrittenPath &written)>;
void setSchoolFileJudge(SchoolFileJudge judge);
