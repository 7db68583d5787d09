// The player messages and the context's broadcasts: each finds its player
// by its rule (or is the context's own) and calls the one operation of the
// player or the context it drives. The values the player keeps no field
// for yet (its age, flag 0x1, its pair and byte) are read and dropped.

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgCheck.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include <cstring>
#include <variant>
#include <vector>

namespace CharClient {

namespace {

// Copies the wire points one by one, in order, into the type the context takes. An empty list
// gives an empty result, which the callers pass on with a count of 0.
std::vector<MapPoint> ChPlayerMapPoints(const std::vector<ChMsgPoint>& points) {
    std::vector<MapPoint> mapPoints;
    mapPoints.reserve(points.size());
    for (const ChMsgPoint& point : points)
        mapPoints.push_back({point.x, point.y});
    return mapPoints;
}

// The context's own messages.
void ChPlayerBroadcast(CContext* context, const ChMsgPlayerCreate& msg) {
    // A player id is unique in the context. A second create for the same id is reported and leaves
    // the first player as it is, so a changed player does not arrive this way.
    if (context->PlayerFind(msg.playerId)) {
        ChCliMsgTargetReport(msg.ID, "!context->PlayerFind(message.playerId)");
        return;
    }
    // Name and key are passed as pointers into the message, so they are valid only as long as the
    // message is.
    context->CreatePlayer(msg.playerId, msg.name.c_str(), msg.key.data());
}
void ChPlayerBroadcast(CContext* context, const ChMsgWorldEntered&) {
    context->SetControlledCharacterReady();
}
void ChPlayerBroadcast(CContext* context, const ChMsgMapPings& msg) {
    // The copy is local, so the pointer handed to the context is good only during the call below.
    const std::vector<MapPoint> points = ChPlayerMapPoints(msg.points);
    // The final 0 marks points that came as a list; the single ping below passes 1 instead, even
    // though a list may hold just one point.
    context->NotifyMapPings(points.data(), uint32_t(points.size()), msg.value, 0);
}
void ChPlayerBroadcast(CContext* context, const ChMsgMapPing& msg) {
    const MapPoint point = {msg.point.x, msg.point.y};
    context->NotifyMapPings(&point, 1, msg.value, 1);
}
void ChPlayerBroadcast(CContext* context, const ChMsgMapStroke& msg) {
    const std::vector<MapPoint> points = ChPlayerMapPoints(msg.points);
    context->NotifyMapStroke(msg.agentId, msg.strokeId, points.data(), uint32_t(points.size()), msg.value);
}
void ChPlayerBroadcast(CContext* context, const ChMsgServerFloat& msg) {
    context->NotifyServerFloat(msg.value);
}
void ChPlayerBroadcast(CContext* context, const ChMsgDialogRequest&) {
    context->NotifyDialogRequest();
}
void ChPlayerBroadcast(CContext* context, const ChMsgPurchaseResult& msg) {
    context->NotifyPurchaseResult(msg.value);
}
void ChPlayerBroadcast(CContext* context, const ChMsgCharacterPrefs& msg) {
    // The checks keep the blob within CH_MSG_PREF_DATA_MAX_BYTES, which fits 16 bits.
    context->NotifyCharacterPrefs(msg.data.data(), uint16_t(msg.data.size()));
}

// The player's messages.
void ChPlayerApply(CContext* context, CPlayer* player, const ChMsgPlayerDestroy&) {
    // The last use of the pointer: MsgHandlePlayer does nothing with the player after this
    // returns, and code added there must keep to that.
    context->DestroyPlayer(player);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerOwned& msg) {
    player->SetOwnedCharacter(msg.agentId);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerControl& msg) {
    player->SetControlledCharacter(msg.agentId);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerTitle& msg) {
    player->ReceiveTitle(msg.value);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerFlag5& msg) {
    player->ReceivePlayerFlag20(msg.value);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerValue& msg) {
    player->ReceiveLfg(msg.value, msg.bits);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerFlags& msg) {
    player->ReceivePlayerFlags(msg.value);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgFocusAgent& msg) {
    player->ReceiveCalledTarget(msg.value, msg.agentId);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgSessionOpen& msg) {
    player->ReceiveServiceSessionAdded(msg.agentId, msg.kind);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgSessionClose& msg) {
    player->ReceiveServiceSessionRemoved(msg.value);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerKey& msg) {
    PlayerGuid guid;
    // The copy below takes its length from the guid, so a key of another size has to stop the
    // build instead of reading past the message or leaving bytes unset.
    static_assert(sizeof(guid.bytes) == sizeof(msg.key));
    std::memcpy(guid.bytes, msg.key.data(), sizeof(guid.bytes));
    player->SetGuildGuid(guid);
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgPlayerText& msg) {
    player->SetName(msg.text.c_str());
}
void ChPlayerApply(CContext*, CPlayer* player, const ChMsgUnlockedDyes& msg) {
    MsgApplyAccount(player, msg);
}
// The fallback for player messages without an overload of their own; an exact non-template match
// above wins over it. A new player message therefore compiles without a handler and shows up only
// as this debug line.
template <class T>
void ChPlayerApply(CContext*, CPlayer* player, const T&) {
    LogMsg(LOG_SEVERITY_DEBUG, "Character protocol: %s for player %u kept nowhere", ChCliMsgRecvName(T::ID),
           player->GetPlayerId());
}

}  // namespace

void MsgHandlePlayer(CContext* context, const ChMsgPlayerFamily& msg) {
    // Made for each message, so nothing found for one is carried over to the next.
    CMsgLookups lookups(context);
    std::visit(
        [&]<class T>(const T& message) {
            // Decided at compile time, so a context message is never matched against a player. The
            // broadcasts have no fallback, and a new context message without an overload does not
            // compile.
            if constexpr (T::TARGET == EMsgTarget::CONTEXT) {
                ChPlayerBroadcast(context, message);
            } else if (CPlayer* player = ChCliMsgFindTarget(message, lookups)) {
                // Reached only when the message's rule found a player; otherwise nothing is
                // applied.
                ChPlayerApply(context, player, message);
            }
        },
        msg);
}

}  // namespace CharClient
