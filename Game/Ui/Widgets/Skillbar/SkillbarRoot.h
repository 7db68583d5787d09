#pragma once
// The skill-bar root: the row of skill-bar slot frames in the middle of the
// combat display, the weapon skills (key indices 0..4, skill-bar slots
// 5..9) and the heal, utility and elite skills (key indices 5..9, slots
// 0..4), each group drawn on a frame tinted in its colour, 11 pixels apart.
// A main-hand weapon that is also the off-hand one (or two empty hands)
// merges the weapon skills into one group; the root follows the
// character's inventory for that.
//
// Parents create it with SkillbarRootProc, no create parameter (style 0x80
// asserts) and a style that chooses the half: 0x100 the weapon half (which
// also holds the vizudovo virtue display as child 0), 0x200 the utility
// half, neither or both the whole row. Key index i's slot is child i + 1.
// Control message 72 binds the character (the pointer itself, null for
// none); the root passes it to its slots and the virtue display. Without a
// character the root draws its group frames and waits. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    SKILLBAR_ROOT_MSG_SET_CHARACTER = 72,
    SKILLBAR_ROOT_STYLE_WEAPON_HALF = 0x100,
    SKILLBAR_ROOT_STYLE_UTILITY_HALF = 0x200,
    SKILLBAR_KEY_INDEX_FIRST_UTILITY = 5,
    SKILLBAR_ROOT_CHILD_VIRTUE = 0,
    // The slot of key index i is the root's child i + 1.
    SKILLBAR_ROOT_CHILD_FIRST_SLOT = 1,
    // The group frames' art (archive file ids), by group length.
    SKILLBAR_ROOT_ART_GROUP_1 = 157166,  // 128 x 64
    SKILLBAR_ROOT_ART_GROUP_2 = 157168,  // 128 x 64
    SKILLBAR_ROOT_ART_GROUP_3 = 157167,  // 256 x 64
    SKILLBAR_ROOT_ART_GROUP_5 = 157165,  // 512 x 64
};
inline constexpr float SKILLBAR_ROOT_SLOT_WIDTH = 52;
inline constexpr float SKILLBAR_ROOT_GROUP_GAP = 11;
inline constexpr float SKILLBAR_ROOT_HEIGHT = 74;
// The slots' icon squares fill the row above this height.
inline constexpr float SKILLBAR_ROOT_ICON_BOTTOM = 22;
// The inventory listener's name.
inline constexpr const char* SKILLBAR_ROOT_INVENTORY_LISTENER = "Game\\Ui\\Widgets\\Skillbar\\SbRoot";

namespace Ui::Skillbar {

// The key indices a root shows: first to end (exclusive).
struct SkillbarKeyRange {
    uint32_t first, end;
};
SkillbarKeyRange SkillbarRootKeyRange(uint32_t style);


// The group of a key index: its key indices first to end and its colour
// (0xAARRGGBB). An index outside 0..9 reports "slotIndex" and answers the
// empty group {0, 0, 0}.
struct SkillbarGroup {
    uint32_t first, end;
    uint32_t color;
};
SkillbarGroup SkillbarRootGroupOf(uint32_t keyIndex, bool twoHanded);

// A group frame's art: the file, its artwork size and the part of it that
// covers the group. Another length reports "No valid case for switch
// variable 'size'" and answers false.
struct SkillbarGroupArt {
    uint32_t fileId;
    Vec2 artSize;
    FrameRect subRect;
};
bool SkillbarRootGroupArt(uint32_t length, SkillbarGroupArt* out);

// Where key index i's slot begins, from the row's left edge: 52 per slot
// before it and 11 before every group after the range's first.
float SkillbarRootSlotOffset(SkillbarKeyRange range, bool twoHanded, uint32_t keyIndex);
float SkillbarRootRowWidth(SkillbarKeyRange range, bool twoHanded);
// How far the weapon half alone moves its row right, so that a merged
// weapon group keeps the row's right end in place; 0 for the other styles.
float SkillbarRootRowShift(uint32_t style, bool twoHanded);

// Whether the character's main hand holds the off-hand weapon too (or both
// are empty). No character or inventory: true, without a report.
bool SkillbarRootIsTwoHanded(const CharClient::CCharacter* character);

}  // namespace Ui::Skillbar

void SkillbarRootProc(const FrameMsgHdr* hdr, void* param, void* out);
