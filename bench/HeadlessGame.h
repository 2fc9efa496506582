#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Vec2.h"
#include "scenes/SavedGame.h"
#include "ui/Navigator.h"

namespace eng {
class SdlRenderer;
}

namespace tessellon_bench {

/// The whole game booted headless for measurements: a temporary writable directory, the built
/// resources, a software renderer into a 480 × 800 surface, and a clock stepped by hand.
class HeadlessGame {
  public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void step(int frames = 1);
    /// One frame drawn whether or not anything changed.
    void stepAndDraw();
    void advance(double seconds);
    void startMode(tessellon::GameMode mode);
    void prepareSavedGame(tessellon::GameMode mode, const tessellon::SavedGame& game);
    void touchDown(eng::Vec2 p);
    void touchMove(eng::Vec2 p);
    void touchUp(eng::Vec2 p);
    /// Picks the piece of a tray slot and holds it over the cell (the touch stays down).
    eng::Vec2 holdPieceOver(int slot, int column, int row);
    /// Resumes the saved game in its mode and holds the slot's piece over the cell.
    eng::Vec2 resumeHolding(tessellon::GameMode mode, const tessellon::SavedGame& game, int slot, int column,
                            int row);
    static tessellon::SavedGame savedGame(const char* const rowsFromTop[10], std::array<int, 3> slots,
                                          int score);

  private:
    std::filesystem::path dir_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

}  // namespace tessellon_bench
