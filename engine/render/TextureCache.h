#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "engine/render/Texture.h"

namespace eng {

/// Loads image files from the resource folders once and shares them.
class TextureCache {
  public:
    static TextureCache& shared();
    /// Null when the file is missing or cannot be decoded.
    Texture* addImage(const std::string& name);
    /// Decodes a PNG or JPEG picture from memory (no caching) and hands `done` the texture, or
    /// null for any other format, a PNG whose chunks are not whole, a picture that cannot be
    /// decoded, or one larger than maxSide in either direction. At once on the desktop; in the
    /// browser, whose decoder is asynchronous, on the main thread in a later frame.
    static void decodeImage(const void* data, std::size_t size, int maxSide,
                            std::function<void(RefPtr<Texture>)> done);
    void removeAll();

  private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace eng
