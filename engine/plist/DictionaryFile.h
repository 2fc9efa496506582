#pragma once

#include <filesystem>

#include "engine/plist/Plist.h"

namespace eng {

/// A string-keyed dictionary kept in an XML property-list file (saved games, settings).
class DictionaryFile {
  public:
    /// The dictionary stored in `p`. A missing, unreadable, truncated or malformed file, one
    /// whose root is not a dictionary, or one larger than plist::kMaxDocumentBytes reads as an
    /// empty dictionary. Never throws.
    static PlistDict read(const std::filesystem::path& p);

    /// Replaces `p` with `d` through FileUtils::writeFileAtomic: after a failure or a crash
    /// the file holds either the old or the new dictionary, never a mix.
    static bool write(const std::filesystem::path& p, const PlistDict& d);
};

}  // namespace eng
