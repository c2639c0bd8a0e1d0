#pragma once

#include <QString>
#include <functional>

// The one gate of every file the program writes at a path the user chose
// (a report in each format, a document, a web page, a workbook, a PDF the
// print dialog writes): called with the path the writer will write, before
// any work. A school's database is never written over by an output, and any
// other file that stands there is replaced only after the user's yes.

// What a writer does with a file already at the path: puts a new file in
// its place, or adds sheets to the workbook there, keeping what it holds.
enum class AtExisting { Replace, AddSheets };

// True when the output may be written at path. False, with the refusal or
// the question already shown, when path names a school's database (see
// setSchoolFileJudge; the judge is asked whether or not a file stands at
// path) or the user answered No to replacing the file there. Nothing is
// written or opened here.
bool mayWriteOutput(const QString &path, AtExisting how = AtExisting::Replace);

// The question asked before an existing file is replaced.
QString replaceFileQuestion(const QString &path);

// What tells a school's database: the refusal naming the file, or empty when
// path is no such file, nor a name that would be taken for one. The
// database layer of the program installs it; until then no file counts as
// one.
using SchoolFileJudge = std::function<QString(const QString &path)>;
void setSchoolFileJudge(SchoolFileJudge judge);
