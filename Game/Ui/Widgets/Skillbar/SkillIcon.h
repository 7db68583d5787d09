#pragma once
// The skill icon: the square picture of one skill with every state a skill
// shows on top of it (the recharge sweep and its colour blend, the shade
// of a skill short of energy, hover and press highlights, the activation
// animation, locks and the left-to-right unlock wipe, the warrior's
// adrenaline fill, the key or game-pad glyph and the ground-target marker).
// It draws and animates only: its owner computes every state and pushes it
// in through ISkillImage each time something changes.
//
// Owners create it as a child with SkillImageProc, style
// SKILL_IMAGE_STYLE (0xB0) and their ISkillImageNotify as the create
// parameter, and reach it with CtlInstanceFromFrame<Ui::ISkillImage>.
// All art is 128 x 128 artwork whose square 16..112 covers the frame.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}


namespace Ui {

// Told by the icon on every advance of a running flip whose value is at or
// above 0: the owner may show its new skill from the first call on.
class ISkillImageNotify {
public:
    virtual void OnSkillImageFlipped() = 0;

protected:
    ~ISkillImageNotify() = default;
};

// Every setter only stores; the next paint shows it.
class ISkillImage {
public:
    using Notify = ISkillImageNotify;

    virtual void SetBorderKind(uint32_t kind) = 0;  // 0, 1 or 2
    virtual void SetEnergyNeeded(bool needed) = 0;
    // true starts the flip from -1; false ends it at its target.
    virtual void PlayFlip(bool play) = 0;
    virtual void SetInputIcon(uint32_t inputIcon) = 0;
    virtual void SetHovering(bool hovering) = 0;
    virtual void SetPressed(bool pressed) = 0;
    virtual void SetSelectable(bool selectable) = 0;
    virtual void SetHighlighted(bool highlighted) = 0;
    virtual void SetOutOfRange(bool outOfRange) = 0;
    virtual void SetPressShrink(bool shrink) = 0;
    // Picks the sweep colour of the rate and blends to it when it changes.
    virtual void SetRecharge(bool active, float progress, float rate) = 0;
    // A change of the pair removes the attention animation child 1.
    virtual void SetSkill(const Content::ISkillDef* skillDef, bool variant) = 0;
    virtual void SetActivating(bool activating) = 0;
    virtual void SetEquipped(bool equipped) = 0;
    virtual void SetLocked(bool locked) = 0;
    // 0..1 (asserted; outside it nothing changes); answers whether the
    // unlock wipe shows (0 < ratio < 1).
    virtual bool SetUnlockRatio(float unlockRatio) = 0;
    // Clearing a set lock starts the attention animation as child 0.
    virtual void SetSlotLocked(bool locked) = 0;
    virtual void SetWarriorStage(uint32_t stage) = 0;  // 0..3

    // What the owner pushed, for owners and tests.
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetBorderKind() const = 0;
    virtual uint32_t GetInputIcon() const = 0;
    virtual uint32_t GetWarriorStage() const = 0;
    virtual const Content::ISkillDef* GetSkill() const = 0;
    // The sweep colour shown now (the blend of its two colours).
    virtual uint32_t GetSweepColor() const = 0;
    virtual float GetRechargeProgress() const = 0;
    virtual float GetUnlockRatio() const = 0;
    virtual float GetFlipValue() const = 0;

protected:
    ~ISkillImage() = default;
};

}  // namespace Ui

enum : uint32_t {
    SKILL_IMAGE_STYLE = 0xB0,
    SKILL_IMAGE_CHILD_ATTENTION = 0,
    SKILL_IMAGE_CHILD_ATTENTION_SKILL = 1,

    // The state bits.
    SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED = 0x1,
    SKILL_IMAGE_FLAG_INPUT_IS_HOVERING = 0x2,
    SKILL_IMAGE_FLAG_INPUT_IS_PRESSED = 0x4,
    SKILL_IMAGE_FLAG_SLOT_IS_SELECTABLE = 0x8,
    SKILL_IMAGE_FLAG_IS_HIGHLIGHTED = 0x10,
    SKILL_IMAGE_FLAG_TARGET_IS_OUT_OF_RANGE = 0x20,
    SKILL_IMAGE_FLAG_PRESS_SHRINKS = 0x40,
    SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE = 0x80,
    SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE = 0x100,
    SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING = 0x200,
    SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED = 0x400,
    SKILL_IMAGE_FLAG_SKILL_IS_LOCKED = 0x800,
    SKILL_IMAGE_FLAG_SKILL_IS_UNLOCKING = 0x1000,
    SKILL_IMAGE_FLAG_SLOT_IS_LOCKED = 0x2000,
    SKILL_IMAGE_FLAG_SKILL_VARIANT = 0x4000,

    // Input icons: the type icons of ground-targeted skills and of skills
    // with a flagged animation step (normal, energy needed, recharging),
    // the digits 0..9, F1..F4, a key without a glyph, the game-pad buttons.
    SKILL_IMAGE_INPUT_ICON_NONE = 0,
    SKILL_IMAGE_INPUT_ICON_GROUND = 1,
    SKILL_IMAGE_INPUT_ICON_GROUND_ENERGY = 2,
    SKILL_IMAGE_INPUT_ICON_GROUND_RECHARGE = 3,
    SKILL_IMAGE_INPUT_ICON_STEP = 4,
    SKILL_IMAGE_INPUT_ICON_STEP_ENERGY = 5,
    SKILL_IMAGE_INPUT_ICON_STEP_RECHARGE = 6,
    SKILL_IMAGE_INPUT_ICON_DIGIT_0 = 7,
    SKILL_IMAGE_INPUT_ICON_F1 = 17,
    SKILL_IMAGE_INPUT_ICON_NO_GLYPH = 21,
    SKILL_IMAGE_INPUT_ICON_GAMEPAD_FIRST = 22,
    SKILL_IMAGE_INPUT_ICON_LAST = 26,

    // The art (archive file ids), 128 x 128 unless noted.
    SKILL_IMAGE_ART_GROUND_MARKER = 157133,
    SKILL_IMAGE_ART_INPUT_ATLAS = 157137,  // 256 x 128, cells of 32 x 32
    SKILL_IMAGE_ART_EQUIPPED = 157143,
    SKILL_IMAGE_ART_UNLOCKED = 157144,
    SKILL_IMAGE_ART_HIGHLIGHT = 157145,
    SKILL_IMAGE_ART_LOCK = 157146,
    SKILL_IMAGE_ART_BORDER_AUTO = 157150,
    SKILL_IMAGE_ART_BORDER_AUTO_GROUND = 157151,
    SKILL_IMAGE_ART_BORDER = 157152,
    SKILL_IMAGE_ART_DEFAULT_ICON = 157154,
    SKILL_IMAGE_ART_HOVER = 157155,
    SKILL_IMAGE_ART_ICON_MASK = 157156,
    SKILL_IMAGE_ART_ENERGY = 157158,
    SKILL_IMAGE_ART_SWEEP = 157159,
    SKILL_IMAGE_ART_SWEEP_RAMP = 157160,
    SKILL_IMAGE_ART_ACTIVATION_ATLAS = 157161,  // 256 x 128, cells of 64 x 64
    SKILL_IMAGE_ART_PRESSED = 157162,
    SKILL_IMAGE_ART_READY = 157164,
    SKILL_IMAGE_ART_LOCKED = 157170,
    SKILL_IMAGE_ART_SLOT_LOCKED = 156823,
    SKILL_IMAGE_ART_ADRENALINE_FILL_1 = 156451,  // to 156453
    SKILL_IMAGE_ART_ADRENALINE_GLOW_1 = 156454,  // to 156456

    // The sweep's colours by recharge rate: normal, slowed, hastened.
    SKILL_IMAGE_SWEEP_COLOR_NORMAL = 0xFF0D0D0D,
    SKILL_IMAGE_SWEEP_COLOR_SLOW = 0xFFBCF4F1,
    SKILL_IMAGE_SWEEP_COLOR_FAST = 0xFF3AA105,
    // The key glyph's colours: slot locked, target out of range.
    SKILL_IMAGE_GLYPH_COLOR_LOCKED = 0x80FFFFFF,
    SKILL_IMAGE_GLYPH_COLOR_OUT_OF_RANGE = 0xFFC03030,
    SKILL_IMAGE_WARRIOR_STAGES = 3,
};

inline constexpr Vec2 SKILL_IMAGE_ART = {128, 128};
inline constexpr FrameRect SKILL_IMAGE_IN_ART = {16, 16, 112, 112};
inline constexpr float SKILL_IMAGE_NATIVE_SIDE = 96;
// The colour blend's speed (a whole blend in 0.25 s).
inline constexpr float SKILL_IMAGE_BLEND_PER_SECOND = 4;
inline constexpr float SKILL_IMAGE_FLIP_SMOOTH_TIME = 0.2f;
inline constexpr float SKILL_IMAGE_PRESS_INSET = 4;

// One quad of the icon's picture: up to two art files (a named file, the
// skill's own icon, stands in for the first when given), the shader, the
// texture rectangle of each file, the colour and the shader parameters.
struct SkillImageQuad {
    uint32_t layer;
    uint32_t file[2];
    const char16_t* namedFile;
    uint32_t shader;
    Vec2 artSize;
    FrameRect rect;
    FrameRect uv[2];
    uint32_t color;
    Vec4 params;
};
inline constexpr uint32_t SKILL_IMAGE_MAX_QUADS = 12;

struct SkillImagePicture {
    SkillImageQuad quads[SKILL_IMAGE_MAX_QUADS];
    uint32_t count;
};

// The sweep colour of a recharge rate: below 1 slowed, above 1 hastened.
uint32_t SkillImageSweepColorForRate(float rate);
// The input-icon atlas cell of an input icon 1..26; anything else asserts
// and answers cell 18 (the key without a glyph).
uint32_t SkillImageInputIconCell(uint32_t inputIcon);
// The key glyph of a skill-bar slot: the game-pad button with
// GamepadUiShown, else the first key bound to the slot's control code
// that has a glyph (a digit or F1..F4), else the no-glyph icon.
uint32_t SkillImageGetInputIcon(uint32_t skillbarSlot);
// The glyph of an OS key code: the digits and F1..F4; 0 for another key.
uint32_t SkillImageInputIconOfKey(uint32_t osKey);
// The control code of a skill-bar slot's key; 0 (asserted) for a slot
// without one.
uint32_t SkillImageSlotControlCode(uint32_t skillbarSlot);
// Draws one input icon into another frame's content at the input-icon
// place of the art rectangle.
void SkillImageDrawInputIcon(uint32_t color, const FrameRect& artRect, uint32_t frameId, uint32_t inputIcon,
                             uint32_t layer);
// Whether the skill is an ability whose animation for the variant (looked
// up as the skill orders do; a missing one is logged there) has a step
// flagged 0x10.
bool SkillImageNeedsTypeIcon(const Content::ISkillDef* skillDef, bool variant);
// The rectangle the whole artwork covers when its 16..112 square lies on
// the frame's rectangle.
FrameRect SkillImageArtRect(const FrameRect& frameRect);

// The quads the icon of the frame draws over frameRect at the clock's
// timeMs (the adrenaline glow's pulse), layer by layer; none for a frame
// that is not an icon.
void SkillImageBuildPicture(uint32_t frameId, const FrameRect& frameRect, uint32_t timeMs, SkillImagePicture* picture);

void SkillImageProc(const FrameMsgHdr* hdr, void* param, void* out);
