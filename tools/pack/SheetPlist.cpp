#include "SheetPlist.h"

#include "engine/plist/Plist.h"

namespace tessellon::tools {
namespace {

// "{a,b}" and "{{x,y},{w,h}}", the text forms the sheet reader parses.
std::string pair(int a, int b) {
    std::string out(1, '{');
    out.append(std::to_string(a)).append(1, ',').append(std::to_string(b)).append(1, '}');
    return out;
}

std::string rect(int x, int y, int width, int height) {
    std::string out(1, '{');
    out.append(pair(x, y)).append(1, ',').append(pair(width, height)).append(1, '}');
    return out;
}

eng::PlistDict frame(const SheetEntry& e) {
    return {
        {"frame", rect(e.x, e.y, e.width, e.height)},
        {"offset", pair(0, 0)},
        {"rotated", false},
        {"sourceColorRect", rect(0, 0, e.width, e.height)},
        {"sourceSize", pair(e.width, e.height)},
    };
}

}  // namespace

std::string sheetPlist(const std::vector<SheetEntry>& entries, int textureWidth, int textureHeight,
                       const std::string& textureFileName) {
    eng::PlistDict frames;
    for (const SheetEntry& entry : entries) frames[entry.name] = frame(entry);
    const eng::PlistDict metadata{
        {"format", 2},
        {"size", pair(textureWidth, textureHeight)},
        {"textureFileName", textureFileName},
    };
    // The engine's own writer, so that the sheets are escaped exactly as the reader expects.
    return eng::plist::serialize(eng::PlistDict{{"frames", frames}, {"metadata", metadata}});
}

}  // namespace tessellon::tools
