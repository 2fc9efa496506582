// The built resources: both sprite sheets with every frame the game draws, the image files, the font
// and the eight sound effects, read the way the game reads them.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The build must define this macro as a string holding the resource folder, without a trailing
// slash, since the paths below add their own.
const std::string kResources = TESSELLON_TEST_RESOURCES;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Width and height are what the property list claims, not measured values; the sheet test compares
// them with the real image. Frames are keyed by file name, so a repeated name keeps the last
// rectangle.
struct Sheet {
    int width = 0, height = 0;
    std::string texture;
    std::map<std::string, Rect> frames;
};

// Written out by hand because these names follow no numbering. A frame missing from this list is
// not checked, so a newly drawn picture has to be added here as well.
const std::vector<std::string> kMainGameFrames = {"Square0.png",
                                                  "Square1.png",
                                                  "Square2.png",
                                                  "Square3.png",
                                                  "Square4.png",
                                                  "Square5.png",
                                                  "title_board.png",
                                                  "leafBottom.png",
                                                  "top_bgPlay.png",
                                                  "botton_bgPlay.png",
                                                  "container_score_gamePlay.png",
                                                  "image_cup.png",
                                                  "text_score.png",
                                                  "text_best.png",
                                                  "button_pause.png",
                                                  "title_game.png",
                                                  "button_puzzle_game.png",
                                                  "button_survival.png",
                                                  "button_high_score.png",
                                                  "button_like.png",
                                                  "button_exit.png",
                                                  "button_sound_on.png",
                                                  "button_sound_off.png",
                                                  "title_pause_popup.png",
                                                  "button_resume.png",
                                                  "button_new_game.png",
                                                  "button_home.png",
                                                  "text_question_exit.png",
                                                  "text_update_game.png",
                                                  "text_question_reset.png",
                                                  "button_yes.png",
                                                  "button_no.png",
                                                  "button_update.png",
                                                  "container_confirm.png",
                                                  "title_gameover_popup.png",
                                                  "container_score_popup.png",
                                                  "view_game.png",
                                                  "handHelp.png",
                                                  "circleTouchHelp.png",
                                                  "boundRectHelp.png"};

// Counts from 0, so numbered("bomb_", 6) gives bomb_0.png to bomb_5.png.
std::vector<std::string> numbered(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i) + ".png");
    return names;
}

// A property-list dictionary holds alternating <key> and value elements.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* key) {
    // A null dictionary gives a null result, which lets loadSheet chain lookups and test only at
    // the end. Only direct children are visited, so an equal key in a nested dictionary is not
    // found by mistake.
    for (auto* k = dict ? dict->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key")) {
        if (k->GetText() && std::strcmp(k->GetText(), key) == 0) return k->NextSiblingElement();
    }
    return nullptr;
}

// Returns nothing when the file does not parse or its size, texture name or frame list is absent.
// A single unreadable frame is just left out, and the sheet test then reports it as missing.
std::optional<Sheet> loadSheet(const std::string& plist) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile((kResources + "/" + plist).c_str()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    const auto* root = document.FirstChildElement("plist");
    const auto* top = root ? root->FirstChildElement("dict") : nullptr;
    const auto* metadata = valueOf(top, "metadata");
    const auto* size = valueOf(metadata, "size");
    const auto* texture = valueOf(metadata, "textureFileName");
    const auto* frames = valueOf(top, "frames");
    Sheet sheet;
    // The size is text such as "{1024,512}", and sscanf must convert both numbers. Empty elements
    // have null text, hence the substitute string, as sscanf may not be given a null pointer.
    if (!size || !texture || !frames || !texture->GetText() ||
        std::sscanf(size->GetText() ? size->GetText() : "", "{%d,%d}", &sheet.width, &sheet.height) != 2) {
        return std::nullopt;
    }
    sheet.texture = texture->GetText();
    for (auto* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        // The dictionary that follows a key describes that frame, so the search starts from the
        // key's next dict sibling.
        const auto* frame = valueOf(key->NextSiblingElement("dict"), "frame");
        Rect r;
        // The text "{{2,4},{36,40}}" becomes x 2, y 4, w 36, h 40. Only whole numbers match: with
        // "{{2.5,4}..." the scan stops after the 2, the count is not 4 and the frame is skipped.
        if (key->GetText() && frame && frame->GetText() &&
            std::sscanf(frame->GetText(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4) {
            sheet.frames[key->GetText()] = r;
        }
    }
    return sheet;
}

// One expected sheet: its property list, the texture that list must name, and the frames it must
// contain.
struct SheetCase {
    const char* plist;
    const char* texture;
    std::vector<std::string> names;
};

TEST(Resources, EverySheetHoldsItsFramesInsideATextureThatLoads) {
    // The bomber sheet holds 6 bomb pictures and 14 explosion pictures, 20 names in all.
    std::vector<std::string> bomberFrames = numbered("bomb_", 6);
    for (const auto& name : numbered("explode_", 14)) bomberFrames.push_back(name);
    const std::vector<SheetCase> cases = {{"MainGame.plist", "MainGame.png", kMainGameFrames},
                                          {"AnimationBomber.plist", "AnimationBomber.png", bomberFrames}};
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.plist);
        const auto sheet = loadSheet(c.plist);
        // The lines below dereference the optional, so a sheet that cannot be read has to end the
        // test here.
        ASSERT_TRUE(sheet.has_value());
        EXPECT_EQ(sheet->texture, c.texture);
        SDL_Surface* texture = IMG_Load((kResources + "/" + sheet->texture).c_str());
        ASSERT_NE(texture, nullptr) << IMG_GetError();
        // Frame rectangles are given in pixels of the declared size. If the image had another
        // size, they would cut out the wrong areas even though each one passed the bounds check
        // below.
        EXPECT_EQ(texture->w, sheet->width);
        EXPECT_EQ(texture->h, sheet->height);
        EXPECT_LE(std::max(texture->w, texture->h), 2048);
        SDL_FreeSurface(texture);
        for (const std::string& name : c.names) {
            const auto found = sheet->frames.find(name);
            // Records the failure and goes on, so that one run names all the missing frames
            // instead of only the first.
            if (found == sheet->frames.end()) {
                ADD_FAILURE() << name << " is missing";
                continue;
            }
            const Rect& r = found->second;
            // A frame may touch the right or bottom edge: x 90 with width 10 fits a texture 100
            // wide, while x 91 does not.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= sheet->width &&
                        r.y + r.h <= sheet->height)
                << name << " lies outside its texture";
        }
    }
}

// One scale serves a whole group: a brick changes colour without rescaling, and the bomb's alert
// frames replace its calm picture under the same scale.
TEST(Resources, FramesThatShareAScaleShareASize) {
    const auto main = loadSheet("MainGame.plist");
    const auto bomber = loadSheet("AnimationBomber.plist");
    ASSERT_TRUE(main && bomber);
    // The groups point into the two optionals, which must therefore hold values, as asserted
    // above, and outlive the loop.
    const std::vector<std::pair<const Sheet*, std::vector<std::string>>> groups = {
        {&*main, numbered("Square", 6)},
        {&*bomber, numbered("bomb_", 6)},
        {&*bomber, numbered("explode_", 14)}};
    for (const auto& [sheet, names] : groups) {
        // The first picture of a group sets the size for the rest. at() throws when a name is
        // absent, which gtest reports as a failure of this test.
        const Rect first = sheet->frames.at(names.front());
        for (const std::string& name : names) {
            EXPECT_EQ(sheet->frames.at(name).w, first.w) << name;
            EXPECT_EQ(sheet->frames.at(name).h, first.h) << name;
        }
    }
}

TEST(Resources, ImageFilesLoad) {
    // container_confirm.png is also the name of a frame in the main sheet; here it has to exist as
    // a separate image file too.
    for (const char* image : {"bg_home.jpg", "bg_small.png", "bg_popup_main.png", "container_confirm.png"}) {
        SDL_Surface* surface = IMG_Load((kResources + "/" + image).c_str());
        ASSERT_NE(surface, nullptr) << image << ": " << IMG_GetError();
        EXPECT_GT(surface->w, 0);
        SDL_FreeSurface(surface);
    }
    // The background is drawn at 1.05 and must fill the 480 x 800 screen.
    SDL_Surface* background = IMG_Load((kResources + "/bg_home.jpg").c_str());
    ASSERT_NE(background, nullptr);
    // At a scale of 1.05 the picture needs at least 458 x 762 pixels: 458 x 1.05 is 480.9, while
    // 457 x 1.05 is 479.85 and would leave a gap.
    EXPECT_GE(background->w * 1.05, 480.0);
    EXPECT_GE(background->h * 1.05, 800.0);
    SDL_FreeSurface(background);
}

TEST(Resources, FontOpensAndShipsWithItsLicence) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont((kResources + "/fonts/UTM Colossalis.ttf").c_str(), 35);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int width = 0, height = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "0123456789", &width, &height), 0);
    EXPECT_GT(width, 0);
    // SDL_ttf requires fonts to be closed before TTF_Quit, so the order of these two calls
    // matters.
    TTF_CloseFont(font);
    TTF_Quit();
    // A file that cannot be opened reads as empty text, so a missing licence fails the search
    // below without a check of its own.
    std::ifstream licence(kResources + "/fonts/LICENSE-Dosis.txt");
    const std::string text{std::istreambuf_iterator<char>(licence), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE"), std::string::npos);
}

// What readWave found. The zero defaults remain when the file has no usable format chunk, so such
// a file is read but then fails the format checks. Samples are taken as 16-bit whatever bits says.
struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Builds a number from bytes stored least significant first, working down from the last one: 0x10
// 0x27 becomes 0x2710, or 10000. The cast to unsigned char stops bytes above 127 from being
// sign-extended. The caller must make sure that at + width stays inside the string.
std::uint32_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads a RIFF/WAVE file chunk by chunk; nothing when it is malformed or implausibly large.
std::optional<Wave> readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file arrives here as an empty string and is rejected by the first test. The fixed
    // header takes 12 bytes: "RIFF", a length that is not consulted, and "WAVE". The upper limit
    // is 8 MiB.
    if (bytes.size() < 12 || bytes.size() > (8u << 20) || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    Wave wave;
    bool haveData = false;
    // Each chunk starts with a 4-byte name and a 4-byte length. The loop needs all 8 bytes to go
    // on, so a shorter remainder at the end of the file is ignored.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = little(bytes, at + 4, 4);
        // The loop condition guarantees at + 8 <= bytes.size(), so the subtraction cannot wrap,
        // whereas adding a huge declared size to at might. Past this line the whole chunk body
        // lies inside the string.
        if (size > bytes.size() - at - 8) return std::nullopt;
        // The fields read here span the first 16 bytes of the body, which begins at at + 8; the
        // last one, bits, sits at body offset 14. Chunks with other names are skipped.
        if (id == "fmt " && size >= 16) {
            wave.format = static_cast<int>(little(bytes, at + 8, 2));
            wave.channels = static_cast<int>(little(bytes, at + 10, 2));
            wave.rate = static_cast<int>(little(bytes, at + 12, 4));
            wave.bits = static_cast<int>(little(bytes, at + 22, 2));
        } else if (id == "data") {
            // Two bytes make one sample, and an odd last byte is dropped: a size of 5 gives 2
            // samples.
            wave.samples.resize(size / 2);
            for (std::size_t i = 0; i < wave.samples.size(); ++i) {
                wave.samples[i] = static_cast<std::int16_t>(little(bytes, at + 8 + 2 * i, 2));
            }
            haveData = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size. A chunk of
        // size 5 thus advances by 8 + 5 + 1 = 14; without the pad, the next name would be read one
        // byte too early.
        at += 8 + size + (size & 1);
    }
    // A data chunk of length zero still counts as present; the duration check in the test then
    // turns it down.
    if (!haveData) return std::nullopt;
    return wave;
}

// 44100 samples per second make 441 in 10 ms, one sample per moment because the files are mono.
// The signed type suits iterator arithmetic.
constexpr std::ptrdiff_t kTenMilliseconds = 441;

// Widens each sample to int before taking the absolute value, because 32768, the magnitude of the
// lowest sample, does not fit in 16 bits. An empty range gives 0.
int peakOf(std::vector<std::int16_t>::const_iterator begin, std::vector<std::int16_t>::const_iterator end) {
    int peak = 0;
    for (auto it = begin; it != end; ++it) peak = std::max(peak, std::abs(static_cast<int>(*it)));
    return peak;
}

TEST(Resources, SoundEffectsAreShortMonoPcmPeakingNearMinusThreeDecibels) {
    for (const char* name : {"click_button.wav", "click_brick.wav", "eat_one_line.wav", "eat_lines.wav",
                             "gameover.wav", "block_return.wav", "block_show.wav", "explode.wav"}) {
        SCOPED_TRACE(name);
        const auto wave = readWave(kResources + "/" + name);
        ASSERT_TRUE(wave.has_value());
        EXPECT_EQ(wave->format, 1);  // integer PCM
        EXPECT_EQ(wave->bits, 16);
        EXPECT_EQ(wave->channels, 1);
        EXPECT_EQ(wave->rate, 44100);
        const double seconds = static_cast<double>(wave->samples.size()) / 44100.0;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 2.0);
        // More than 882 samples are needed so that the two 10 ms windows below stay inside the
        // data and do not overlap. It is an ASSERT because a shorter file would move the iterators
        // out of range.
        ASSERT_GT(wave->samples.size(), static_cast<std::size_t>(2 * kTenMilliseconds));
        const auto begin = wave->samples.begin(), end = wave->samples.end();
        const int peak = peakOf(begin, end);
        // 32767 is the largest positive sample, so reaching it, or 32768 on the negative side,
        // counts as clipping.
        EXPECT_LT(peak, 32767) << "clipped";
        // Relative to 32768, -3 dB is a peak of about 23198, and the tolerance admits roughly
        // 20675 to 26028. A silent file gives minus infinity and fails.
        EXPECT_NEAR(20.0 * std::log10(peak / 32768.0), -3.0, 1.0);
        // Trimmed: sound (above -60 dBFS) within the first and the last 10 ms.
        EXPECT_GT(peakOf(begin, begin + kTenMilliseconds), 32);
        // -60 dB below 32768 is about 32.8, so a window passes from a peak of 33 upwards. Silence
        // left at either end would delay the sound or lengthen it needlessly.
        EXPECT_GT(peakOf(end - kTenMilliseconds, end), 32);
    }
}

}  // namespace
