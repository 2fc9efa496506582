#pragma once

#include "board/GameSession.h"
#include "engine/core/Scene.h"

namespace tessellon {

/// The one seam through which screens lead to each other: the menu starts the play scenes,
/// popups start new games or go home, the application answers the remote update switch with
/// the update screen. Screens call it; its one implementation (in app/) is the only code that
/// knows every scene.
/// Every scene change here goes through the engine, so it takes effect at the next frame.
class Navigator {
  public:
    virtual ~Navigator() = default;
    static Navigator& shared();
    /// Installs the implementation; the caller keeps it alive while it is installed.
    static void install(Navigator* navigator);

    /// The main menu as the first scene of the app.
    virtual eng::RefPtr<eng::Scene> createFirstScene() = 0;
    /// A start button of the menu (mode flags already set): the tutorial while it has never been
    /// finished, otherwise a fresh scene of the mode; through a 0.5 s fade.
    virtual void startMode(GameMode mode) = 0;
    /// A fresh scene of the mode (its static instance cleared first), through a 0.5 s fade.
    virtual void startNewGame(GameMode mode) = 0;
    /// A new main menu through a 0.5 s fade.
    virtual void goHome() = 0;
    /// The bare update screen, at once, whatever scene is running.
    virtual void showUpdateScreen() = 0;
};

}  // namespace tessellon
