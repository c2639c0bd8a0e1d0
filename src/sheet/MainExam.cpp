/*
 * Reads the exam chosen in the main window, puts it into the selectors of a dialog, and finds the
 * other scored exams of the same year and grade to set beside it. Both kinds of selector boxes are
 * filled in one fixed order. otherExamsInOrder sorts the other exams and marks where the given one
 * stands; latestOtherExams and furtherExams cut their ranges around that mark.
 */
#include "MainExam.h"
#include "frmmain.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/ListBox.h"

#include <QComboBox>

#include <algorithm>
#include <limits>

Exam mainExam()
{
    const frmmain *w = frmmain::instance();
    if (!w)
        return {};
    return {w->CmbYear->currentText(), w->CmbXueqi->currentText(), w->cmbTesttype->currentText(),
            w->cmbgrade->currentText()};
}

void pickExam(const ExamPickers &boxes, const Exam &exam)
{
    const std::pair<ListBox *, const QString *> order[] = {
        {boxes.year, &exam.year}, {boxes.xueqi, &exam.xueqi}, {boxes.grade, &exam.grade}, {boxes.testt, &exam.testt}};
    // findText is asked at each box's turn, because an earlier pick may have changed what this box
    // offers.
    for (const auto &[box, text] : order)
        if (box && !text->isEmpty() && box->findText(*text) >= 0)
            box->setText(*text);
}

void pickMainExam(const ExamPickers &boxes)
{
    pickExam(boxes, mainExam());
}

void pickExam(const ExamBoxes &boxes, const Exam &exam)
{
    const std::pair<const PickedBox *, const QString *> order[] = {
        {&boxes.year, &exam.year}, {&boxes.xueqi, &exam.xueqi}, {&boxes.grade, &exam.grade}, {&boxes.testt, &exam.testt}};
    for (const auto &[b, text] : order) {
        const int i = b->box && !text->isEmpty() ? b->box->findText(*text) : -1;
        if (i < 0)
            continue;
        b->box->setCurrentIndex(i);
        // Called even when the index was already i, where Qt sends no change signal.
        if (b->picked)
            b->picked();
    }
}

void pickMainExam(const ExamBoxes &boxes)
{
    pickExam(boxes, mainExam());
}

namespace {

QStringList column(const QString &sql)
{
    QStringList out;
    for (const QVariantList &r : gDB.rows(sql))
        out << r.value(0).toString();
    return out;
}

} // namespace

namespace {

// The other exams of exam's year and grade that have score rows, in time
// order, and where exam itself stands among them (the first that comes
// after it).
struct OtherExams {
    QVector<Exam> exams;
    // Exams below this index come before the given one; it equals the size when none come after.
    qsizetype later = 0;
};

OtherExams otherExamsInOrder(const Exam &exam)
{
    OtherExams out;
    if (exam.year.isEmpty() || exam.grade.isEmpty())
        return out;
    // Semesters in the order of their list; in a semester, exams in the
    // order their scores came in, as the exam lists of the dialogs show them.
    const QStringList xueqis = column(QStringLiteral("SELECT xueqi FROM [txueqi] ORDER BY rowid"));
    // A semester missing from the list sorts after the listed ones: with two listed it gets 2.
    const auto semester = [&xueqis](const QString &xueqi) {
        const int i = xueqis.indexOf(xueqi);
        return i < 0 ? int(xueqis.size()) : i;
    };
    using Key = std::pair<int, qint64>;
    // Unless score rows of its own are found below, exam counts as the last of its semester.
    Key here{semester(exam.xueqi), std::numeric_limits<qint64>::max()};
    std::vector<std::pair<Key, Exam>> found;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [XueQi],[TestT],min(rowid) FROM [tHSR] WHERE [Year]=? "
                                                         "AND [Grade]=? GROUP BY [XueQi],[TestT]"),
                                          {exam.year, int(getGcode(exam.grade))})) {
        const QString xueqi = r.value(0).toString(), testt = r.value(1).toString();
        const Key key{semester(xueqi), r.value(2).toLongLong()};
        if (xueqi == exam.xueqi && testt == exam.testt)
            here = key;
        else if (!xueqi.isEmpty() && !testt.isEmpty())
            found.push_back({key, Exam{exam.year, xueqi, testt, exam.grade}});
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Keys of different exams never tie, since each group has its own smallest rowid.
    const auto later = std::find_if(found.begin(), found.end(), [&](const auto &e) { return e.first > here; });
    out.later = later - found.begin();
    for (const auto &f : found)
        out.exams << f.second;
    return out;
}

} // namespace

QVector<Exam> latestOtherExams(const Exam &exam, int n)
{
    if (n <= 0)
        return {};
    const OtherExams o = otherExamsInOrder(exam);
    // The latest before it; for the first exam, the latest of all.
    const qsizetype end = o.later > 0 ? o.later : o.exams.size();
    // With later 3 and n 2, end is 3 and begin 1, so the exams at 1 and 2 are given.
    const qsizetype begin = end - std::min<qsizetype>(n, end);
    return o.exams.mid(begin, end - begin);
}

QVector<Exam> furtherExams(const Exam &exam, int n)
{
    if (n <= 0)
        return {};
    const OtherExams o = otherExamsInOrder(exam);
    const qsizetype earlier = std::min<qsizetype>(n, o.later);
    QVector<Exam> out = o.exams.mid(o.later - earlier, earlier);
    // With later 2, n 4 and five others, this adds the exams at 2 and 3. n - earlier is never
    // negative, which mid would read as all the rest.
    out << o.exams.mid(o.later, n - earlier);
    return out;
}
