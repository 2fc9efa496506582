/*
 * Paints an SDL surface in one opaque colour, saves it in the requested format and reads the
 * encoded file back.
 */
#include "support/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/files/FileUtils.h"

namespace eng_test {

std::string pictureFile(int w, int h, PictureFormat format, const std::filesystem::path& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    const std::filesystem::path file = dir / (format == PictureFormat::Png ? "picture.png" : "picture.jpg");
    const int rc =
        format == PictureFormat::Png ? IMG_SavePNG(s, file.c_str()) : IMG_SaveJPG(s, file.c_str(), 90);
    SDL_FreeSurface(s);
    if (rc != 0) return {};
    // A file that cannot be read gives the same empty string as a failed save, so callers test one
    // case.
    return eng::FileUtils::readFile(file, 1 << 24).value_or("");
}

}  // namespace eng_test
