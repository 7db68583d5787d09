#pragma once
// What the loot window's page and rows share: the rows' create record,
// their child codes and looks, the texts, sounds and cursor, and the
// player whose share a row shows. Client context thread only.

#include "Game/Loot/Cli/LootCliContext.h"

#include <cstdint>

namespace Ui::Loot {

// A row's create record: the item id (the coin amount for the coins row),
// the player it is reserved for (0 for the coins row) and the lootable.
struct LootEntryParams {
    uint32_t itemId;
    uint32_t ownerPlayerId;
    LootClient::ILootable* lootable;
};

// The page's children and the codes of the rows in its list.
enum : uint32_t {
    LOOT_CHILD_HEADER = 0,
    LOOT_CHILD_VIEW = 1,
    LOOT_ROW_SEPARATOR = 2,
    LOOT_ROW_FIRST = 3,
};

// A row's children.
enum : uint32_t {
    LOOT_ENTRY_CHILD_IMAGE = 0,
    LOOT_ENTRY_CHILD_NAME = 1,
    LOOT_ENTRY_CHILD_OWNER = 2,
    LOOT_ENTRY_CHILD_TOOL_TIP = 3,
    LOOT_COINS_CHILD_METER = 0,
};

// Loot types run below this; each names its header text.
inline constexpr uint32_t LOOT_TYPES = 6;

// Texts.
enum : uint32_t {
    LOOT_TEXT_TITLE = 47806,
    // Header of loot types 0 and 1, then of types 2 to 5.
    LOOT_TEXT_HEADER_BODY = 61170,
    LOOT_TEXT_HEADER_CHEST = 61171,
    LOOT_TEXT_HEADER_GATHER = 47809,
    LOOT_TEXT_HEADER_REWARD = 47810,
    LOOT_TEXT_HEADER_SALVAGE = 61172,
    // "Reserved for %str1%".
    LOOT_TEXT_OWNER = 61173,
};

// Interface sounds of the pickups.
enum : uint32_t {
    LOOT_SOUND_PICKUP_WEAPON = 41,
    LOOT_SOUND_PICKUP_ITEM = 42,
    LOOT_SOUND_PICKUP_COINS = 43,
};

// Mouse buttons a row takes; the first button acts.
inline constexpr uint32_t LOOT_ROW_MOUSE = 17;
inline constexpr uint32_t LOOT_MOUSE_BUTTON_FIRST = 0;
inline constexpr float LOOT_ROW_INSET = 2;
inline constexpr float LOOT_ROW_MAX_WIDTH = 200;
inline constexpr float LOOT_COINS_ICON = 48;
inline constexpr float LOOT_IMAGE_OWN = 48;
inline constexpr float LOOT_IMAGE_OTHER = 24;
// The row background: plain and under the cursor (ARGB).
inline constexpr uint32_t LOOT_ROW_COLOR = 0x60303840;
inline constexpr uint32_t LOOT_ROW_COLOR_HOVER = 0x90506070;
inline constexpr uint32_t LOOT_COINS_ICON_COLOR = 0xFFE1BF4A;
// The loot cursor's art and hot spot.
inline constexpr uint32_t LOOT_CURSOR_FILE_ID = 156173;
inline constexpr uint32_t LOOT_CURSOR_HOT_X = 8;
inline constexpr uint32_t LOOT_CURSOR_HOT_Y = 0;

// The controlled player's id; 0 without one.
uint32_t LootIntPlayerId();
// The row's frame lies under the cursor, or one of its children does.
bool LootIntIsHovered(uint32_t frameId);
// Gives the row the loot cursor the first time the cursor enters it
// (*cursorSet says whether it has it).
void LootIntShowCursor(uint32_t frameId, bool* cursorSet);
// A text control child of the frame with the coded text and text style;
// its frame id, 0 when none was made.
uint32_t LootIntCreateText(uint32_t parentId, uint32_t style, uint32_t childCode, const char16_t* codedText,
                           int32_t textStyle);

}  // namespace Ui::Loot
