// The text layout that the browser's text drawing follows: line height, line breaks,
// alignment and picture size as SDL_ttf, the desktop's renderer, makes them. Checked by
// drawing each laid-out line with SDL_ttf where the layout puts it and comparing with
// SDL_ttf's own wrapped picture, pixel for pixel, in every alignment.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/text/FontLineMetrics.h"
#include "engine/text/TextLayout.h"

namespace {

const std::string kFontPath = std::string(TESSELLON_TEST_RESOURCES) + "/fonts/UTM Colossalis.ttf";

struct Alpha {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;
};

Alpha alphaOf(SDL_Surface* s) {
    Alpha a;
    if (!s) return a;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    a.width = rgba->w;
    a.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            a.values.push_back(static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + 4 * x + 3]);
    SDL_FreeSurface(rgba);
    return a;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    void SetUp() override {
        metrics_ = eng::FontLineMetrics::load(kFontPath);
        ASSERT_TRUE(metrics_);
    }
    void TearDown() override {
        for (TTF_Font* f : opened_) TTF_CloseFont(f);
    }
    TTF_Font* ttf(int px) {
        opened_.push_back(TTF_OpenFont(kFontPath.c_str(), px));
        return opened_.back();
    }

    // Lines measured by SDL_ttf, for texts whose ink stays inside the advance and the font's
    // height, as the measured width shows it.
    eng::TextLayoutEngine engineFor(TTF_Font* f, int px) {
        return eng::TextLayoutEngine(*metrics_, px, [f](std::string_view line) {
            int w = 0, h = 0;
            TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h);
            return eng::LineFigures{double(w), 0, double(w), 0, 0};
        });
    }

    void expectSameAsDesktop(int px, const std::string& text, int wrap, eng::LineAlignment align) {
        SCOPED_TRACE(::testing::Message()
                     << '"' << text << "\" wrapped at " << wrap << ", alignment " << static_cast<int>(align));
        TTF_Font* f = ttf(px);
        ASSERT_TRUE(f);
        const SDL_Color white{255, 255, 255, 255};
        TTF_SetFontWrappedAlign(f, align == eng::LineAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == eng::LineAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
        const Alpha expected = alphaOf(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(wrap)));
        const eng::TextLayout layout = engineFor(f, px).layout(text, wrap, align);
        ASSERT_EQ(layout.width, expected.width);
        ASSERT_EQ(layout.height, expected.height);

        // SDL_ttf's lines drawn where the layout puts them, their coverage combined as SDL_ttf
        // combines glyphs.
        Alpha drawn{layout.width, layout.height, std::vector<std::uint8_t>(expected.values.size())};
        for (const eng::PlacedRun& run : layout.runs) {
            const Alpha line = alphaOf(TTF_RenderUTF8_Blended(f, run.text.c_str(), white));
            const int dx = run.x, dy = run.y - TTF_FontAscent(f);
            for (int y = 0; y < line.height; ++y)
                for (int x = 0; x < line.width; ++x)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < drawn.width && y + dy < drawn.height)
                        drawn.values[std::size_t(y + dy) * drawn.width + x + dx] |=
                            line.values[std::size_t(y) * line.width + x];
        }
        int differing = 0;
        for (std::size_t i = 0; i < drawn.values.size(); ++i)
            differing += drawn.values[i] != expected.values[i];
        EXPECT_EQ(differing, 0);
    }

    std::optional<eng::FontLineMetrics> metrics_;
    std::vector<TTF_Font*> opened_;
};

TEST_F(TextLayoutTest, LineMetricsMatchTheDesktopAtEverySize) {
    for (int px = 6; px <= 90; ++px) {
        TTF_Font* f = ttf(px);
        const eng::TextLayoutEngine engine = engineFor(f, px);
        EXPECT_EQ(engine.ascent(), TTF_FontAscent(f)) << px;
        EXPECT_EQ(engine.height(), TTF_FontHeight(f)) << px;
        EXPECT_EQ(engine.lineSkip(), TTF_FontLineSkip(f)) << px;
    }
}

TEST_F(TextLayoutTest, WrappedTextsBreakAndAlignAsOnTheDesktop) {
    // The score that pops up over the board, then lines that break after spaces, inside a word
    // too long for the width, and at line breaks (an empty line among them).
    const std::vector<std::pair<int, std::string>> cases = {
        {300, "+25"},
        {300, "Clear rows and columns to score points and keep the board free"},
        {120, "Clear rows and columns to score points"},
        {120, "averyveryverylongwordthatcannotfit"},
        {300, "line one\nline two\n\nafter an empty line"},
    };
    for (const auto& [wrap, text] : cases)
        for (eng::LineAlignment align :
             {eng::LineAlignment::Left, eng::LineAlignment::Center, eng::LineAlignment::Right})
            expectSameAsDesktop(25, text, wrap, align);
}

TEST_F(TextLayoutTest, APictureTakesInTheInkThatReachesOutOfTheAdvance) {
    const auto pictureOf = [this](eng::LineFigures figures) {
        return eng::TextLayoutEngine(*metrics_, 40, [figures](std::string_view) { return figures; })
            .layout("text", 0, eng::LineAlignment::Left);
    };
    const eng::TextLayoutEngine plain(*metrics_, 40, {});
    // Ink inside the advance and the line: the advance's whole pixels by the font's height.
    const eng::TextLayout inside = pictureOf({50.6, -1.5, 48.2, 20, 5});
    EXPECT_EQ(inside.width, 50);
    EXPECT_EQ(inside.height, plain.height());
    ASSERT_EQ(inside.runs.size(), 1u);
    EXPECT_EQ(inside.runs[0].x, 0);
    EXPECT_EQ(inside.runs[0].y, plain.ascent());
    // Ink left of the pen, past the advance and above the ascent: a bigger picture, the pen moved.
    const eng::TextLayout reaching = pictureOf({50.6, 1.2, 52.1, plain.ascent() + 2.5, 5});
    EXPECT_EQ(reaching.width, 55);
    EXPECT_EQ(reaching.height, plain.height() + 3);
    EXPECT_EQ(reaching.runs[0].x, 2);
    EXPECT_EQ(reaching.runs[0].y, plain.ascent() + 3);
    EXPECT_EQ(pictureOf({}).width, 0);
}

TEST(FontLineMetricsTest, ReadsTheGameFontAndRefusesDamagedCopies) {
    const auto bytes = eng::FileUtils::readFile(kFontPath, 1 << 20);
    ASSERT_TRUE(bytes);
    const std::span<const std::uint8_t> font(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                             bytes->size());
    const auto metrics = eng::FontLineMetrics::parse(font);
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->unitsPerEm, 1000);
    // Cut short anywhere the file reads as no font or as the same metrics; never a crash.
    for (std::size_t size = 0; size < font.size(); size += 97) {
        const auto cut = eng::FontLineMetrics::parse(font.first(size));
        if (cut) {
            EXPECT_EQ(cut->lineHeight, metrics->lineHeight);
        }
    }
    std::string damaged = *bytes;
    for (std::size_t record = 12; record < 12 + 16 * 12; record += 16) damaged[record + 8] = '\xFF';
    EXPECT_FALSE(
        eng::FontLineMetrics::parse({reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()}));
}

}  // namespace
