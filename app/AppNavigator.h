#pragma once

#include "ui/Navigator.h"

namespace tessellon {

/// The navigator of the app: the only code that knows every scene.
class AppNavigator : public Navigator {
  public:
    eng::RefPtr<eng::Scene> createFirstScene() override;
    void startMode(GameMode mode) override;
    void startNewGame(GameMode mode) override;
    void goHome() override;
    void showUpdateScreen() override;

    /// Installs one shared instance (idempotent).
    static void installDefault();

    static constexpr double kFadeSeconds = 0.5;
};

}  // namespace tessellon
