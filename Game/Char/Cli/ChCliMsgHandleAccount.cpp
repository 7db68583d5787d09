// The account messages: each hands its values to the controlled player,
// which stores them in its account or dye manager and tells the listeners.

#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include <vector>

namespace CharClient {

// The checks keep the list within CH_MSG_UNLOCKED_DYE_WORDS_MAX words.
void MsgApplyAccount(CPlayer* player, const ChMsgUnlockedDyes& msg) {
    std::vector<uint32_t> words;
    words.reserve(msg.words.size());
    for (const ChMsgVarintItem& word : msg.words)
        words.push_back(word.value);
    player->ReceiveUnlockedDyes(words.data(), uint32_t(words.size()));
}

}  // namespace CharClient
