/*
 * Turns property-list sprite sheets into named frames cut from one texture per sheet. A sheet file
 * is read up to a size limit and handed to the in-memory parser, which gets the texture from
 * TextureCache, checks each entry against the texture's bounds and stores the good ones in a map
 * by name. A bad entry is skipped without failing the sheet, while a missing dictionary or texture
 * returns 0 before the map is touched.
 */
#include "engine/render/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/plist/Plist.h"
#include "engine/render/TextureCache.h"
#include "engine/text/RealText.h"

namespace eng {

namespace {

constexpr std::size_t kMaxSheetBytes = 4 * 1024 * 1024;

// Reads the numbers of a text such as "{{1,2},{3,4}}", ignoring braces and spaces.
bool parseNumbers(std::string_view text, std::vector<float>& out, std::size_t expected) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ') {
            ++i;
            continue;
        }
        float v = 0;
        const std::size_t read = readRealPrefix(text.substr(i), v);
        // Nothing read means no number starts at i; returning here also keeps the loop from
        // staying on the same character forever.
        if (read == 0 || !std::isfinite(v)) return false;
        out.push_back(v);
        i += read;
        // Stops at the first surplus number, so a long text cannot grow the vector beyond expected
        // + 1 entries.
        if (out.size() > expected) return false;
    }
    return out.size() == expected;
}

const PlistDict* dictAt(const PlistDict& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : std::get_if<PlistDict>(&it->second.v);
}

// A missing key and a value of another type both give empty text, which the vector and rectangle
// parsers then reject for holding no numbers.
std::string stringAt(const PlistDict& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end()) return {};
    const std::string* s = std::get_if<std::string>(&it->second.v);
    return s ? *s : std::string{};
}

bool boolAt(const PlistDict& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end()) return false;
    const bool* b = std::get_if<bool>(&it->second.v);
    return b && *b;
}

}  // namespace

// Writes out only on success, so a caller can preset a default and ignore the result.
bool parsePlistVec(std::string_view text, Vec2& out) {
    std::vector<float> n;
    if (!parseNumbers(text, n, 2)) return false;
    out = {n[0], n[1]};
    return true;
}

bool parsePlistRect(std::string_view text, Rect& out) {
    std::vector<float> n;
    if (!parseNumbers(text, n, 4)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rectPx, bool rotated, Vec2 offset,
                                        Size original) {
    RefPtr<SpriteFrame> f(new SpriteFrame);
    f->texture_ = std::move(texture);
    f->rect_ = rectPx;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->original_ = original;
    return f;
}

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

std::size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    auto path = FileUtils::resolveResource(plistName);
    if (!path) return 0;
    auto xml = FileUtils::readFile(*path, kMaxSheetBytes);
    if (!xml) return 0;
    // Texture names are relative to the sheet's folder: "ui/a.plist" naming "a.png" asks for
    // "ui/a.png", and a sheet without a folder asks for "a.png".
    const std::string dir = std::filesystem::path(plistName).parent_path().string();
    return addSpriteFramesFromData(*xml, dir);
}

std::size_t SpriteFrameCache::addSpriteFramesFromData(std::string_view plistXml,
                                                      const std::string& textureDir) {
    auto root = plist::parse(plistXml);
    const PlistDict* top = root ? std::get_if<PlistDict>(&root->v) : nullptr;
    if (!top) return 0;
    const PlistDict* frames = dictAt(*top, "frames");
    const PlistDict* meta = dictAt(*top, "metadata");
    if (!frames || !meta) return 0;
    const std::string texName = stringAt(*meta, "textureFileName");
    if (texName.empty() || texName.find("..") != std::string::npos) return 0;
    Texture* tex = TextureCache::shared().addImage(textureDir.empty() ? texName : textureDir + "/" + texName);
    if (!tex) return 0;
    std::size_t added = 0;
    for (const auto& [name, value] : *frames) {
        const PlistDict* f = std::get_if<PlistDict>(&value.v);
        Rect rect;
        if (!f || !parsePlistRect(stringAt(*f, "frame"), rect)) continue;
        const bool rotated = boolAt(*f, "rotated");
        // The sheet gives the upright size, but a rotated picture lies on its side in the texture:
        // {{10,20},{30,50}} then covers x 10 to 60 and y 20 to 50, and those bounds are what must
        // fit.
        const Size stored = rotated ? Size{rect.size.y, rect.size.x} : rect.size;
        if (rect.minX() < 0 || rect.minY() < 0 || rect.size.x <= 0 || rect.size.y <= 0 ||
            rect.minX() + stored.x > static_cast<float>(tex->width()) ||
            rect.minY() + stored.y > static_cast<float>(tex->height()))
            continue;
        Vec2 offset, source = rect.size;
        parsePlistVec(stringAt(*f, "offset"), offset);
        // The fallback is the upright size, not the stored one, because the source size describes
        // the picture as drawn.
        if (!parsePlistVec(stringAt(*f, "sourceSize"), source)) source = rect.size;
        // Offsets and sizes beyond any texture the engine can hold are not a picture.
        constexpr float kLargest = 16384.0f;
        if (std::fabs(offset.x) > kLargest || std::fabs(offset.y) > kLargest || source.x <= 0 ||
            source.y <= 0 || source.x > kLargest || source.y > kLargest)
            continue;
        Rect storedRect(rect.minX(), rect.minY(), stored.x, stored.y);
        // A frame of the same name from an earlier sheet is replaced, and still counts as added.
        frames_[name] = SpriteFrame::create(RefPtr<Texture>(tex), storedRect, rotated, offset, source);
        ++added;
    }
    return added;
}

// The pointer is borrowed from the map: hold a RefPtr to keep the frame beyond removeAll() or a
// replacement.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
}

}  // namespace eng
