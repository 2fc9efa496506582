/*
 * Holds one session for the whole process, created on first use; choosing a mode clears the mark
 * on the others that playedModes() collects.
 */
#include "board/GameSession.h"

namespace tessellon {

GameSession& GameSession::current() {
    static GameSession session;
    return session;
}

std::vector<GameMode> GameSession::playedModes() const {
    std::vector<GameMode> chosen;
    for (GameMode mode : kGameModes)
        if (flags(mode).isChosen) chosen.push_back(mode);
    return chosen;
}

void GameSession::choose(GameMode mode) {
    for (GameMode m : kGameModes) flags(m).isChosen = m == mode;
}

}  // namespace tessellon
