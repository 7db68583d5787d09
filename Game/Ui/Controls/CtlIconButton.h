#pragma once
// The icon button: a push button (Engine/Controls/CtlBtn) drawn with one of
// four art files by its state (normal, hovered, pushed, disabled). Its
// natural size is the record's; the picture is the texture rectangle of
// the art. A press reaches the parent as notification 3; message 72
// presses it, 76 answers whether it is held down. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    CTL_ICON_BUTTON_ART_NORMAL,
    CTL_ICON_BUTTON_ART_HOVERED,
    CTL_ICON_BUTTON_ART_PUSHED,
    CTL_ICON_BUTTON_ART_DISABLED,
    CTL_ICON_BUTTON_ARTS,
};

// The create record: the natural size, the picture's rectangle in the art
// (pixels from the top-left corner) and the art files' base ids.
struct CtlIconButtonRecord {
    float width, height;
    FrameRect pictureRect;
    uint32_t artFileIds[CTL_ICON_BUTTON_ARTS];
    Vec2 artSize;
};

void CtlIconButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
