#include "TeacherEvalModel.h"

#include "core/ExamRows.h"
#include "core/Selections.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/TeacherStats.h"

namespace {

const QString kGrade = QStringLiteral("全年级");
const QString kOneDecimal = QStringLiteral("#0.0");

// A rate in percent of n, or the text 0 when nobody sat.
QString rateText(qint64 count, qint64 n)
{
    return n >= 1 ? formatNum(double(count) * 100.0 / double(n), kOneDecimal) : QStringLiteral("0");
}

// Segment s (0..5) in points: both ends counted; the first open upwards,
// the last from 0 to just below its start.
std::pair<float, float> segmentRange(const SegmentRow &seg, int s, bool inPoints, float maxs)
{
    auto points = [&](float v) { return inPoints ? v : v * maxs * 0.01f; };
    if (s == 0)
        return {points(seg.start), 10000000.0f};
    if (s == 5)
        return {0.0f, points(seg.start) - 0.001f};
    return {points(seg.start), points(seg.end)};
}

class SubjectRun {
public:
    SubjectRun(const RptSettings &s, const TeacherEvalOptions &o, const Exam &exam, const QStringList &levelNames,
               const QString &subject)
        : m_s(s), m_o(o), m_exam(exam), m_subject(subject), m_dim(getSubDim(s.schoolYear, s.gradeName, subject)),
          m_lowsAtOrBelow(levelNames.value(3) == QStringLiteral("低分"))
    {
    }

    TeacherEvalRow teacherRow(const SubTeacher &t)
    {
        TeacherEvalRow row;
        row[0] = t.name;
        row[1] = t.classes;
        const QVector<qint16> &chosen = m_s.classes;
        const qint32 n = countScoredOfTeacher(m_exam, chosen, m_subject, t.name);
        m_n += n;
        row[2] = QString::number(n);
        const float sum = sumScoresOfTeacher(m_exam, chosen, m_subject, t.name);
        m_sum += sum;
        const float a = n >= 1 ? float(double(sum) / double(n)) : 0.0f;
        row[3] = n >= 1 ? formatNum(double(sum) / double(n), kOneDecimal) : QStringLiteral("0");
        saveTePingGuItem(m_exam, t.name, a, 1, m_subject);
        standardScores(row, t.name, a, false);

        for (int k = 0; k < 4; ++k) {
            const qint32 c = levelCount(k, t.name);
            m_levels[size_t(k)] += c;
            row[size_t(6 + k)] = m_o.asCounts ? QString::number(c) : rateText(c, n);
            // Stored as a fraction whatever the cell shows.
            saveTePingGuItem(m_exam, t.name, n >= 1 ? float(c) / float(n) : 0.0f, k + 2, m_subject);
        }
        for (int s = 0; s < 6; ++s) {
            const auto [lower, upper] = segmentRange(m_o.segments[size_t(s)], s, m_o.inPoints, m_dim.maxs);
            const qint32 c = countFenShuDuanOfTeacher(m_exam, t.name, m_subject, lower, upper, chosen, m_s.unselClasses);
            qint64 &total = m_segments[size_t(s)];
            total += c;
            const QString own = QString::number(c), running = QString::number(total);
            row[size_t(10 + s)] = m_o.style == 1 ? running : m_o.style == 2 ? own + QLatin1Char('/') + running : own;
        }
        calcPingGuZhi(m_exam, t.name, m_o.rows);
        return row;
    }

    TeacherEvalRow gradeRow()
    {
        TeacherEvalRow row;
        row[0] = kGrade;
        row[1] = joinClsList(m_s.classes);
        row[2] = QString::number(m_n);
        const float a = m_n >= 1 ? float(double(m_sum) / double(m_n)) : 0.0f;
        row[3] = m_n >= 1 ? formatNum(double(m_sum) / double(m_n), kOneDecimal) : QStringLiteral("0");
        standardScores(row, kGrade, a, true);
        for (int k = 0; k < 4; ++k) {
            const qint64 c = m_levels[size_t(k)];
            row[size_t(6 + k)] = m_o.asCounts ? QString::number(c) : rateText(c, m_n);
        }
        for (int s = 0; s < 6; ++s)
            row[size_t(10 + s)] = QString::number(m_segments[size_t(s)]);
        return row;
    }

private:
    void standardScores(TeacherEvalRow &row, const QString &name, float mean, bool wholeGrade)
    {
        float meanStd = 0;
        const float sd = calcStdScoreOfTeacher(m_exam, m_s.classes, m_s.unselClasses, m_subject, name, mean, m_o.scale,
                                               m_o.offset, meanStd, wholeGrade);
        row[4] = formatNum(meanStd, kOneDecimal);
        row[5] = formatNum(sd, kOneDecimal);
    }

    qint32 levelCount(int k, const QString &name) const
    {
        const QVector<qint16> &chosen = m_s.classes;
        const QVector<qint16> &out = m_s.unselClasses;
        auto atOrAbove = [&](float line) {
            return countLowsOrAboveOfTeacher(m_exam, chosen, out, m_subject, name, line, false);
        };
        auto band = [&](float lower, float upper) {
            return countBandOfTeacher(m_exam, chosen, out, m_subject, name, lower, upper);
        };
        const SubDim &d = m_dim;
        switch (k) {
        case 0: return atOrAbove(d.es);
        case 1: return m_o.cross ? atOrAbove(d.liang) : band(d.liang, d.es);
        case 2: return m_o.cross ? atOrAbove(d.jige) : band(d.jige, d.liang);
        default:
            if (m_lowsAtOrBelow)
                return countLowsOrAboveOfTeacher(m_exam, chosen, out, m_subject, name, d.lows, true);
            return m_o.cross ? atOrAbove(d.lows) : band(d.lows, d.jige);
        }
    }

    const RptSettings &m_s;
    const TeacherEvalOptions &m_o;
    const Exam &m_exam;
    QString m_subject;
    SubDim m_dim;
    bool m_lowsAtOrBelow;
    qint64 m_n = 0;
    float m_sum = 0;
    std::array<qint64, 4> m_levels{};
    std::array<qint64, 6> m_segments{};
};

} // namespace

QStringList levelCaptions(const QStringList &levelNames, bool asCounts)
{
    QStringList out;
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
    fillDefaultTeNames(s.schoolYear, s.gradeName, s.subjects, s.classes);
    progress.setValue(30);

    const Exam exam = s.exam();
    const qint64 total = qint64(s.classes.size()) * s.subjects.size();
    qint64 counter = 0;
    auto step = [&] {
        progress.setValue(counter > total ? 100.0 : double(counter * 70) / double(total) + 30);
        ++counter;
    };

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
