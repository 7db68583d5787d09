#pragma once
// The icon button: a push button (Engine/Controls/CtlBtn) drawn from an
// icon set. Without state icons the normal icon fades into its hover,
// press and disabled looks through the material cache's state parameters;
// a state icon replaces the normal one at once while its state holds. An
// optional coded label shows as the tool tip (with the bound key's name),
// an optional key presses it (the release clicks), and the icon may turn
// about its centre. The natural size is the icon set's image rectangle.
// A click reaches the parent as notification 3 (CTL_BTN_NOTIFY_CLICKED);
// the base button's messages (72 click, 76 pushed, ...) work as on every
// button. docs/ui-icon-button.md. Client context thread only.
//
// Owners create it with FrameCreate(parent, style, code, CtlIconButtonProc,
// &iconSet) (or a null set and CtlBtnIconSetIcons later), then set its
// label and key.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The icon set: the artwork's size, the part of the artwork that fills the
// frame (pixels: left, top, right, bottom) and the texture names as the
// material cache takes them (archive file-id paths or local paths). The
// normal icon is required; a null state icon fades the normal one.
struct CtlBtnIconSet {
    Vec2 artSize;
    FrameRect imageRect;
    const char16_t* normalIcon;
    const char16_t* hoverIcon;
    const char16_t* pressedIcon;
    const char16_t* disabledIcon;
};

// The icon button's messages (the base button's end at 81; other ids
// above it do nothing).
enum : uint32_t {
    CTL_BTN_ICON_MSG_SET_ROTATION = 82,  // param const float*: radians
    CTL_BTN_ICON_MSG_SET_ICONS = 83,     // param const CtlBtnIconSet*
    CTL_BTN_ICON_MSG_SET_TEXT = 84,      // param coded text or null (no label)
    CTL_BTN_ICON_MSG_SET_KEY = 85,       // param const uint32_t*: key or control code, CTL_BTN_ICON_NO_KEY
};

// No key: the tool tip then shows the label alone.
inline constexpr uint32_t CTL_BTN_ICON_NO_KEY = 117;
// The frame shows its key in the tool tip but the key does not press it.
inline constexpr uint32_t CTL_BTN_ICON_STYLE_KEY_SHOWN_ONLY = 0x4000;
// The tool tip's child code.
inline constexpr uint32_t CTL_BTN_ICON_CHILD_TOOLTIP = 0;
// The tool tip's texts: the label (%str1%), and the label with its key's
// name (%str2%).
inline constexpr uint32_t CTL_BTN_ICON_TEXT_LABEL = 46378;
inline constexpr uint32_t CTL_BTN_ICON_TEXT_LABEL_KEY = 47635;

// The looks' smooth times, seconds.
inline constexpr float CTL_BTN_ICON_HOVER_SECONDS = 0.06f;
inline constexpr float CTL_BTN_ICON_PRESS_SECONDS = 0.03f;
inline constexpr float CTL_BTN_ICON_DISABLE_SECONDS = 0.15f;
// The material shaders: a state icon as it is, the normal icon with its
// state parameters.
inline constexpr uint32_t CTL_BTN_ICON_STATE_SHADER = 1;
inline constexpr uint32_t CTL_BTN_ICON_NORMAL_SHADER = 2;

void CtlIconButtonProc(const FrameMsgHdr* hdr, void* param, void* out);

inline void CtlBtnIconSetRotation(uint32_t frameId, float angle) {
    FrameSendMsg(frameId, CTL_BTN_ICON_MSG_SET_ROTATION, &angle, nullptr);
}
inline void CtlBtnIconSetIcons(uint32_t frameId, const CtlBtnIconSet& icons) {
    FrameSendMsg(frameId, CTL_BTN_ICON_MSG_SET_ICONS, const_cast<CtlBtnIconSet*>(&icons), nullptr);
}
inline void CtlBtnIconSetText(uint32_t frameId, const char16_t* codedText) {
    FrameSendMsg(frameId, CTL_BTN_ICON_MSG_SET_TEXT, const_cast<char16_t*>(codedText), nullptr);
}
inline void CtlBtnIconSetKey(uint32_t frameId, uint32_t key) {
    FrameSendMsg(frameId, CTL_BTN_ICON_MSG_SET_KEY, &key, nullptr);
}
