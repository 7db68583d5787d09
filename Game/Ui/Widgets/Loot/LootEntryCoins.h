#pragma once
// The coins row of the loot window: a coin icon and a money meter of the
// lootable's coins. A click asks the lootable for them; the row goes once
// the coins are taken. Create it as an item of the page's list
// (LootEntryCoinsProc) with a LootEntryParams whose item id is the amount.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Loot/Cli/LootCliContext.h"

#include <cstdint>

namespace Ui::Loot {

struct LootEntryParams;

class CEntryCoinsFrame final : public TCtlInstance<CEntryCoinsFrame>, public LootClient::IContextNotify {
public:
    CEntryCoinsFrame();
    ~CEntryCoinsFrame();

    void OnCreate(const LootEntryParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // LootClient::IContextNotify: the coins were taken.
    void OnLootableFinished(LootClient::ILootable* lootable) override;

    uint32_t GetCoins() const { return m_coins; }

private:
    uint32_t m_coins = 0;
    LootClient::ILootable* m_lootable = nullptr;
    bool m_cursorSet = false;
};

}  // namespace Ui::Loot

void LootEntryCoinsProc(const FrameMsgHdr* hdr, void* param, void* out);
