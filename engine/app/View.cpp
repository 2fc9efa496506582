/*
 * Converts between window pixels and design units, and creates views through a replaceable
 * factory.
 */
#include "engine/app/View.h"

namespace eng {

namespace {
ViewFactory& factory() {
    // Built on first use, so registering a factory during static initialisation works.
    static ViewFactory f;
    return f;
}
}  // namespace

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A size that is not positive keeps the previous one, so design_ stays usable.
    if (width > 0 && height > 0) design_ = {width, height};
    policy_ = policy;
}

Vec2 View::pixelToDesign(Vec2 px) const {
    const Size f = getFrameSize();
    if (f.x <= 0 || f.y <= 0) return px;
    // With a 960 × 1600 frame and a 480 × 800 design, pixel (240, 400) becomes (120, 600).
    return {px.x * design_.x / f.x, (f.y - px.y) * design_.y / f.y};
}

RefPtr<HeadlessView> HeadlessView::create(std::string name, Size frame, Renderer* renderer) {
    RefPtr<HeadlessView> v(new HeadlessView);
    v->name_ = std::move(name);
    v->frame_ = frame;
    v->renderer_ = renderer;
    return v;
}

void setViewFactory(ViewFactory f) {
    factory() = std::move(f);
}

RefPtr<View> createWindowView(const std::string& name, Rect frame, float zoom) {
    if (factory()) return factory()(name, frame, zoom);
    return HeadlessView::create(name, frame.size * zoom);
}

}  // namespace eng
