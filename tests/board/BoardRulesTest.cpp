/*
 * Checks the board rules from the bottom up: first the conversion between screen positions and
 * cell indices, then whether a piece may lie at a given place, and last whether it fits anywhere
 * at all. A piece is described by offsets from its anchor cell, and the anchor itself is implied.
 * The quick search is held against hand-made boards with known answers and against a plain
 * reference search on random ones. The tests share no state, since each builds its own grids
 * through the small helpers at the top.
 */
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "board/ShapeCatalogue.h"

namespace tessellon::board {
namespace {

Occupancy filledBoard(bool value) {
    Occupancy grid{};
    for (auto& column : grid) column.fill(value);
    return grid;
}

// The density is the chance of each cell being occupied: 0 gives an empty board and 1 a full one.
// Cells are drawn from the caller's generator, so an added or removed draw changes all the boards
// after it.
Occupancy randomBoard(std::mt19937& random, double density) {
    std::bernoulli_distribution occupied(density);
    Occupancy grid{};
    for (auto& column : grid) {
        for (bool& cell : column) cell = occupied(random);
    }
    return grid;
}

eng::Vec2 cell(int c, int r) {
    return {static_cast<float>(c), static_cast<float>(r)};
}

TEST(BoardGeometry, EveryCellRoundTripsThroughItsPosition) {
    for (int c = 0; c < kBoardCells; ++c) {
        for (int r = 0; r < kBoardCells; ++r) {
            const eng::Vec2 pos = posWithIndex(cell(c, r));
            // Cell (0, 0) lies at (49.875, 275) and the pitch is 42.25 both ways. All the
            // resulting values are multiples of 1/8 and exact in a float, so the test can compare
            // without a tolerance.
            EXPECT_EQ(pos, eng::Vec2(49.875f, 275.0f) + cell(c, r) * 42.25f) << c << "," << r;
            EXPECT_EQ(indexWithPos(pos), cell(c, r)) << c << "," << r;
            EXPECT_TRUE(posInBoard(pos));
        }
    }
    EXPECT_EQ(posWithIndex(cell(9, 9)), eng::Vec2(430.125f, 655.25f));
    // Indices off the board are converted by the same formula and not clamped: column -1 gives
    // 49.875 - 42.25 = 7.625.
    EXPECT_EQ(posWithIndex(cell(-1, 10)), eng::Vec2(7.625f, 697.5f));
}

TEST(BoardGeometry, IndexRoundsHalfUpAndTruncatesTowardZero) {
    struct Case {
        eng::Vec2 pos;
        eng::Vec2 index;
    };
    // Counted in cells from the position of cell 0, a positive distance rounds half up, while a
    // negative one just loses its fraction. x = 71 is 0.5 cells and gives 1; x = 20 is about -0.71
    // and gives 0; x = 0 is about -1.18 and gives -1. Column 0 thus reaches almost a full cell to
    // the left, and a valid index alone does not prove that a position is on the board.
    const Case cases[] = {
        {{49.875f, 275.0f}, {0, 0}},     {{71.0f, 275.0f}, {1, 0}},    {{70.875f, 275.0f}, {0, 0}},
        {{20.0f, 275.0f}, {0, 0}},       {{0.0f, 275.0f}, {-1, 0}},    {{49.875f, 296.125f}, {0, 1}},
        {{49.875f, 296.0f}, {0, 0}},     {{49.875f, 240.0f}, {0, 0}},  {{49.875f, 200.0f}, {0, -1}},
        {{451.25f, 676.375f}, {10, 10}}, {{451.2f, 676.3f}, {9, 9}},   {{-0.825f, 275.0f}, {-1, 0}},
        {{-50.0f, 275.0f}, {-2, 0}},     {{1000.0f, 275.0f}, {22, 0}},
    };
    for (const Case& c : cases) {
        const eng::Vec2 index = indexWithPos(c.pos);
        EXPECT_EQ(index, c.index) << c.pos.x << "," << c.pos.y;
        // Negative zero compares equal to zero, so the check above cannot notice it; only the sign
        // bit shows the difference.
        EXPECT_FALSE(std::signbit(index.x) && index.x == 0.0f) << "negative zero for x " << c.pos.x;
    }
}

TEST(BoardGeometry, IndexAndPositionBoundsAreInclusive) {
    struct Case {
        eng::Vec2 pos;
        bool inBoard;
    };
    // The board extends half a pitch, 21.125, beyond its outermost cell positions: x from 49.875 -
    // 21.125 = 28.75 to 430.125 + 21.125 = 451.25, and y from 253.875 to 676.375. The bounds
    // themselves belong to the board, and NaN does not.
    const Case cases[] = {
        {{28.75f, 300.0f}, true},    {{28.7f, 300.0f}, false},         {{451.25f, 300.0f}, true},
        {{451.3f, 300.0f}, false},   {{200.0f, 253.875f}, true},       {{200.0f, 253.8f}, false},
        {{200.0f, 676.375f}, true},  {{200.0f, 676.4f}, false},        {{28.75f, 253.875f}, true},
        {{451.25f, 676.375f}, true}, {{std::nanf(""), 300.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(posInBoard(c.pos), c.inBoard) << c.pos.x << "," << c.pos.y;

    EXPECT_TRUE(indexValid(0, 0));
    EXPECT_TRUE(indexValid(9, 9));
    EXPECT_FALSE(indexValid(-1, 0));
    EXPECT_FALSE(indexValid(0, -1));
    EXPECT_FALSE(indexValid(10, 0));
    EXPECT_FALSE(indexValid(0, 10));
}

// The callers pass a position together with the index the board gives for it.
bool fitsAt(int shape, eng::Vec2 pos, const Occupancy& grid) {
    return placementValid(shapeDef(shape).cells, pos, indexWithPos(pos), grid);
}

TEST(Placement, PositionAndIndexBoundsAtTheEdges) {
    const Occupancy empty = filledBoard(false);
    struct Case {
        int shape;
        eng::Vec2 pos;
        bool valid;
    };
    // Shape 8 reaches two columns to each side of its anchor, so it fits in columns 2 to 7; shape
    // 4 does the same with rows. For shape 5 the limit is the rounding point at x = 409, exactly
    // 8.5 cells from column 0: just below it the anchor is in column 8, and from there on in
    // column 9, which pushes the right cell off the board.
    const Case cases[] = {
        {0, {28.7f, 300.0f}, false},    // column 0 by index, but left of the board
        {0, {28.75f, 300.0f}, true},    // the left bound itself
        {0, {451.25f, 300.0f}, false},  // on the right bound, but the index is column 10
        {0, {451.2f, 300.0f}, true},
        {0, {100.0f, 253.8f}, false},
        {0, {100.0f, 253.875f}, true},
        {0, {100.0f, 676.375f}, false},        // row 10
        {8, posWithIndex(cell(1, 4)), false},  // its left cell would be column -1
        {8, posWithIndex(cell(2, 4)), true},
        {8, posWithIndex(cell(7, 4)), true},
        {8, posWithIndex(cell(8, 4)), false},
        {4, posWithIndex(cell(3, 1)), false},
        {4, posWithIndex(cell(3, 2)), true},
        {4, posWithIndex(cell(3, 7)), true},
        {4, posWithIndex(cell(3, 8)), false},
        {18, posWithIndex(cell(0, 5)), false},
        {18, posWithIndex(cell(1, 1)), true},
        {18, posWithIndex(cell(8, 8)), true},
        {18, posWithIndex(cell(9, 5)), false},
        {5, {408.9f, 300.0f}, true},   // anchor rounds to column 8, its right cell is column 9
        {5, {409.0f, 300.0f}, false},  // anchor rounds to column 9
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitsAt(c.shape, c.pos, empty), c.valid)
            << "shape " << c.shape << " at " << c.pos.x << "," << c.pos.y;
    }
}

TEST(Placement, OffsetsMoveThePositionByTheCellPitch) {
    const Occupancy empty = filledBoard(false);
    // The index says column 0, but the anchor lies on column 9: its right cell leaves the board.
    EXPECT_FALSE(placementValid(shapeDef(5).cells, posWithIndex(cell(9, 0)), cell(0, 0), empty));
    // With the anchor's position on column 8, the right cell lands on column 9 and passes,
    // although the index names column 0. Position and index are checked separately, and both have
    // to hold for each cell.
    EXPECT_TRUE(placementValid(shapeDef(5).cells, posWithIndex(cell(8, 0)), cell(0, 0), empty));
    // Index components are truncated, so a fractional index names the cell below it.
    EXPECT_TRUE(placementValid({}, posWithIndex(cell(3, 3)), {9.9f, 0.5f}, empty));
    EXPECT_FALSE(placementValid({}, posWithIndex(cell(3, 3)), {10.0f, 0.0f}, empty));
    // Neither NaN nor 3e9 can be converted to a 32-bit int, where the result would be undefined in
    // C++. They have to be refused while still floating-point values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(placementValid({}, posWithIndex(cell(3, 3)), {nan, 0.0f}, empty));
    EXPECT_FALSE(placementValid({}, posWithIndex(cell(3, 3)), {3.0e9f, 0.0f}, empty));
}

TEST(Placement, EveryCellOfThePieceMustBeFree) {
    // Shape 9 at (4, 4) covers (4, 4), (4, 5) and (5, 4).
    const eng::Vec2 anchor = posWithIndex(cell(4, 4));
    struct Case {
        eng::Vec2 occupied;
        bool valid;
    };
    // The last two cases occupy neighbours that the piece does not cover. (5, 5) lies inside its
    // bounding square, so a test of the square alone would wrongly refuse the move.
    const Case cases[] = {{{4, 4}, false}, {{4, 5}, false}, {{5, 4}, false}, {{5, 5}, true}, {{3, 4}, true}};
    for (const Case& c : cases) {
        Occupancy grid = filledBoard(false);
        grid[static_cast<int>(c.occupied.x)][static_cast<int>(c.occupied.y)] = true;
        EXPECT_EQ(placementValid(shapeDef(9).cells, anchor, cell(4, 4), grid), c.valid)
            << c.occupied.x << "," << c.occupied.y;
    }
}

TEST(FitsAnywhere, EmptyFullAndOneFreeCellBoards) {
    const Occupancy empty = filledBoard(false);
    const Occupancy full = filledBoard(true);
    Occupancy oneFree = full;
    oneFree[6][3] = false;
    for (int shape = 0; shape < kShapeCount; ++shape) {
        const auto offsets = shapeDef(shape).cells;
        EXPECT_TRUE(fitsAnywhere(offsets, empty)) << shape;
        EXPECT_FALSE(fitsAnywhere(offsets, full)) << shape;
        // Holds as long as shape 0 is the only single-cell piece in the catalogue; a second one
        // would need this condition widened.
        EXPECT_EQ(fitsAnywhere(offsets, oneFree), shape == 0) << shape;
        // The reference gets the same known answers, because the random comparison further down is
        // only worth as much as the search it trusts.
        EXPECT_TRUE(fitsAnywhereReference(offsets, empty)) << shape;
        EXPECT_FALSE(fitsAnywhereReference(offsets, full)) << shape;
        EXPECT_EQ(fitsAnywhereReference(offsets, oneFree), shape == 0) << shape;
    }
}

// For every shape and every anchor where it lies on the board: a full board with exactly the
// piece's cells free takes it; with any one of those cells filled it does not.
TEST(FitsAnywhere, FindsTheOnePocketShapedLikeThePiece) {
    for (int shape = 0; shape < kShapeCount; ++shape) {
        const auto offsets = shapeDef(shape).cells;
        for (int c = 0; c < kBoardCells; ++c) {
            for (int r = 0; r < kBoardCells; ++r) {
                std::vector<eng::Vec2> cells{cell(c, r)};
                for (eng::Vec2 o : offsets) cells.push_back(cell(c, r) + o);
                bool onBoard = true;
                // Anchors that would push a cell off the board are skipped, both because there is
                // no such placement and because the cells are used as array indices below.
                for (eng::Vec2 v : cells) onBoard = onBoard && indexValid(int(v.x), int(v.y));
                if (!onBoard) continue;
                Occupancy pocket = filledBoard(true);
                for (eng::Vec2 v : cells) pocket[int(v.x)][int(v.y)] = false;
                ASSERT_TRUE(fitsAnywhere(offsets, pocket)) << "shape " << shape << " at " << c << "," << r;
                // Filling one cell of the pocket leaves one free cell fewer than the piece needs,
                // so no other position can make up for it and the answer must be no.
                for (eng::Vec2 v : cells) {
                    Occupancy smaller = pocket;
                    smaller[int(v.x)][int(v.y)] = true;
                    ASSERT_FALSE(fitsAnywhere(offsets, smaller))
                        << "shape " << shape << " at " << c << "," << r;
                }
            }
        }
    }
}

TEST(FitsAnywhere, FastSearchAgreesWithThePlainOneOnRandomBoards) {
    // The fixed seed repeats the same draws on each run, so the board number in a failure message
    // can be found again.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> density(0.0, 1.0);
    std::uniform_int_distribution<int> offset(-4, 4);
    std::uniform_int_distribution<int> offsetCount(0, 8);
    int agreedFits = 0;
    int agreedMisses = 0;
    for (int board = 0; board < 3000; ++board) {
        // A new density for each board spreads the 3000 boards from almost empty to almost full,
        // which makes both fits and misses common.
        const Occupancy grid = randomBoard(random, density(random));
        // Starts at -1 on purpose, one below the first catalogue index, so the two searches are
        // also compared on whatever shapeDef returns for an index out of range.
        for (int shape = -1; shape < kShapeCount; ++shape) {
            const auto offsets = shapeDef(shape).cells;
            const bool expected = fitsAnywhereReference(offsets, grid);
            ASSERT_EQ(fitsAnywhere(offsets, grid), expected) << "board " << board << " shape " << shape;
            ++(expected ? agreedFits : agreedMisses);
        }
        // Shapes outside the catalogue, sometimes with duplicate cells or the anchor repeated.
        std::vector<eng::Vec2> made(static_cast<size_t>(offsetCount(random)));
        for (eng::Vec2& o : made) o = cell(offset(random), offset(random));
        // A made-up shape has up to 8 offsets reaching 4 cells each way. With none it is a single
        // cell, and an offset of (0, 0) names the anchor a second time.
        ASSERT_EQ(fitsAnywhere(made, grid), fitsAnywhereReference(made, grid)) << "board " << board;
    }
    // Both answers must have been exercised, or the comparison proves little.
    EXPECT_GT(agreedFits, 10000);
    EXPECT_GT(agreedMisses, 10000);
}

TEST(FitsAnywhere, OffsetsOffTheCellLatticeUseThePlainSearch) {
    const Occupancy empty = filledBoard(false);
    // Half a cell to the right still names a cell on the board once the index is truncated, so
    // this piece fits on an empty board.
    const std::vector<eng::Vec2> half{{0.5f, 0.0f}};
    // From any anchor column, 0 to 9, this offset leads to column 30 or beyond, so the piece
    // cannot fit even on an empty board.
    const std::vector<eng::Vec2> far{{30.0f, 0.0f}};
    EXPECT_EQ(fitsAnywhere(half, empty), fitsAnywhereReference(half, empty));
    EXPECT_TRUE(fitsAnywhere(half, empty));
    EXPECT_FALSE(fitsAnywhere(far, empty));
}

}  // namespace
}  // namespace tessellon::board
