// The account messages: each hands its values to the player its target
// rule found, which stores them in its account, dye, biography or
// achievement manager (or its own bit arrays) and tells the listeners. The
// done hints' bit set also restarts the hint context's lessons.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Hint/HintContext.h"

#include <variant>
#include <vector>

namespace CharClient {

namespace {

// Copies the value field of a list's one-field items into plain words, so that a setter taking a
// pointer and a count can read them. Order is kept, and an empty list gives a count of 0.
template <class TItem>
std::vector<uint32_t> AccountMsgWords(const std::vector<TItem>& items) {
    std::vector<uint32_t> words;
    words.reserve(items.size());
    for (const TItem& item : items)
        words.push_back(item.value);
    return words;
}

// Goes through the player, not straight to its account manager, because it is the player that
// tells its listeners of the change.
void AccountMsgApply(CPlayer* player, const ChMsgAccountBankTabs& msg) {
    player->ReceiveBankTabCount(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgAccountWallet& msg) {
    player->ReceiveWalletCoins(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgAccountValue& msg) {
    player->ReceiveAccountValue(msg.value);
}
// Both amounts travel in one call, so listeners hear one change for the pair.
void AccountMsgApply(CPlayer* player, const ChMsgAccountCurrencies& msg) {
    player->ReceiveCurrencies(msg.glory, msg.currency2);
}
// Set on the account manager directly, so the player's listeners hear nothing. A value of 30 reads
// back as 30000 remaining.
void AccountMsgApply(CPlayer* player, const ChMsgAccountMegaphone& msg) {
    player->GetAccountMgr()->SetMegaphoneCooldown(msg.value);
}
// The account manager refuses a bit past its set's bound with an Error line.
void AccountMsgApply(CPlayer* player, const ChMsgHintDone& msg) {
    player->GetAccountMgr()->SetFlagA(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgHintRecord& msg) {
    // The local copy owns the words that the pointer below refers to, so it has to outlive the
    // call.
    const std::vector<uint32_t> words = AccountMsgWords(msg.words);
    player->GetAccountMgr()->SetFlagsA(words.data(), uint32_t(words.size()));
    // Told after the set is stored, so anything the hint context reads from the account during
    // this call is already the new record.
    HintContextGet()->OnHintRecordReceived();
}
void AccountMsgApply(CPlayer* player, const ChMsgHintRecordClear&) {
    player->GetAccountMgr()->ClearFlagsA();
    HintContextGet()->OnHintRecordCleared();
}
// Set B has its own bound, apart from set A's, and does not involve the hint context.
void AccountMsgApply(CPlayer* player, const ChMsgAccountFlagB& msg) {
    player->GetAccountMgr()->SetFlagB(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgAccountFlagsB& msg) {
    const std::vector<uint32_t> words = AccountMsgWords(msg.words);
    player->GetAccountMgr()->SetFlagsB(words.data(), uint32_t(words.size()));
}
// The two bit messages work on different arrays: this one clears in the player's first, the next
// one sets in its second.
void AccountMsgApply(CPlayer* player, const ChMsgPlayerBitClear& msg) {
    player->ReceiveFirstBitCleared(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgPlayerBitSet& msg) {
    player->ReceiveSecondBitSet(msg.value);
}
void AccountMsgApply(CPlayer* player, const ChMsgBiography& msg) {
    std::vector<uint8_t> answers;
    answers.reserve(msg.answers.size());
    for (const ChMsgByte& answer : msg.answers)
        answers.push_back(answer.value);
    player->GetMadLibMgr()->SetAnswers(answers.data(), uint32_t(answers.size()));
}
// The message carries one less than the count, so 2 is stored as done 3 times. A false result
// means that the achievement was not taken, and it is reported under the name of its definition.
void AccountMsgApply(CPlayer* player, const ChMsgAchievementDone& msg) {
    if (!player->GetAchievementMgr()->SetDone(msg.achievementId, msg.doneCountLess1))
        ChCliMsgTargetReport(msg.ID, "achievementDef");
}
void AccountMsgApply(CPlayer* player, const ChMsgAchievementPoints& msg) {
    player->GetAchievementMgr()->SetPoints(msg.points[0], msg.points[1], msg.points[2]);
}
void AccountMsgApply(CPlayer* player, const ChMsgAchievementEvent& msg) {
    player->GetAchievementMgr()->RaiseAchievementEvent(msg.value);
}

}  // namespace

// The checks keep the list within CH_MSG_UNLOCKED_DYE_WORDS_MAX words.
void MsgApplyAccount(CPlayer* player, const ChMsgUnlockedDyes& msg) {
    const std::vector<uint32_t> words = AccountMsgWords(msg.words);
    player->ReceiveUnlockedDyes(words.data(), uint32_t(words.size()));
}

// Overload resolution picks the AccountMsgApply for the message held, so a new member of the
// variant needs a matching overload to compile.
void MsgHandleAccount(CContext* context, const ChMsgAccountFamily& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&]<class T>(const T& message) {
            // A null target ends the message here, so the overloads above may use the player
            // unchecked.
            if (CPlayer* player = ChCliMsgFindTarget(message, lookups))
                AccountMsgApply(player, message);
        },
        static_cast<const ChMsgAccountVariant&>(msg));
}

}  // namespace CharClient
