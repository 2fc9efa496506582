// The web build's pictures, decoded by the browser (createImageBitmap) and read back through a
// 2-D canvas as RGBA bytes (platform/web/picture-decode.js): the module carries no decoder of
// its own. The browser decodes asynchronously, so the resource pictures are all decoded before
// the game starts (begun while the module still starts) and each is kept by the page until the
// texture cache takes it.
//
// A 2-D canvas keeps its pixels premultiplied: a half-transparent pixel's colour read back may
// differ by a level from the file's, and a fully transparent pixel's colour reads back black.
// Neither shows: the web build draws its textures unfiltered, where a transparent pixel adds
// nothing and a level of a half-transparent one less than half a level.

#include <SDL.h>
#include <emscripten.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/render/PictureDecode.h"

// clang-format off
// Decodes the picture of `keyText` (a file's path, read from the file system, or the bytes given)
// and keeps the RGBA result under that key (platform/web/picture-decode.js); then tells the
// module. A packed picture whose decoding already began is waited for.
EM_JS(void, tessellon_picture_decode_js, (int ticket, const char* keyText, const void* data, int size), {
    const key = UTF8ToString(keyText);
    const settle = (ok) => _tessellon_picture_settled(ticket, ok ? 1 : 0);
    let decoding = data ? undefined : Module.tessellonPictureDecodes.get(key);
    if (!decoding) {
        let bytes;
        try {
            bytes = data ? HEAPU8.slice(data, data + size) : FS.readFile(key);
        } catch (e) {
            settle(false);
            return;
        }
        decoding = Module.tessellonDecodePicture(key, bytes);
    }
    Module.tessellonPictureDecodes.delete(key);
    decoding.then(settle);
});

// The kept picture's size (0 × 0: none).
EM_JS(void, tessellon_picture_size_js, (const char* keyText, int* size), {
    const picture = Module.tessellonPictures.get(UTF8ToString(keyText));
    HEAP32[size >> 2] = picture ? picture.width : 0;
    HEAP32[(size >> 2) + 1] = picture ? picture.height : 0;
});

// Copies the kept picture into `out` (`pitch` bytes a row) and forgets it.
EM_JS(void, tessellon_picture_take_js, (const char* keyText, void* out, int pitch), {
    const key = UTF8ToString(keyText);
    const picture = Module.tessellonPictures.get(key);
    Module.tessellonPictures.delete(key);
    const row = picture.width * 4;
    if (pitch === row) {
        HEAPU8.set(picture.data, out);
        return;
    }
    for (let y = 0; y < picture.height; ++y) HEAPU8.set(picture.data.subarray(y * row, (y + 1) * row), out + y * pitch);
});

// Forgets a kept picture that will not be taken.
EM_JS(void, tessellon_picture_drop_js, (const char* keyText), {
    Module.tessellonPictures.delete(UTF8ToString(keyText));
});
// clang-format on

namespace eng::picture_decode {

namespace {

constexpr int kMaxSide = 8192;  // a resource picture's sides; remote ones have their own cap

struct Pending {
    std::function<void(SDL_Surface*)> done;
    int maxSide = 0;
};

struct Decodes {
    int nextTicket = 1;
    // Resource pictures: how many are still being decoded (plus one while they are asked for).
    int filesPending = 0;
    std::function<void()> filesReady;
    std::set<int> fileTickets;     // the tickets of resource pictures
    std::map<int, Pending> bytes;  // pictures from memory, by ticket
};

Decodes& decodes() {
    static Decodes d;
    return d;
}

std::string bytesKey(int ticket) {
    return "#" + std::to_string(ticket);  // never a file's path, which starts with a folder
}

// The kept picture under `key` as a surface, if its sides are within `maxSide`; else dropped.
SDL_Surface* take(const std::string& key, int maxSide) {
    int size[2] = {0, 0};
    tessellon_picture_size_js(key.c_str(), size);
    if (size[0] <= 0 || size[1] <= 0 || size[0] > maxSide || size[1] > maxSide) {
        tessellon_picture_drop_js(key.c_str());
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        tessellon_picture_drop_js(key.c_str());
        return nullptr;
    }
    tessellon_picture_take_js(key.c_str(), s->pixels, s->pitch);
    return s;
}

void fileSettled() {
    Decodes& d = decodes();
    if (--d.filesPending != 0 || !d.filesReady) return;
    std::function<void()> ready = std::move(d.filesReady);
    d.filesReady = nullptr;
    ready();
}

bool isPictureFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".webp";
}

}  // namespace

void preparePictures(std::function<void()> ready) {
    Decodes& d = decodes();
    d.filesReady = std::move(ready);
    d.filesPending = 1;  // held until every file is asked for, so that `ready` runs once, at the end
    for (const std::filesystem::path& dir : FileUtils::resourceDirs()) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error) || !isPictureFile(it->path())) continue;
            const int ticket = d.nextTicket++;
            d.fileTickets.insert(ticket);
            ++d.filesPending;
            tessellon_picture_decode_js(ticket, it->path().lexically_normal().c_str(), nullptr, 0);
        }
    }
    fileSettled();
}

SDL_Surface* loadFile(const std::filesystem::path& path) {
    return take(path.lexically_normal().string(), kMaxSide);
}

void decode(std::vector<std::uint8_t> bytes, PictureFormat format, int maxSide,
            std::function<void(SDL_Surface*)> done) {
    if (!done) return;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        format == PictureFormat::Unknown)
        return done(nullptr);
    Decodes& d = decodes();
    const int ticket = d.nextTicket++;
    d.bytes[ticket] = Pending{std::move(done), maxSide};
    tessellon_picture_decode_js(ticket, bytesKey(ticket).c_str(), bytes.data(),
                                static_cast<int>(bytes.size()));
}

}  // namespace eng::picture_decode

extern "C" {

// From the page's script: the picture of `ticket` is decoded (ok) or cannot be.
EMSCRIPTEN_KEEPALIVE void tessellon_picture_settled(int ticket, int /*ok*/) {
    using namespace eng::picture_decode;
    Decodes& d = decodes();
    if (d.fileTickets.erase(ticket) != 0) return fileSettled();
    auto it = d.bytes.find(ticket);
    if (it == d.bytes.end()) return;
    // The answer runs in a frame, as the fetch that brought the bytes does.
    eng::MainThreadQueue::shared().post(
        [ticket, pending = std::move(it->second)] { pending.done(take(bytesKey(ticket), pending.maxSide)); });
    d.bytes.erase(it);
}
}
