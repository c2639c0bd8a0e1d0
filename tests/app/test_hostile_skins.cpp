// Skins as a stranger may hand them in, generated over every selector and
// sub-control the windows show, every size property and unit: each is
// refused in Chinese, or applied with the main window and a set of dialogs
// opening and closing in another process, which neither crashes nor hangs.

#include "Commands.h"
#include "sheet/SheetFixture.h"

#include "shell/CommandRegistry.h"
#include "shell/Skin.h"
#include "shell/SkinSizes.h"

#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

const char *const kSelectors[] = {
    "*",                  "QWidget",           "QDialog",          "QMainWindow",         "QCheckBox",
    "QCheckBox::indicator", "QRadioButton",    "QRadioButton::indicator", "QGroupBox",    "QGroupBox::title",
    "QTabWidget::pane",   "QTabBar::tab",      "QSpinBox",         "QSpinBox::up-button", "QListView",
    "QListView::item",    "QTreeView",         "QTreeView::item",  "QHeaderView::section", "QTableView",
    "QProgressBar",       "QProgressBar::chunk", "QTextEdit",      "QPlainTextEdit",      "QDateEdit",
    "QSlider::handle",    "QSlider::groove",   "QComboBox",        "QComboBox::drop-down", "QLineEdit",
    "QPushButton",        "QLabel",            "QMenuBar::item",   "QMenu::item",         "QToolBar",
    "QStatusBar",         "QScrollBar",        "QScrollBar::handle", "QToolButton",
};

struct Property {
    const char *name;
    int most;
    const char *extra; // what makes the size show
};
const Property kProperties[] = {
    {"min-width", kSkinMostExtent, ""},   {"min-height", kSkinMostExtent, ""},
    {"max-width", kSkinMostExtent, ""},   {"max-height", kSkinMostExtent, ""},
    {"width", kSkinMostExtent, ""},       {"height", kSkinMostExtent, ""},
    {"icon-size", kSkinMostExtent, ""},   {"padding", kSkinMostSpacing, ""},
    {"margin", kSkinMostSpacing, ""},     {"border-width", kSkinMostSpacing, " border-style: solid;"},
    {"spacing", kSkinMostSpacing, ""},    {"font-size", kSkinMostFont, ""},
};

QByteArray rule(const QByteArray &selectors, const Property &p, const QByteArray &value)
{
    return selectors + " { " + p.name + ": " + value + ";" + p.extra + " }\n";
}

// Skins past the limits: on each selector, each property, in each unit.
std::vector<QByteArray> refusedSkins()
{
    std::vector<QByteArray> out;
    for (const char *selector : kSelectors)
        for (const Property &p : kProperties) {
            const QByteArray over = QByteArray::number(p.most + 1);
            out.push_back(rule(selector, p, "100000000px"));
            out.push_back(rule(selector, p, "-100000000px"));
            out.push_back(rule(selector, p, over + "px"));
            out.push_back(rule(selector, p, over));
            out.push_back(rule(selector, p, QByteArray::number(p.most * 3 / 4 + 1) + "pt"));
            if (p.most != kSkinMostFont) {
                out.push_back(rule(selector, p, QByteArray::number(p.most / 16 + 1) + "em"));
                out.push_back(rule(selector, p, QByteArray::number(p.most / 16 + 1) + "ex"));
            }
            out.push_back(rule(selector, p, "1e8px"));
        }
    out.push_back("QWidget{border-width: 1000px}");
    out.push_back("QLabel { font-size: 100px; } QCheckBox { padding: 2em; }");
    QByteArray many;
    for (int i = 0; i <= kSkinMostSelectors; ++i)
        many += "QLabel#l" + QByteArray::number(i) + " { color: #102030; }\n";
    out.push_back(many);
    return out;
}

// Skins at the limits: each property at its most on every selector at once.
std::vector<QByteArray> acceptedSkins()
{
    QByteArrayList all;
    for (const char *selector : kSelectors)
        all << selector;
    const QByteArray selectors = all.join(", ");
    std::vector<QByteArray> out;
    for (const Property &p : kProperties) {
        out.push_back(rule(selectors, p, QByteArray::number(p.most) + "px"));
        if (p.most == kSkinMostSpacing)
            out.push_back(rule(selectors, p, "-" + QByteArray::number(p.most) + "px"));
    }
    out.push_back(rule(selectors, kProperties[7], QByteArray::number(kSkinMostSpacing / 16) + "em"));
    out.push_back(rule(selectors, kProperties[11], QByteArray::number(kSkinMostFont * 3 / 4) + "pt"));
    QByteArray many;
    for (int i = 0; i < kSkinMostSelectors / 2; ++i)
        many += "QCheckBox#c" + QByteArray::number(i) + ":hover, QLabel#l" + QByteArray::number(i) + " { color: #102030; }\n";
    out.push_back(many);
    return out;
}

// The windows opened under each skin: the main window, then these.
const char *const kCommands[] = {"mnu_SinScoreBaoSong", "mnu_Score", "mnu_TeJiaoXue", "mnu_SysSet",
                                 "mnu_TestCanShuAndZhuoYi"};

// Runs a command and leaves every dialog it shows.
void runAndLeave(const QString &command)
{
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        w->grab(); // painted once under the skin
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    t.start(20);
    runCommand(command);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != frmmain::instance() && top->isVisible())
            top->close();
    QApplication::processEvents();
}

struct SkinWindows : SheetFixture {};

} // namespace

TEST(HostileSkins, EachIsRefusedInChineseOrOpensTheWindows)
{
    qtApp();
    TempFolder folder;
    int n = 0;
    const auto save = [&](const QByteArray &sheet) {
        const QString path = folder.file(u("皮肤%1.qss").arg(++n));
        writeFile(path, sheet);
        return path;
    };
    // The text of a refusal apart from the file name and what it quotes of
    // the file, and the units it names.
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
    for (const QByteArray &sheet : refusedSkins()) {
        const QString path = save(sheet);
        const QString why = readSkinFile(path, nullptr);
        ASSERT_FALSE(why.isEmpty()) << sheet.left(200).toStdString();
        QString own = why;
        own.remove(quoted).remove(u("px、pt、em、ex")).remove(u("1 MB"));
        EXPECT_TRUE(why.startsWith(u("界面文件“") + path + u("”"))) << why.toStdString();
        EXPECT_FALSE(own.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << why.toStdString();
    }

    QStringList accepted;
    for (const QByteArray &sheet : acceptedSkins()) {
        const QString path = save(sheet);
        EXPECT_EQ(readSkinFile(path, nullptr), QString()) << sheet.left(200).toStdString();
        accepted << path;
    }
    const QString listFile = folder.file(u("skins.txt"));
    writeFile(listFile, accepted.join(QLatin1Char('\n')).toUtf8());

    // Another process opens the windows under each skin in turn and says
    // which it starts; a crash or a skin that takes too long names it.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u("TALLYRA_SKINS_TO_OPEN"), listFile);
    env.insert(u("QT_QPA_PLATFORM"), u("offscreen"));
    env.remove(u("GTEST_TOTAL_SHARDS"));
    env.remove(u("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {u("--gtest_filter=SkinWindows.OpenUnderEachSkin")});
    ASSERT_TRUE(child.waitForStarted());
    QString current = u("(start)");
    QString output;
    // Generous for a loaded machine; a frozen window takes far longer.
    constexpr int kMostPerSkinMs = 120000;
    while (child.state() != QProcess::NotRunning) {
        if (!child.waitForReadyRead(kMostPerSkinMs) && child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
            FAIL() << "froze under " << current.toStdString() << ": " << readFile(current).left(300).toStdString();
        }
        output += QString::fromUtf8(child.readAllStandardOutput());
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(u("skin ")))
                current = line.mid(5);
    }
    child.waitForFinished();
    output += QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "crashed under " << current.toStdString() << ": "
                                                        << readFile(current).left(300).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.right(2000).toStdString();
    EXPECT_TRUE(output.contains(u("opened %1").arg(accepted.size()))) << output.right(2000).toStdString();
}

// The other process of the test above; skipped when run on its own.
TEST_F(SkinWindows, OpenUnderEachSkin)
{
    const QString listFile = qEnvironmentVariable("TALLYRA_SKINS_TO_OPEN");
    if (listFile.isEmpty())
        GTEST_SKIP() << "run by HostileSkins.EachIsRefusedInChineseOrOpensTheWindows";
    registerAllCommands();
    UiRecorder ui;
    int opened = 0;
    for (const QString &path : QString::fromUtf8(readFile(listFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        printf("skin %s\n", path.toUtf8().constData());
        fflush(stdout);
        QString why;
        ASSERT_TRUE(SkinStart(path, &why)) << why.toStdString();
        {
            frmmain main;
            main.show();
            QApplication::processEvents();
            main.grab();
            for (const char *command : kCommands)
                runAndLeave(QString::fromLatin1(command));
            main.markUnloaded();
        }
        applyPlainLook();
        printf("opened %d\n", ++opened);
        fflush(stdout);
    }
}
