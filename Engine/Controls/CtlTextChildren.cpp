// The children of the text control's layout: a text button over each line
// of link text and an image control for each image tag.

#include "Engine/Controls/CtlTextInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrameMouse.h"

namespace CtlText {
namespace {

// An image inside a link takes the three buttons and hovering.
constexpr uint32_t CTL_TEXT_LINK_IMAGE_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;

void* CtlTextLinkUserData(uint32_t linkId) {
    return reinterpret_cast<void*>(uintptr_t(linkId));
}

Vec2 CtlTextDivide(Vec2 a, Vec2 b) {
    return {a.x / b.x, a.y / b.y};
}

}  // namespace

// The button covers the line's box: the size its text measures, so that
// its placement is its rectangle from the start.
void CtlTextMakeLinkButton(uint32_t frameId, const CtlTextState& state, const FrameTextLine& line, uint32_t style) {
    const uint32_t button = FrameCreate(frameId, 0, CTL_TEXT_CHILD_LINK, CtlTextBtnFrameProc, nullptr);
    if (!FrameIsValid(button))
        return;
    FrameSetUserData(button, CtlTextLinkUserData(state.linkId));
    CtlTextBtnSetText(button, line.text, line.drawn);
    uint32_t color = state.linkColor;
    CtlSendMsg77(button, &color);
    uint32_t hover = state.linkHoverColor;
    CtlSendMsg79(button, &hover);
    CtlTextBtnSetTextFlags(button, state.linkTextFlags);
    CtlTextBtnSetStyle(button, int32_t(style));
    FrameSetPosAndSize(button, {line.x0, line.y0}, {line.x1 - line.x0, line.y1 - line.y0});
}

void CtlTextSetLinkButtonStyle(uint32_t buttonId, int32_t style) {
    CtlTextBtnSetStyle(buttonId, style);
}

void CtlTextGetLinkButtonText(uint32_t buttonId, char16_t* buffer, uint32_t capacity) {
    CtlTextBtnGetText(buttonId, buffer, capacity);
}

// The sizes of an image tag are above 0, so the window's division holds.
void CtlTextMakeImage(uint32_t frameId, const CtlTextState& state, const CtlTextImage& image,
                      const CCtlText& control) {
    const bool link = state.inLink;
    const uint32_t child =
        FrameCreate(frameId, 0, link ? CTL_TEXT_CHILD_LINK_IMAGE : CTL_TEXT_CHILD_IMAGE, CtlImgFrameProc, nullptr);
    if (!FrameIsValid(child))
        return;
    if (link) {
        FrameEnableMouse(child, CTL_TEXT_LINK_IMAGE_MOUSE);
        FrameSetUserData(child, CtlTextLinkUserData(state.linkId));
    }
    const uint32_t count = control.ImageCount();
    if (image.index < count) {
        CtlImgRecord record = {control.ImageMaterial(image.index), CtlTextDivide(image.viewSize, image.artSize),
                               CtlTextDivide(image.viewPos, image.artSize), image.size};
        FrameSendMsg(child, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    } else {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "CtlText is attempting to process a tag that uses image index %u, but only %u image "
                        "filenames have been specified (max image index = %u).",
                        image.index, count, count - 1);
    }
    FrameSetPosAndSize(child, image.position, image.size);
}

}  // namespace CtlText
