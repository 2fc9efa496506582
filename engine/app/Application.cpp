/*
 * Keeps the most recently constructed application and the surface attributes, which can be set
 * before an application exists.
 */
#include "engine/app/Application.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
SurfaceAttributes g_attributes;
}  // namespace

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    // An older object destroyed late must not unregister a newer one.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}
void Application::setSurfaceAttributes(SurfaceAttributes a) {
    g_attributes = a;
}
SurfaceAttributes Application::getSurfaceAttributes() {
    return g_attributes;
}

}  // namespace eng
