/*
 * Checks what a dropped piece does to the board: which full lines it clears, in which order their
 * cells go, and what the move scores. The line tests fill an Occupancy grid, set the piece's cells
 * in it and then pass the grid and the list of placed cells to findFullLines. The grid decides
 * whether a line is full; the list decides which lines are looked at and where each wave starts,
 * so its order matters. Fixed cases come first, then random boards are compared with the same
 * rules worked out in a different way.
 */
#include "board/LineClearing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "board/ShapeCatalogue.h"

namespace tessellon::board {
namespace {

eng::Vec2 cell(int c, int r) {
    return {static_cast<float>(c), static_cast<float>(r)};
}

// The anchor comes first, then the offsets in catalogue order. The lines found and the wave
// numbers depend on this order, so the list must not be sorted.
std::vector<eng::Vec2> pieceCells(int shape, eng::Vec2 anchor) {
    std::vector<eng::Vec2> cells{anchor};
    for (eng::Vec2 o : shapeDef(shape).cells) cells.push_back(anchor + o);
    return cells;
}

// As a drop does it: the piece's cells become set, in the order of its bricks.
std::vector<eng::Vec2> drop(Occupancy& grid, int shape, eng::Vec2 anchor) {
    // The cells index the grid without a check, so shape and anchor must lie fully on the board.
    std::vector<eng::Vec2> cells = pieceCells(shape, anchor);
    for (eng::Vec2 v : cells) grid[int(v.x)][int(v.y)] = true;
    return cells;
}

// The first index of the grid is the column. A row is therefore spread over all ten inner arrays,
// while a column is one of them and can be filled in one call.
void fillRow(Occupancy& grid, int row) {
    for (int c = 0; c < kBoardCells; ++c) grid[c][row] = true;
}

void fillColumn(Occupancy& grid, int column) {
    grid[column].fill(true);
}

// Full lines prepared around a gap shaped like the piece, then the piece dropped into it.
struct Drop {
    Occupancy grid{};
    std::vector<eng::Vec2> placed;
};

// Returns the board as it is after the drop, with the requested lines full. Piece cells outside
// those lines are set as well: the big square at (4, 8) completes row 9 but also leaves bricks in
// rows 7 and 8.
Drop dropCompleting(int shape, eng::Vec2 anchor, const std::vector<int>& rows,
                    const std::vector<int>& columns) {
    Drop d;
    for (int r : rows) fillRow(d.grid, r);
    for (int c : columns) fillColumn(d.grid, c);
    for (eng::Vec2 v : pieceCells(shape, anchor)) d.grid[int(v.x)][int(v.y)] = false;
    d.placed = drop(d.grid, shape, anchor);
    return d;
}

// Rows and columns are expected in the order in which the piece's bricks first touch them, not
// sorted. The bar of 3 at (9, 4) has its bricks at rows 4, 3 and 5, so the rows come out as 4, 3,
// 5.
TEST(LineSearch, FindsEachFullLineThroughThePieceOnce) {
    struct Case {
        const char* name;
        int shape;
        eng::Vec2 anchor;
        std::vector<int> rows;
        std::vector<int> columns;
        // A cell where a full row and a full column cross counts once. Three rows and three
        // columns hold 60 cells, less 9 crossings, which leaves 51.
        int clearedCells;
    };
    const Case cases[] = {
        {"no line", 17, {0, 0}, {}, {}, 0},
        {"a single fills a row", 0, {3, 0}, {0}, {}, 10},
        {"a big square fills one row", 18, {4, 8}, {9}, {}, 10},
        {"a bar of 2 fills two rows", 1, {0, 0}, {0, 1}, {}, 20},
        {"a bar of 3 fills three rows", 2, {9, 4}, {4, 3, 5}, {}, 30},
        {"a bar of 4 fills four rows", 3, {4, 4}, {4, 6, 5, 3}, {}, 40},
        {"a bar of 4 fills its own column", 3, {7, 4}, {}, {7}, 10},
        {"a single fills a row and a column", 0, {4, 6}, {6}, {4}, 19},
        {"a big square fills three rows and three columns", 18, {4, 4}, {4, 5, 3}, {4, 5, 3}, 51},
    };
    for (const Case& c : cases) {
        const Drop d = dropCompleting(c.shape, c.anchor, c.rows, c.columns);
        const ClearResult result = findFullLines(d.placed, d.grid);
        // The same lists prepare the board and serve as the expected result. Comparing vectors
        // also checks the order and that no line is listed twice.
        EXPECT_EQ(result.fullRows, c.rows) << c.name;
        EXPECT_EQ(result.fullColumns, c.columns) << c.name;
        EXPECT_EQ(result.lines, static_cast<int>(c.rows.size() + c.columns.size())) << c.name;
        EXPECT_EQ(static_cast<int>(result.cells.size()), c.clearedCells) << c.name;
    }
}

TEST(LineSearch, FullLinesAwayFromThePieceAreLeftAlone) {
    Occupancy grid{};
    fillRow(grid, 9);
    fillColumn(grid, 0);
    // A connected piece of two bricks at (4, 4) can't reach row 9 or column 0, so both full lines
    // have no placed cell in them.
    const std::vector<eng::Vec2> placed = drop(grid, 5, {4, 4});
    const ClearResult result = findFullLines(placed, grid);
    EXPECT_EQ(result.lines, 0);
    EXPECT_TRUE(result.cells.empty());
}

TEST(LineSearch, CellsOffTheBoardInThePlacedListAreIgnored) {
    Occupancy grid{};
    fillRow(grid, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only (5, 0) is on the board. Three of the bad entries also name row 0, yet the row must be
    // reported once. NaN fails every ordered comparison, so a test for "too small or too large"
    // alone would let it through.
    const std::vector<eng::Vec2> placed{{-1, 0}, {10, 0}, {3, -1}, {nan, 0}, {2, 1e9f}, {5, 0}};
    const ClearResult result = findFullLines(placed, grid);
    EXPECT_EQ(result.fullRows, std::vector<int>{0});
    EXPECT_EQ(result.lines, 1);
}

// Builds the expected cells of one full column, lowest row first. Together with its twin for rows
// it follows the order of the result, by column and then by row, so whole lists can be compared.
std::vector<ClearedCell> columnWave(int column, const std::vector<int>& orderByRow) {
    std::vector<ClearedCell> cells;
    for (int r = 0; r < kBoardCells; ++r) cells.push_back({column, r, orderByRow[r]});
    return cells;
}

std::vector<ClearedCell> rowWave(int row, const std::vector<int>& orderByColumn) {
    std::vector<ClearedCell> cells;
    for (int c = 0; c < kBoardCells; ++c) cells.push_back({c, row, orderByColumn[c]});
    return cells;
}

TEST(RippleNumbering, SpreadsOutwardFromThePlacedCells) {
    // A bar of 4 fills rows 3 to 6 of column 2: rows 2 and 7 follow one step later, then 1 and
    // 8, then 0 and 9.
    const Drop column = dropCompleting(3, {2, 4}, {}, {2});
    // The last placed cell is at row 3, yet row 7 gets 1: the placed cells at rows 4, 5 and 6 lie
    // between but don't count.
    EXPECT_EQ(findFullLines(column.placed, column.grid).cells, columnWave(2, {3, 2, 1, 0, 0, 0, 0, 1, 2, 3}));

    // A bar of 4 across columns 4 to 7 of row 0; every placed cell of it gives the same numbers.
    const Drop row = dropCompleting(7, {5, 0}, {0}, {});
    EXPECT_EQ(findFullLines(row.placed, row.grid).cells, rowWave(0, {4, 3, 2, 1, 0, 0, 0, 0, 1, 2}));
}

TEST(RippleNumbering, CountsOnlyEarlierBricksAndTheLastPlacedCellDecides) {
    Occupancy grid{};
    fillRow(grid, 5);
    const std::vector<eng::Vec2> leftFirst{{2, 5}, {6, 5}};
    const std::vector<eng::Vec2> rightFirst{{6, 5}, {2, 5}};
    // The wave starts at (6, 5). To the left, columns 5, 4 and 3 get 1, 2 and 3, the placed cell
    // at column 2 gets 0, and columns 1 and 0 go on with 4 and 5.
    EXPECT_EQ(findFullLines(leftFirst, grid).cells, rowWave(5, {5, 4, 0, 3, 2, 1, 0, 1, 2, 3}));
    // Now (2, 5) is last. Columns 3 to 5 get 1 to 3, column 6 is placed and gets 0, and columns 7
    // to 9 go on with 4 to 6.
    EXPECT_EQ(findFullLines(rightFirst, grid).cells, rowWave(5, {2, 1, 0, 1, 2, 3, 0, 4, 5, 6}));
}

TEST(RippleNumbering, ACellInAFullRowAndAFullColumnTakesTheRowOrder) {
    // The single at (4, 6) completes both lines: the 19 cells are numbered by their distance.
    const Drop cross = dropCompleting(0, {4, 6}, {6}, {4});
    const ClearResult result = findFullLines(cross.placed, cross.grid);
    ASSERT_EQ(result.cells.size(), 19u);
    for (const ClearedCell& c : result.cells) {
        // Each cleared cell shares its row or its column with (4, 6), so one of the two
        // differences is 0 and the sum is the number of steps. The cell (9, 6) gets 5.
        EXPECT_EQ(c.indexDie, std::abs(c.column - 4) + std::abs(c.row - 6)) << c.column << "," << c.row;
    }

    // Column 2 swept from (2, 0) would give (2, 5) the order 5; row 5 swept from (8, 5) gives 6.
    Occupancy grid{};
    fillColumn(grid, 2);
    fillRow(grid, 5);
    // Row 0 and column 8 aren't full, so each placed cell starts the wave of just one line, and
    // the crossing at (2, 5) shows which of the two wins.
    const std::vector<eng::Vec2> placed{{2, 0}, {8, 5}};
    const ClearResult crossing = findFullLines(placed, grid);
    const auto at25 = std::find_if(crossing.cells.begin(), crossing.cells.end(),
                                   [](const ClearedCell& c) { return c.column == 2 && c.row == 5; });
    ASSERT_NE(at25, crossing.cells.end());
    EXPECT_EQ(at25->indexDie, 6);
    EXPECT_EQ(crossing.cells.size(), 19u);
}

// The three prepared boards of the tutorial: every cell but the gap is occupied, bricks lie only
// where the step draws them, and a line is full only where all ten cells hold bricks.
TEST(LineSearch, TutorialStepsClearExactlyTheirDrawnBricks) {
    // Each step keeps two grids: one for the cells that count as occupied and one for the bricks
    // drawn. The piece is dropped into both.
    struct Step {
        int shape;
        eng::Vec2 anchor;
        std::vector<int> brickColumns;  // drawn in full, except the gap
        std::vector<int> brickRows;
        std::vector<int> columns;
        std::vector<int> rows;
    };
    const Step steps[] = {
        {8, {4, 5}, {2, 3, 4, 5, 6}, {}, {4, 6, 5, 3, 2}, {}},
        {3, {4, 4}, {}, {3, 4, 5, 6}, {}, {4, 6, 5, 3}},
        {17, {4, 4}, {4, 5}, {4, 5}, {4, 5}, {4, 5}},
    };
    for (const Step& s : steps) {
        Occupancy occupied{};
        Occupancy bricks{};
        for (int c = 0; c < kBoardCells; ++c) occupied[c].fill(true);
        for (int c : s.brickColumns) fillColumn(bricks, c);
        for (int r : s.brickRows) fillRow(bricks, r);
        for (eng::Vec2 v : pieceCells(s.shape, s.anchor)) occupied[int(v.x)][int(v.y)] = false;
        const std::vector<eng::Vec2> placed = drop(occupied, s.shape, s.anchor);
        drop(bricks, s.shape, s.anchor);

        // Only cells set in both grids count towards a full line, so occupied cells without a
        // brick can't complete one.
        const ClearResult result = findFullLines(placed, cellsSetInBoth(occupied, bricks));
        EXPECT_EQ(result.fullColumns, s.columns) << "shape " << s.shape;
        EXPECT_EQ(result.fullRows, s.rows) << "shape " << s.shape;
        // The cleared cells must equal the drawn bricks, piece included, so each step leaves no
        // brick behind.
        EXPECT_EQ(result.cleared, bricks) << "shape " << s.shape;
        EXPECT_EQ(moveSound(result.lines), "eat_lines.wav");
    }

    // Counting occupancy alone, the first step would also clear the row of the gap.
    Occupancy occupied{};
    for (int c = 0; c < kBoardCells; ++c) occupied[c].fill(true);
    // The board is full already, so the piece needs no drop. Its five bricks touch five columns
    // and one shared row, which makes 6 lines instead of 5.
    EXPECT_EQ(findFullLines(pieceCells(8, {4, 5}), occupied).lines, 6);
}

// Pieces dropped where they fit on random boards; the result must agree with the rules stated
// independently of the sweeps.
class RandomDrops : public ::testing::Test {
  protected:
    static bool lineHoldsPlaced(const std::vector<eng::Vec2>& placed, bool column, int line) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](eng::Vec2 v) { return int(column ? v.x : v.y) == line; });
    }

    // The last placed cell of the list in the deciding line, and the number of earlier bricks
    // from it to the cell.
    static int expectedOrder(const std::vector<eng::Vec2>& placed, const ClearResult& result,
                             const ClearedCell& c) {
        // Placed cells go first, whichever line they are in.
        if (std::find(placed.begin(), placed.end(), cell(c.column, c.row)) != placed.end()) return 0;
        // The row decides whenever it is full, even if the column is full too. The column is used
        // only for cells whose row stays.
        const bool byRow = std::count(result.fullRows.begin(), result.fullRows.end(), c.row) > 0;
        eng::Vec2 origin;
        // The loop runs on after a match, so the last placed cell in the deciding line becomes the
        // origin.
        for (eng::Vec2 v : placed) {
            if (byRow ? int(v.y) == c.row : int(v.x) == c.column) origin = v;
        }
        const int from = int(byRow ? origin.x : origin.y);
        const int to = byRow ? c.column : c.row;
        int order = 0;
        // Both ends are included. The origin is a placed cell and adds nothing, while the cell
        // itself adds 1, so a direct neighbour of the origin gets 1.
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
            const eng::Vec2 at = byRow ? cell(i, c.row) : cell(c.column, i);
            if (std::find(placed.begin(), placed.end(), at) == placed.end()) ++order;
        }
        return order;
    }

    // Works out the expected lines by scanning the whole grid, then checks the counts, the orders
    // and the sorting. A failed ASSERT leaves only this function, so the caller has to ask whether
    // one failed.
    static void checkDrop(const Occupancy& grid, const std::vector<eng::Vec2>& placed) {
        const ClearResult result = findFullLines(placed, grid);
        for (int line = 0; line < kBoardCells; ++line) {
            bool columnFull = true, rowFull = true;
            for (int i = 0; i < kBoardCells; ++i) {
                columnFull = columnFull && grid[line][i];
                rowFull = rowFull && grid[i][line];
            }
            const auto& cols = result.fullColumns;
            const auto& rows = result.fullRows;
            ASSERT_EQ(std::count(cols.begin(), cols.end(), line),
                      columnFull && lineHoldsPlaced(placed, true, line) ? 1 : 0);
            ASSERT_EQ(std::count(rows.begin(), rows.end(), line),
                      rowFull && lineHoldsPlaced(placed, false, line) ? 1 : 0);
        }
        const size_t crossings = result.fullColumns.size() * result.fullRows.size();
        // Each crossing belongs to two lines but is listed once. Two rows and one column give 30 -
        // 2 = 28 cells.
        ASSERT_EQ(result.cells.size(), 10u * static_cast<size_t>(result.lines) - crossings);
        Occupancy cleared{};
        for (const ClearedCell& c : result.cells) {
            cleared[c.column][c.row] = true;
            ASSERT_EQ(c.indexDie, expectedOrder(placed, result, c)) << c.column << "," << c.row;
        }
        // Together with the size check above this rules out duplicates: a cell listed twice would
        // set fewer cells in the grid than the list has entries.
        ASSERT_EQ(result.cleared, cleared);
        ASSERT_TRUE(
            std::is_sorted(result.cells.begin(), result.cells.end(), [](const auto& a, const auto& b) {
                return a.column < b.column || (a.column == b.column && a.row < b.row);
            }));
    }
};

TEST_F(RandomDrops, AgreeWithTheRulesOfLinesAndOrders) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may give other values in another library.
    std::mt19937 random(77u);
    std::uniform_int_distribution<int> anyShape(0, kShapeCount - 1);
    std::uniform_int_distribution<int> anyLine(0, kBoardCells - 1);
    std::uniform_int_distribution<int> fullLines(0, 3);
    std::bernoulli_distribution occupied(0.6);
    int linesSeen = 0;
    int crossingsSeen = 0;
    for (int attempt = 0; attempt < 5000; ++attempt) {
        const int shape = anyShape(random);
        const eng::Vec2 anchor = cell(anyLine(random), anyLine(random));
        // Tested against an empty board, so only the edges can refuse the piece. The random board
        // is built around it afterwards.
        if (!placementValid(shapeDef(shape).cells, posWithIndex(anchor), anchor, Occupancy{})) continue;
        Drop d;
        for (auto& column : d.grid) {
            for (bool& v : column) v = occupied(random);
        }
        // Random filling alone would hardly ever give a full line, so up to three rows and three
        // columns are filled on purpose. The same line may be drawn twice, which gives fewer.
        for (int n = fullLines(random); n > 0; --n) fillRow(d.grid, anyLine(random));
        for (int n = fullLines(random); n > 0; --n) fillColumn(d.grid, anyLine(random));
        for (eng::Vec2 v : pieceCells(shape, anchor)) d.grid[int(v.x)][int(v.y)] = false;
        d.placed = drop(d.grid, shape, anchor);
        checkDrop(d.grid, d.placed);
        // Stops at the first bad board instead of repeating the failure for thousands more.
        if (HasFatalFailure()) return;
        const ClearResult result = findFullLines(d.placed, d.grid);
        linesSeen += result.lines;
        crossingsSeen += static_cast<int>(result.fullColumns.size() * result.fullRows.size());
    }
    // Guards the test itself: if hardly any lines or crossings came up, the loop would pass
    // without having checked much.
    EXPECT_GT(linesSeen, 1000);
    EXPECT_GT(crossingsSeen, 100);
}

TEST(LineSearch, ApplyingTheResultEmptiesExactlyTheClearedCells) {
    Drop d = dropCompleting(0, {4, 6}, {6}, {4});
    // A lone brick outside row 6 and column 4, which must survive the clearing.
    d.grid[0][0] = true;
    const ClearResult result = findFullLines(d.placed, d.grid);
    applyClear(result, d.grid);
    Occupancy expected{};
    expected[0][0] = true;
    EXPECT_EQ(d.grid, expected);
}

// Without a line the move earns one point per placed brick. With lines the brick count has no
// effect: the first gives 30 and each further one 35, so 6 lines give 30 + 5 * 35 = 205.
TEST(Scoring, PointsAndSoundByLines) {
    struct Case {
        int lines;
        int placedBricks;
        int points;
        const char* sound;
    };
    const Case cases[] = {
        {0, 4, 4, "block_show.wav"},    {0, 1, 1, "block_show.wav"},  {1, 1, 30, "eat_one_line.wav"},
        {1, 9, 30, "eat_one_line.wav"}, {2, 5, 65, "eat_lines.wav"},  {3, 3, 100, "eat_lines.wav"},
        {4, 4, 135, "eat_lines.wav"},   {6, 9, 205, "eat_lines.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movePoints(c.lines, c.placedBricks), c.points) << c.lines << " lines";
        EXPECT_EQ(moveSound(c.lines), c.sound) << c.lines << " lines";
    }
}

// A high score of 0 means there is none to beat and stays 0, even at 5000 points. Otherwise a
// higher score replaces it, and the banner needs two more things: it was not shown before and the
// game was not resumed.
TEST(Scoring, HighScoreFollowsOnlyAKnownHighScoreAndTheBannerShowsOnce) {
    struct Case {
        int score;
        int highScore;
        bool bannerShown;
        bool resumed;
        HighScoreCheck expected;
    };
    const Case cases[] = {
        {5000, 0, false, false, {0, false}},     // first game: nothing to beat
        {95, 100, false, false, {100, false}},   //
        {100, 100, false, false, {100, false}},  // equal is not beaten
        {125, 100, false, false, {125, true}},   //
        {160, 125, true, false, {160, false}},   // later moves follow without a banner
        {125, 100, false, true, {125, false}},   // resumed games never show it
    };
    for (const Case& c : cases) {
        const HighScoreCheck check = checkHighScore(c.score, c.highScore, c.bannerShown, c.resumed);
        EXPECT_EQ(check.highScore, c.expected.highScore) << c.score << " over " << c.highScore;
        EXPECT_EQ(check.showBanner, c.expected.showBanner) << c.score << " over " << c.highScore;
    }
}

// The text is moved by an offset that depends on the shape: 13 down for 0 and 8, 17.5 down for 10
// and 11, 20.5 right and 3 up for 17. The other shapes tried, and the unknown type -1, get 3 up.
TEST(Scoring, AddScoreTextStartsOverThePieceByShape) {
    // The coordinates here are multiples of 1/8, which a float holds exactly, so they can be
    // compared without a tolerance.
    const eng::Vec2 at{218.875f, 486.25f};
    struct Case {
        int shape;
        eng::Vec2 expected;
    };
    const Case cases[] = {
        {0, {218.875f, 473.25f}},  {8, {218.875f, 473.25f}},  {10, {218.875f, 468.75f}},
        {11, {218.875f, 468.75f}}, {17, {239.375f, 489.25f}}, {1, {218.875f, 489.25f}},
        {18, {218.875f, 489.25f}}, {-1, {218.875f, 489.25f}},
    };
    for (const Case& c : cases) EXPECT_EQ(addScoreTextPosition(at, c.shape), c.expected) << c.shape;
}

}  // namespace
}  // namespace tessellon::board
