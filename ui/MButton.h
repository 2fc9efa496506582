#pragma once

#include <functional>
#include <string>

#include "engine/core/Sprite.h"
#include "engine/input/EventDispatcher.h"

namespace tessellon {

/// The game's one touch button: an atlas image that shrinks while pressed and calls back when
/// the finger is lifted inside it. Each button has its own fixed-priority, swallowing touch
/// listener, so lower priority numbers win (popups are modal by their priorities). In toggle
/// mode the owner chooses the image (state 1 or 2) and a tap only animates the scale.
///
/// The registration is a member: it is renewed on entering the stage, removed on leaving it,
/// and can never outlive the button.
class MButton : public eng::Node {
  public:
    using Callback = std::function<void(eng::Node* sender)>;

    static eng::RefPtr<MButton> createButtonWithFrameNameScaleTotal(const std::string& frame,
                                                                    const std::string& touchFrame,
                                                                    Callback callback, int priority,
                                                                    float normalScale, float touchScale);
    static eng::RefPtr<MButton> createButtonWithFrameNameScaleXY(const std::string& frame,
                                                                 const std::string& touchFrame,
                                                                 Callback callback, int priority,
                                                                 float normalScaleX, float normalScaleY,
                                                                 float touchScaleX, float touchScaleY);
    ~MButton() override;

    bool initWithCallback(Callback callback);
    void setPriority(int priority);
    int getPriority() const { return priority_; }
    void enableToggleButton() { toggle_ = true; }
    void setState1();
    void setState2();
    void selected() { selected_ = true; }
    void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void activate();
    /// The touch area in the button's own coordinates: the hit size centred on the origin.
    eng::Rect rect() const;
    eng::Sprite* getImage() const { return image_.get(); }

    void onEnter() override;
    void onExit() override;

  private:
    MButton() = default;
    bool onTouchDown(eng::Touch& touch);
    void onTouchUp(eng::Touch& touch);
    void showFrame(const std::string& name);

    bool selected_ = false;
    bool enabled_ = false;
    Callback callback_;
    int priority_ = -1000;
    float normalScaleX_ = 1, normalScaleY_ = 1, touchScaleX_ = 1, touchScaleY_ = 1;
    eng::ListenerRegistration listener_;
    std::string normalFrame_, touchFrame_;
    bool toggle_ = false;
    eng::RefPtr<eng::Sprite> image_;  // also the button's only child
    eng::Size hitSize_;
};

}  // namespace tessellon
