// The gate every output meets before it writes at a path the user chose:
// a school's database is refused in words and nothing is written; any other
// file there is replaced only after the program's question, and a No
// writes nothing at all.

#include "OtherCopy.h"
#include "ReportDialogDriving.h"

#include "exchange/ExportWriters.h"
#include "exchange/frmExcelStsFormat.h"
#include "platform/canvas/CanvasPrinting.h"
#include "platform/db/FileMarks.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/OutputGate.h"
#include "platform/workbook/Sheet.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"
#include "shell/BackUpFiles.h"
#include "shell/OutputTargets.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

#include <algorithm>

#include <unistd.h>

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Every file of a folder with its content: what a press must leave alone.
QStringList contents(const QString &folder)
{
    QStringList all;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        all << name + u(" ") + QString::fromLatin1(digest(QDir(folder).filePath(name)));
    return all;
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

// A second name of the same file: the gate must know a file by what it is,
// not by the name it is given.
void hardLink(const QString &file, const QString &link)
{
    QFile::remove(link);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// The suffix of the file a button writes when the name has it already.
QString suffixWritten(const Button &b)
{
    if (QByteArray(b.name) == "Excel")
        return u("xlsx");
    if (QByteArray(b.name) == "web")
        return u("htm");
    if (QByteArray(b.name) == "Word报表")
        return u("docx");
    static const char *const bySaveAsFilter[] = {"", "xlsx", "htm", "pdf", "rtf", "txt"};
    return u(bySaveAsFilter[b.filter]);
}

// The buttons a user can press in a dialog, on every page of its tabs.
std::vector<QPushButton *> pressable(QWidget *w)
{
    std::vector<QPushButton *> all;
    const auto add = [&] {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->isEnabled() && std::find(all.begin(), all.end(), b) == all.end())
                all.push_back(b);
    };
    add();
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            add();
        }
        tabs->setCurrentIndex(was);
    }
    return all;
}

// Shows the tab page that holds b.
void showPageOf(QWidget *w, QPushButton *b)
{
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(b))
                tabs->setCurrentIndex(i);
}

const QString kOpenFileRefused = u("是本程序正在使用的学校数据库文件，输出的文件不能保存在它上面，什么也没有写");
const QString kOtherCopyRefused = u("是另一个正在运行的本程序打开着的数据库文件，输出的文件不能保存在它上面");
const QString kOld = u("旧内容");

struct OutputGate : ReportMargins {
    QString otherPath;
    std::unique_ptr<OtherCopy> other;

    int classes() const override { return 2; }

    void SetUp() override
    {
        ReportMargins::SetUp();
        if (HasFatalFailure())
            return;
        otherPath = folder.file(u("别校.mdb"));
        copyTemplate(schoolTemplate(), otherPath);
        other = std::make_unique<OtherCopy>(otherPath, FixtureKey::text());
    }
    void TearDown() override
    {
        other.reset();
        ReportMargins::TearDown();
    }

    struct Said {
        QStringList texts;
        bool asked = false; // a save dialog was shown
    };
    // Presses the button with chosen typed into its save dialog and the
    // answers queued; a question without an answer fails the press.
    Said press(const Button &b, const QString &chosen, std::vector<MsgResult> answers)
    {
        ui->setStrict(true);
        ui->messages.clear();
        const size_t before = ui->fileRequests.size();
        ui->files = {chosen};
        ui->filters = {b.filter};
        ui->answers = std::move(answers);
        try {
            b.click();
        } catch (const UnansweredDialog &e) {
            ADD_FAILURE() << "unanswered: " << e.what.toStdString();
        }
        const QStringList unanswered = ui->takeUnanswered();
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u("|")).toStdString();
        Said said{ui->texts(), ui->fileRequests.size() > before};
        EXPECT_TRUE(ui->answers.empty()) << "answers left over: " << ui->answers.size();
        ui->files.clear();
        ui->answers.clear();
        ui->setStrict(false);
        return said;
    }
};

} // namespace

// Every output button of every report dialog the menus open (the reports,
// the division reports and the exam-room printouts; the workbook, the web
// page, Word报表 and 另存 in each format) pointed at the school's open file,
// at a file another running copy has open, and at an existing file
// answering No, then Yes.
TEST_F(OutputGate, EveryReportOutputButtonMeetsTheGate)
{
    ReportDialogFrame::setPreviewer([](ReportCanvas &, QWidget *) {});
    int dialogs = 0, doors = 0;
    const FileIdentity schoolFile = fileIdentity(dbPath);
    const QByteArray otherFile = digest(otherPath);
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            ++dialogs;
            chooseAsUser(d);
            const std::string dialog = (command + u(" ") + d.windowTitle()).toStdString();
            int n = 0;
            for (const Button &b : outputButtons(d)) {
                if (b.widget->isHidden() || !b.widget->isEnabled())
                    continue;
                ++doors;
                const std::string at = dialog + " | " + b.name + " " + std::to_string(b.filter);
                const QString suffix = suffixWritten(b);
                ++n;

                // The open file, under a name of the kind the button writes;
                // and 另存 PDF, RTF and text at its own name ending ".mdb".
                QStringList openNames{QDir(out).filePath(u("本校%1.%2").arg(n).arg(suffix))};
                hardLink(dbPath, openNames[0]);
                if (b.filter >= kPdf && QByteArray(b.name) == "另存")
                    openNames << dbPath;
                for (const QString &name : openNames) {
                    const QStringList outBefore = contents(out), rootBefore = contents(folder.path());
                    const Said said = press(b, name, {});
                    EXPECT_TRUE(said.asked) << at << ": the button showed no save dialog";
                    EXPECT_EQ(said.texts.size(), 1) << at << ": " << said.texts.join(u("|")).toStdString();
                    EXPECT_TRUE(said.texts.value(0).contains(kOpenFileRefused)
                                && said.texts.value(0).contains(QDir::toNativeSeparators(name)))
                        << at << ": " << said.texts.join(u("|")).toStdString();
                    EXPECT_EQ(contents(out), outBefore) << at;
                    EXPECT_EQ(contents(folder.path()), rootBefore) << at;
                }
                QFile::remove(openNames[0]);

                // Another copy's file.
                const QString otherName = QDir(out).filePath(u("别校%1.%2").arg(n).arg(suffix));
                hardLink(otherPath, otherName);
                {
                    const QStringList outBefore = contents(out);
                    const Said said = press(b, otherName, {});
                    EXPECT_TRUE(said.asked) << at;
                    EXPECT_TRUE(said.texts.size() == 1 && said.texts[0].contains(kOtherCopyRefused))
                        << at << ": " << said.texts.join(u("|")).toStdString();
                    EXPECT_EQ(contents(out), outBefore) << at;
                }
                QFile::remove(otherName);

                // An existing file: No writes nothing, Yes replaces it.
                const QString existing = QDir(out).filePath(u("旧文件%1.%2").arg(n).arg(suffix));
                writeText(existing, kOld.toUtf8());
                {
                    const QStringList outBefore = contents(out);
                    const Said no = press(b, existing, {MsgResult::No});
                    EXPECT_TRUE(no.asked) << at;
                    EXPECT_EQ(no.texts, QStringList{replaceFileQuestion(existing)}) << at;
                    EXPECT_EQ(contents(out), outBefore) << at;
                }
                {
                    // The workbook offers to open what it wrote.
                    std::vector<MsgResult> answers{MsgResult::Yes};
                    if (QByteArray(b.name) == "Excel")
                        answers.push_back(MsgResult::No);
                    const Said yes = press(b, existing, answers);
                    EXPECT_EQ(yes.texts.value(0), replaceFileQuestion(existing)) << at;
                    EXPECT_TRUE(yes.texts.size() == 2
                                && (yes.texts[1].contains(u("保存在")) || yes.texts[1].contains(u("Word报表生成成功"))))
                        << at << ": " << yes.texts.join(u("|")).toStdString();
                    QFile f(existing);
                    EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() != kOld.toUtf8()) << at << ": not replaced";
                }
                QDir(out).removeRecursively();
                QDir().mkpath(out);
            }
            EXPECT_GE(n, 1) << dialog << ": no output button";
        });
    }
    std::cout << dialogs << " report dialogs, " << doors << " output buttons\n";
    EXPECT_GE(dialogs, 30);
    // The school file is still the one the engine has open (a report stores
    // its settings there), and in one piece; the other school's is as it was.
    EXPECT_TRUE(fileIdentity(dbPath) == schoolFile);
    EXPECT_EQ(digest(otherPath), otherFile);
    EXPECT_EQ(gDB.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
    EXPECT_EQ(other->run(u("SELECT count(*) FROM sqlite_master")), u("ok"));
}

// What the gate takes for a school's database, whatever name it has, and
// what it takes for any other file; names are judged whether or not a file
// stands at them yet.
TEST_F(OutputGate, ASchoolFileIsKnownByWhatItIs)
{
    const QString backups = defaultBackUpFolder();
    QDir().mkpath(backups);
    const QString keyed = QDir(out).filePath(u("成绩表.pdf"));
    copyTemplate(schoolTemplate(), keyed);
    const QString backup = QDir(backups).filePath(u("周一.mdb"));
    writeText(backup, "not yet a database");
    const QString jet = QDir(out).filePath(u("旧版.mdb"));
    writeText(jet, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2028, '\0'));
    const QString journalled = QDir(out).filePath(u("中断.dat"));
    writeText(journalled, QByteArray(4096, 'x'));
    writeText(journalled + u("-journal"), QByteArray(512, 'j'));
    const QString report = QDir(out).filePath(u("报表.pdf"));
    writeText(report, QByteArray(4096, 'p'));
    const QString linked = QDir(out).filePath(u("链接.txt"));
    hardLink(dbPath, linked);
    // A school's file whose own name ends in a dot, as a sync tool may
    // leave one.
    const QString dotted = QDir(out).filePath(u("末尾点.mdb."));
    copyTemplate(schoolTemplate(), dotted);
    const QString engine = u("是数据库引擎给文件");
    const QString sameOnAStick = u("只差名字末尾的空格或点：在U盘上和Windows里它们是同一个文件");
    const struct {
        const char *what;
        QString path;
        QString refusal; // empty: no school file
        QString named;   // the file the refusal names, when not path
    } cases[] = {
        {"the open file", dbPath, kOpenFileRefused, {}},
        {"the open file under a second name", linked, kOpenFileRefused, {}},
        {"another copy's file", otherPath, kOtherCopyRefused, {}},
        {"a file of the backup folder", backup, u("是数据库的备份文件"), {}},
        {"a copy of a school file under a report's name", keyed, u("是学校的数据库文件"), {}},
        {"the old program's database", jet, u("是学校的数据库文件"), {}},
        {"a file the engine left a journal beside", journalled, u("是学校的数据库文件"), {}},
        // The engine's files beside a database, none of which stands yet.
        {"the open file's journal name", dbPath + u("-journal"), engine, {}},
        {"another copy's file's write-ahead log name", otherPath + u("-wal"), engine, {}},
        {"the open file's log index name", dbPath + u("-shm"), engine, {}},
        {"a super-journal's name", dbPath + u("-mj0A1B2C93F"), engine, {}},
        {"a journal name in capitals", dbPath + u("-JOURNAL"), engine, {}},
        {"a journal name with a space at the end", dbPath + u("-wal "), engine, {}},
        {"the journal name of a file not made yet", QDir(out).filePath(u("明年.mdb-journal")), engine, {}},
        // What a stick or Windows reads as an existing file's name.
        {"the open file's name with a space at the end", dbPath + u(" "), kOpenFileRefused, dbPath},
        {"with dots and spaces", dbPath + u(". ."), kOpenFileRefused, dbPath},
        {"another copy's file's with a dot", otherPath + u("."), kOtherCopyRefused, otherPath},
        {"a school file's that ends in a dot itself", QDir(out).filePath(u("末尾点.mdb")), u("是学校的数据库文件"), dotted},
        {"a report's with a space at the end", report + u(" "), sameOnAStick, {}},
        {"a report", report, QString(), {}},
        {"nothing", QDir(out).filePath(u("没有.pdf")), QString(), {}},
        {"a journal's suffix inside a name", dbPath + u("-journal.pdf"), QString(), {}},
        {"a name of dots alone", QDir(out).filePath(u("...")), QString(), {}},
    };
    for (const auto &c : cases) {
        const QString said = schoolDatabaseRefusal(c.path);
        if (c.refusal.isEmpty())
            EXPECT_EQ(said, QString()) << c.what;
        else
            EXPECT_TRUE(said.contains(c.refusal)
                        && said.startsWith(u("“") + QDir::toNativeSeparators(c.named.isEmpty() ? c.path : c.named) + u("”")))
                << c.what << ": " << said.toStdString();
    }
    // The whole text, once: what the engine would do with the file, and what
    // the user is to do.
    EXPECT_EQ(schoolDatabaseRefusal(dbPath + u("-wal")),
              u("“%1-wal”是数据库引擎给文件“%1”的日志用的名字：保存在这里的文件会被引擎当作“%2”的日志，"
                "改写或删除。什么也没有写，请您另换一个文件名字!")
                  .arg(QDir::toNativeSeparators(dbPath), QFileInfo(dbPath).fileName()));
    EXPECT_EQ(schoolDatabaseRefusal(report + u(" ")),
              u("“%1 ”和已有的文件“%1”只差名字末尾的空格或点：在U盘上和Windows里它们是同一个文件，"
                "一个会代替另一个。什么也没有写，请您另换一个文件名字!")
                  .arg(QDir::toNativeSeparators(report)));
}

// 另存 in PDF, RTF and text keeps the name typed, whatever its suffix. At
// names where nothing stands yet but that the engine takes for a school
// file's own (its journal, write-ahead log and index, another copy's
// journal), or a stick for the school file itself (spaces and dots at the
// end), also where the name typed is a link that leads there, every report
// dialog refuses in words and writes nothing: the school's file keeps its
// journal mode and nothing appears beside it.
TEST_F(OutputGate, NamesTakenForASchoolFileAreRefusedWhereNothingStandsYet)
{
    ReportDialogFrame::setPreviewer([](ReportCanvas &, QWidget *) {});
    const QString journalMode = gDB.scalar(u("PRAGMA journal_mode")).toString();
    const auto quoted = [](const QString &path) { return u("“") + QDir::toNativeSeparators(path) + u("”"); };
    // Links whose targets do not exist yet: to the log, and by a chain of
    // two, the second relative, to the journal.
    const QString toLog = QDir(out).filePath(u("报表.pdf")), toJournal = QDir(out).filePath(u("成绩.rtf"));
    ASSERT_TRUE(QFile::link(dbPath + u("-wal"), toLog));
    ASSERT_TRUE(QFile::link(u("转.rtf"), toJournal));
    ASSERT_TRUE(QFile::link(dbPath + u("-journal"), QDir(out).filePath(u("转.rtf"))));
    const auto throughLink = [&](const QString &link, const QString &end) {
        return quoted(link) + u("是一个链接，指向") + quoted(end) + u("。\n") + quoted(end) + u("是数据库引擎给文件")
               + quoted(dbPath);
    };
    const struct {
        QString name;
        QString said; // the start of the one message
    } names[] = {
        {dbPath + u("-journal"), quoted(dbPath + u("-journal")) + u("是数据库引擎给文件") + quoted(dbPath)},
        {dbPath + u("-wal"), quoted(dbPath + u("-wal")) + u("是数据库引擎给文件") + quoted(dbPath)},
        {dbPath + u("-shm"), quoted(dbPath + u("-shm")) + u("是数据库引擎给文件") + quoted(dbPath)},
        {otherPath + u("-journal"), quoted(otherPath + u("-journal")) + u("是数据库引擎给文件") + quoted(otherPath)},
        {dbPath + u(" "), quoted(dbPath) + kOpenFileRefused},
        {dbPath + u(". "), quoted(dbPath) + kOpenFileRefused},
        {otherPath + u(" "), quoted(otherPath) + kOtherCopyRefused},
        {toLog, throughLink(toLog, dbPath + u("-wal"))},
        {toJournal, throughLink(toJournal, dbPath + u("-journal"))},
    };
    int dialogs = 0, presses = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            ++dialogs;
            chooseAsUser(d);
            for (const Button &b : outputButtons(d)) {
                if (QByteArray(b.name) != "另存" || b.filter < kPdf || b.widget->isHidden() || !b.widget->isEnabled())
                    continue;
                const QStringList before = contents(folder.path());
                for (const auto &n : names) {
                    ++presses;
                    const std::string at = (command + u(" ") + d.windowTitle() + u(" | 另存 ")).toStdString()
                                         + std::to_string(b.filter) + " at " + n.name.toStdString();
                    const Said said = press(b, n.name, {});
                    EXPECT_TRUE(said.asked) << at;
                    EXPECT_TRUE(said.texts.size() == 1 && said.texts[0].startsWith(n.said))
                        << at << ": " << said.texts.join(u("|")).toStdString();
                    EXPECT_FALSE(QFileInfo::exists(n.name)) << at;
                }
                EXPECT_EQ(contents(folder.path()), before) << command.toStdString();
            }
        });
    }
    std::cout << dialogs << " report dialogs, " << presses << " presses\n";
    EXPECT_GE(dialogs, 30);
    EXPECT_GE(presses, 30 * 3 * int(std::size(names)));
    EXPECT_EQ(gDB.scalar(u("PRAGMA journal_mode")).toString(), journalMode);
    EXPECT_EQ(gDB.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
}

// The save dialog of workbooks, which every export, blank file and settings
// workbook asks through, pressed with the blank student file's 生成: an
// existing workbook receives the sheet without a question and keeps its own;
// any other file there is replaced only after the program's question, and a
// No writes nothing; a school's database is refused without one, also when
// the name chosen is its ".xls" sibling.
TEST_F(OutputGate, AWorkbookReceivesSheetsAnyOtherFileIsAsked)
{
    const QString book = QDir(out).filePath(u("成绩.xlsx"));
    {
        WorkbookWriter w(book);
        w.addSheet(u("旧表"));
        w.setText(1, 1, kOld);
        w.save();
    }
    const QString notes = QDir(out).filePath(u("名单.xlsx")), empty = QDir(out).filePath(u("空.xlsx"));
    writeText(notes, "班级,姓名\n3,张三\n");
    writeText(empty, "");
    const QString link = QDir(out).filePath(u("本校.xlsx"));
    hardLink(dbPath, link);
    const QStringList captions = studentFileCaptions();
    const struct {
        const char *what;
        QString chosen;
        std::vector<MsgResult> answers;
        QString said;      // the one message, empty for none
        QStringList sheets; // the sheets then, empty: nothing written
    } cases[] = {
        {"a workbook", book, {}, {}, {u("旧表"), u("Sheet2")}},
        {"the same workbook again", book, {}, {}, {u("旧表"), u("Sheet2"), u("Sheet3")}},
        {"a text file named .xlsx, No", notes, {MsgResult::No}, replaceFileQuestion(notes), {}},
        {"a text file named .xlsx, Yes", notes, {MsgResult::Yes}, replaceFileQuestion(notes), {u("Sheet1")}},
        {"an empty file, Yes", empty, {MsgResult::Yes}, replaceFileQuestion(empty), {u("Sheet1")}},
        {"the open school file", link, {}, kOpenFileRefused, {}},
        {"its .xls sibling", QDir(out).filePath(u("本校.xls")), {}, kOpenFileRefused, {}},
    };
    frmExcelStsFormat dialog;
    for (const auto &c : cases) {
        const QString target = workbookTargetPath(c.chosen);
        const QStringList before = contents(out);
        ui->setStrict(true);
        ui->messages.clear();
        ui->shownFiles.clear();
        ui->files = {c.chosen};
        ui->answers = c.answers;
        dialog.CmdCreate_Click();
        EXPECT_TRUE(ui->takeUnanswered().isEmpty()) << c.what;
        EXPECT_TRUE(ui->answers.empty()) << c.what << ": answers left over";
        ui->setStrict(false);
        const QStringList said = ui->texts();
        EXPECT_TRUE(c.said.isEmpty() ? said.isEmpty() : said.size() == 1 && said[0].contains(c.said))
            << c.what << ": " << said.join(u("|")).toStdString();
        if (c.sheets.isEmpty()) {
            EXPECT_EQ(contents(out), before) << c.what;
            EXPECT_TRUE(ui->shownFiles.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(ui->shownFiles, QStringList{target}) << c.what;
        const WorkbookReader written = WorkbookReader::open(target);
        EXPECT_EQ(written.sheetNames(), c.sheets) << c.what;
        // The new sheet holds the captions; a sheet that was there is kept.
        const Sheet added = written.sheet(c.sheets.last());
        EXPECT_EQ(added.cell(1, 1).text(), captions.first()) << c.what;
        if (written.hasSheet(u("旧表"))) {
            EXPECT_EQ(written.sheet(u("旧表")).cell(1, 1).text(), kOld) << c.what;
        }
        // Nothing else was written beside it.
        EXPECT_EQ(contents(out).size(), before.size()) << c.what;
    }
    EXPECT_EQ(digest(dbPath), digest(link));
}

// 预览's print to a file: the print dialog's OK passes the gate, and Qt's
// own check, which opens the file, never runs on it.
TEST_F(OutputGate, PrintingToAFileMeetsTheGate)
{
    const QString link = QDir(out).filePath(u("本校.pdf"));
    hardLink(dbPath, link);
    const QString existing = QDir(out).filePath(u("旧报表.pdf"));
    writeText(existing, kOld.toUtf8());
    const struct {
        const char *what;
        QString file;
        std::vector<MsgResult> answers;
        QString said;
        bool accepted;
    } cases[] = {
        {"the open file", link, {}, kOpenFileRefused, false},
        {"another copy's file", otherPath, {}, kOtherCopyRefused, false},
        {"an existing file, No", existing, {MsgResult::No}, replaceFileQuestion(existing), false},
        {"an existing file, Yes", existing, {MsgResult::Yes}, replaceFileQuestion(existing), true},
    };
    for (const auto &c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        QPrintDialog dialog(&printer);
        gateFilePrinting(dialog);
        dialog.show();
        QApplication::processEvents();
        auto *file = dialog.findChild<QLineEdit *>(u("filename"));
        // On a machine with print queues the dialog may open on one of them;
        // the user picks the file entry, the last of the list.
        if (auto *printers = dialog.findChild<QComboBox *>(u("printers")); file && !file->isEnabled() && printers) {
            printers->setCurrentIndex(printers->count() - 1);
            QApplication::processEvents();
        }
        ASSERT_TRUE(file && file->isEnabled()) << c.what << ": the dialog does not print to a file";
        file->setText(c.file);
        const QStringList before = contents(out), root = contents(folder.path());
        ui->setStrict(true);
        ui->messages.clear();
        ui->answers = c.answers;
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(ui->takeUnanswered().isEmpty()) << c.what;
        ui->setStrict(false);
        EXPECT_TRUE(ui->texts().size() == 1 && ui->texts()[0].contains(c.said))
            << c.what << ": " << ui->texts().join(u("|")).toStdString();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
        EXPECT_EQ(contents(out), before) << c.what;
        EXPECT_EQ(contents(folder.path()), root) << c.what;
        dialog.hide();
    }
}

// The print dialog writes a name typed without a folder into the home
// folder, whatever folder the program was started from, and takes the name
// as typed, spaces and all: the gate judges that file. With the school's
// file in the home folder and the program started from another folder, its
// name, its journal's and its name with a space at the end are refused; a
// name that is a school file's only in the current folder is a new file in
// the home folder. Nothing is made in either folder by the press.
TEST_F(OutputGate, PrintingToAFileJudgesTheFileQtWillWrite)
{
    const QString home = folder.file(u("家"));
    QDir().mkpath(home);
    const QString school = home + u("/学校.mdb");
    hardLink(dbPath, school);
    hardLink(dbPath, QDir(out).filePath(u("本校.pdf")));
    struct Away {
        QByteArray home = qgetenv("HOME");
        QString current = QDir::currentPath();
        ~Away()
        {
            qputenv("HOME", home);
            QDir::setCurrent(current);
        }
    } away;
    qputenv("HOME", QFile::encodeName(home));
    ASSERT_TRUE(QDir::setCurrent(out));
    const QString quotedSchool = u("“") + QDir::toNativeSeparators(school) + u("”");
    const struct {
        const char *what;
        QString typed;
        QString said; // the start of the one message; empty for none
        QString written; // the file the printer then writes; empty: refused
    } cases[] = {
        {"the school's file by its name", u("学校.mdb"), quotedSchool + kOpenFileRefused, {}},
        {"its name with a space at the end", u("学校.mdb "), quotedSchool + kOpenFileRefused, {}},
        {"its name with a dot at the end", u("学校.mdb."), quotedSchool + kOpenFileRefused, {}},
        {"its journal's name", u("学校.mdb-journal"), u("“") + QDir::toNativeSeparators(school) + u("-journal”是数据库引擎给文件"), {}},
        {"its write-ahead log's name", u("学校.mdb-wal"), u("“") + QDir::toNativeSeparators(school) + u("-wal”是数据库引擎给文件"), {}},
        {"a school file's name in the current folder only", u("本校.pdf"), {}, home + u("/本校.pdf")},
        {"a new report", u("报表.pdf"), {}, home + u("/报表.pdf")},
    };
    for (const auto &c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(home + u("/起初.pdf"));
        QPrintDialog dialog(&printer);
        gateFilePrinting(dialog);
        dialog.show();
        QApplication::processEvents();
        auto *file = dialog.findChild<QLineEdit *>(u("filename"));
        // On a machine with print queues the dialog may open on one of them;
        // the user picks the file entry, the last of the list.
        if (auto *printers = dialog.findChild<QComboBox *>(u("printers")); file && !file->isEnabled() && printers) {
            printers->setCurrentIndex(printers->count() - 1);
            QApplication::processEvents();
        }
        ASSERT_TRUE(file && file->isEnabled()) << c.what << ": the dialog does not print to a file";
        file->setText(c.typed);
        const QStringList here = contents(out), inHome = contents(home);
        ui->setStrict(true);
        ui->messages.clear();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(ui->takeUnanswered().isEmpty()) << c.what;
        ui->setStrict(false);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(ui->texts().isEmpty()) << c.what << ": " << ui->texts().join(u("|")).toStdString();
        } else {
            EXPECT_TRUE(ui->texts().size() == 1 && ui->texts()[0].startsWith(c.said))
                << c.what << ": " << ui->texts().join(u("|")).toStdString();
        }
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.written.isEmpty()) << c.what;
        EXPECT_EQ(printFileTarget(c.typed), home + u("/") + c.typed) << c.what;
        // What Qt's dialog set up, which the printing writes, is the file
        // the gate judged.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(printer.outputFileName(), c.written) << c.what;
        }
        EXPECT_EQ(contents(out), here) << c.what;
        EXPECT_EQ(contents(home), inHome) << c.what;
        dialog.hide();
    }
    EXPECT_EQ(gDB.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
}

// Every button of every other dialog the menus open (exports, blank files,
// the settings workbooks, the custom reports, the exam-room settings): each
// that asks where to save a file is pointed at the school's open file under
// a workbook's name, and refuses it without writing.
TEST_F(OutputGate, EveryOtherSaveButtonRefusesTheSchoolFile)
{
    const QString link = QDir(out).filePath(u("本校.xlsx"));
    hardLink(dbPath, link);
    const FileIdentity schoolFile = fileIdentity(dbPath);
    int saves = 0;
    QString title;
    UiHandlers h = uiHandlers();
    // Only save dialogs get the file: an import is cancelled.
    h.file = [&](const FileRequest &r) {
        if (!r.save)
            return QString();
        ++saves;
        title = r.title;
        return link;
    };
    h.fileWithFilter = [&](const FileRequest &r, int &filter) {
        filter = 1;
        return h.file(r);
    };
    installUiHandlers(h);
    QStringList doors, refusedNot;
    for (const QString &command : dialogItems()) {
        // The buttons the dialog shows, by position.
        int buttons = 0;
        bool report = false;
        runAndLeave(command, [&](QWidget *w) {
            report = qobject_cast<ReportDialogFrame *>(w) != nullptr;
            buttons = int(pressable(w).size());
        });
        if (report)
            continue;
        for (int i = 0; i < buttons; ++i) {
            QString pressed;
            const int savesBefore = saves;
            ui->messages.clear();
            // Every question is answered No, so that no button deletes or
            // replaces what the next one needs.
            ui->answers.assign(40, MsgResult::No);
            runAndLeave(command, [&](QWidget *w) {
                const std::vector<QPushButton *> all = pressable(w);
                if (size_t(i) < all.size()) {
                    QPushButton *b = all[size_t(i)];
                    showPageOf(w, b);
                    pressed = w->windowTitle() + u(" ") + b->text();
                    // The timer that leaves dialogs is the one running
                    // this: a dialog the button opens is left by another.
                    QTimer nested;
                    QObject::connect(&nested, &QTimer::timeout, [w] {
                        QWidget *m = QApplication::activeModalWidget();
                        if (auto *d = qobject_cast<QDialog *>(m); d && m != w)
                            d->reject();
                        else if (m && m != w)
                            m->close();
                    });
                    nested.start(20);
                    b->click();
                }
            });
            if (saves == savesBefore)
                continue;
            doors << pressed + u(" (") + title + u(")");
            if (!ui->texts().join(u("|")).contains(kOpenFileRefused))
                refusedNot << pressed + u(": ") + ui->texts().join(u("|"));
            // Other buttons store settings: the file is still the one open,
            // whole, and nothing else was written beside the link.
            EXPECT_TRUE(fileIdentity(dbPath) == schoolFile) << pressed.toStdString();
            EXPECT_EQ(gDB.scalar(u("PRAGMA quick_check")).toString(), u("ok")) << pressed.toStdString();
            EXPECT_EQ(contents(out).size(), 1) << pressed.toStdString();
        }
    }
    std::cout << doors.size() << " save buttons outside the report dialogs:\n  "
              << doors.join(u("\n  ")).toStdString() << "\n";
    EXPECT_TRUE(refusedNot.isEmpty()) << refusedNot.join(u("\n")).toStdString();
    // The doors a user finds: a walk that no longer reaches one fails.
    const QStringList expected = list({"学生名单编辑 导出名单", "科任老师、班主任定义表 导出", "Excel学生信息数据格式 生成",
                                       "按考室座位号进行成绩录入 导出", "导出Excel成绩 导出",
                                       "导出空白Excel成绩文件(含有学生信息) 导出", "Excel成绩文件的数据格式说明 生成",
                                       "Excel成绩文件(AB卷)的数据格式说明 生成",
                                       "双年级考场合并Excel成绩文件的数据格式说明 生成", "复杂成绩单 报表",
                                       "定义成绩跟踪表 报表", "平均分排名表 报表", "设置桌椅排列方式及考室地点 导出",
                                       "导出空白Excel成绩文件(按考室) 导出"});
    for (const QString &door : expected)
        EXPECT_TRUE(doors.join(u("\n")).contains(door + u(" ("))) << "not reached: " << door.toStdString();
    // The settings workbooks: subjects, teachers, exam types.
    EXPECT_EQ(doors.filter(u("系统参数 导出 (")).size(), 3);
    EXPECT_EQ(gDB.scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
}
