/*
 * Draws a small imitation of a spreadsheet with sample score rows. Each constructor fills the
 * captions and rows, the first one also the notes of the two-grade sheet, and fixes the widget's
 * size. Painting works from these members and the size, deriving row height and column widths
 * afresh each time, so no layout is kept between paints. Fills go down first, then the texts, then
 * the grid lines.
 */
#include "SampleSheetPicture.h"
#include "BlankScoreFiles.h"

#include "platform/workbook/Sheet.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

struct Student {
    const char *name;
    const char *sex;
};

// Invented students of the picture.
const Student kStudents[] = {{"林晓东", "男"}, {"陈雨桐", "女"}, {"王子涵", "男"}, {"郑思远", "男"},
                             {"黄可欣", "女"}, {"吴嘉怡", "女"}, {"张浩然", "男"}, {"刘书瑶", "女"},
                             {"周博文", "男"}, {"许佳琪", "女"}, {"高明轩", "男"}};

} // namespace

SampleSheetPicture::SampleSheetPicture(ScoreFileKind kind, QWidget *parent) : QWidget(parent)
{
    if (kind == ScoreFileKind::TwoGrades) {
        // Class 1 of both grades in one room: the grades alternate seat by seat.
        m_captions = blankFileCaptions({QStringLiteral("语文")}, kind);
        const int grades[] = {1, 2, 1, 1, 2, 2, 1, 2, 1, 2, 1};
        // Counts the students of each grade, indexed by the grade itself, so slot 0 stays unused.
        // The first four seats, of grades 1, 2, 1, 1, get the numbers 1, 1, 2, 3.
        int num[3] = {0, 0, 0};
        for (int i = 0; i < 11; ++i) {
            const int g = grades[i];
            m_rows.push_back({QStringLiteral("1"), QString::number(++num[g]),
                              g == 1 ? QStringLiteral("初一年") : QStringLiteral("初二年"),
                              QStringLiteral("01%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                              QString::fromUtf8(kStudents[i].name), QString::fromUtf8(kStudents[i].sex),
                              QStringLiteral("理科"), QStringLiteral("本地"), QString::number(70 + (i * 13) % 29)});
        }
        m_notes << QStringLiteral("注1：准考号共五位，前两位是考场号，后三位是座位号。")
                << QStringLiteral("注2：初一年为主年级，初二年为第二年级，两个年级合用考场。");
        setFixedSize(505, 307);
        return;
    }
    const bool twoPapers = kind == ScoreFileKind::TwoPapers;
    const QStringList subjects{QStringLiteral("政治"), QStringLiteral("语文"), QStringLiteral("数学"),
                               QStringLiteral("英语")};
    const int rowCount = twoPapers ? 7 : 9;
    m_captions = blankFileCaptions(twoPapers ? subjects.mid(0, 2) : subjects, twoPapers);
    for (int i = 0; i < rowCount; ++i) {
        // Five students to a class: i = 5 gives class 2, number 1, whose codes below end in 0201.
        const int cls = 1 + i / 5, num = 1 + i % 5;
        QStringList row{QString::number(cls),
                        QString::number(num),
                        QStringLiteral("2008%1").arg(cls * 100 + num, 4, 10, QLatin1Char('0')),
                        QStringLiteral("0801%1").arg(cls * 100 + num, 4, 10, QLatin1Char('0')),
                        QString::fromUtf8(kStudents[i].name),
                        QString::fromUtf8(kStudents[i].sex),
                        QStringLiteral("理科"),
                        i % 3 == 2 ? QStringLiteral("借读") : QStringLiteral("本地")};
        // The remainder varies the scores yet gives the same ones each time: 40 to 58 for a paper,
        // 68 to 98 for a whole subject. In the plain sheet i = 1, s = 8 gives 68 + 69 % 31 = 75.
        for (int s = 8; s < m_captions.size(); ++s)
            row << QString::number(twoPapers ? 40 + (i * 7 + s * 5) % 19 : 68 + (i * 13 + s * 7) % 31);
        m_rows.push_back(row);
    }
    setFixedSize(twoPapers ? QSize(676, 269) : QSize(639, 310));
}

SampleSheetPicture::SampleSheetPicture(const QStringList &captions, const std::vector<QStringList> &rows,
                                       const QSize &size, QWidget *parent)
    : QWidget(parent), m_captions(captions), m_rows(rows)
{
    setFixedSize(size);
}

void SampleSheetPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont f = font();
    f.setPointSizeF(8);
    p.setFont(f);

    const int headerW = 28, headerH = 20;
    // The 1 is the caption row, which also keeps the divisor above zero. The division drops its
    // remainder: a height of 307 with 11 rows and 2 notes gives 287 / 14 = 20, and 7 pixels stay
    // empty at the bottom.
    const int rowH = (height() - headerH) / int(m_rows.size() + 1 + m_notes.size());
    const int cols = int(m_captions.size());
    // Each column as wide as its widest text, the spare width shared out.
    std::vector<int> widths(size_t(cols), 0);
    const QFontMetrics fm(f);
    for (int c = 0; c < cols; ++c) {
        widths[size_t(c)] = fm.horizontalAdvance(m_captions[c]);
        for (const QStringList &r : m_rows)
            widths[size_t(c)] = std::max(widths[size_t(c)], fm.horizontalAdvance(r.value(c)));
        widths[size_t(c)] += 8;
    }
    int used = 0;
    for (int w : widths)
        used += w;
    // Held at 0 when the texts need more than the width; the columns then run past the right edge
    // and are clipped. The inner max prevents a division by zero when there are no captions.
    const int spare = std::max(0, width() - headerW - used) / std::max(1, cols);
    // One entry more than there are columns, so that left[c + 1] is the right edge of column c
    // even for the last one.
    std::vector<int> left(size_t(cols) + 1, headerW);
    for (int c = 0; c < cols; ++c)
        left[size_t(c) + 1] = left[size_t(c)] + widths[size_t(c)] + spare;
    const QColor grey(0xE4, 0xE4, 0xE4), line(0xB0, 0xB0, 0xB0);

    // Column letters and row numbers, as the spreadsheet shows them.
    p.fillRect(0, 0, width(), headerH, grey);
    p.fillRect(0, 0, headerW, height(), grey);
    p.setPen(Qt::black);
    for (int c = 0; c < cols; ++c)
        p.drawText(QRect(left[size_t(c)], 0, left[size_t(c) + 1] - left[size_t(c)], headerH), Qt::AlignCenter,
                   columnName(c + 1));
    for (int r = 0; r <= int(m_rows.size() + m_notes.size()); ++r)
        p.drawText(QRect(0, headerH + r * rowH, headerW, rowH), Qt::AlignCenter, QString::number(r + 1));
    // The notes stand below the data, from column A on, over the cells.
    for (int n = 0; n < int(m_notes.size()); ++n)
        p.drawText(QRect(headerW + 3, headerH + int(m_rows.size() + 1 + n) * rowH, width() - headerW, rowH),
                   Qt::AlignLeft | Qt::AlignVCenter, m_notes[n]);

    // Row 0 is the caption row, so data row r is passed as r + 1.
    auto cellRect = [&](int r, int c) {
        return QRect(left[size_t(c)] + 3, headerH + r * rowH, left[size_t(c) + 1] - left[size_t(c)] - 6, rowH);
    };
    for (int c = 0; c < cols; ++c)
        p.drawText(cellRect(0, c), Qt::AlignCenter, m_captions[c]);
    for (int r = 0; r < int(m_rows.size()); ++r)
        for (int c = 0; c < cols && c < m_rows[r].size(); ++c)
            p.drawText(cellRect(r + 1, c), (c < 2 || c >= 8 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       m_rows[r][c]);

    p.setPen(line);
    // The grid ends under the last data row, so no line crosses the text of the notes.
    const int bottom = headerH + int(m_rows.size() + 1) * rowH;
    for (int c = 0; c <= cols; ++c)
        p.drawLine(left[size_t(c)], 0, left[size_t(c)], bottom);
    for (int r = 0; r <= int(m_rows.size()) + 1; ++r)
        p.drawLine(0, headerH + r * rowH, left[size_t(cols)], headerH + r * rowH);
}
