#pragma once

#include <QString>
#include <functional>

class BoundGrid;

// What a cell of a grid that stores scores takes from the keys and from any
// text that arrives whole (an input method's commit, a paste, a drop).
enum class ScoreCellKind {
    Other,  // as any cell: neither filtered nor read
    Number, // 班级, 编号: typed through the filter; stored as its field reads a number
    Score,  // typed through the filter; stored as the grid's paste reads a score
};

// The typing filter and the cell rule of every grid that stores scores, so
// that a text reaches a score the same way whichever grid and door it comes
// by. Keys go through the filter one by one; what the editor holds is read
// whole where it is stored and when it is pasted: a text that is no score
// ("缺考", "-85", "12abc") closes the editor and leaves the stored score,
// naming the cell as cellName gives it ("3班 5号 张三 语文"); a number
// column refuses what its field cannot read, naming the column.
void installScoreTyping(BoundGrid &grid, std::function<ScoreCellKind(int column)> kind,
                        std::function<QString(int row, int column)> cellName);
