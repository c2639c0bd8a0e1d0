/*
 * Turns one exam into the cell texts of the teacher evaluation, subject by subject.
 * computeTeacherEval makes a SubjectRun for each subject, takes a row per teacher and then the
 * grade's row, and fills columns 16 and 17 after the subject is ranked. Each teacher's measures
 * must be saved before the value is calculated, and the values of a subject calculated before it
 * is ranked, because these steps pass their results on through the evaluation run and not through
 * return values. The running segment totals live in SubjectRun, so they start again from zero with
 * each subject.
 */
#include "TeacherEvalModel.h"

#include "core/ExamRows.h"
#include "core/Selections.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/TeacherStats.h"
#include "reports/framework/SegmentEnds.h"

namespace {

const QString kGrade = QStringLiteral("全年级");
const QString kOneDecimal = QStringLiteral("#0.0");

// A rate in percent of n, or the text 0 when nobody sat.
QString rateText(qint64 count, qint64 n)
{
    // The count becomes a double before the division, so 3 of 8 gives 37.5 and not a truncated
    // quotient.
    return n >= 1 ? formatNum(double(count) * 100.0 / double(n), kOneDecimal) : QStringLiteral("0");
}

class SubjectRun {
public:
    SubjectRun(const RptSettings &s, const TeacherEvalOptions &o, const Exam &exam, const QStringList &levelNames,
               const QString &subject)
        : m_s(s), m_o(o), m_exam(exam), m_subject(subject), m_dim(getSubDim(s.schoolYear, s.gradeName, subject)),
          m_lowsAtOrBelow(levelNames.value(3) == QStringLiteral("低分"))
    {
        // The first segment has no ceiling, the last takes everything below
        // the fifth: every score is in one segment.
        for (int k = 0; k < 6; ++k)
            m_segmentEnds << segmentLowerEnd(singleText(m_o.segments[size_t(k)].start), k == 5, m_o.inPoints,
                                             m_dim.maxs);
    }

    // Adds to the running segment totals, so it must be called once per teacher and in the order
    // the rows are shown.
    TeacherEvalRow teacherRow(const SubTeacher &t)
    {
        TeacherEvalRow row;
        row[0] = t.name;
        row[1] = t.classes;
        const Figures f = figures(teacherClasses(m_exam, m_subject, m_s.classes, t.name));
        // Only the average is set here; slots 1 to 4 start at zero and take the four level shares
        // below.
        std::array<float, 5> measures{f.average};
        for (size_t k = 0; k < 4; ++k)
            // Stored as a fraction whatever the cell shows.
            measures[k + 1] = f.n >= 1 ? float(f.levels[k]) / float(f.n) : 0.0f;
        // calcPingGuZhi below is given only the name and the formula rows, no figures, so the
        // measures have to be saved first.
        saveTePingGuItems(m_exam, t.name, measures, m_subject);
        fill(row, f);
        for (int s = 0; s < 6; ++s) {
            const qint32 c = f.segments[s];
            qint64 &total = m_running[size_t(s)];
            total += c;
            const QString own = QString::number(c), running = QString::number(total);
            // With counts of 3 and then 5 in one segment, the second teacher's cell shows 5, 8 for
            // style 1, or 5/8 for style 2.
            row[size_t(10 + s)] = m_o.style == 1 ? running : m_o.style == 2 ? own + QLatin1Char('/') + running : own;
        }
        calcPingGuZhi(m_exam, t.name, m_o.rows);
        return row;
    }

    // Every counted row of the chosen classes, whoever teaches it (a class
    // without a teacher too): one population for every cell of the row.
    TeacherEvalRow gradeRow()
    {
        TeacherEvalRow row;
        row[0] = kGrade;
        row[1] = joinClsList(m_s.classes);
        const Figures f = figures(gradeClasses(m_s.classes));
        fill(row, f);
        // The grade's cells hold plain counts in every style and leave m_running alone.
        for (int s = 0; s < 6; ++s)
            row[size_t(10 + s)] = QString::number(f.segments[s]);
        return row;
    }

private:
    struct Figures {
        qint32 n = 0;
        float average = 0;
        QString averageText;
        float meanStd = 0, deviation = 0;
        std::array<qint32, 4> levels{};
        QVector<qint32> segments;
    };

    // Gathers the numbers of one population. Teacher and grade rows both come through here and
    // differ only in the classes passed in, so their columns are worked out alike.
    Figures figures(const QVector<int> &classes) const
    {
        Figures f;
        f.n = countScoredInClasses(m_exam, classes, m_subject);
        const float sum = sumScoresInClasses(m_exam, classes, m_subject);
        f.average = f.n >= 1 ? float(double(sum) / double(f.n)) : 0.0f;
        // Formatted from the double quotient and not from f.average, which has already been
        // narrowed to float.
        f.averageText = f.n >= 1 ? formatNum(double(sum) / double(f.n), kOneDecimal) : QStringLiteral("0");
        // Needs the average from above. f.meanStd is passed along to receive the mean standard
        // score, while the deviation is the return value.
        f.deviation = calcStdScoreInClasses(m_exam, classes, m_subject, f.average, m_o.scale, m_o.offset, f.meanStd);
        for (int k = 0; k < 4; ++k)
            f.levels[size_t(k)] = levelCount(k, classes);
        f.segments = countBandsInClasses(m_exam, classes, m_subject, m_segmentEnds);
        return f;
    }

    // Writes columns 2 to 9 only; the callers set 0, 1 and the segment columns 10 to 15
    // themselves.
    void fill(TeacherEvalRow &row, const Figures &f) const
    {
        row[2] = QString::number(f.n);
        row[3] = f.averageText;
        row[4] = formatNum(f.meanStd, kOneDecimal);
        row[5] = formatNum(f.deviation, kOneDecimal);
        for (int k = 0; k < 4; ++k) {
            const qint32 c = f.levels[size_t(k)];
            row[size_t(6 + k)] = m_o.asCounts ? QString::number(c) : rateText(c, f.n);
        }
    }

    // With cross set, a level also includes the levels above it; otherwise it stops at the next
    // higher line. For lines es 90 and liang 80, a score of 95 counts in levels 0 and 1 when
    // crossing, and in level 0 alone when not.
    qint32 levelCount(int k, const QVector<int> &classes) const
    {
        auto atOrAbove = [&](float line) {
            return countLowsOrAboveInClasses(m_exam, classes, m_subject, line, false);
        };
        auto band = [&](float lower, float upper) {
            return countBandInClasses(m_exam, classes, m_subject, lower, upper);
        };
        const SubDim &d = m_dim;
        switch (k) {
        case 0: return atOrAbove(d.es);
        case 1: return m_o.cross ? atOrAbove(d.liang) : band(d.liang, d.es);
        case 2: return m_o.cross ? atOrAbove(d.jige) : band(d.jige, d.liang);
        default:
            // Here the name of the fourth level decides, and cross has no influence on the count.
            if (m_lowsAtOrBelow)
                return countLowsOrAboveInClasses(m_exam, classes, m_subject, d.lows, true);
            return m_o.cross ? atOrAbove(d.lows) : band(d.lows, d.jige);
        }
    }

    // These three are references, so the settings, options and exam must outlive the SubjectRun.
    const RptSettings &m_s;
    const TeacherEvalOptions &m_o;
    const Exam &m_exam;
    QString m_subject;
    SubDim m_dim;
    bool m_lowsAtOrBelow;
    QVector<float> m_segmentEnds;
    std::array<qint64, 6> m_running{};
};

} // namespace

QStringList levelCaptions(const QStringList &levelNames, bool asCounts)
{
    QStringList out;
    // value(k) yields an empty string for a missing name, so four captions come out even from a
    // shorter list.
    for (int k = 0; k < 4; ++k)
        out << levelNames.value(k) + (asCounts ? QStringLiteral("人数") : QStringLiteral("率"));
    return out;
}

QStringList segmentCaptions(const SegmentTable &segments, bool inPoints)
{
    const QString unit = inPoints ? QStringLiteral("分") : QStringLiteral("%");
    const QString br = QStringLiteral("\r\n");
    QStringList out;
    out << singleText(segments[0].start) + unit + br + QStringLiteral("以上");
    // The middle four segments show both bounds, the upper one first and the unit only after the
    // lower one.
    for (int i = 1; i <= 4; ++i)
        out << singleText(segments[size_t(i)].end) + br + QStringLiteral("～") + br + singleText(segments[size_t(i)].start)
                   + unit;
    out << singleText(segments[5].start) + unit + br + QStringLiteral("以下");
    return out;
}

QString evalPageTag(int style)
{
    switch (style) {
    case 1: return QStringLiteral("(表十一.样式②累计)共 1 页");
    case 2: return QStringLiteral("(表十一.样式③小计/累计)共 1 页");
    default: return QStringLiteral("(表十一.样式①小计)共 1 页");
    }
}

TeacherEvalModel computeTeacherEval(const RptSettings &s, const TeacherEvalOptions &o, const Progress &progress)
{
    TeacherEvalModel model;
    getABCDENames(model.levelNames);
    // Done before the first getSubTeachers call, so that the missing teachers have names when the
    // rows are listed.
    const auto defaults = defaultTeNames(s.schoolYear, s.gradeName, s.subjects, s.classes);
    progress.setValue(30);

    const Exam exam = s.exam();
    const qint64 total = qint64(s.classes.size()) * s.subjects.size();
    qint64 counter = 0;
    auto step = [&] {
        // The total is only an estimate, as a subject takes one step per teacher plus one for the
        // grade; any overshoot is held at 100. With a total of 20, the sixth step has counter 5
        // and shows 5 * 70 / 20 + 30 = 47.5.
        progress.setValue(counter > total ? 100.0 : double(counter * 70) / double(total) + 30);
        ++counter;
    };

    // Opened before the first measures are saved and finished after the last values are read back.
    PingGuRun run(exam);
    for (const QString &subject : s.subjects) {
        TeacherEvalBlock block;
        block.subject = subject;
        const QVector<SubTeacher> teachers = getSubTeachers(s.schoolYear, s.gradeName, subject, s.classes, false);
        block.teachers = int(teachers.size());
        SubjectRun rows(s, o, exam, model.levelNames, subject);
        for (const SubTeacher &t : teachers) {
            step();
            block.rows << rows.teacherRow(t);
        }
        step();
        block.rows << rows.gradeRow();

        // Ranked before the next subject's items reuse a name's row.
        rankPingGuZhi(exam, subject);
        // Row j belongs to teachers[j] because the rows were appended in that order. The loop ends
        // before the grade's row, whose last two cells stay empty.
        for (int j = 0; j < block.teachers; ++j) {
            float value = 0;
            qint32 rank = 0;
            getPingGuZhiAndMingci(exam, teachers[j].name, value, rank);
            block.rows[j][16] = formatNum(value, kOneDecimal);
            block.rows[j][17] = QString::number(rank);
        }
        model.blocks << block;
    }
    run.finish();
    progress.setValue(100);
    return model;
}
