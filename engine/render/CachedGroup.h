#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/render/Texture.h"

namespace eng {

/// The drawing of a render-cached subtree (see Node::setRenderCached): the commands collected
/// the last time anything in it changed, in drawing order, in design units. A renderer that
/// can keep the group as a picture redraws that picture only when the revision or its output
/// size changed.
class CachedGroup {
  public:
    CachedGroup();
    CachedGroup(const CachedGroup&) = delete;
    CachedGroup& operator=(const CachedGroup&) = delete;

    /// Unique in the process and never reused: a renderer keys its picture of the group by it.
    std::uint64_t id() const { return id_; }
    /// Changes every time the commands are replaced.
    std::uint64_t revision() const { return revision_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    /// Takes the newly collected commands and keeps their textures alive while they are held.
    void replaceCommands(std::vector<DrawCommand> commands);

    /// Declared to cover the whole output with opaque pixels: its picture may then replace
    /// everything under it instead of being blended.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

  private:
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
    bool opaque_ = false;
    std::vector<DrawCommand> commands_;
    std::vector<RefPtr<Texture>> textures_;
};

}  // namespace eng
