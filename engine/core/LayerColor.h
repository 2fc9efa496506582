#pragma once

#include "engine/core/Node.h"

namespace eng {

/// A layer: a node that fills the design area and ignores its anchor for positioning.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    Layer();
};

/// A solid coloured rectangle of a given size, origin at its bottom left.
class LayerColor : public Layer {
  public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    void draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) override;

  protected:
    LayerColor() = default;
};

}  // namespace eng
