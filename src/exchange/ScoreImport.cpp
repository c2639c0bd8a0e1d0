#include "ScoreImport.h"
#include "ImportRows.h"

#include "shell/WriteRights.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetCheck.h"
#include "ScoreSheetReader.h"
#include "TwoPaperTotals.h"
#include "core/SubjectColumns.h"

#include "core/ExamKey.h"
#include "core/ScoreError.h"
#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// The columns of tables, each read once and again after columns were added
// to it: reading a wide table's definition for every subject and table
// would cost more than the import's writes.
class KnownColumns {
public:
    bool has(const QString &table, const QString &column)
    {
        auto it = m_tables.find(table);
        if (it == m_tables.end()) {
            QSet<QString> names;
            for (const FieldDef &f : gDB.columns(table))
                names.insert(f.name.toCaseFolded());
            it = m_tables.insert(table, names);
        }
        return it->contains(column.toCaseFolded());
    }
    void changed(const QString &table) { m_tables.remove(table); }

private:
    QHash<QString, QSet<QString>> m_tables;
};

// The most subjects that one import adds: a sheet with more new captions is
// most likely not a score sheet, and every subject widens four tables.
constexpr int kMaxNewSubjects = 20;

bool isRegistered(const QString &name)
{
    return !gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {name}).empty();
}

bool isDeleted(const QString &name)
{
    return !gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? AND [isNew]=? LIMIT 1"), {name, -1}).empty();
}

// A subject the import would register: neither in tsubs nor a score column.
bool isNewSubject(const QString &name, KnownColumns &columns)
{
    return gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {name}).empty() &&
           !columns.has(QStringLiteral("tHSR"), name);
}

} // namespace

namespace {

struct Choice {
    QString &text;
    const char *box, *table, *field, *hint;
};

QString choicesProblem(std::initializer_list<Choice> choices)
{
    for (const Choice &c : choices) {
        const QString box = QString::fromUtf8(c.box);
        if (c.text.trimmed().isEmpty())
            return QStringLiteral("请指定%1。").arg(box);
        // The main window lists only these entries: an exam under any
        // other name could never be shown again.
        const auto rows = gDB.rows(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1]=? ORDER BY rowid LIMIT 1")
                                       .arg(QString::fromLatin1(c.field), QString::fromLatin1(c.table)),
                                   {c.text});
        if (rows.empty())
            return QStringLiteral("%1“%2”不在%1列表中，成绩没有导入。%3。").arg(box, c.text, QString::fromUtf8(c.hint));
        c.text = rows.front().value(0).toString();
    }
    return QString();
}

Choice yearChoice(QString &year)
{
    return {year, "学年", "TXL", "XLName", "请从列表中选择学年"};
}

} // namespace

QString examChoiceProblem(QString &year, QString &xueqi, QString &testt)
{
    return choicesProblem({
        yearChoice(year),
        {xueqi, "学期", "txueqi", "xueqi", "请从列表中选择学期"},
        {testt, "考试类型", "testt", "Tname", "请从列表中选择考试类型，或先在系统设置中添加这个考试类型"},
    });
}

QString yearChoiceProblem(QString &year)
{
    return choicesProblem({yearChoice(year)});
}

QStringList mappedSubjects()
{
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [SysSubs] FROM [tSubsRelation] ORDER BY rowid")))
        subjects << r.value(0).toString();
    return subjects;
}

MappingPreview previewMapping(const ImportLayout &layout)
{
    MappingPreview out;
    KnownColumns columns;
    const WriteRights rights;
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT [ExcelSubs],[SysSubs] FROM [tSubsRelation] ORDER BY rowid"))) {
        const QString caption = r.value(0).toString(), system = r.value(1).toString().trimmed();
        QString subject;
        if (layout.captions == CaptionMeaning::Paper) {
            // Neither a paper nor a subject's score (总分1, 备注): not read.
            QString why;
            subject = paperSubjectOf(caption, &why);
            if (!why.isEmpty()) {
                out.leftOut << caption;
                continue;
            }
        } else if (layout.captions == CaptionMeaning::Mapped) {
            if (system.isEmpty()) {
                out.leftOut << caption;
                continue;
            }
            // Outside the rights, or deleted: its column is not imported.
            if (!rights.subject(system) || isDeleted(system)) {
                out.leftOut << caption;
                continue;
            }
            if (layout.byRoom()) {
                // By room adds no subject: a caption without a score column
                // of tHSR (姓名, 班级) is not read.
                const FieldDef *f = hsr.field(system);
                if (!f || (f->type != FieldType::Text && f->type != FieldType::Memo))
                    out.leftOut << caption;
                continue;
            }
            subject = system;
        }
        if (!subject.isEmpty() && (!rights.subject(subject) || isDeleted(subject))) {
            out.leftOut << caption;
            continue;
        }
        if (subject.isEmpty() || out.newSubjects.contains(subject, Qt::CaseInsensitive) || isRegistered(subject))
            continue;
        // 总分, ID, a name with characters a subject cannot have: left out.
        if (!subjectNameProblem(subject, out.newSubjects).isEmpty())
            out.leftOut << caption;
        else if (isNewSubject(subject, columns))
            out.newSubjects << subject;
    }
    return out;
}

namespace {

// The sheet the import reads. Refused before a subject gets its columns: a
// missing sheet, a sheet of another layout (it would put scores into
// names), a mapping without a system subject.
Sheet checkedSheet(const ImportLayout &layout, const WorkbookReader &book, const QString &path, const QString &sheet,
                   int lastRow)
{
    if (!book.hasSheet(sheet))
        throw ExchangeError(QStringLiteral("Excel文件“%1”中没有工作表“%2”。").arg(path, sheet));
    Sheet source = book.sheet(sheet);
    if (const QString why = sheetLayoutProblem(source, sheet, layout, lastRow); !why.isEmpty())
        throw ExchangeError(why);
    if (layout.captions == CaptionMeaning::Mapped) {
        QStringList named = mappedSubjects();
        named.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
        if (named.isEmpty())
            throw ExchangeError(QStringLiteral("科目对应中没有一个列标题对应系统科目，没有可以导入的成绩。"
                                               "请在“系统内的科目”中填写各列对应的科目。"));
    }
    return source;
}

// The subjects that get their columns: those of the mapping, or those whose
// papers the two-paper captions are (by room adds none), leaving out a
// subject whose every column is blank (nothing of it is imported), a
// deleted one (its columns go at exit) and one outside the user's rights;
// their captions are told where they are read.
QStringList subjectsGettingColumns(const ImportLayout &layout, const Sheet &source, int lastRow,
                                   const WriteRights &rights)
{
    QStringList subjects;
    if (layout.captions == CaptionMeaning::Paper)
        subjects = paperSubjectsOf(source);
    else if (layout.captions == CaptionMeaning::Mapped && !layout.byRoom())
        subjects = mappedSubjects();
    QSet<QString> filled;
    for (int col = layout.firstCaption; col <= layout.lastCaptionIn(source.colCount()); ++col) {
        const QString caption = source.cell(1, col).text();
        if (caption.trimmed().isEmpty() || scoreColumnIsBlank(source, col, lastRow))
            continue;
        QString subject;
        if (layout.captions == CaptionMeaning::Paper) {
            subject = paperSubjectOf(caption);
        } else {
            try {
                subject = getSysSubOfExcelSub(caption);
            } catch (const ScoreError &) {
                // An emptied system subject: the column is left out.
            }
        }
        filled.insert(subject.trimmed().toLower());
    }
    subjects.removeIf([&](const QString &subject) {
        const QString name = subject.trimmed();
        return !filled.contains(name.toLower()) || (!name.isEmpty() && (isDeleted(name) || !rights.subject(name)));
    });
    return subjects;
}

// The subjects new to the database, checked as adding a subject is checked;
// the names refused go into refused, to be told once where their columns
// are read. Too many new ones refuse the import.
void checkNewSubjects(const QStringList &subjects, KnownColumns &columns, RefusedSubjects &refused)
{
    QStringList newOnes;
    for (const QString &subject : subjects) {
        const QString name = subject.trimmed();
        if (name.isEmpty() || refused.contains(name.toLower()) || newOnes.contains(name, Qt::CaseInsensitive))
            continue;
        if (isRegistered(name))
            continue;
        if (const QString why = subjectNameProblem(name, newOnes); !why.isEmpty())
            refused.insert(name.toLower(), why);
        else if (isNewSubject(name, columns))
            newOnes << name;
    }
    if (newOnes.size() > kMaxNewSubjects)
        throw ExchangeError(QStringLiteral("这个文件会增加%1个新科目（%2），一次导入最多增加%3个新科目，没有导入任何数据。"
                                           "请检查第1行的列标题，或在科目对应中把不是科目的列清空。")
                                .arg(newOnes.size())
                                .arg(shortText(newOnes.mid(0, 5).join(QStringLiteral("、")) +
                                               (newOnes.size() > 5 ? QStringLiteral("……") : QString())))
                                .arg(kMaxNewSubjects));
}

// Each subject's columns in the tables the layout writes where they lack
// them (two papers: any paper column too); what could not be added.
QStringList addSubjectColumns(const ImportLayout &layout, const QStringList &subjects, const RefusedSubjects &refused,
                              KnownColumns &columns)
{
    struct Target {
        const char *table;
        bool level, paper;
    };
    std::vector<Target> targets{{"tHSR", false, false}, {"tHSRex", true, false}};
    if (layout.writesAbsr)
        targets.insert(targets.end(), {{"tABSR", false, true}, {"tte", false, false}});
    QStringList problems;
    for (const QString &subject : subjects) {
        const QString name = subject.trimmed();
        if (name.isEmpty() || refused.contains(name.toLower()))
            continue;
        for (const Target &target : targets) {
            const QString table = QString::fromLatin1(target.table);
            if (columns.has(table, name))
                continue;
            problems << addSubFields({name}, table, target.level, target.paper);
            columns.changed(table);
        }
        if (layout.captions == CaptionMeaning::Paper) {
            problems << addPaperFields({name + QLatin1Char('1'), name + QLatin1Char('2')}, QStringLiteral("tABSR"));
            columns.changed(QStringLiteral("tABSR"));
        }
    }
    problems.removeDuplicates();
    return problems;
}

// The road of every import; the layout says where it turns.
ImportResult importWorkbook(const ImportLayout &layout, const Exam &exam, const QString &path, const QString &sheet,
                            int lastRow, const Progress &progress)
{
    // Nothing, not even a subject's columns, for an exam no window can show
    // or a grade outside the user's rights.
    Exam checked = exam;
    if (const QString why = choiceProblem(layout, checked); !why.isEmpty())
        throw ExchangeError(why);
    const WriteRights rights;
    if (const QString why = rights.refusal(layout.gradePerRow() ? QString() : checked.grade); !why.isEmpty())
        throw ExchangeError(why);
    const WorkbookReader book = WorkbookReader::open(path);
    const Sheet source = checkedSheet(layout, book, path, sheet, lastRow);
    const QStringList subjects = subjectsGettingColumns(layout, source, lastRow, rights);

    // The columns belong to the import: a failed import, or one that writes
    // no row, takes them back.
    Transaction t(gDB);
    KnownColumns columns;
    RefusedSubjects refused;
    checkNewSubjects(subjects, columns, refused);
    const QStringList problems = addSubjectColumns(layout, subjects, refused, columns);
    ImportResult result = importRows(layout, checked, source, lastRow, progress, refused);
    // New subjects come only with rows that hold their scores.
    if (!result.wroteNothing())
        t.commit();
    result.notes = problems + result.notes;
    return result;
}

} // namespace

ImportResult importScoresFromExcel(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                   const Progress &progress)
{
    return importWorkbook(plainScoreLayout(), exam, path, sheet, lastRow, progress);
}

ImportResult importABScoresFromExcel(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                     const Progress &progress)
{
    return importWorkbook(twoPaperLayout(), exam, path, sheet, lastRow, progress);
}

ImportResult importTwoNjScoresFromExcel(const QString &year, const QString &xueqi, const QString &testt,
                                        const QString &path, const QString &sheet, int lastRow,
                                        const Progress &progress)
{
    return importWorkbook(twoGradeLayout(), Exam{year, xueqi, testt, QString(), 0}, path, sheet, lastRow, progress);
}

ImportResult importScoresByKSNum(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                 const Progress &progress)
{
    return importWorkbook(byRoomLayout(), exam, path, sheet, lastRow, progress);
}

ImportResult importStsFromExcel(const QString &year, const QString &grade, const QString &path, const QString &sheet,
                                int lastRow, const Progress &progress)
{
    return importWorkbook(studentLayout(), Exam::of(year, QString(), QString(), grade), path, sheet, lastRow, progress);
}
