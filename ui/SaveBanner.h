#pragma once

#include <functional>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Node.h"

namespace tessellon {

/// The small notice over the game that the player's progress cannot be saved, in the game's
/// look: a headline in the warm accent and the cause in white, both in the game's font with its
/// text shadow, on the rounded dark panel of the score wells (its rounded ends kept, its middle
/// repeated to the banner's width). It sits low on the screen, over the leaves and the tray's
/// rim, and draws above everything else, the popups included. It takes no touches.
///
/// The banner is only a picture: whoever shows it adds it to the running scene (see
/// platform/desktop/SaveNotice) and hears when that scene lets it go.
class SaveBanner : public eng::Node {
  public:
    static eng::RefPtr<SaveBanner> create();

    /// "Progress cannot be saved: the disk is full" is shown as the headline up to and with
    /// the colon, and the cause below it.
    void setMessage(const std::string& message);
    std::string getMessage() const;

    /// Called when the banner leaves the stage (its scene was replaced); null: nothing.
    void setOnLeftStage(std::function<void()> callback) { onLeftStage_ = std::move(callback); }

    /// The design-unit centre and size of the banner (for the one who places it).
    static constexpr float kCentreX = 240, kCentreY = 36, kWidth = 440, kHeight = 64;
    /// Above the popups and the game-over popup's own raised button.
    static constexpr int kLocalZ = 10000;
    static constexpr float kGlobalZ = 1000;

    void onExit() override;

  private:
    SaveBanner() = default;
    void build();

    eng::RefPtr<eng::Label> headline_, cause_;
    std::function<void()> onLeftStage_;
};

}  // namespace tessellon
