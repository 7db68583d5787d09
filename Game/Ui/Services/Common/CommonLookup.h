#pragma once
// Small lookups many widgets share: coin arithmetic, the mouse-button swap,
// the account's character slots, the icons of crafting disciplines and
// professions, territory names, item sounds, where remembered windows sit
// when the screen size changes, and quarter fractions as text. Nothing
// keeps state. UI thread only.

#include "Core/Basics/Math.h"
#include "Game/Pref/PrefKeys.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

// ---- Coins ----

struct UiCoins {
    uint32_t copper;
    uint32_t silver;
    uint32_t gold;
};

// gold x 10000 + silver x 100 + copper.
uint32_t UiCoinsPack(uint32_t copper, uint32_t silver, uint32_t gold);
UiCoins UiCoinsSplit(uint32_t amount);
void UiCoinsSplit(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold);

// ---- Mouse buttons ----

bool UiMouseButtonsSwapped();
void UiSwapMouseButtons(bool swap);

// ---- Character slots ----

inline constexpr uint32_t UI_CHARACTER_SLOTS_BASE = 5;
// The account feature that adds character slots.
inline constexpr uint16_t UI_ACCOUNT_FEATURE_CHARACTER_SLOTS = 1;
// The base slots plus the account's extra ones.
uint32_t UiCharacterSlotCount();

// ---- Icons (archive file ids of the icon textures; 0 for none) ----

inline constexpr uint32_t UI_DISCIPLINES = 8;
// A discipline past the table is reported and has none.
uint32_t UiDisciplineIcon(uint32_t discipline);
// Professions 1..8; any other has none.
uint32_t UiProfessionIcon(uint32_t profession, bool large);

// ---- Territory names ----

inline constexpr uint32_t TERRITORY_FIRST = 1;
inline constexpr uint32_t TERRITORIES = 8;
// The name's text id; a territory outside 1..7 is reported and gets the
// unknown territory's text.
uint32_t UiTerritoryName(uint32_t territory);

// ---- Item sounds ----

inline constexpr uint32_t UI_ITEM_SOUND_TYPES = 3;
// The id that stands for no sound.
inline constexpr uint32_t UI_ITEM_SOUND_NONE = 161;
// The sound of the item's category for the sound type, and for an item of
// the highest rarity a second one, through the audio context. A null item
// or a sound type past the table is reported and plays nothing.
void UiPlayItemSound(const Content::IItemDef* itemDef, uint32_t soundType);
// The category's sound for the sound type (UI_ITEM_SOUND_NONE for a bad
// type); what UiPlayItemSound plays first.
uint32_t UiItemSound(const Content::IItemDef& itemDef, uint32_t soundType);

// ---- Window anchoring ----

// Anchor flags: the edge a window keeps its distance from on each axis;
// without one of an axis it keeps its offset from the screen's centre.
inline constexpr uint32_t UI_WINDOW_ANCHOR_X0 = 1;  // the x = 0 edge
inline constexpr uint32_t UI_WINDOW_ANCHOR_Y0 = 2;  // the y = 0 edge
inline constexpr uint32_t UI_WINDOW_ANCHOR_X1 = 4;  // the x = W edge
inline constexpr uint32_t UI_WINDOW_ANCHOR_Y1 = 8;  // the y = H edge

// Preference window flags.
inline constexpr uint32_t UI_WINDOW_PREF_REMEMBER = 1;
inline constexpr uint32_t UI_WINDOW_PREF_LEFT = 2;
inline constexpr uint32_t UI_WINDOW_PREF_TOP_EDGE = 4;  // the y = H edge
inline constexpr uint32_t UI_WINDOW_PREF_RIGHT = 8;
inline constexpr uint32_t UI_WINDOW_PREF_BOTTOM_EDGE = 0x10;  // the y = 0 edge
// A window preference never written.
inline constexpr uint32_t UI_WINDOW_PREF_DEFAULT_FLAGS = 0x12;

struct UiWindowAnchor {
    uint32_t flags;
    float x0, y0, x1, y1;  // offsets from the anchored edges or the centre
};

struct UiWindowRect {
    Vec2 position;
    Vec2 size;
};

// Against the current screen size; screenSize for a given one.
UiWindowAnchor UiWindowAnchorFromRect(Vec2 position, Vec2 size);
UiWindowAnchor UiWindowAnchorFromRect(Vec2 position, Vec2 size, Vec2 screenSize);
PrefWindow UiWindowPrefFromAnchor(const UiWindowAnchor& anchor, bool remember);
PrefWindow UiWindowPrefFromRect(Vec2 position, Vec2 size, bool remember);
UiWindowRect UiWindowRectFromPref(const PrefWindow& record);
UiWindowRect UiWindowRectFromPref(const PrefWindow& record, Vec2 screenSize);
UiWindowRect UiWindowRectFromWindowPref(uint32_t windowPref);

// ---- Quarter fractions ----

// value rounded to quarters as a coded text: the whole number, then the
// quarter, half or three-quarter sign; the empty text for 0. A value above
// 0 shows at least one quarter. A negative value is reported and shows as
// 0.
const char16_t* UiQuarterFractionText(float value);
