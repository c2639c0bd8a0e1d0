// Kills the long operations at random moments and checks what they leave.
//
// For each operation the tool first runs it to completion twice, to learn its
// duration and the state it ends in. Then, for every kill, it lays out a fresh
// program folder, forks a child that runs the operation as the program does
// and tells the parent the moment it starts, sends SIGKILL after a random
// part of the learned duration, and checks the files as the program would
// find them next time:
//   - every database involved opens with the key and passes integrity_check;
//   - the state is all or nothing: the working database (import, recompute,
//     the exit pass that makes and drops subject columns, a division of the
//     grade, its exam-room arrangement)
//     or the target (new database, backup, export) holds either the state
//     before or the state a completed run leaves, and a target replaced by a
//     new file has left its old content in tempbackup;
//   - files left behind in the run's folders (temporary files beside a
//     target, journals, partial copies) are counted and reported.
// Exits 1 when a kill broke integrity or left a partial state; litter is
// reported only.
//
//   killtest [--kills N] [--seed S]
//            [--ops import,import-ab,import-2nj,import-room,recompute,create,backup,export,subjects,division,arrange]
//            [--keep] [--verbose]
#include "FixtureKey.h"
#include "GradeWorkbook.h"
#include "SchoolGenerator.h"

#include "core/Ranking.h"
#include "core/StatsRange.h"
#include "core/SubjectColumns.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "division/DicMol.h"
#include "examrooms/KaoShiBianPai.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/BackUpFiles.h"
#include "shell/DbFiles.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- states

struct TableState {
    qint64 rows = 0;
    QByteArray digest;
};

// What a database holds: its schema (without page numbers, which differ
// between a file built and a file copied) and every table's rows.
struct DbState {
    QByteArray schema;
    std::map<QString, TableState> tables; // by lower-case name
};

void feed(QCryptographicHash &hash, const QVariant &v)
{
    const char tag = v.isNull() ? 'n' : char('a' + (v.typeId() % 26));
    hash.addData(QByteArrayView(&tag, 1));
    if (v.isNull())
        return;
    QByteArray bytes;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        bytes = QByteArray(reinterpret_cast<const char *>(&d), sizeof d);
        break;
    }
    case QMetaType::QByteArray:
        bytes = v.toByteArray();
        break;
    default:
        bytes = v.toString().toUtf8();
    }
    const qint64 n = bytes.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
    hash.addData(bytes);
}

DbState readState(Database &db)
{
    DbState s;
    QCryptographicHash schema(QCryptographicHash::Sha1);
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")))
        for (const QVariant &v : r)
            feed(schema, v);
    s.schema = schema.result();
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
        const QString name = r[0].toString();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        TableState t;
        Statement read(db, QStringLiteral("SELECT * FROM ") + quoteName(name) + QStringLiteral(" ORDER BY rowid"));
        while (read.step()) {
            ++t.rows;
            for (int i = 0; i < read.columnCount(); ++i)
                feed(hash, read.value(i));
        }
        t.digest = hash.result();
        s.tables[name.toLower()] = t;
    }
    return s;
}

// A file as the program would find it.
struct FileCheck {
    bool exists = false;
    QString problem; // empty when it opens with the key and is intact
    DbState state;
};

FileCheck checkFile(const QString &path)
{
    FileCheck c;
    c.exists = QFileInfo::exists(path);
    if (!c.exists)
        return c;
    try {
        Database db;
        db.open(path, FixtureKey::key());
        QStringList verdict;
        for (const QVariantList &r : db.rows(QStringLiteral("PRAGMA integrity_check")))
            verdict << r[0].toString();
        if (verdict != QStringList{QStringLiteral("ok")})
            c.problem = QStringLiteral("integrity_check: ") + verdict.mid(0, 3).join(QStringLiteral("; "));
        else
            c.state = readState(db);
    } catch (const DbError &e) {
        c.problem = e.message();
    }
    return c;
}

// The state a completed run leaves. Tables listed in loose hold values that
// differ from run to run (salted password hashes): only their row count is
// compared.
struct Reference {
    DbState state;
    std::set<QString> loose;
};

bool matches(const DbState &s, const Reference &ref)
{
    if (s.schema != ref.state.schema || s.tables.size() != ref.state.tables.size())
        return false;
    for (const auto &[name, t] : ref.state.tables) {
        const auto it = s.tables.find(name);
        if (it == s.tables.end() || it->second.rows != t.rows)
            return false;
        if (it->second.digest != t.digest && !ref.loose.count(name))
            return false;
    }
    return true;
}

// Where s departs from ref, briefly: the schema, or the first tables whose rows differ.
QString difference(const DbState &s, const Reference &ref)
{
    if (s.schema != ref.state.schema)
        return QStringLiteral("schema differs, %1 tables instead of %2").arg(s.tables.size()).arg(ref.state.tables.size());
    QStringList out;
    for (const auto &[name, t] : ref.state.tables) {
        const auto it = s.tables.find(name);
        if (it->second.rows != t.rows)
            out << QStringLiteral("%1 %2 rows instead of %3").arg(name).arg(it->second.rows).arg(t.rows);
        else if (it->second.digest != t.digest && !ref.loose.count(name))
            out << QStringLiteral("%1 other rows").arg(name);
    }
    if (out.size() > 4)
        out = out.mid(0, 4) << QStringLiteral("...");
    return out.join(QStringLiteral(", "));
}

Reference exact(const DbState &s)
{
    return {s, {}};
}

// Two completed runs: the first is the reference, the tables where the second
// differs are loose.
Reference fromRuns(const DbState &a, const DbState &b)
{
    Reference ref{a, {}};
    for (const auto &[name, t] : a.tables) {
        const auto it = b.tables.find(name);
        if (it != b.tables.end() && it->second.digest != t.digest)
            ref.loose.insert(name);
    }
    return ref;
}

// ------------------------------------------------------------- the world

enum class Op { Import, ImportTwoPapers, ImportTwoGrades, ImportByRoom, Recompute, Create, Backup, Export, Subjects, Division, Arrange };

struct OpInfo {
    Op op;
    const char *name;
    bool hasTarget; // makes or replaces a file at a target path
};

const std::vector<OpInfo> kOps = {
    {Op::Import, "import", false},
    {Op::ImportTwoPapers, "import-ab", false},
    {Op::ImportTwoGrades, "import-2nj", false},
    {Op::ImportByRoom, "import-room", false},
    {Op::Recompute, "recompute", false}, {Op::Create, "create", true},
    {Op::Backup, "backup", true},   {Op::Export, "export", true},
    {Op::Subjects, "subjects", false},
    {Op::Division, "division", false}, {Op::Arrange, "arrange", false},
};

// Made once: the grade, its workbook, and a new empty database.
struct Fixture {
    QString base;
    QString master;   // the benchmark grade with its subject mapping, no totals
    QString workbook; // new scores for every student of the grade
    // The same students in the other layouts, each with scores of its own.
    QString workbookAB, workbookTwoGrades, workbookByRoom;
    QString empty;    // a new database
    QString marked;   // the grade with subjects marked new and deleted, as the main window leaves them
    QString rooms;    // the grade with 100 exam rooms of 30 seats for its exam
    QString year, xueqi, testt, grade;
    QStringList subjects;
    DbState masterState;
    DbState markedState;
    DbState roomsState;
};

// The working database an operation starts from.
QString startOf(Op op, const Fixture &f)
{
    return op == Op::Subjects ? f.marked : op == Op::Arrange ? f.rooms : f.master;
}

// One kill's folders. The program folder holds the working database in
// DataBases; the target of a new database or an export lies in a folder of
// its own, a backup in the program folder's backup folder.
struct Run {
    QString root, home, working, target;
    bool oldTarget = false;
};

QString oldContentOf(Op op, const Fixture &f)
{
    // A backup replaces an older backup; the others replace a database in use
    // elsewhere. Each old content differs from what a completed run makes.
    return op == Op::Backup ? f.empty : f.master;
}

void copyOrThrow(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy to " + to.toStdString());
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

Run layOut(const Fixture &f, Op op, const QString &root, bool oldTarget)
{
    Run r;
    r.root = root;
    r.home = root + QStringLiteral("/home");
    QDir().mkpath(r.home);
    gstrAppPath = r.home;
    iniSysPaths();
    r.working = r.home + QStringLiteral("/DataBases/work.mdb");
    copyOrThrow(startOf(op, f), r.working);
    saveDBPath(r.working, fileTitle(r.working));
    switch (op) {
    case Op::Create:
        r.target = root + QStringLiteral("/新建/新库.mdb");
        break;
    case Op::Backup:
        r.target = backUpFilePath(defaultBackUpFolder(), QStringLiteral("备份.mdb"));
        break;
    case Op::Export:
        r.target = root + QStringLiteral("/导出/期中考.mdb");
        break;
    default:
        break;
    }
    if (!r.target.isEmpty()) {
        QDir().mkpath(QFileInfo(r.target).absolutePath());
        r.oldTarget = oldTarget;
        if (oldTarget)
            copyOrThrow(oldContentOf(op, f), r.target);
    }
    return r;
}

QStringList filesUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// ------------------------------------------------------------ the child

// The operation as the program's commands run it; true when it succeeded.
bool runOperation(Op op, const Fixture &f, const Run &r)
{
    UiRecorder ui;
    ui.files = {r.target};
    ui.inputs = {fileTitle(r.target)};
    bool ok = true;
    switch (op) {
    case Op::Import:
        importScoresFromExcel(Exam::of(f.year, f.xueqi, f.testt, f.grade), f.workbook, QStringLiteral("成绩"), 5000);
        break;
    case Op::ImportTwoPapers:
        importABScoresFromExcel(Exam::of(f.year, f.xueqi, f.testt, f.grade), f.workbookAB, QStringLiteral("成绩"),
                                5000);
        break;
    case Op::ImportTwoGrades:
        importTwoNjScoresFromExcel(f.year, f.xueqi, f.testt, f.workbookTwoGrades, QStringLiteral("成绩"), 5000);
        break;
    case Op::ImportByRoom:
        importScoresByKSNum(Exam::of(f.year, f.xueqi, f.testt, f.grade), f.workbookByRoom, QStringLiteral("成绩"),
                            5000);
        break;
    case Op::Recompute: {
        // The Apply of a report dialog, as one unit of work.
        Transaction apply(gDB);
        const Exam exam = Exam::of(f.year, f.xueqi, f.testt, f.grade);
        calcZongFen(exam, QStringLiteral("总分"), f.subjects);
        calcFailureSubs(exam, f.subjects);
        setTongjiByBenxiao(exam, 0);
        const int classes = gDB.scalar(QStringLiteral("SELECT MAX(Cls) FROM tXNCN")).toInt();
        for (RankStyle style : {RankStyle::Competition, RankStyle::Dense}) {
            calcMingci(style, exam, {.scoreField = QStringLiteral("总分"), .subjects = f.subjects, .leftOutClasses = {0},
                                     .cls = 0, .gradeRankField = QStringLiteral("年段名次"), .clsRankField = {},
                                     .totalsDone = true, .scope = 0});
            for (int cls = 1; cls <= classes; ++cls)
                calcMingci(style, exam, {.scoreField = QStringLiteral("总分"), .subjects = f.subjects,
                                         .leftOutClasses = {0}, .cls = cls, .gradeRankField = {},
                                         .clsRankField = QStringLiteral("班级名次"), .totalsDone = true, .scope = 0});
        }
        setTongjiByNjMingci(exam, 240, 0);
        apply.commit();
        break;
    }
    case Op::Create: {
        // The new-database command: the file becomes the one DBpath.Sys names.
        QString made;
        ok = chooseDBFileToSave(QString(), made, false);
        break;
    }
    case Op::Backup:
        ok = backUpDatabase(defaultBackUpFolder());
        break;
    case Op::Subjects:
        // The main window's close: subjects deleted and added since it opened.
        applySubjectChanges();
        break;
    case Op::Division: {
        // Balance division of the grade into its 60 classes by the exam's total.
        DicOptions options;
        options.subjects = f.subjects;
        ok = balanceDic(f.year, f.grade, DicSource{f.year, f.xueqi, f.grade, f.testt}, options, 60);
        break;
    }
    case Op::Arrange:
        // The grade seated in roster order, admission numbers written back.
        ok = bianPaiByNum(Exam::of(f.year, f.xueqi, f.testt, f.grade), false, true, {});
        break;
    case Op::Export: {
        // The export command: a file chosen and made, then the exam copied in.
        QString made;
        ok = chooseDBFileToSave(f.year + f.xueqi + f.testt, made, true)
            && exportToMdb(Exam::of(f.year, f.xueqi, f.testt, f.grade), made);
        break;
    }
    }
    if (!ok)
        std::fprintf(stderr, "killtest: the operation reported: %s\n", qPrintable(ui.texts().join(QLatin1Char('|'))));
    return ok;
}

void writeByte(int fd, char c)
{
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void childMain(Op op, const Fixture &f, const Run &r, int fd)
{
    int code = 0;
    try {
        gstrAppPath = r.home;
        if (op != Op::Create)
            openAsAdministrator(r.working);
        writeByte(fd, 'g');
        code = runOperation(op, f, r) ? 0 : 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "killtest: %s\n", e.what());
        code = 4;
    } catch (...) {
        code = 4;
    }
    writeByte(fd, 'd');
    _exit(code);
}

// ----------------------------------------------------------- the parent

struct Outcome {
    bool started = false;  // the child reached the operation
    bool finished = false; // it ran to its end before the kill
    int exitCode = -1;     // when it ended by itself
    double ms = 0;         // from start to end (calibration) or to the kill
};

// The wall clock's second, as the rows' time stamps read it.
time_t wallSecond()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

double since(const timespec &t0)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - t0.tv_sec) * 1e3 + (now.tv_nsec - t0.tv_nsec) / 1e6;
}

bool readByte(int fd, char &c)
{
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Runs the operation in a child; with killAfterMs >= 0 it is killed that long
// after it started, otherwise it runs to its end.
Outcome runChild(Op op, const Fixture &f, const Run &r, double killAfterMs)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(fds[0]);
        childMain(op, f, r, fds[1]);
    }
    close(fds[1]);
    Outcome out;
    char c = 0;
    timespec t0{};
    if (readByte(fds[0], c) && c == 'g') {
        out.started = true;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        if (killAfterMs >= 0) {
            timespec until = t0;
            const qint64 ns = qint64(killAfterMs * 1e6);
            until.tv_sec += ns / 1000000000;
            until.tv_nsec += ns % 1000000000;
            if (until.tv_nsec >= 1000000000) {
                ++until.tv_sec;
                until.tv_nsec -= 1000000000;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            }
            out.ms = since(t0);
            kill(pid, SIGKILL);
        } else if (readByte(fds[0], c) && c == 'd') {
            out.ms = since(t0);
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A kill that came after the end finds the work done.
    if (out.started && killAfterMs >= 0)
        out.finished = readByte(fds[0], c) && c == 'd';
    else
        out.finished = out.started && c == 'd';
    close(fds[0]);
    if (WIFEXITED(status))
        out.exitCode = WEXITSTATUS(status);
    return out;
}

// What one kill left.
struct Verdict {
    QStringList integrity; // files that do not open or are damaged
    QStringList partial;   // states that are neither before nor after
    QStringList oldLost;   // a replaced target whose old content was not kept
    QStringList litter;    // files left behind, relative to the run folder
    QString targetState;   // "absent", "old", "new" (targets only)
};

struct Expect {
    Reference before; // working database before the operation
    Reference after;  // working database (import, recompute) or target after it
    Reference old;    // the old content of a target
};

bool sameFileName(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool inTempBackup(const QString &rel)
{
    return rel.startsWith(QStringLiteral("home/tempbackup/"), Qt::CaseInsensitive);
}

Verdict judge(const OpInfo &info, const Run &r, const Expect &e, const QStringList &filesBefore)
{
    Verdict v;
    gstrAppPath = r.home;

    const FileCheck working = checkFile(r.working);
    if (!working.exists)
        v.partial << QStringLiteral("working database gone");
    else if (!working.problem.isEmpty())
        v.integrity << QStringLiteral("working database: ") + working.problem;
    else if (info.hasTarget) {
        if (!matches(working.state, e.before))
            v.partial << QStringLiteral("working database changed");
    } else if (!matches(working.state, e.before) && !matches(working.state, e.after)) {
        v.partial << QStringLiteral("working database neither before nor after (%1)")
                         .arg(difference(working.state, e.after));
    }

    if (info.hasTarget) {
        const FileCheck target = checkFile(r.target);
        if (!target.exists) {
            v.targetState = QStringLiteral("absent");
            if (r.oldTarget)
                v.partial << QStringLiteral("old target gone, nothing in its place");
        } else if (!target.problem.isEmpty()) {
            v.targetState = QStringLiteral("damaged");
            v.integrity << QStringLiteral("target: ") + target.problem;
        } else if (r.oldTarget && matches(target.state, e.old)) {
            v.targetState = QStringLiteral("old");
        } else if (matches(target.state, e.after)) {
            v.targetState = QStringLiteral("new");
        } else {
            v.targetState = QStringLiteral("partial");
            v.partial << QStringLiteral("target neither old nor complete (%1)").arg(difference(target.state, e.after));
        }
    }

    // Files the run added, apart from the target and complete copies of the
    // old target in tempbackup. The copies are opened first, as the program
    // would, so that a journal kept with one is played and gone.
    bool oldKept = false;
    QStringList kept;
    const auto isJournal = [](const QString &name) {
        return name.endsWith(QStringLiteral("-journal")) || name.endsWith(QStringLiteral("-wal"))
            || name.endsWith(QStringLiteral("-shm"));
    };
    for (const QString &rel : filesUnder(r.root)) {
        if (!r.oldTarget || filesBefore.contains(rel) || !inTempBackup(rel) || isJournal(rel))
            continue;
        const FileCheck copy = checkFile(r.root + QLatin1Char('/') + rel);
        if (copy.problem.isEmpty() && matches(copy.state, e.old)) {
            oldKept = true;
            kept << rel;
        }
    }
    const QString targetRel = r.target.isEmpty() ? QString() : QDir(r.root).relativeFilePath(r.target);
    for (const QString &rel : filesUnder(r.root))
        if (!filesBefore.contains(rel) && rel != targetRel && !kept.contains(rel))
            v.litter << rel;
    if (info.hasTarget && r.oldTarget && v.targetState == QStringLiteral("new") && !oldKept)
        v.oldLost << QStringLiteral("old target replaced without a copy in tempbackup");

    // The new-database command ends by naming the new file in DBpath.Sys:
    // the path file names the old working database or a complete new one.
    if (info.op == Op::Create) {
        try {
            QString path, name;
            getDBPath(path, name);
            if (sameFileName(path, r.target)) {
                if (v.targetState != QStringLiteral("new"))
                    v.partial << QStringLiteral("DBpath.Sys names an incomplete database");
            } else if (!sameFileName(path, r.working)) {
                v.partial << QStringLiteral("DBpath.Sys names ") + path;
            }
        } catch (const PathFileError &err) {
            v.partial << QStringLiteral("DBpath.Sys: ") + err.message();
        }
    }
    return v;
}

// A left file by its kind. A journal whose header the engine has not yet
// written (it writes it just before changing the database) is ignored by it
// and stands for nothing; a journal with a header is hot and is played into
// whatever file is opened under its database's name.
QString litterKind(const QString &root, const QString &rel)
{
    const QString name = fileTitle(rel);
    QString kind;
    if (name.contains(QStringLiteral(".building-")))
        kind = QStringLiteral("*.building-*");
    else if (name.contains(QStringLiteral(".copying-")))
        kind = QStringLiteral("*.copying-*");
    if (name.endsWith(QStringLiteral("-journal"))) {
        QFile f(root + QLatin1Char('/') + rel);
        char first = 0;
        const bool hot = f.open(QIODevice::ReadOnly) && f.read(&first, 1) == 1 && first != 0;
        kind += (kind.isEmpty() ? QString() : QStringLiteral(" ")) + (hot ? QStringLiteral("hot journal")
                                                                          : QStringLiteral("idle journal"));
    } else if (kind.isEmpty()) {
        kind = QStringLiteral("other");
    }
    if (inTempBackup(rel))
        kind = QStringLiteral("tempbackup/") + kind;
    return kind;
}

// ---------------------------------------------------------------- report

struct Tally {
    int kills = 0, cutShort = 0, integrity = 0, partial = 0, oldLost = 0, failedOwn = 0, littered = 0;
    std::map<QString, int> litterKinds;
    std::map<QString, int> targetStates;
    double durationMs = 0;
    QStringList loose;
    QStringList details;
};

struct Options {
    int kills = 40;
    quint64 seed = 0;
    bool seeded = false;
    QStringList ops;
    bool keep = false;
    bool verbose = false;
};

Options parseOptions(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QStringLiteral("--kills")) {
            o.kills = std::max(1, next.toInt());
            ++i;
        } else if (a == QStringLiteral("--seed")) {
            o.seed = next.toULongLong();
            o.seeded = true;
            ++i;
        } else if (a == QStringLiteral("--ops")) {
            o.ops = next.split(QLatin1Char(','), Qt::SkipEmptyParts);
            ++i;
        } else if (a == QStringLiteral("--keep")) {
            o.keep = true;
        } else if (a == QStringLiteral("--verbose") || a == QStringLiteral("-v")) {
            o.verbose = true;
        } else {
            std::fprintf(stderr,
                         "usage: killtest [--kills N] [--seed S] [--ops import,import-ab,import-2nj,import-room,"
                         "recompute,create,backup,export,subjects,division,arrange] "
                         "[--keep] [--verbose]\n");
            std::exit(2);
        }
    }
    return o;
}

Fixture makeFixture(const QString &base)
{
    Fixture f;
    f.base = base;
    const SchoolPlan plan = benchmarkGrade();
    f.master = base + QStringLiteral("/grade.mdb");
    f.empty = base + QStringLiteral("/empty.mdb");
    f.year = CreateDB::yearLabel(plan.today.year());
    f.xueqi = QStringLiteral("上学期");
    f.testt = QStringLiteral("期中考");
    f.grade = QStringLiteral("高一年");
    f.subjects = plan.subjects;
    generateSchool(f.master, plan);
    openAsAdministrator(f.master);
    f.workbook = writeGradeWorkbook(base + QStringLiteral("/成绩.xlsx"), f.year, f.grade, f.subjects);
    f.workbookAB = writeGradeWorkbook(base + QStringLiteral("/AB卷.xlsx"), f.year, f.grade, f.subjects, 11,
                                      GradeFile::TwoPapers);
    f.workbookTwoGrades = writeGradeWorkbook(base + QStringLiteral("/双年级.xlsx"), f.year, f.grade, f.subjects, 13,
                                             GradeFile::TwoGrades);
    f.workbookByRoom = writeGradeWorkbook(base + QStringLiteral("/按考场.xlsx"), f.year, f.grade, f.subjects, 17,
                                          GradeFile::ByRoom);
    // The by-room file seats each student at room = class, seat = number.
    gDB.exec(QStringLiteral("UPDATE tHSR SET KS=cls, KSNum=num WHERE Year=? AND XueQi=? AND TestT=? "
                            "AND Grade=(SELECT Gcode FROM tGrade WHERE Grade=?)"),
             {f.year, f.xueqi, f.testt, f.grade});
    // The import dialog stores the mapping when the sheet is chosen; the
    // import itself is what is killed.
    storeSubjectMapping(WorkbookReader::open(f.workbook), QStringLiteral("成绩"));
    gDB.close();
    // Two subjects added and one deleted in the main window: only marked.
    f.marked = base + QStringLiteral("/marked.mdb");
    copyOrThrow(f.master, f.marked);
    openAsAdministrator(f.marked);
    for (const QString &s : {QStringLiteral("天文"), QStringLiteral("书法")})
        gDB.exec(QStringLiteral("INSERT INTO [tsubs]([Subject],[iVisible],[isNew]) VALUES (?,1,1)"), {s});
    gDB.exec(QStringLiteral("UPDATE [tsubs] SET [isNew]=-1 WHERE [Subject]=?"), {f.subjects.last()});
    gDB.close();
    f.rooms = base + QStringLiteral("/rooms.mdb");
    copyOrThrow(f.master, f.rooms);
    openAsAdministrator(f.rooms);
    {
        Transaction t(gDB);
        const Exam exam = Exam::of(f.year, f.xueqi, f.testt, f.grade);
        for (int i = 1; i <= 100; ++i)
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {i, QStringLiteral("第%1考场").arg(i), QStringLiteral("7,7,8,8"), exam.year, exam.xueqi, exam.testt,
                      int(exam.gcode)});
        t.commit();
    }
    gDB.close();
    {
        CreateDB builder;
        builder.CreateDatabase(f.empty, false, false, QString());
    }
    const FileCheck m = checkFile(f.master);
    if (!m.problem.isEmpty())
        throw std::runtime_error(m.problem.toStdString());
    f.masterState = m.state;
    f.markedState = checkFile(f.marked).state;
    f.roomsState = checkFile(f.rooms).state;
    return f;
}

// Runs the operation to its end twice (the second time without an old
// target where there is one), checks both, and gives what a completed run
// leaves and how long it takes.
Expect calibrate(const OpInfo &info, const Fixture &f, Tally &t)
{
    Expect e;
    e.before = exact(info.op == Op::Subjects ? f.markedState : info.op == Op::Arrange ? f.roomsState : f.masterState);
    DbState after[2];
    double total = 0;
    for (int i = 0; i < 2; ++i) {
        const QString root = f.base + QStringLiteral("/calibrate-%1-%2").arg(QString::fromLatin1(info.name)).arg(i);
        const Run r = layOut(f, info.op, root, i == 0);
        const Outcome o = runChild(info.op, f, r, -1);
        if (!o.finished || o.exitCode != 0)
            throw std::runtime_error(std::string("the ") + info.name + " did not complete in calibration");
        total += o.ms;
        const FileCheck c = checkFile(info.hasTarget ? r.target : r.working);
        if (!c.problem.isEmpty() || !c.exists)
            throw std::runtime_error(std::string("the ") + info.name + " left a bad file in calibration: "
                                     + c.problem.toStdString());
        after[i] = c.state;
        QDir(root).removeRecursively();
        // The second run in a later second of the clock, so that rows
        // stamped with the time (to the second) show up as loose: the
        // clock's turn is the event waited for.
        if (i == 0) {
            const time_t ended = wallSecond();
            while (wallSecond() == ended)
                usleep(10 * 1000);
        }
    }
    e.after = fromRuns(after[0], after[1]);
    e.old = exact(checkFile(oldContentOf(info.op, f)).state);
    if (!info.hasTarget && matches(e.before.state, e.after))
        throw std::runtime_error(std::string("the ") + info.name + " changed nothing in calibration");
    if (info.hasTarget && matches(e.old.state, e.after))
        throw std::runtime_error(std::string("the ") + info.name + " made the old target's content");
    for (const QString &name : e.after.loose)
        t.loose << name;
    t.durationMs = total / 2;
    return e;
}

void killRuns(const OpInfo &info, const Fixture &f, const Expect &e, const Options &o, std::mt19937_64 &rng,
              Tally &t)
{
    // A little past the learned end, so that the last steps are hit too.
    std::uniform_real_distribution<double> moment(0.0, t.durationMs * 1.05);
    for (int k = 0; k < o.kills; ++k) {
        const QString root = f.base + QStringLiteral("/%1-%2").arg(QString::fromLatin1(info.name)).arg(k);
        // Targets alternate between replacing an old file and a free name.
        const Run r = layOut(f, info.op, root, info.hasTarget && k % 2 == 0);
        const QStringList before = filesUnder(root);
        const double delay = moment(rng);
        const Outcome out = runChild(info.op, f, r, delay);
        if (!out.started)
            throw std::runtime_error(std::string("the ") + info.name + " child failed before starting");
        const Verdict v = judge(info, r, e, before);

        ++t.kills;
        if (!out.finished)
            ++t.cutShort;
        else if (out.exitCode > 0)
            ++t.failedOwn;
        const bool bad = !v.integrity.isEmpty() || !v.partial.isEmpty() || !v.oldLost.isEmpty();
        t.integrity += !v.integrity.isEmpty();
        t.partial += !v.partial.isEmpty();
        t.oldLost += !v.oldLost.isEmpty();
        if (!v.litter.isEmpty())
            ++t.littered;
        for (const QString &rel : v.litter)
            ++t.litterKinds[litterKind(r.root, rel)];
        if (!v.targetState.isEmpty())
            ++t.targetStates[v.targetState + (r.oldTarget ? QStringLiteral(" (old there)") : QStringLiteral(""))];

        if (bad || o.verbose) {
            QStringList what = v.integrity + v.partial + v.oldLost;
            if (o.verbose && !v.litter.isEmpty())
                what << QStringLiteral("litter: ") + v.litter.join(QStringLiteral(", "));
            t.details << QStringLiteral("%1 #%2 killed at %3 ms%4%5: %6")
                             .arg(QString::fromLatin1(info.name))
                             .arg(k)
                             .arg(delay, 0, 'f', 1)
                             .arg(out.finished ? QStringLiteral(" (after its end)") : QString())
                             .arg(v.targetState.isEmpty() ? QString() : QStringLiteral(", target ") + v.targetState)
                             .arg(what.isEmpty() ? QStringLiteral("ok") : what.join(QStringLiteral("; ")));
        }
        if (bad && o.keep)
            QDir().rename(root, f.base + QStringLiteral("/kept-%1-%2").arg(QString::fromLatin1(info.name)).arg(k));
        else
            QDir(root).removeRecursively();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options o = parseOptions(app.arguments());
    if (!o.seeded)
        o.seed = std::random_device{}();
    std::vector<OpInfo> chosen;
    for (const OpInfo &info : kOps)
        if (o.ops.isEmpty() || o.ops.contains(QString::fromLatin1(info.name)))
            chosen.push_back(info);
    if (chosen.empty()) {
        std::fprintf(stderr, "killtest: no such operation\n");
        return 2;
    }

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/killtest-XXXXXX"));
    std::printf("seed %llu, %d kills per operation, folder %s\n", (unsigned long long)o.seed, o.kills,
                qPrintable(dir.path()));
    std::mt19937_64 rng(o.seed);
    std::map<QString, Tally> tallies;
    bool kept = false;
    try {
        QElapsedTimer clock;
        clock.start();
        const Fixture f = makeFixture(dir.path());
        std::printf("grade of 3000 students generated in %lld ms\n", clock.elapsed());
        for (const OpInfo &info : chosen) {
            Tally &t = tallies[QString::fromLatin1(info.name)];
            clock.restart();
            const Expect e = calibrate(info, f, t);
            killRuns(info, f, e, o, rng, t);
            kept = kept || (o.keep && (t.integrity || t.partial || t.oldLost));
            std::printf("%-10s done in %5.1f s (one run %.0f ms)\n", info.name, clock.elapsed() / 1e3, t.durationMs);
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        // DbError, WorkbookError and the setup's own failures.
        std::fprintf(stderr, "killtest: %s\n", e.what());
        return 2;
    }

    std::printf("\n%-10s %6s %9s %9s %9s %9s %10s %8s %s\n", "operation", "kills", "cut short", "integrity", "partial",
                "old lost", "own fail", "littered", "litter files");
    bool failed = false;
    for (const OpInfo &info : chosen) {
        const Tally &t = tallies[QString::fromLatin1(info.name)];
        QStringList kinds;
        for (const auto &[kind, n] : t.litterKinds)
            kinds << QStringLiteral("%1 %2").arg(n).arg(kind);
        std::printf("%-10s %6d %9d %9d %9d %9d %10d %8d %s\n", info.name, t.kills, t.cutShort, t.integrity, t.partial,
                    t.oldLost, t.failedOwn, t.littered,
                    kinds.isEmpty() ? "-" : qPrintable(kinds.join(QStringLiteral(", "))));
        failed = failed || t.integrity || t.partial || t.oldLost;
    }
    std::printf("\ncut short: killed before the operation ended. integrity: a database that does not open with the\n"
                "key or fails integrity_check. partial: neither the state before nor that of a completed run.\n"
                "old lost: a replaced target whose old content is not in tempbackup. own fail: the operation\n"
                "reported a failure by itself. littered: kills that left files behind (after the databases were\n"
                "opened once, as the program would).\n\n");
    for (const OpInfo &info : chosen) {
        const Tally &t = tallies[QString::fromLatin1(info.name)];
        QStringList states;
        for (const auto &[state, n] : t.targetStates)
            states << QStringLiteral("%1 %2").arg(n).arg(state);
        std::printf("%-10s one run %.0f ms%s%s\n", info.name, t.durationMs,
                    states.isEmpty() ? "" : qPrintable(QStringLiteral("; target afterwards: ") + states.join(QStringLiteral(", "))),
                    t.loose.isEmpty() ? ""
                                      : qPrintable(QStringLiteral("; compared by row count: ")
                                                   + t.loose.join(QStringLiteral(", "))));
    }
    for (const OpInfo &info : chosen)
        for (const QString &line : tallies[QString::fromLatin1(info.name)].details)
            std::printf("  %s\n", qPrintable(line));
    if (kept) {
        dir.setAutoRemove(false);
        std::printf("failing runs kept in %s\n", qPrintable(dir.path()));
    }
    return failed ? 1 : 0;
}
