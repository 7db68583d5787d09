#pragma once
// The text button: a clickable text, coded or literal, drawn in a normal
// colour or, while the mouse is over it, a hover colour; it reports its
// activation by a mouse button or by Enter, Space and keypad Enter to its
// parent (FrameNotify). The create parameter is a coded text (may be
// null). docs/controls.md lists its messages. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Styles.
enum : uint32_t {
    CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS = 0x100,  // instead of on release
};

// Control messages; a pointer param points to the named value or record.
enum : uint32_t {
    CTL_TEXT_BTN_MSG_ACTIVATE = 72,         // as a click, unless pressed
    CTL_TEXT_BTN_MSG_GET_COLOR = 73,        // param: uint32_t ARGB written
    CTL_TEXT_BTN_MSG_GET_HOVER_COLOR = 74,  // param: uint32_t ARGB written
    CTL_TEXT_BTN_MSG_GET_TEXT = 75,         // param: CtlTextBtnTextBuffer
    CTL_TEXT_BTN_MSG_GET_TEXT_LENGTH = 76,  // out: uint32_t characters
    CTL_TEXT_BTN_MSG_SET_COLOR = 77,        // param: uint32_t ARGB
    CTL_TEXT_BTN_MSG_SET_TEXT_FLAGS = 78,   // param: uint32_t text flags
    CTL_TEXT_BTN_MSG_SET_HOVER_COLOR = 79,  // param: uint32_t ARGB
    CTL_TEXT_BTN_MSG_SET_STYLE = 80,        // param: int32_t text style
    CTL_TEXT_BTN_MSG_SET_CODED_TEXT = 81,   // param: the coded text
    CTL_TEXT_BTN_MSG_SET_TEXT = 82,         // param: CtlTextBtnTextParam
};

// Notifications; the mouse button index, or this for keys and message 72.
inline constexpr uint32_t CTL_TEXT_BTN_ACTIVATED_BY_KEY = 5;
enum : uint32_t {
    CTL_TEXT_BTN_NOTIFY_ACTIVATED = 3,    // param: button index or 5
    CTL_TEXT_BTN_NOTIFY_MOUSE_OVER = 4,   // param: 1 entered, 0 left
    CTL_TEXT_BTN_NOTIFY_TEXT_READY = 5,   // param: the decode slot
};

inline constexpr uint32_t CTL_TEXT_BTN_COLOR = 0xFF64BEEB;
inline constexpr uint32_t CTL_TEXT_BTN_HOVER_COLOR = 0xFF78D2FF;
inline constexpr uint32_t CTL_TEXT_BTN_TEXT_FLAGS = 0x100;

// Message 75: the display text is copied, cut to capacity - 1 characters.
struct CtlTextBtnTextBuffer {
    char16_t* buffer;
    uint32_t capacity;
};

// Message 82: at most maxLength characters of text are kept.
struct CtlTextBtnTextParam {
    const char16_t* text;
    uint32_t maxLength;
};

void CtlTextBtnFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

void CtlTextBtnSetText(uint32_t frameId, const char16_t* text, uint32_t maxLength);
void CtlTextBtnSetCodedText(uint32_t frameId, const char16_t* codedText);
// Empty before the coded text is decoded.
void CtlTextBtnGetText(uint32_t frameId, char16_t* text, uint32_t capacity);
void CtlTextBtnSetTextFlags(uint32_t frameId, uint32_t textFlags);
void CtlTextBtnSetStyle(uint32_t frameId, int32_t style);
