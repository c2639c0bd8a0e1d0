/*
 * Lets the user pick one exam and computes the level lines of the settings dialog's year and grade
 * from it. The dialog keeps no settings of its own: year, grade, proportions and counting
 * direction are read from the frmSysSet it refers to. A click stores that page's limits, asks for
 * the user's rights and computes the lines, all in one transaction, then refreshes the settings
 * grid and reports the result. Subjects outside the rights are passed along as kept and named at
 * the end.
 */
#include "frmKaoshiScoresFile.h"
#include "LevelLines.h"
#include "WriteRights.h"
#include "frmSysSet.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Only a reference to settings is held, so the settings dialog must outlive this one. Its combo
// boxes must already be filled, because the caption and the exam list are read from them here.
frmKaoshiScoresFile::frmKaoshiScoresFile(frmSysSet &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmKaoshiScoresFile"));
    setWindowTitle(QStringLiteral("请指定一个考试成绩来计算"));

    lbltips = new QLabel(this);
    lbltips->setObjectName(QStringLiteral("lbltips"));
    lstScoreType = new QListWidget(this);
    lstScoreType->setObjectName(QStringLiteral("lstScoreType"));
    cmdCal = new QPushButton(QStringLiteral("计算"), this);
    cmdCal->setObjectName(QStringLiteral("cmdCal"));
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    // Keeps Enter in the exam list from pressing a button and starting the calculation.
    cmdCal->setAutoDefault(false);
    cmdQuit->setAutoDefault(false);
    ProBar = progressBar(this);
    ProBar->setObjectName(QStringLiteral("ProBar"));
    ProBar->setRange(0, 100);
    // The bar stays hidden until the calculation switches it on through its Progress.
    ProBar->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCal);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbltips);
    layout->addWidget(lstScoreType, 1);
    layout->addWidget(ProBar);
    layout->addLayout(buttons);
    connect(cmdCal, &QPushButton::clicked, this, &frmKaoshiScoresFile::cmdCal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });
    resize(360, 320);

    lbltips->setText(m_settings.CmbXL->currentText() + m_settings.cmbNj->currentText());
    listExamsOfGrade();
}

void frmKaoshiScoresFile::listExamsOfGrade()
{
    lstScoreType->clear();
    try {
        // The :: is needed: without it the name would find this method, which takes no arguments.
        // The list was cleared before, so a failed read leaves it empty.
        lstScoreType->addItems(::listExamsOfGrade(m_settings.CmbXL->currentText(), m_settings.cmbNj->currentText()));
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmKaoshiScoresFile::cmdCal_Click()
{
    const QList<QListWidgetItem *> chosen = lstScoreType->selectedItems();
    QString xueqi, testt;
    // splitExamEntry takes the list text apart into xueqi and testt; an entry it cannot split is
    // treated like no choice.
    if (chosen.isEmpty() || !splitExamEntry(chosen.front()->text(), xueqi, testt)) {
        msgInfo(QStringLiteral("请指定考试成绩!"));
        return;
    }
    // The settings page as it stands now.
    const std::array<std::optional<float>, 4> percents = m_settings.biliPercents();
    const Progress progress{[this](bool v) { ProBar->setVisible(v); },
                            [this](double v) {
                                // The fraction is cut off, so 99.9 shows as 99. repaint() draws at
                                // once, as the event loop does not run while the calculation holds
                                // this thread.
                                ProBar->setValue(int(v));
                                ProBar->repaint();
                            }};
    const QString year = m_settings.CmbXL->currentText(), grade = m_settings.cmbNj->currentText();
    std::vector<LineAboveFullMark> above;
    LevelLinesRights rights;
    try {
        // The lines go into the limits the page shows, stored with them.
        Transaction unit(gDB);
        // Storing inside the transaction means that a refusal below also takes back the limits
        // just written.
        m_settings.storeSubDimDefaults();
        // The subjects outside the user's rights keep their lines, and are named.
        rights = levelLinesRights(year, grade, WriteRights());
        if (!rights.refusal.isEmpty()) {
            // Rolled back before the message, so that no transaction stays open while the box
            // waits for the user.
            unit.rollback();
            msgError(rights.refusal);
            return;
        }
        // The low line counts the way the page says ("=年段后" or "=年段前").
        above = calcSubDimByBili(year, grade, xueqi, testt, percents, m_settings.lowProportionFromBottom(), progress,
                                 rights.kept);
        unit.commit();
    } catch (const DbError &e) {
        progress.setValue(0);
        showError(e, QStringLiteral("等级分数线没有设置："));
        return;
    }
    // Runs after the commit, so the grid shows the lines now stored.
    m_settings.GridSubsDim->refresh();
    msgInfo(QStringLiteral("设置成功!")
            + (rights.kept.isEmpty() ? QString()
                                     : QLatin1Char('\n') + rightsRefusalText(rights.kept) + QStringLiteral("，其分数线没有设置。")));
    // Lines above a full mark do not stop the calculation; they are already stored when this
    // warning lists them.
    if (!above.empty())
        msgBox(linesAboveFullMarkText(above, m_settings.levelNamesShown()), MsgButtons::Ok, MsgIcon::Exclamation);
}
