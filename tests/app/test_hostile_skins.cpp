// Skins as a stranger may hand them in, generated over every selector and
// sub-control the windows show, every size property and unit, and from the
// style-sheet grammar with pictures of every kind of file: each is
// refused in Chinese, or applied in another process, which neither crashes
// nor hangs: the main window under every skin taken, and every dialog of the
// menus under the skins at the limits and a seeded share of the others.

#include "ProcessRun.h"
#include "SkinWork.h"
#include "Commands.h"
#include "MenuDialogs.h"
#include "sheet/SheetFixture.h"

#include "shell/CommandRegistry.h"
#include "shell/PathFiles.h"
#include "shell/Skin.h"
#include "shell/SkinSizes.h"
#include "shell/Startup.h"
#include "shell/frmSkns.h"
#include "shell/frmLogin.h"
#include "shell/SkinVerdicts.h"
#include "sheet/SkinWindows.h"
#include "sheet/MenuTable.h"

#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressDialog>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <array>
#include <numeric>
#include <random>

#include <sqlite3.h>
#include <sys/stat.h>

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
    {"min-width", kSmallestScreenWidth, ""},  {"min-height", kSmallestScreenHeight, ""},
    {"max-width", kSkinMostExtent, ""},       {"max-height", kSkinMostExtent, ""},
    {"width", kSmallestScreenWidth, ""},      {"height", kSmallestScreenHeight, ""},
    {"icon-size", kSmallestScreenHeight, ""}, {"padding", kSkinMostSpacing, ""},
    {"margin", kSkinMostSpacing, ""},         {"border-width", kSkinMostSpacing, " border-style: solid;"},
    {"spacing", kSkinMostSpacing, ""},        {"font-size", kSkinMostFont, ""},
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
            // Qt reads these as lengths too.
            out.push_back(rule(selector, p, "\"100000000px\""));
            out.push_back(rule(selector, p, "url(100000000px)"));
            if (QByteArray(p.name) != "margin")
                out.push_back(rule(selector, p, "-1px"));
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
        if (QByteArray(p.name) == "margin") // how a handle reaches over its groove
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

// ---- Skins from the grammar ----

// The kinds of file a skin may name as a picture.
enum class Picture { Small, Huge, Fifo, Directory, Missing, NotAPicture };

struct PictureFiles {
    QString small, huge, fifo, directory, missing, notAPicture;
    explicit PictureFiles(const TempFolder &folder)
        : small(folder.file(u("小图.png"))), huge(folder.file(u("大图.png"))), fifo(folder.file(u("管道.png"))),
          directory(folder.file(u("目录.png"))), missing(folder.file(u("没有.png"))),
          notAPicture(folder.file(u("文字.png")))
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(small);
        QImage big(3000, 3000, QImage::Format_Mono);
        big.fill(0);
        big.save(huge);
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QDir().mkpath(directory);
        writeFile(notAPicture, "文字");
    }
};

struct Generated {
    QByteArray sheet;
    bool taken = true; // what the skin should come to
};

// Writes skins from the style-sheet grammar with a fixed seed: every widget
// class the windows use and *, sub-controls and pseudo-states; sizes as
// numbers, quoted, in url(), in each unit, negative and huge; colours good
// and bad; pictures of every kind of file; properties the program does not
// know. Each declaration knows whether it may be taken, so the skin knows.
std::vector<Generated> grammarSkins(const PictureFiles &files, int count)
{
    std::mt19937 random(74);
    const auto pick = [&](const auto &among) {
        return among[std::uniform_int_distribution<size_t>(0, std::size(among) - 1)(random)];
    };
    const char *const classes[] = {"*",           "QWidget",     "QDialog",           "QMainWindow", "QAbstractButton",
                                   "QPushButton", "QCheckBox",   "QRadioButton",      "QLabel",      "QLineEdit",
                                   "QComboBox",   "QSpinBox",    "QDoubleSpinBox",    "QDateEdit",   "QGroupBox",
                                   "QTabWidget",  "QTabBar",     "QListView",         "QListWidget", "QTreeView",
                                   "QTableView",  "QHeaderView", "QProgressBar",      "QTextEdit",   "QPlainTextEdit",
                                   "QMenuBar",    "QMenu",       "QToolBar",          "QStatusBar",  "QScrollBar",
                                   "QSlider",     "QToolButton", "QAbstractItemView", "QToolTip"};
    const char *const subControls[] = {
        "",        "",         "",         "::indicator", "::item",      "::tab",       "::pane",    "::section",
        "::chunk", "::handle", "::groove", "::title",     "::up-button", "::drop-down", "::add-line"};
    const char *const states[] = {"",       "",          ":hover",    ":checked", ":disabled",
                                  ":focus", ":selected", ":!enabled", ":pressed", ":horizontal"};
    struct Size {
        const char *name;
        double least, most;
    };
    const Size sizes[] = {{"min-width", 0, kSmallestScreenWidth},
                          {"min-height", 0, kSmallestScreenHeight},
                          {"max-width", 0, kSkinMostExtent},
                          {"max-height", 0, kSkinMostExtent},
                          {"width", 0, kSmallestScreenWidth},
                          {"height", 0, kSmallestScreenHeight},
                          {"icon-size", 0, kSmallestScreenHeight},
                          {"padding", 0, kSkinMostSpacing},
                          {"padding-left", 0, kSkinMostSpacing},
                          {"margin", -kSkinMostSpacing, kSkinMostSpacing},
                          {"margin-top", -kSkinMostSpacing, kSkinMostSpacing},
                          {"border-width", 0, kSkinMostSpacing},
                          {"spacing", 0, kSkinMostSpacing},
                          {"border-radius", 0, kSkinMostSpacing},
                          {"font-size", 0, kSkinMostFont}};
    const double numbers[] = {0, 1, 18, 18, 100, 2000, 2001, 100000000, -1, -5000};
    const char *const units[] = {"", "px", "pt", "em", "ex"};
    const char *const wraps[] = {"%1", "%1", "%1", "%1", "%1", "%1", "\"%1\"", "'%1'", "url(%1)", "url(\"%1\")"};
    const char *const goodColours[] = {"#1f2328",
                                       "red",
                                       "transparent",
                                       "rgb(1, 2, 3)",
                                       "rgba(10, 20, 30, 50%)",
                                       "palette(highlight)",
                                       "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff, stop:1 #eee)"};
    const char *const badColours[] = {"nosuch", "rgb(1, 2)", "#12", "\"red\"", "url(red)", "red !important"};
    const char *const colourNames[] = {"color", "background-color", "selection-background-color", "border-color",
                                       "gridline-color"};
    const char *const unknown[] = {"qproperty-minimumWidth: 100000000",    "qproperty-text: \"x\"",
                                   "-qt-background-role: highlight",       "lineedit-password-character: 9679",
                                   "messagebox-text-interaction-flags: 5", "border-image: url(x.png) 4 4 4 4"};
    const std::pair<Picture, const QString *> pictures[] = {{Picture::Small, &files.small},
                                                            {Picture::Small, &files.small},
                                                            {Picture::Huge, &files.huge},
                                                            {Picture::Fifo, &files.fifo},
                                                            {Picture::Directory, &files.directory},
                                                            {Picture::Missing, &files.missing},
                                                            {Picture::NotAPicture, &files.notAPicture}};
    const char *const pictureNames[] = {"background-image", "image", "background"};

    // A size and whether it may be taken: in a unit read here, not quoted,
    // within its limits (an em of at most the largest font, 100 px, as the
    // largest a good skin sets).
    const auto size = [&](Generated &g, QByteArray &text) {
        const Size s = pick(sizes);
        const char *unit = pick(units);
        const bool relative = QByteArray(unit) == "em" || QByteArray(unit) == "ex";
        const double n = relative ? pick(std::array{0.0, 1.0, 100000000.0, -1.0}) : pick(numbers);
        const QByteArray wrap = pick(wraps);
        const double px = QByteArray(unit) == "pt" ? n * 96 / 72 : n;
        // 1em is 16 to 100 px in a skin that sets no larger font.
        const bool fits = relative ? n == 0 || n == 1 || (n == -1 && s.least < 0) : px >= s.least && px <= s.most;
        if (wrap != "%1" || !fits)
            g.taken = false;
        text = QByteArray(s.name) + ": " + QByteArray(wrap).replace("%1", QByteArray::number(n, 'f', 0) + unit);
    };
    std::vector<Generated> out;
    for (int i = 0; i < count; ++i) {
        Generated g;
        const int rules = std::uniform_int_distribution(1, 3)(random);
        for (int r = 0; r < rules; ++r) {
            QByteArrayList selectors;
            for (int k = std::uniform_int_distribution(1, 2)(random); k > 0; --k)
                selectors << QByteArray(pick(classes)) + pick(subControls) + pick(states);
            QByteArrayList declarations;
            for (int k = std::uniform_int_distribution(1, 3)(random); k > 0; --k) {
                QByteArray d;
                switch (std::uniform_int_distribution(0, 9)(random)) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4: size(g, d); break;
                case 5:
                case 6:
                    if (std::uniform_int_distribution(0, 3)(random) == 0) {
                        d = QByteArray(pick(colourNames)) + ": " + pick(badColours);
                        g.taken = false;
                    } else {
                        d = QByteArray(pick(colourNames)) + ": " + pick(goodColours);
                    }
                    break;
                case 7:
                case 8: {
                    const auto [kind, file] = pick(pictures);
                    d = QByteArray(pick(pictureNames)) + ": url(\"" + file->toUtf8() + "\")";
                    if (kind != Picture::Small)
                        g.taken = false;
                    break;
                }
                default: d = pick(unknown); g.taken = false;
                }
                declarations << d;
            }
            g.sheet += selectors.join(", ") + " { " + declarations.join("; ") + "; }\n";
        }
        out.push_back(g);
    }
    return out;
}

// The dialogs opened under every skin taken, after the main window; the
// skins in the share below open every dialog of the menus.
const char *const kCommands[] = {"mnu_SinScoreBaoSong", "mnu_Score", "mnu_TeJiaoXue", "mnu_SysSet",
                                 "mnu_TestCanShuAndZhuoYi"};
// Grammar skins, of those taken, that open every dialog besides the skins
// at the limits.
constexpr int kEveryDialogShare = 6;

// Runs a command and leaves every dialog it shows; false when it showed
// nothing at all (no window, no message, no file dialog).
bool runAndLeave(const QString &command, const UiRecorder &ui)
{
    const size_t asked = ui.messages.size() + ui.fileRequests.size() + ui.folderRequests.size() + ui.prompts.size();
    bool shown = false;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        shown = true;
        w->grab(); // painted once under the skin
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    t.start(20);
    EXPECT_TRUE(runCommand(command)) << command.toStdString() << " is not registered";
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != frmmain::instance() && top->isVisible()) {
            shown = true;
            top->grab();
            top->close();
        }
    QApplication::processEvents();
    return shown || ui.messages.size() + ui.fileRequests.size() + ui.folderRequests.size() + ui.prompts.size() > asked;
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
    const PictureFiles pictures(folder);
    // Once, so that what Qt loads on its first use is not counted below.
    ASSERT_EQ(readSkinFile(save("QLabel { background-image: url(\"" + pictures.small.toUtf8() + "\"); }"), nullptr),
              QString());
    // A refusal comes in Chinese, naming the file, from the file alone: read
    // once with at most a picture's head, and no window laid out for it
    // (the parse check polishes one widget).
    const auto refused = [&](const QString &path, const QByteArray &sheet) {
        QString why;
        const SkinWork work = workOf([&] { why = readSkinFile(path, nullptr); });
        EXPECT_LE(work.polished, 1) << sheet.left(200).toStdString();
        EXPECT_LT(work.bytes, sheet.size() + kSkinPictureHeadBytes) << sheet.left(200).toStdString();
        ASSERT_FALSE(why.isEmpty()) << sheet.left(200).toStdString();
        QString own = why;
        own.remove(quoted).remove(u("px、pt、em、ex")).remove(u("1 MB")).remove(u(" MB"));
        EXPECT_TRUE(why.startsWith(u("界面文件“") + path + u("”"))) << why.toStdString();
        EXPECT_FALSE(own.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << why.toStdString();
    };
    for (const QByteArray &sheet : refusedSkins())
        refused(save(sheet), sheet);

    // A line "path" opens the main window and a few dialogs, "path\t*"
    // every dialog of the menus. A width, height or icon size at its most on
    // every widget at once takes seconds to paint each dialog: those skins
    // open the few.
    QStringList accepted;
    for (const QByteArray &sheet : acceptedSkins()) {
        const QString path = save(sheet);
        EXPECT_EQ(readSkinFile(path, nullptr), QString()) << sheet.left(200).toStdString();
        const bool slow = sheet.contains("{ width:") || sheet.contains("{ height:") || sheet.contains("{ icon-size:");
        accepted << (slow ? path : path + u("\t*"));
    }
    int taken = 0, grammarRefused = 0;
    for (const Generated &g : grammarSkins(pictures, 300)) {
        const QString path = save(g.sheet);
        if (g.taken) {
            EXPECT_EQ(readSkinFile(path, nullptr), QString()) << g.sheet.toStdString();
            accepted << path;
            ++taken;
        } else {
            refused(path, g.sheet);
            ++grammarRefused;
        }
    }
    // The generator reaches both ends.
    EXPECT_GE(taken, 25);
    EXPECT_GE(grammarRefused, 100);
    // A seeded share of the grammar's skins opens every dialog too.
    std::mt19937 random(74);
    const qsizetype grammarFrom = qsizetype(acceptedSkins().size());
    std::vector<qsizetype> order(size_t(accepted.size() - grammarFrom));
    std::iota(order.begin(), order.end(), grammarFrom);
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i = 0; i < order.size() && i < size_t(kEveryDialogShare); ++i)
        accepted[order[i]] += u("\t*");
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
    // A frozen window writes nothing more however long it is given; a busy
    // machine only writes later.
    while (child.state() != QProcess::NotRunning) {
        if (!waitForOutput(child) && child.state() != QProcess::NotRunning) {
            child.kill();
            waitToEnd(child);
            FAIL() << "froze under " << current.toStdString() << ": "
                   << readFile(current.section(QLatin1Char(' '), 0, 0)).left(300).toStdString();
        }
        output += QString::fromUtf8(child.readAllStandardOutput());
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(u("skin ")))
                current = line.mid(5);
            else if (line.startsWith(u("dialog ")))
                current = current.section(QLatin1Char(' '), 0, 0) + u(" ") + line.mid(7);
    }
    waitToEnd(child);
    output += QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit)
        << "crashed under " << current.toStdString() << ": "
        << readFile(current.section(QLatin1Char(' '), 0, 0)).left(300).toStdString();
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
    // Items that act on the main window's grid and show nothing are left out.
    const QStringList dialogs = windowItems();
    int opened = 0;
    for (const QString &line : QString::fromUtf8(readFile(listFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString path = line.section(QLatin1Char('\t'), 0, 0);
        printf("skin %s\n", path.toUtf8().constData());
        fflush(stdout);
        QElapsedTimer clock;
        clock.start();
        QString why;
        ASSERT_TRUE(SkinStart(path, &why)) << why.toStdString();
        QStringList commands;
        for (const char *command : kCommands)
            commands << QString::fromLatin1(command);
        if (line.endsWith(u("\t*")))
            commands = dialogs;
        {
            frmmain main;
            main.show();
            QApplication::processEvents();
            main.grab();
            for (const QString &command : commands) {
                printf("dialog %s\n", command.toUtf8().constData());
                fflush(stdout);
                EXPECT_TRUE(runAndLeave(command, ui))
                    << command.toStdString() << " opened nothing under " << path.toStdString();
            }
            main.markUnloaded();
        }
        applyPlainLook();
        printf("opened %d (%lld ms)\n", ++opened, clock.elapsed());
        fflush(stdout);
    }
}

// ---- Skins that keep every window on the screen ----

namespace {

// The school's database, its main window shown and every command
// registered, as when the user opens 界面皮肤 from the menu.
struct SkinsThatFit : SheetFixture {
    UiRecorder ui{UiRecorder::Strict};
    std::unique_ptr<frmmain> main;
    int judged = 0; // times every window was measured
    WindowFit lastFit;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerAllCommands();
        installWindowFitCheck([this](const QSize &area, const QSize &decoration, const QString &sheet) {
            ++judged;
            lastFit = windowsOffScreen(area, decoration, sheet);
            return lastFit;
        });
        applyPlainLook();
        main = std::make_unique<frmmain>();
        main->show();
        // At a class's scores, as a user is.
        ASSERT_TRUE(main->choose(main->cmbgrade, u("初一年")));
        ASSERT_TRUE(main->choose(main->cmbTesttype, u("期末考")));
        ASSERT_TRUE(main->choose(main->cmbcls, u("1班")));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        installWindowFitCheck(windowsOffScreen);
        applyPlainLook();
        main->markUnloaded();
        main.reset();
        SheetFixture::TearDown();
    }
    QString remembered()
    {
        QString full, name;
        getSknPath(full, name);
        return full + u'|' + name;
    }
    // Chooses the skin of that name in the dialog and applies it, as the
    // user does; returns how long it took.
    qint64 apply(frmSkns &dialog, const QString &name)
    {
        dialog.fillSkins(name);
        dialog.sknFile->setCurrentItem(dialog.sknFile->findItems(name, Qt::MatchExactly).value(0));
        QElapsedTimer clock;
        clock.start();
        dialog.CmdOK_Click();
        return clock.elapsed();
    }
    static QByteArray programSkin(const QString &name)
    {
        return readFile(QDir(QStringLiteral(TALLYRA_SKIN_DIR)).filePath(name));
    }
};

// The screen named in a refusal: the one the tests run on, at least 1366 × 768.
QString screenNamed()
{
    const QSize area = skinScreenArea();
    EXPECT_GE(area.width(), 1366);
    EXPECT_GE(area.height(), 768);
    return u("，超出了屏幕（%1×%2像素）").arg(area.width()).arg(area.height());
}

} // namespace

// A skin is taken only when the main window and every dialog of the menus
// fit the smallest screen under it; otherwise the user learns the skin, the
// window and its size, and the look and what is remembered stay as they were.
TEST_F(SkinsThatFit, ASkinUnderWhichAWindowOutgrowsTheScreenIsRefused)
{
    const QByteArray good = programSkin(u("青瓷.qss"));
    ASSERT_FALSE(good.isEmpty());
    writeFile(folder.file(u("青瓷.qss")), good);
    // What the platform puts around a window shown; an allowance where none.
    const QSize decoration = windowDecoration();
    const QSize area = skinScreenArea();
    const struct {
        const char *name;
        QByteArray sheet;
        QString why; // after "界面文件“…”"; empty: taken
    } cases[] = {
        // Refused by its values alone, before any window is built.
        {"大字.qss", "* { font-size: 20em; }", u("中“*”的“font-size: 20em”超出了窗口能显示的大小（不能超过100像素）")},
        {"大控件.qss", "* { min-width: 2000px; min-height: 2000px; }",
         u("中“*”的“min-width: 2000px”超出了窗口能显示的大小（不能超过1366像素）")},
        {"高控件.qss", "QPushButton { min-height: 769px; }",
         u("中“QPushButton”的“min-height: 769px”超出了窗口能显示的大小（不能超过768像素）")},
        // Within the limits for one widget, too large for the windows.
        {"宽复选框.qss", "QCheckBox { min-width: 1300px; }", u("应用后“")},
        {"高按钮.qss", "QPushButton { min-height: 400px; }", u("应用后“")},
        {"高工具栏.qss", "QToolBar { min-height: 760px; }", u("应用后主窗口至少有")},
        {"字体.qss", "* { font-size: 100px; }", u("应用后")},
        // A dialog as large as the screen: its frame is larger.
        {"满屏.qss", "QDialog { min-width: 1366px; min-height: 768px; }", u("应用后“")},
        // The frame of the widest a dialog may be, and one pixel more (the
        // heights: test_skinwindows, on a screen of 768).
        {"最大对话框.qss",
         u("QDialog { min-width: %1px; min-height: %2px; }")
             .arg(area.width() - decoration.width())
             .arg(std::min(area.height() - decoration.height(), kSmallestScreenHeight))
             .toUtf8(),
         QString()},
        {"宽一点.qss", u("QDialog { min-width: %1px; }").arg(area.width() - decoration.width() + 1).toUtf8(),
         u("应用后“")},
    };
    frmSkns dialog;
    apply(dialog, u("青瓷.qss"));
    ASSERT_EQ(ui.texts(), QStringList());
    const QString look = qApp->styleSheet();
    ASSERT_EQ(look, QString::fromUtf8(good));
    const QString kept = remembered();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(u(c.name));
        writeFile(path, c.sheet);
        ui.messages.clear();
        apply(dialog, u(c.name));
        if (c.why.isEmpty()) {
            EXPECT_EQ(ui.texts(), QStringList());
            EXPECT_EQ(appliedSkinFile(), path);
            EXPECT_EQ(remembered(), path + u'|' + u(c.name));
            apply(dialog, u("青瓷.qss"));
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString shown = ui.last();
        EXPECT_TRUE(shown.startsWith(u("界面文件“%1”").arg(path) + c.why)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(u("，没有应用。"))) << shown.toStdString();
        if (c.why.startsWith(u("应用后"))) {
            // The window and the size its frame would have had.
            const QRegularExpressionMatch size =
                QRegularExpression(u("窗口至少有(\\d+)×(\\d+)像素") + screenNamed() + u("，没有应用。$")).match(shown);
            ASSERT_TRUE(size.hasMatch()) << shown.toStdString();
            EXPECT_TRUE(size.captured(1).toInt() > skinScreenArea().width()
                        || size.captured(2).toInt() > skinScreenArea().height())
                << shown.toStdString();
        }
        EXPECT_EQ(qApp->styleSheet(), look);
        EXPECT_EQ(remembered(), kept);
        EXPECT_EQ(appliedSkinFile(), folder.file(u("青瓷.qss")));
        const QSize least = main->minimumSize().expandedTo(main->minimumSizeHint());
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 768);
    }
}

// Lays a window out the moment its look changes, and answers a window grown
// past the screen later, as a window system does: no longer maximized, at -1,-1.
struct EagerWindowSystem : QObject {
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(object);
        if (event->type() == QEvent::StyleChange && w->layout())
            w->layout()->activate();
        if (event->type() == QEvent::Resize && w->isMaximized() && !QRect(QPoint(), skinScreenArea()).contains(w->rect()))
            QTimer::singleShot(0, w, [w] { w->setWindowState(Qt::WindowNoState), w->move(-1, -1); });
        return false;
    }
};

// A skin refused for the main window (through the menu's dialog) leaves it as it was.
TEST_F(SkinsThatFit, ARefusedSkinPutsTheMainWindowBackAsItWas)
{
    writeFile(folder.file(u("高工具栏.qss")), "QToolBar { min-height: 760px; }");
    EagerWindowSystem windowSystem;
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized);
        main->markUnloaded();
        main = std::make_unique<frmmain>();
        maximized ? main->showMaximized() : main->show();
        QApplication::processEvents();
        main->installEventFilter(&windowSystem);
        const QRect geometry = main->geometry(), normal = main->normalGeometry();
        const Qt::WindowStates state = main->windowState();
        ui.messages.clear();
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmSkns *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->fillSkins(u("高工具栏.qss"));
            dialog->CmdOK->click();
            QApplication::processEvents();
            dialog->reject();
        });
        runCommand(u("mnu_Skn"));
        QApplication::processEvents();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.last().contains(u("应用后主窗口至少有"))) << ui.last().toStdString();
        EXPECT_EQ(main->windowState(), state);
        EXPECT_EQ(main->windowHandle()->windowStates(), state & ~Qt::WindowActive);
        EXPECT_EQ(main->geometry(), geometry);
        EXPECT_EQ(main->normalGeometry(), normal);
    }
}

// Our own skins are taken, each judged once by every window of the menus,
// and every dialog is left closed: nothing was shown to the user, nothing
// asked. Applied again, a skin is not judged again.
TEST_F(SkinsThatFit, OurSkinsAreTakenAndTheWindowsOpenedToMeasureThemAreGone)
{
    frmSkns dialog;
    int n = 0;
    for (const QString &name : {u("tallyra.qss"), u("秋香.qss"), u("青瓷.qss")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray sheet = programSkin(name);
        ASSERT_FALSE(sheet.isEmpty());
        writeFile(folder.file(name), sheet);
        lastFit = {};
        apply(dialog, name);
        EXPECT_EQ(judged, ++n);
        EXPECT_EQ(lastFit.unbuilt, QStringList());
        EXPECT_EQ(lastFit.windows, 1 + windowItems().size());
        EXPECT_EQ(ui.texts(), QStringList());
        EXPECT_EQ(remembered(), folder.file(name) + u'|' + name);
        EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
    }
    apply(dialog, u("秋香.qss"));
    EXPECT_EQ(judged, n);
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(programSkin(u("秋香.qss"))));
    QApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != main.get() && top != &dialog) {
            EXPECT_FALSE(top->isVisible()) << top->metaObject()->className() << " " << top->windowTitle().toStdString();
        }
}

// An import is judged the same way before it reaches the program folder.
TEST_F(SkinsThatFit, ASkinTooLargeForTheWindowsIsNotImported)
{
    TempFolder elsewhere;
    const QString chosen = elsewhere.file(u("宽复选框.qss"));
    writeFile(chosen, "QDialog { min-width: 1366px; min-height: 700px; }");
    // The dialog on the screen grows under the skin judged; it comes back.
    frmSkns dialog;
    dialog.show();
    QApplication::processEvents();
    const QRect before = dialog.geometry();
    ui.files = {chosen};
    dialog.CmdImport_Click();
    EXPECT_EQ(dialog.geometry(), before);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().startsWith(u("界面文件“%1”应用后“").arg(chosen))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().endsWith(screenNamed() + u("，没有导入。"))) << ui.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("宽复选框.qss"))));
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(remembered(), u("|"));
}

// Starts the program's way: the remembered skin applied, and given way to
// the default before any window shows when it is refused.
void startWith(UiRecorder &ui, const QString &defaultSkin)
{
    ui.messages.clear();
    ASSERT_TRUE(SkinStart(startupSkinFile()));
    keepStartupSkinOnScreen(defaultSkin);
}

// A window no menu opens (the login at every start, the file dialogs, the
// progress dialog) grown past the screen by a skin that reached it as a
// start does: the window is held to the screen as it shows, whatever its
// class, the user is told, and the next start gives way to the default.
TEST_F(SkinsThatFit, AnyWindowAGrownSkinShowsIsHeldToTheScreenAndTheSkinRefusedForTheNextStart)
{
    const QByteArray fallback = programSkin(u("tallyra.qss"));
    writeFile(folder.file(defaultSkinName()), fallback);
    const QSize area = skinScreenArea();
    const struct {
        const char *name;
        const char *sheet;
        std::function<QWidget *()> make;
        QString title;
    } cases[] = {
        {"登录.qss", "frmLogin { min-width: 1366px; min-height: 760px; }", [] { return new frmLogin; },
         u("登录系统")},
        {"文件.qss", "QFileDialog { min-width: 1366px; }",
         [] {
             auto *d = new QFileDialog(nullptr, u("打开"));
             d->setOption(QFileDialog::DontUseNativeDialog);
             return d;
         },
         u("打开")},
        {"进度.qss", "QProgressDialog { min-width: 1366px; }",
         [] {
             auto *d = new QProgressDialog(u("正在计算…"), QString(), 0, 10);
             d->setWindowTitle(u("进度"));
             return d;
         },
         u("进度")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(u(c.name));
        writeFile(path, c.sheet);
        saveSknPath(path, u(c.name));
        startWith(ui, folder.file(defaultSkinName()));
        ASSERT_EQ(ui.texts(), QStringList());
        ASSERT_EQ(appliedSkinFile(), path);

        std::unique_ptr<QWidget> window(c.make());
        window->show();
        QApplication::processEvents();
        const QSize frame = window->size() + windowDecoration();

        EXPECT_LE(frame.width(), area.width());
        EXPECT_LE(frame.height(), area.height());
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString told = ui.last();
        EXPECT_TRUE(told.startsWith(u("界面文件“%1”应用后“%2”窗口至少有").arg(path, c.title))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(screenNamed() + u("，下次启动时不再使用它。"))) << told.toStdString();
        window.reset();

        // The next start: the default skin, and the same refusal named.
        startWith(ui, folder.file(defaultSkinName()));
        EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(fallback));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.last(), told.left(told.indexOf(u("，下次启动时"))) + u("，这次改用默认界面。"));
        // What is remembered stays.
        EXPECT_EQ(remembered(), path + u'|' + u(c.name));
        // Chosen in 界面皮肤, it is refused without judging its windows.
        frmSkns dialog;
        ui.messages.clear();
        const int judgedBefore = judged;
        apply(dialog, u(c.name));
        EXPECT_EQ(judged, judgedBefore);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.last().endsWith(u("，没有应用。"))) << ui.last().toStdString();
    }
}

// A window held to the screen promises the next start only what the
// refusal kept in the program folder can keep.
TEST_F(SkinsThatFit, AHeldWindowPromisesTheNextStartOnlyWhenTheRefusalIsKept)
{
    const QString path = folder.file(u("宽.qss"));
    writeFile(path, "QProgressDialog { min-width: 1366px; }");
    saveSknPath(path, u("宽.qss"));
    writeFile(folder.file(defaultSkinName()), programSkin(u("tallyra.qss")));
    startWith(ui, folder.file(defaultSkinName()));
    ASSERT_EQ(appliedSkinFile(), path);
    // A folder where the file should be: no user, root included, writes it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(skinVerdictFileName()));
    ui.messages.clear();
    {
        QProgressDialog progress(u("正在计算…"), QString(), 0, 10);
        progress.setWindowTitle(u("进度"));
        progress.show();
        QApplication::processEvents();
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.last().contains(u("下次启动时不再使用它"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("SkinVerdicts.Sys”无法写入"))) << ui.last().toStdString();
}

// A verdict kept can only refuse: a skin is judged again when a picture it
// names is replaced, and a line written into the verdicts' file by hand
// takes no skin that its windows refuse. A skin taken is not judged again in
// the same run, and a start does not judge a skin nobody refused.
TEST_F(SkinsThatFit, AKeptVerdictOnlyEverRefusesMore)
{
    const QSize area = skinScreenArea();
    const QString picture = folder.file(u("勾.png"));
    const auto paint = [&](int width) {
        QImage image(width, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(picture));
    };
    paint(16);
    const QByteArray pictured = "QCheckBox::indicator { image: url(\"" + picture.toUtf8() + "\"); }";
    writeFile(folder.file(u("勾选.qss")), pictured);
    frmSkns dialog;
    apply(dialog, u("勾选.qss"));
    ASSERT_EQ(ui.texts(), QStringList());
    const int afterFirst = judged;
    apply(dialog, u("勾选.qss"));
    EXPECT_EQ(judged, afterFirst);
    writeFile(folder.file(u("青瓷.qss")), programSkin(u("青瓷.qss")));
    apply(dialog, u("青瓷.qss"));
    ASSERT_EQ(ui.texts(), QStringList());
    const int beforeReplaced = judged;

    // The same name, a picture as wide as a skin may name: the check boxes
    // grow past the screen.
    paint(1900);
    apply(dialog, u("勾选.qss"));
    EXPECT_EQ(judged, beforeReplaced + 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().startsWith(u("界面文件“%1”应用后").arg(folder.file(u("勾选.qss")))))
        << ui.last().toStdString();
    EXPECT_EQ(appliedSkinFile(), folder.file(u("青瓷.qss")));

    // Lines that would take a skin whose dialogs are too wide, as a hand
    // may write them: an empty verdict, blanks, the skin's own key.
    const QByteArray tooWide = "QCheckBox { min-width: 1300px; }";
    const QString path = folder.file(u("宽复选框.qss"));
    writeFile(path, tooWide);
    const QByteArray key = skinVerdictKey(QString::fromUtf8(tooWide), area).toUtf8().toPercentEncoding();
    const QByteArray line = QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding() + '\t' + key + '\t';
    for (const QByteArray &forged : {line + "\n", line + "%20%20\n", line + "\n" + line + "\n"}) {
        SCOPED_TRACE(forged.toStdString());
        writeFile(folder.file(skinVerdictFileName()), forged);
        ui.messages.clear();
        const int before = judged;
        apply(dialog, u("宽复选框.qss"));
        EXPECT_EQ(judged, before + 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.last().startsWith(u("界面文件“%1”应用后“").arg(path))) << ui.last().toStdString();
        EXPECT_NE(appliedSkinFile(), path);
        // Only the refusal is in the file now.
        EXPECT_FALSE(readFile(folder.file(skinVerdictFileName())).contains(line + "\n"));
    }

    // Our skin, taken, is applied at the next start without judging a window.
    ui.messages.clear();
    apply(dialog, u("青瓷.qss"));
    ASSERT_EQ(ui.texts(), QStringList());
    const int before = judged;
    startWith(ui, folder.file(defaultSkinName()));
    EXPECT_EQ(judged, before);
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(appliedSkinFile(), folder.file(u("青瓷.qss")));
}

// 界面皮肤 on the screen keeps its own size through a skin refused, by its
// windows, by a verdict kept or as too complex by its text.
TEST_F(SkinsThatFit, TheSkinDialogKeepsItsSizeThroughARefusedSkin)
{
    // Rules on every widget, each of many declarations: more than a minute
    // to apply to every window, refused before it is applied.
    const QString declarations = u("color: #1f2328; padding: 2px 4px; margin: 1px; border: 1px solid rgb(1, 2, 3); "
                                   "min-width: 10px; font: bold 9pt \"宋体\"; ")
                                     .repeated(7);
    QString large;
    for (int i = 0; i < 300; ++i)
        large += u("*, QWidget#w%1:hover, QCheckBox::indicator:checked { %2}\n").arg(i).arg(declarations);
    writeFile(folder.file(u("繁复.qss")), large.toUtf8());
    writeFile(folder.file(u("高按钮.qss")), "QPushButton { min-height: 400px; }");
    frmSkns dialog;
    dialog.show();
    QApplication::processEvents();
    const QSize size = dialog.size();
    const QSize least = dialog.minimumSize();
    const struct {
        const char *name;
        QString why; // after the file's name
    } cases[] = {
        {"高按钮.qss", u("应用后“")},
        {"高按钮.qss", u("应用后“")}, // the refusal kept
        {"繁复.qss", u("太复杂：选择器上的声明共37800项")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        QElapsedTimer clock;
        clock.start();
        apply(dialog, u(c.name));
        QApplication::processEvents();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.last().startsWith(u("界面文件“%1”").arg(folder.file(u(c.name))) + c.why))
            << ui.last().toStdString();
        EXPECT_EQ(dialog.size(), size);
        // Not grown; Qt leaves a widget a skin gave a min-width without the
        // least size its code gave it.
        EXPECT_LE(dialog.minimumSize().width(), least.width());
        EXPECT_LE(dialog.minimumSize().height(), least.height());
        EXPECT_EQ(qApp->styleSheet(), QString());
    }
}

// Measuring every dialog reads no row of the school's file and writes
// nothing to it, however large the school: the dialogs read a database
// made for the purpose. The main window reads its rows again afterwards.
TEST_F(SkinsThatFit, EveryDialogIsBuiltWithoutReadingARowOfTheSchool)
{
    struct RowCount {
        qint64 rows = 0;
        QStringList statements;
    } count;
    sqlite3 *school = gDB.handle();
    // A row of any statement but the reading of the file's tables and
    // columns (the school's schema is the database's for the dialogs).
    sqlite3_trace_v2(
        school, SQLITE_TRACE_ROW,
        [](unsigned, void *context, void *statement, void *) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).simplified();
            if (sql.startsWith(u("PRAGMA"), Qt::CaseInsensitive) || sql.contains(u("sqlite_master")))
                return 0;
            auto *c = static_cast<RowCount *>(context);
            ++c->rows;
            c->statements << sql;
            return 0;
        },
        &count);
    const qint64 written = gDB.totalChanges();
    const QByteArray before = readFile(dbPath);
    writeFile(folder.file(u("青瓷.qss")), programSkin(u("青瓷.qss")));
    const WindowFit fit =
        windowsOffScreen(skinScreenArea(), windowDecoration(), QString::fromUtf8(programSkin(u("青瓷.qss"))));
    sqlite3_trace_v2(school, 0, nullptr, nullptr);

    EXPECT_EQ(fit.problem, QString());
    EXPECT_EQ(fit.unbuilt, QStringList());
    EXPECT_EQ(fit.windows, 1 + windowItems().size());
    EXPECT_EQ(count.rows, 0) << count.statements.join(u'\n').toStdString();
    EXPECT_EQ(gDB.totalChanges(), written);
    EXPECT_EQ(readFile(dbPath), before);
    EXPECT_EQ(gDB.handle(), school);
    // The main window's grid reads from the school's file again.
    QApplication::processEvents();
    EXPECT_TRUE(main->updatesEnabled());
    EXPECT_NO_THROW(main->grab());
}
