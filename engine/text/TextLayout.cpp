/*
 * Turns font metrics and a caller-supplied line measurer into picture sizes, line breaks and pen
 * positions. The constructor fixes the ascent, height and line skip in whole pixels, and layout()
 * combines them with measured ink boxes. Wrapping works on character indices into a table of byte
 * offsets, so a cut does not fall inside a well-formed UTF-8 character. Lines are first collected
 * as index ranges, then measured again one by one to be aligned and placed.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace eng {

namespace {

// FreeType's fixed-point scaling: a 16.16 scale times font units gives 26.6 pixels.
long long scaled(long long units, long long scale) {
    // Rounding the magnitude and restoring the sign afterwards makes halves go away from zero for
    // negative units too.
    const long long product = (std::llabs(units) * scale + 0x8000) >> 16;
    return units < 0 ? -product : product;
}
int ceilPixel(long long v) {
    // Rounds 26.6 up towards positive infinity: 65 becomes 128, so 2 pixels, while -65 becomes
    // -64, so -1.
    return static_cast<int>(((v + 63) & -64) / 64);
}

// The byte offsets where the characters of a UTF-8 text start (a malformed byte counts as one
// character), and the text's length at the end.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t k = 1;
        // Stops at the first byte that is no continuation, so a cut-off sequence ends early and
        // the next character starts there.
        while (k < length && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
            ++k;
        i += k;
    }
    // The closing offset lets character i be read as starts[i] to starts[i + 1], the last one
    // included.
    starts.push_back(text.size());
    return starts;
}

bool isByteOrderMark(std::string_view c) {
    return c == "\xEF\xBB\xBF" || c == "\xEF\xBF\xBE";
}

}  // namespace

TextLayoutEngine::TextLayoutEngine(const FontLineMetrics& font, int pixelSize, Measure measure)
    : measure_(std::move(measure)) {
    // Needs a non-zero unitsPerEm. At 20 pixels and 1000 units the scale is 83886; an ascender of
    // 950 then gives 1216 in 26.6, exactly 19 pixels.
    const long long scale =
        ((static_cast<long long>(pixelSize) * 64 << 16) + font.unitsPerEm / 2) / font.unitsPerEm;
    ascent_ = ceilPixel(scaled(font.ascender, scale));
    height_ = ceilPixel(scaled(font.ascender - font.descender, scale));
    lineSkip_ = ceilPixel(scaled(font.lineHeight, scale));
}

struct TextLayoutEngine::Box {
    int width = 0;
    int height = 0;
    int penX = 0;
    int penY = 0;
};

// The picture grows from the advance and the font's height to take in all of the ink, in
// whole pixels, as SDL_ttf's does.
TextLayoutEngine::Box TextLayoutEngine::measure(std::string_view line) const {
    const LineFigures f = measure_(line);
    // inkLeft counts leftwards, so 1.5 gives minX -2; the picture widens by 2 and the pen starts
    // at x 2.
    const int minX = std::min(0, static_cast<int>(std::floor(-f.inkLeft)));
    const int maxX =
        std::max(static_cast<int>(std::ceil(f.inkRight)), static_cast<int>(std::floor(f.advance)));
    const int minY = std::min(0, ascent_ - static_cast<int>(std::ceil(f.inkUp)));
    const int maxY = std::max(height_, ascent_ + static_cast<int>(std::ceil(f.inkDown)));
    return {maxX - minX, maxY - minY, -minX, ascent_ - minY};
}

// How many characters from `from` on fit in `width`: those up to the first that reaches it.
std::size_t TextLayoutEngine::fitting(const std::vector<std::size_t>& starts, std::string_view text,
                                      std::size_t from, int width) const {
    std::size_t count = 0;
    for (std::size_t end = from + 1; end < starts.size(); ++end) {
        // Each prefix is measured as a whole, because kerning and shaping keep character widths
        // from simply adding up.
        const int reached = measure(text.substr(starts[from], starts[end] - starts[from])).width;
        if (reached <= width) ++count;
        if (reached >= width) break;
    }
    return count;
}

TextLayout TextLayoutEngine::layout(std::string_view text, int wrapWidth, LineAlignment alignment) const {
    TextLayout out;
    const Box whole = measure(text);
    if (whole.width == 0) return out;
    if (wrapWidth <= 0) {
        out.width = whole.width;
        out.height = whole.height;
        out.runs.push_back({std::string(text), whole.penX, whole.penY});
        return out;
    }

    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t characters = starts.size() - 1;
    const auto character = [&](std::size_t i) { return text.substr(starts[i], starts[i + 1] - starts[i]); };
    struct Line {
        std::size_t begin, end;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < characters;) {
        // At least one character is taken even when it is wider than the width, otherwise the loop
        // would never advance.
        const std::size_t begin = i, fits = std::max<std::size_t>(1, fitting(starts, text, i, wrapWidth));
        std::size_t count = 0, end = characters;
        std::optional<std::size_t> afterDelimiter;
        while (i < characters) {
            const std::string_view c = character(i++);
            // Byte order marks stay in the line but do not use up its character count.
            if (isByteOrderMark(c)) continue;
            ++count;
            if (c == " " || c == "\t" || c == "\r" || c == "\n") {
                afterDelimiter = i;
                if (c == "\r" || c == "\n") {
                    end = i - 1;
                    break;
                }
            }
            if (count == fits) break;
        }
        // Goes back to just after the last space or tab when text remains. With "ab cd" and four
        // fitting characters, reading stops after 'c' and returns to index 3, giving "ab " and
        // "cd".
        if (afterDelimiter && i < characters) i = *afterDelimiter;
        // A wrapped line was stored with its end at the text's end; the next line's begin cuts it
        // here. After a line break the smaller end, before the break, stays.
        if (!lines.empty()) lines.back().end = std::min(lines.back().end, begin);
        lines.push_back({begin, end});
    }

    const int count = static_cast<int>(lines.size());
    // A single left-aligned line shrinks to its own width; centre and right need the full width to
    // align in.
    out.width = count <= 1 && alignment == LineAlignment::Left ? std::min(wrapWidth, whole.width) : wrapWidth;
    out.height = std::max(whole.height, lineSkip_) + lineSkip_ * (count - 1);
    for (int k = 0; k < count; ++k) {
        const std::string_view line =
            text.substr(starts[lines[k].begin], starts[lines[k].end] - starts[lines[k].begin]);
        const Box box = line.empty() ? Box{0, 0, 0, ascent_} : measure(line);
        // The halves are truncated separately: widths 100 and 51 give 50 - 25 = 25, where halving
        // the difference would give 24.
        const int offset = alignment == LineAlignment::Right    ? out.width - box.width
                           : alignment == LineAlignment::Center ? out.width / 2 - box.width / 2
                                                                : 0;
        // An empty line adds no run but still takes up its line skip, since y depends on k.
        if (!line.empty())
            out.runs.push_back({std::string(line), box.penX + offset, box.penY + k * lineSkip_});
    }
    return out;
}

}  // namespace eng
