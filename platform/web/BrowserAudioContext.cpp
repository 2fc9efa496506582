#include "platform/web/BrowserAudioContext.h"

#include <emscripten.h>

// clang-format off
// SDL keeps its audio context in Module.SDL2; its own resume-on-gesture listeners may resume
// it at the next touch.
EM_JS(void, tessellon_audio_context_rest, (int rest), {
    const sdl = Module['SDL2'];
    const context = sdl && sdl.audioContext;
    if (!context || context.state === 'closed') return;
    Module.tessellonAudioResting = !!rest;
    if (!context.tessellonWatched) {
        context.tessellonWatched = true;
        context.addEventListener('statechange', () => {
            if (Module.tessellonAudioResting && context.state === 'running') context.suspend();
        });
    }
    if (rest) context.suspend(); else context.resume();
});
// clang-format on

namespace tessellon::web {

void restBrowserAudioContext(bool rest) {
    tessellon_audio_context_rest(rest ? 1 : 0);
}

}  // namespace tessellon::web
