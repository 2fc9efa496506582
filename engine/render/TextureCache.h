#pragma once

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
    /// Decodes a PNG or JPEG picture from memory (no caching); null for any other format, a PNG
    /// whose chunks are not whole, a picture that cannot be decoded, or one larger than maxSide
    /// in either direction.
    static RefPtr<Texture> decodeImage(const void* data, std::size_t size, int maxSide);
    void removeAll();

  private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace eng
