#pragma once

#include <string_view>

#include "engine/plist/Plist.h"

namespace tessellon_fuzz {

/// Names a kind of text inside `value` (a key or a string) that an XML property list is known
/// to have trouble carrying, so that a broken round trip says which kind broke it; empty when
/// every text is plain.
std::string_view troubleWithTexts(const eng::PlistValue& value);

}  // namespace tessellon_fuzz
