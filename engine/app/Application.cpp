/*
 * Publishes the most recently constructed Application through a non-owning global pointer.
 */
#include "engine/app/Application.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}  // namespace

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    // Destroying an older instance must leave a newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

}  // namespace eng
