/*
 * Finds the lines a drop has filled, numbers their cells for the clearing animation, and works out
 * the score, sound and text position that go with the move. findFullLines only reads the occupancy
 * grid and returns a result; applyClear then empties those cells in the grid it is given. The
 * functions keep no state between calls, so the caller carries the grid, the high score and the
 * banner flag from one move to the next.
 */
#include "board/LineClearing.h"

#include <algorithm>

namespace tessellon::board {
namespace {

struct Cell {
    int column;
    int row;
};

struct Step {
    int dc;
    int dr;
};

// Marks and numbers a line the way the board animates it, both passes writing into one state.
class Wave {
  public:
    explicit Wave(std::span<const eng::Vec2> placed) : placed_(placed) {}

    // The starting cell is marked here because both sweeps begin one step away from it.
    void sweepLine(Cell from, Step forward) {
        marked_[from.column][from.row] = true;
        sweep(from, forward);
        sweep(from, {-forward.dc, -forward.dr});
    }

    void collect(ClearResult& result) const {
        for (int c = 0; c < kBoardCells; ++c) {
            for (int r = 0; r < kBoardCells; ++r) {
                if (!marked_[c][r]) continue;
                result.cells.push_back({c, r, order_[c][r]});
                result.cleared[c][r] = true;
            }
        }
    }

  private:
    // With placed cells in rows 2 and 6 of a full column, the sweep up from row 2 gives rows 3, 4
    // and 5 the numbers 1, 2 and 3, skips row 6 and gives row 7 the number 4. The later sweeps
    // from row 6 then turn rows 5, 4 and 3 into 1, 2 and 3, and row 7 into 1.
    void sweep(Cell from, Step step) {
        int counter = 0;
        for (Cell at{from.column + step.dc, from.row + step.dr}; indexValid(at.column, at.row);
             at = {at.column + step.dc, at.row + step.dr}) {
            marked_[at.column][at.row] = true;
            const eng::Vec2 index{static_cast<float>(at.column), static_cast<float>(at.row)};
            if (!containsCell(placed_, index)) order_[at.column][at.row] = ++counter;
        }
    }

    std::span<const eng::Vec2> placed_;
    Occupancy marked_{};
    Grid<int> order_{};
};

bool columnFull(const Occupancy& filled, int column) {
    return std::all_of(filled[column].begin(), filled[column].end(), [](bool set) { return set; });
}

bool rowFull(const Occupancy& filled, int row) {
    for (int c = 0; c < kBoardCells; ++c) {
        if (!filled[c][row]) return false;
    }
    return true;
}

void rememberLine(std::vector<int>& lines, int line) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

// The range test is negated so that NaN, which fails every comparison, is dropped too. List order
// is kept, as the numbering depends on it.
std::vector<Cell> cellsOnBoard(std::span<const eng::Vec2> placed) {
    std::vector<Cell> cells;
    cells.reserve(placed.size());
    for (eng::Vec2 index : placed) {
        // Anything else could not be a cell of a drop; indexing with it would leave the grid.
        if (!(index.x >= 0.0f && index.x < kBoardCells && index.y >= 0.0f && index.y < kBoardCells)) continue;
        cells.push_back({static_cast<int>(index.x), static_cast<int>(index.y)});
    }
    return cells;
}

}  // namespace

bool containsCell(std::span<const eng::Vec2> cells, eng::Vec2 cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

ClearResult findFullLines(std::span<const eng::Vec2> placedCells, const Occupancy& filled) {
    ClearResult result;
    const std::vector<Cell> placed = cellsOnBoard(placedCells);
    Wave wave(placedCells);
    for (Cell cell : placed) {
        if (!columnFull(filled, cell.column)) continue;
        rememberLine(result.fullColumns, cell.column);
        // Runs even if the column is already remembered, because a later placed cell has to
        // overwrite the numbers of an earlier one.
        wave.sweepLine(cell, {0, 1});
    }
    for (Cell cell : placed) {
        if (!rowFull(filled, cell.row)) continue;
        rememberLine(result.fullRows, cell.row);
        wave.sweepLine(cell, {1, 0});
    }
    // Cells are collected from the marks, so a crossing row and column give 19 cells, not 20,
    // though they count as two lines.
    wave.collect(result);
    result.lines = static_cast<int>(result.fullColumns.size() + result.fullRows.size());
    return result;
}

void applyClear(const ClearResult& result, Occupancy& grid) {
    for (const ClearedCell& cell : result.cells) grid[cell.column][cell.row] = false;
}

Occupancy cellsSetInBoth(const Occupancy& a, const Occupancy& b) {
    Occupancy both{};
    for (int c = 0; c < kBoardCells; ++c) {
        for (int r = 0; r < kBoardCells; ++r) both[c][r] = a[c][r] && b[c][r];
    }
    return both;
}

int movePoints(int lines, int placedBricks) {
    return lines > 0 ? 35 * lines - 5 : placedBricks;
}

// The views point at string literals, so they stay valid after the call.
std::string_view moveSound(int lines) {
    if (lines <= 0) return "block_show.wav";
    return lines == 1 ? "eat_one_line.wav" : "eat_lines.wav";
}

// An equal score does not pass the high score. With a high score of 100, a score of 120 gives 120
// and the banner; a later 130 gives 130 without it, provided the caller passes bannerShown as
// true.
HighScoreCheck checkHighScore(int score, int highScore, bool bannerShown, bool resumedGame) {
    if (highScore <= 0 || score <= highScore) return {highScore, false};
    return {score, !bannerShown && !resumedGame};
}

// Type 17 at (100, 200) gives (120.5, 203).
eng::Vec2 addScoreTextPosition(eng::Vec2 piecePosition, int shapeType) {
    eng::Vec2 shift;
    switch (shapeType) {
        case 0:
        case 6:
        case 7:
        case 8:
            shift = {0.0f, -16.0f};
            break;
        case 10:
        case 11:
            shift = {0.0f, -20.5f};
            break;
        case 17:
            shift = {20.5f, 0.0f};
            break;
        default:
            break;
    }
    return piecePosition + shift + eng::Vec2{0.0f, 3.0f};
}

}  // namespace tessellon::board
