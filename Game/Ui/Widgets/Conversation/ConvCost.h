#pragma once
// The conversation window's cost of the current step (the price in coins
// beside the coins the player holds) and the player's karma and coins
// while a conversation deals in karma. The window sets the cost with
// message 72 and binds the karma widget to the controlled character with
// message 72. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    CONV_COST_MSG_SET = 72,     // param const ConvCost*
    CONV_KARMA_MSG_SET = 72,    // param CharClient::CCharacter*
    CONV_COST_CHILD_PLAYER_COINS = 0,
    CONV_COST_CHILD_PRICE = 1,
    CONV_COST_CHILD_FIRST_LABEL = 2,
    CONV_COST_CHILD_SECOND_LABEL = 3,
    CONV_KARMA_CHILD_KARMA = 0,
    CONV_KARMA_CHILD_COINS = 1,
    CONV_KARMA_CHILD_TITLE = 2,
};

struct ConvCost {
    uint32_t amount;
    uint32_t type;  // CONV_COST_*
};

// The tag the karma widget's inventory registration carries.
inline constexpr char CONV_KARMA_INVENTORY_TAG[] = "ConvKarmaAvailable";

void ConvCostProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvKarmaAvailableProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui::Conversation {

class CConversationCostFrame final : public TCtlInstance<CConversationCostFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetCostAmount() const { return m_costAmount; }
    uint32_t GetCostType() const { return m_costType; }

private:
    void Rebuild();

    uint32_t m_costAmount = 0;
    uint32_t m_costType = CONV_COST_NONE;
};

class CConversationKarmaAvailable final : public TCtlInstance<CConversationKarmaAvailable>,
                                          public CharClient::ICoreStatsNotify,
                                          public CharClient::IInventoryNotify {
public:
    CConversationKarmaAvailable() = default;
    ~CConversationKarmaAvailable();
    CConversationKarmaAvailable(const CConversationKarmaAvailable&) = delete;
    CConversationKarmaAvailable& operator=(const CConversationKarmaAvailable&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::ICoreStatsNotify
    void OnKarmaChanged(CharClient::CCharacter* character, uint32_t previousKarma) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    // CharClient::IInventoryNotify
    void OnCoinsChanged(CharClient::CCharacter* owner, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

    const CharClient::ICoreStats* GetCoreStats() const { return m_registeredCoreStats; }
    const CharClient::IInventory* GetInventory() const { return m_registeredInventory; }

private:
    void Register(CharClient::CCharacter* character);
    void Unregister();
    void ShowKarma() const;
    void ShowCoins() const;

    CharClient::ICoreStats* m_registeredCoreStats = nullptr;
    CharClient::IInventory* m_registeredInventory = nullptr;
};

}  // namespace Ui::Conversation
