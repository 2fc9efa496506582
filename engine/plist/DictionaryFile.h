#pragma once

#include <filesystem>
#include <string_view>

#include "engine/plist/Plist.h"

namespace eng {

/// A string-keyed dictionary kept in an XML property-list file (saved games, settings).
class DictionaryFile {
  public:
    enum class State {
        Missing,     // no file at all
        Whole,       // read and parsed
        Unreadable,  // there, but damaged, truncated, too large or not readable
    };
    struct Contents {
        PlistDict dict;  // empty unless Whole
        State state = State::Missing;
        /// Whole, but with values that could not be read (an unknown element, a number whose
        /// text does not parse or does not fit 64 bits): the dictionary lacks their keys.
        std::size_t unreadValues = 0;
    };

    /// The dictionary stored in `p`. A missing, unreadable, truncated or malformed file, one
    /// whose root is not a dictionary, or one larger than plist::kMaxDocumentBytes reads as an
    /// empty dictionary. Never throws.
    static PlistDict read(const std::filesystem::path& p);
    /// The same, telling a missing file from one that is there but cannot be read.
    static Contents readContents(const std::filesystem::path& p);

    /// Replaces `p` with `d` through FileUtils::writeFileAtomic: after a failure or a crash
    /// the file holds either the old or the new dictionary, never a mix. Writes of `p` queued
    /// before (queueWrite) are done first.
    static bool write(const std::filesystem::path& p, const PlistDict& d);

    /// Moves `p` aside to "<p><suffix>" (replacing an older one), so that a file the game
    /// could not use is not lost to the next write, and says so in one line on stderr.
    /// False when it could not be moved; then `p` is still where it was.
    static bool keepAside(const std::filesystem::path& p, std::string_view suffix);

    /// The same write, handed to FileWriteQueue as text made now: the caller does not wait for
    /// the storage, and writes reach the disk in the order they were queued. A directory found
    /// at `p` when the write fails is moved aside to "<p><asideSuffix>" (as keepAside would
    /// keep a file the game cannot use) and the write goes through. Never throws.
    static void queueWrite(std::filesystem::path p, const PlistDict& d, std::string_view asideSuffix = {});
};

}  // namespace eng
