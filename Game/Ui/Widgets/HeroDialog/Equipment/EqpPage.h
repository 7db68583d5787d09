#pragma once
// The equipment page, the hero window's first tab: the character's paper
// doll in the middle, its equipment slots in columns around it, its weapon
// sets, the attribute list at the right and the inventory at the left.
// The page shows the slot columns of the active outfit (armour, town
// clothes, competitive armour) and cross-fades between them when the
// server reports another outfit; the outfit buttons ask for one. The dye
// toggle puts the dye service into dye mode: the inventory gives way to
// the dye panel, the attributes and trinkets fade out and the dye-mode
// slot columns fade in; the page leaves dye mode when it goes.
//
// The page composes widgets of their own modules through EqpPageParts
// (EqpPageGetParts): each part the table lacks is left out of the page.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include <cstdint>

class IComposite;

namespace Ui::Equipment {

// Children by child code.
enum : uint32_t {
    PAGE_CHILD_ATTRIBUTES = 0,
    PAGE_CHILD_OUTFIT_ARMOR = 1,     // asks for outfit 0
    PAGE_CHILD_OUTFIT_TOWN = 2,      // asks for outfit 1
    PAGE_CHILD_DYE_RESTORE = 3,      // the dye restore-mode toggle
    PAGE_CHILD_DYE_REVERT = 4,       // reverts the dye changes
    PAGE_CHILD_SEPARATOR_LOW = 5,
    PAGE_CHILD_SEPARATOR_TOP = 6,
    PAGE_CHILD_SEPARATOR_MID = 7,
    PAGE_CHILD_DYE_PANEL = 8,
    PAGE_CHILD_DYE_MODE = 9,         // the dye-mode toggle
    PAGE_CHILD_PAPER_DOLL = 10,
    PAGE_CHILD_AQUATIC_HEAD = 11,
    PAGE_CHILD_PVP_AQUATIC_HEAD = 12,
    PAGE_CHILD_TRINKETS = 13,
    PAGE_CHILD_PVP_TRINKETS = 14,
    PAGE_CHILD_CLOTHING = 15,
    PAGE_CHILD_DYE_CLOTHING = 16,
    PAGE_CHILD_DYE_ARMOR = 17,
    PAGE_CHILD_DYE_PVP_ARMOR = 18,
    PAGE_CHILD_ARMOR = 19,
    PAGE_CHILD_PVP_ARMOR = 20,
    PAGE_CHILD_GATHERING = 21,
    PAGE_CHILD_TOY = 22,
    PAGE_CHILD_WEAPONS = 23,
    PAGE_CHILD_AQUATIC_WEAPONS = 24,
    PAGE_CHILD_PVP_WEAPONS = 25,
    PAGE_CHILD_PVP_AQUATIC_WEAPONS = 26,
    PAGE_CHILD_INVENTORY = 27,
    PAGE_CHILDREN = 28,
};

enum : uint32_t {
    PAGE_OUTFIT_ARMOR = 0,
    PAGE_OUTFIT_TOWN = 1,
    PAGE_OUTFIT_PVP = 2,
    // Control message: the inventory the page shows (CharClient::CInventory*).
    PAGE_MSG_SET_INVENTORY = 72,
    PAGE_STYLE = 0x10,
    PAGE_STYLE_SLOT_COLUMN_SMALL = 0x130,
    PAGE_STYLE_CHILD = 0x30,
    // The outfit buttons' labels.
    PAGE_TEXT_ARMOR_ENABLED = 47004,
    PAGE_TEXT_ARMOR_DISABLED = 47623,
    PAGE_TEXT_TOWN_SHOWN = 48931,
    PAGE_TEXT_TOWN = 48856,
    PAGE_TEXT_DYE_RESTORE = 46541,
    PAGE_TEXT_DYE_REVERT = 47347,
    PAGE_TEXT_DYE_MODE = 46232,
    PAGE_TEXT_INVENTORY_EMPTY = 46613,
};

// The seconds a cross-fade takes: between outfits, into or out of dye mode.
inline constexpr float PAGE_FADE_OUTFIT_SECONDS = 0.3f;
inline constexpr float PAGE_FADE_DYE_SECONDS = 0.2f;
// The columns' widths and offsets in the page.
inline constexpr float PAGE_RIGHT_COLUMN_WIDTH = 200;
inline constexpr float PAGE_LEFT_COLUMN_WIDTH = 250;
inline constexpr float PAGE_MIDDLE_LEFT = 265;
inline constexpr float PAGE_MIDDLE_RIGHT_MARGIN = 215;
inline constexpr float PAGE_SLOT_COLUMN_WIDTH = 64;

// A value that moves to its target at a speed set so that it arrives in
// the duration, and stops exactly there.
struct CPageFade {
    float duration = 0;
    float value = 0;
    float target = 0;
    float speed = 0;

    void SetTarget(float newTarget);
    // value = target = v, no movement.
    void Jump(float v);
    void Advance(float seconds);
};

// The fades the opacities follow: outfit 1 (b1), outfit 2 (b2), dye mode (d).
struct PageFades {
    float b1;
    float b2;
    float d;
};

// The opacity of a child below PAGE_CHILDREN (1 for one the fades leave alone).
float EqpPageChildOpacity(uint32_t child, const PageFades& fades);

// The outfit buttons' state for the active outfit.
struct PageOutfitButtons {
    bool armorEnabled;
    uint32_t armorText;
    bool townEnabled;
    uint32_t townText;
};
PageOutfitButtons EqpPageOutfitButtons(uint32_t outfit, bool pvpMap);

// The equipment slots of a slot-column child (null and 0 for another child).
const uint32_t* EqpPageColumnSlots(uint32_t child, uint32_t* count);

// The widgets of other modules the page composes; a null entry leaves its
// children out.
struct EqpPageParts {
    // A column of equipment slots, handed its inventory and slots.
    uint32_t (*createSlotColumn)(uint32_t parent, uint32_t style, uint32_t childCode);
    void (*setSlotColumn)(uint32_t column, CharClient::CInventory* inventory, const uint32_t* equipSlots,
                          uint32_t count);
    uint32_t (*createWeaponSets)(uint32_t parent, uint32_t style, uint32_t childCode);
    uint32_t (*createAquaticWeaponSets)(uint32_t parent, uint32_t style, uint32_t childCode);
    void (*setWeaponSets)(uint32_t frame, CharClient::CInventory* inventory);
    uint32_t (*createPaperDoll)(uint32_t parent, uint32_t childCode, CharClient::CCharacter* character);
    void (*setPaperDoll)(uint32_t frame, CharClient::CCharacter* character);
    IComposite* (*paperDollComposite)();
    uint32_t (*createAttributes)(uint32_t parent, uint32_t style, uint32_t childCode);
    // The dye panel host (the inset view's content) and the toggle button.
    FFrameProc dyePanelProc;
    FFrameProc dyeToggleProc;
    IDyeManager* (*dyeManager)();
};

// The parts the page uses; tests give their own (null restores the game's).
const EqpPageParts& EqpPageGetParts();
void EqpPageSetParts(const EqpPageParts* parts);

class IPageFrame {
protected:
    ~IPageFrame() = default;
};

class CPageFrame final : public TFrame<CPageFrame, IPageFrame>,
                         public CharClient::IPlayerNotify,
                         public CharClient::IInventoryNotify,
                         public IDyeManagerNotify,
                         public IDyeLayoutNotify,
                         public Dye::IToggleBtnNotify {
public:
    CPageFrame();
    ~CPageFrame();

    CharClient::CInventory* GetInventory() const { return m_inventory; }
    const CPageFade& GetFade(uint32_t fade) const { return m_fades[fade]; }

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    // CharClient::IInventoryNotify
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    void OnOutfitChanged(CharClient::CCharacter* owner, uint32_t oldOutfit) override;
    // IDyeManagerNotify
    void OnCharacterAttached() override;
    void OnCharacterDetached() override;
    void OnRemoveModeBegin() override;
    void OnRemoveModeEnd() override;
    void OnDyeManagerShutdown() override;
    // IDyeLayoutNotify
    void OnLayoutReverted() override;
    void OnLayoutCommitted() override;
    void OnLayoutChanged() override;
    void OnLayoutShutdown() override;
    // Dye::IToggleBtnNotify: the restore-mode toggle.
    void OnToggle(Dye::EToggleBtnState state) override;

    enum : uint32_t { FADE_TOWN, FADE_PVP, FADE_DYE, FADES };

private:
    void CreateChildren();
    void SetInventory(CharClient::CInventory* inventory);
    void SetOutfitTargets(uint32_t outfit);
    void RefreshOutfitButtons();
    void ApplyOpacities();
    void EnableRevert(bool enabled);
    void UnsubscribeDye();

    CharClient::CInventory* m_inventory = nullptr;
    CharClient::IPlayer* m_player = nullptr;
    IDyeManager* m_dyeManager = nullptr;
    bool m_layoutRegistered = false;
    CPageFade m_fades[FADES] = {
        {PAGE_FADE_OUTFIT_SECONDS}, {PAGE_FADE_OUTFIT_SECONDS}, {PAGE_FADE_DYE_SECONDS}};
};

}  // namespace Ui::Equipment

void EqpPageProc(const FrameMsgHdr* hdr, void* param, void* out);
