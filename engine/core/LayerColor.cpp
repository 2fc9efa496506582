/*
 * Makes layers the size of the design area and rectangles of one colour, placed by their bottom
 * left corner because the anchor is ignored.
 */
#include "engine/core/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/RenderQueue.h"

namespace eng {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getDesignSize());
}

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer);
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    const Size s = Director::shared().getDesignSize();
    return create(color, s.x, s.y);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor);
    // The alpha is kept as the node's opacity, so setOpacity later replaces it; draw receives it
    // already combined in its opacity argument.
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    const Color3B c = getColor();
    queue.addSolid(world, getContentSize(), {c.r, c.g, c.b, opacity});
}

}  // namespace eng
