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

namespace {
// One switch for the reading and the writing side.
template <class Session>
auto& chosenFlagOf(Session& session, GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
            return session.isPuzzleGame;
        case GameMode::Survival:
            return session.isSurvivalGame;
    }
    return session.isPuzzleGame;
}
}  // namespace

bool& GameSession::chosenFlag(GameMode mode) {
    return chosenFlagOf(*this, mode);
}

std::vector<GameMode> GameSession::playedModes() const {
    std::vector<GameMode> modes;
    for (GameMode mode : kGameModes)
        if (chosenFlagOf(*this, mode)) modes.push_back(mode);
    return modes;
}

void GameSession::choose(GameMode mode) {
    for (GameMode m : kGameModes) chosenFlag(m) = m == mode;
}

}  // namespace tessellon
