#include "ShellFixture.h"
#include "SkinWork.h"
#include "platform/ui/Messages.h"
#include "shell/PathFiles.h"
#include "shell/Skin.h"
#include "shell/SkinSizes.h"
#include "shell/frmAbout.h"
#include "shell/frmSkns.h"
#include "shell/frmhelp.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <sys/stat.h>

namespace {

const QByteArray kGood = "QPushButton { color: #203040; }";
const QByteArray kBad = "QPushButton { color: #203040; ";

QStringList itemsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

struct SkinTest : ShellFixture {
    UiRecorder ui{UiRecorder::Strict};

    void SetUp() override
    {
        ShellFixture::SetUp();
        applyPlainLook();
        writeFile(folder.file(u("tallyra.qss")), kGood);
        writeFile(folder.file(u("青瓷.qss")), "QDialog { background-color: #edf5f1; }");
        writeFile(folder.file(u("坏的.qss")), kBad);
        writeFile(folder.file(u("说明.txt")), "x");
    }
    void TearDown() override
    {
        applyPlainLook();
        ShellFixture::TearDown();
    }
    QString remembered()
    {
        QString full, name;
        getSknPath(full, name);
        return full + u'|' + name;
    }
    void select(frmSkns &d, const QString &name)
    {
        d.sknFile->setCurrentItem(d.sknFile->findItems(name, Qt::MatchExactly).value(0));
    }
};

} // namespace

TEST_F(SkinTest, ApplyingRemembersTheSkinAndABrokenOneIsRefused)
{
    frmSkns d;
    EXPECT_EQ(d.windowTitle(), u("界面皮肤"));
    EXPECT_EQ(d.cmdQuit->text(), u("返    回"));
    EXPECT_EQ(itemsOf(d.sknFile), list({"tallyra.qss", "坏的.qss", "青瓷.qss"}));

    select(d, u("青瓷.qss"));
    d.CmdOK_Click();
    EXPECT_EQ(remembered(), folder.file(u("青瓷.qss")) + u("|青瓷.qss"));
    EXPECT_EQ(qApp->styleSheet(), u("QDialog { background-color: #edf5f1; }"));

    select(d, u("坏的.qss"));
    d.CmdOK_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("界面文件“%1”的格式不对，没有应用。").arg(folder.file(u("坏的.qss")))});
    EXPECT_EQ(remembered(), folder.file(u("青瓷.qss")) + u("|青瓷.qss"));
    EXPECT_EQ(qApp->styleSheet(), u("QDialog { background-color: #edf5f1; }"));

    // The plain look lasts for this run only.
    d.cmdReset_Click();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(remembered(), folder.file(u("青瓷.qss")) + u("|青瓷.qss"));
}

// Skins that would lock the window: sizes no screen shows, a file too big to be a skin.
TEST_F(SkinTest, ASkinThatWouldLockTheWindowIsRefused)
{
    const struct {
        const char *name;
        QByteArray sheet;
        const char *why; // after the file's name
    } cases[] = {
        {"宽.qss", "QCheckBox { min-width: 100000000px; }",
         "中“QCheckBox”的“min-width: 100000000px”超出了窗口能显示的大小（不能超过1366像素）"},
        {"高.qss", "* { min-height: 20000px; }",
         "中“*”的“min-height: 20000px”超出了窗口能显示的大小（不能超过768像素）"},
        {"按钮.qss", "QPushButton { padding: 50000px; }",
         "中“QPushButton”的“padding: 50000px”超出了窗口能显示的大小（不能超过100像素）"},
        {"多.qss", QByteArray("QLabel#a1 { color: red; }\n").repeated(1001),
         "有1001个选择器，界面文件最多只能有1000个"},
        {"大.qss", "QDialog { background-color: #edf5f1; }\n/*" + QByteArray(1024 * 1024, 'x') + "*/\n",
         "超过1 MB，不是界面文件"},
    };
    frmSkns d;
    select(d, u("青瓷.qss"));
    d.CmdOK_Click();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder.file(u(c.name)), c.sheet);
        d.fillSkins(u(c.name));
        ui.messages.clear();
        select(d, u(c.name));
        d.CmdOK_Click();
        const QString shown = folder.file(u(c.name));
        EXPECT_EQ(ui.texts(), QStringList{u("界面文件“%1”").arg(shown) + u(c.why) + u("，没有应用。")});
        EXPECT_EQ(qApp->styleSheet(), u("QDialog { background-color: #edf5f1; }"));
        EXPECT_EQ(remembered(), folder.file(u("青瓷.qss")) + u("|青瓷.qss"));
        // Remembered by an earlier version: the next start keeps the plain look.
        QString why;
        EXPECT_FALSE(SkinStart(shown, &why));
    }
}

// Every declaration is judged by what a skin may set: a property the program
// knows, in a value form it reads, with sizes within what a window shows;
// quoted values and url() arguments, which Qt also reads as lengths, are not
// sizes.
TEST(SkinProblem, OnlyKnownPropertiesInFormsReadHereAreTaken)
{
    const struct {
        const char *sheet;
        bool fits;
    } cases[] = {
        {"QMainWindow { min-width: 800px; } QPushButton { padding: 4px 12px; }", true},
        {"QPushButton { border: 1px solid rgb(255, 0, 0); border-radius: 3px; }", true},
        {"QLabel { font: bold 12pt \"宋体\"; } QTabBar::tab { margin-top: -2px; }", true},
        {"QProgressBar::chunk { width: 10px; } QLabel { font-family: \"宋体\", Arial; font-weight: 600; }", true},
        {"QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:100000, stop:0 #fff, stop:1 #eee); }", true},
        {"QLabel { padding: 2em; }", true},         // 2 × 16 px
        {"color: #102030; min-height: 18px", true}, // bare declarations
        {"QWidget { max-width: 2000px; font-size: 100px; }", true},
        {"QSlider::handle:horizontal { margin: -2px 0; background: palette(highlight); }", true},
        {"QMenu::item:selected { background-color: rgba(47, 109, 163, 50%); color: white; }", true},
        {"QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; }", true},
        {"QLabel[text=\"{\"] , QCheckBox > QLabel#a { color: transparent; }", true},
        {"QCheckBox { min-width: 100000000px; }", false},
        // No widget wider or taller than the smallest screen, 1366 × 768.
        {"QCheckBox { min-width: 1366px; } QPushButton { min-height: 768px; }", true},
        {"QTreeView { icon-size: 1366px 768px; } QLabel { width: 1024pt; height: 576pt; }", true},
        {"QCheckBox { min-width: 1367px; }", false},
        {"QLabel { width: 1025pt; }", false},
        {"QPushButton { min-height: 769px; }", false},
        {"QHeaderView::section { height: 48em; }", true},  // 768 px
        {"QHeaderView::section { height: 49em; }", false}, // 784 px
        {"QTreeView { icon-size: 800px; }", false},
        {"QTreeView { icon-size: 100px 769px; }", false},
        {"QWidget { border-width: 101px; }", false},
        {"QRadioButton::indicator { width: 3000px; }", false},
        {"QSpinBox::up-button { height: 2001px; }", false},
        {"QSlider::handle:horizontal { margin: -101px 0; }", false},
        {"QGroupBox { margin: 5px 5px 5px 500px; }", false},
        {"QProgressBar { border: 500px solid red; }", false},
        {"QTreeView { icon-size: 5000px 5000px; }", false},
        {"QListView::item { padding: 7em; }", false}, // 112 px
        {"QTextEdit { padding: 10ex; }", false},
        {"QLabel { font-size: 100px; padding: 2em; }", false}, // em of the largest font
        {"QDateEdit { font-size: 200pt; }", false},
        {"QLabel { font: 300px; }", false},
        {"QTabBar::tab { min-width: 100000000; }", false}, // no unit: pixels
        {"QCheckBox { min-width: 1e8px; }", false},        // not read whole
        {"QCheckBox { min-width: 50%; }", false},
        {"QCheckBox { min\\-width: 100000000px; }", false}, // an escape
        {"QCheckBox { min-width: 10\\70x; }", false},
        {"min-width: 100000000px", false},
        {"/* { */ QCheckBox { min-width: 100000000px; }", false},
        {"QLabel[text=\"{\"] { min-width: 100000000px; }", false},
        {"QLabel { min-width: 10px;", false},
        {"QLabel { color: red; /* never ends", false},
        // Read by Qt as lengths, whatever the quotes.
        {"QCheckBox { min-width: \"100000000px\"; }", false},
        {"QCheckBox { min-width: url(100000000px); }", false},
        {"QPushButton { padding: '50000px'; }", false},
        {"QLabel { margin: url(\"5000px\"); }", false},
        {"QDialog { min-height: \"10px\"; }", false},
        // Negative sizes.
        {"QCheckBox { min-width: -1px; }", false},
        {"QWidget { max-width: -100px; }", false},
        {"QLabel { padding: -3px; }", false},
        {"QPushButton { border-width: -1px; }", false},
        // What the program does not know.
        {"QWidget { qproperty-minimumWidth: 100000000; }", false},
        {"QWidget { qproperty-geometry: rect(0 0 100000 100000); }", false},
        {"QWidget { qproperty-alignment: AlignCenter; }", false},
        {"QLabel { -qt-background-role: highlight; }", false},
        {"QLineEdit { lineedit-password-character: 9679; }", false},
        {"QLabel { color: red !important; }", false},
        {"QLabel { color: nosuchcolour; }", false},
        {"QLabel { color: rgb(1, 2); }", false},
        {"QLabel { background-image: \"x.png\"; }", false},
        {"QLabel { font-size: 12px 12px; }", false},
        {"@media screen { QLabel { color: red; } }", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skinProblem(QString::fromUtf8(c.sheet)).isEmpty(), c.fits)
            << c.sheet << " " << skinProblem(QString::fromUtf8(c.sheet)).toStdString();
    EXPECT_TRUE(skinProblem(QStringLiteral("QLabel#a1, QLabel#a2 { color: red; }\n").repeated(500)).isEmpty());
}

// The message names the property and the selector whole, a NUL included.
TEST(SkinProblem, TheRefusalNamesWhatIsNotTaken)
{
    const struct {
        QString sheet;
        QString why;
    } cases[] = {
        {u("QCheckBox { min-width: \"100000000px\"; }"),
         u("中“QCheckBox”的“min-width: \"100000000px\"”中有读不懂的数值（大小只能用px、pt、em、ex为单位）")},
        {u("QCheckBox { min-width: url(100000000px); }"),
         u("中“QCheckBox”的“min-width: url(100000000px)”中有读不懂的数值（大小只能用px、pt、em、ex为单位）")},
        {u("QWidget { max-width: -5px; }"), u("中“QWidget”的“max-width: -5px”不能是负数")},
        {u("QLabel { qproperty-text: \"x\"; }"), u("中“QLabel”的“qproperty-text: \"x\"”不是界面文件可以设置的属性")},
        {u("QLabel") + QChar(0) + u("QWidget, QDialog { color: red; }"),
         u("中“QLabel") + QChar(0x2400) + u("QWidget, QDialog”不是可以读懂的选择器")},
        {u("QLabel { color: red; co\\lor: blue; }"), u("中“QLabel”的“co\\lor: blue”不是可以读懂的属性")},
        // Too complex by what the text holds, never by how long the machine
        // took: one past the most, counting a declaration once per selector.
        {u("*, QLabel, QWidget#w:hover { %1}\nQLabel { color: red; }").arg(u("color: red; ").repeated(kSkinMostWeight / 3)),
         u("太复杂：选择器上的声明共%1项（一条声明在每个选择器上各算一项），界面文件最多只能有%2项")
             .arg(kSkinMostWeight + 1)
             .arg(kSkinMostWeight)},
        {u("QLabel#a { %1}").arg(u("color: red; ").repeated(kSkinMostWeight + 1)),
         u("太复杂：选择器上的声明共%1项（一条声明在每个选择器上各算一项），界面文件最多只能有%2项")
             .arg(kSkinMostWeight + 1)
             .arg(kSkinMostWeight)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skinProblem(c.sheet), c.why) << c.sheet.left(200).toStdString();
    // At the most it is taken.
    EXPECT_EQ(skinProblem(u("*, QLabel, QWidget#w:hover { %1}").arg(u("color: red; ").repeated(kSkinMostWeight / 3))),
              QString());
}

// Pictures: only a regular file of a picture within a screen; a FIFO, a
// directory or a huge picture would hold or break every window.
TEST_F(SkinTest, APictureIsARegularFileWithinAScreen)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(folder.file(u("小.png"))));
    QImage huge(3000, 3000, QImage::Format_Mono);
    huge.fill(0);
    ASSERT_TRUE(huge.save(folder.file(u("大.png"))));
    writeFile(folder.file(u("假.png")), "not a picture");
    QDir(folder.path()).mkdir(u("目录.png"));
    const QString fifo = folder.file(u("管道.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        const char *name;
        const char *why; // empty: taken
    } cases[] = {
        {"小.png", ""},
        {"大.png", "太大（不能超过2000×2000像素）"},
        {"假.png", "不是可以读懂的图片"},
        {"目录.png", "不是普通文件"},
        {"管道.png", "不是普通文件"},
        {"无.png", "找不到"},
    };
    // Once, so that what Qt loads on its first use is not counted below.
    ASSERT_EQ(skinProblem(u("QDialog { background-image: url(%1); }").arg(folder.file(u("小.png")))), QString());
    for (const auto &c : cases)
        for (const char *form :
             {"QDialog { background-image: url(%1); }", "QLabel { background: #fff url(\"%1\") no-repeat; }",
              "QCheckBox::indicator { image: url('%1'); }"}) {
            const QString sheet = u(form).arg(folder.file(u(c.name)));
            // Judged by a picture's head: no picture decoded, no window laid out.
            QString why;
            const SkinWork work = workOf([&] { why = skinProblem(sheet); });
            EXPECT_LT(work.bytes, kSkinPictureHeadBytes) << sheet.toStdString();
            EXPECT_EQ(work.polished, 0) << sheet.toStdString();
            if (*c.why)
                EXPECT_TRUE(why.endsWith(u(c.why))) << sheet.toStdString() << " " << why.toStdString();
            else
                EXPECT_EQ(why, QString()) << sheet.toStdString();
        }
}

// A file of the most a skin may be is read once and judged with no window
// but the parse check's one widget, whether it is taken or refused at its
// end (how long that takes: tools/bench_skins).
TEST_F(SkinTest, A350KBSkinIsReadOnceAndJudgedWithoutAWindow)
{
    // Long values, so that the text is large within the most declarations.
    QString stops;
    for (int n = 0; n <= 20; ++n)
        stops += u(", stop:%1 #%2").arg(n / 20.0).arg(0xffffff - n * 0x010101, 6, 16);
    const QString declarations =
        u("background: qlineargradient(x1:0, y1:0, x2:0, y2:1%1); border: 1px solid rgb(1, 2, 3); ").arg(stops);
    QString sheet;
    int i = 0;
    while (sheet.size() < 350 * 1024)
        sheet += u("QWidget#w%1:hover { %2}\n").arg(++i).arg(declarations.repeated(5));
    ASSERT_LE(10 * i, kSkinMostWeight);
    // Once, so that what Qt loads on its first use is not counted below.
    ASSERT_EQ(readSkinFile(folder.file(u("tallyra.qss")), nullptr), QString());
    for (const QString &tail : {QString(), u("QCheckBox { min-width: \"100000000px\"; }")}) {
        const QString path = folder.file(tail.isEmpty() ? u("好.qss") : u("坏.qss"));
        writeFile(path, (sheet + tail).toUtf8());
        QString why;
        const SkinWork work = workOf([&] { why = readSkinFile(path, nullptr); });
        EXPECT_LT(work.bytes, 2 * QFileInfo(path).size());
        EXPECT_LE(work.polished, 1);
        EXPECT_EQ(why.isEmpty(), tail.isEmpty()) << why.toStdString();
    }
}

// A window's frame is measured on a window shown; with none shown (no
// window manager has framed one yet) an allowance stands in.
TEST_F(SkinTest, TheDecorationIsMeasuredOnAShownWindowOrAllowedFor)
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        ASSERT_FALSE(w->isVisible()) << w->metaObject()->className();
    const QSize allowance(kDecorationAllowanceWidth, kDecorationAllowanceHeight);
    EXPECT_EQ(windowDecoration(), allowance);
    QDialog shown;
    shown.resize(300, 200);
    shown.show();
    QApplication::processEvents();
    const QSize frame = shown.frameGeometry().size() - shown.geometry().size();
    EXPECT_EQ(windowDecoration(), frame.isNull() ? allowance : frame);
    // Unseen windows, those measured for a skin, are not among them.
    shown.hide();
    shown.setAttribute(Qt::WA_DontShowOnScreen);
    shown.show();
    EXPECT_EQ(windowDecoration(), allowance);
}

TEST_F(SkinTest, AnImportedSkinIsCopiedAppliedAndRemembered)
{
    TempFolder elsewhere;
    writeFile(elsewhere.file(u("新皮肤.qss")), kGood);
    writeFile(elsewhere.file(u("tallyra.qss")), "QLabel { color: #101010; }");
    writeFile(elsewhere.file(u("坏.qss")), kBad);
    frmSkns d;
    ui.files = {QString(), elsewhere.file(u("坏.qss")), elsewhere.file(u("新皮肤.qss")), elsewhere.file(u("tallyra.qss"))};
    d.CmdImport_Click(); // cancelled
    d.CmdImport_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("界面文件“%1”的格式不对，没有导入。").arg(elsewhere.file(u("坏.qss")))});
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("坏.qss"))));

    d.CmdImport_Click();
    EXPECT_EQ(ui.fileRequests[0].title, u("导入界面文件"));
    EXPECT_EQ(ui.fileRequests[0].filter, u("界面文件(*.qss)|*.qss"));
    EXPECT_EQ(readFile(folder.file(u("新皮肤.qss"))), kGood);
    EXPECT_EQ(d.sknFile->currentItem()->text(), u("新皮肤.qss"));
    EXPECT_EQ(remembered(), folder.file(u("新皮肤.qss")) + u("|新皮肤.qss"));

    // A skin of the same name is replaced.
    d.CmdImport_Click();
    EXPECT_EQ(readFile(folder.file(u("tallyra.qss"))), QByteArray("QLabel { color: #101010; }"));
    EXPECT_EQ(qApp->styleSheet(), u("QLabel { color: #101010; }"));
}

TEST_F(SkinTest, ATintComesAndGoesAndACancelledColourChangesNothing)
{
    frmSkns d;
    select(d, u("tallyra.qss"));
    d.CmdOK_Click();
    ui.colors = {std::nullopt, QColor(Qt::red)};
    d.cmdthemeCol_Click();
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kGood));
    ASSERT_EQ(ui.colorRequests.size(), 1u);
    EXPECT_EQ(ui.colorRequests[0], QColor(Qt::black));
    d.cmdthemeCol_Click();
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kGood) + u'\n' + tintStyleSheet(Qt::red));
    EXPECT_TRUE(tintStyleSheet(Qt::red).contains(u("#ffbfbf"))); // light enough for dark text
    d.reSet_Click();
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kGood));
}

// The skins the build installs: each parses, and a grid under it still
// shows the locked colour and the found row's yellow, with dark text.
TEST_F(SkinTest, OurSkinsKeepTheGridsColoursAndTextReadable)
{
    const QDir skins(QStringLiteral(TALLYRA_SKINS));
    const QStringList names = skins.entryList({u("*.qss")}, QDir::Files);
    ASSERT_GE(names.size(), 3);
    ASSERT_TRUE(names.contains(u("tallyra.qss")));
    for (const QString &name : names) {
        QString why;
        ASSERT_TRUE(SkinStart(skins.filePath(name), &why)) << why.toStdString();
        QStandardItemModel model(2, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                model.setItem(r, c, new QStandardItem(u("甲")));
        model.item(0, 0)->setBackground(QColor(0xC0, 0xFF, 0xFF)); // a locked column
        model.item(1, 1)->setBackground(QColor(Qt::yellow));       // the found row
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        const QImage image = view.viewport()->grab().toImage();
        auto at = [&](int r, int c) {
            const QRect rect = view.visualRect(model.index(r, c));
            return image.pixelColor(rect.right() - 3, rect.center().y());
        };
        EXPECT_EQ(at(0, 0), QColor(0xC0, 0xFF, 0xFF)) << name.toStdString();
        EXPECT_EQ(at(1, 1), QColor(Qt::yellow)) << name.toStdString();
        EXPECT_LT(view.palette().color(QPalette::Text).lightness(), 80) << name.toStdString();
    }
}

// ---------------------------------------------------------------- about, help

TEST_F(SkinTest, TheAboutBoxSaysWhatTheSystemIsAndHasNoSystemInformation)
{
    frmAbout d;
    EXPECT_EQ(d.windowTitle(), u("关于中学Tallyra"));
    EXPECT_EQ(d.lblTitle->text(), u("中学Tallyra Ver2008"));
    EXPECT_EQ(d.lblVersion[0]->text(), u("版本： Build2008.10.1"));
    EXPECT_FALSE(d.picIcon->pixmap().isNull());
    for (const QLabel *label : d.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(u("http")) || label->text().contains(u("www")) ||
                     label->openExternalLinks());
    d.cmdSysInfo->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u("此时系统信息不可用"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
    EXPECT_NE(ui.messages[0].title, messageTitle());
}

TEST_F(SkinTest, EachHelpButtonOpensItsDocumentOrNamesTheFileItMisses)
{
    frmhelp d;
    EXPECT_EQ(d.windowTitle(), u("帮助文件"));
    writeFile(folder.file(u("HowToUlvo.docx")), "doc");
    writeFile(folder.file(u("新增自定义表说明.xlsx")), "xlsx");
    d.CmdChengjiTongji->click();
    d.Command3->click();
    EXPECT_EQ(ui.shownFiles, QStringList({folder.file(u("HowToUlvo.docx")), folder.file(u("新增自定义表说明.xlsx"))}));
    EXPECT_TRUE(ui.messages.empty());

    d.Command1->click(); // missing
    d.Command2->click();
    d.Command4->click();
    ui.desktopOpens = false; // no handler
    d.Command3->click();
    d.Command5->click();
    EXPECT_EQ(ui.texts(), list({"您可能还未安装Word软件或者帮助文件《HowTodic.docx》已经丢失!",
                                "您可能还未安装Word软件或者帮助文件《如何考场编排.docx》已经丢失!",
                                "您可能还未安装Word软件或者帮助文件《高级使用.docx》已经丢失!",
                                "您可能还未安装Excel软件或者文件《新增自定义表说明.xlsx》丢失。",
                                "本程序暂时没有网站。"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[4].icon, MsgIcon::Information);
}
