#pragma once
// The button: push button, check box and radio button. It keeps a pushed
// and a checked state and a label (coded, decoded for the frame, or raw)
// whose character after the first "_" is its hot key, and tells its parent
// when it is clicked; it paints nothing. The default look, a class stacked
// on it, paints and measures a plain button; widgets stack their own looks
// the same way. docs/controls.md lists the messages. Client context thread
// only.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The button's class: the bottom class of its frame.
// The hot key a decoded label marks: the character after its first "_", a
// to z raised, when it is a digit or a letter with an engine key of its
// own; FRAME_KEYS for none.
uint32_t CtlBtnHotKeyOf(const char16_t* label);

void CtlBtnBaseProc(const FrameMsgHdr* hdr, void* param, void* out);
// The default look, stacked on CtlBtnBaseProc.
void CtlBtnDefaultLookProc(const FrameMsgHdr* hdr, void* param, void* out);

// The create record (the create parameter points to it): a coded label
// to start with, or null.
struct CtlBtnRecord {
    const char16_t* codedLabel = nullptr;
};

enum : uint32_t {
    CTL_BTN_STYLE_ESCAPE_KEY = 0x100,  // Escape clicks it
    CTL_BTN_STYLE_ENTER_KEY = 0x200,   // Enter, Space and keypad Enter click it
    CTL_BTN_STYLE_CHECK_BOX = 0x400,
    CTL_BTN_STYLE_CLICK_ON_PRESS = 0x800,  // the press clicks, not the release
    CTL_BTN_STYLE_RADIO = 0x1000,
    CTL_BTN_STYLE_GROUP = 0x2000,  // a radio button that starts a group
};

// Messages; a word travels as a pointer to it unless noted.
enum : uint32_t {
    CTL_BTN_MSG_CLICK = 72,        // nothing while pushed
    CTL_BTN_MSG_SET_CHECKED = 73,  // the flag is the parameter pointer itself
    CTL_BTN_MSG_GET_LABEL = 74,    // out TFArray<char16_t>*: the decoded label and its terminator
    CTL_BTN_MSG_GET_CHECKED = 75,  // out u32
    CTL_BTN_MSG_GET_PUSHED = 76,   // out u32
    CTL_BTN_MSG_SET_CODED_LABEL = 77,  // param const char16_t*
    CTL_BTN_MSG_SET_LABEL = 78,        // param const char16_t*, shown as it is
    // Sent to itself, for the classes stacked on it; the button repaints.
    CTL_BTN_MSG_CHECKED_CHANGED = 79,
    CTL_BTN_MSG_PUSHED_CHANGED = 80,
    // Sent to itself: the label changed; content, layout and native size
    // are invalidated.
    CTL_BTN_MSG_LABEL_CHANGED = 81,
};

// Notifications to the parent, each with param 0: checked or unchecked
// first, then clicked.
enum : uint32_t {
    CTL_BTN_NOTIFY_CLICKED = 3,
    CTL_BTN_NOTIFY_CHECKED = 4,
    CTL_BTN_NOTIFY_UNCHECKED = 5,  // check boxes only
};

// The engine keys of the key styles.
enum : uint32_t {
    CTL_BTN_KEY_ESCAPE = 9,
    CTL_BTN_KEY_ENTER = 20,
    CTL_BTN_KEY_SPACE = 21,
    CTL_BTN_KEY_PAD_ENTER = 105,
};

// A button frame of the class proc (CtlBtnBaseProc or a class stacked on
// it) with a coded label or none.
inline uint32_t CtlBtnCreate(uint32_t parentId, uint32_t style, uint32_t childCode, FFrameProc proc,
                             const char16_t* codedLabel) {
    CtlBtnRecord record{codedLabel};
    return FrameCreate(parentId, style, childCode, proc, &record);
}
inline void CtlBtnClick(uint32_t btnId) {
    CtlSendMsg72(btnId);
}
inline void CtlBtnSetChecked(uint32_t btnId, bool checked) {
    FrameSendMsgEx1(btnId, reinterpret_cast<void*>(uintptr_t(checked)));
}
inline bool CtlBtnIsChecked(uint32_t btnId) {
    return CtlGetMsg75(btnId) != 0;
}
inline bool CtlBtnIsPushed(uint32_t btnId) {
    return CtlGetMsg76(btnId) != 0;
}
// Fills the caller's array with the decoded label and its terminator; a
// lone terminator while the coded label is not decoded yet.
inline void CtlBtnGetLabel(uint32_t btnId, TFArray<char16_t>* label) {
    CtlGetMsg74(btnId, label);
}
inline void CtlBtnSetCodedLabel(uint32_t btnId, const char16_t* codedLabel) {
    CtlSendMsg77(btnId, const_cast<char16_t*>(codedLabel));
}
inline void CtlBtnSetLabel(uint32_t btnId, const char16_t* label) {
    CtlSendMsg78(btnId, const_cast<char16_t*>(label));
}
