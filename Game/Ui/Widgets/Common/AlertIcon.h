#pragma once
// Two small widgets that call the player's attention: the alert icon, a
// 24 x 24 badge at the corner of a button or tab showing a count or an
// exclamation mark on a red or white disc (AlertIconProc, driven through
// Ui::IAlertIcon, placed by AlertIconPlace); and the error response, a
// small dialog with an icon, a message and one button that closes it
// (ErrorResponseShow). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

enum : uint32_t {
    ALERT_ICON_ART_DISC = 155090,
    ALERT_ICON_TEXT_COUNT = 49780,
    ALERT_ICON_TEXT_NONE = 49789,  // the empty text
    ERROR_RESPONSE_ART_ERROR = 155023,
    ERROR_RESPONSE_ART_WARNING = 155018,
    ERROR_RESPONSE_TEXT_BUTTON = 48707,
    // Control message 72: an ErrorResponseShowMsg.
    ERROR_RESPONSE_MSG_SHOW = 72,
};
// The disc's artwork: a 32 x 32 file with the disc in its 24 x 24 corner.
inline constexpr float ALERT_ICON_ART_SIZE = 32;
inline constexpr float ALERT_ICON_SIZE = 24;
inline constexpr float ERROR_RESPONSE_ICON_SIZE = 32;
inline constexpr float ERROR_RESPONSE_WIDTH = 250;

namespace Ui {

class IAlertIcon {
public:
    enum : uint32_t { COLORS = 2 };
    enum ESymbol : uint32_t { SYMBOL_EXCLAMATION = 0 };

    // 0 red, 1 white; another colour is refused with one Error line and
    // the badge keeps its colour.
    virtual void SetColor(uint32_t color) = 0;
    // 0 hides the badge.
    virtual void SetCount(uint32_t count) = 0;
    virtual void SetSymbol(uint32_t symbol) = 0;

protected:
    ~IAlertIcon() = default;
};

// The badge's ARGB colour of a colour index below IAlertIcon::COLORS.
uint32_t AlertIconColor(uint32_t color);

class IErrorResponseFrame {
public:
    // flag: an error (else a warning). Nothing changes once shown.
    virtual void Show(bool flag, const char16_t* codedText) = 0;

protected:
    ~IErrorResponseFrame() = default;
};

struct ErrorResponseShowMsg {
    uint32_t flag;
    const char16_t* codedText;
};

}  // namespace Ui

void AlertIconProc(const FrameMsgHdr* hdr, void* param, void* out);
// Places the icon at the top right corner of rect (the parent's
// coordinates), reaching 5 units past it to the right and upward.
void AlertIconPlace(uint32_t iconFrameId, const FrameRect& rect);

void ErrorResponseFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// Replaces the parent's child of the code with a dialog holding an error
// response showing the text.
uint32_t ErrorResponseShow(uint32_t parentId, uint32_t childCode, bool flag, const char16_t* codedText);
