#pragma once
// The broken-equipment overlay of the combat HUD: a 24 x 24 icon shown
// while any worn piece of the controlled character (equip slots 0 to 6) is
// damaged or broken, painted with the broken art when anything is broken,
// else with the damaged art. Hovering shows a tool tip with a paper-doll
// figure coloured by each piece's state and two texts; a click opens the
// hero window. A piece becoming damaged or broken writes a chat line. The
// HUD creates it as its child HUD_CHILD_BROKEN_EQUIPMENT
// (EqpBrokenOverlayProc, no create parameter: the controlled character at
// creation and the chat context). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
class IInventory;
}  // namespace CharClient
namespace ChatClient {
class IContext;
}

// A worn item's state of wear (what the item's bind state reports); an
// empty slot counts as EQP_WEAR_EMPTY in the paper doll.
enum EEqpWear : uint32_t {
    EQP_WEAR_INTACT = 0,
    EQP_WEAR_DAMAGED = 1,
    EQP_WEAR_BROKEN = 2,
    EQP_WEAR_EMPTY = 3,
};

enum : uint32_t {
    // The equip slots watched: 0 to EQP_BROKEN_WATCHED_SLOTS - 1.
    EQP_BROKEN_WATCHED_SLOTS = 7,
    EQP_BROKEN_CHILD_TOOL_TIP = 0,
    EQP_BROKEN_CHILD_ATTENTION = 1,
    EQP_BROKEN_MOUSE_FLAGS = 0x11,
    // The chat channel of the announcements.
    EQP_BROKEN_CHAT_CHANNEL = 7,
    // Art (archive file ids): the icon in its two looks, the figure's
    // 256 x 128 sheet.
    EQP_BROKEN_ART_BROKEN = 0x7C20,
    EQP_BROKEN_ART_DAMAGED = 0x7C21,
    EQP_BROKEN_ART_DOLL_SHEET = 0x7C22,
    // Texts: the tool tip's title and body with anything broken, else with
    // something damaged; the chat lines (the item's name as parameter 13).
    EQP_BROKEN_TEXT_TITLE_BROKEN = 45432,
    EQP_BROKEN_TEXT_TITLE_DAMAGED = 45058,
    EQP_BROKEN_TEXT_BODY_BROKEN = 45469,
    EQP_BROKEN_TEXT_BODY_DAMAGED = 45307,
    EQP_BROKEN_TEXT_CHAT_DAMAGED = 49632,
    EQP_BROKEN_TEXT_CHAT_BROKEN = 49544,
};

inline constexpr float EQP_BROKEN_SIDE = 24;
// The tool tip's figure: natural size, its scale in the tool tip, the gap
// to the texts.
inline constexpr Vec2 EQP_BROKEN_DOLL_SIZE = {130, 260};
inline constexpr float EQP_BROKEN_DOLL_TIP_SCALE = 0.6f;
inline constexpr float EQP_BROKEN_TIP_GAP = 5;

// The figure's colours (red, green, blue, alpha) by EEqpWear.
struct EqpWearColor {
    uint8_t r, g, b, a;
};
EqpWearColor EqpBrokenWearColor(uint32_t wear);

// What the overlay shows of an inventory's watched slots; both false for
// a null inventory.
struct EqpBrokenSummary {
    bool anyBroken;
    bool anyDamaged;
};
EqpBrokenSummary EqpBrokenSummarize(const CharClient::IInventory* inventory);
// The wear of the item in an equip slot; EQP_WEAR_EMPTY for an empty slot
// or a null inventory.
uint32_t EqpBrokenSlotWear(const CharClient::IInventory* inventory, uint32_t equipSlot);

// One piece of the figure: its equip slot, its sheet cell's rectangle on
// the 256 x 128 sheet, and where it goes in the figure's 130 x 260 space
// (the left copy of a mirrored piece; the right copy mirrors it about the
// centre line, flipped).
struct EqpBrokenDollPiece {
    uint32_t equipSlot;
    Vec2 cellOrigin;
    Vec2 cellSize;
    Vec2 position;
    bool mirrored;
};
inline constexpr uint32_t EQP_BROKEN_DOLL_PIECES = 6;
extern const EqpBrokenDollPiece EQP_BROKEN_DOLL_TABLE[EQP_BROKEN_DOLL_PIECES];

// The overlay's optional create record (null: the chat context).
struct EqpBrokenOverlayCreateRecord {
    ChatClient::IContext* chat;
};

void EqpBrokenOverlayProc(const FrameMsgHdr* hdr, void* param, void* out);
// The tool tip's content and its figure (each follows the controlled
// character's inventory).
void EqpBrokenTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);
void EqpBrokenDollProc(const FrameMsgHdr* hdr, void* param, void* out);
