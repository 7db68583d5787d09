#pragma once
// The frames of a downed or defeated character that the gameplay scene's
// downed manager shows (GpDownedManager.h): the downed banner, a caption on
// an art strip that wipes in, stays a second and wipes out, then goes; and
// the downed health bar, the character's health as a bar with an icon and
// a caption (downed, or defeated). What the downed frames share lives here
// too: their control messages, styles, create record, art and texts, and
// the bar's drawing, which the necromancer's life-force bar uses as well.
//
// Parents create them with style DOWNED_STYLE (plus the banner's variant
// bits) and no layer: DownedBannerProc without a create parameter,
// DownedHealthBarProc with a DownedCreateRecord naming the character. An
// existing frame takes control message 72 (DOWNED_MSG_SHOW) instead of a
// second creation. Without its character a bar draws nothing and waits.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

struct WipeTransition;

namespace CharClient {
class CCharacter;
}

namespace Ui {
class IWipeTransitionNotify;
}

namespace Ui::Downed {

enum : uint32_t {
    // Control messages: show again (the bars and buttons wipe in again; a
    // skill slot takes its character with it), and the bars' character
    // (written into a CCharacter* the data points at) or the skill bar's
    // binding (a CCharacter* in the data).
    DOWNED_MSG_SHOW = 72,
    DOWNED_MSG_CHARACTER = 73,
    // Styles: every frame's, the banner's spirit-walk variant (and a bar
    // without caption), the banner's variant under water.
    DOWNED_STYLE = 0x10,
    DOWNED_STYLE_SPIRIT_WALK = 0x200,
    DOWNED_STYLE_UNDERWATER = 0x400,
    // The frames' caption child.
    DOWNED_CHILD_CAPTION = 0,
    // Art (docs/ui-downed.md): the bars' background, frame, fills and fill
    // mask, 512 x 128; their icons, 64 x 64; the banner's two strips and
    // its mask, 512 x 128.
    DOWNED_ART_BAR_BACKGROUND = 159100,
    DOWNED_ART_BAR_FRAME = 159101,
    DOWNED_ART_HEALTH_FILL = 159102,
    DOWNED_ART_BAR_FILL_MASK = 159103,
    DOWNED_ART_HEALTH_ICON = 159104,
    DOWNED_ART_LIFE_FORCE_FILL = 159105,
    DOWNED_ART_LIFE_FORCE_ICON = 159106,
    DOWNED_ART_BANNER = 159107,
    DOWNED_ART_BANNER_SPIRIT_WALK = 159108,
    DOWNED_ART_BANNER_MASK = 159109,
    // Texts: the banner's (downed, drowning), the health bar's (downed,
    // drowning, defeated).
    DOWNED_TEXT_BANNER = 290100,
    DOWNED_TEXT_BANNER_UNDERWATER = 290101,
    DOWNED_TEXT_BAR_DOWNED = 290102,
    DOWNED_TEXT_BAR_UNDERWATER = 290103,
    DOWNED_TEXT_BAR_DEFEATED = 290104,
    // The movement state of a character under water.
    DOWNED_MOVEMENT_UNDERWATER = 1,
    // The banner's timer: it wipes out once it has been shown this long.
    DOWNED_BANNER_TIMER = 0,
};

// The art's sizes and the bar's rectangle in it.
inline constexpr Vec2 DOWNED_BAR_ART = {512, 128};
inline constexpr FrameRect DOWNED_BAR_IN_ART = {68, 36, 427, 97};
inline constexpr Vec2 DOWNED_BAR_SIZE = {359, 61};
inline constexpr Vec2 DOWNED_ICON_ART = {64, 64};
inline constexpr FrameRect DOWNED_ICON_IN_ART = {5, 3, 57, 63};
inline constexpr float DOWNED_ICON_X = -20;
inline constexpr Vec2 DOWNED_BANNER_ART = {512, 128};

// The create record of the bars and the skill bar.
struct DownedCreateRecord {
    CharClient::CCharacter* character;
};

// The fill fraction of a meter: current / maximum within 0..1; 0 for a
// maximum of 0 or less, or a value that is not a number.
float DownedFillFraction(float current, float maximum);
// The fill's shader parameters for a fraction: the fill mask's ramp runs
// from 1/16 at the bar's left edge to 15/16 at its right, and the wipe
// shader's soft edge is 1/16 wide, so a fraction of 0 shows nothing and 1
// the whole bar.
Vec4 DownedFillShaderParams(float fraction);
// Draws a bar into the paint rectangle: background (layer 0), frame (1),
// the fill art under the fill mask at the fraction (2), the icon (3).
void DownedBarPaint(uint32_t frameId, const FrameRect& paint, uint32_t fillArt, uint32_t iconArt, float fraction);
// What both bars do with their wipe: set it up wiping in (1 s in, 0.25 s
// out) from nothing; advance it and, once hidden, destroy the frame (true: destroyed);
// answer the control messages: 72 wipes in again, 73 writes the character
// into the CCharacter* the data points at (asserts "character" without
// one); another asserts.
void DownedBarStartWipe(uint32_t frameId, WipeTransition* wipe, IWipeTransitionNotify* notify);
bool DownedBarAdvance(uint32_t frameId, WipeTransition* wipe, const void* advanceMsg);
void DownedBarControl(const FrameMsgHdr& hdr, void* param, WipeTransition* wipe, CharClient::CCharacter* character);
// A bar's opacity for its wipe's tweens: min(in, 1 - out).
float DownedBarOpacity(const WipeTransition& wipe);
// Answers a FRAME_MSG_GET_NATIVE_SIZE with the size.
void DownedAnswerNativeSize(void* nativeSizeMsg, Vec2 size);
// Centres the caption child, if any, in a frame of that size.
void DownedCenterCaption(uint32_t frameId, Vec2 size);
// Makes the caption child with its text style and colour.
uint32_t DownedCreateCaption(uint32_t frameId, int32_t textStyle, uint32_t textId);

}  // namespace Ui::Downed

void DownedBannerProc(const FrameMsgHdr* hdr, void* param, void* out);
void DownedHealthBarProc(const FrameMsgHdr* hdr, void* param, void* out);
