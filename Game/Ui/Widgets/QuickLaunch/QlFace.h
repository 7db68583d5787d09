#pragma once
// The quick-launch family's icon-button faces: every button of the tray
// and of the party bar wears an icon button as a child, made from a look
// (the art's size, the part that fills the button, the four images by file
// id, the coded label and the game control its tool tip names), filling
// the button, and the buttons answer their natural size from the look.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Ui::QuickLaunch {

struct FaceLook {
    Vec2 artSize;
    FrameRect imageRect;
    uint32_t art[4];  // normal, hover, pressed, disabled
    uint32_t label;
    uint32_t key;  // the game control, CTL_BTN_ICON_NO_KEY for none
};

// The face as the button's child of the code with the look's label (the
// coded text, or the look's label when null) and key, replacing one that
// is there; its id, 0 when it could not be made.
uint32_t QuickLaunchCreateFace(uint32_t button, uint32_t childCode, uint32_t style, const FaceLook& look,
                               const char16_t* codedLabel = nullptr);
// The look's image rectangle's size: the button's natural size.
Vec2 QuickLaunchFaceSize(const FaceLook& look);
// The button's child of the code over its whole rectangle; nothing without one.
void QuickLaunchFillWithFace(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized);
// The same by margins filling both directions (the badged buttons').
void QuickLaunchFillWithFaceByMargins(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized);
// Writes the size into a FRAME_MSG_GET_NATIVE_SIZE answer.
void QuickLaunchAnswerSize(void* nativeSizeMsg, Vec2 size);
// The button's centre, in its own coordinates, from its move message.
Vec2 QuickLaunchCentre(const FrameMovedMsg& moved);

}  // namespace Ui::QuickLaunch
