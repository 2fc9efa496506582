#include "app/SessionReset.h"

#include "board/ManagerGame.h"
#include "services/DownloadLinkImageGame.h"
#include "services/MessageBridge.h"
#include "ui/MenuScene.h"

namespace tessellon {

void resetGameSession() {
    ManagerGame::IsPuzzleGame = false;
    ManagerGame::IsSurvivalGame = false;
    MenuScene::isBackFromGamePlay = false;
    MenuScene::isEnableShowAdFull = false;
    MessageBridge::shared().reset();
    DownloadLinkImageGame::resetForTesting();
}

}  // namespace tessellon
