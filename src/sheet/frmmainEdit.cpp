// The score grid's editing tools: copy and paste, fill up and down, the auto
// fill and find-and-replace dialogs, and the voice read-back. Whatever they
// write goes through one path, as if typed into each cell.
#include "frmAutoTianChong.h"
#include "frmFindandReplace.h"
#include "frmmain.h"
#include "ScoreGridWrites.h"
#include "ScoreRules.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Sound.h"
#include "shell/CommandRegistry.h"
#include "shell/Paths.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <algorithm>

QString gstrFindField;
QVariant gvarFindValue;

frmmain::ToolBlock frmmain::toolBlock() const
{
    ToolBlock block;
    const GridBlock cells = grid->clipboardBlock();
    if (cells.isEmpty())
        return block;
    // Only the stored rows: the new-row line holds nothing to copy or fill.
    for (int r : cells.rows)
        if (r >= 0 && r < grid->model()->storedRowCount())
            block.rows << r;
    // The columns shown between the first and the last, as they are shown:
    // hidden ones take no part.
    const int from = std::min(grid->displayIndex(cells.firstColumn), grid->displayIndex(cells.lastColumn));
    const int to = std::max(grid->displayIndex(cells.firstColumn), grid->displayIndex(cells.lastColumn));
    const auto &columns = grid->model()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const int place = grid->displayIndex(c);
        if (columns[c].visible && place >= from && place <= to)
            block.columns << c;
    }
    std::sort(block.columns.begin(), block.columns.end(),
              [this](int a, int b) { return grid->displayIndex(a) < grid->displayIndex(b); });
    return block;
}

int frmmain::writeGridCells(const QList<GridCellWrite> &writes, const std::function<QString(int)> &told,
                            bool emptyClears, const QString &notDone, bool quietWhenAllWritten)
{
    const GridWriteOutcome out = writeScoreGridCells(*grid->model(), writes, m_bound.year, m_bound.grade, emptyClears,
                                                     [this](int row) { return rowStoreRefusal(row); });
    if (!out.ok()) {
        // Rows committed into a file taken away are not as they were: the
        // message says where they went.
        msgError(out.committedAway ? out.error : notDone + QStringLiteral("，各行保持原样：") + out.error);
        return -1;
    }
    grid->repaintRows();
    if (out.leftAlone())
        msgError(leftAloneListMessage(out, told(out.written)));
    else if (!quietWhenAllWritten)
        msgInfo(told(out.written));
    return out.written;
}

// ---- copy and paste -------------------------------------------------------------

void frmmain::mnu_Copy_Click()
{
    // While a cell is being typed, copy is the editor's own.
    if (QLineEdit *editor = grid->cellEditor()) {
        editor->copy();
        return;
    }
    const ToolBlock block = toolBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请您选择区域进行复制!谢谢!"));
        return;
    }
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        cmbgrade->setFocus();
        return;
    }
    RecordsetModel *model = grid->model();
    // What is being typed is part of what is copied.
    model->commitRow();
    QString text;
    for (int row : block.rows) {
        QStringList cells;
        for (int col : block.columns) {
            // An empty cell keeps its place, so later scores stay under their subject.
            QString cell = model->text(row, col);
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            cells << cell;
        }
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    setClipboardText(text);
}

namespace {

// The clipboard's cells past the grid's last shown column or last row, when
// the paste block reached them: "剪贴板的第2列在表格的最后一列之外，3个单元格
// 没有粘贴。" Empty when every cell had its place or was empty.
QString pastCellsBeyondGrid(const QVector<QStringList> &table, int rows, int columns, bool atLastRow,
                            bool atLastColumn)
{
    QStringList lines;
    if (atLastColumn) {
        QList<int> dropped;
        int count = 0;
        for (int j = 0; j < rows && j < table.size(); ++j)
            for (int i = columns; i < table[j].size(); ++i)
                if (!table[j][i].isEmpty()) {
                    ++count;
                    if (!dropped.contains(i + 1))
                        dropped << i + 1;
                }
        std::sort(dropped.begin(), dropped.end());
        QStringList numbers;
        for (int n : dropped)
            numbers << QString::number(n);
        if (count > 0)
            lines << QStringLiteral("剪贴板的第%1列在表格的最后一列之外，%2个单元格没有粘贴。")
                         .arg(numbers.join(QStringLiteral("、")))
                         .arg(count);
    }
    if (atLastRow) {
        int count = 0;
        for (int j = rows; j < table.size(); ++j)
            for (const QString &cell : table[j])
                count += cell.isEmpty() ? 0 : 1;
        if (count > 0)
            lines << QStringLiteral("剪贴板的第%1行起在表格的最后一行之外，%2个单元格没有粘贴。").arg(rows + 1).arg(count);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void frmmain::mnu_Paste_Click()
{
    // Read once: a whole column of a grade is thousands of cells.
    const QString text = clipboardText();
    if (grid->cellEditor()) {
        // One value goes into the text being typed, read as the keys' paste
        // reads it; a block of cells is pasted into the grid from that cell.
        if (!isBlockText(text)) {
            grid->pasteIntoEditor(text);
            return;
        }
        grid->finishEditing();
    }
    grid->selectPasteBlock(text);
    const ToolBlock block = toolBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请您选定区域进行粘贴!谢谢!"));
        return;
    }
    const QVector<QStringList> table = clipboardTable(text);
    QList<GridCellWrite> writes;
    for (int j = 0; j < block.rows.size() && j < table.size(); ++j)
        for (int i = 0; i < block.columns.size() && i < table[j].size(); ++i)
            if (!table[j][i].isEmpty())
                writes.append({block.rows[j], block.columns[i], table[j][i]});
    // A paste that writes every cell says nothing.
    writeGridCells(
        writes,
        [](int written) {
            return written > 0 ? QStringLiteral("其余%1个单元格已粘贴。").arg(written)
                               : QStringLiteral("没有粘贴任何单元格。");
        },
        false, QStringLiteral("没有写入"), true);
    // What the grid had no cell for is named, not dropped without a word.
    int lastShown = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).visible && (lastShown < 0 || grid->displayIndex(c) > grid->displayIndex(lastShown)))
            lastShown = c;
    const bool atLastColumn = block.columns.last() == lastShown;
    const bool atLastRow = block.rows.last() == grid->model()->storedRowCount() - 1;
    if (const QString dropped = pastCellsBeyondGrid(table, int(block.rows.size()), int(block.columns.size()),
                                                    atLastRow, atLastColumn);
        !dropped.isEmpty())
        msgError(dropped);
}

// ---- fill down, fill up -------------------------------------------------------

namespace {

QList<GridCellWrite> fillFrom(const RecordsetModel &model, int source, const QList<int> &targets,
                              const QList<int> &columns)
{
    QList<GridCellWrite> writes;
    for (int col : columns) {
        const QString value = model.text(source, col);
        // An empty source leaves its column alone.
        if (value.isEmpty())
            continue;
        for (int row : targets)
            writes.append({row, col, value});
    }
    return writes;
}

} // namespace

int frmmain::fillRows(const QList<int> &targets, int source, const QList<int> &columns)
{
    // A block of one row has nothing to fill and tells nothing.
    if (targets.isEmpty())
        return 0;
    return writeGridCells(fillFrom(*grid->model(), source, targets, columns), filledMessage);
}

void frmmain::mnu_DownApplend_Click()
{
    ToolBlock block = toolBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请选定区域!"));
        return;
    }
    grid->commit();
    const int source = block.rows.takeFirst();
    fillRows(block.rows, source, block.columns);
}

void frmmain::mnu_UpApplend_Click()
{
    ToolBlock block = toolBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请选定区域!"));
        return;
    }
    grid->commit();
    const int source = block.rows.takeLast();
    std::reverse(block.rows.begin(), block.rows.end());
    fillRows(block.rows, source, block.columns);
}

void frmmain::mnu_autoApplend_Click()
{
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        cmbgrade->setFocus();
        return;
    }
    grid->commit();
    frmAutoTianChong dialog(*this, this);
    dialog.exec();
}

// ---- find and replace ---------------------------------------------------------

void frmmain::mnu_FindandReplace_Click()
{
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级搜索!谢谢!"));
        cmbgrade->setFocus();
        return;
    }
    // The search moves through the rows: what is typed is stored first.
    if (!grid->storeRows())
        return;
    {
        frmFindandReplace dialog(*this, this);
        dialog.exec();
    }
    grid->view()->setFocus();
    paintFoundRows();
}

void frmmain::paintFoundRows()
{
    RecordsetModel *model = grid->model();
    if (gstrFindField.isEmpty() || !gvarFindValue.isValid() || gvarFindValue.toString().isEmpty()) {
        model->rowBackground = nullptr;
        grid->repaintRows();
        return;
    }
    const int col = model->columnIndex(gstrFindField);
    const QString field = gstrFindField;
    const QVariant value = gvarFindValue;
    model->rowBackground = [model, col, value](int row) -> QColor {
        if (col < 0 || row >= model->storedRowCount())
            return {};
        const QString text = model->text(row, col);
        if (text.isEmpty())
            return {};
        const bool same = value.typeId() == QMetaType::Double ? scoreMatches(text, value.toDouble())
                                                               : text == value.toString();
        return same ? QColor(0xFF, 0xFF, 0x00) : QColor();
    };
    grid->repaintRows();
}

// ---- voice read-back ----------------------------------------------------------

namespace {

bool isReadableColumn(int col)
{
    return !(col >= 0 && col <= 3) && !(col >= ScoreCol::Stname && col <= ScoreCol::Stfrom);
}

} // namespace

void frmmain::mnu_SoundCheck_Click()
{
    if (Timer->isActive()) {
        Timer->stop();
        soundOutput().stop();
        m_speaking = false;
    } else {
        m_readPastEnd = false;
        m_speaking = false;
        Timer->start();
    }
    if (!isReadableColumn(grid->currentColumn())) {
        Timer->stop();
        soundOutput().stop();
        m_speaking = false;
        msgError(QStringLiteral("您只能对数字进行校对，其它的非数字不能校对!请单击单元格。"));
    }
}

void frmmain::Timer_Timer()
{
    // The value before is still being spoken.
    if (m_speaking || !Timer->isActive())
        return;
    RecordsetModel *model = grid->model();
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    if (m_readPastEnd || row < 0 || row >= model->storedRowCount() || col < 0) {
        Timer->stop();
        soundOutput().play({appFile(QStringLiteral("end.Wav"))}, [] {});
        return;
    }
    grid->view()->scrollTo(model->index(row, col));
    m_speaking = true;
    // The window may be gone when the sounds end.
    QPointer<frmmain> self(this);
    soundOutput().play(scoreSoundFiles(gstrAppPath, model->text(row, col)), [self, row, col] {
        if (!self)
            return;
        self->speakingEnded(row, col);
    });
}

void frmmain::speakingEnded(int row, int col)
{
    m_speaking = false;
    if (!Timer->isActive())
        return;
    // The user may have clicked another cell meanwhile: read on from there.
    if (grid->currentRow() != row || grid->currentColumn() != col)
        return;
    if (row + 1 < grid->model()->storedRowCount())
        grid->setCurrentCell(row + 1, col);
    else
        m_readPastEnd = true;
}

void registerSheetEditCommands()
{
    const auto on = [](void (frmmain::*handler)()) -> Command {
        return [handler] {
            if (frmmain *window = frmmain::instance())
                (window->*handler)();
        };
    };
    registerCommand(QStringLiteral("mnu_Copy"), on(&frmmain::mnu_Copy_Click));
    registerCommand(QStringLiteral("mnu_Paste"), on(&frmmain::mnu_Paste_Click));
    registerCommand(QStringLiteral("mnu_DownApplend"), on(&frmmain::mnu_DownApplend_Click));
    registerCommand(QStringLiteral("mnu_UpApplend"), on(&frmmain::mnu_UpApplend_Click));
    registerCommand(QStringLiteral("mnu_autoApplend"), on(&frmmain::mnu_autoApplend_Click));
    registerCommand(QStringLiteral("mnu_FindandReplace"), on(&frmmain::mnu_FindandReplace_Click));
    registerCommand(QStringLiteral("mnu_SoundCheck"), on(&frmmain::mnu_SoundCheck_Click));
}
