// The collection messages: each finds the controlled player (reported as
// "player" without one) and hands its values to the player's collection
// manager.

#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include <variant>
#include <vector>

namespace CharClient {

namespace {

// The message layer keeps both lists within their bounds.
void ChCollectionMsgApply(CPlayer* player, const ChMsgCollectionAdd& msg) {
    std::vector<uint32_t> words;
    words.reserve(msg.slotWords.size());
    for (const ChMsgVarintItem& word : msg.slotWords)
        words.push_back(word.value);
    std::vector<uint8_t> counts;
    counts.reserve(msg.counts.size());
    for (const ChMsgByte& count : msg.counts)
        counts.push_back(count.value);
    player->GetCollectionMgr()->AddCollection(msg.collectionId, words.data(), uint32_t(words.size()), counts.data(),
                                              uint32_t(counts.size()));
}

void ChCollectionMsgApply(CPlayer* player, const ChMsgCollectibleCount& msg) {
    player->GetCollectionMgr()->SetCollectibleCount(msg.collectionId, msg.slotIndex, msg.count);
}

}  // namespace

void MsgHandleCollection(CContext* context, const ChMsgCollectionFamily& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&]<class T>(const T& message) {
            if (CPlayer* player = ChCliMsgFindTarget(message, lookups))
                ChCollectionMsgApply(player, message);
        },
        static_cast<const ChMsgCollectionVariant&>(msg));
}

}  // namespace CharClient
