#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/render/PictureBytes.h"

struct SDL_Surface;

namespace eng::picture_decode {

/// Turns picture files and bytes into RGBA32 surfaces. The build picks the decoder: SDL_image
/// on the desktop; in the browser the browser's own, which decodes asynchronously, so the
/// resource pictures are decoded before the game starts and handed over when loaded.

/// Makes the pictures in the resource folders ready to load; `ready` runs once they are (at
/// once on the desktop; in the browser once it has decoded every one, well or not).
void preparePictures(std::function<void()> ready);

/// The picture file at `path` as an RGBA32 surface the caller owns; null when it is missing or
/// cannot be decoded. In the browser, only a picture among the resources prepared above, and
/// each only once: the texture cache keeps it.
SDL_Surface* loadFile(const std::filesystem::path& path);

/// Decodes a whole picture of `format` (PNG or JPEG, checked by the caller). `done` gets an
/// RGBA32 surface it owns, or null when the picture cannot be decoded or is larger than
/// `maxSide` in either direction: at once on the desktop, on the main thread in a later frame
/// in the browser.
void decode(std::vector<std::uint8_t> bytes, PictureFormat format, int maxSide,
            std::function<void(SDL_Surface*)> done);

}  // namespace eng::picture_decode
