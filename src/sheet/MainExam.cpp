#include "MainExam.h"
#include "frmmain.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/ListBox.h"

#include <QComboBox>

#include <algorithm>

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

QVector<Exam> latestOtherExams(const Exam &exam, int n)
{
    if (exam.year.isEmpty() || exam.grade.isEmpty() || n <= 0)
        return {};
    const QStringList xueqis = column(QStringLiteral("SELECT xueqi FROM [txueqi] ORDER BY rowid"));
    const QStringList types = column(QStringLiteral("SELECT Tname FROM [testt] ORDER BY rowid"));
    // Texts of no list go last, as they come.
    const auto place = [](const QStringList &list, const QString &text) {
        const int i = list.indexOf(text);
        return i < 0 ? int(list.size()) : i;
    };
    const auto key = [&](const QString &xueqi, const QString &testt) {
        return std::pair(place(xueqis, xueqi), place(types, testt));
    };
    std::vector<std::pair<std::pair<int, int>, Exam>> found;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT DISTINCT [XueQi],[TestT] FROM [tHSR] WHERE [Year]=? AND [Grade]=?"),
                  {exam.year, int(getGcode(exam.grade))})) {
        const QString xueqi = r.value(0).toString(), testt = r.value(1).toString();
        if (xueqi.isEmpty() || testt.isEmpty() || (xueqi == exam.xueqi && testt == exam.testt))
            continue;
        found.push_back({key(xueqi, testt), Exam{exam.year, xueqi, testt, exam.grade}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto here = key(exam.xueqi, exam.testt);
    const auto later = std::find_if(found.begin(), found.end(), [&](const auto &e) { return e.first > here; });
    QVector<Exam> out;
    if (later != found.begin()) {
        for (auto it = later - std::min<std::ptrdiff_t>(n, later - found.begin()); it != later; ++it)
            out << it->second;
    } else {
        for (auto it = found.end() - std::min<std::ptrdiff_t>(n, found.end() - found.begin()); it != found.end(); ++it)
            out << it->second;
    }
    return out;
}
