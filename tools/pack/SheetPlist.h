#pragma once

#include <string>
#include <vector>

namespace tessellon::tools {

struct SheetEntry {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

/// The sprite-sheet property list (format 2, frames never rotated or trimmed) for the given frames.
std::string sheetPlist(const std::vector<SheetEntry>& entries, int textureWidth, int textureHeight,
                       const std::string& textureFileName);

}  // namespace tessellon::tools
