#pragma once
// The transmutation dialog, dialog 50: the player drops item A and item B
// into two drop areas; under each item its art, stats and upgrade panels
// show what it brings. Clicking a panel picks that part of that item (a
// second click puts it back); the picked panel glides to the middle and
// its rival fades. The result text says whether the combination can be
// made and why not, and the confirm button sends the transmutation with
// the consumable, then closes. A consumable that carries its own look is
// item A itself, and a drop on B then picks its look, B's statistics and
// B's upgrade after half a second. Created by the dialog manager
// (ItemTransmutationDialogProc) with a pointer to the consumable as
// create parameter. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDragTarget.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationParts.h"

#include <cstdint>

namespace Ui {

class IItemTrasmutationDialog {
public:
    virtual ItemClient::CItem* GetItemA() const = 0;
    virtual ItemClient::CItem* GetItemB() const = 0;

protected:
    ~IItemTrasmutationDialog() = default;
};

}  // namespace Ui

namespace Ui::ItemTransmutation {

enum : uint32_t {
    CHILD_DRAG_TARGET_A = 0,
    CHILD_DRAG_TARGET_B = 1,
    CHILD_ITEM_A_ART = 2,
    CHILD_ITEM_A_STATS = 3,
    CHILD_ITEM_A_UPGRADE = 4,
    CHILD_ITEM_B_ART = 5,
    CHILD_ITEM_B_STATS = 6,
    CHILD_ITEM_B_UPGRADE = 7,
    CHILD_RESULT_TEXT = 8,
    CHILD_CONFIRM = 9,
};

enum : uint32_t {
    SELECTION_UNKNOWN = 0,
    SELECTION_A = 1,
    SELECTION_B = 2,
};

// Texts: the title, the confirm button's label and the result's
// placeholder while an item is missing.
enum : uint32_t {
    TRANSMUTATION_TEXT_TITLE = 47814,
    TRANSMUTATION_TEXT_CONFIRM = 47815,
    TRANSMUTATION_TEXT_PLACEHOLDER = 47816,
};

inline constexpr float TRANSMUTATION_SLIDE_TIME = 0.2f;
inline constexpr float TRANSMUTATION_AUTO_SELECT_DELAY = 0.5f;
inline constexpr float TRANSMUTATION_WIDTH = 500;
inline constexpr float TRANSMUTATION_MIN_HEIGHT = 300;
inline constexpr float TRANSMUTATION_GAP = 10;

// One part's pick and its slide: +1 toward A, -1 toward B, 0 none.
struct TransmutationSelection {
    uint32_t which = SELECTION_UNKNOWN;
    MathSmoothDampState slide = {TRANSMUTATION_SLIDE_TIME, 0, 0, 0};
};

class CItemTrasmutationDialog final : public TFrame<CItemTrasmutationDialog, IItemTrasmutationDialog>,
                                      public ItemClient::IItemNotify,
                                      public IDragTargetNotify,
                                      public IPartArtNotify,
                                      public IPartStatsNotify,
                                      public IPartUpgradeNotify,
                                      public CDialogBase {
public:
    CItemTrasmutationDialog();
    ~CItemTrasmutationDialog();

    void OnCreate(ItemClient::CItem* const* consumable);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IItemTrasmutationDialog
    ItemClient::CItem* GetItemA() const override { return m_itemA; }
    ItemClient::CItem* GetItemB() const override { return m_itemB; }

    // IDragTargetNotify
    bool CanAcceptItem(uint32_t childCode, ItemClient::IItem* item) override;
    void OnItemDropped(uint32_t childCode, ItemClient::IItem* item) override;
    // IPartArtNotify, IPartStatsNotify, IPartUpgradeNotify: the panel's
    // child code says which part and which side.
    void OnPartClicked(uint32_t childCode) override;
    // ItemClient::IItemNotify
    void OnItemDestroyed(ItemClient::IItem* item) override;

    const TransmutationSelection& GetSelection(uint32_t part) const { return m_select[part]; }

private:
    enum : uint32_t {
        PART_ART,
        PART_STATS,
        PART_UPGRADE,
        PARTS,
    };

    ItemClient::CItem*& Side(uint32_t which) { return which == SELECTION_A ? m_itemA : m_itemB; }
    void SetItem(uint32_t which, ItemClient::CItem* item);
    void Subscribe(ItemClient::CItem* item, bool subscribe);
    void ClearSelectionsOf(uint32_t which);
    void Select(uint32_t part, uint32_t which);
    void AutoSelect();
    ItemClient::CItem* Resolved(uint32_t part) const;
    ItemClient::CItem* ResolvedUpgrade() const;
    uint32_t Result() const;
    void RefreshResult();
    void Confirm();
    float RowHeight(uint32_t codeA, uint32_t codeB, float width) const;

    ItemClient::CItem* m_transmuteItem = nullptr;
    ItemClient::CItem* m_itemA = nullptr;
    ItemClient::CItem* m_itemB = nullptr;
    TransmutationSelection m_select[PARTS];
    float m_largestHeight = 0;
};

}  // namespace Ui::ItemTransmutation

void ItemTransmutationDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
