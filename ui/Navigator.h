#pragma once

#include "engine/core/LayerColor.h"

namespace tessellon {

/// The one seam through which screens lead to each other: the menu starts the play scenes,
/// popups start new games or go home, a remote answer forces the update screen. Screens call
/// it; its one implementation (in app/) is the only code that knows every scene.
class Navigator {
public:
    virtual ~Navigator() = default;
    static Navigator& shared();
    /// Installs the implementation; the caller keeps it alive while it is installed.
    static void install(Navigator* navigator);

    /// The main menu as the first scene of the app.
    virtual eng::RefPtr<eng::Scene> createFirstScene() = 0;
};

}  // namespace tessellon
