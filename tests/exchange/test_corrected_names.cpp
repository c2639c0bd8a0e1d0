// A student's name corrected through any door reaches every row that shows
// him: the rolls of every year, the score rows of every exam, the two-paper
// rows and the exam-room arrangement, and so every file made from them.

#include "ExchangeFixture.h"

#include "exchange/ExportWriters.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"
#include "sheet/GridRowWriters.h"

#include <functional>

namespace {

const QVariant V; // a blank cell

struct CorrectedName : ExchangeFixture {
    const QString lastYear = u("2023~2024学年");
    qint64 student = 0, namesake = 0;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
        student = addStudent(u("旧名"), 1, 1);
        // Another student of the same name keeps it.
        namesake = addStudent(u("旧名"), 1, 2);
        for (const qint64 id : {student, namesake}) {
            const int num = id == student ? 1 : 2;
            // Last year's roll, the roll kept before a division, and score
            // rows of this exam, another exam and last year's.
            gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (?,?,1,3,?,'旧名')"), {id, lastYear, num});
            gDB.exec(u("INSERT INTO backUptXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (?,?,1,1,?,'旧名')"), {id, year, num});
            for (const auto &[y, q, t] : {std::tuple{year, xueqi, testt}, std::tuple{year, u("下学期"), u("期末考")},
                                          std::tuple{lastYear, xueqi, testt}}) {
                for (const char *table : {"tHSR", "tABSR"})
                    gDB.exec(u("INSERT INTO [%1](ID,Year,XueQi,TestT,Grade,cls,num,stname,语文) "
                               "VALUES (?,?,?,?,1,1,?,'旧名','80')")
                                 .arg(u(table)),
                             {id, y, q, t, num});
            }
            gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,KaoShiDiDian,Year,Xueqi,testt,GradeID,Grade,Cls,Num,"
                       "KSNum,ID,stName) VALUES (1,'一号楼',?,?,?,1,1,1,?,?,?,'旧名')"),
                     {year, u("下学期"), u("期末考"), num, num, id});
        }
    }

    // The names every table holds for a student, one text per row.
    QStringList namesOf(qint64 id)
    {
        QStringList out;
        for (const auto &[table, column] : {std::pair{"tStu", "StName"}, {"tXNCN", "StName"}, {"backUptXNCN", "StName"},
                                            {"tHSR", "stname"}, {"tABSR", "stname"}, {"tKaoShiBianPai", "stName"}})
            for (const QVariantList &r : gDB.rows(u("SELECT [%1] FROM [%2] WHERE ID=? ORDER BY rowid").arg(u(column), u(table)), {id}))
                out << u(table) + QLatin1Char(':') + r[0].toString();
        return out;
    }
    static QStringList everywhere(const QString &name)
    {
        QStringList out{u("tStu:") + name};
        for (int i = 0; i < 2; ++i)
            out << u("tXNCN:") + name;
        out << u("backUptXNCN:") + name;
        for (const char *t : {"tHSR", "tABSR"})
            for (int i = 0; i < 3; ++i)
                out << u(t) + QLatin1Char(':') + name;
        out << u("tKaoShiBianPai:") + name;
        return out;
    }
    // Every text of a workbook's first sheet.
    static QString bookText(const QString &path)
    {
        const WorkbookReader book = WorkbookReader::open(path);
        const Sheet sheet = book.sheet(0);
        QStringList cells;
        for (int r = 1; r <= sheet.rowCount(); ++r)
            for (int c = 1; c <= sheet.colCount(); ++c)
                cells << sheet.cell(r, c).text();
        return cells.join(QLatin1Char('|'));
    }
};

TEST_F(CorrectedName, EveryDoorRenamesEveryCopyByTheStudentsId)
{
    const struct {
        const char *door;
        QString name;
        std::function<void(CorrectedName &, const QString &)> rename;
    } doors[] = {
        {"student information import", u("新名"),
         [](CorrectedName &t, const QString &name) {
             const QString path = writeBook(t.folder.file(u("学生.xlsx")),
                                            {{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"),
                                              u("寄宿"), u("本校学籍"), u("类别来源"), u("相片地址")},
                                             {1, 1, V, V, name, V, V, V, V, V},
                                             {1, 2, V, V, u("旧名"), V, V, V, V, V}},
                                            u("学生"));
             importStsFromExcel(t.year, t.grade, path, u("学生"), 1000);
         }},
        // The student list and the main window's grid store a name typed there so.
        {"a name typed in a grid", u("再改名"),
         [](CorrectedName &t, const QString &name) { EXPECT_EQ(saveTstuName(name, qint32(t.student)), t.student); }},
        {"a Latin name typed", u("Anna Lee"),
         [](CorrectedName &t, const QString &name) { EXPECT_EQ(saveTstuName(name, qint32(t.student)), t.student); }},
        // The stored names compare without letter case; the copies follow
        // the case typed all the same.
        {"its letter case corrected", u("ANNA LEE"),
         [](CorrectedName &t, const QString &name) { EXPECT_EQ(saveTstuName(name, qint32(t.student)), t.student); }},
    };
    for (const auto &d : doors) {
        SCOPED_TRACE(d.door);
        d.rename(*this, d.name);
        EXPECT_EQ(namesOf(student), everywhere(d.name));
        EXPECT_EQ(namesOf(namesake), everywhere(u("旧名")));

        // What another exam prints: its score file and its room file.
        const Exam other = Exam::of(year, u("下学期"), u("期末考"), grade);
        const QString scores = folder.file(u("成绩.xlsx")), rooms = folder.file(u("考场.xlsx"));
        QFile::remove(scores);
        QFile::remove(rooms);
        ASSERT_EQ(writeScoreExport(scores, other, {}, {u("语文")}, false).rows, 2);
        ASSERT_EQ(writeBlankByRoom(rooms, other, {}, {u("语文")}).rows, 2);
        for (const QString &file : {scores, rooms}) {
            const QString text = bookText(file);
            EXPECT_TRUE(text.contains(d.name)) << text.toStdString();
            EXPECT_EQ(text.count(u("旧名")), 1) << text.toStdString();
        }
    }
}

} // namespace
