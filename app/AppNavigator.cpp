#include "app/AppNavigator.h"

#include "engine/core/Label.h"

namespace tessellon {

eng::RefPtr<eng::Scene> AppNavigator::createFirstScene() {
    auto scene = eng::Scene::create();
    auto bg = eng::LayerColor::create({27, 58, 92, 255});
    scene->addChild(bg);
    auto title = eng::Label::createWithTTF("Tessellon", "fonts/UTM Colossalis.ttf", 60);
    title->setPosition(240, 400);
    scene->addChild(title);
    return scene;
}

void AppNavigator::installDefault() {
    static AppNavigator navigator;
    Navigator::install(&navigator);
}

}  // namespace tessellon
