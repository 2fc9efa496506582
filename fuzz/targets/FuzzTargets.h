#pragma once

// The bodies of the fuzz targets, shared by the libFuzzer entry points (fuzz/*_fuzz.cpp) and by
// the test that replays the seed corpus and the kept regressions (tests/fuzz/FuzzRegressionTest.cpp).
// Each takes any bytes, returns 0 and must never crash; a broken property is reported through
// reportBrokenProperty.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessellon_fuzz {

/// One fuzz target body: any bytes in, 0 out.
using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

/// An XML property list: parsed, written and parsed again to the same value.
int fuzzPlist(const std::uint8_t* data, std::size_t size);
/// A saved-game file: read from disk, decoded, judged; what the game writes back reads the same.
int fuzzSavedGame(const std::uint8_t* data, std::size_t size);
/// A saved-game file resumed by a real play scene of a headless game. The first byte picks the
/// mode (even: classic, odd: survival), the rest is the file.
int fuzzSavedGameScene(const std::uint8_t* data, std::size_t size);
/// A settings file: read by the settings store, rewritten and read again to the same values.
int fuzzSettings(const std::uint8_t* data, std::size_t size);
/// A sprite-sheet property list, with the game's built textures; every accepted frame must lie
/// inside its texture and carry finite numbers.
int fuzzSpriteSheet(const std::uint8_t* data, std::size_t size);
/// A downloaded cross-promotion picture through the header check and the decoder.
int fuzzImageDecode(const std::uint8_t* data, std::size_t size);
/// An answer text from the platform side through the message bridge.
int fuzzBridgeJson(const std::uint8_t* data, std::size_t size);
/// A remote file body: the first byte picks which of the four files, the rest is the body.
int fuzzRemoteText(const std::uint8_t* data, std::size_t size);

/// A target with the name of its corpus and regression folders (fuzz/corpus/<name>/).
struct NamedTarget {
    std::string_view name;
    FuzzTarget run;
};

/// Every target, by folder name.
std::span<const NamedTarget> allTargets();

/// Receives a broken property: the target's name and what broke.
using BrokenPropertyHandler = void (*)(std::string_view target, std::string_view property);

/// Replaces what happens on a broken property. The default writes it to stderr and aborts, so
/// that libFuzzer keeps the input, unless part of its text is listed in the environment
/// variable TESSELLON_FUZZ_TOLERATE (parts separated by '|'); the replay test records it as a
/// failure instead. Null restores the default.
void setBrokenPropertyHandler(BrokenPropertyHandler handler);

/// Called by the targets when an input breaks a property they check.
void reportBrokenProperty(std::string_view target, std::string_view property);

}  // namespace tessellon_fuzz
