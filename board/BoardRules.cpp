#include "board/BoardRules.h"

#include <cmath>
#include <cstdint>

namespace tessellon::board {
namespace {

// The formulas are evaluated in double, as written with decimal constants, and only the result
// is narrowed to the float of a vector.
constexpr double kPitch = kCellPitch;
constexpr double kOriginX = kBoardOrigin.x;
constexpr double kOriginY = kBoardOrigin.y;

double nearestIndex(double f) {
    double i = std::trunc(f);
    if (f - i >= 0.5) i += 1.0;
    return i + 0.0;  // turns the -0 that truncation gives for (-1, 0) into 0
}

// Converting an out-of-range float to int is undefined, and a position may come from anywhere:
// anything that far out is simply an invalid index.
int truncatedIndex(float component) {
    if (!(component > -1.0e6f && component < 1.0e6f)) return -1;
    return static_cast<int>(component);
}

bool truncatedIndexValid(eng::Vec2 index) {
    return indexValid(truncatedIndex(index.x), truncatedIndex(index.y));
}

bool occupiedAt(const Occupancy& grid, eng::Vec2 index) {
    return grid[truncatedIndex(index.x)][truncatedIndex(index.y)];
}

bool boundsHold(std::span<const eng::Vec2> offsets, eng::Vec2 pos, eng::Vec2 index) {
    if (!posInBoard(pos) || !truncatedIndexValid(index)) return false;
    for (eng::Vec2 offset : offsets) {
        if (!posInBoard(pos + offset * kCellPitch) || !truncatedIndexValid(index + offset)) return false;
    }
    return true;
}

// The bitmask path: one 10-bit mask of free rows per column, bit r standing for row r.
using ColumnMasks = std::array<std::uint16_t, kBoardCells>;
constexpr std::uint16_t kAllRows = (1u << kBoardCells) - 1u;
constexpr float kLargestShift = 16.0f;

ColumnMasks freeRows(const Occupancy& grid) {
    ColumnMasks masks{};
    for (int c = 0; c < kBoardCells; ++c) {
        unsigned mask = 0;
        for (int r = 0; r < kBoardCells; ++r) mask |= static_cast<unsigned>(!grid[c][r]) << r;
        masks[c] = static_cast<std::uint16_t>(mask);
    }
    return masks;
}

// Bit r of the answer is set when cell (column, r + dy) exists and is free.
unsigned freeRowsShifted(const ColumnMasks& free, int column, int dy) {
    if (column < 0 || column >= kBoardCells || dy >= kBoardCells || dy <= -kBoardCells) return 0;
    const unsigned rows = free[column];
    return dy >= 0 ? rows >> dy : (rows << -dy) & kAllRows;
}

bool wholeAndSmall(std::span<const eng::Vec2> offsets) {
    for (eng::Vec2 o : offsets) {
        if (!(std::fabs(o.x) <= kLargestShift && std::fabs(o.y) <= kLargestShift)) return false;
        if (std::trunc(o.x) != o.x || std::trunc(o.y) != o.y) return false;
    }
    return true;
}

// With the anchor on a cell centre and whole offsets, every position bound coincides with the
// matching index bound, so a placement is valid exactly when all its cells exist and are free.
bool fitsAnywhereByMasks(std::span<const eng::Vec2> offsets, const Occupancy& grid) {
    const ColumnMasks free = freeRows(grid);
    for (int c = 0; c < kBoardCells; ++c) {
        unsigned anchors = free[c];
        for (eng::Vec2 o : offsets) {
            if (anchors == 0) break;
            anchors &= freeRowsShifted(free, c + static_cast<int>(o.x), static_cast<int>(o.y));
        }
        if (anchors != 0) return true;
    }
    return false;
}

}  // namespace

eng::Vec2 posWithIndex(eng::Vec2 index) {
    return {static_cast<float>(index.x * kPitch + kOriginX), static_cast<float>(index.y * kPitch + kOriginY)};
}

eng::Vec2 indexWithPos(eng::Vec2 pos) {
    return {static_cast<float>(nearestIndex((pos.x - kOriginX) / kPitch)),
            static_cast<float>(nearestIndex((pos.y - kOriginY) / kPitch))};
}

bool indexValid(int column, int row) {
    return column >= 0 && column < kBoardCells && row >= 0 && row < kBoardCells;
}

bool posInBoard(eng::Vec2 pos) {
    return pos.x >= kBoardMinX && pos.x <= kBoardMaxX && pos.y >= kBoardMinY && pos.y <= kBoardMaxY;
}

bool placementValid(std::span<const eng::Vec2> offsets, eng::Vec2 pos, eng::Vec2 index,
                    const Occupancy& grid) {
    if (!boundsHold(offsets, pos, index)) return false;
    if (occupiedAt(grid, index)) return false;
    for (eng::Vec2 offset : offsets) {
        if (occupiedAt(grid, index + offset)) return false;
    }
    return true;
}

bool fitsAnywhere(std::span<const eng::Vec2> offsets, const Occupancy& grid) {
    if (wholeAndSmall(offsets)) return fitsAnywhereByMasks(offsets, grid);
    return fitsAnywhereReference(offsets, grid);
}

bool fitsAnywhereReference(std::span<const eng::Vec2> offsets, const Occupancy& grid) {
    for (int c = 0; c < kBoardCells; ++c) {
        for (int r = 0; r < kBoardCells; ++r) {
            if (grid[c][r]) continue;
            const eng::Vec2 index{static_cast<float>(c), static_cast<float>(r)};
            if (placementValid(offsets, posWithIndex(index), index, grid)) return true;
        }
    }
    return false;
}

}  // namespace tessellon::board
