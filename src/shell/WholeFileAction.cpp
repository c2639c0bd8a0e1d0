#include "WholeFileAction.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "OutputTargets.h"
#include "Paths.h"
#include "SchoolWide.h"
#include "Users.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/EngineLock.h"
#include "platform/db/FileMarks.h"
#include "platform/db/ForeignJournal.h"
#include "platform/files/FileBeside.h"
#include "platform/files/WrittenPath.h"
#include "platform/db/EngineNames.h"
#include "platform/files/StickNames.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <optional>

QString openInAnotherCopyText(const QString &action, const QString &file)
{
    return QStringLiteral("数据库文件“%1”正被另一个正在运行的本程序打开着，现在不能%2。请先退出另一个程序，再%2")
        .arg(QDir::toNativeSeparators(file), action);
}

QString anotherCopyRefusal(const QString &action, const QStringList &files)
{
    for (const QString &file : files)
        if (!file.isEmpty() && openInAnotherCopy(file))
            return openInAnotherCopyText(action, file);
    return {};
}

namespace {

// The engine's verdict on a file that is no database of its key.
constexpr int kNotADatabase = 26;
constexpr int kBusy = 5;
constexpr int kLocked = 6;

// How long a whole-file action waits for another program to finish with
// the file before it says the file is in use: a commit takes far less.
constexpr int kOtherProgramWaitMs = 5000;

// The end of a refusal: what was not done, and that the file is as it was.
QString notDone(const QString &action)
{
    return action.isEmpty() ? QStringLiteral("文件没有改动") : QStringLiteral("所以没有%1，文件没有改动").arg(action);
}

QString inUseText(const QString &shownName, const QString &action)
{
    return QStringLiteral("数据库文件《%1》正被其他程序使用，等了%2秒仍未结束，"
                          "读不出其中学校的管理员密码，%3。请先关闭那个程序再试。")
        .arg(shownName, QString::number(kOtherProgramWaitMs / 1000), notDone(action));
}

QString journalText(const QString &shownName, const QString &action, const QString &why)
{
    return QStringLiteral("数据库文件《%1》旁有未完成的日志，读不出其中学校的管理员密码，%2。\n%3")
        .arg(shownName, notDone(action), why);
}

// What the look at a file's password found.
struct SchoolPassword {
    std::optional<QVariant> stored; // Null: no school, or no password
    QString refusal;                // when stored is empty: why, for the user
    std::vector<QVariantList> accounts; // every user's row, as stored
};

SchoolPassword refused(const QString &why)
{
    return {std::nullopt, why, {}};
}

// The administrator password stored in the file at path, opened read only.
// A file that is no database of the program's key holds no school; any
// other failure (the old program's format among them) is a file that cannot
// be read now, with the open's words.
SchoolPassword storedIn(const QString &path, int *code)
{
    *code = 0;
    try {
        Database db;
        openToLook(db, path);
        if (!db.hasTable(QStringLiteral("User")))
            return {QVariant(), {}, {}};
        return {storedAdminPassword(db), {}, db.rows(QStringLiteral("SELECT * FROM [User] ORDER BY rowid"))};
    } catch (const DbError &e) {
        *code = e.code();
        if ((e.code() & 0xff) == kNotADatabase)
            return {QVariant(), {}, {}};
        return {std::nullopt, e.message(), {}};
    }
}

// What read finds on a copy's name: one in the program's DataBases (start-up
// removes one a crash leaves), else in a temporary folder; read makes the
// copy, reads it and removes it, and gives nothing when it could not.
template <typename Read>
auto readOnACopy(Read read) -> decltype(read(QString()))
{
    const QString databases = appFile(QStringLiteral("DataBases"));
    if (QFileInfo(databases).isWritable())
        if (auto found = read(nameBeside(joinPath(databases, QStringLiteral("owner.mdb")), QStringLiteral("copying"))))
            return found;
    const QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    return read(folder.filePath(QStringLiteral("owner.mdb")));
}

// The file as the journal a crash left beside it restores it, read on a
// copy: the engine plays the journal into the copy and never into the file,
// which stays as it lies until the action itself.
SchoolPassword storedAfterRecovery(const QString &path, const EngineLock &lock, int *code)
{
    *code = 0;
    QString why;
    const auto found = readOnACopy([&](const QString &copy) -> std::optional<SchoolPassword> {
        if (!copyWithJournals(path, copy, &why, lock))
            return std::nullopt;
        SchoolPassword read = storedIn(copy, code);
        removeDatabaseFile(copy);
        return read;
    });
    if (found)
        return *found;
    return {std::nullopt, why.isEmpty() ? QStringLiteral("无法建立临时文件") : why, {}};
}

// The school in the file at path as it lies, a crash's journal beside it
// not played, read on a copy of the file alone; nothing when it could not
// be read. Without a journal the file is read as the other state is.
std::optional<SchoolPassword> schoolAsItLies(const QString &path)
{
    if (journalFiles(path).isEmpty())
        return SchoolPassword{QVariant(), {}, {}};
    const EngineLock lock(path, EngineLock::Read, kOtherProgramWaitMs);
    if (!lock.failure().isEmpty())
        return std::nullopt;
    return readOnACopy([&](const QString &copy) -> std::optional<SchoolPassword> {
        if (!QFile::copy(path, copy)) {
            removeDatabaseFile(copy);
            return std::nullopt;
        }
        int code = 0;
        SchoolPassword read = storedIn(copy, &code);
        removeDatabaseFile(copy);
        // Half written, the file alone may read as no database at all:
        // that is no school without a password.
        if (!read.stored || (code & 0xff) == kNotADatabase)
            return std::nullopt;
        return read;
    });
}

} // namespace

std::optional<QVariant> passwordAsItLies(const QString &path)
{
    const std::optional<SchoolPassword> school = schoolAsItLies(path);
    return school ? school->stored : std::nullopt;
}

namespace {

// The administrator password of the school in the file at path, from one
// state of it taken under the engine's lock, which is let go before anyone
// is asked: Null when there is none. A file that cannot be read now is made
// readable where it can be (a crash's journal played on a copy, a short wait
// for a program committing to it); else the refusal says why.
SchoolPassword schoolPasswordIn(const QString &path, const QString &shownName, const QString &action)
{
    const auto cannotRead = [&](const QString &why) {
        return refused(
            QStringLiteral("读不出数据库文件《%1》中学校的管理员密码，%2：\n%3").arg(shownName, notDone(action), why));
    };
    // A journal beside its file is that file's unfinished state: gone or
    // replaced alone, it leaves the file half written.
    if (const QString owner = engineFileOwner(path); !owner.isEmpty() && QFileInfo(owner).isFile())
        return refused(QStringLiteral("文件《%1》是数据库文件“%2”旁未完成的日志，没有它那个文件就不完整，%3。")
                           .arg(shownName, QDir::toNativeSeparators(owner), notDone(action)));
    if (const QString why = unreadableFileProblem(path); !why.isEmpty())
        return cannotRead(why);
    const EngineLock lock(path, EngineLock::Read, kOtherProgramWaitMs);
    if (!lock.failure().isEmpty())
        return refused(inUseText(shownName, action));
    // A writer at work keeps its journal to itself: the file alone is the
    // state this lock holds.
    const bool crashed = !lock.writerAtWork() && !journalFiles(path).isEmpty();
    int code = 0;
    SchoolPassword found;
    if (crashed) {
        // A journal another file left is set aside, as every open does; one
        // whose owner cannot be told is not played anywhere.
        if (const JournalCheck journal = setAsideForeignJournals(path, lock); !journal.refusal.isEmpty())
            return refused(journalText(shownName, action, journal.refusal));
        found = storedAfterRecovery(path, lock, &code);
    } else {
        found = storedIn(path, &code);
    }
    if (found.stored)
        return found;
    if ((code & 0xff) == kBusy || (code & 0xff) == kLocked)
        return refused(inUseText(shownName, action));
    if (crashed)
        return refused(journalText(shownName, action, found.refusal));
    return cannotRead(found.refusal);
}

} // namespace

AdminAnswer askSchoolPassword(const QString &path, const QString &shownName, const QString &action, QString *typed,
                              QString *refusal, SchoolQuestion when)
{
    refusal->clear();
    if (when == SchoolQuestion::WhereAccountsDiffer && journalFiles(path).isEmpty())
        return AdminAnswer::Right;
    // A file whose school cannot be told is never taken for one without a
    // password.
    const SchoolPassword school = schoolPasswordIn(path, shownName, action);
    // The journals set aside on the way, with the question or the refusal.
    tellSetAsideJournals();
    if (!school.stored) {
        *refusal = school.refusal;
        return AdminAnswer::Cancelled;
    }
    // Another file's journal, set aside, leaves the file one state.
    if (when == SchoolQuestion::WhereAccountsDiffer && journalFiles(path).isEmpty())
        return AdminAnswer::Right;
    // The state a crash's journal gives is asked for with the file as it
    // lies: a journal may be another copy's with a password of its own.
    const std::optional<SchoolPassword> asItLies = schoolAsItLies(path);
    if (!asItLies) {
        *refusal = journalText(shownName, action,
                               QStringLiteral("不带日志的文件本身读不出来，无法知道它的管理员密码"));
        return AdminAnswer::Cancelled;
    }
    if (when == SchoolQuestion::WhereAccountsDiffer && asItLies->accounts == school.accounts)
        return AdminAnswer::Right;
    return askAdminPassword(shownName, QVariantList{*school.stored, *asItLies->stored}, typed);
}

bool schoolPasswordGiven(const QString &path, const QString &shownName, const QString &action)
{
    if (!QFileInfo::exists(path))
        return true;
    // The user logged in on the open file, and checkSchoolFile judged the
    // rights there; a second descriptor of it would drop the engine's locks.
    if (gDB.isOpen() && sameFile(path, gDB.path()))
        return true;
    QString refusal;
    switch (askSchoolPassword(path, shownName, action, nullptr, &refusal)) {
    case AdminAnswer::Right:
        return true;
    case AdminAnswer::Wrong:
        msgError(QStringLiteral("密码错误,请联系管理员!"));
        return false;
    case AdminAnswer::Cancelled:
        if (!refusal.isEmpty())
            msgError(refusal);
        break;
    }
    return false;
}

bool removeWholeDatabase(const QString &path, QString *why)
{
    // Held while the file and a crash's journal go, so that no other program
    // is inside the file then; one still at work after a short wait keeps it.
    const EngineLock lock(path, EngineLock::Write, kOtherProgramWaitMs);
    if (!lock.failure().isEmpty() || heldByAnotherProgram(path)) {
        *why = QStringLiteral("它正被其他程序使用，等了%1秒仍未结束，文件没有改动。请先关闭那个程序再试。")
                   .arg(kOtherProgramWaitMs / 1000);
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        *why = error == ENOENT ? QStringLiteral("文件已经不在了，可能已被其他程序删除或移走") : systemCause(error);
        return false;
    }
    // With the write lock held no writer is at work: a journal left is a
    // crash's, and played into a later file of that name it would spoil it.
    for (const QString &journal : journalFiles(path))
        if (!QFile::remove(journal))
            qCWarning(appLog, "journal of a deleted file left: %s", qUtf8Printable(journal));
    return true;
}

QString confirmReplacingDatabase(const QString &chosen, const QString &shownName)
{
    const auto workingRefusal = [](const QString &name) {
        return name + QStringLiteral("是当前系统数据库文件,不能被取代!请您另换一个文件名字!");
    };
    // The file the new one will take the place of: at the end of a link,
    // and under the name a folder that folds letter case knows it by.
    const WrittenPath written = writtenPath(chosen);
    if (!written.problem.isEmpty()) {
        msgError(written.problem + QStringLiteral("。请您另换一个文件名字!"));
        return {};
    }
    const QString &path = written.file;
    // Judged by name before any look for a file there: a copy saved at the
    // engine's name for a journal is taken for one and deleted, and one
    // whose name differs from a file's only by spaces or dots at the end
    // takes that file's place on a stick.
    if (const QString refusal = engineNameRefusal(written); !refusal.isEmpty()) {
        msgError(refusal);
        return {};
    }
    if (const QStringList same = sameOnAStick(path); !same.isEmpty()) {
        const auto working = std::find_if(same.begin(), same.end(), isWorkingDatabase);
        msgError(working != same.end() ? workingRefusal(fileTitle(*working)) : sameOnAStickRefusal(path, same.first()));
        return {};
    }
    if (!QFileInfo::exists(path))
        return path;
    if (isWorkingDatabase(path)) {
        msgError(workingRefusal(shownName));
        return {};
    }
    // The file there may hold the whole school's data.
    if (!checkSchoolFile())
        return {};
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("用新文件代替它"), {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return {};
    }
    if (!schoolPasswordGiven(path, shownName, QStringLiteral("用新文件代替它")))
        return {};
    if (!msgYesNo(QStringLiteral("数据库文件《") + shownName + QStringLiteral("》已存在，要用新文件代替该文件吗?")))
        return {};
    return path;
}
