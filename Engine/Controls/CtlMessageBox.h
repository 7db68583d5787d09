#pragma once
// The message box's body: an optional icon, a text, one to three buttons
// and an optional check box, laid out together. It tells its parent which
// button was pressed (or which link of the text) and then closes itself;
// Ctrl+C copies the text to the clipboard. The dialog frame around it is
// the owner's. A bottom class: it passes no message on. Callers drive it
// with its messages and the generic senders (CtlSend.h). Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace IFrame {
class CImgList;
}

// Styles. The three icon styles name the image of the icon list shown;
// with more than one, the first listed here wins.
enum : uint32_t {
    CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT = 0x100,
    CTL_MESSAGE_BOX_STYLE_BTN_CANCEL = 0x200,
    CTL_MESSAGE_BOX_STYLE_BTN_CHECK = 0x400,  // a check box under the text
    CTL_MESSAGE_BOX_STYLE_BTN_THIRD = 0x800,  // only with both others
    CTL_MESSAGE_BOX_STYLE_STAY_OPEN = 0x1000,  // a button does not close the box
    CTL_MESSAGE_BOX_STYLE_ICON_IMAGE2 = 0x2000,
    CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 = 0x8000,
    CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1 = 0x4000,
    CTL_MESSAGE_BOX_STYLE_WIDE = 0x10000,
    CTL_MESSAGE_BOX_STYLE_ICONS = 0xE000,
    CTL_MESSAGE_BOX_STYLE_EX = 0x20000,  // first style of classes stacked on it
};

// Child codes.
enum : uint32_t {
    CTL_MESSAGE_BOX_CHILD_ICON = 0,  // an image control
    CTL_MESSAGE_BOX_CHILD_TEXT = 1,  // a text control
    CTL_MESSAGE_BOX_CHILD_ACCEPT = 2,
    CTL_MESSAGE_BOX_CHILD_CANCEL = 3,
    CTL_MESSAGE_BOX_CHILD_CHECK = 4,
    CTL_MESSAGE_BOX_CHILD_THIRD = 5,
};

// Messages; a text is the parameter (const char16_t*, a coded string).
enum : uint32_t {
    // Sent to itself while it builds, out CtlMessageBoxProcs*: a class
    // stacked on it may name its children's classes.
    CTL_MESSAGE_BOX_MSG_GET_PROCS = 72,
    CTL_MESSAGE_BOX_MSG_GET_CHECKED = 73,       // out u32; the check box's
    CTL_MESSAGE_BOX_MSG_SET_TEXT = 74,          // the text
    CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL = 75,  // the label
    CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL = 76,
    CTL_MESSAGE_BOX_MSG_SET_CHECKED = 77,  // the flag is the parameter pointer itself
    CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL = 78,
    CTL_MESSAGE_BOX_MSG_SET_THIRD_LABEL = 79,
    CTL_MESSAGE_BOX_MSG_SET_ICON = 80,  // param const CtlImgRecord*
};

// Notifications to the parent. Each but the check box's is followed by
// the box's FrameClose, unless CTL_MESSAGE_BOX_STYLE_STAY_OPEN or the
// parent destroyed the box meanwhile.
enum : uint32_t {
    CTL_MESSAGE_BOX_NOTIFY_ACCEPT = 3,
    CTL_MESSAGE_BOX_NOTIFY_LINK = 4,  // data the text's CtlTextMouseMsg
    CTL_MESSAGE_BOX_NOTIFY_CANCEL = 5,
    CTL_MESSAGE_BOX_NOTIFY_CHECKED = 6,  // param 1 checked, 0 unchecked
    CTL_MESSAGE_BOX_NOTIFY_THIRD = 7,
};

// Message 72's record; what is left null gets the default: the button of
// the default look, the image control, the text control.
struct CtlMessageBoxProcs {
    FFrameProc button;
    FFrameProc image;
    FFrameProc text;
};

// Ctrl+C copies the text.
inline constexpr uint32_t CTL_MESSAGE_BOX_KEY_COPY = 67;

void CtlMessageBoxFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// Installs the icons of every message box made from now on: the box shows
// image 0, 1 or 2 by its icon style. Holds a reference until the next
// list, or until the event context closes (event 6).
void CtlMessageBoxSetImageList(IFrame::CImgList* list);
