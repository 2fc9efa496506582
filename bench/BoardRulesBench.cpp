/*
 * Times the board rules alone, without scenes or drawing. fitsAnywhere and fitsAnywhereReference
 * run over the same boards and shapes, so their figures compare directly; a third benchmark times
 * the search for full lines after a drop. Boards are built before the timed loops, and results
 * pass through DoNotOptimize so that the compiler can't remove the work.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "board/BoardRules.h"
#include "board/LineClearing.h"
#include "board/ShapeCatalogue.h"

namespace {

using namespace tessellon::board;

// Exactly 50 occupied cells, always the same ones.
Occupancy halfFullBoard() {
    std::vector<int> cells(static_cast<size_t>(kBoardCells) * kBoardCells);
    std::iota(cells.begin(), cells.end(), 0);
    std::mt19937 random(12345u);
    std::shuffle(cells.begin(), cells.end(), random);
    Occupancy grid{};
    // The shuffled numbers are distinct, so 50 of them mark 50 different cells. Quotient and
    // remainder give column and row: with ten cells a side, 37 becomes grid[3][7].
    for (int i = 0; i < 50; ++i) grid[cells[i] / kBoardCells][cells[i] % kBoardCells] = true;
    return grid;
}

// Also half full, but only the single brick fits: every other shape tries every free cell.
Occupancy checkerboard() {
    Occupancy grid{};
    for (int c = 0; c < kBoardCells; ++c) {
        // Cells that share an edge have sums of opposite parity, so no two free cells touch along
        // an edge.
        for (int r = 0; r < kBoardCells; ++r) grid[c][r] = (c + r) % 2 == 0;
    }
    return grid;
}

Occupancy boardFor(int which) {
    return which == 0 ? halfFullBoard() : checkerboard();
}

// The function under test is a template argument, so both variants share this loop and differ only
// in the call.
template <bool (*Fits)(std::span<const eng::Vec2>, const Occupancy&)>
void fitsForAllShapes(benchmark::State& state) {
    const Occupancy grid = boardFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int fitting = 0;
        for (int shape = 0; shape < kShapeCount; ++shape)
            fitting += Fits(shapeDef(shape).cells, grid) ? 1 : 0;
        benchmark::DoNotOptimize(fitting);
    }
}

void BM_FitsAnywhereAllShapes(benchmark::State& state) {
    fitsForAllShapes<fitsAnywhere>(state);
}
void BM_FitsAnywhereReferenceAllShapes(benchmark::State& state) {
    fitsForAllShapes<fitsAnywhereReference>(state);
}

// A bar of 4 dropped into column 4 completes rows 3 to 6.
void BM_FindFullLinesFourLines(benchmark::State& state) {
    Occupancy grid{};
    for (int c = 0; c < kBoardCells; ++c) {
        // Column 4 is filled too: findFullLines gets the board as it stands after the drop, with
        // the placed cells already occupied.
        for (int r = 3; r <= 6; ++r) grid[c][r] = true;
    }
    const eng::Vec2 anchor{4, 4};
    std::vector<eng::Vec2> placed{anchor};
    for (eng::Vec2 o : shapeDef(3).cells) placed.push_back(anchor + o);
    for (auto _ : state) {
        ClearResult result = findFullLines(placed, grid);
        benchmark::DoNotOptimize(result.lines);
        benchmark::DoNotOptimize(result.cells.data());
    }
}

// Argument 0: a seeded half-full board; 1: a checkerboard.
BENCHMARK(BM_FitsAnywhereAllShapes)->Arg(0)->Arg(1)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FitsAnywhereReferenceAllShapes)->Arg(0)->Arg(1)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFullLinesFourLines)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
