// The trait messages: each finds the controlled player by its rule and
// hands the traits it names (content ids of type 37) to the player's trait
// manager. A single trait the content does not hold is reported and the
// message is not applied.

#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"

#include <variant>
#include <vector>

namespace CharClient {

namespace {

std::vector<uint32_t> ChTraitIds(const std::vector<ChMsgVarintItem>& items) {
    std::vector<uint32_t> ids;
    ids.reserve(items.size());
    for (const ChMsgVarintItem& item : items)
        ids.push_back(item.value);
    return ids;
}

// The message's one trait; null, reported, when the content lacks it.
template <class T>
const Content::ITraitDef* ChTraitOf(const T& msg) {
    const Content::CContext* content = CnContextGet();
    const Content::ITraitDef* traitDef = content && msg.value ? content->GetTrait(msg.value) : nullptr;
    if (!traitDef)
        ChCliMsgTargetReport(T::ID, "traitDef");
    return traitDef;
}

void ChTraitApply(CTraitMgr* traits, const ChMsgTraitActivate& msg) {
    if (const Content::ITraitDef* traitDef = ChTraitOf(msg))
        traits->ActivateTrait(traitDef);
}
void ChTraitApply(CTraitMgr* traits, const ChMsgTraitDeactivate& msg) {
    if (const Content::ITraitDef* traitDef = ChTraitOf(msg))
        traits->DeactivateTrait(traitDef);
}
void ChTraitApply(CTraitMgr* traits, const ChMsgTraitEquip& msg) {
    if (const Content::ITraitDef* traitDef = ChTraitOf(msg))
        traits->EquipTrait(traitDef);
}
void ChTraitApply(CTraitMgr* traits, const ChMsgTraitUnequip& msg) {
    if (const Content::ITraitDef* traitDef = ChTraitOf(msg))
        traits->UnequipTrait(traitDef);
}
void ChTraitApply(CTraitMgr* traits, const ChMsgTraitMajors& msg) {
    const std::vector<uint32_t> ids = ChTraitIds(msg.traitIds);
    traits->SetMajorTraits(msg.lineType, ids.data(), uint32_t(ids.size()));
}
void ChTraitApply(CTraitMgr* traits, const ChMsgTraitState& msg) {
    const std::vector<uint32_t> active = ChTraitIds(msg.activeIds);
    const std::vector<uint32_t> equipped = ChTraitIds(msg.equippedIds);
    std::vector<uint8_t> points;
    for (const ChMsgByte& item : msg.linePoints)
        points.push_back(item.value);
    traits->SetTraitState(active.data(), uint32_t(active.size()), equipped.data(), uint32_t(equipped.size()),
                          points.data(), uint32_t(points.size()));
}

}  // namespace

void MsgHandleTrait(CContext* context, const ChMsgTrait& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&]<class T>(const T& message) {
            if (CPlayer* player = ChCliMsgFindTarget(message, lookups))
                ChTraitApply(player->GetTraitMgr(), message);
        },
        msg);
}

}  // namespace CharClient
