#pragma once
// The licence prompt: the end-user agreement in a scrolling box, a check
// box that becomes usable once the text was scrolled to its end, and an
// accept button usable while the box is ticked. Accept tells the parent
// EULA_NOTIFY_ACCEPTED and closes the page; decline tells it
// EULA_NOTIFY_DECLINED and the page stays. The text is the account
// client's agreement for the territory and language preferences, rebuilt
// when the interface's language changes. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    EULA_CHILD_TITLE = 0,
    EULA_CHILD_TEXT_BOX = 1,
    EULA_CHILD_ACCEPT = 2,
    EULA_CHILD_DECLINE = 3,
    EULA_CHILD_CHECK = 4,
};

enum : uint32_t {
    EULA_NOTIFY_ACCEPTED = 3,
    EULA_NOTIFY_DECLINED = 4,
};

enum : uint32_t {
    EULA_TEXT_TITLE = 49464,
    EULA_TEXT_ACCEPT = 301131,
    EULA_TEXT_DECLINE = 301132,
    EULA_TEXT_CHECK = 48014,
    EULA_TEXT_LINE = 49787,  // l1 the line, verbatim
};

inline constexpr float EULA_WIDTH = 600;
inline constexpr float EULA_HEIGHT = 600;

class IEula {
protected:
    ~IEula() = default;
};

}  // namespace Ui

// The page's frame procedure (a dialog's page; no create parameter).
void UiEulaProc(const FrameMsgHdr* hdr, void* param, void* out);
// The agreement's lines, one text control each (child code i for line i),
// with a line's height of space after each: the scrolling box's content.
void UiEulaTextProc(const FrameMsgHdr* hdr, void* param, void* out);
