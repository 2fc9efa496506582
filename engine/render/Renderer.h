#pragma once

#include <vector>

#include "engine/render/RenderQueue.h"

namespace eng {

/// Draws one frame of commands given in design units onto some output.
class Renderer {
  public:
    virtual ~Renderer() = default;
    /// Draws the commands, the design area stretched over the whole output (exact fit).
    virtual void render(const std::vector<DrawCommand>& commands, Size designSize) = 0;
    virtual void present() = 0;
};

}  // namespace eng
