#include "ShellFixture.h"
#include "platform/ui/Messages.h"
#include "shell/PathFiles.h"
#include "shell/Skin.h"
#include "shell/SkinSizes.h"
#include "shell/frmAbout.h"
#include "shell/frmSkns.h"
#include "shell/frmhelp.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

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
         "中“QCheckBox”的“min-width: 100000000px”超出了窗口能显示的大小（不能超过2000像素）"},
        {"高.qss", "* { min-height: 20000px; }", "中“*”的“min-height: 20000px”超出了窗口能显示的大小（不能超过2000像素）"},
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

// Every size a skin sets, on any selector and sub-control, in any unit, is
// read from its declarations; what a window can show is taken.
TEST(SkinSizes, EverySizeOnEverySelectorIsWithinWhatAWindowShows)
{
    const struct {
        const char *sheet;
        bool fits;
    } cases[] = {
        {"QMainWindow { min-width: 800px; } QPushButton { padding: 4px 12px; }", true},
        {"QPushButton { border: 1px solid rgb(255, 0, 0); border-radius: 3px; }", true},
        {"QLabel { font: bold 12pt \"宋体\"; } QTabBar::tab { margin-top: -2px; }", true},
        {"QProgressBar::chunk { width: 10px; } QWidget { qproperty-alignment: AlignCenter; }", true},
        {"QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:100000, stop:0 #fff, stop:1 #eee); }", true},
        {"QLabel { padding: 2em; }", true},            // 2 × 16 px
        {"color: #102030; min-height: 18px", true},     // bare declarations
        {"QWidget { max-width: 2000px; font-size: 100px; }", true},
        {"QCheckBox { min-width: 100000000px; }", false},
        {"QWidget { border-width: 101px; }", false},
        {"QRadioButton::indicator { width: 3000px; }", false},
        {"QSpinBox::up-button { height: 2001px; }", false},
        {"QSlider::handle:horizontal { margin: -101px 0; }", false},
        {"QGroupBox { margin: 5px 5px 5px 500px; }", false},
        {"QProgressBar { border: 500px solid red; }", false},
        {"QTreeView { icon-size: 5000px 5000px; }", false},
        {"QListView::item { padding: 7em; }", false},  // 112 px
        {"QTextEdit { padding: 10ex; }", false},
        {"QLabel { font-size: 100px; padding: 2em; }", false}, // em of the largest font
        {"QDateEdit { font-size: 200pt; }", false},
        {"QLabel { font: 300px; }", false},
        {"QTabBar::tab { min-width: 100000000; }", false}, // no unit: pixels
        {"QWidget { qproperty-minimumWidth: 100000000; }", false},
        {"QWidget { qproperty-geometry: rect(0 0 100000 100000); }", false},
        {"QWidget { qproperty-minimumSize: size(200, 30); }", true},
        {"QCheckBox { min-width: 1e8px; }", false},   // not read whole
        {"QCheckBox { min-width: 50%; }", false},
        {"QCheckBox { min\\-width: 100000000px; }", false}, // an escape
        {"min-width: 100000000px", false},
        {"/* { */ QCheckBox { min-width: 100000000px; }", false},
        {"QLabel[text=\"{\"] { min-width: 100000000px; }", false},
        {"QLabel { min-width: 10px;", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skinSizeProblem(QString::fromUtf8(c.sheet)).isEmpty(), c.fits)
            << c.sheet << " " << skinSizeProblem(QString::fromUtf8(c.sheet)).toStdString();
    EXPECT_TRUE(skinSizeProblem(QStringLiteral("QLabel#a1, QLabel#a2 { color: red; }\n").repeated(500)).isEmpty());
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
