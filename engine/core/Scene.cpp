/*
 * Builds a scene the size of the design area, with its origin, not its anchor, at its position.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getDesignSize());
}

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene);
}

}  // namespace eng
