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
#include "Game/Content/ContentContext.h"

namespace CharClient {

// One Error line: the message is not applied, and why.
void ChCliMsgTargetReport(uint16_t msgId, const char* check);

// The definition a message names by its id. An id that names none is
// reported (the message is not applied) and answers false; 0 is none
// where the message allows it.
enum class EMsgDefZero { NONE, MISSING };
template <class TDef, class TGet>
bool ChCliMsgFindDef(uint16_t msgId, uint32_t id, EMsgDefZero zero, const char* check, TGet get, const TDef** def) {
    *def = nullptr;
    if (!id && zero == EMsgDefZero::NONE)
        return true;
    const Content::CContext* content = CnContextGet();
    if (id && content)
        *def = get(content, id);
    if (!*def)
        ChCliMsgTargetReport(msgId, check);
    return *def != nullptr;
}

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
