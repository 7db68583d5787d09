#pragma once
// The count-down question: a two-button message box whose text shows the
// seconds left, counted down once a second. The parent hears
// DLG_TIMEOUT_NOTIFY_FIRST when the first button is pressed and
// DLG_TIMEOUT_NOTIFY_SECOND when the second is pressed or the time runs
// out; either way the question then goes. Destroyed from outside it ends
// without a word. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    DLG_TIMEOUT_CHILD_BOX = 0,
    DLG_TIMEOUT_NOTIFY_FIRST = 3,
    DLG_TIMEOUT_NOTIFY_SECOND = 5,
    // The box's text: 13 the caller's message, 1 the seconds left.
    DLG_TIMEOUT_TEXT = 47111,
};

// The create record, read only while the frame is made.
struct DlgTimeoutParams {
    const char16_t* message;  // coded text
    const char16_t* firstButton;
    const char16_t* secondButton;
    uint32_t seconds;
};

// The question's frame under the parent with that child code; 0 when it
// could not be made.
uint32_t DlgTimeoutCreate(uint32_t parentId, uint32_t childCode, const char16_t* message, const char16_t* firstButton,
                          const char16_t* secondButton, uint32_t seconds);

void DlgTimeoutProc(const FrameMsgHdr* hdr, void* param, void* out);
