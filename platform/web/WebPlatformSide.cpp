#include "platform/web/WebPlatformSide.h"

#include <emscripten.h>

#include "platform/web/PageInterface.h"
#include "platform/web/WebGame.h"

// clang-format off
EM_JS(void, tessellon_platform_receive, (const char* json), {
    const text = UTF8ToString(json);
    if (window.tessellon && typeof window.tessellon.receiveCppMessage === 'function')
        window.tessellon.receiveCppMessage(text);
});
// clang-format on

namespace tessellon::web {

void WebPlatformSide::receiveCppMessage(const std::string& json) {
    tessellon_platform_receive(json.c_str());
}

}  // namespace tessellon::web

// The platform side's answers: a JSON text as MessageBridge reads it, capped and checked there.
extern "C" EMSCRIPTEN_KEEPALIVE void tessellon_web_receive(const char* json) {
    if (!json) return;
    tessellon::web::wakeFrameLoop();
    tessellon::MessageBridge::shared().receiveFromPlatform(json);
}
