// The sound switch of the menu and of the popups. It keeps no state of its own: the audio
// player's effect volume is the switch, so every switch shows the same state while the app runs.

#include "engine/audio/Audio.h"
#include "ui/MButton.h"
#include "ui/MenuScene.h"

namespace tessellon {

namespace {

void showState(eng::Node* soundSwitch, bool on) {
    auto* button = dynamic_cast<MButton*>(soundSwitch);
    if (!button) return;
    if (on) {
        button->setState1();
    } else {
        button->setState2();
    }
}

void setSound(eng::Node* soundSwitch, bool on) {
    showState(soundSwitch, on);
    const float volume = on ? 1.0f : 0.0f;
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    audio.setEffectsVolume(volume);
    audio.setBackgroundMusicVolume(volume);
}

bool isSoundOff() {
    return eng::AudioEngine::shared().getEffectsVolume() <= 0.0f;
}

}  // namespace

void syncSoundSwitch(eng::Node* soundSwitch) {
    setSound(soundSwitch, !isSoundOff());
}

void toggleSound(eng::Node* soundSwitch) {
    setSound(soundSwitch, isSoundOff());
}

}  // namespace tessellon
