/*
 * Holds the renderer that draws the canvas and keeps its output size within 1 to 4096 pixels a
 * side, both at creation and on every resize.
 */
#include "platform/web/CanvasView.h"

#include <algorithm>
#include <utility>

namespace tessellon::web {

namespace {
constexpr int kMaxSide = 4096;  // a backing store beyond this is drawn smaller and stretched
}

CanvasView::CanvasView(std::string name, int width, int height)
    : name_(std::move(name)), renderer_(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide)) {}

eng::RefPtr<CanvasView> CanvasView::create(std::string name, int width, int height) {
    return eng::RefPtr<CanvasView>(new CanvasView(std::move(name), width, height));
}

eng::Size CanvasView::getFrameSize() const {
    return {static_cast<float>(renderer_.width()), static_cast<float>(renderer_.height())};
}

bool CanvasView::resize(int width, int height) {
    // Clamped before the comparison, so a canvas growing from 5000 to 6000 pixels wide stays at
    // 4096 and returns false.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (renderer_.width() == width && renderer_.height() == height) return false;
    renderer_.setOutputSize(width, height);
    return true;
}

}  // namespace tessellon::web
