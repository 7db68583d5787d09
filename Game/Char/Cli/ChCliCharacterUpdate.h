#pragma once
// How the character's handlers reach their character: each message of a
// family finds its target by its look-up rule (ChCliMsgTarget.h) and, when
// found, the family's apply overload runs the one operation the message
// drives. Client context thread only.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"

#include <variant>

namespace CharClient {

// The context's look-ups under the names the target rules use.
struct CharUpdateLookups {
    CContext* context;
    CCharacter* CharacterFind(uint32_t agentId) const { return context->GetCharacterAny(agentId); }
    CCharacter* GetControlledCharacter() const { return context->GetControlledCharacter(); }
};

// Visits the family's message and applies it to its character, if any.
template <class TVariant, class TApply>
void CharUpdateDispatch(CContext* context, const TVariant& msg, TApply apply) {
    std::visit(
        [context, &apply](const auto& one) {
            const CharUpdateLookups lookups{context};
            if (CCharacter* character = ChCliMsgFindTarget(one, lookups))
                apply(character, one);
        },
        msg);
}

}  // namespace CharClient
