#include "board/GameSession.h"

namespace tessellon {

GameSession& GameSession::current() {
    static GameSession session;
    return session;
}

GameSession::ModeFlags& GameSession::flags(GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
            return classic;
        case GameMode::Survival:
            return survival;
    }
    return classic;
}

std::vector<GameMode> GameSession::playedModes() const {
    std::vector<GameMode> modes;
    for (GameMode mode : kGameModes) {
        switch (mode) {
            case GameMode::Classic:
                if (isPuzzleGame) modes.push_back(mode);
                break;
            case GameMode::Survival:
                if (isSurvivalGame) modes.push_back(mode);
                break;
        }
    }
    return modes;
}

void GameSession::choose(GameMode mode) {
    isPuzzleGame = mode == GameMode::Classic;
    isSurvivalGame = mode == GameMode::Survival;
}

}  // namespace tessellon
