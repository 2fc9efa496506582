#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace eng {

/// A font's line metrics in font units, read from an OpenType or TrueType file's tables (head,
/// hhea, OS/2) the way FreeType chooses them. A damaged file, or one without these tables,
/// reads as none.
struct FontLineMetrics {
    int unitsPerEm = 0;
    int ascender = 0;
    int descender = 0;   // negative below the baseline
    int lineHeight = 0;  // from one baseline to the next: ascender − descender + line gap

    static std::optional<FontLineMetrics> parse(std::span<const std::uint8_t> bytes);
    static std::optional<FontLineMetrics> load(const std::filesystem::path& path);
};

}  // namespace eng
