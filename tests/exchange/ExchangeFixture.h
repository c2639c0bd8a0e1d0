#pragma once

#include "QtApp.h"
#include "core/ExamFixture.h"
#include "db/Globals.h"
#include "exchange/ScoreImport.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

using Row = std::vector<QVariant>;

// The caption row of a score sheet: the roll's columns (column C named as
// the layout wants it), then the subjects.
inline Row captionRow(const QString &columnC, std::initializer_list<QVariant> subjects)
{
    Row r{QStringLiteral("班级"), QStringLiteral("编号"), columnC, QStringLiteral("准考号"), QStringLiteral("姓名"),
          QStringLiteral("性别"), QStringLiteral("文理科"), QStringLiteral("类别来源")};
    r.insert(r.end(), subjects);
    return r;
}

// A new workbook holding rows from row 1 on: a QString is written as text,
// a number as a number, an invalid QVariant leaves the cell blank.
inline QString writeBook(const QString &path, const std::vector<Row> &rows, const QString &sheet = QString())
{
    WorkbookWriter book(path);
    book.addSheet(sheet.isEmpty() ? QString::fromUtf8("成绩") : sheet);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            if (rows[r][c].isValid())
                book.setCell(r + 1, c + 1, rows[r][c]);
    return book.save();
}

// Answers the modal windows that open while run() runs, one act each.
inline void whileModal(std::vector<std::function<void(QWidget *)>> acts, const std::function<void()> &run)
{
    auto pending = std::make_shared<std::vector<std::function<void(QWidget *)>>>(std::move(acts));
    QTimer timer;
    QWidget *last = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == last || pending->empty())
            return;
        last = w;
        auto act = pending->front();
        pending->erase(pending->begin());
        act(w);
    });
    timer.start(10);
    run();
    timer.stop();
    EXPECT_TRUE(pending->empty()) << pending->size() << " windows did not open";
}

// The score database of ExamFixture with a user who may do everything.
struct ExchangeFixture : ExamFixture {
    void SetUp() override
    {
        ExamFixture::SetUp();
        gstrAppPath = folder.path();
        gstrUser = u("管理员");
    }

    // A student of the year and grade: a tStu row and a class-roll row.
    qint64 addStudent(const QString &name, int cls, int num, const QString &sex = u("男"), bool like = true)
    {
        gDB.exec(u("INSERT INTO tStu(StName) VALUES (?)"), {name});
        const qint64 id = gDB.lastInsertRowid();
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName,StSex,LiKe) VALUES (?,?,?,?,?,?,?,?)"),
                 {id, year, 1, cls, num, name, sex, like ? 1 : 0});
        return id;
    }

    // Every row of a table, every column, in storage order.
    std::vector<QVariantList> dump(const QString &table)
    {
        return gDB.rows(u("SELECT * FROM [%1] ORDER BY rowid").arg(table));
    }

    int count(const QString &table)
    {
        return gDB.scalar(u("SELECT count(*) FROM [%1]").arg(table)).toInt();
    }

    // A field of the exam's score row (tHSR or tABSR) of class and number.
    QVariant scoreField(const QString &table, int cls, int num, const QString &field)
    {
        const auto rows = gDB.rows(u("SELECT [%1] FROM [%2] WHERE Year=? AND XueQi=? AND TestT=? AND Grade=1 "
                                     "AND cls=? AND num=?")
                                       .arg(field, table),
                                   {year, xueqi, testt, cls, num});
        return rows.size() == 1 ? rows[0][0] : QVariant(u("<%1 rows>").arg(rows.size()));
    }

    QVariant rollField(int cls, int num, const QString &field)
    {
        const auto rows = gDB.rows(u("SELECT [%1] FROM tXNCN WHERE Year=? AND Grade=1 AND Cls=? AND Num=?").arg(field),
                                   {year, cls, num});
        return rows.size() == 1 ? rows[0][0] : QVariant(u("<%1 rows>").arg(rows.size()));
    }
};

// What the import button of the layout's dialog runs.
inline ImportResult importAs(const ImportLayout &layout, const Exam &exam, const QString &path, const QString &sheet,
                             int lastRow)
{
    if (&layout == &twoPaperLayout())
        return importABScoresFromExcel(exam, path, sheet, lastRow);
    if (&layout == &twoGradeLayout())
        return importTwoNjScoresFromExcel(exam.year, exam.xueqi, exam.testt, path, sheet, lastRow);
    if (&layout == &byRoomLayout())
        return importScoresByKSNum(exam, path, sheet, lastRow);
    if (&layout == &studentLayout())
        return importStsFromExcel(exam.year, exam.grade, path, sheet, lastRow);
    return importScoresFromExcel(exam, path, sheet, lastRow);
}
