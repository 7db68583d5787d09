#pragma once
// Layout values of UI widgets, derived once at start from constant
// rectangles: the size, copies of the corners and the height-to-width
// ratio. Positions and sizes are UI units; (x0, y0) is the bottom-left
// corner and (x1, y1) the top-right one.

#include <cstdint>

struct UiRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

struct UiLayout {
    UiRect rect;   // the corners
    float width;   // x1 - x0
    float height;  // y1 - y0
    float ratio;   // height / width; 0 without a width
};

// Whether x0 <= x1 and y0 <= y1.
bool UiRectIsValid(const UiRect& rect);
// Asserts "MathRectIsValid(rect)".
UiLayout UiLayoutFromRect(const UiRect& rect);

// The widgets whose layout is derived at start.
enum EUiLayout : uint32_t {
    UI_LAYOUT_AGENT_STATUS_FLOATER,
    UI_LAYOUT_GUILD_DIALOG,
    UI_LAYOUT_HERO_DIALOG,
    UI_LAYOUT_PARTY_FRAME,
    UI_LAYOUT_PVP_SCORE,
    UI_LAYOUT_QUICK_LAUNCH,
    UI_LAYOUT_RECONNECT_DIALOG,
    UI_LAYOUT_SKILL_BAR_EVADE,
    UI_LAYOUT_SKILL_BAR_WEAPON_SWAP,
    UI_LAYOUTS
};

const UiLayout& UiLayoutGet(EUiLayout layout);
