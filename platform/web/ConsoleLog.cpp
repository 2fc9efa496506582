/*
 * Installs a sink that joins each log line's tag and message and passes it, with a method number
 * chosen from its level, to a JavaScript function that writes it to the console.
 */
#include "platform/web/ConsoleLog.h"

#include <emscripten.h>

#include <string>
#include <string_view>

#include "engine/base/Log.h"

// The console's method: 0 debug, 1 info, 2 warn.
// clang-format off
EM_JS(void, tessellon_console_write, (int method, const char* text), {
    const line = UTF8ToString(text);
    if (method === 0) console.debug(line);
    else if (method === 1) console.info(line);
    else console.warn(line);
});
// clang-format on

namespace tessellon::web {

namespace {
int consoleMethod(eng::log::Level level) {
    switch (level) {
        case eng::log::Level::Debug:
            return 0;
        case eng::log::Level::Info:
            return 1;
        case eng::log::Level::Warn:
        case eng::log::Level::Error:
            return 2;
    }
    // Reached only by a value outside the cases above, which is then shown as a warning.
    return 2;
}
}  // namespace

void installConsoleLog() {
    eng::log::setSink([](eng::log::Level level, std::string_view tag, std::string_view message) {
        // The views need not end in a null, which UTF8ToString reads up to; the joined string
        // supplies one.
        const std::string line = std::string(tag) + ": " + std::string(message);
        tessellon_console_write(consoleMethod(level), line.c_str());
    });
}

}  // namespace tessellon::web
