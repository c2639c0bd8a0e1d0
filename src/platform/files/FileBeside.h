#pragma once

#include <QString>

// A file that replaces another is built beside it under a name of its own
// and moved onto the target in one step when it is complete, so that a
// failure or a crash never leaves a half-written file under the target's
// name, nor costs the file that stood there. Writers that need a path (a
// library writing the file itself, the database engine) use these; so does
// an output at a path the user chose, whose writer must replace a link that
// stands at the target rather than follow it as QSaveFile would. The
// program's own files are written through QSaveFile, which does the same.

// A name beside target that nothing has yet: "<target>.<tag>-<id>", the id
// 13 digits and small letters: a random part and a check of it with the
// target's name and the tag, so that a name the program made is told from a
// user's that only looks alike ("期末成绩.copying-2024").
QString nameBeside(const QString &target, const QString &tag);

// What nameBeside made the file name name of: the target's file name and
// the tag. Empty target for any other name.
struct NameBeside {
    QString target;
    QString tag;
};
NameBeside madeBeside(const QString &name);

// Why a file operation failed with the system's error code, in the user's
// words; the system's own text goes to the log.
QString systemCause(int code);

// Makes the folder's entries for path durable (a file made, renamed or
// removed in it), as a commit of the engine does with its journal.
void syncFolderOf(const QString &path);

// What happens to a file already at the target.
enum class AtTarget { Replace, Keep };

// Moves the complete file built onto target in one step (a rename in the
// same folder). Replace puts it in the place of a file at target; Keep
// refuses when target exists. False with the cause, in words for the user,
// in cause; built then stays where it was.
bool moveIntoPlace(const QString &built, const QString &target, QString *cause,
                   AtTarget atTarget = AtTarget::Replace);

// The name a file is built under, removed again unless it was put in place:
//     FileBeside file(target);
//     write(file.path());            // throws, or fills the file
//     if (!file.putInPlace(&cause))  // the target is replaced only now
//         ...
class FileBeside {
public:
    explicit FileBeside(const QString &target, const QString &tag = QStringLiteral("writing"));
    ~FileBeside();
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }
    // moveIntoPlace(path(), target()); a file replaced passes its
    // permissions on.
    bool putInPlace(QString *cause, AtTarget atTarget = AtTarget::Replace);

private:
    QString m_target;
    QString m_path;
    bool m_placed = false;
};
