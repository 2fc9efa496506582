#include "engine/plist/DictionaryFile.h"

#include "engine/files/FileUtils.h"

namespace eng {

PlistDict DictionaryFile::read(const std::filesystem::path& p) {
    try {
        const auto text = FileUtils::readFile(p, plist::kMaxDocumentBytes);
        if (!text) return {};
        auto root = plist::parse(*text);
        if (!root || !root->isDict()) return {};
        return std::get<PlistDict>(std::move(root->v));
    } catch (...) {
        // Out of memory while reading a hostile file: the caller gets an empty dictionary.
        return {};
    }
}

bool DictionaryFile::write(const std::filesystem::path& p, const PlistDict& d) {
    try {
        return FileUtils::writeFileAtomic(p, plist::serialize(PlistValue(d)));
    } catch (...) {
        return false;
    }
}

}  // namespace eng
