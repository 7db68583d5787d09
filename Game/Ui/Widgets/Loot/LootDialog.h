#pragma once
// The loot window, dialog 28: the page of a dialog frame that lists what a
// lootable offers - a header by the lootable's loot type, then in a
// scrolling list the coins row and one row per item in the lootable's
// order, the player's share first and a separator before the items of
// other players. The window is as high as the coins row and the first
// items up to four rows; the rest scrolls. It follows the loot client: a
// new item rebuilds the list, a new looting start shows the new lootable
// (letting the old one go), and the window closes when the lootable goes,
// looting stops or another player takes over; closing disables every row
// first and lets the lootable go, which stops looting. Created by the
// dialog manager (LootDialogProc) with the lootable as create parameter.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <cstdint>

namespace Ui::Loot {

// The page's width, and the most rows it shows without scrolling.
inline constexpr float LOOT_DIALOG_WIDTH = 200;
inline constexpr uint32_t LOOT_DIALOG_ROWS_SHOWN = 4;

class CDialogPageFrame final : public TCtlInstance<CDialogPageFrame>,
                               public LootClient::IContextNotify,
                               public CDialogBase {
public:
    enum : uint32_t {
        FLAG_LISTENING = 1u << 0,
    };

    CDialogPageFrame();
    ~CDialogPageFrame();

    void OnCreate(const void* lootable);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // LootClient::IContextNotify
    void OnLootableRemoved(LootClient::ILootable* lootable) override;
    void OnLootItemAdded(LootClient::ILootable* lootable, uint32_t itemId, uint32_t playerId) override;
    void OnLootingStarted(LootClient::ILootable* lootable) override;
    void OnLootingStopped(LootClient::ILootable* lootable) override;
    void OnLootableOwnerChanged(LootClient::ILootable* lootable, uint32_t ownerPlayerId) override;
    // Every lootable goes: the shown one is forgotten as when it is removed.
    void OnLootReset() override;

    LootClient::ILootable* GetLootable() const { return m_lootable; }
    // The frame list of the rows; 0 before it exists.
    uint32_t GetList() const;
    float GetRowsHeight() const { return m_rowsHeight; }

private:
    void SetHeader();
    void Rebuild();
    void Measure();
    void AddRow(uint32_t childCode, FFrameProc proc, uint32_t itemId, uint32_t ownerPlayerId);
    void Close();
    void ForgetLootable();
    float RowHeight(uint32_t childCode) const;

    uint32_t m_flags = 0;
    LootClient::ILootable* m_lootable = nullptr;
    uint32_t m_nextRowCode = 3;
    float m_rowsHeight = 0;
};

// The header text of a loot type; false (with a Warning line) for a type
// outside 0..5, which has none.
bool LootDialogHeaderText(uint32_t lootType, uint32_t* textId);

}  // namespace Ui::Loot

void LootDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
