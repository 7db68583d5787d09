// TEMPORARY stand-ins until the text button and image control are merged.
#include "Engine/Controls/CtlTextInt.h"

namespace CtlText {
void CtlTextMakeLinkButton(uint32_t frameId, const CtlTextState& state, const FrameTextLine& line, uint32_t) {
    const uint32_t b = FrameCreate(frameId, 0, CTL_TEXT_CHILD_LINK, FrameDefProc, nullptr);
    FrameSetUserData(b, reinterpret_cast<void*>(uintptr_t(state.linkId)));
    FrameSetPosAndSize(b, {line.x0, line.y0}, {line.x1 - line.x0, line.y1 - line.y0});
}
void CtlTextMakeImage(uint32_t frameId, const CtlTextState& state, const CtlTextImage& image, const CCtlText&) {
    const uint32_t b = FrameCreate(frameId, 0, state.inLink ? 1 : 0, FrameDefProc, nullptr);
    if (state.inLink)
        FrameSetUserData(b, reinterpret_cast<void*>(uintptr_t(state.linkId)));
    FrameSetPosAndSize(b, image.position, image.size);
}
void CtlTextSetLinkButtonStyle(uint32_t, int32_t) {}
void CtlTextGetLinkButtonText(uint32_t, char16_t*, uint32_t) {}
}
