// Whole-game figures, headless with the software renderer at 480 × 800:
// - one move: the touch up of a fitting drop through clearing, refill and handing the saved game
//   to the writer thread (the main thread's part), and the same until the file is on disk; and
//   the save's two parts apart: turning the game into its file, and the writer's atomic write
//   (temporary file, fsync, rename, fsync of the folder), whose time is mostly the storage's;
// - frame times (update and draw) on the heaviest screens, with median and 99th percentile:
//   a full board clearing four lines, a survival explosion with its shake, the tutorial overlay,
//   and a piece dragged over a busy board.
// Goals: the main thread's part of a move and a frame's 99th percentile under 1 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "board/ManagerGame.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/plist/Plist.h"
#include "engine/settings/Settings.h"
#include "services/GameKeys.h"

namespace {

using tessellon::GameMode;
using tessellon_bench::HeadlessGame;

// Rows 0-3 full but for column 0; a vertical bar of four (slot 1) at (0, 1) clears all four.
const char* const kFourLines[10] = {"0.2.4.1.3.", "1.3.5.2.4.", "..........", "2.4.1.3.5.", "3.5.2.4.1.",
                                    "..........", ".111111111", ".222222222", ".333333333", ".444444444"};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Percentiles of the frames (or moves) measured, in milliseconds: a storage that stalls now and
// then moves the mean far more than the median.
void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

template <class Fn>
void timeFrames(benchmark::State& state, std::vector<double>& ms, int frames, HeadlessGame& game,
                Fn&& before) {
    before();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        game.stepAndDraw();
        ms.push_back(msSince(t0));
    }
    (void)state;
}

// One move per iteration, from a writer with nothing to do: the touch up of a drop that clears
// four lines, timed on its own or until the writer has put the saved game on disk.
void timeMoves(benchmark::State& state, bool untilOnDisk) {
    HeadlessGame game;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const eng::Vec2 q = game.resumeHolding(GameMode::Classic,
                                               HeadlessGame::savedGame(kFourLines, {3, 0, 17}, 100), 1, 0, 1);
        eng::FileWriteQueue::waitUntilIdle();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        game.touchUp(q);
        if (untilOnDisk) eng::FileWriteQueue::waitUntilIdle();
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
}

// The part of a move the player waits for: the main thread's, which hands the file over.
void BM_MoveMainThread(benchmark::State& state) {
    timeMoves(state, false);
}
BENCHMARK(BM_MoveMainThread)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_MoveEndToEnd(benchmark::State& state) {
    timeMoves(state, true);
}
BENCHMARK(BM_MoveEndToEnd)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The file of a full board, as every move writes it.
std::string savedGameText() {
    return eng::plist::serialize(
        eng::PlistValue(tessellon::encodeSavedGame(HeadlessGame::savedGame(kFourLines, {3, 0, 17}, 100))));
}

void BM_MoveSaveSerialise(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(savedGameText());
}
BENCHMARK(BM_MoveSaveSerialise)->Unit(benchmark::kMicrosecond);

void BM_MoveSaveAtomicWrite(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessellon-bench-write-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string text = savedGameText();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!eng::FileUtils::writeFileAtomic(dir / "game_data_new.plist", text))
            state.SkipWithError("write failed");
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_MoveSaveAtomicWrite)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The frames after the drop of slot 1's piece on the cell, from the resumed game, each iteration.
void timeFramesAfterDrop(benchmark::State& state, GameMode mode, const tessellon::SavedGame& saved,
                         int column, int row, int frames) {
    HeadlessGame game;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const eng::Vec2 q = game.resumeHolding(mode, saved, 1, column, row);
        state.ResumeTiming();
        timeFrames(state, ms, frames, game, [&] { game.touchUp(q); });
    }
    reportPercentiles(state, ms);
}

void BM_FrameFourLineClear(benchmark::State& state) {
    // The clearing ripple and the floating points run for about 0.6 s.
    timeFramesAfterDrop(state, GameMode::Classic, HeadlessGame::savedGame(kFourLines, {3, 0, 17}, 100), 0, 1,
                        36);
}
BENCHMARK(BM_FrameFourLineClear)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FrameSurvivalExplosion(benchmark::State& state) {
    tessellon::SavedGame g = HeadlessGame::savedGame(kFourLines, {0, 0, 0}, 10);
    g.cells[tessellon::SavedGame::cellKey(9, 9)] = 101;  // a bomb about to explode
    g.cells[tessellon::SavedGame::cellKey(5, 7)] = 102;
    // A drop on a free cell, then the explosion, the sound and the 0.5 s shake of the whole layer.
    timeFramesAfterDrop(state, GameMode::Survival, g, 5, 6, 60);
}
BENCHMARK(BM_FrameSurvivalExplosion)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FrameTutorialOverlay(benchmark::State& state) {
    HeadlessGame game;
    std::vector<double> ms;
    eng::Settings::shared().setInteger(tessellon::keys::kTutorialDone, 0);
    for (auto _ : state) {
        state.PauseTiming();
        tessellon::ManagerGame::IsPuzzleGame = true;
        tessellon::Navigator::shared().startMode(GameMode::Classic);
        game.advance(0.6);
        state.ResumeTiming();
        timeFrames(state, ms, 120, game, [] {});
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_FrameTutorialOverlay)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FrameDragOverBusyBoard(benchmark::State& state) {
    HeadlessGame game;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const eng::Vec2 q = game.resumeHolding(
            GameMode::Classic, HeadlessGame::savedGame(kFourLines, {18, 8, 17}, 100), 1, 5, 6);
        state.ResumeTiming();
        for (int i = 0; i < 120; ++i) {
            const float t = static_cast<float>(i % 60) / 60.0f;
            const auto t0 = std::chrono::steady_clock::now();
            game.touchMove(q + eng::Vec2{-120 + 240 * t, 40 * t});
            game.stepAndDraw();
            ms.push_back(msSince(t0));
        }
        state.PauseTiming();
        game.touchUp(q);
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_FrameDragOverBusyBoard)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
