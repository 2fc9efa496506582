/*
 * Holds the one session object and maps a mode to its flags. The const and non-const lookups share
 * a template, so they cannot disagree.
 */
#include "board/GameSession.h"

namespace tessellon {

GameSession& GameSession::current() {
    static GameSession session;
    return session;
}

namespace {
// One switch for the reading and the writing side.
template <class Session>
auto& flagsOf(Session& session, GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
            return session.classic;
        case GameMode::Survival:
            return session.survival;
    }
    // Reached only by a value outside the enumeration, which falls back to the classic flags.
    return session.classic;
}
}  // namespace

GameSession::ModeFlags& GameSession::flags(GameMode mode) {
    return flagsOf(*this, mode);
}

const GameSession::ModeFlags& GameSession::flags(GameMode mode) const {
    return flagsOf(*this, mode);
}

std::vector<GameMode> GameSession::playedModes() const {
    std::vector<GameMode> modes;
    for (GameMode mode : kGameModes)
        if (flags(mode).isChosen) modes.push_back(mode);
    return modes;
}

// Clears the other mode's choice too, but leaves the playing and game-over flags alone.
void GameSession::choose(GameMode mode) {
    for (GameMode m : kGameModes) flags(m).isChosen = m == mode;
}

}  // namespace tessellon
