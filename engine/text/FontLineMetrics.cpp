/*
 * Reads a font's vertical metrics straight from its table bytes. load() reads the file, and
 * parse() finds tables by tag through Reader and chooses between the hhea and OS/2 values. A
 * failed read gives 0 and marks its Reader instead of stopping, so parse() reads first and checks
 * ok() afterwards.
 */
#include "engine/text/FontLineMetrics.h"

#include <string_view>
#include <vector>

#include "engine/files/FileUtils.h"

namespace eng {

namespace {

constexpr std::size_t kMaxFileBytes = 16u << 20;

// Big-endian reads that fail, rather than read past the end, on a short or damaged table.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool has(std::size_t at, std::size_t count) const {
        // Subtracting keeps a huge count from wrapping around, as at + count could.
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint16_t u16(std::size_t at) {
        if (!has(at, 2)) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::int16_t s16(std::size_t at) { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) { return std::uint32_t{u16(at)} << 16 | u16(at + 2); }
    bool ok() const { return ok_; }

    // The table of a tag, or an empty reader that fails every read.
    Reader table(std::string_view tag) {
        // Records are 16 bytes each after a 12-byte header, so the third starts at 44; the loop
        // also ends at the first record that does not fit, whatever the count claims.
        const std::uint16_t count = u16(4);
        for (std::size_t i = 0; i < count && has(12 + 16 * i, 16); ++i) {
            const std::size_t record = 12 + 16 * i;
            if (std::string_view(reinterpret_cast<const char*>(bytes_.data() + record), 4) != tag) continue;
            const std::uint32_t offset = u32(record + 8), length = u32(record + 12);
            // Offsets in the returned reader start at the table, and its reads cannot leave it.
            if (has(offset, length)) return Reader(bytes_.subspan(offset, length));
            break;
        }
        Reader none({});
        none.ok_ = false;
        return none;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    bool ok_ = true;
};

}  // namespace

std::optional<FontLineMetrics> FontLineMetrics::load(const std::filesystem::path& path) {
    const auto bytes = FileUtils::readFile(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    return parse({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}

std::optional<FontLineMetrics> FontLineMetrics::parse(std::span<const std::uint8_t> bytes) {
    Reader file(bytes);
    const std::uint32_t version = file.u32(0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return std::nullopt;
    Reader head = file.table("head"), hhea = file.table("hhea"), os2 = file.table("OS/2");
    FontLineMetrics m;
    m.unitsPerEm = head.u16(18);
    int ascender = hhea.s16(4), descender = hhea.s16(6), gap = hhea.s16(8);
    if (!head.ok() || !hhea.ok() || m.unitsPerEm < 16 || m.unitsPerEm > 16384) return std::nullopt;
    // The typographic metrics when the font asks for them (USE_TYPO_METRICS) or hhea has none;
    // then the Windows ones if those are empty too.
    const bool useTypo = (os2.u16(62) & 0x80) != 0;
    // A missing or too short OS/2 table has already failed the flag read, so the hhea values
    // stand.
    if (os2.ok() && (useTypo || (ascender == 0 && descender == 0))) {
        ascender = os2.s16(68), descender = os2.s16(70), gap = os2.s16(72);
        // The Windows descent is stored as a positive distance below the baseline, hence the sign
        // change.
        if (ascender == 0 && descender == 0) ascender = os2.u16(74), descender = -os2.u16(76), gap = 0;
        // Catches a table that holds the flag but ends before the metrics.
        if (!os2.ok()) return std::nullopt;
    }
    m.ascender = ascender;
    m.descender = descender;
    // The descender is normally negative, so subtracting adds its depth: 800, -200 and a gap of 90
    // give 1090.
    m.lineHeight = ascender - descender + gap;
    return m;
}

}  // namespace eng
