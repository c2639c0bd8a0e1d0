// A grade of 50 classes whose head and subject teachers have names of 2 to
// 10 characters, compound surnames among them: the tracking tables print at their dialog's own defaults, and a
// preview that is refused leaves the file as it was.

#include "ReportDialogDriving.h"

namespace {

struct LongTeacherNames : ReportMargins {
    QString schoolTemplate() const override { return walkSchoolTemplate({50, 3}); }
};

// Every row of every table, for comparing the file before and after.
QStringList everyRow()
{
    QStringList out;
    for (const QString &table : gDB.tables())
        for (const QVariantList &row : gDB.rows(u("SELECT * FROM ") + quoteName(table))) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << table + u(": ") + cells.join(QLatin1Char(0x7c));
        }
    out.sort();
    return out;
}

} // namespace

TEST_F(LongTeacherNames, TrackingTablesPrintAtTheirDefaults)
{
    // Head and subject teachers of 2 to 10 characters, compound surnames
    // among them, taken in turn over the classes.
    const QStringList &names = longTeacherNames();
    QStringList columns;
    for (const FieldDef &f : gDB.columns(u("tte")))
        if (f.name != u("year") && f.name != u("cls") && f.name != u("grade"))
            columns << f.name;
    for (int cls = 1; cls <= 50; ++cls)
        for (int k = 0; k < columns.size(); ++k)
            gDB.exec(u("UPDATE tte SET %1=? WHERE [cls]=?").arg(quoteName(columns[k])),
                     {names[(cls + k) % names.size()], cls});
    std::string faults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) { faults = pageFaults(r.run()); });
    for (const char *command : {"mnu_JiaoXueZhiLiangGenZong", "mnu_JiaoXueZhiLiangGenZongEX"}) {
        withReportDialog(u(command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const QStringList before = everyRow();
            faults = "not shown";
            ui->messages.clear();
            ui->answers = {MsgResult::No};
            d.CmdPreview_Click();
            EXPECT_EQ(faults, "") << command << ": " << ui->texts().join(u("|")).toStdString();
            if (faults == "not shown") {
                const QStringList after = everyRow();
                QStringList added;
                for (const QString &row : after)
                    if (!before.contains(row))
                        added << row;
                EXPECT_TRUE(added.isEmpty()) << command << " wrote after its refusal: "
                                             << added.join(u("\n")).toStdString();
            }
        });
    }
}
