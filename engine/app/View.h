#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace eng {

class Renderer;

enum class ResolutionPolicy {
    ExactFit,  // x and y scaled separately: the design area fills the output, nothing letterboxed
};

/// The drawing surface: a desktop window, a phone's surface, or a headless target.
class View : public Ref {
  public:
    /// Output size in pixels.
    virtual Size getFrameSize() const = 0;
    /// Null when nothing is drawn (pure logic tests).
    virtual Renderer* getRenderer() = 0;
    virtual const std::string& getViewName() const = 0;

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// Window pixels (y down) to design units (y up), exact fit.
    Vec2 pixelToDesign(Vec2 px) const;

  private:
    Size design_{480, 800};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

/// A view with a fixed output size and an optional renderer, owned by whoever made it.
class HeadlessView : public View {
  public:
    static RefPtr<HeadlessView> create(std::string name, Size frame, Renderer* renderer = nullptr);
    Size getFrameSize() const override { return frame_; }
    Renderer* getRenderer() override { return renderer_; }
    const std::string& getViewName() const override { return name_; }
    void setRenderer(Renderer* r) { renderer_ = r; }
    void setFrameSize(Size s) { frame_ = s; }

  private:
    HeadlessView() = default;
    std::string name_;
    Size frame_;
    Renderer* renderer_ = nullptr;  // not owned
};

/// Makes the platform's window view: name, frame in design units at zoom 1, zoom factor.
using ViewFactory = std::function<RefPtr<View>(const std::string& name, Rect frame, float zoom)>;
void setViewFactory(ViewFactory factory);
/// The platform's window, or a headless view without renderer when no platform registered one.
RefPtr<View> createWindowView(const std::string& name, Rect frame, float zoom);

}  // namespace eng
