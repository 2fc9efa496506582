#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "app/AutoplayPace.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/plist/Plist.h"
#include "ui/Navigator.h"

namespace tessellon {

class PlayScene;

/// FNV-1a, 64 bits: a stable fingerprint of a file's exact content.
std::uint64_t fnv1a64(std::string_view bytes);

/// The line that announces a saved-game write: "save <file> <hash>", where the hash is
/// fnv1a64 of the property-list text that will be written, as 16 lower-case hex digits. A
/// script can compare it with the hash of the file's bytes.
std::string saveReportLine(const std::string& file, const eng::PlistDict& game);

/// A player that plays by itself, for demonstrations and tests: it taps the menu's start
/// button of its mode, plays the tutorial if it comes, drops a fitting tray piece on a fitting
/// cell (at the normal pace about once a second, the piece gliding there so that a watcher
/// can follow it and read the score; at the fast pace every few frames, in one jump) and
/// starts a new game from the game-over popup, all through real
/// touches on the director's event dispatcher. It reports one line before each move
/// ("move <n> <mode> slot <s> cell <column> <row>") and one before each saved-game write
/// (saveReportLine), and a few more at the start and the end of each game. A player may join
/// in: the bot waits while a popup the player opened is up, and starts its mode again from
/// the menu.
///
/// While it exists it owns the play scene's save observer. Main thread only.
class Autoplay {
  public:
    using LineSink = std::function<void(const std::string& line)>;

    using Pace = AutoplayPace;

    /// `seed` drives the bot's choices and reseeds the game's shared generator, so that one
    /// seed gives one run of deals and moves.
    Autoplay(GameMode mode, std::uint32_t seed, LineSink out, Pace pace);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Call once per frame, before the director steps.
    void onFrame();

    /// Moves begun so far.
    long movesMade() const { return moves_; }
    /// Game-over popups answered with a new game so far.
    long newGamesStarted() const { return newGames_; }

    /// Writes `line` and a line end to stdout and flushes it, so a killed process loses none.
    static void printToStdout(const std::string& line);

  private:
    enum class Phase { Idle, TapDown, Lifting, Gliding, Releasing };
    struct Move {
        int slot = 0, column = 0, row = 0;
    };

    void actOnMenu();
    void actOnPlayScene(PlayScene& scene);
    bool answerGameOverPopup(PlayScene& scene);
    void beginTap(eng::Vec2 point);
    void finishTap();
    void beginDrag(PlayScene& scene, const Move& move);
    void continueDrag();
    void continueGlide();
    void finishDrag();
    bool chooseMove(const PlayScene& scene, Move& move);
    int linesCleared(const PlayScene& scene, const Move& move) const;

    GameMode mode_;
    LineSink out_;
    Pace pace_;
    std::mt19937 random_;
    Phase phase_ = Phase::Idle;
    int waitFrames_;
    long frame_ = 0;
    long nextTapFrame_ = 0;  // a tap on the same screen before this frame would repeat one
    long moves_ = 0;
    long newGames_ = 0;
    eng::Vec2 touchPoint_;
    Move move_;
    int liftFrames_ = 0;
    eng::Vec2 glideFrom_, glideTo_;
    int glideFrames_ = 0;
    eng::WeakPtr<PlayScene> dragScene_;
    eng::WeakPtr<PlayScene> endedScene_;  // the scene whose game over was reported
    int popupFrames_ = 0;
};

}  // namespace tessellon
