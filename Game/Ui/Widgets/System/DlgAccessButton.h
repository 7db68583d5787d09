#pragma once
// The access button: a large image button with an icon and a label, which
// the game menus stack and the character creation scene uses; and the demo
// language of the demonstration builds, its button and its toggle. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The create record.
struct AccessButtonRecord {
    const char16_t* codedLabel;
    uint32_t iconFileId;  // the icon's art file id; 0 for none
};

// State bits.
enum : uint32_t {
    ACCESS_BUTTON_STATE_HOVERED = 0x1,
    ACCESS_BUTTON_STATE_PRESSED = 0x2,
};

// Messages: out u32, the state bits.
inline constexpr uint32_t ACCESS_BUTTON_MSG_GET_STATE = FRAME_MSG_EX;

// A release while hovered tells the parent (param 0, no data).
inline constexpr uint32_t ACCESS_BUTTON_NOTIFY_PRESSED = 3;

// Art file ids: the backgrounds (256 x 32) and the icons (32 x 32).
enum : uint32_t {
    ACCESS_BUTTON_ART_NORMAL = 0x7020,
    ACCESS_BUTTON_ART_HOVERED = 0x7021,
    ACCESS_BUTTON_ART_PRESSED = 0x7022,
    ACCESS_ICON_WEB = 0x7030,
    ACCESS_ICON_RESUME = 0x7031,
    ACCESS_ICON_OPTIONS = 0x7032,
    ACCESS_ICON_DEMO_END = 0x7033,
    ACCESS_ICON_LOG_OUT = 0x7034,
    ACCESS_ICON_QUIT = 0x7035,
    ACCESS_ICON_LANGUAGE = 0x7036,
    ACCESS_ICON_START = 0x7037,
    ACCESS_ICON_FIRST = ACCESS_ICON_WEB,
    ACCESS_ICONS = 8,
};

// Geometry, in UI units: the natural size, the icon's centre from the left
// edge, the label's start, the icon's side at rest and while hovered, and
// how far the hovered background grows on each side.
inline constexpr float ACCESS_BUTTON_WIDTH = 256;
inline constexpr float ACCESS_BUTTON_HEIGHT = 32;
inline constexpr float ACCESS_BUTTON_ICON_CENTRE = 16 + 2.14354f;
inline constexpr float ACCESS_BUTTON_LABEL_LEFT = 32 + 8 + 2.14354f;
inline constexpr float ACCESS_BUTTON_ICON_SIZE = 32;
inline constexpr float ACCESS_BUTTON_ICON_SIZE_HOVERED = 40;
inline constexpr float ACCESS_BUTTON_HOVER_GROWTH = 2;

void AccessButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
uint32_t AccessButtonCreate(uint32_t parent, uint32_t style, uint32_t childCode, const char16_t* codedLabel,
                            uint32_t iconFileId);
// The state bits of an access button (0 for another frame).
uint32_t AccessButtonGetState(uint32_t frameId);

// The demo languages of UiGetDemoLanguage (Game/Ui/UiContext.h): the
// text languages (Engine/Text/Text.h) of the command-line string demoLang.
enum : int32_t {
    DEMO_LANGUAGE_NONE = 0,
    DEMO_LANGUAGE_KOREAN = 1,
    DEMO_LANGUAGE_FRENCH = 2,
    DEMO_LANGUAGE_GERMAN = 3,
};
// The access button naming the demo language; none without one (0).
uint32_t AccessButtonCreateDemoLanguage(uint32_t parent, uint32_t childCode, uint32_t style);
// Both language slots to the demo language, or back to the locale's
// languages while the demo language is shown.
void LanguageToggleDemo();
