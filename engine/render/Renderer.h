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
    /// Whether the renderer can show its whole output moved (the page's canvas, moved by the
    /// browser's compositor without drawing anything). The director then draws a moved scene
    /// where it rests and hands the scene's position to setOutputOffset before render().
    virtual bool movesOutput() const { return false; }
    /// Where the output is shown, in design units from where it rests.
    virtual void setOutputOffset(Vec2 /*designUnits*/) {}
};

}  // namespace eng
