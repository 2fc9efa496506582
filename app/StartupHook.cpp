#include "app/StartupHook.h"

#include <memory>

#include "app/GameApplication.h"
#include "engine/base/Log.h"

namespace tessellon {

namespace {
std::unique_ptr<GameApplication>& owner() {
    static std::unique_ptr<GameApplication> app;
    return app;
}
}  // namespace

void startupHook(void* /*nativeEnvironment*/) {
    eng::log::debug("main", "startupHook: creating GameApplication");
    owner().reset();  // the earlier object goes first, so that exactly one exists at any time
    owner() = std::make_unique<GameApplication>();
}

GameApplication* currentApplication() {
    return owner().get();
}

void destroyApplication() {
    owner().reset();
}

}  // namespace tessellon
