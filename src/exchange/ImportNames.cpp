/*
 * Compares the name in a sheet row with the name stored for the place it was written to, and lists
 * a mismatch in the report without refusing the row. Matching uses a folded form of both names;
 * the message keeps the original text and spells out its invisible characters.
 */
#include "ImportNames.h"

#include "core/References.h"
#include "core/ScoreText.h"
#include "db/Globals.h"

namespace {

// The one form names are compared in. Compatibility forms go first, so
// that a full-width blank is a blank and is dropped with the others.
QString bare(const QString &name)
{
    QString out = name.normalized(QString::NormalizationForm_KC);
    out.removeIf(isScoreBlank);
    return out.toCaseFolded();
}

} // namespace

bool sameStudentName(const QString &a, const QString &b)
{
    return bare(a) == bare(b);
}

QString shownStudentName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        // Hex is upper case and padded to four digits, so a tab shows as 〔U+0009〕.
        if (c != QLatin1Char(' ') && isScoreBlank(c))
            out += QStringLiteral("〔U+%1〕").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += c;
    }
    return out;
}

void noteOtherName(ImportResult &report, const ImportLayout &layout, const ScoreSheetRow &r, const QString &held)
{
    // The folded forms are tested, not the raw texts, so a name of blanks alone counts as no name.
    if (bare(r.name).isEmpty() || bare(held).isEmpty() || sameStudentName(r.name, held))
        return;
    QString place, heading;
    if (layout.byRoom()) {
        place = QStringLiteral("考场%1座位号%2").arg(r.cls).arg(r.num);
        heading = QStringLiteral("以下%1行的姓名与该考场、座位号的学生不同，成绩按考场和座位号导入给了坐在该座位的学生，请核对：");
    } else {
        place = QStringLiteral("%1班%2号").arg(r.cls).arg(r.num);
        if (layout.gradePerRow())
            place.prepend(getGradeName(r.grade));
        heading = QStringLiteral("以下%1行的姓名与花名册中该班级、编号的学生不同，成绩按班级和编号导入给了花名册中的学生，请核对：");
    }
    // Set again at each mismatch to the same text, since one import has one layout; its %1 stays
    // open here.
    report.otherNames.heading = heading;
    report.otherNames.rows.push_back(
        {r.row, 0, QStringLiteral("%1，文件中是“%2”，%3是“%4”")
                       .arg(place, shownStudentName(r.name),
                            layout.byRoom() ? QStringLiteral("成绩表中") : QStringLiteral("花名册中"),
                            shownStudentName(held))});
}
