#include "Game/AgentView/AvSelect.h"

#include "Game/AgentView/AvSelectContext.h"
#include "Game/AgentView/AvSelectWorldGame.h"

namespace AgentSelectionInt {
namespace {

// Both live as long as the process and are never destroyed: the context's
// destructor checks are for contexts that end (the tests'), and at exit the
// view may not have returned it to the null mode, with the world still
// listening to the character client and the agent view.
CWorldGame& s_world = *new CWorldGame;
CContext& s_context = *new CContext(&s_world);

}  // namespace
}  // namespace AgentSelectionInt

IAgentSelection* AgentSelectionContextGet() {
    return &AgentSelectionInt::s_context;
}

void AgentSelectAdvance(float gameStep) {
    AgentSelectionInt::s_context.Advance(gameStep);
}

void AgentSelectSetGameplay(bool on) {
    if (on)
        AgentSelectionInt::s_context.EnterGameplayMode();
    else
        AgentSelectionInt::s_context.EnterNullMode();
}

void AgentSelectDisconnect() {
    AgentSelectionInt::s_context.EnterNullMode();
}
