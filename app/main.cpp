#include "Commands.h"
#include "db/Globals.h"
#include "platform/base/FailureText.h"
#include "platform/base/HugePages.h"
#include "platform/base/PaintingThreads.h"
#include "platform/canvas/PageExporter.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtDialogs.h"
#include "sheet/frmmain.h"
#include "shell/CommandRegistry.h"
#include "shell/ShellUi.h"
#include "shell/Skin.h"
#include "shell/Paths.h"
#include "shell/Startup.h"
#ifdef TALLYRA_HAS_SOUND
#include "platform/ui/SoundQt.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPushButton>
#include <QTimer>

#include <csignal>

namespace {

bool g_grabbed = false;

// TALLYRA_GRAB=file.png saves a picture of the window on top (the login
// dialog when rights are on, a dialog, otherwise the main window) and ends the
// program: a way to look at it on a machine without a screen.
// TALLYRA_GRAB_EXAM="grade/class" first confirms the login dialog as it
// stands (the built-in user without a password) and picks that grade and
// class in the main window. TALLYRA_GRAB_COMMAND=mnu_Skn then runs that
// menu command and takes the dialog it opens.
void grabNow(const QString &file)
{
    QWidget *shown = QApplication::activeModalWidget();
    // A dialog shown without waiting is the window on top too.
    if (!shown)
        shown = QApplication::activeWindow();
    if (!shown)
        shown = frmmain::instance();
    if (shown)
        shown->grab().save(file);
    g_grabbed = true;
    // Ends the modal dialog's loop as well as the main one.
    QCoreApplication::exit(0);
}

void pickAndGrab(const QString &file, const QStringList &exam)
{
    frmmain *window = frmmain::instance();
    if (window && !QApplication::activeModalWidget()) {
        window->choose(window->cmbgrade, exam[0]);
        window->choose(window->cmbcls, exam[1]);
    }
    QTimer::singleShot(300, [file] { grabNow(file); });
    const QString command = qEnvironmentVariable("TALLYRA_GRAB_COMMAND");
    if (!command.isEmpty())
        QTimer::singleShot(0, [command] { runCommand(command); });
}

void grabLater(const QString &file)
{
    const QStringList exam = qEnvironmentVariable("TALLYRA_GRAB_EXAM").split(QLatin1Char('/'));
    QTimer::singleShot(500, [file, exam] {
        if (exam.size() != 2) {
            grabNow(file);
            return;
        }
        if (QWidget *login = QApplication::activeModalWidget()) {
            for (QPushButton *b : login->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    QTimer::singleShot(0, b, &QPushButton::click);
        }
        QTimer::singleShot(500, [file, exam] { pickAndGrab(file, exam); });
    });
}

// The last net under every window: a failure no handler caught (a write the
// connection's rights guard refused behind a door that did not ask) is
// shown to the user instead of ending the program; the unit it broke off
// has been rolled back on its way here.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const AppError &e) {
            msgError(e.message());
        } catch (const std::exception &e) {
            msgError(QStringLiteral("操作没有完成：%1").arg(failureText(e)));
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A write past the file-size limit fails and is told, as a full disk is;
    // by default the signal would end the program halfway through a write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    restartWithHugePageHeap(argv);
    Application app(argc, argv);
    spareThePaintingThreads();
    // Set explicitly: the fallback font depends on the locale and can pick
    // Japanese glyph forms.
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // Qt's own dialogs (file dialogs, the input box) speak Chinese too.
    installChineseQtTexts();
    installQtUi();
#ifdef TALLYRA_HAS_SOUND
    installSoundOutput(std::make_shared<QtSoundOutput>());
#endif
    registerAllCommands();
    // Any window a skin grows past the screen is held to it as it shows.
    installStartupUi(showMainWindow);

    endProgramOnDesktopRequests();

    const QString grab = qEnvironmentVariable("TALLYRA_GRAB");
    if (!grab.isEmpty())
        grabLater(grab);

    // What the first report would pay on its own, paid while the user logs
    // in: shortly after the login window shows, on the thread that makes the
    // reports.
    QTimer::singleShot(300, [] { prepareFirstOutput(); });

    // A cancelled login ends the program without a window.
    const bool shown = Main();
    if (!shown)
        return 0;
    const int rc = g_grabbed ? 0 : app.exec();
    // The main window's close sequence closes the database; a window still
    // open (the grab) closes it here.
    if (frmmain *window = frmmain::instance())
        window->close();
    gDB.close();
    return rc;
}
