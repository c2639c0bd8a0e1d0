/*
 * Writes blank score workbooks and words the description of their layout. The subjects in use
 * become captions after the fixed student columns, and writeBlankScoreFile puts those captions
 * into row 1 of a new sheet. The description is built separately, so a change to the columns has
 * to be made in both places.
 */
#include "BlankScoreFiles.h"
#include "ScoreFileLayout.h"

#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

QStringList blankFileSubjects()
{
    return subjectsInUse();
}

QStringList blankFileCaptions(const QStringList &subjects, ScoreFileKind kind)
{
    QStringList captions = ScoreFile::fixedCaptions();
    // kStCode counts columns from 1 and the list from 0: column C is 3 and its index 2. Only the
    // caption is replaced, so the subjects still start at the same column.
    if (kind == ScoreFileKind::TwoGrades)
        captions[ScoreFile::kStCode - 1] = QStringLiteral("年级");
    // Two subjects 语文 and 数学 give 语文1, 语文2, 数学1, 数学2 with two papers, and just two captions
    // otherwise.
    for (const QString &s : subjects) {
        if (kind == ScoreFileKind::TwoPapers)
            captions << s + QLatin1Char('1') << s + QLatin1Char('2');
        else
            captions << s;
    }
    return captions;
}

QString writeBlankScoreFile(const QString &path, ScoreFileKind kind)
{
    const QStringList subjects = blankFileSubjects();
    // Leaves before the writer exists, so no file is touched; callers take the empty text as
    // nothing written.
    if (subjects.isEmpty())
        return QString();
    WorkbookWriter book(path);
    book.addSheet();
    const QStringList captions = blankFileCaptions(subjects, kind);
    for (int i = 0; i < captions.size(); ++i)
        book.setText(1, i + 1, captions[i]);
    // The path returned can differ from the one asked for, so callers must go on with this one.
    return book.save();
}

QString excelDataFormatText(ScoreFileKind kind)
{
    // Class and number find the student: the imports refuse a row without them.
    const QString keys = QStringLiteral("3.班级,编号或者科目,只能用数字;班级、编号必须填写(系统按班级和编号找到学生)");
    const QStringList tail{QStringLiteral("4.性别只填\"男\"或\"女\"(如果不填,系统自动认为\"男\")"),
                           QStringLiteral("5.文理科只填\"文科\"或者\"理科\",如果不填,系统自动认为\"理科\""),
                           QStringLiteral("6.请务必按以上说明来定制Excel成绩文件;")};
    QStringList lines;
    if (kind == ScoreFileKind::TwoGrades) {
        lines << QStringLiteral("1.第一行为列标题,列标题的定义分别为:第一列A(班级),")
              << QStringLiteral("第二列B(编号),第三列C(年级),第四列D(准考号),第五列E(姓名),")
              << QStringLiteral("第六列F(性别),第七列G(文理科),第八列H(类别来源),")
              << QStringLiteral("从第九列I起为自定义科目科目的顺序自定,最多可以同时录入21个科")
              << QStringLiteral("目(21列的科目)") << QStringLiteral("2.一定要从第二行开始才录入具体的数据,")
              << QStringLiteral("其中学生姓名(E列)为必填项,而其它列可以不填.") << keys << tail
              << QStringLiteral("7.当然你也可以通过系统来生成双学年考场合并空白的Excel成绩文件");
    } else {
        // Each piece becomes a line of its own, even in mid-sentence: this one stops at 从第 and
        // both branches below go on with 九列.
        lines << QStringLiteral("1.第一行为列标题,列标题的定义分别为:第一列A(班级),第二列B(编号),第三列C(学号),第")
              << QStringLiteral("四列D(准考号),第五列E(姓名),第六列F(性别),第七列G(文理科),第八列H(类别来源),从第");
        if (kind == ScoreFileKind::TwoPapers)
            lines << QStringLiteral("九列i起为自定义科目,同一科目的第一卷和第二卷成绩最好要相邻")
                  << QStringLiteral("科目的顺序自定,最多可以同时录入21个科目(21列的科目)");
        else
            lines << QStringLiteral("九列I起为自定义科目科目的顺序自定,最多可以同时录入21个科目(21列的科目)");
        lines << QStringLiteral("2.一定要从第二行开始才录入具体的数据,其中学生姓名(E列)为必填项,而其它列可以不填.") << keys
              << tail << QStringLiteral("7.当然你也可以通过系统来生成空白的Excel成绩文件");
    }
    // The last line gets its CR LF too; DataFormatDialog takes that one off again.
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}
