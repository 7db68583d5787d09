/*
 * Answers small widget questions from constant tables and plain arithmetic, and passes a few
 * others on to the account record, the preferences, the mouse-button setting and the audio
 * context. For an item sound, the item type picks a row of three sound ids, armour and weapons
 * being sorted further by a helper each, and the sound type picks the id in the row. A window goes
 * from rectangle to anchor to preference record, and later from the record back to a rectangle on
 * whatever size the screen then has. The two per-axis helpers are inverses of each other, so a
 * change to the offset convention in one must be made in the other.
 */
#include "Game/Ui/Services/Common/CommonLookup.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Net/GcTrans.h"
#include "Game/Pref/Pref.h"
#include "Kits/Win32/Win32.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- Icons and names ----

constexpr uint32_t UI_DISCIPLINE_ICONS[UI_DISCIPLINES] = {156615, 156617, 156616, 156618,
                                                          156619, 156620, 156621, 156622};
constexpr uint32_t UI_PROFESSIONS = 8;
// Both profession tables are indexed by profession - 1, since ids start at 1 and 0 means no icon.
constexpr uint32_t UI_PROFESSION_ICONS_LARGE[UI_PROFESSIONS] = {156634, 156643, 156632, 156640,
                                                                156641, 156630, 156636, 156638};
constexpr uint32_t UI_PROFESSION_ICONS_SMALL[UI_PROFESSIONS] = {156633, 156642, 156631, 156639,
                                                                103581, 156629, 156635, 156637};
constexpr uint32_t UI_TERRITORY_TEXTS[TERRITORIES - TERRITORY_FIRST] = {46251, 47590, 49070, 46671,
                                                                       48684, 74283, 74285};
constexpr uint32_t UI_TERRITORY_TEXT_UNKNOWN = 48859;

// ---- Item sounds ----

using UiItemSoundSet = uint32_t[UI_ITEM_SOUND_TYPES];
// In each of these sets the second id is the first less 15 and the third is the first plus 15,
// here 100, 85 and 115. The position in the set is the caller's sound type.
constexpr UiItemSoundSet UI_ITEM_SOUNDS_LIGHT = {100, 85, 115};  // light armour and bags
constexpr UiItemSoundSet UI_ITEM_SOUNDS_MEDIUM = {103, 88, 118};  // medium armour and containers
constexpr UiItemSoundSet UI_ITEM_SOUNDS_HEAVY = {107, 92, 122};   // heavy armour, tools, some weapons
constexpr UiItemSoundSet UI_ITEM_SOUNDS_ARMOR_OTHER = {106, 91, 121};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_CONSUMABLE = {101, 86, 116};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_GIZMO = {105, 90, 120};  // gizmos and firearms
constexpr UiItemSoundSet UI_ITEM_SOUNDS_TRINKET = {98, 83, 113};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_PAPER = {109, 94, 124};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_WEAPON_RANGED = {112, 97, 127};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_WEAPON_OTHER = {108, 93, 123};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_DEFAULT = {102, 87, 117};
constexpr UiItemSoundSet UI_ITEM_SOUNDS_LEGENDARY = {110, 95, 125};

const UiItemSoundSet& UiArmorSounds(const Content::IItemArmor* armor) {
    // A missing armour record is given UINT32_MAX, which no case matches, so it takes the same
    // default as an unlisted weight class.
    switch (armor ? armor->GetWeightClass() : UINT32_MAX) {
    case 0:
    case 1:
        return UI_ITEM_SOUNDS_LIGHT;
    case 2:
        return UI_ITEM_SOUNDS_MEDIUM;
    case 3:
        return UI_ITEM_SOUNDS_HEAVY;
    default:
        return UI_ITEM_SOUNDS_ARMOR_OTHER;
    }
}

const UiItemSoundSet& UiWeaponSounds(const Content::IItemWeapon* weapon) {
    if (!weapon)
        return UI_ITEM_SOUNDS_WEAPON_OTHER;
    const uint32_t type = weapon->GetType();
    if (type == 2 || type == 3 || (type >= 11 && type <= 16))
        return UI_ITEM_SOUNDS_WEAPON_RANGED;
    if (type == 8 || type == 10 || type == 20)
        return UI_ITEM_SOUNDS_GIZMO;
    // Types above 21 land here too, so a newly added weapon type gets the heavy set until it is
    // given a test of its own.
    if (type == 17 || type == 18 || type > 21)
        return UI_ITEM_SOUNDS_HEAVY;
    // What is left is 0, 1, 4 to 7, 9, 19 and 21.
    return UI_ITEM_SOUNDS_WEAPON_OTHER;
}

const UiItemSoundSet& UiItemSounds(const Content::IItemDef& itemDef) {
    switch (itemDef.GetItemType()) {
    case Content::ITEM_TYPE_ARMOR:
        return UiArmorSounds(itemDef.GetItemArmor());
    case Content::ITEM_TYPE_BAG:
        return UI_ITEM_SOUNDS_LIGHT;
    case Content::ITEM_TYPE_CONTAINER:
        return UI_ITEM_SOUNDS_MEDIUM;
    case Content::ITEM_TYPE_CONSUMABLE:
        return UI_ITEM_SOUNDS_CONSUMABLE;
    case Content::ITEM_TYPE_GIZMO:
        return UI_ITEM_SOUNDS_GIZMO;
    case Content::ITEM_TYPE_KEY:
    case Content::ITEM_TYPE_TRINKET:
        return UI_ITEM_SOUNDS_TRINKET;
    case Content::ITEM_TYPE_PAGE:
    case Content::ITEM_TYPE_TRAIT_GUIDE:
        return UI_ITEM_SOUNDS_PAPER;
    case Content::ITEM_TYPE_TOOL:
        return UI_ITEM_SOUNDS_HEAVY;
    case Content::ITEM_TYPE_WEAPON:
        return UiWeaponSounds(itemDef.GetItemWeapon());
    default:
        return UI_ITEM_SOUNDS_DEFAULT;
    }
}

// ---- Window anchoring ----

struct UiAnchorAxis {
    uint32_t flag;  // 0: the centre
    // The window's start and end measured from the anchor. From the low edge or the centre they
    // grow with the axis; from the high edge they are measured back from extent, so there offset0
    // is the larger one.
    float offset0;
    float offset1;
};

// One axis of a window from start to end on a screen of extent: the edge
// or the centre it is nearest; on a tie the edge asked first (highFirst:
// the one at extent), then the other edge, then the centre.
UiAnchorAxis UiAnchorAxisOf(float start, float end, float extent, uint32_t lowFlag, uint32_t highFlag,
                            bool highFirst) {
    const float low = start;
    const float high = extent - end;
    // Distance between the window's middle and the screen's. A window from 700 to 900 on a screen
    // of 1000 has low 700, high 100 and centre 300, so it takes the high edge with offsets 300 and
    // 100.
    const float centre = std::fabs(extent * 0.5f - (start + end) * 0.5f);
    const UiAnchorAxis toLow = {lowFlag, start, end};
    const UiAnchorAxis toHigh = {highFlag, extent - start, extent - end};
    if (highFirst) {
        if (high <= low && high <= centre)
            return toHigh;
        // Comparing with centre alone is enough: if the first test failed although high was no
        // larger than low, then high is beyond centre and low is too.
        if (low <= centre)
            return toLow;
    } else {
        if (low <= high && low <= centre)
            return toLow;
        if (high <= centre)
            return toHigh;
    }
    // A window from 450 to 650 on a screen of 1000 gets -50 and 150; on a screen of 1200 those put
    // it at 550 to 750.
    return {0, start - extent * 0.5f, end - extent * 0.5f};
}

// One axis of a remembered window: start and extent on the screen.
void UiAxisFromPref(bool fromLow, bool fromHigh, float field0, float field1, float extent, float* start,
                    float* size) {
    // With both flags set the low edge wins, and with neither the fields count from the centre.
    // For the high edge, fields 300 and 100 on a screen of 1200 give start 900 and size 200.
    if (fromLow) {
        *start = field0;
        *size = field1 - field0;
    } else if (fromHigh) {
        *start = extent - field0;
        *size = field0 - field1;
    } else {
        *start = extent * 0.5f + field0;
        *size = field1 - field0;
    }
}

// ---- Quarter fractions ----

constexpr uint32_t UI_TEXT_WHOLE_NUMBER = 49780;
constexpr uint32_t UI_TEXT_FRACTION_LITERAL = 49787;
// Indexed by the quarters left over after the whole number; entry 0 is null because a whole value
// gets no sign.
constexpr const char16_t* UI_QUARTER_SIGNS[4] = {nullptr, u"\u00BC", u"\u00BD", u"\u00BE"};
// Quarters past this are shown as this many.
constexpr float UI_QUARTERS_MAX = 4294967040.0f;

}  // namespace

// ---- Coins ----

uint32_t UiCoinsPack(uint32_t copper, uint32_t silver, uint32_t gold) {
    // Parts of 100 or more simply carry over: 150 copper packs to the same amount as 1 silver 50
    // copper. The sum is 32 bits wide, enough for 429496 gold, 72 silver and 95 copper.
    return gold * 10000 + silver * 100 + copper;
}

UiCoins UiCoinsSplit(uint32_t amount) {
    // 123456 splits into 56 copper, 34 silver and 12 gold.
    return {amount % 100, (amount / 100) % 100, amount / 10000};
}

// All three results are written unconditionally, so none of the pointers may be null.
void UiCoinsSplit(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold) {
    const UiCoins coins = UiCoinsSplit(amount);
    *copper = coins.copper;
    *silver = coins.silver;
    *gold = coins.gold;
}

// ---- Mouse buttons ----

bool UiMouseButtonsSwapped() {
    return WinGetMouseButtonsSwapped();
}

void UiSwapMouseButtons(bool swap) {
    WinSwapMouseButton(swap);
}

// ---- Character slots ----

uint32_t UiCharacterSlotCount() {
    return UI_CHARACTER_SLOTS_BASE + GcGetAccountRecordValue(UI_ACCOUNT_FEATURE_CHARACTER_SLOTS);
}

// ---- Icons and names ----

uint32_t UiDisciplineIcon(uint32_t discipline) {
    if (discipline < UI_DISCIPLINES)
        return UI_DISCIPLINE_ICONS[discipline];
    ASSERT_SWITCH_DEFAULT(discipline);
    return 0;
}

uint32_t UiProfessionIcon(uint32_t profession, bool large) {
    // Unlike a bad discipline, a profession out of range is not reported.
    if (profession < 1 || profession > UI_PROFESSIONS)
        return 0;
    return (large ? UI_PROFESSION_ICONS_LARGE : UI_PROFESSION_ICONS_SMALL)[profession - 1];
}

uint32_t UiTerritoryName(uint32_t territory) {
    const bool known = TERRITORY_FIRST <= territory && territory < TERRITORIES;
    ASSERTMSG(known, "TERRITORY_FIRST <= territory && territory < TERRITORIES");
    // The range is tested again after the report, so an unknown territory never indexes the table
    // if execution goes on.
    if (known)
        return UI_TERRITORY_TEXTS[territory - TERRITORY_FIRST];
    ASSERT_ALWAYS("Unsupported territory type.");
    return UI_TERRITORY_TEXT_UNKNOWN;
}

// ---- Item sounds ----

uint32_t UiItemSound(const Content::IItemDef& itemDef, uint32_t soundType) {
    if (soundType >= UI_ITEM_SOUND_TYPES)
        return UI_ITEM_SOUND_NONE;
    return UiItemSounds(itemDef)[soundType];
}

void UiPlayItemSound(const Content::IItemDef* itemDef, uint32_t soundType) {
    ASSERT(itemDef);
    ASSERT(soundType < UI_ITEM_SOUND_TYPES);
    // Repeats the asserted conditions so that nothing is dereferenced or indexed out of range when
    // execution continues past a report.
    if (!itemDef || soundType >= UI_ITEM_SOUND_TYPES)
        return;
    const uint32_t sound = UiItemSound(*itemDef, soundType);
    if (sound != UI_ITEM_SOUND_NONE)
        AuPlayUiSound(sound);
    // Played in addition to the category's sound and independently of whether that one was
    // UI_ITEM_SOUND_NONE.
    if (itemDef->GetRarity() == Content::ITEM_RARITY_LEGENDARY)
        AuPlayUiSound(UI_ITEM_SOUNDS_LEGENDARY[soundType]);
}

// ---- Window anchoring ----

UiWindowAnchor UiWindowAnchorFromRect(Vec2 position, Vec2 size) {
    return UiWindowAnchorFromRect(position, size, FrameGetScreenSize());
}

UiWindowAnchor UiWindowAnchorFromRect(Vec2 position, Vec2 size, Vec2 screenSize) {
    const UiAnchorAxis x = UiAnchorAxisOf(position.x, position.x + size.x, screenSize.x, UI_WINDOW_ANCHOR_X0,
                                          UI_WINDOW_ANCHOR_X1, false);
    // Ties go to the low edge on x and to the high edge on y, so a window filling the screen is
    // anchored left and top.
    const UiAnchorAxis y = UiAnchorAxisOf(position.y, position.y + size.y, screenSize.y, UI_WINDOW_ANCHOR_Y0,
                                          UI_WINDOW_ANCHOR_Y1, true);
    return {x.flag | y.flag, x.offset0, y.offset0, x.offset1, y.offset1};
}

PrefWindow UiWindowPrefFromAnchor(const UiWindowAnchor& anchor, bool remember) {
    // Anchor flags and preference flags use different bits for the same edges, so they are
    // translated one by one. Left and top are 1 + 8 as anchor flags and 2 + 4 here, which makes 7
    // with the remember flag. The offsets mean the same in both records and are copied as they
    // are.
    uint32_t flags = remember ? UI_WINDOW_PREF_REMEMBER : 0;
    if (anchor.flags & UI_WINDOW_ANCHOR_X0)
        flags |= UI_WINDOW_PREF_LEFT;
    if (anchor.flags & UI_WINDOW_ANCHOR_Y0)
        flags |= UI_WINDOW_PREF_BOTTOM_EDGE;
    if (anchor.flags & UI_WINDOW_ANCHOR_X1)
        flags |= UI_WINDOW_PREF_RIGHT;
    if (anchor.flags & UI_WINDOW_ANCHOR_Y1)
        flags |= UI_WINDOW_PREF_TOP_EDGE;
    return {flags, anchor.x0, anchor.y0, anchor.x1, anchor.y1};
}

PrefWindow UiWindowPrefFromRect(Vec2 position, Vec2 size, bool remember) {
    return UiWindowPrefFromAnchor(UiWindowAnchorFromRect(position, size), remember);
}

UiWindowRect UiWindowRectFromPref(const PrefWindow& record) {
    return UiWindowRectFromPref(record, FrameGetScreenSize());
}

UiWindowRect UiWindowRectFromPref(const PrefWindow& record, Vec2 screenSize) {
    UiWindowRect rect{};
    UiAxisFromPref((record.flags & UI_WINDOW_PREF_LEFT) != 0, (record.flags & UI_WINDOW_PREF_RIGHT) != 0, record.x0, record.x1,
                   screenSize.x, &rect.position.x, &rect.size.x);
    UiAxisFromPref((record.flags & UI_WINDOW_PREF_BOTTOM_EDGE) != 0, (record.flags & UI_WINDOW_PREF_TOP_EDGE) != 0, record.y0,
                   record.y1, screenSize.y, &rect.position.y, &rect.size.y);
    return rect;
}

UiWindowRect UiWindowRectFromWindowPref(uint32_t windowPref) {
    // The default flags are left plus bottom edge, so a record that stays as filled here yields a
    // rectangle of no size at the origin.
    PrefWindow record = {UI_WINDOW_PREF_DEFAULT_FLAGS, 0, 0, 0, 0};
    PrefGetWindow(windowPref, &record);
    return UiWindowRectFromPref(record);
}

// ---- Quarter fractions ----

const char16_t* UiQuarterFractionText(float value) {
    ASSERT(value >= 0);
    // Written as a negated comparison so that a NaN ends here as well as zero and negative values.
    if (!(value > 0))
        return u"";
    // The cap keeps the conversion below within 32 bits; it is the largest float under 2^32 and a
    // multiple of 4. Rounding comes before the split into whole and quarter, so 0.9 becomes 4
    // quarters and shows as 1.
    const float rounded = std::round(std::min(value * 4.0f, UI_QUARTERS_MAX));
    const uint32_t quarters = rounded < 1 ? 1 : uint32_t(rounded);
    const char16_t* text =
        quarters < 4 ? u"" : TextFormat(UI_TEXT_WHOLE_NUMBER, TEXT_PARAM_NUMERIC1, quarters / 4, TEXT_PARAM_END);
    // 2.6 is 10.4 quarters, rounded to 10: the whole number 2, then the sign for the 2 quarters
    // left. Below one whole the text so far is empty, so 0.5 shows the sign alone with no leading
    // zero.
    if (quarters % 4)
        text = TextConcat(text, UI_TEXT_FRACTION_LITERAL, TEXT_PARAM_LITERAL1, UI_QUARTER_SIGNS[quarters % 4],
                          TEXT_PARAM_END);
    return text;
}
