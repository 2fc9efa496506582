#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AutoplayPace.h"
#include "services/GameModes.h"

namespace tessellon::desktop {

/// Which kind of SDL renderer draws the window.
enum class RendererChoice {
    Auto,         // accelerated on a real GPU, software when OpenGL is only a software rasteriser
    Software,     // SDL's software renderer over the plain X framebuffer
    Accelerated,  // SDL's OpenGL renderer, whatever rasterises it
};

/// Which game the --autoplay bot plays: a mode of the game, by its name.
using AutoplayMode = GameMode;

/// What the desktop command line asked for. Empty paths and strings mean "not given".
struct DesktopOptions {
    RendererChoice renderer = RendererChoice::Auto;
    std::filesystem::path dataDir;       // the player's data directory instead of the default one
    std::filesystem::path resourcesDir;  // searched before the built-in resource folders
    std::filesystem::path bridgeLog;     // where the message bridge writes what it sends
    std::string remoteBaseUrl;           // base of the remote switches, as given (checked at start-up)
    std::optional<long> frames;          // run this many frames, then quit
    std::filesystem::path screenshot;    // with frames: the last frame as a PNG file
    bool reportStartup = false;          // print where the start's time goes
    /// --autoplay: the game plays by itself, its deals and moves drawn from this seed.
    std::optional<std::uint32_t> autoplaySeed;
    AutoplayMode autoplayMode = AutoplayMode::Classic;
    AutoplayPace autoplayPace = AutoplayPace::Normal;  // how fast the bot plays
};

/// The seed of a bare --autoplay.
inline constexpr std::uint32_t kDefaultAutoplaySeed = 1;

/// What main should do after reading the command line.
enum class ParseStatus { Run, ShowHelp, ShowVersion, PrintRules, UsageError };

struct ParseResult {
    ParseStatus status = ParseStatus::Run;
    DesktopOptions options;  // meaningful when status is Run
    std::string error;       // one line naming the faulty option, when status is UsageError
};

/// The exit status of a bad command line, as GNU tools use it.
inline constexpr int kUsageExitStatus = 2;

/// The largest --frames value accepted (about 193 days at 60 frames a second).
inline constexpr long kMaxFrames = 1'000'000'000;

/// Reads GNU-style options left to right: "--name=value" or "--name value"; "-h" is "--help";
/// an optional value ("--autoplay[=SEED]") is only taken in the first spelling; "--" ends the
/// options. The first "--help", "--version" or "--print-rules" ends the reading, so anything after
/// it is not checked. Pure: touches no file.
ParseResult parseDesktopOptions(int argc, const char* const* argv);

/// The text printed by --help.
std::string desktopHelpText();

}  // namespace tessellon::desktop
