#include "Game/Ui/UiLayout.h"

#include "Core/Common/Assert.h"

namespace {

// The widgets' art rectangles, in the order of EUiLayout.
constexpr UiRect s_uiLayoutRects[UI_LAYOUTS] = {
    {0, 0, 128, 24},   // agent status floater
    {0, 0, 640, 480},  // guild dialog
    {0, 0, 720, 540},  // hero dialog
    {0, 0, 192, 40},   // party frame
    {0, 0, 320, 64},   // competitive-play score
    {0, 0, 256, 40},   // quick-launch tray
    {0, 0, 360, 160},  // reconnect dialog
    {0, 0, 48, 48},    // skill bar evade button
    {0, 0, 32, 32},    // skill bar weapon-swap button
};

struct UiLayoutTable {
    UiLayout layouts[UI_LAYOUTS];

    UiLayoutTable() {
        for (uint32_t i = 0; i < UI_LAYOUTS; ++i)
            layouts[i] = UiLayoutFromRect(s_uiLayoutRects[i]);
    }
};

// Derived by the static initialisers, before the entry function.
const UiLayoutTable s_uiLayouts;

}  // namespace

bool UiRectIsValid(const UiRect& rect) {
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

UiLayout UiLayoutFromRect(const UiRect& rect) {
    ASSERTMSG(UiRectIsValid(rect), "MathRectIsValid(rect)");
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    return {rect, width, height, width != 0 ? height / width : 0};
}

const UiLayout& UiLayoutGet(EUiLayout layout) {
    ASSERT(layout < UI_LAYOUTS);
    return s_uiLayouts.layouts[layout < UI_LAYOUTS ? uint32_t(layout) : 0u];
}
