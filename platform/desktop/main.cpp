/*
 * Turns the command line into either printed text with an exit status or a run of the game, whose
 * status becomes the process's own.
 */
#include <cstdio>
#include <memory>

#include "app/RulesReport.h"
#include "platform/desktop/DesktopGame.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopPlatformSide.h"
#include "platform/desktop/RemoteBaseUrl.h"
#include "services/MessageBridge.h"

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
        case ParseStatus::PrintRules:
            std::fputs(tessellon::rulesReport().c_str(), stdout);
            return 0;
        case ParseStatus::UsageError:
            std::fprintf(stderr, "tessellon: %s\nTry 'tessellon --help'.\n", parsed.error.c_str());
            return kUsageExitStatus;
        case ParseStatus::Run:
            break;
    }
    // The platform side of the app lives as long as the game; the bridge only points at it.
    DesktopPlatformSide platformSide(std::make_unique<SystemCommands>());
    tessellon::MessageBridge::shared().setReceiver(&platformSide);
    if (!parsed.options.bridgeLog.empty()) installBridgeLog(parsed.options.bridgeLog);
    // Settled before the game runs. The result is dropped on purpose: a refused address costs only
    // the remote switches, so the start goes on.
    applyRemoteBaseUrl(parsed.options.remoteBaseUrl);
    const int status = runDesktopGame(parsed.options);
    // Detached while platformSide still exists: the shared bridge outlives this function's locals
    // and would otherwise keep a pointer to a destroyed object.
    tessellon::MessageBridge::shared().setReceiver(nullptr);
    return status;
}
