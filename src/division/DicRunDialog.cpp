/*
 * Shared body of the division dialogs. The constructor creates and wires the controls, and a
 * subclass then calls layOut to place them and load the subject list. Destination and source are
 * not stored here: desYear, desGrade and source read the platform's combo boxes at each call. When
 * the subclass handles CmdDic_Click it can gather options and hand its work as a callback to
 * confirmAndRun, which checks rights, asks the user, runs the callback with the progress bar and
 * reports the result.
 */
#include "DicRunDialog.h"

#include "DicRights.h"
#include "DicTexts.h"
#include "frmGeneraldic.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "db/Globals.h"
#include "entry/EntryKit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/TakenBackUnit.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The object must stay where it is built, because the toggled handlers capture this. The first
// method is checked before those handlers are connected, so optMethod_Click does not run here;
// frmSex starts enabled, which already suits method 0.
SeatChoice::SeatChoice(QWidget *parent)
{
    frame = new QGroupBox(QStringLiteral("座号的编排"), parent);
    optMethod[0] = new QRadioButton(QStringLiteral("方式①"), frame);
    optMethod[1] = new QRadioButton(QStringLiteral("方式②"), frame);
    optMethod[0]->setToolTip(QStringLiteral("座号的编排还考虑性别相同的学生座号紧邻"));
    optMethod[1]->setToolTip(QStringLiteral("座号的编排还考虑性别相同的学生座号分散"));
    optMethod[0]->setChecked(true);
    // The sex buttons need a parent of their own: Qt makes radio buttons exclusive among siblings,
    // so putting all four into frame would let a choice of sex clear the choice of method.
    frmSex = new QGroupBox(QStringLiteral("性别优先"), frame);
    frmSex->setObjectName(QStringLiteral("frmSex"));
    optSex[0] = new QRadioButton(QStringLiteral("男生"), frmSex);
    optSex[1] = new QRadioButton(QStringLiteral("女生"), frmSex);
    optSex[0]->setChecked(true);
    auto *sexRow = new QHBoxLayout(frmSex);
    sexRow->addWidget(optSex[0]);
    sexRow->addWidget(optSex[1]);
    auto *layout = new QHBoxLayout(frame);
    auto *methods = new QVBoxLayout;
    methods->addWidget(optMethod[0]);
    methods->addWidget(optMethod[1]);
    layout->addLayout(methods);
    layout->addWidget(frmSex);
    // Changing the method emits toggled twice, once for the button going off and once for the one
    // going on. Only the latter is passed on, so optMethod_Click gets the index now chosen.
    for (int i = 0; i < 2; ++i)
        QObject::connect(optMethod[i], &QRadioButton::toggled, frame, [this, i](bool on) {
            if (on)
                optMethod_Click(i);
        });
}

// Disabling the group leaves its radio buttons as they were, so the earlier choice is back when
// the user returns to method 0.
void SeatChoice::optMethod_Click(int index)
{
    frmSex->setEnabled(index == 0);
}

int SeatChoice::method() const
{
    return optMethod[0]->isChecked() ? 0 : 1;
}

// Reads the button whether or not frmSex is enabled, so under method 1 it still returns the last
// choice made.
bool SeatChoice::boysFirst() const
{
    return optSex[0]->isChecked();
}

// iniDicTips comes last because it sets txtClss and so fires textChanged. During construction the
// virtual call behind that reaches the empty classCountChanged of this class, not an override; a
// subclass that depends on the starting count has to do its first fill itself.
DicRunDialog::DicRunDialog(frmGeneraldic &platform, const QString &caption, const QString &tipsSuffix)
    : QDialog(&platform), seat(this), m_platform(platform)
{
    setWindowTitle(caption);
    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    lblFenbantips = readOnly("lblFenbantips");
    lblSouTips = readOnly("lblSouTips");
    lblZF = readOnly("lblZF");
    lstSubs = new TickList(this);
    lstSubs->setObjectName(QStringLiteral("lstSubs"));
    txtClss = new QLineEdit(this);
    txtClss->setObjectName(QStringLiteral("txtClss"));
    CheckJIdu = new QCheckBox(QStringLiteral("分班包括寄读生"), this);
    CmdDic = namedButton(this, "分班", "CmdDic");
    cmdQuit = namedButton(this, "返回", "cmdQuit");
    Pro = entryProgressBar(this);

    connect(lstSubs, &TickList::tickChanged, this, [this] { lstSubs_Click(); });
    // Set up before the dialog's own textChanged connection, since Qt calls slots in the order
    // they were connected: whatever makeNumberBox attaches to that signal comes before
    // txtClss_Change.
    makeNumberBox(txtClss, QStringLiteral("班级总数"), NumberBox::WholePart);
    connect(txtClss, &QLineEdit::textChanged, this, [this] { txtClss_Change(); });
    connect(CmdDic, &QPushButton::clicked, this, [this] { CmdDic_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });
    iniDicTips(tipsSuffix);
}

// Call once, after the subclass has created its own widgets, as it installs the dialog's top-level
// layout. A null extra or belowTotal is left out, and then the subject list takes the full width.
void DicRunDialog::layOut(QWidget *extra, const QString &subjectsCaption, QWidget *belowTotal)
{
    auto *subjects = new QGroupBox(subjectsCaption, this);
    auto *subLayout = new QVBoxLayout(subjects);
    subLayout->addWidget(lstSubs);
    auto *lists = new QHBoxLayout;
    lists->addWidget(subjects, 1);
    if (extra)
        lists->addWidget(extra, 1);

    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("班级总数:"), this));
    count->addWidget(txtClss);
    count->addStretch(1);
    count->addWidget(CheckJIdu);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdDic);
    buttons->addWidget(cmdQuit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFenbantips);
    layout->addWidget(lblSouTips);
    layout->addLayout(lists, 1);
    layout->addWidget(lblZF);
    if (belowTotal)
        layout->addWidget(belowTotal);
    layout->addLayout(count);
    layout->addWidget(seat.frame);
    layout->addWidget(Pro);
    layout->addLayout(buttons);
    resize(540, 560);

    // A database error while the subjects are loaded is shown here and goes no further, so the
    // dialog still opens.
    try {
        iniLstSubs(lstSubs->box(), false);
    } catch (const DbError &e) {
        showError(e);
    }
}

QString DicRunDialog::desYear() const
{
    return m_platform.CmbXL->currentText();
}

QString DicRunDialog::desGrade() const
{
    return m_platform.cmbNj->currentText();
}

DicSource DicRunDialog::source() const
{
    return {m_platform.CmbSouXL->currentText(), m_platform.CmbXueqi->currentText(), m_platform.CmbSouNJ->currentText(),
            m_platform.CmbTestt->currentText()};
}

// The tips are written once, at construction, while the run reads the combo boxes afresh. An empty
// count on the platform becomes 10; a count of 6 there is taken over as 6.
void DicRunDialog::iniDicTips(const QString &tipsSuffix)
{
    lblFenbantips->setText(desYear() + desGrade() + tipsSuffix);
    const DicSource s = source();
    lblSouTips->setText(QStringLiteral("分班的源成绩数据为:") + s.year + s.xueqi + s.grade + s.testt);
    const QString count = m_platform.txtClss->text();
    txtClss->setText(count.isEmpty() ? QStringLiteral("10") : count);
}

QString DicRunDialog::totalFormula(const QString &prefix, const QStringList &ticked)
{
    return ticked.isEmpty() ? QString() : prefix + ticked.join(QLatin1Char('+'));
}

// Rebuilds the whole formula from the ticks each time. A subclass may set m_zfPrefix to another
// lead-in, which shows from the next tick on.
void DicRunDialog::lstSubs_Click()
{
    const QStringList ticked = lstSubs->ticked();
    lblZF->setText(totalFormula(m_zfPrefix, ticked));
}

void DicRunDialog::txtClss_Change()
{
    classCountChanged();
}

// A snapshot taken at the call; later clicks do not alter it. boysFirst is filled in under either
// method, so seatMethod has to be read along with it.
DicOptions DicRunDialog::options() const
{
    DicOptions o;
    o.subjects = lstSubs->ticked();
    o.includeOthers = CheckJIdu->isChecked();
    o.seatMethod = seat.method();
    o.boysFirst = seat.boysFirst();
    return o;
}

// Since run is handed to this check as well, a callback should not count on the call in
// confirmAndRun being its first or only one.
QString DicRunDialog::classlessRefusal(const std::function<void(const Progress &, DicOutcome &)> &run) const
{
    return dicClasslessRefusal(WriteRights(), desYear(), desGrade(), run);
}

// Stops at the first obstacle. Both refusals come before the question, so the user is not asked to
// confirm a run that is then turned down.
void DicRunDialog::confirmAndRun(const QVector<qint16> &classes, const QStringList &copied, const QString &question,
                                 const QString &runName, const std::function<void(const Progress &, DicOutcome &)> &run)
{
    // A run rewrites the whole roll of the grade, its backup and its
    // division rows, with the scores it copies into them.
    QString refusal;
    try {
        const WriteRights rights;
        if (!rights.all()) {
            // Classes in use now count as much as the new ones, because the run replaces their
            // rows too. Dealing into 1 and 2 while the stored roll has 3 makes reach 1, 2, 3; the
            // same class may appear several times.
            QVector<qint16> reach = classes;
            for (const char *table : {"tXNCN", "backUptXNCN", "tHSR"})
                reach += dicStoredClasses(QString::fromLatin1(table), desYear(), desGrade());
            refusal = dicWriteRefusal(rights, desGrade(), reach,
                                      dicScoreSubjects(desYear(), desGrade(), source(), copied));
        }
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    if (refusal.isEmpty())
        refusal = classlessRefusal(run);
    if (!refusal.isEmpty()) {
        msgError(refusal);
        return;
    }
    if (!msgYesNo(question))
        return;
    // Done only after the user agrees, so answering no leaves the grid as it was, and before run
    // starts to write.
    m_platform.grid->commit();
    Pro->setValue(0);
    Pro->show();
    const Progress progress = barProgress(Pro);
    // Declared outside the try block because its two counts are needed for the success message.
    DicOutcome outcome;
    try {
        run(progress, outcome);
    } catch (const AppError &e) {
        // The failure text promises that no data changed, so run must undo its own writes before
        // it lets an AppError out. The platform is not reloaded on this path.
        Pro->hide();
        msgError(dicFailureText(e.message()));
        return;
    }
    Pro->hide();
    msgInfo(dicSuccessText(desYear(), desGrade(), runName, outcome.unreached, outcome.unplaced));
    // Reloads the platform's view, which otherwise would go on showing the roll as it was before
    // the run.
    m_platform.cmbNj_Click();
}
