/*
 * Delegates the reset to the game session, the message bridge and the download service, in that
 * order.
 */
#include "app/SessionReset.h"

#include "board/GameSession.h"
#include "services/DownloadLinkImageGame.h"
#include "services/MessageBridge.h"

namespace tessellon {

void resetGameSession() {
    GameSession::current().reset();
    MessageBridge::shared().reset();
    DownloadLinkImageGame::resetForTesting();
}

}  // namespace tessellon
