// Dialogs as the menus open them: leaving one changes nothing, its
// defaults are stored with the user's first action, and it opens on the
// exam the main window shows.

#include "ProcessRun.h"
#include "FixtureKey.h"
#include "Commands.h"
#include "MenuDialogs.h"
#include "sheet/SheetFixture.h"

#include "custom/UdtDialog.h"
#include "entry/frmScoreZongPingSet.h"
#include "examrooms/frmCalKSNums.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
#include "exchange/frmExcelSts.h"
#include "exchange/frmOutputExcel.h"
#include "reports/cards/frmMoreScoreRpt.h"
#include "reports/framework/QualityLevelsTab.h"
#include "reports/quality/frmJiaoxueZhiliangRpt.h"
#include "reports/qualitytracking/frmJiaoxueZhiliangGenZongRpt.h"
#include "reports/scoretracking/TrackingDialog.h"
#include "sheet/MainExam.h"
#include "sheet/MenuTable.h"
#include "shell/CommandRegistry.h"
#include "shell/Startup.h"
#include "shell/frmSysSet.h"

#include "platform/db/Recordset.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// The first dialog of type D that a command shows, looked at while shown.
template <class D>
void withDialog(const QString &command, const std::function<void(D &)> &look)
{
    bool seen = false;
    runAndLeave(command, [&](QWidget *w) {
        if (auto *d = qobject_cast<D *>(w)) {
            seen = true;
            look(*d);
        }
    });
    EXPECT_TRUE(seen) << command.toStdString();
}

// File dialogs answered as a user goes on: an open dialog chooses a
// workbook holding a sheet of one student in the student file's columns, a
// save dialog a new file in the test's folder. The sheet chooser after it
// is answered by the walk.
class FileAnswers {
public:
    explicit FileAnswers(const TempFolder &folder) : m_previous(uiHandlers())
    {
        const QString book = folder.file(u("学生.xlsx"));
        WorkbookWriter writer(book, WorkbookTarget::Replace);
        writer.addSheet(u("学生"));
        const QVariantList rows[] = {{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名")},
                                     {1, 99, QVariant(), QVariant(), u("新生")}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                writer.setCell(r + 1, c + 1, rows[r][c]);
        writer.save();
        UiHandlers mine = m_previous;
        const auto answer = [book, saved = folder.path(), n = std::make_shared<int>(0)](const FileRequest &request) {
            return request.save ? QDir(saved).filePath(u("另存%1.xlsx").arg(++*n)) : book;
        };
        mine.file = answer;
        mine.fileWithFilter = [answer](const FileRequest &request, int &chosen) {
            chosen = 1;
            return answer(request);
        };
        installUiHandlers(mine);
    }
    ~FileAnswers() { installUiHandlers(m_previous); }
    FileAnswers(const FileAnswers &) = delete;
    FileAnswers &operator=(const FileAnswers &) = delete;

private:
    UiHandlers m_previous;
};

// A sheet chooser takes the first sheet, so that what stands behind it shows.
bool chooseFirstSheet(QWidget *w)
{
    auto *chooser = qobject_cast<frmlstSheet *>(w);
    if (!chooser)
        return false;
    chooser->CmbSheet->setCurrentIndex(0);
    chooser->CmdOK_Click();
    return true;
}

// Leaves a dialog as Esc leaves it.
void leave(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// Clicks b: each dialog it shows over window meets meet (which answers or
// leaves it), and what it shows without waiting is closed afterwards.
void clickAndMeet(QPushButton *b, QWidget *window, const std::function<void(QWidget *)> &meet)
{
    const QList<QWidget *> shown = QApplication::topLevelWidgets();
    bool meeting = false; // meeting one may open dialogs of its own
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (meeting || !w || w == window)
            return;
        meeting = true;
        meet(w);
        meeting = false;
    });
    t.start(20);
    b->click();
    t.stop();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!shown.contains(top) && top->isVisible())
            top->close();
    QApplication::processEvents();
}

// Chooses the first entry of every empty choice (a school year, then its
// grades), as a user must before a button that needs one goes on.
void chooseWhatIsEmpty(QWidget *dialog)
{
    for (QComboBox *box : dialog->findChildren<QComboBox *>())
        if (box->window() == dialog && box->isEnabled() && box->currentText().isEmpty() && box->count() > 0) {
            box->setCurrentIndex(0);
            Q_EMIT box->activated(0);
        }
    QApplication::processEvents();
}

// Brings the tab page holding w to the front, as a user must before
// pressing a button on it.
void showPageHolding(QWidget *w)
{
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(p);
    QApplication::processEvents();
}

// The items that act at once but show a dialog once a file and its sheet
// are chosen: the 导入Excel imports.
QStringList actingDialogItems()
{
    QStringList out;
    for (const QString &name : actingItems())
        if (const MenuItemDef *item = findMenuItem(name); item && item->caption.startsWith(u("导入Excel")))
            out << name;
    return out;
}

// The items whose dialogs are walked: every dialog item and those.
QVector<QString> walkedItems()
{
    return (dialogItems() + actingDialogItems()).toVector();
}

// Runs a command as runAndLeave does; a sheet chooser on the way takes the
// first sheet, so that act meets the dialog behind it.
void runPastSheets(const QString &command, const std::function<void(QWidget *)> &act = {})
{
    QTimer t;
    bool acted = false;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || chooseFirstSheet(w))
            return;
        if (!acted && act) {
            acted = true;
            t.stop();
            act(w);
            t.start(20);
            if (!w->isVisible())
                return;
        }
        leave(w);
    });
    t.start(20);
    ASSERT_TRUE(runCommand(command)) << command.toStdString();
    t.stop();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != frmmain::instance() && top->isVisible())
            top->close();
    QApplication::processEvents();
}

// Ticks every item of every tick list and chooses the items of the other
// lists, as a user chooses the subjects and classes before a button that
// needs them.
void tickEverything(QWidget *dialog)
{
    for (QListWidget *list : dialog->findChildren<QListWidget *>()) {
        if (list->window() != dialog || list->count() == 0)
            continue;
        if (auto *ticks = qobject_cast<TickList *>(list))
            ticks->setAllTicked(true);
        else if (list->selectionMode() == QAbstractItemView::MultiSelection
                 || list->selectionMode() == QAbstractItemView::ExtendedSelection)
            list->selectAll();
        else if (list->selectedItems().isEmpty())
            list->setCurrentRow(0);
    }
}

// The school's one grade, 初一年, on the main window at 上学期 期末考, the
// exam with scores.
struct DialogOpening : SheetFixture {
    std::unique_ptr<UiRecorder> ui;
    std::unique_ptr<frmmain> main;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerAllCommands();
        ui = std::make_unique<UiRecorder>();
    }
    void TearDown() override
    {
        if (main) {
            main->markUnloaded();
            main.reset();
        }
        ui.reset();
        SheetFixture::TearDown();
    }
    void openMain(const QString &xueqi = u("上学期"), const QString &testt = u("期末考"))
    {
        main = std::make_unique<frmmain>();
        main->show();
        ASSERT_TRUE(main->choose(main->CmbXueqi, xueqi));
        ASSERT_TRUE(main->choose(main->cmbTesttype, testt));
        ASSERT_TRUE(main->choose(main->cmbgrade, u("初一年")));
    }
    // Score rows of another exam: a copy of 上学期 期末考's.
    void copyScores(const QString &xueqi, const QString &testt)
    {
        QStringList fields, picked;
        for (const FieldDef &f : gDB.columns(u("tHSR"))) {
            fields << quoteName(f.name);
            picked << (f.name.compare(u("XueQi"), Qt::CaseInsensitive) == 0   ? u("?1")
                       : f.name.compare(u("TestT"), Qt::CaseInsensitive) == 0 ? u("?2")
                                                                               : quoteName(f.name));
        }
        gDB.exec(u("INSERT INTO tHSR(%1) SELECT %2 FROM tHSR WHERE XueQi='上学期' AND TestT='期末考'")
                     .arg(fields.join(u(",")), picked.join(u(","))),
                 {xueqi, testt});
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return gDB.scalar(sql, params).toLongLong();
    }
};

struct LeavingADialog : DialogOpening, ::testing::WithParamInterface<QString> {
    void SetUp() override { DialogOpening::SetUp(); }
    void TearDown() override { DialogOpening::TearDown(); }
};

} // namespace

// Opening any dialog of the menus on the exam in hand and leaving it (Esc,
// 返回) writes nothing: no default rooms, ranking conditions, weights or
// level lines are stored until the user does something.
TEST_P(LeavingADialog, ChangesNothing)
{
    openMain();
    // An import asks for its file and sheet first.
    std::optional<FileAnswers> files;
    if (actingDialogItems().contains(GetParam()))
        files.emplace(folder);
    const QByteArray before = databaseHash();
    bool shown = false;
    runPastSheets(GetParam(), [&](QWidget *) { shown = true; });
    EXPECT_EQ(databaseHash(), before);
    if (files) {
        EXPECT_TRUE(shown) << "the import's dialog never showed";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, LeavingADialog, ::testing::ValuesIn(walkedItems()),
                         [](const ::testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

namespace {

// Buttons that leave or make an output, which opens no dialog to leave.
bool leavesOrOutputs(const QString &caption)
{
    static const char *const words[] = {"返回", "退出", "取消",  "关闭", "帮助", "隐藏", "预览",
                                        "打印", "Word", "Excel", "网页", "另存", "导出", "确定"};
    // "返    回" is 返回 too.
    const QString plain = QString(caption).remove(QLatin1Char(' '));
    for (const char *w : words)
        if (plain.contains(u(w), Qt::CaseInsensitive))
            return true;
    return plain.isEmpty();
}

// Presses each button of a dialog that opens another dialog, at once or
// after a file dialog and a sheet chooser, also those a choice shows (the
// 定义 of the class top-X range), with every subject and class ticked.
// Opening that dialog must write nothing, and neither must leaving it,
// the defaults its opener holds included; the dialog opened is walked so
// one level deeper before it is left.
QStringList leaveWhatButtonsOpen(QWidget *dialog, int depth = 0)
{
    QStringList faults;
    QPointer<QWidget> window(dialog);
    chooseWhatIsEmpty(dialog);
    const QString where = QString::fromLatin1(dialog->metaObject()->className());
    QSet<QPushButton *> pressed;
    const auto pressShown = [&] {
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->window() == dialog && !b->isHidden() && !pressed.contains(b) && !leavesOrOutputs(b->text()))
                buttons << b;
        for (const QPointer<QPushButton> &b : buttons) {
            if (!window || !window->isVisible() || !b)
                return;
            pressed.insert(b);
            showPageHolding(b);
            // What an earlier button did (刷新科目) may have cleared them.
            tickEverything(dialog);
            if (!b->isEnabled() || b->isHidden())
                continue;
            const QString caption = b->text();
            const QByteArray before = databaseHash();
            clickAndMeet(b, window, [&](QWidget *w) {
                if (chooseFirstSheet(w))
                    return;
                if (databaseHash() != before)
                    faults << where + u(" “") + caption + u("”: opening the dialog it opened changed the database");
                if (depth < 1)
                    faults << leaveWhatButtonsOpen(w, depth + 1);
                const QByteArray shown = databaseHash();
                if (w->isVisible())
                    leave(w);
                if (databaseHash() != shown)
                    faults << where + u(" “") + caption + u("”: leaving the dialog it opened changed the database");
            });
        }
    };
    pressShown();
    // Buttons a choice shows: each radio button chosen in turn.
    for (const QPointer<QRadioButton> &r : [&] {
             QList<QPointer<QRadioButton>> radios;
             for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
                 if (r->window() == dialog)
                     radios << r;
             return radios;
         }()) {
        if (!window || !window->isVisible() || !r || !r->isEnabled())
            continue;
        showPageHolding(r);
        r->click();
        QApplication::processEvents();
        pressShown();
    }
    return faults;
}

} // namespace

// A button of a menu dialog that opens another dialog (a sub-dialog, or
// one behind a file dialog and a sheet chooser): leaving that one writes
// nothing either.
TEST_P(LeavingADialog, OrADialogItOpensChangesNothing)
{
    openMain();
    FileAnswers files(folder);
    QStringList faults;
    runPastSheets(GetParam(), [&](QWidget *w) { faults = leaveWhatButtonsOpen(w); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u("\n")).toStdString();
}

namespace {

// What a box is called in a fault: its object name, else its place.
QString boxLabel(const QWidget *dialog, const QWidget *box)
{
    QString name = box->objectName();
    if (name.isEmpty() && box->parentWidget())
        name = box->parentWidget()->objectName() + u("/") + QString::fromLatin1(box->metaObject()->className());
    const QString window =
        dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className()) : dialog->objectName();
    return window + u(" ") + name;
}

// Boxes that show a number at opening but hold a text on purpose.
const QStringList kTextOnPurpose = {
    // Codes handed out by the education office: kept as typed, leading zeros too.
    u("frmSysSet txtSchoolcode"),
    u("frmSysSet txtregionCode"),
};

// Buttons that store nothing a box holds: they leave, show help, output
// (an output reads the boxes as its 应用 does, and stores nothing), pick
// files or tick lists.
bool storesNothing(const QString &caption)
{
    static const char *const words[] = {"返回", "退出",  "取消", "关闭", "帮助", "隐藏", "预览", "打印",
                                        "Word", "Excel", "网页", "另存", "导出", "浏览", "全选", "全不选",
                                        "反选", "字体",  "颜色", "显示", "纵向", "横向", "...",  "…"};
    for (const char *w : words)
        if (caption.contains(u(w), Qt::CaseInsensitive))
            return true;
    return caption.trimmed().isEmpty();
}

// The number columns of a grid a user can type into.
QList<int> numberColumns(const RecordsetModel &m)
{
    QList<int> out;
    if (!m.recordset() || !m.allowUpdate)
        return out;
    for (int c = 0; c < m.columns().size(); ++c) {
        const GridColumn &col = m.columns()[c];
        if (!col.visible || col.locked || col.checkBox || !col.valueItems.isEmpty() || col.dataField.isEmpty())
            continue;
        switch (m.fieldDefOf(c).type) {
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::Single:
        case FieldType::Double: out << c; break;
        default: break;
        }
    }
    return out;
}

// Walks a dialog the menus open, and every dialog a button of it opens,
// and so on three levels down, also behind a file dialog and a sheet
// chooser: every line edit, spin box and grid column that takes a number
// is typed into with the texts below and read by the one number rule, and every
// button that may store is pressed with a text no number box takes. A text
// a box cannot read whole is refused with a message naming it in “”, and
// nothing is stored on a refusal; nothing typed is cleaned into another
// number ("2.7" is 2.7, or refused or read as the whole-number box says).
struct BoxWalker {
    explicit BoxWalker(UiRecorder &recorder) : ui(recorder) {}

    UiRecorder &ui;
    QStringList faults;
    int walked = 0;
    QSet<QWidget *> seen;

    static constexpr const char *kTexts[] = {"-85", "85abc", "abc", "2.7", "1e3", "８５", "", " 85 "};

    void walk(QWidget *dialog, int depth)
    {
        seen.insert(dialog);
        ++walked;
        lineEdits(dialog);
        spinBoxes(dialog);
        // Grids on a page not shown too: the rule holds wherever one is typed into.
        for (BoundGrid *g : dialog->findChildren<BoundGrid *>())
            gridColumns(dialog, *g->model());
        if (depth < 3)
            buttons(dialog, depth);
    }

    static bool toldWithName(const QString &message)
    {
        return message.startsWith(u("“")) && message.indexOf(u("”")) > 1;
    }

    void lineEdits(QWidget *dialog)
    {
        for (QLineEdit *box : dialog->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
                continue;
            const QString label = boxLabel(dialog, box);
            const QString before = box->text();
            // A plain box showing a number is read cleaned somewhere later.
            if (!isNumberBox(box) && !kTextOnPurpose.contains(label)
                && readNumberText(before, QString(), NumberBox::Decimal, NumberBox::Signed).state
                       == NumberReading::Number)
                faults << label + u(": shows “") + before + u("” but is not a number box");
            for (const char *t : kTexts) {
                const QString text = u(t);
                const size_t told = ui.messages.size();
                box->setText(text);
                if (!isNumberBox(box)) {
                    if (box->text() != text)
                        faults << label + u(": “") + text + u("” rewritten to “") + box->text() + u("”");
                    continue;
                }
                const bool taken = takeNumberBox(box);
                const QString fault = readingFault(text, taken, box->text(), told);
                if (!fault.isEmpty())
                    faults << label + u(": ") + fault;
            }
            box->setText(before);
        }
    }

    // How a text typed into a box or cell was read, measured against the
    // one rule; empty when it keeps it.
    QString readingFault(const QString &text, bool taken, const QString &shown, size_t told)
    {
        if (!taken) {
            if (ui.messages.size() != told + 1 || !toldWithName(ui.last()))
                return u("“") + text + u("” refused without a message naming it");
            if (shown != text)
                return u("refused “") + text + u("” cleaned to “") + shown + u("”");
            if (text.isEmpty() || text == u("８５") || text == u(" 85 "))
                return ui.last().contains(u("不能大于")) ? QString() : u("refused “") + text + u("”: ") + ui.last();
            return QString();
        }
        const QString t = text.trimmed();
        if (t == u("85abc") || t == u("abc") || t == u("1e3"))
            return u("“") + text + u("” taken as “") + shown + u("”");
        // A whole-number box reads a fraction as it declares: refused,
        // rounded half to even, or its whole part.
        if (t == u("2.7"))
            return shown == u("2.7") || shown == u("3") || shown == u("2") ? QString()
                                                                           : u("“2.7” read as “") + shown + u("”");
        if (t == u("８５") || t == u("85"))
            return shown == u("85") ? QString() : u("“") + text + u("” read as “") + shown + u("”");
        return shown == t ? QString() : u("“") + text + u("” read as “") + shown + u("”");
    }

    void spinBoxes(QWidget *dialog)
    {
        for (QAbstractSpinBox *spin : dialog->findChildren<QAbstractSpinBox *>()) {
            for (const char *t : kTexts) {
                QString text = u(t);
                if (text.trimmed().isEmpty() || text == u("８５") || text == u(" 85 "))
                    continue;
                int at = 0;
                const QValidator::State state = spin->validate(text, at);
                const auto *whole = qobject_cast<QSpinBox *>(spin);
                const auto *real = qobject_cast<QDoubleSpinBox *>(spin);
                const bool signedBox = whole ? whole->minimum() < 0 : real && real->minimum() < 0;
                const bool takes = u(t) == u("2.7") ? !whole : u(t) == u("-85") ? signedBox : false;
                if (state == QValidator::Acceptable && !takes)
                    faults << boxLabel(dialog, spin) + u(": takes “") + u(t) + u("”");
            }
        }
    }

    // Each number column of the grid's first row the user may change: a text
    // is read by the one rule as typing reads it, and a refused one leaves
    // the row as stored.
    void gridColumns(QWidget *dialog, RecordsetModel &m)
    {
        int row = -1;
        for (int r = 0; r < m.storedRowCount() && row < 0; ++r)
            if (!m.isRowLocked(r))
                row = r;
        if (row < 0)
            return;
        m.commitRow();
        for (int c : numberColumns(m)) {
            const QString label = QString::fromLatin1(dialog->metaObject()->className()) + u(" column “")
                                  + m.columns()[c].caption + u("”");
            for (const char *t : kTexts) {
                const QString text = u(t);
                const QByteArray before = databaseHash();
                const size_t told = ui.messages.size();
                const bool taken = m.setData(m.index(row, c), text, Qt::EditRole);
                QString shown = taken ? m.text(row, c) : text;
                // A stored number shows in its own form: compare what it reads as.
                if (taken && !shown.isEmpty())
                    shown = QString::number(m.value(row, c).toDouble(), 'g', 7);
                QString fault = readingFault(text, taken, shown, told);
                if (taken && (text.trimmed().isEmpty() || shown == u("25")))
                    fault.clear(); // an empty cell stores what its column says empty means
                if (!fault.isEmpty())
                    faults << label + u(": ") + fault;
                if (!taken && !m.commitRow())
                    m.cancelRow();
                m.cancelRow();
                if (!taken && databaseHash() != before)
                    faults << label + u(": “") + text + u("” refused but the database changed");
            }
        }
    }

    // Presses each button that may store, with "85abc" in every number box:
    // a refusal names a box and stores nothing; that box then gets its text
    // back and the button is pressed again, until nothing is refused.
    void buttons(QWidget *dialog, int depth)
    {
        QPointer<QWidget> window(dialog);
        // The class top-X range shows its 定义 button, which opens the
        // class top-X dialog.
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
            if (r->text() == u("班级前X名"))
                r->click();
        QApplication::processEvents();
        if (!window)
            return;
        // Buttons on a page not in front too; not those hidden themselves.
        QList<QPointer<QPushButton>> pressed;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->window() == dialog && !b->isHidden() && b->isEnabled() && !storesNothing(b->text()))
                pressed << b;
        QList<QLineEdit *> boxes;
        for (QLineEdit *box : dialog->findChildren<QLineEdit *>())
            if (isNumberBox(box) && !box->isReadOnly())
                boxes << box;
        if (boxes.isEmpty())
            return;
        chooseWhatIsEmpty(dialog);
        for (const QPointer<QPushButton> &b : pressed) {
            if (!window || !window->isVisible() || !b || b->isHidden() || !b->isEnabled())
                continue;
            const QString caption = b->text();
            QHash<QLineEdit *, QString> kept;
            for (QLineEdit *box : boxes) {
                kept.insert(box, box->text());
                box->setText(u("85abc"));
            }
            for (int round = 0; round <= boxes.size(); ++round) {
                const QByteArray before = databaseHash();
                const size_t told = ui.messages.size();
                // A dialog the button opened was walked on its own.
                if (press(b, window, depth) || !window || !window->isVisible())
                    break;
                QLineEdit *named = nullptr;
                for (size_t i = told; i < ui.messages.size() && !named; ++i)
                    for (QLineEdit *box : boxes)
                        if (box->text() == u("85abc") && toldWithName(ui.messages[i].text)
                            && ui.messages[i].text.contains(u("“85abc”")))
                            named = box;
                if (!named)
                    break;
                if (databaseHash() != before)
                    faults << boxLabel(dialog, named) + u(": “") + caption + u("” refused it but the database changed");
                named->setText(kept.value(named));
            }
            if (window)
                for (QLineEdit *box : boxes)
                    if (box->text() == u("85abc"))
                        box->setText(kept.value(box));
        }
    }

    // Clicks a button; a dialog it opens is walked in turn, then left, but
    // a sheet chooser, which takes the first sheet. True when it opened one.
    bool press(QPushButton *b, QWidget *window, int depth)
    {
        bool opened = false;
        clickAndMeet(b, window, [&](QWidget *w) {
            QPointer<QWidget> shown(w);
            opened = true;
            if (!seen.contains(w))
                walk(w, depth + 1);
            // What stands behind a sheet chooser is walked in turn.
            if (shown && !chooseFirstSheet(shown))
                leave(shown);
        });
        return opened;
    }
};

// Items whose dialog the walker cannot reach, with the reason.
const QHash<QString, QString> kNotWalked = {
    {u("kHideFields"), u("hides the grid's current column at once; it opens no dialog")},
};

struct NumberBoxesOf : DialogOpening, ::testing::WithParamInterface<QString> {
    void SetUp() override { DialogOpening::SetUp(); }
    void TearDown() override { DialogOpening::TearDown(); }
};

} // namespace

// Every dialog the menus open, and every dialog a button of it opens,
// reads each number typed into a box or grid column by the one number rule;
// nothing is stored cleaned.
TEST_P(NumberBoxesOf, ReadByTheOneRule)
{
    if (kNotWalked.contains(GetParam()))
        GTEST_SKIP() << kNotWalked.value(GetParam()).toStdString();
    openMain();
    FileAnswers files(folder);
    BoxWalker walker(*ui);
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // An import's sheet chooser takes the first sheet: its dialog is walked.
        if (!w || chooseFirstSheet(w))
            return;
        if (!walker.seen.contains(w))
            walker.walk(w, 0);
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    t.start(20);
    ASSERT_TRUE(runCommand(GetParam()));
    t.stop();
    // A window the command shows without waiting for it.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != main.get() && top->isVisible()) {
            if (!walker.seen.contains(top))
                walker.walk(top, 0);
            top->close();
        }
    QApplication::processEvents();
    EXPECT_GT(walker.walked, 0) << "no dialog to walk";
    EXPECT_TRUE(walker.faults.isEmpty()) << walker.faults.join(u("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menus, NumberBoxesOf, ::testing::ValuesIn(walkedItems()),
                         [](const ::testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

// A button that stores what was typed refuses a box that holds no number
// it takes, names the box, and stores nothing: no proportions computed into
// the level lines, no arrangement, no total's lines.
TEST_F(DialogOpening, AButtonThatStoresRefusesATextThatIsNoNumber)
{
    openMain();
    struct Case {
        const char *command;
        const char *typed;
        std::function<void(QWidget *, const QString &)> press;
        const char *told;
    } const cases[] = {
        {"mnu_SysSet", "85abc",
         [](QWidget *w, const QString &t) {
             auto &d = dynamic_cast<frmSysSet &>(*w);
             d.tabsys->setCurrentIndex(frmSysSet::SubDimPage);
             d.txtBiLiEs->setText(t);
             d.cmdBili->click();
         },
         "“优秀的年段比例”须填数字，“85abc”不是数字，请重新输入!"},
        {"mnu_SysSet", "120",
         [](QWidget *w, const QString &t) {
             auto &d = dynamic_cast<frmSysSet &>(*w);
             d.txtBiliLows->setText(t);
             d.cmdBili->click();
         },
         "“低分的年段比例”不能大于100(填的是“120”)，请重新输入!"},
        {"mnu_KaoShiBianPai", "85abc",
         [](QWidget *w, const QString &t) {
             auto &d = dynamic_cast<frmKaoShiBianPai &>(*w);
             d.TxtCls->setText(t);
             d.CmdBianPai->click();
         },
         "“班级数”须填数字，“85abc”不是数字，请重新输入!"},
        {"mnu_JiaoXueZhiLiang", "85abc",
         [](QWidget *w, const QString &t) {
             auto &d = dynamic_cast<frmJiaoxueZhiliangRpt &>(*w);
             d.levelsTab->txtZFDim[1]->setText(t);
             d.levelsTab->cmdSave_Click();
         },
         "“总分的良好分”须填数字，“85abc”不是数字，请重新输入!"},
        {"mnu_JiaoXueZhiLiang", "-85",
         [](QWidget *w, const QString &t) {
             auto &d = dynamic_cast<frmJiaoxueZhiliangRpt &>(*w);
             d.levelsTab->txtZF->setText(t);
             d.levelsTab->cmdSave_Click();
         },
         "“总分的满分”不能是负数(填的是“-85”)，请重新输入!"},
    };
    for (const Case &c : cases) {
        const QByteArray before = databaseHash();
        ui->messages.clear();
        runAndLeave(u(c.command), [&](QWidget *w) { c.press(w, u(c.typed)); });
        EXPECT_EQ(ui->texts(), QStringList{u(c.told)}) << c.command << " " << c.typed;
        EXPECT_EQ(databaseHash(), before) << c.command << " " << c.typed;
    }
}

// The defaults a dialog shows are stored with the first thing the user does
// in it; left before that, nothing is written.
TEST_F(DialogOpening, DefaultsAreStoredWithTheFirstAction)
{
    openMain();
    const QString year = main->CmbYear->currentText();

    // A ranking condition changed in a user-defined table's grid.
    withDialog<UdtDialog>(u("mnu_PJF"), [](UdtDialog &d) {
        ASSERT_GT(d.grid->model()->storedRowCount(), 0);
        EXPECT_TRUE(d.grid->setValue(0, d.grid->columnIndex(u("tiaojian")), 1));
    });
    EXPECT_EQ(count(u("SELECT count(*) FROM tPMTJTJ WHERE Grade=1")), 22);
    EXPECT_EQ(count(u("SELECT tiaojian FROM tPMTJTJ WHERE Grade=1 ORDER BY rowid LIMIT 1")), 1);

    // A weight of the overall evaluation.
    withDialog<frmScoreZongPingSet>(u("mnu_ZongPingScore"), [](frmScoreZongPingSet &d) {
        ASSERT_GT(d.grid->model()->storedRowCount(), 0);
        EXPECT_TRUE(d.grid->setValue(0, d.grid->columnIndex(u("Score1")), 40));
    });
    EXPECT_EQ(count(u("SELECT count(*) FROM TSubBLInZP WHERE Year=? AND Grade=1"), {year}), 17);
    EXPECT_EQ(count(u("SELECT Score1 FROM TSubBLInZP WHERE Year=? AND Grade=1 ORDER BY rowid LIMIT 1"), {year}), 40);

    // The room count applied: the ten rooms shown are the exam's.
    withDialog<frmKaoShiCanShu>(u("mnu_TestCanShuAndZhuoYi"),
                                [](frmKaoShiCanShu &d) { d.CmdApplyKaoShiNums_Click(); });
    EXPECT_EQ(count(u("SELECT count(*) FROM tKaoShiCanShu WHERE Year=? AND XueQi='上学期' AND TestT='期末考'"), {year}),
              10);

    // The total's lines saved from the overview's levels tab.
    withDialog<frmJiaoxueZhiliangRpt>(u("mnu_JiaoXueZhiliang"),
                                      [](frmJiaoxueZhiliangRpt &d) { d.levelsTab->cmdSave_Click(); });
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='总分'"), {year}), 1);
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE Grade=0")), 0);
}

// Copy A shows the default rooms of an exam that has none; copy B (another
// connection to the file) sets up rooms of its own meanwhile. A leaving by
// Esc, by 返回 or by the close box must neither have stored its defaults
// nor take any of B's rooms.
TEST_F(DialogOpening, TwoCopiesLeavingTheRoomsDialogKeepsTheOthersRooms)
{
    openMain();
    const QString year = main->CmbYear->currentText();
    const QString rooms = u("SELECT count(*) FROM tKaoShiCanShu WHERE Year=? AND XueQi='上学期' AND TestT='期末考'");
    const std::pair<const char *, std::function<void(frmKaoShiCanShu &)>> ways[] = {
        {"Esc",
         [](frmKaoShiCanShu &d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }},
        {"返回", [](frmKaoShiCanShu &d) { d.cmdQuit->click(); }},
        {"close box", [](frmKaoShiCanShu &d) { d.close(); }},
    };
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        gDB.exec(u("DELETE FROM tKaoShiCanShu"));
        Database other;
        other.setBusyTimeout(0);
        other.open(gDB.path(), FixtureKey::key());
        {
            frmKaoShiCanShu d(main.get());
            d.show();
            QApplication::processEvents();
            // Shown, not stored: the other copy sees no rooms yet.
            EXPECT_EQ(d.grid->model()->storedRowCount(), 10);
            EXPECT_EQ(other.scalar(rooms, {year}).toInt(), 0);
            for (int i = 1; i <= 3; ++i)
                other.exec(u("INSERT INTO tKaoShiCanShu([index],KaoShiName,Year,XueQi,TestT,Grade) "
                             "VALUES (?,?,?,'上学期','期末考',1)"),
                           {i, u("B%1").arg(i), year});
            leave(d);
            QApplication::processEvents();
            EXPECT_FALSE(d.isVisible());
        }
        EXPECT_EQ(count(rooms, {year}), 3);
        EXPECT_EQ(count(u("SELECT count(*) FROM tKaoShiCanShu WHERE KaoShiName LIKE 'B%'")), 3);
    }
}

namespace {

// Rows a dialog's grid shows that are not stored yet (its defaults).
struct ShownDefaults {
    QString table;
    QStringList fields;
    std::vector<QVariantList> rows;
};

// The defaults the grids of a dialog show, on every page of it.
std::vector<ShownDefaults> shownDefaults(QWidget *dialog)
{
    std::vector<ShownDefaults> out;
    const auto look = [&] {
        for (BoundGrid *grid : dialog->findChildren<BoundGrid *>()) {
            const std::shared_ptr<Recordset> rs = grid->model()->recordset();
            if (!rs || !rs->hasUnstored()
                || std::any_of(out.begin(), out.end(), [&](const ShownDefaults &d) { return d.table == rs->table(); }))
                continue;
            ShownDefaults shown{rs->table(), rs->fieldNames(), {}};
            for (int p = 0; p < rs->recordCount(); ++p) {
                rs->move(p);
                if (rs->rowid() >= 0)
                    continue;
                QVariantList values;
                for (int f = 0; f < shown.fields.size(); ++f)
                    values << rs->fieldAt(p, f);
                shown.rows.push_back(values);
            }
            out.push_back(std::move(shown));
        }
    };
    look();
    for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            look();
        }
    return out;
}

} // namespace

// Every dialog that shows defaults (found by opening each of the menus),
// left open in copy A while copy B stores rows of its own where the
// defaults would go: A has stored nothing, and leaving by Esc, by 返回 or by
// the close box leaves the file as B made it.
TEST_F(DialogOpening, TwoCopiesLeavingADialogWithDefaultsKeepsTheOthersWork)
{
    openMain();
    QStringList withDefaults;
    for (const QString &command : dialogItems())
        runAndLeave(command, [&](QWidget *w) {
            if (!shownDefaults(w).empty())
                withDefaults << command;
        });
    // Those the program has: the rooms, the weights, the ranking conditions, the limits.
    for (const char *known : {"mnu_TestCanShuAndZhuoYi", "mnu_ZongPingScore", "mnu_PJF", "mnu_DimSubs", "mnu_SysSet"})
        EXPECT_TRUE(withDefaults.contains(u(known))) << known;

    const std::pair<const char *, std::function<void(QWidget *)>> ways[] = {
        {"Esc",
         [](QWidget *w) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w, &esc);
         }},
        {"返回",
         [](QWidget *w) {
             for (QPushButton *b : w->findChildren<QPushButton *>())
                 if (b->isVisible() && b->text().startsWith(u("返回"))) {
                     b->click();
                     return;
                 }
             ADD_FAILURE() << "no 返回";
         }},
        {"close box", [](QWidget *w) { w->close(); }},
    };
    const QByteArray start = databaseHash();
    for (const QString &command : withDefaults)
        for (const auto &[way, leave] : ways) {
            SCOPED_TRACE(command.toStdString() + " / " + way);
            QByteArray made;
            std::vector<std::pair<QString, qint64>> othersRows;
            runAndLeave(command, [&](QWidget *w) {
                const std::vector<ShownDefaults> shown = shownDefaults(w);
                EXPECT_EQ(databaseHash(), start); // shown, not stored
                Database other;
                other.setBusyTimeout(0);
                other.open(gDB.path(), FixtureKey::key());
                for (const ShownDefaults &d : shown) {
                    QStringList names, marks;
                    for (const QString &f : d.fields) {
                        names << quoteName(f);
                        marks << u("?");
                    }
                    for (const QVariantList &row : d.rows) {
                        other.exec(u("INSERT INTO %1(%2) VALUES (%3)")
                                       .arg(quoteName(d.table), names.join(u(",")), marks.join(u(","))),
                                   row);
                        othersRows.emplace_back(d.table, other.lastInsertRowid());
                    }
                }
                made = databaseHash();
                leave(w);
                QApplication::processEvents();
                EXPECT_FALSE(w->isVisible());
            });
            EXPECT_FALSE(othersRows.empty());
            EXPECT_EQ(databaseHash(), made);
            for (const auto &[table, rowid] : othersRows)
                gDB.exec(u("DELETE FROM %1 WHERE rowid=?").arg(quoteName(table)), {rowid});
            ASSERT_EQ(databaseHash(), start);
        }
}

// A stored edit of a default room stores the ten rooms with it, the edit in place.
TEST_F(DialogOpening, AnEditedDefaultRoomStoresTheRooms)
{
    openMain();
    const QString year = main->CmbYear->currentText();
    gDB.exec(u("DELETE FROM tKaoShiCanShu"));
    withDialog<frmKaoShiCanShu>(u("mnu_TestCanShuAndZhuoYi"), [](frmKaoShiCanShu &d) {
        ASSERT_EQ(d.grid->model()->storedRowCount(), 10);
        EXPECT_TRUE(d.grid->setValue(2, d.grid->columnIndex(u("KaoShiDiDian")), u("三楼")));
    });
    EXPECT_EQ(count(u("SELECT count(*) FROM tKaoShiCanShu WHERE Year=? AND XueQi='上学期' AND TestT='期末考'"), {year}),
              10);
    EXPECT_EQ(count(u("SELECT [index] FROM tKaoShiCanShu WHERE KaoShiDiDian='三楼'")), 3);
}

// The settings' subject page shows a grade's missing limits as defaults:
// stored with an edited row, not by looking at the page.
TEST_F(DialogOpening, SubjectLimitsAreStoredWithAnEditedRow)
{
    openMain();
    const QString year = main->CmbYear->currentText();
    const qint64 stored = count(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1"), {year});
    const QByteArray before = databaseHash();
    int shown = 0;
    withDialog<frmSysSet>(u("mnu_SysSet"), [&](frmSysSet &d) {
        d.tabsys->setCurrentIndex(frmSysSet::SubDimPage);
        shown = d.GridSubsDim->model()->storedRowCount();
    });
    EXPECT_GT(shown, stored);
    EXPECT_EQ(databaseHash(), before);

    withDialog<frmSysSet>(u("mnu_SysSet"), [](frmSysSet &d) {
        d.tabsys->setCurrentIndex(frmSysSet::SubDimPage);
        const int last = d.GridSubsDim->model()->storedRowCount() - 1;
        EXPECT_TRUE(d.GridSubsDim->setValue(last, d.GridSubsDim->columnIndex(u("Maxs")), 120));
    });
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1"), {year}), shown);
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1 AND Maxs=120"), {year}), 1);
}

// "Excel文件中的最大行数" reads one way in every import that shows it: the
// score imports the menus open behind their file and sheet, and the student
// file's.
TEST_F(DialogOpening, EveryImportReadsItsRowBoxAlike)
{
    openMain();
    FileAnswers files(folder);
    const auto readings = [](QWidget *dialog) {
        QStringList out;
        for (QLineEdit *box : dialog->findChildren<QLineEdit *>())
            if (box->toolTip().startsWith(u("Excel文件中的最大行数")))
                for (const char *typed : {"2.7", "2.5", "-5", "３", " 12 "}) {
                    box->setText(u(typed));
                    out << u(typed) + u("→") + (takeNumberBox(box) ? numberBoxText(box) : u("refused"));
                }
        return out;
    };
    frmExcelSts students(nullptr);
    const QStringList expected = readings(&students);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(expected.first(), u("2.7→3"));
    QStringList imports = actingDialogItems();
    ASSERT_EQ(imports.size(), 3) << imports.join(u(" ")).toStdString();
    for (const QString &item : imports) {
        QStringList got;
        runPastSheets(item, [&](QWidget *dialog) { got = readings(dialog); });
        EXPECT_EQ(got, expected) << item.toStdString();
    }
}

TEST_F(DialogOpening, TheExportOpensOnTheMainWindowsExam)
{
    // 期中考's rows come after 期末考's, so the dialog lists it second.
    copyScores(u("上学期"), u("期中考"));
    openMain(u("上学期"), u("期中考"));
    withDialog<frmOutputExcel>(u("mnu_OutPortExcell"), [this](frmOutputExcel &d) {
        EXPECT_EQ(d.CmbXL->currentText(), main->CmbYear->currentText());
        EXPECT_EQ(d.CmbXueqi->currentText(), u("上学期"));
        EXPECT_EQ(d.cmbNj->currentText(), u("初一年"));
        EXPECT_EQ(d.CmbTestt->currentText(), u("期中考"));
        EXPECT_EQ(d.txtTitle->text(), main->CmbYear->currentText() + u("初一年上学期期中考"));
    });
}

// The room parameters open on the main window's exam, and the grade their
// 填充 gives every room is the grade in hand.
TEST_F(DialogOpening, TheRoomParametersOpenOnTheExamAndGradeInHand)
{
    openMain(u("上学期"), u("期末考"));
    ASSERT_TRUE(main->choose(main->cmbgrade, u("初二年")));
    withDialog<frmKaoShiCanShu>(u("mnu_TestCanShuAndZhuoYi"), [this](frmKaoShiCanShu &d) {
        EXPECT_EQ(d.CmbYear->currentText(), main->CmbYear->currentText());
        EXPECT_EQ(d.CmbXueqi->currentText(), u("上学期"));
        EXPECT_EQ(d.cmbTesttype->currentText(), u("期末考"));
        EXPECT_EQ(d.cmbNj->currentText(), u("初二年"));
        // The default rooms are that grade's, shown but not stored yet.
        ASSERT_EQ(d.grid->model()->storedRowCount(), 10);
        EXPECT_EQ(d.grid->text(0, 3), u("初二年"));
        EXPECT_EQ(count(u("SELECT count(*) FROM tKaoShiCanShu")), 0);
    });
}

// The room calculator counts the grade in hand until the user picks another.
TEST_F(DialogOpening, TheRoomCalculatorOpensOnTheGradeInHand)
{
    openMain();
    ASSERT_TRUE(main->choose(main->cmbgrade, u("初二年")));
    frmCalKSNums d;
    EXPECT_EQ(d.cmbNj->currentText(), u("初二年"));
}

// A dialog showing defaults, merely left open, holds no unit of work: a
// second copy of the program on the same file writes a score at once.
TEST_F(DialogOpening, ADialogLeftOpenBlocksNoOtherCopy)
{
    openMain();
    const std::pair<const char *, std::function<void(QWidget *)>> dialogs[] = {
        {"mnu_TestCanShuAndZhuoYi", {}},
        {"mnu_ZongPingScore", {}},
        {"mnu_PJF", {}},
        {"mnu_DimSubs", {}},
        {"mnu_SysSet",
         [](QWidget *w) {
             if (auto *d = qobject_cast<frmSysSet *>(w))
                 d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
         }},
    };
    const QString first = u("rowid=(SELECT min(rowid) FROM tHSR)");
    for (const auto &[command, prepare] : dialogs) {
        SCOPED_TRACE(command);
        const QByteArray before = databaseHash();
        bool wrote = false;
        runAndLeave(u(command), [&](QWidget *w) {
            if (prepare)
                prepare(w);
            Database other;
            other.setBusyTimeout(0);
            other.open(gDB.path(), FixtureKey::key());
            try {
                const QVariant was = other.scalar(u("SELECT [语文] FROM tHSR WHERE ") + first);
                other.exec(u("UPDATE tHSR SET [语文]='77' WHERE ") + first);
                wrote = other.scalar(u("SELECT [语文] FROM tHSR WHERE ") + first) == QVariant(u("77"));
                other.exec(u("UPDATE tHSR SET [语文]=? WHERE ") + first, {was});
            } catch (const DbError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        });
        EXPECT_TRUE(wrote);
        // Left without an action: nothing was stored.
        EXPECT_EQ(databaseHash(), before);
    }
}

// The other copy of the program for the test below: on the file it is
// given it opens the main window, then the dialog of the command it is
// given, and leaves that dialog open, as a user who walked away would,
// until its input closes.
TEST_F(DialogOpening, HoldADialogOpenForAnotherCopy)
{
    const QString file = qEnvironmentVariable("TALLYRA_HOLD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "run by DialogOpening.TwoCopiesOneWithADialogOpen";
    gDB.close();
    gDB.open(file, FixtureKey::key());
    openMain();
    bool held = false;
    runAndLeave(qEnvironmentVariable("TALLYRA_HOLD_COMMAND"), [&](QWidget *) {
        held = true;
        std::fputs("open\n", stdout);
        std::fflush(stdout);
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
    });
    EXPECT_TRUE(held);
    std::fputs("left\n", stdout);
    std::fflush(stdout);
}

// Two copies of the program on one file, one with a dialog that shows
// defaults left open: the other, started meanwhile, types a score, leaves
// the row, chooses a class and closes without waiting for anything (it is
// given no time to wait: a lock held by the first would fail at once).
// The defaults are never stored before the user confirms.
TEST_F(DialogOpening, TwoCopiesOneWithADialogOpen)
{
    const std::pair<const char *, const char *> dialogs[] = {{"mnu_TestCanShuAndZhuoYi", "tKaoShiCanShu"},
                                                             {"mnu_ZongPingScore", "TSubBLInZP"}};
    for (const auto &[command, defaults] : dialogs) {
        SCOPED_TRACE(command);
        const auto rows = [this, table = u(defaults)] { return count(u("SELECT count(*) FROM [%1]").arg(table)); };
        const int defaultRows = rows();
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u("TALLYRA_HOLD_FILE"), dbPath);
        env.insert(u("TALLYRA_HOLD_COMMAND"), u(command));
        env.insert(u("QT_QPA_PLATFORM"), u("offscreen"));
        env.remove(u("GTEST_TOTAL_SHARDS"));
        env.remove(u("GTEST_SHARD_INDEX"));
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {u("--gtest_filter=DialogOpening.HoldADialogOpenForAnotherCopy")});
        ASSERT_TRUE(other.waitForStarted());
        QByteArray output;
        while (!output.contains("open\n") && other.state() == QProcess::Running && waitForOutput(other))
            output += other.readAllStandardOutput();
        ASSERT_TRUE(output.contains("open\n")) << output.toStdString() << other.readAllStandardError().toStdString();
        EXPECT_EQ(rows(), defaultRows);

        const int wait = gDB.busyTimeout();
        gDB.setBusyTimeout(0);
        openMain();
        ASSERT_TRUE(main->choose(main->cmbcls, u("1班")));
        const int chinese = main->grid->columnIndex(u("语文"));
        const QString id = main->grid->text(0, ScoreCol::Id);
        typeInto(*main, 0, chinese, u("77"));
        main->grid->setCurrentCell(1, chinese); // the row is left
        EXPECT_TRUE(main->choose(main->cmbcls, u("2班")));
        main->close();
        main.reset();
        // Closing the program closed its file.
        if (!gDB.isOpen())
            gDB.open(dbPath, FixtureKey::key());
        gDB.setBusyTimeout(wait);
        EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u("\n")).toStdString();
        EXPECT_EQ(scalar(u("SELECT [语文] FROM tHSR WHERE ID=? AND XueQi='上学期' AND TestT='期末考'"), {id}), QVariant(u("77")));

        other.closeWriteChannel();
        ASSERT_TRUE(waitToEnd(other));
        output += other.readAllStandardOutput();
        EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(other.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("left\n"));
        EXPECT_EQ(rows(), defaultRows);
        ui->messages.clear();
    }
}

// The exams set beside this one: the latest others with scores before it,
// else the latest after it, never this exam itself. Semesters go by their
// list; in a semester, the exam whose scores came in later is the later.
TEST_F(DialogOpening, LatestOtherExams)
{
    copyScores(u("上学期"), u("第三次月考")); // after 期末考, the school's first
    copyScores(u("下学期"), u("期中考"));
    copyScores(u("下学期"), u("期末考"));
    const QString year = currentSchoolYear();
    const auto texts = [](const QVector<Exam> &exams) {
        QStringList out;
        for (const Exam &e : exams)
            out << e.xueqi + e.testt;
        return out.join(u(","));
    };
    const struct {
        const char *xueqi, *testt;
        int n;
        const char *expected;
    } cases[] = {
        {"下学期", "期末考", 1, "下学期期中考"},
        {"下学期", "期末考", 3, "上学期期末考,上学期第三次月考,下学期期中考"},
        {"下学期", "期中考", 3, "上学期期末考,上学期第三次月考"}, // none after it is taken
        {"上学期", "第三次月考", 1, "上学期期末考"},
        {"上学期", "期末考", 1, "下学期期末考"}, // the first exam: the latest of all
        {"上学期", "期末考", 2, "下学期期中考,下学期期末考"},
        {"下学期", "第一次月考", 1, "下学期期末考"}, // no scores yet: after its semester's
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts(latestOtherExams(Exam{year, u(c.xueqi), u(c.testt), u("初一年")}, c.n)), u(c.expected))
            << c.xueqi << c.testt << " " << c.n;
    // A grade of no scores, or no grade: none.
    EXPECT_TRUE(latestOtherExams(Exam{year, u("上学期"), u("期末考"), u("初二年")}).isEmpty());
    EXPECT_TRUE(latestOtherExams(Exam{year, u("上学期"), u("期末考"), QString()}).isEmpty());
}

TEST_F(DialogOpening, ComparisonsOpenOnTheLatestOtherExam)
{
    copyScores(u("上学期"), u("第三次月考"));
    copyScores(u("下学期"), u("期中考"));
    openMain(u("下学期"), u("期中考"));
    const auto shown = [](QComboBox *xueqi, QComboBox *testt) { return xueqi->currentText() + testt->currentText(); };

    withDialog<TrackingDialog>(u("mnu_TwoTestGenZong"), [&](TrackingDialog &d) {
        ASSERT_EQ(d.otherExams.size(), 1u);
        EXPECT_EQ(shown(d.otherExams[0].first, d.otherExams[0].second), u("上学期第三次月考"));
        EXPECT_EQ(shown(d.CmbXueqi, d.cmbTesttype), u("下学期期中考"));
    });
    // Two other exams with scores before this one, in the order they were
    // entered (期末考's rows came first here), never this exam; the third
    // slot has none and stays empty.
    withDialog<TrackingDialog>(u("mnu_MoreTestgenZong"), [&](TrackingDialog &d) {
        ASSERT_EQ(d.otherExams.size(), 3u);
        EXPECT_EQ(shown(d.otherExams[0].first, d.otherExams[0].second), u("上学期期末考"));
        EXPECT_EQ(shown(d.otherExams[1].first, d.otherExams[1].second), u("上学期第三次月考"));
        EXPECT_EQ(shown(d.otherExams[2].first, d.otherExams[2].second), QString());
    });
    withDialog<frmJiaoxueZhiliangGenZongRpt>(u("mnu_JiaoXueZhiLiangGenZong"), [&](frmJiaoxueZhiliangGenZongRpt &d) {
        EXPECT_EQ(shown(d.CmbXueqiEx, d.CmbTesttypeEx), u("上学期第三次月考"));
    });
    withDialog<frmMoreScoreRpt>(u("mnu_MoreScoreBaoSong"), [&](frmMoreScoreRpt &d) {
        EXPECT_EQ(shown(d.CmbXueqiN[0], d.cmbTesttypeN[0]), u("上学期期末考"));
        EXPECT_EQ(shown(d.CmbXueqiN[1], d.cmbTesttypeN[1]), u("上学期第三次月考"));
        EXPECT_EQ(shown(d.CmbXueqiN[2], d.cmbTesttypeN[2]), QString());
    });
}

// A new subject restarts the program: the new main window comes back on
// the exam, grade and class the user was at.
TEST_F(DialogOpening, TheRestartReturnsToTheGradeAndClass)
{
    StartupHooks hooks;
    hooks.login = [] {
        gstrUser = u("管理员");
        return true;
    };
    hooks.showMainWindow = showMainWindow;
    installStartupHooks(hooks);
    auto *first = new frmmain;
    first->show();
    ASSERT_TRUE(first->choose(first->cmbTesttype, u("期末考")));
    ASSERT_TRUE(first->choose(first->cmbgrade, u("初一年")));
    ASSERT_TRUE(first->choose(first->cmbcls, u("2班")));
    const QString year = first->CmbYear->currentText();

    restartProgram();
    QApplication::processEvents();
    installStartupHooks({});
    frmmain *w = frmmain::instance();
    ASSERT_TRUE(w);
    EXPECT_NE(w, first);
    EXPECT_EQ(w->CmbYear->currentText(), year);
    EXPECT_EQ(w->cmbTesttype->currentText(), u("期末考"));
    EXPECT_EQ(w->cmbgrade->currentText(), u("初一年"));
    EXPECT_EQ(w->cmbcls->currentText(), u("2班"));
    EXPECT_EQ(w->grid->model()->storedRowCount(), 4);
}

namespace {

// Where every button of a window stands, and the window's size.
QStringList buttonPlaces(QWidget *window)
{
    QStringList out{u("window %1x%2").arg(window->width()).arg(window->height())};
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible()) {
            const QPoint at = b->mapTo(window, QPoint(0, 0));
            out << b->text() + u(" %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(b->width()).arg(b->height());
        }
    return out;
}

void settle(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->layout())
            w->layout()->activate();
    if (window->layout())
        window->layout()->activate();
    QApplication::processEvents();
}

} // namespace

// Long work shows a progress bar: the window keeps its size and no button
// moves under the user's next click.
TEST_P(LeavingADialog, ShowingTheProgressMovesNoButton)
{
    openMain();
    runAndLeave(GetParam(), [](QWidget *w) {
        settle(w);
        for (QProgressBar *bar : w->findChildren<QProgressBar *>()) {
            if (bar->isVisible() || !bar->parentWidget() || !bar->parentWidget()->layout())
                continue;
            const QStringList before = buttonPlaces(w);
            bar->show();
            settle(w);
            EXPECT_EQ(buttonPlaces(w), before) << bar->objectName().toStdString();
            bar->hide();
            settle(w);
        }
    });
}
