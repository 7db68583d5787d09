#pragma once
// The account, achievement and biography family of the character protocol:
// the server's messages that feed the controlled player's account manager
// (its values, its two bit sets, the megaphone's cooldown), the player's
// two bit arrays, its biography answers and its achievement manager. The
// handlers (ChCliMsgHandleAccount.cpp) call one operation each.
//
//   42 SetBankTabCount(count)         43 SetWalletCoins(coins)
//   44 SetAccountValue(value)         609 SetCurrencies(glory, currency2)
//   135 SetMegaphoneCooldown(seconds)
//   87 SetFlagA(bit)  88 SetFlagsA(words)  89 ClearFlagsA()   (the done hints)
//   238 SetFlagB(bit) 564 SetFlagsB(words)
//   72 clears, 74 sets a bit of the player's first, second bit array
//   129 the biography answers
//   45 SetDone(achievement, count - 1)
//   566 SetPoints(a, b, c) of the player named
//   46 RaiseAchievementEvent(value)

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_ACCOUNT_BANK_TABS     = 42,
    CH_MSG_RECV_ACCOUNT_WALLET        = 43,
    CH_MSG_RECV_ACCOUNT_VALUE         = 44,
    CH_MSG_RECV_ACHIEVEMENT_DONE      = 45,
    CH_MSG_RECV_ACHIEVEMENT_EVENT     = 46,
    CH_MSG_RECV_PLAYER_BIT_CLEAR      = 72,
    CH_MSG_RECV_PLAYER_BIT_SET        = 74,
    CH_MSG_RECV_HINT_DONE             = 87,
    CH_MSG_RECV_HINT_RECORD           = 88,
    CH_MSG_RECV_HINT_RECORD_CLEAR     = 89,
    CH_MSG_RECV_BIOGRAPHY             = 129,
    CH_MSG_RECV_ACCOUNT_MEGAPHONE     = 135,
    CH_MSG_RECV_ACCOUNT_FLAG_B        = 238,
    CH_MSG_RECV_ACCOUNT_FLAGS_B       = 564,
    CH_MSG_RECV_ACHIEVEMENT_POINTS    = 566,
    CH_MSG_RECV_ACCOUNT_CURRENCIES    = 609,
};

enum : uint32_t {
    // The words of the replacing bit-set lists.
    CH_MSG_HINT_RECORD_WORDS_MAX = 254,
    CH_MSG_ACCOUNT_FLAGS_B_WORDS_MAX = 255,
    CH_MSG_BIOGRAPHY_ANSWERS_MAX = 32,
};

namespace CharClient {

template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CONTROLLED_PLAYER>
using TChMsgAccount = TChMsgRecv<Fields, Id, EMsgFamily::ACCOUNT, Target>;

template <uint32_t Max>
struct TChMsgAccountWords {
    std::vector<ChMsgVarintItem> words;  // at most Max
    template <class V> void Visit(V& v) { v.List(words, Max); }
    bool operator==(const TChMsgAccountWords&) const = default;
};
struct ChMsgAccountCurrenciesFields {
    uint64_t glory = 0;
    uint64_t currency2 = 0;
    template <class V> void Visit(V& v) { v.Qword(glory), v.Qword(currency2); }
    bool operator==(const ChMsgAccountCurrenciesFields&) const = default;
};
struct ChMsgBiographyFields {
    std::vector<ChMsgByte> answers;  // answer ids, at most CH_MSG_BIOGRAPHY_ANSWERS_MAX
    template <class V> void Visit(V& v) { v.List(answers, CH_MSG_BIOGRAPHY_ANSWERS_MAX); }
    bool operator==(const ChMsgBiographyFields&) const = default;
};
struct ChMsgAchievementDoneFields {
    uint32_t achievementId = 0;
    uint8_t doneCountLess1 = 0;
    template <class V> void Visit(V& v) { v.Varint(achievementId), v.Byte(doneCountLess1); }
    bool operator==(const ChMsgAchievementDoneFields&) const = default;
};
struct ChMsgAchievementPointsFields {
    uint32_t playerId = 0;
    uint32_t points[3] = {};
    template <class V> void Visit(V& v) {
        v.Player(playerId), v.Varint(points[0]), v.Varint(points[1]), v.Varint(points[2]);
    }
    bool operator==(const ChMsgAchievementPointsFields&) const = default;
};

using ChMsgAccountBankTabs = TChMsgAccount<ChMsgByte, CH_MSG_RECV_ACCOUNT_BANK_TABS>;
using ChMsgAccountWallet = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_ACCOUNT_WALLET>;
using ChMsgAccountValue = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_ACCOUNT_VALUE>;
using ChMsgAccountCurrencies = TChMsgAccount<ChMsgAccountCurrenciesFields, CH_MSG_RECV_ACCOUNT_CURRENCIES>;
using ChMsgAccountMegaphone = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_ACCOUNT_MEGAPHONE>;
// The done hints and the player's bit arrays are skipped quietly without a
// controlled player.
using ChMsgHintDone = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_HINT_DONE, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgHintRecord = TChMsgAccount<TChMsgAccountWords<CH_MSG_HINT_RECORD_WORDS_MAX>, CH_MSG_RECV_HINT_RECORD,
                                      EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgHintRecordClear =
    TChMsgAccount<ChMsgNoFields, CH_MSG_RECV_HINT_RECORD_CLEAR, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgAccountFlagB = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_ACCOUNT_FLAG_B>;
using ChMsgAccountFlagsB =
    TChMsgAccount<TChMsgAccountWords<CH_MSG_ACCOUNT_FLAGS_B_WORDS_MAX>, CH_MSG_RECV_ACCOUNT_FLAGS_B>;
using ChMsgPlayerBitClear =
    TChMsgAccount<ChMsgWordFields, CH_MSG_RECV_PLAYER_BIT_CLEAR, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgPlayerBitSet =
    TChMsgAccount<ChMsgWordFields, CH_MSG_RECV_PLAYER_BIT_SET, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgBiography = TChMsgAccount<ChMsgBiographyFields, CH_MSG_RECV_BIOGRAPHY, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgAchievementDone = TChMsgAccount<ChMsgAchievementDoneFields, CH_MSG_RECV_ACHIEVEMENT_DONE>;
using ChMsgAchievementPoints =
    TChMsgAccount<ChMsgAchievementPointsFields, CH_MSG_RECV_ACHIEVEMENT_POINTS, EMsgTarget::PLAYER>;
using ChMsgAchievementEvent = TChMsgAccount<ChMsgVarintFields, CH_MSG_RECV_ACHIEVEMENT_EVENT>;

using ChMsgAccountVariant =
    std::variant<ChMsgAccountBankTabs, ChMsgAccountWallet, ChMsgAccountValue, ChMsgAccountCurrencies,
                 ChMsgAccountMegaphone, ChMsgHintDone, ChMsgHintRecord, ChMsgHintRecordClear, ChMsgAccountFlagB,
                 ChMsgAccountFlagsB, ChMsgPlayerBitClear, ChMsgPlayerBitSet, ChMsgBiography, ChMsgAchievementDone,
                 ChMsgAchievementPoints, ChMsgAchievementEvent>;
// The family as the receiver takes it (declared ahead in ChCliMsg.h).
struct ChMsgAccountFamily : ChMsgAccountVariant {
    using ChMsgAccountVariant::ChMsgAccountVariant;
};

// Applies a decoded, checked message (ChCliMsgHandleAccount.cpp).
class CContext;
void MsgHandleAccount(CContext* context, const ChMsgAccountFamily& msg);

}  // namespace CharClient
