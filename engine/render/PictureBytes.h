#pragma once

#include <cstddef>

namespace eng {

enum class PictureFormat { Unknown, Png, Jpeg };

/// The format by its signature. A PNG counts only when its chunks are whole: every chunk's
/// length, type, data and CRC lie inside the bytes, up to an IEND chunk. Decoders handed a chunk
/// that runs past the end of the data can read the same bytes for ever.
PictureFormat wholePictureFormat(const void* data, std::size_t size);

}  // namespace eng
