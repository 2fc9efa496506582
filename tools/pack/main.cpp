// tessellon_pack: builds one sprite sheet (texture PNG + property list) from a manifest of frames,
// rasterised drawings and words set in the game font.
#include "AtlasPacker.h"
#include "Image.h"
#include "Manifest.h"
#include "SheetPlist.h"
#include "Words.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace {

using namespace tessellon::tools;

constexpr int kPadding = 2;
constexpr int kMaxSide = 2048;
constexpr std::uintmax_t kMaxManifestBytes = 1 << 20;

struct Options {
    std::string manifest, artDir, font, texture, plist;
};

// Reads name and value pairs; a name given twice keeps the last value, and a missing one reads as
// an empty string, which the check rejects. argc counts the program name, so five full pairs make
// 11, and an even argc means a name without its value.
std::optional<Options> parseOptions(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i + 1 < argc; i += 2) values[argv[i]] = argv[i + 1];
    Options options{values["--manifest"], values["--art"], values["--font"], values["--texture"],
                    values["--plist"]};
    if (argc % 2 == 0 || options.manifest.empty() || options.artDir.empty() || options.font.empty() ||
        options.texture.empty() || options.plist.empty()) {
        return std::nullopt;
    }
    return options;
}

std::optional<Manifest> readManifest(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The error code form of file_size reports a missing file through ec instead of throwing.
    // Exactly 1048576 bytes still passes.
    if (ec || size > kMaxManifestBytes) {
        error = path + ": missing or larger than 1 MiB";
        return std::nullopt;
    }
    std::ifstream in(path);
    auto manifest = parseManifest(in, error);
    if (!manifest) error = path + ": " + error;
    return manifest;
}

// A frame starts as a blank canvas or a PNG from the art folder and gets its words drawn on top;
// with fitToWords the single word decides the canvas size instead.
std::optional<Image> buildFrame(const FrameSpec& entry, const Options& options, WordSetter& setter,
                                std::string& error) {
    std::optional<Image> frame;
    if (entry.fitToWords) {
        if (entry.words.size() != 1) {
            error = "canvas=auto takes exactly one word";
            return std::nullopt;
        }
        return canvasForWord(entry.words.front(), entry.pad, setter, error);
    }
    frame = entry.art.empty() ? Image::blank(entry.canvasWidth, entry.canvasHeight)
                              : loadPng((std::filesystem::path(options.artDir) / entry.art).string(), error);
    if (!frame || !drawWords(*frame, entry.words, setter, error)) return std::nullopt;
    if (frame->width > kMaxSide || frame->height > kMaxSide) {
        error = "larger than " + std::to_string(kMaxSide) + " pixels";
        return std::nullopt;
    }
    return frame;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out errors of the buffered write, and a stream that failed to open
    // fails this test as well.
    if (!out.flush()) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

// Frames are all built before the layout, since it needs the full list of sizes. The sizes, the
// frames, the layout's spots and the manifest's frames share one index, so no entry may be skipped
// or reordered in only one of them.
bool packSheet(const Options& options, std::string& error) {
    auto manifest = readManifest(options.manifest, error);
    if (!manifest) return false;
    WordSetter setter(options.font);
    std::vector<Image> frames;
    std::vector<FrameSize> sizes;
    for (const FrameSpec& entry : manifest->frames) {
        auto frame = buildFrame(entry, options, setter, error);
        if (!frame) {
            error = entry.name + " (line " + std::to_string(entry.line) + "): " + error;
            return false;
        }
        // The size is read before the next line moves the image away.
        sizes.push_back({frame->width, frame->height});
        frames.push_back(std::move(*frame));
    }
    const auto layout = layOutAtlas(sizes, kPadding, kMaxSide);
    if (!layout) {
        error = "the frames do not fit in " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
        return false;
    }
    Image atlas = Image::blank(layout->width, layout->height);
    std::vector<SheetEntry> entries;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto spot = layout->spots[i];
        copyInto(atlas, frames[i], spot.x, spot.y);
        entries.push_back({manifest->frames[i].name, spot.x, spot.y, frames[i].width, frames[i].height});
    }
    // Only the file name goes into the property list: out/menu.png is recorded as menu.png.
    const std::string textureName = std::filesystem::path(options.texture).filename().string();
    return savePng(atlas, options.texture, error) &&
           writeText(options.plist, sheetPlist(entries, atlas.width, atlas.height, textureName), error);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: tessellon_pack --manifest FILE --art DIR --font FILE --texture OUT.png "
                     "--plist OUT.plist\n";
        return 2;
    }
    // IMG_Init returns a mask of the formats it has ready, so the PNG bit is tested rather than
    // the whole value.
    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::cerr << "tessellon_pack: cannot start SDL_ttf or SDL_image\n";
        return 1;
    }
    std::string error;
    const bool packed = packSheet(*options, error);
    // The fonts are closed by now, because the WordSetter lived inside packSheet; they must not be
    // closed after TTF_Quit.
    IMG_Quit();
    TTF_Quit();
    if (!packed) {
        std::cerr << "tessellon_pack: " << error << '\n';
        // Both outputs are removed after a failure, so that a saved texture does not remain
        // without its property list. Files from an earlier run at these paths go too.
        std::remove(options->texture.c_str());
        std::remove(options->plist.c_str());
        return 1;
    }
    return 0;
}
