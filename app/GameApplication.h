#pragma once

#include "engine/app/Application.h"

namespace tessellon {

/// The first code of the game that runs: sets up the view, loads the sprite sheets, preloads
/// the effects and starts the main menu. It holds no game state.
class GameApplication : public eng::Application {
  public:
    ~GameApplication() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

/// The effects of the game, in the order they are preloaded.
inline constexpr const char* kSoundEffects[] = {
    "click_button.wav", "click_brick.wav",  "eat_one_line.wav", "eat_lines.wav",
    "gameover.wav",     "block_return.wav", "block_show.wav",   "explode.wav",
};

}  // namespace tessellon
