#pragma once
// One item row of the loot window: the item's image and name, and for an
// item reserved for another player that player's name below it. A row of
// the player's own share takes a click: it asks the lootable for the item
// and hides itself until the server removes the item (the row goes) or
// marks it again (the row shows again). Create it as an item of the
// page's list (LootEntryItemProc) with a LootEntryParams. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Loot/Cli/LootCliContext.h"

#include <cstdint>

namespace Ui::Loot {

struct LootEntryParams;

class CEntryItemFrame final : public TCtlInstance<CEntryItemFrame>, public LootClient::IContextNotify {
public:
    enum : uint32_t {
        FLAG_FOR_PLAYER = 1u << 0,
    };

    CEntryItemFrame();
    ~CEntryItemFrame();

    void OnCreate(const LootEntryParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // LootClient::IContextNotify
    void OnLootItemRemoved(LootClient::ILootable* lootable, const LootClient::LootItemEntry* entry) override;
    void OnLootItemMarked(LootClient::ILootable* lootable, uint32_t itemId, uint32_t flag) override;

    bool IsForPlayer() const { return (m_flags & FLAG_FOR_PLAYER) != 0; }
    uint32_t GetItemId() const { return m_itemId; }

private:
    void CreateName();
    void CreateOwnerLine();
    void PlayPickupSound() const;
    float ImageSize() const;

    uint32_t m_flags = 0;
    uint32_t m_itemId = 0;
    uint32_t m_ownerPlayerId = 0;
    LootClient::ILootable* m_lootable = nullptr;
    bool m_cursorSet = false;
};

}  // namespace Ui::Loot

void LootEntryItemProc(const FrameMsgHdr* hdr, void* param, void* out);
