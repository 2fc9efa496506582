/*
 * Turns the command line into a ParseResult: either filled options, a request to show something
 * and exit, or one error message. The loop in parseDesktopOptions looks each argument up in the
 * kOptions table, lets takeValue find its value, and passes both to applyOption, which converts
 * and stores them. Helpers report refusal by returning a message, empty meaning success, and the
 * first refusal ends the parse. Rules that span several options are checked after the loop, so the
 * order of arguments does not matter to them.
 */
#include "platform/desktop/DesktopOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace tessellon::desktop {

namespace {

// Longer values are refused rather than trusted: nothing sensible needs them.
constexpr std::size_t kMaxPathLength = 4096;

// A new option needs a row in kOptions and its own branch in applyValue or applyOption. An id
// without a branch falls through to the path case, where its value is accepted and then stored
// nowhere.
enum class OptionId {
    Help,
    Version,
    PrintRules,
    Renderer,
    DataDir,
    Resources,
    BridgeLog,
    RemoteBaseUrl,
    Frames,
    Screenshot,
    ReportStartup,
    Autoplay,
    AutoplayMode,
    AutoplayPace
};

// An optional value is only ever taken from "--name=value": "--autoplay 5" would be ambiguous.
enum class ValueKind { None, Required, Optional };

struct OptionInfo {
    std::string_view name;
    OptionId id;
    ValueKind value;
};

// The row for --help must stay first, because findOption answers -h with element 0.
constexpr std::array kOptions{
    OptionInfo{"--help", OptionId::Help, ValueKind::None},
    OptionInfo{"--version", OptionId::Version, ValueKind::None},
    OptionInfo{"--print-rules", OptionId::PrintRules, ValueKind::None},
    OptionInfo{"--renderer", OptionId::Renderer, ValueKind::Required},
    OptionInfo{"--data-dir", OptionId::DataDir, ValueKind::Required},
    OptionInfo{"--resources", OptionId::Resources, ValueKind::Required},
    OptionInfo{"--bridge-log", OptionId::BridgeLog, ValueKind::Required},
    OptionInfo{"--remote-base-url", OptionId::RemoteBaseUrl, ValueKind::Required},
    OptionInfo{"--frames", OptionId::Frames, ValueKind::Required},
    OptionInfo{"--screenshot", OptionId::Screenshot, ValueKind::Required},
    OptionInfo{"--report-startup", OptionId::ReportStartup, ValueKind::None},
    OptionInfo{"--autoplay", OptionId::Autoplay, ValueKind::Optional},
    OptionInfo{"--autoplay-mode", OptionId::AutoplayMode, ValueKind::Required},
    OptionInfo{"--autoplay-pace", OptionId::AutoplayPace, ValueKind::Required},
};

// Names must match in full: "--frame" is not taken as short for "--frames". The pointer refers to
// the constant table, so it stays valid; null means there is no such option.
const OptionInfo* findOption(std::string_view name) {
    if (name == "-h") return &kOptions[0];
    const auto* it =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionInfo& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : &*it;
}

std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '\'').append(s).append(1, '\'');
    return out;
}

std::optional<RendererChoice> rendererNamed(std::string_view value) {
    if (value == "auto") return RendererChoice::Auto;
    if (value == "software") return RendererChoice::Software;
    if (value == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

// The end check refuses trailing text: "12x" parses as 12 but stops before the x. A number too
// large for long sets ec, while "0" and "-5" parse and are then refused by the range test.
std::optional<long> frameCount(std::string_view value) {
    long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > kMaxFrames)
        return std::nullopt;
    return n;
}

// With an unsigned type from_chars takes no minus sign, so "-1" is refused rather than wrapped
// round. 4294967296 is out of range, and 0 is a valid seed.
std::optional<std::uint32_t> seedNumber(std::string_view value) {
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return n;
}

// The modes' names from the game's table of modes (a header: this reader links without the game).
std::optional<AutoplayMode> autoplayModeNamed(std::string_view value) {
    for (const ModeKeys& row : kModeKeys)
        if (value == row.name) return row.mode;
    return std::nullopt;
}

// "classic, survival or …", the default first.
std::string modeNamesText(const char* firstSuffix) {
    std::string text;
    for (std::size_t i = 0; i < kModeCount; ++i) {
        // The last name is joined with " or ", earlier ones with a comma. With three modes, i = 1
        // gives ", " because 2 is not the count, and i = 2 gives " or ".
        if (i > 0) text += i + 1 == kModeCount ? " or " : ", ";
        text += kModeKeys[i].name;
        if (i == 0) text += firstSuffix;
    }
    return text;
}

// Stores one option's value; returns why it is refused, or an empty string.
std::string applyValue(OptionId id, std::string_view name, std::string_view value, DesktopOptions& out) {
    const auto invalid = [&](std::string_view why) {
        return "invalid value " + quoted(value) + " for " + quoted(name) + ": " + std::string(why);
    };
    // Catches "--data-dir=" as well as an empty next argument. An empty path must not get through,
    // since an empty path in the options counts as not given, as checkCombination does for the
    // screenshot. A bare --autoplay never comes here, but "--autoplay=" does and is refused.
    if (value.empty()) return "option " + quoted(name) + " requires a non-empty argument";
    if (id == OptionId::Autoplay) {
        out.autoplaySeed = seedNumber(value);
        if (!out.autoplaySeed) return invalid("expected a whole number from 0 to 4294967295");
    } else if (id == OptionId::AutoplayMode) {
        const auto mode = autoplayModeNamed(value);
        if (!mode) return invalid("expected " + modeNamesText(""));
        out.autoplayMode = *mode;
    } else if (id == OptionId::AutoplayPace) {
        if (value != "normal" && value != "fast") return invalid("expected normal or fast");
        out.autoplayPace = value == "fast" ? AutoplayPace::Fast : AutoplayPace::Normal;
    } else if (id == OptionId::Renderer) {
        const auto choice = rendererNamed(value);
        if (!choice) return invalid("expected auto, software or accelerated");
        out.renderer = *choice;
    } else if (id == OptionId::Frames) {
        out.frames = frameCount(value);
        if (!out.frames) return invalid("expected a whole number from 1 to " + std::to_string(kMaxFrames));
    } else if (id == OptionId::RemoteBaseUrl) {
        // Checked at start-up, where a refused address costs the remote switches, not the game.
        out.remoteBaseUrl = std::string(value);
    } else {
        // What remains are the options that take a path, and one of the tests below matches the
        // id. A value of exactly 4096 characters still passes. Whether the path exists is not
        // looked at here.
        if (value.size() > kMaxPathLength) return invalid("the path is too long");
        const std::filesystem::path path{std::string(value)};
        if (id == OptionId::DataDir) out.dataDir = path;
        if (id == OptionId::Resources) out.resourcesDir = path;
        if (id == OptionId::BridgeLog) out.bridgeLog = path;
        if (id == OptionId::Screenshot) out.screenshot = path;
    }
    return {};
}

// Starts from a fresh result, so options stored by earlier arguments are dropped along with the
// refused one.
ParseResult usageError(std::string message) {
    ParseResult r;
    r.status = ParseStatus::UsageError;
    r.error = std::move(message);
    return r;
}

// A non-empty error means the value is not to be used. The view points into argv, or into the
// argument itself, and is copied when the option is stored.
struct TakenValue {
    std::optional<std::string_view> value;  // none: the option stands alone
    std::string error;
};

// The value of the option at argv[i], stepping i past a value given as the next argument.
TakenValue takeValue(const OptionInfo& option, std::string_view arg, int argc, const char* const* argv,
                     int& i) {
    // The split is at the first equals sign, so "--data-dir=a=b" gives the value "a=b". Without
    // one, eq is npos and name is the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (eq != std::string_view::npos) {
        if (option.value == ValueKind::None)
            return {std::nullopt, "option " + quoted(name) + " doesn't allow an argument"};
        // Nothing after the sign gives an empty view, not an absent value, which keeps
        // "--autoplay=" apart from "--autoplay".
        return {arg.substr(eq + 1), {}};
    }
    // The next argument is left for the caller's loop, so "--autoplay 5" sets the default seed and
    // then fails on the unexpected argument '5'.
    if (option.value != ValueKind::Required) return {};
    // The next argument is taken even if it starts with a dash: "--data-dir --frames" names a
    // directory "--frames". Moving i, which belongs to the caller's loop, keeps the value from
    // being read again as an option.
    if (i + 1 < argc && argv[i + 1]) return {std::string_view(argv[++i]), {}};
    return {std::nullopt, "option " + quoted(name) + " requires an argument"};
}

// Stores an option other than --help and --version; returns why it is refused, or empty.
std::string applyOption(const OptionInfo& option, std::optional<std::string_view> value,
                        DesktopOptions& out) {
    // Options that may come without a value are settled before applyValue, which would refuse the
    // missing value as empty.
    if (option.id == OptionId::ReportStartup) {
        out.reportStartup = true;
        return {};
    }
    if (option.id == OptionId::Autoplay && !value) {
        out.autoplaySeed = kDefaultAutoplaySeed;
        return {};
    }
    return applyValue(option.id, option.name, value.value_or(std::string_view{}), out);
}

// Combinations that the options one by one cannot refuse.
std::string checkCombination(const DesktopOptions& options, bool autoplayModeGiven, bool autoplayPaceGiven) {
    // The mode and pace hold a value whether or not they were given, so the two flags tell a
    // chosen value from a default. Frames and the seed are optionals and show it themselves.
    if (!options.screenshot.empty() && !options.frames) return "option '--screenshot' needs '--frames'";
    if (autoplayModeGiven && !options.autoplaySeed) return "option '--autoplay-mode' needs '--autoplay'";
    if (autoplayPaceGiven && !options.autoplaySeed) return "option '--autoplay-pace' needs '--autoplay'";
    return {};
}

}  // namespace

// Repeating an option is allowed and the last one wins: "--frames 5 --frames 9" runs 9 frames.
ParseResult parseDesktopOptions(int argc, const char* const* argv) {
    ParseResult result;
    bool optionsEnded = false;
    bool autoplayModeGiven = false;
    bool autoplayPaceGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        // There are no positional arguments, so a lone "-", an empty argument and a null entry,
        // read as empty above, are refused here. After "--" anything further is refused too, even
        // "--help".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
            return usageError("unexpected argument " + quoted(arg));
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        // Of the single-dash forms only -h is looked up; "-frames" ends as unrecognized.
        const OptionInfo* option = name.starts_with("--") || name == "-h" ? findOption(name) : nullptr;
        if (!option) return usageError("unrecognized option " + quoted(name));
        TakenValue taken = takeValue(*option, arg, argc, argv, i);
        if (!taken.error.empty()) return usageError(std::move(taken.error));
        // Comes after takeValue, so "--help=x" is an error. Returning at once leaves later
        // arguments unread: "--help --bogus" shows the help, while "--bogus --help" is refused.
        if (option->id == OptionId::Help) return {ParseStatus::ShowHelp, {}, {}};
        if (option->id == OptionId::Version) return {ParseStatus::ShowVersion, {}, {}};
        if (option->id == OptionId::PrintRules) return {ParseStatus::PrintRules, {}, {}};
        if (std::string why = applyOption(*option, taken.value, result.options); !why.empty())
            return usageError(std::move(why));
        autoplayModeGiven = autoplayModeGiven || option->id == OptionId::AutoplayMode;
        autoplayPaceGiven = autoplayPaceGiven || option->id == OptionId::AutoplayPace;
    }
    if (std::string why = checkCombination(result.options, autoplayModeGiven, autoplayPaceGiven);
        !why.empty())
        return usageError(std::move(why));
    return result;
}

// Only the mode names come from a table. The other lines are plain text, so a change to kOptions,
// the default seed or the accepted words must be repeated here by hand.
std::string desktopHelpText() {
    const std::string modes = modeNamesText(" (default)");
    return "Usage: tessellon [OPTION]...\n"
           "Play Tessellon, the block-placement puzzle, in a desktop window.\n"
           "\n"
           "  --renderer=KIND        how the window is drawn: auto (default), software or\n"
           "                         accelerated; auto uses the GPU unless OpenGL is only\n"
           "                         a software rasteriser\n"
           "  --data-dir DIR         keep settings and saved games in DIR instead of\n"
           "                         $XDG_DATA_HOME/tessellon\n"
           "  --resources DIR        look for pictures, sounds and fonts in DIR first\n"
           "  --bridge-log FILE      write the messages sent to the platform side to FILE\n"
           "  --remote-base-url URL  fetch the remote switches from URL: https://, or\n"
           "                         http:// on a loopback address (127.x.x.x, localhost,\n"
           "                         [::1])\n"
           "  --frames N             run N frames, then quit\n"
           "  --screenshot FILE      with --frames: save the last frame to FILE as PNG\n"
           "  --report-startup       print where the start's time goes, up to the first menu frame\n"
           "  --autoplay[=SEED]      play by itself, for demonstrations and tests; SEED\n"
           "                         (default 1) sets the deals and the moves\n"
           "  --autoplay-mode MODE   with --autoplay: " +
           modes + "\n" +
           "  --autoplay-pace PACE   with --autoplay: normal (default, about a move a\n"
           "                         second, for watching) or fast (for tests)\n"
           "  -h, --help             show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --print-rules          write the shapes, the board's geometry and the lift of a\n"
           "                         touched piece as JSON, and exit\n"
           "\n"
           "Options taking a value accept both --name=VALUE and --name VALUE; an optional\n"
           "value, shown as [=VALUE], only the first.\n";
}

}  // namespace tessellon::desktop
