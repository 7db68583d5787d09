#pragma once
// The look-up rules of the handlers: each server message names how its
// target is found (TARGET, EMsgTarget). ChCliMsgFindTarget resolves it
// through the caller's look-ups (CharacterFind, PlayerFind and
// GetControlledPlayer, as the character context has them) and answers the
// target, or null when the message is not to be applied: a missing target
// under a strict rule is reported with one Error line naming the message
// and the failed check ("character", "player"); under a lenient rule it is
// skipped quietly. Messages whose target is the context answer the
// look-ups themselves.

#include "Game/Char/Cli/ChCliMsg.h"

namespace CharClient {

// One Error line: the message is not applied, and why.
void ChCliMsgTargetReport(uint16_t msgId, const char* check);

template <EMsgTarget Target>
inline constexpr bool CH_MSG_TARGET_STRICT =
    Target == EMsgTarget::CHARACTER || Target == EMsgTarget::PLAYER || Target == EMsgTarget::CONTROLLED_PLAYER ||
    Target == EMsgTarget::CONTROLLED_CHARACTER;

// The agent id a message names (the stats message keeps it in its head).
template <class T>
uint32_t ChCliMsgAgentOf(const T& msg) {
    if constexpr (requires { msg.head.agentId; })
        return msg.head.agentId;
    else
        return msg.agentId;
}

template <class T, class TLookups>
auto* ChCliMsgFindTarget(const T& msg, TLookups& lookups) {
    constexpr EMsgTarget target = T::TARGET;
    static_assert(target != EMsgTarget::CONTEXT, "the context is its own target");
    auto* found = [&] {
        if constexpr (target == EMsgTarget::CHARACTER || target == EMsgTarget::CHARACTER_IF_ANY)
            return lookups.CharacterFind(ChCliMsgAgentOf(msg));
        else if constexpr (target == EMsgTarget::PLAYER || target == EMsgTarget::PLAYER_IF_ANY)
            return lookups.PlayerFind(msg.playerId);
        else if constexpr (target == EMsgTarget::CONTROLLED_CHARACTER)
            return lookups.GetControlledCharacter();
        else
            return lookups.GetControlledPlayer();
    }();
    if constexpr (CH_MSG_TARGET_STRICT<target>) {
        if (!found) {
            constexpr bool character =
                target == EMsgTarget::CHARACTER || target == EMsgTarget::CONTROLLED_CHARACTER;
            ChCliMsgTargetReport(T::ID, character ? "character" : "player");
        }
    }
    return found;
}

}  // namespace CharClient
