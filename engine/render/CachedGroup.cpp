#include "engine/render/CachedGroup.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace eng {

namespace {
std::atomic<std::uint64_t> g_nextGroupId{1};
}  // namespace

CachedGroup::CachedGroup() : id_(g_nextGroupId.fetch_add(1)) {}

void CachedGroup::replaceCommands(std::vector<DrawCommand> commands) {
    std::vector<Texture*> used;
    for (const DrawCommand& c : commands)
        if (c.texture) used.push_back(c.texture);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // Retain the new textures before letting go of the old ones: most are the same.
    textures_ = std::vector<RefPtr<Texture>>(used.begin(), used.end());
    commands_ = std::move(commands);
    ++revision_;
}

}  // namespace eng
