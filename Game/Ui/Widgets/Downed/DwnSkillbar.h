#pragma once
// The downed skill bar (the downed manager's child 5): four skill-bar slot
// frames (Game/Ui/Widgets/Skillbar/SkillbarSlot.h) on their backdrop, for
// the skill-bar slots 5 to 8 the downed state uses. Parents create it with
// DownedSkillbarProc, style DOWNED_STYLE, no layer and a
// DownedCreateRecord naming the character (control message 73 with a
// CCharacter* binds another); control message 72 changes nothing. It
// publishes anchor point 4, the centre of its first slot, usable while the
// bar is enabled; a disabled bar disables its slots. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Ui::Downed {

enum : uint32_t {
    DOWNED_SKILLBAR_SLOTS = 4,
    // The skill-bar slot of the first position; the others follow.
    DOWNED_SKILLBAR_FIRST_SLOT = 5,
    // The slots' frame style (0x400 added in the spirit walk's profession
    // state, which the profession does not tell yet).
    DOWNED_SKILLBAR_SLOT_STYLE = 0x110,
    DOWNED_SKILLBAR_ANCHOR_POINT = 4,
    // 512 x 128; its part DOWNED_SKILLBAR_IN_ART fills the frame.
    DOWNED_ART_SKILLBAR_BACKGROUND = 159116,
};
inline constexpr Vec2 DOWNED_SKILLBAR_ART = {512, 128};
inline constexpr FrameRect DOWNED_SKILLBAR_IN_ART = {89, 31, 371, 107};
inline constexpr Vec2 DOWNED_SKILLBAR_SIZE = {300, 75};

// Slot i's square in a bar of that size: d = min(width / 4, height), along
// the top edge, from x = 0, (width - 4 d) / 3 apart.
FrameRect DownedSkillbarSlotRect(Vec2 size, uint32_t index);

}  // namespace Ui::Downed

void DownedSkillbarProc(const FrameMsgHdr* hdr, void* param, void* out);
