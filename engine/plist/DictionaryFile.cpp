#include "engine/plist/DictionaryFile.h"

#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"

namespace eng {

PlistDict DictionaryFile::read(const std::filesystem::path& p) {
    return readContents(p).dict;
}

DictionaryFile::Contents DictionaryFile::readContents(const std::filesystem::path& p) {
    FileWriteQueue::waitUntilWritten(p);  // whether it is there, too, as the queued writes leave it
    // Only a file that cannot be used is looked at again, to tell a missing one from the rest.
    const auto unusable = [&p]() -> Contents {
        std::error_code error;
        const bool there =
            std::filesystem::symlink_status(p, error).type() != std::filesystem::file_type::not_found;
        return {{}, there ? State::Unreadable : State::Missing};
    };
    try {
        const auto text = FileUtils::readFile(p, plist::kMaxDocumentBytes);
        if (!text) return unusable();
        std::size_t skipped = 0;
        auto root = plist::parse(*text, skipped);
        if (!root || !root->isDict()) return unusable();
        return {std::get<PlistDict>(std::move(root->v)), State::Whole, skipped};
    } catch (...) {
        // Out of memory while reading a hostile file: the caller gets an empty dictionary.
        return unusable();
    }
}

bool DictionaryFile::write(const std::filesystem::path& p, const PlistDict& d) {
    FileWriteQueue::waitUntilWritten(p);  // after, never before, what was queued for the file
    try {
        return FileUtils::writeFileAtomic(p, plist::serialize(PlistValue(d)));
    } catch (...) {
        return false;
    }
}

bool DictionaryFile::keepAside(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path aside = p;
    aside += std::string(suffix);
    std::error_code error;
    FileUtils::moveFile(p, aside, error);  // what is moved aside is the file as queued
    const std::string name = p.filename().string();
    const std::string asideName = aside.filename().string();
    if (error) {
        log::write(log::Level::Warn, "files",
                   name + " cannot be used and cannot be kept as " + asideName + ": " + error.message());
        return false;
    }
    log::write(log::Level::Warn, "files", name + " cannot be used; kept as " + asideName);
    return true;
}

void DictionaryFile::queueWrite(std::filesystem::path p, const PlistDict& d, std::string_view asideSuffix) {
    try {
        FileWriteQueue::write(std::move(p), plist::serialize(PlistValue(d)), std::string(asideSuffix));
    } catch (...) {
        // Out of memory while making the text: nothing is handed over, the old file stays.
    }
}

}  // namespace eng
