// A user's walk of every report dialog on a school file made outside the
// tests: each output button in turn, every file kept for reading later.
//   WALK_DB=school.mdb WALK_OUT=folder WALK_SUBJECTS=语文,数学 test_user_walk

#include "ReportDialogDriving.h"
#include "shell/RightsGuard.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTextStream>
#include <iostream>

namespace {

struct UserWalk : ReportMargins {
    // Read from the environment at each call; an unset variable gives an empty path.
    QString schoolTemplate() const override { return qEnvironmentVariable("WALK_DB"); }
};

// Makes a window title usable as one folder name. Each listed character becomes one underscore, so
// the length stays the same: "A (1/2)" becomes "A__1_2_".
QString safe(QString s)
{
    for (const QChar c : {u'/', u' ', u'(', u')', u'\n'})
        s.replace(c, u'_');
    return s;
}

} // namespace

// The run reports more than it judges: this body asserts only that the log opens, while page
// faults and refusals are written down and counted for a reader.
TEST_F(UserWalk, EveryButtonOfEveryDialog)
{
    const QString keep = qEnvironmentVariable("WALK_OUT");
    // Skipping empty parts makes an unset variable an empty list instead of a list holding one
    // empty name, and the empty list leaves the dialog's own choice of subjects standing.
    const QStringList subjects = qEnvironmentVariable("WALK_SUBJECTS").split(u',', Qt::SkipEmptyParts);
    QDir().mkpath(keep);
    QFile logFile(QDir(keep).filePath(u("walk.log")));
    ASSERT_TRUE(logFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream log(&logFile);
    std::string faults;
    int pagesShown = 0;
    // Takes the place of the preview window: the canvas is run here and its page count and faults
    // land in the two locals above, which the loop below resets before each preview and reads
    // after it.
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        pagesShown = pages.count();
        faults = pageFaults(pages);
    });
    // WALK_USER=name|rights: a teacher of limited rights opens the reports.
    if (const QString user = qEnvironmentVariable("WALK_USER"); !user.isEmpty()) {
        // Installed before the login, so that the guards follow this one too.
        installRightsGuardHooks();
        loginAs(user.section(u'|', 0, 0), user.section(u'|', 1));
        log << "user " << gstrUser << " rights " << gstrAuthority << " guards " << rightsGuardsActive() << "\n";
    }
    int n = 0, dialogs = 0, presses = 0, refused = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            const QString only = qEnvironmentVariable("WALK_ONLY");
            // A title matches in part, a command only whole. Returning leaves just this dialog,
            // which then counts nowhere and takes no folder number.
            if (!only.isEmpty() && !d.windowTitle().contains(only) && command != only)
                return;
            ++dialogs;
            chooseAsUser(d);
            if (!subjects.isEmpty())
                tick(d.lstSubs, subjects);
            // Settings off the defaults: orient=0|1 paper=NAME left= right= top= bottom= cols=
            for (const QString &kv : qEnvironmentVariable("WALK_SET").split(u';', Qt::SkipEmptyParts)) {
                // Cut at the first equals sign only: "left=20" gives "left" and "20", and a value
                // may hold further equals signs.
                const QString k = kv.section(u'=', 0, 0), v = kv.section(u'=', 1);
                if (k == u("orient"))
                    d.opt[v.toInt()]->click();
                else if (k == u("paper")) {
                    const int i = d.cmbZhiZhangType->findText(v, Qt::MatchContains);
                    d.cmbZhiZhangType->setCurrentIndex(i);
                    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it
                    // is sent by hand.
                    Q_EMIT d.cmbZhiZhangType->activated(i);
                } else if (k == u("left")) d.txtLeft->setText(v);
                else if (k == u("right")) d.txtRight->setText(v);
                else if (k == u("top")) d.txtTop->setText(v);
                else if (k == u("bottom")) d.txtBottom->setText(v);
                else if (k == u("cols") && d.columnsBox()) d.columnsBox()->setText(v);
            }
            // Read back from the dialog after the settings went in, so the log shows what it
            // really holds.
            log << "settings: paper " << d.cmbZhiZhangType->currentText() << " w " << d.txtWidth->text() << " h "
                << d.txtHeight->text() << " landscape " << d.opt[1]->isChecked() << " margins " << d.txtLeft->text()
                << "/" << d.txtRight->text() << "/" << d.txtTop->text() << "/" << d.txtBottom->text() << " cols "
                << (d.columnsBox() ? d.columnsBox()->text() : u("-")) << "\n";
            // The number keeps folders in walking order and apart when titles repeat: the third
            // dialog walked gets "03_" and its title.
            const QString dir = QDir(keep).filePath(QString::number(++n).rightJustified(2, u'0') + u("_")
                                                    + safe(d.windowTitle()));
            QDir().mkpath(dir);
            // A marker the previewer overwrites. If it is still there after the click, no preview
            // came up and the press counts as refused; a preview with faulty pages does not.
            faults = "not shown";
            pagesShown = 0;
            ui->messages.clear();
            ui->answers = {MsgResult::No};
            d.CmdPreview_Click();
            ++presses;
            if (faults == "not shown")
                ++refused;
            log << command << " | " << d.windowTitle() << " | 预览 | pages " << pagesShown << " | "
                << QString::fromStdString(faults) << " | " << ui->texts().join(u("|")) << "\n";
            for (const Button &b : outputButtons(d)) {
                // Skipped buttons count neither as pressed nor as refused.
                if (b.widget->isHidden() || !b.widget->isEnabled())
                    continue;
                ui->messages.clear();
                const QString base = QDir(dir).filePath(QString::fromUtf8(b.name) + QString::number(b.filter));
                // The file name, filter and reply are laid out before the click, because the
                // button asks for them while it runs.
                ui->files = {base};
                ui->filters = {b.filter};
                ui->answers = {MsgResult::No};
                b.click();
                ++presses;
                const QString said = ui->texts().join(u("|"));
                // Judged by the dialog's message alone: a press that says nothing counts as
                // refused.
                const bool saved = said.contains(u("保存在")) || said.contains(u("Word报表生成成功"));
                refused += saved ? 0 : 1;
                log << command << " | " << d.windowTitle() << " | " << b.name << b.filter << " | "
                    << (saved ? "saved" : "REFUSED") << " | " << said << "\n";
            }
            // Written out after each dialog, so that a crash in a later one keeps the lines so
            // far.
            log.flush();
        });
    }
    log << "dialogs " << dialogs << " presses " << presses << " refused " << refused << "\n";
    std::cout << "dialogs " << dialogs << " presses " << presses << " refused " << refused << "\n";
}
