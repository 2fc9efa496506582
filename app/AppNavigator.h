#pragma once

#include "ui/Navigator.h"

namespace tessellon {

/// The navigator of the app: knows every scene.
class AppNavigator : public Navigator {
public:
    eng::RefPtr<eng::Scene> createFirstScene() override;
    /// Installs one shared instance (idempotent).
    static void installDefault();
};

}  // namespace tessellon
