#pragma once
// One cell of a skill grid (Ui::Skills::CSkillFrame): the skill's icon with
// its tool tip, the equipped highlight while the skill sits in the
// controlled character's skill bar, and while the skill is locked an
// overlay (Ui::Skills::CSkillLockedFrame) with its price in skill points
// (Ui::Skills::CSkillBuyButton). Buying takes two clicks: the first arms
// the confirmation (only when the points suffice; otherwise the chat says
// so), the second sends the purchase; moving the cursor away disarms it.
// Skills under their slot's level requirement show only the lock image and
// explain the level in their tool tip. Weapon skills are unlocked by use:
// their icon shows the unlock progress and they never get an overlay. An
// entry of another weapon combination than its grid's carries a weapon
// label (a tray entry). The entry follows the skill manager's unlocks and
// the skill bar's changes itself. Grids create entries with SkillFrameProc
// (style 0xB0) and set them once through Ui::Skills::ISkillFrame.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace Ui::Skills {

enum : uint32_t {
    SKILL_FRAME_CHILD_OVERLAY = 0,
    SKILL_FRAME_CHILD_ICON = 1,
    SKILL_FRAME_CHILD_WEAPON_LABEL = 2,
    SKILL_FRAME_CHILD_TOOL_TIP = 3,
    SKILL_LOCKED_CHILD_BUTTON = 0,
    SKILL_LOCKED_CHILD_HINT = 1,
    SKILL_LOCKED_CHILD_TOOL_TIP = 2,
    SKILL_BUY_CHILD_CONFIRM = 0,
    SKILL_BUY_CHILD_COST = 1,
    SKILL_BUY_CHILD_IMAGE = 2,

    SKILL_FRAME_FLAG_EQUIPPED = 0x01,
    SKILL_FRAME_FLAG_UNLOCKED = 0x02,
    SKILL_FRAME_FLAG_TRAY = 0x04,
    SKILL_FRAME_FLAG_TRAIT = 0x08,
    SKILL_FRAME_FLAG_WEAPON_SLOT = 0x10,

    SKILL_FRAME_STYLE = 0xB0,
    // No weapon type: Content::ITEM_WEAPON_TYPES.
    SKILL_FRAME_NO_WEAPON = 23,

    SKILL_FRAME_TEXT_HINT = 56055,
    SKILL_FRAME_TEXT_CONFIRM = 60721,
    SKILL_FRAME_TEXT_NUMBER = 49780,
    SKILL_FRAME_TEXT_TOO_FEW_POINTS = 61132,
    SKILL_FRAME_TEXT_LEVEL = 169115,
    SKILL_FRAME_TEXT_WEAPON = 69376,
    SKILL_FRAME_ART_TRAY = 157175,
    SKILL_FRAME_ART_HOVER = 157177,
    SKILL_FRAME_ART_CONFIRMING = 157179,
    SKILL_FRAME_ART_POINT = 157173,
    SKILL_FRAME_ART_LEVEL_TOO_LOW = 157172,
    // The chat line of too few points: channel and display type.
    SKILL_FRAME_CHAT_CHANNEL = 4,
    SKILL_FRAME_CHAT_KIND = 6,
};

inline constexpr uint32_t SKILL_BUY_COLOR_AFFORDABLE = 0xFF00C1C7;
inline constexpr uint32_t SKILL_BUY_COLOR_TOO_DEAR = 0xFFC03030;
inline constexpr uint32_t SKILL_BUY_COLOR_HOVER = 0xFFFFFFFF;
inline constexpr float SKILL_FRAME_CELL = 60;

class ISkillFrame {
public:
    // Marks an entry of another weapon combination (once; asserted).
    virtual void SetThiefTray() = 0;
    virtual bool IsThiefTray() const = 0;
    virtual void SetEquipped(bool equipped) = 0;
    // Once per entry (asserted); weaponType SKILL_FRAME_NO_WEAPON for none.
    virtual void SetSkill(const Content::ISkillDef* skillDef, uint32_t skillbarSlot, uint32_t weaponType,
                          uint32_t cost) = 0;
    virtual void SetTrait(const Content::ITraitDef* traitDef, uint32_t cost) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetWeaponType() const = 0;

protected:
    ~ISkillFrame() = default;
};

// The entry as its overlay knows it.
class ISkillLockedFrameNotify {
public:
    // The skill, or a trait entry's buff skill.
    virtual const Content::ISkillDef* GetSkillDef() const = 0;
    virtual uint32_t GetSkillbarSlot() const = 0;

protected:
    ~ISkillLockedFrameNotify() = default;
};

class ISkillLockedFrame {
public:
    using Notify = ISkillLockedFrameNotify;
    // A cost of 0 leaves the button without a price.
    virtual void SetCost(uint32_t cost) = 0;
    virtual bool IsConfirming() const = 0;

protected:
    ~ISkillLockedFrame() = default;
};

// The overlay as its button knows it.
class ISkillBuyButtonNotify {
public:
    // The controlled character is below the level its slot needs.
    virtual bool IsLevelTooLow() const = 0;
    virtual bool IsConfirming() const = 0;
    virtual bool IsPressed() const = 0;

protected:
    ~ISkillBuyButtonNotify() = default;
};

class ISkillBuyButton {
public:
    using Notify = ISkillBuyButtonNotify;
    // The controlled player's unspent skill points reach the cost.
    virtual bool CanAfford() const = 0;
    virtual void SetCost(uint32_t cost) = 0;
    virtual void Invalidate() = 0;
    // Shows the confirm text or the price, as the overlay's state asks.
    virtual void Refresh() = 0;
    virtual uint32_t GetCost() const = 0;

protected:
    ~ISkillBuyButton() = default;
};

}  // namespace Ui::Skills

void SkillFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
