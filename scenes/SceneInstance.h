#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/core/Scene.h"

namespace tessellon {

/// Keeps a play scene's static instance honest. The instance is watched, never owned by the
/// static: it reads as none once its scene is gone. A layer made by getInstance() before a
/// scene holds it is kept here until createScene() hands it to its scene.
template <class Layer>
class SceneInstance {
  public:
    Layer* get(eng::WeakPtr<Layer>& instance, const std::function<eng::RefPtr<Layer>()>& make) {
        if (Layer* live = instance.get()) return live;
        unattached_ = make();
        instance = unattached_.get();
        return unattached_.get();
    }

    void clear(eng::WeakPtr<Layer>& instance) {
        instance.reset();
        unattached_.reset();
    }

    /// Lays the layer out and gives it to a new scene.
    eng::RefPtr<eng::Scene> createScene(Layer* layer) {
        auto scene = eng::Scene::create();
        eng::RefPtr<Layer> keep(layer);
        layer->initScene();
        scene->addChild(keep);
        if (unattached_.get() == layer) unattached_.reset();
        return scene;
    }

  private:
    eng::RefPtr<Layer> unattached_;
};

}  // namespace tessellon
