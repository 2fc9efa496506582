/*
 * Checks two start-up helpers through tables of inputs and expected results: how a renderer is
 * judged and chosen, and how the process start time is read. The tests share no state, and the
 * last one alone reads the clock of the running process.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/RendererSelection.h"
#include "platform/desktop/StartupClock.h"

namespace tessellon::desktop {
namespace {

TEST(RendererSelection, SoftwareRasterisersAreRecognised) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // Matching ignores case and finds the name anywhere in the string. The AMD entry mentions LLVM
    // although it is hardware, so looking for "llvm" alone would be wrong; an empty name does not
    // count as software.
    const std::vector<Case> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererSelection, ForcedChoicesNeedNoProbe) {
    EXPECT_EQ(resolveRendererKind(RendererChoice::Software).kind, RendererKind::Software);
    EXPECT_EQ(resolveRendererKind(RendererChoice::Accelerated).kind, RendererKind::Accelerated);
    // An empty name shows that no GL renderer was queried on the way to the forced answer.
    EXPECT_TRUE(resolveRendererKind(RendererChoice::Software).probedGlRenderer.empty());
}

TEST(StartupClock, StartTimeIsReadFromProcStat) {
    struct Case {
        const char* text;
        std::optional<unsigned long long> ticks;
    };
    // The start time is field 22 of the stat line, the 20th counting from the state letter after
    // the command name. Since that name may itself contain parentheses, counting has to begin
    // after the last closing one. Too few fields, no parenthesis, or a value such as 55x5 gives no
    // result rather than a partial number.
    const std::vector<Case> cases = {
        {"1234 (tessellon) S 1 1234 1234 0 -1 4194304 100 0 0 0 1 2 0 0 20 0 1 0 987654 1000 10 "
         "18446744073709551615",
         987654ull},
        // A command name with spaces and a closing parenthesis of its own.
        {"42 (a) b (c) R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 555 0\n", 555ull},
        {"42 (short) R 1 2 3", std::nullopt},
        {"42 no-parenthesis R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 555", std::nullopt},
        {"42 (x) R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 55x5 0", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStartTicks(c.text), c.ticks) << (c.text ? c.text : "null");
}

TEST(StartupClock, ThisProcessStartedInThePast) {
    const std::optional<double> ms = millisecondsSinceProcessStart();
    ASSERT_TRUE(ms.has_value());
    EXPECT_GE(*ms, 0.0);
    // One day is a generous ceiling for a test run; a mix-up of units or of the time origin would
    // most likely overshoot it or go negative.
    EXPECT_LT(*ms, 24.0 * 3600 * 1000);
}

}  // namespace
}  // namespace tessellon::desktop
