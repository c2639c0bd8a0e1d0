#pragma once

#include "QtApp.h"
#include "RoomsFixture.h"

#include "core/SchoolRecord.h"
#include "examrooms/KaoShiBianPaiRpt.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportKinds.h"

#include <QListWidget>
#include <gtest/gtest.h>

// Makes an item of a single-choice list the current one, as a click does.
inline void choose(QListWidget *list, const QString &text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.first());
}

// Arrangement rows written directly, and the settings a dialog would hand
// the room lists: A4 with 1.5 cm margins, header 1.0 cm, footer 1.5 cm.
struct RoomListFixture : RoomsFixture {
    ReportCanvas canvas;

    void SetUp() override
    {
        RoomsFixture::SetUp();
        qtApp();
        SchoolRecord school;
        school.name = QStringLiteral("实验中学");
        saveSchool(school);
        fresh();
    }
    // The canvas as designed, on A4 with 1.5 cm margins.
    void fresh()
    {
        canvas.reset();
        iniRptViewer(canvas, {.kind = 14, .caption = {}, .paperWidth = 21, .paperHeight = 29.7f, .leftMargin = 1.5f,
                              .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = 1,
                              .landscape = false, .paperCode = 9, .bin = 7});
    }

    // One row of an arrangement; room and seat Null when not given.
    void addRow(int id, QVariant room, QVariant seat, int cls, int num, int gradeId = 1, int ownGrade = 1,
                const QVariant &zkh = {}, const QVariant &name = {})
    {
        gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(ID,KaoShiIndex,KSNum,Year,XueQi,TestT,GradeID,Grade,Cls,"
                                "Num,stName,zkh,KaoShiDiDian) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {id, room, seat, year, xueqi, testt, gradeId, ownGrade, cls, num,
                  name.isValid() ? name : QVariant(QStringLiteral("生%1").arg(id)), zkh, QStringLiteral("楼%1").arg(room.toString())});
    }
    // count students seated 1..count in a room, ids from firstId.
    void fillRoom(int room, int count, int firstId)
    {
        Transaction t(gDB);
        for (int s = 1; s <= count; ++s)
            addRow(firstId + s, room, s, 1 + s % 3, s, 1, 1, QStringLiteral("%1%2").arg(room, 2, 10, QLatin1Char('0')).arg(s, 3, 10, QLatin1Char('0')));
        t.commit();
    }

    RptSettings settings(double ph = 13000) const
    {
        RptSettings s;
        s.printWidth = float(18 * TwipsPerCm - 200);
        s.printHeight = float(ph);
        s.schoolYear = year;
        s.semester = xueqi;
        s.examType = testt;
        s.gradeName = grade;
        s.headerHeight = 1.0f;
        s.footerHeight = 1.5f;
        s.titleStyle.text = QStringLiteral("名单");
        return s;
    }

    // The captions of a section's labels (fields excluded), in the order added.
    QStringList captions(const CanvasSection &sec) const
    {
        QStringList out;
        for (const auto &c : sec.controls())
            if (c->kind() == CanvasControlKind::Label)
                out << static_cast<const CanvasLabel &>(*c).Caption;
        return out;
    }
    const CanvasLabel *labelOf(const CanvasSection &sec, const QString &caption, int nth = 0) const
    {
        for (const auto &c : sec.controls())
            if (c->kind() == CanvasControlKind::Label && static_cast<const CanvasLabel &>(*c).Caption == caption
                && nth-- == 0)
                return static_cast<const CanvasLabel *>(c.get());
        return nullptr;
    }
    std::vector<const CanvasShape *> shapes(const CanvasSection &sec) const
    {
        std::vector<const CanvasShape *> out;
        for (const auto &c : sec.controls())
            if (c->kind() == CanvasControlKind::Shape)
                out.push_back(static_cast<const CanvasShape *>(c.get()));
        return out;
    }
    // The bound rows as the detail prints them: the values of one column.
    QStringList boundColumn(const QString &field) const
    {
        QStringList out;
        const CanvasRows *rows = canvas.rows();
        const int at = rows->columnIndex(field);
        for (const QVariantList &r : rows->rows)
            out << (r[at].isNull() ? QStringLiteral("-") : r[at].toString());
        return out;
    }
};
