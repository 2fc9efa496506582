#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontLineMetrics.h"

namespace eng {

/// The rasteriser's figures for one line of text, in pixels from its pen on the baseline: how
/// far its glyphs move the pen, and how far their ink reaches left, right, up and down.
struct LineFigures {
    double advance = 0;
    double inkLeft = 0;
    double inkRight = 0;
    double inkUp = 0;
    double inkDown = 0;
};

/// One line placed in a text's picture: its pen's start on the baseline, from the top left.
struct PlacedRun {
    std::string text;
    int x = 0;
    int y = 0;
};

/// A text laid out in a picture of `width` × `height` pixels; a picture of width 0 is none.
struct TextLayout {
    int width = 0;
    int height = 0;
    std::vector<PlacedRun> runs;
};

enum class LineAlignment { Left, Center, Right };

/// Lays out UTF-8 text at a pixel size the way the desktop's renderer (SDL_ttf over FreeType)
/// does, for a rasteriser that shapes and measures whole lines itself: the same line height,
/// picture size, line breaks and alignment. With `wrapWidth` > 0 the text is broken into lines
/// no wider than that, after a space or tab where it can, inside a word where it must, always
/// at a line break (which is not part of either line); each line is aligned in the width.
class TextLayoutEngine {
  public:
    using Measure = std::function<LineFigures(std::string_view utf8)>;

    TextLayoutEngine(const FontLineMetrics& font, int pixelSize, Measure measure);

    TextLayout layout(std::string_view utf8, int wrapWidth, LineAlignment alignment) const;

    int ascent() const { return ascent_; }
    int height() const { return height_; }
    int lineSkip() const { return lineSkip_; }

  private:
    struct Box;  // a line's picture: its size and its pen's start inside it
    Box measure(std::string_view line) const;
    std::size_t fitting(const std::vector<std::size_t>& starts, std::string_view text, std::size_t from,
                        int width) const;

    Measure measure_;
    int ascent_ = 0;
    int height_ = 0;
    int lineSkip_ = 0;
};

}  // namespace eng
