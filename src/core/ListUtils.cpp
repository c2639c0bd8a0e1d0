#include "ListUtils.h"

#include "ScoreText.h"
#include "platform/ui/Clipboard.h"

#include <cmath>

namespace {

// Swaps the item of the list's text with its neighbour at step (-1 up, +1
// down), tick and text together, and makes the neighbour current. The item
// is found by its text, so of two equal texts the first one moves.
void moveListItem(ListBox &list, int step)
{
    const int n = list.count();
    const int current = list.currentIndex();
    if (n == 0 || current < 0 || current + step < 0 || current + step >= n)
        return;
    const QString text = list.text();
    const int i = list.findText(text);
    const int j = i + step;
    if (i < 0 || j < 0 || j >= n)
        return;
    const bool ticked = list.isSelected(i);
    list.setSelected(i, list.isSelected(j));
    list.setSelected(j, ticked);
    list.setItemText(i, list.itemText(j));
    list.setItemText(j, text);
    list.setCurrentIndex(j);
}

// The text form of a number as a text box shows it: 12, 99.5, no "-0".
QString numberText(double v)
{
    return QString::number(v + 0.0, 'g', 15);
}

// A cell that exists is a text, empty or not; only a missing one is null.
QVariant found(const QString &cell)
{
    return cell.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(cell);
}

} // namespace

void moveListItemUp(ListBox &list)
{
    moveListItem(list, -1);
}

void moveListItemDown(ListBox &list)
{
    moveListItem(list, +1);
}

QVariant getClipboardCell(int row, int col)
{
    const QString text = clipboardText();
    // Rows end with CR LF or a lone LF, cells with a tab; the last cell of a
    // text without a final line break counts too.
    int r = 1, c = 1;
    QString cell;
    bool atRowStart = true; // nothing of the current row read yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const bool crlf = ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        if (crlf || ch == u'\n') {
            if (r == row && c == col)
                return found(cell);
            cell.clear();
            c = 1;
            ++r;
            atRowStart = true;
            if (crlf)
                ++i;
            continue;
        }
        atRowStart = false;
        if (ch == u'\t') {
            if (r == row && c == col)
                return found(cell);
            cell.clear();
            ++c;
            continue;
        }
        cell += ch;
    }
    // After a final line break there is no further row.
    if (!atRowStart && r == row && c == col)
        return found(cell);
    return {};
}

void checkPercentText(QString &text)
{
    const qsizetype n = text.size();
    if (!isNumericText(text))
        text = n < 2 ? QString() : numberText(scoreValue(text));
    if (text.isEmpty())
        return;
    const double v = std::fabs(scoreValue(text));
    text = numberText(v);
    // One character at a time: the box calls again on its own change.
    if (v > 100)
        text.chop(1);
}
