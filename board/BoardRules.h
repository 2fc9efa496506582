#pragma once

#include <array>
#include <span>

#include "engine/math/Vec2.h"

namespace tessellon::board {

/// Columns and rows of the board.
inline constexpr int kBoardCells = 10;
/// Distance between neighbouring cell centres, in scene units.
inline constexpr float kCellPitch = 42.25f;
/// Cells on the board.
inline constexpr int kCellCount = kBoardCells * kBoardCells;
/// The middle of the board on the screen: centred across, above the tray.
inline constexpr eng::Vec2 kBoardCentre{240.0f, 465.125f};
/// Board position of cell (0, 0): the centre less half the board but half a cell.
inline constexpr eng::Vec2 kBoardOrigin{kBoardCentre.x - (kBoardCells - 1) * kCellPitch / 2,
                                        kBoardCentre.y - (kBoardCells - 1) * kCellPitch / 2};
/// Inclusive bounds of a position on the board: half a cell beyond the outer cell centres.
inline constexpr float kBoardMinX = kBoardOrigin.x - kCellPitch / 2;
inline constexpr float kBoardMaxX = kBoardOrigin.x + (kBoardCells - 0.5f) * kCellPitch;
inline constexpr float kBoardMinY = kBoardOrigin.y - kCellPitch / 2;
inline constexpr float kBoardMaxY = kBoardOrigin.y + (kBoardCells - 0.5f) * kCellPitch;
static_assert(kBoardCells != 10 || (kBoardOrigin.x == 49.875f && kBoardOrigin.y == 275.0f &&
                                    kBoardMaxX == 451.25f && kBoardMaxY == 676.375f),
              "the 10 x 10 board lies where the game's layout puts it");

/// kBoardCells x kBoardCells storage indexed [column][row]; column 0 is at the left, row 0 at
/// the bottom.
template <class T>
using Grid = std::array<std::array<T, kBoardCells>, kBoardCells>;

/// True where a brick (or a bomb) lies on the cell.
using Occupancy = Grid<bool>;

/// Board position (cell centre) of a cell index; extends the grid linearly outside 0-9.
eng::Vec2 posWithIndex(eng::Vec2 index);

/// Nearest cell index of a position, per component: f = (p - origin) / pitch truncated toward
/// zero, plus one when the remainder is at least 0.5. Neither clamped nor validated, so positions
/// up to one cell left of or below the board still give 0.
eng::Vec2 indexWithPos(eng::Vec2 pos);

/// True when both components lie in 0-9.
bool indexValid(int column, int row);

/// True when the position lies within the board's position bounds, both ends included.
bool posInBoard(eng::Vec2 pos);

/// Whether a piece with the given offsets (cells other than the anchor) may lie with its anchor
/// at position `pos` and cell `index`. Every bound is tested before any occupancy is read: the
/// anchor position, the anchor index, then for each offset o the position pos + o * pitch (at the
/// board's pitch whatever the piece's scale) and the cell index + o. Index components are
/// truncated toward zero.
bool placementValid(std::span<const eng::Vec2> offsets, eng::Vec2 pos, eng::Vec2 index,
                    const Occupancy& grid);

/// True when the piece fits with its anchor on some free cell. Equal to
/// `fitsAnywhereReference` for every board; whole-number offsets take a column-bitmask path.
bool fitsAnywhere(std::span<const eng::Vec2> offsets, const Occupancy& grid);

/// The plain search: column 0-9 outer, row 0-9 inner, occupied cells skipped, each free cell
/// tried with `placementValid` at its board position and index; the first success answers.
bool fitsAnywhereReference(std::span<const eng::Vec2> offsets, const Occupancy& grid);

}  // namespace tessellon::board
