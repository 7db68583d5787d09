/*
 * Hands out one cinematic context: the one given to CinCliContextSet, which is not owned, or a
 * built-in one whose current scene is null.
 */
#include "Game/Cinematic/CinCliContext.h"

namespace {

class CCinCliNoScene final : public CinematicClient::IContext {
public:
    CinematicClient::ICinemaScene* GetCurrentScene() override { return nullptr; }
};

CinematicClient::IContext* s_cinCliContext;

}  // namespace

CinematicClient::IContext* CinCliContextGet() {
    static CCinCliNoScene s_noScene;
    return s_cinCliContext ? s_cinCliContext : &s_noScene;
}

void CinCliContextSet(CinematicClient::IContext* context) {
    s_cinCliContext = context;
}
