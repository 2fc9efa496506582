#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "board/BoardRules.h"
#include "engine/math/Vec2.h"

namespace tessellon::board {

/// Seconds between two consecutive places of a clearing wave (a brick waits indexDie x this).
inline constexpr float kRippleStepSeconds = 0.02f;
/// The score label shows the new score this long after the points were won.
inline constexpr float kScoreLabelDelaySeconds = 0.25f;
/// The "+N" text rises by this much, then fades out.
inline constexpr eng::Vec2 kAddScoreRise{0.0f, 71.5f};
inline constexpr float kAddScoreRiseSeconds = 0.4f;
inline constexpr float kAddScoreFadeSeconds = 0.65f;

/// A cell of a full line and its place in the clearing wave.
struct ClearedCell {
    int column = 0;
    int row = 0;
    /// 0 for the cells of the dropped piece; otherwise the count of earlier bricks between the
    /// cell and the placed cell its line was swept from, the cell itself included.
    int indexDie = 0;
    bool operator==(const ClearedCell&) const = default;
};

/// The full lines of a drop, found without touching the board.
struct ClearResult {
    /// Full columns and rows through placed cells, each once, in the order the placed cells
    /// first reach them.
    std::vector<int> fullColumns;
    std::vector<int> fullRows;
    /// Every cell to clear, column 0-9 outer and row 0-9 inner (the order the bricks are
    /// destroyed in), each once.
    std::vector<ClearedCell> cells;
    /// True exactly at the cells of `cells`.
    Occupancy cleared{};
    /// fullColumns.size() + fullRows.size(): a full row and a full column that cross count two.
    int lines = 0;
};

/// True when an element equals the cell, both components compared exactly.
bool containsCell(std::span<const eng::Vec2> cells, eng::Vec2 cell);

/// Finds the full columns and rows through the cells of the piece just dropped (`placedCells`,
/// in the order of the piece's bricks); `filled` says which cells count as filled.
///
/// Numbering, as the board animates it: columns are walked first, then rows. For each placed
/// cell in list order whose column (then row) is full, two sweeps run from it, up and down (then
/// right and left), each with its own counter starting at 0; the counter grows only on cells that
/// are not placed cells, and each such cell gets the counter as its indexDie. Every sweep
/// overwrites the line, so the last placed cell of the list in a line decides its numbers, and a
/// cell in a full column and a full row keeps the number of the row. Placed cells stay at 0.
/// Placed cells outside the board are ignored.
ClearResult findFullLines(std::span<const eng::Vec2> placedCells, const Occupancy& filled);

/// Empties the cleared cells of the grid.
void applyClear(const ClearResult& result, Occupancy& grid);

/// The cells set in both grids. The tutorial counts a cell as filled only when it is occupied
/// and holds a brick.
Occupancy cellsSetInBoth(const Occupancy& a, const Occupancy& b);

/// Points of a drop: the number of bricks placed when no line is full, otherwise
/// 35 x lines - 5 (30, 65, 100, 135 for one to four lines) and nothing for the bricks.
int movePoints(int lines, int placedBricks);

/// Sound effect of a drop: "block_show.wav" for no line, "eat_one_line.wav" for one,
/// "eat_lines.wav" for more.
std::string_view moveSound(int lines);

/// Outcome of the high-score check after the score has grown.
struct HighScoreCheck {
    int highScore = 0;
    bool showBanner = false;
};

/// A known high score (above 0) that the score passes follows the score; the banner shows the
/// first time this happens in a game, never in a resumed one. With no high score known, nothing
/// changes.
HighScoreCheck checkHighScore(int score, int highScore, bool bannerShown, bool resumedGame);

/// Where the "+N" text starts: the dropped piece's position shifted by its shape type
/// (0, 6, 7, 8: y - 16; 10, 11: y - 20.5; 17: x + 20.5), then raised by 3.
eng::Vec2 addScoreTextPosition(eng::Vec2 piecePosition, int shapeType);

}  // namespace tessellon::board
