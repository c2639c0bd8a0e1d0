#pragma once

#include <QString>
#include <functional>

class BoundGrid;

// What a cell of a grid that stores scores takes from the keys and from a
// paste into its open editor.
enum class ScoreCellKind {
    Other,  // as any cell: neither filtered nor read
    Number, // 班级, 编号: the typing filter, pasted or typed
    Score,  // typed through the filter; a paste is read whole as the grid's paste reads it
};

// The typing filter and the editor paste of every grid that stores scores,
// so that a text reaches a score the same way whichever grid it is typed
// into. A pasted text that is no score ("缺考", "-85", "12abc") closes the
// editor and leaves the stored score, naming the cell as cellName gives it
// ("3班 5号 张三 语文").
void installScoreTyping(BoundGrid &grid, std::function<ScoreCellKind(int column)> kind,
                        std::function<QString(int row, int column)> cellName);
