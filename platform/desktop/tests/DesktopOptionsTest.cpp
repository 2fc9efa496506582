/*
 * Pins down how a list of command-line words becomes a status, a set of options or an error text,
 * without starting the game. The parsing tests go through one helper that builds an argv, and the
 * larger ones are tables whose rows pair the words with the expected outcome. Accepted lines are
 * checked by their options, refused ones by a fragment of the error. The rows share no state, so
 * each parse starts from the defaults, and a row's first word labels its failures. The help text
 * is checked separately, by searching it for option names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/DesktopOptions.h"

namespace tessellon::desktop {
namespace {

// Takes the words by value because it puts the program name in front, as main() would receive it.
// The insertion has to come before the pointers are collected, since it can move the strings they
// point to. No null pointer ends the array, so the parser must go by the count. The words are gone
// once this returns, so the result must not refer to them.
ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tessellon");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parseDesktopOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(DesktopOptions, NoArgumentsRunWithDefaults) {
    const ParseResult r = parse({});
    ASSERT_EQ(r.status, ParseStatus::Run);
    EXPECT_EQ(r.options.renderer, RendererChoice::Auto);
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.resourcesDir.empty());
    // A frame count or a seed that was not given is an empty optional rather than 0, which matters
    // for the seed because 0 is a valid one.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_FALSE(r.options.reportStartup);
    EXPECT_FALSE(r.options.autoplaySeed.has_value());
}

TEST(DesktopOptions, EveryOptionInBothSpellings) {
    const ParseResult joined = parse({"--renderer=software", "--data-dir=/tmp/d", "--resources=/r",
                                      "--bridge-log=/tmp/b.log", "--remote-base-url=https://example.org/x/",
                                      "--frames=120", "--screenshot=/tmp/s.png", "--report-startup"});
    const ParseResult split =
        parse({"--renderer", "software", "--data-dir", "/tmp/d", "--resources", "/r", "--bridge-log",
               "/tmp/b.log", "--remote-base-url", "https://example.org/x/", "--frames", "120", "--screenshot",
               "/tmp/s.png", "--report-startup"});
    // Both spellings must give identical options, so one set of expectations serves the two
    // results. The screenshot is accepted here because a frame count comes with it.
    for (const ParseResult* r : {&joined, &split}) {
        ASSERT_EQ(r->status, ParseStatus::Run) << r->error;
        EXPECT_EQ(r->options.renderer, RendererChoice::Software);
        EXPECT_EQ(r->options.dataDir, "/tmp/d");
        EXPECT_EQ(r->options.resourcesDir, "/r");
        EXPECT_EQ(r->options.bridgeLog, "/tmp/b.log");
        EXPECT_EQ(r->options.remoteBaseUrl, "https://example.org/x/");
        EXPECT_EQ(r->options.frames, 120);
        EXPECT_EQ(r->options.screenshot, "/tmp/s.png");
        EXPECT_TRUE(r->options.reportStartup);
    }
}

TEST(DesktopOptions, ValuesThatAreAccepted) {
    struct Case {
        std::vector<std::string> args;
        RendererChoice renderer;
        long frames;
        std::string url;
    };
    const std::vector<Case> cases = {
        {{"--renderer=auto", "--frames=1"}, RendererChoice::Auto, 1, ""},
        {{"--renderer=accelerated", "--frames=1000000000"}, RendererChoice::Accelerated, 1'000'000'000, ""},
        {{"--renderer=software", "--renderer=accelerated", "--frames=7"}, RendererChoice::Accelerated, 7, ""},
        {{"--frames=5", "--remote-base-url=HTTP://host"}, RendererChoice::Auto, 5, "HTTP://host"},
        {{"--frames", "3", "--remote-base-url", "http://10.0.0.1:8080/a?b=c"},
         RendererChoice::Auto,
         3,
         "http://10.0.0.1:8080/a?b=c"},
        {{"--frames=2", "--"}, RendererChoice::Auto, 2, ""},
        // Taken as given: start-up refuses what is not allowed, without ending the game.
        {{"--frames=1", "--remote-base-url=ftp://a b/"}, RendererChoice::Auto, 1, "ftp://a b/"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        // Stops the whole test at the first refused row, as its options would say nothing useful;
        // the expectations below let the later rows run.
        ASSERT_EQ(r.status, ParseStatus::Run) << c.args.front() << ": " << r.error;
        EXPECT_EQ(r.options.renderer, c.renderer) << c.args.front();
        EXPECT_EQ(r.options.frames, c.frames) << c.args.front();
        EXPECT_EQ(r.options.remoteBaseUrl, c.url) << c.args.front();
    }
}

// The word after --data-dir is consumed without a look at its dashes, so "--frames" becomes the
// folder name. It is then not read as an option, which is why no frame count is set and no missing
// argument is reported.
TEST(DesktopOptions, ASeparateValueIsTakenEvenWhenItLooksLikeAnOption) {
    const ParseResult r = parse({"--data-dir", "--frames"});
    ASSERT_EQ(r.status, ParseStatus::Run) << r.error;
    EXPECT_EQ(r.options.dataDir, "--frames");
    EXPECT_FALSE(r.options.frames.has_value());
}

TEST(DesktopOptions, AutoplayTakesItsSeedOnlyAfterAnEqualsSign) {
    struct Case {
        std::vector<std::string> args;
        std::uint32_t seed;
        AutoplayMode mode;
        AutoplayPace pace = AutoplayPace::Normal;
    };
    // Rows with a bare --autoplay expect seed 1, so they hold only while the default seed is 1.
    // 4294967295 is the largest value a 32-bit seed can hold. The mode and pace may come before
    // --autoplay, so whether they are allowed can be decided only once the whole line is read.
    const std::vector<Case> cases = {
        {{"--autoplay"}, kDefaultAutoplaySeed, AutoplayMode::Classic},
        {{"--autoplay=0"}, 0, AutoplayMode::Classic},
        {{"--autoplay=4294967295"}, 4294967295u, AutoplayMode::Classic},
        {{"--autoplay=17", "--autoplay-mode", "survival"}, 17, AutoplayMode::Survival},
        {{"--autoplay-mode=survival", "--autoplay-mode=classic", "--autoplay"}, 1, AutoplayMode::Classic},
        {{"--autoplay", "--frames", "9"}, 1, AutoplayMode::Classic},
        {{"--autoplay=3", "--autoplay-pace=fast"}, 3, AutoplayMode::Classic, AutoplayPace::Fast},
        {{"--autoplay-pace", "fast", "--autoplay-pace=normal", "--autoplay"}, 1, AutoplayMode::Classic},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        ASSERT_EQ(r.status, ParseStatus::Run) << c.args.front() << ": " << r.error;
        // An empty optional equals no number, so the row with seed 0 also proves that autoplay was
        // really asked for.
        EXPECT_EQ(r.options.autoplaySeed, c.seed) << c.args.front();
        EXPECT_EQ(r.options.autoplayMode, c.mode) << c.args.front();
        EXPECT_EQ(r.options.autoplayPace, c.pace) << c.args.front();
    }
    // A separate word after a bare --autoplay is not its seed but an argument of its own.
    EXPECT_EQ(parse({"--autoplay", "5"}).error, "unexpected argument '5'");
}

TEST(DesktopOptions, HelpAndVersionEndTheReading) {
    struct Case {
        std::vector<std::string> args;
        ParseStatus status;
    };
    // The first deciding word wins and what follows is not examined: --help before --bogus shows
    // the help, while --bogus before --help is a usage error. In the same way --version followed
    // by --help gives the version.
    const std::vector<Case> cases = {
        {{"--help"}, ParseStatus::ShowHelp},
        {{"-h"}, ParseStatus::ShowHelp},
        {{"--version"}, ParseStatus::ShowVersion},
        {{"--frames=3", "--help", "--bogus"}, ParseStatus::ShowHelp},
        {{"--version", "--help"}, ParseStatus::ShowVersion},
        {{"--print-rules"}, ParseStatus::PrintRules},
        {{"--print-rules", "--bogus"}, ParseStatus::PrintRules},
        {{"--bogus", "--help"}, ParseStatus::UsageError},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).status, c.status) << c.args.front();
}

TEST(DesktopOptions, BadCommandLinesNameTheFault) {
    struct Case {
        std::vector<std::string> args;
        std::string expectedInError;
    };
    // Names must match in full, so --render is not taken as short for --renderer, and the error
    // quotes the name without its "=value". After "--" even a known option is a stray argument.
    // The numeric rows sit just outside the limits, such as 0 and 1000000001 for frames. A seed of
    // -1 must be refused rather than wrap round to 4294967295, and 4294967296 rather than wrap to
    // 0.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{"-x"}, "unrecognized option '-x'"},
        {{"--render=software"}, "unrecognized option '--render'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--frames=3"}, "unexpected argument '--frames=3'"},
        {{"--data-dir"}, "option '--data-dir' requires an argument"},
        {{"--frames"}, "option '--frames' requires an argument"},
        {{"--data-dir="}, "option '--data-dir' requires a non-empty argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--report-startup=1"}, "option '--report-startup' doesn't allow an argument"},
        {{"--renderer=opengl"}, "invalid value 'opengl' for '--renderer'"},
        {{"--renderer=Software"}, "invalid value 'Software' for '--renderer'"},
        {{"--frames=0"}, "invalid value '0' for '--frames'"},
        {{"--frames=-5"}, "invalid value '-5' for '--frames'"},
        {{"--frames=12x"}, "invalid value '12x' for '--frames'"},
        {{"--frames=1000000001"}, "invalid value '1000000001' for '--frames'"},
        {{"--frames=99999999999999999999999"}, "for '--frames'"},
        {{"--data-dir=/" + std::string(5000, 'd')}, "too long"},
        {{"--screenshot=/tmp/s.png"}, "option '--screenshot' needs '--frames'"},
        {{"--autoplay="}, "option '--autoplay' requires a non-empty argument"},
        {{"--autoplay=-1"}, "invalid value '-1' for '--autoplay'"},
        {{"--autoplay=4294967296"}, "invalid value '4294967296' for '--autoplay'"},
        {{"--autoplay=7s"}, "invalid value '7s' for '--autoplay'"},
        {{"--autoplay", "--autoplay-mode"}, "option '--autoplay-mode' requires an argument"},
        {{"--autoplay", "--autoplay-mode=tutorial"}, "invalid value 'tutorial' for '--autoplay-mode'"},
        {{"--autoplay-mode=survival"}, "option '--autoplay-mode' needs '--autoplay'"},
        {{"--autoplay-pace=fast"}, "option '--autoplay-pace' needs '--autoplay'"},
        {{"--autoplay", "--autoplay-pace=slow"}, "invalid value 'slow' for '--autoplay-pace'"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        EXPECT_EQ(r.status, ParseStatus::UsageError) << c.args.front();
        // Looks for a fragment only, so wording around it may change; the rows for the overlong
        // path and the 23-digit frame count rely on this and do not pin the quoted value.
        EXPECT_NE(r.error.find(c.expectedInError), std::string::npos)
            << c.args.front() << " gave: " << r.error;
    }
}

TEST(DesktopOptions, HelpListsEveryOption) {
    const std::string help = desktopHelpText();
    // The names are listed by hand, so a new option is covered only once it is added here.
    for (const char* name : {"--renderer", "--data-dir", "--resources", "--bridge-log", "--remote-base-url",
                             "--frames", "--screenshot", "--report-startup", "--autoplay", "--autoplay-mode",
                             "--autoplay-pace", "--help", "--version"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_NE(help.find("play by itself, for demonstrations and tests"), std::string::npos);
}

}  // namespace
}  // namespace tessellon::desktop
