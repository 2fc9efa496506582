#pragma once

#include <filesystem>
#include <string>

namespace eng_test {

enum class PictureFormat { Png, Jpeg };

/// The bytes of a w × h picture file of one colour, as a server would hold it; made in `dir`
/// with SDL. Empty when SDL cannot make it.
std::string pictureFile(int w, int h, PictureFormat format, const std::filesystem::path& dir);

}  // namespace eng_test
