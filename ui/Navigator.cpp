/*
 * Holds one unowned, process-wide navigator pointer; install() must set it before shared()
 * dereferences it for any caller.
 */
#include "ui/Navigator.h"

#include <cassert>

namespace tessellon {

namespace {
Navigator* g_navigator = nullptr;
}

Navigator& Navigator::shared() {
    assert(g_navigator && "the app installs its navigator before the first scene");
    return *g_navigator;
}

void Navigator::install(Navigator* navigator) {
    g_navigator = navigator;
}

}  // namespace tessellon
