#include <cstdio>

#include "platform/desktop/DesktopGame.h"
#include "platform/desktop/DesktopOptions.h"

int main(int argc, char** argv) {
    using namespace tessellon::desktop;
    const ParseResult parsed = parseDesktopOptions(argc, argv);
    switch (parsed.status) {
        case ParseStatus::ShowHelp:
            std::fputs(desktopHelpText().c_str(), stdout);
            return 0;
        case ParseStatus::ShowVersion:
            std::puts("tessellon " TESSELLON_VERSION);
            return 0;
        case ParseStatus::UsageError:
            std::fprintf(stderr, "tessellon: %s\nTry 'tessellon --help'.\n", parsed.error.c_str());
            return kUsageExitStatus;
        case ParseStatus::Run:
            break;
    }
    return runDesktopGame(parsed.options);
}
