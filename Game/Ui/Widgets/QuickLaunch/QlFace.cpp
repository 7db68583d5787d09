/*
 * Makes and lays out the icon button that a quick-launch button wears as its child. One function
 * builds the face from a FaceLook, others give the look's natural size and write a size into the
 * button's answer, and two stretch the face over the button when it is sized. Nothing is kept
 * between calls: the face is found again by its button and child code.
 */
#include "Game/Ui/Widgets/QuickLaunch/QlFace.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace Ui::QuickLaunch {

uint32_t QuickLaunchCreateFace(uint32_t button, uint32_t childCode, uint32_t style, const FaceLook& look,
                               const char16_t* codedLabel) {
    // The old face goes first, so that the code names the new one alone when the fill functions
    // look it up.
    if (const uint32_t old = FrameGetChild(button, childCode))
        FrameDestroy(old);
    const CUiArtName normal(look.art[0]), hover(look.art[1]), pressed(look.art[2]), disabled(look.art[3]);
    CtlBtnIconSet icons{look.artSize, look.imageRect, normal.Get(), hover.Get(), pressed.Get(), disabled.Get()};
    const uint32_t face = FrameCreate(button, style, childCode, CtlIconButtonProc, &icons);
    if (!face)
        return 0;
    CtlBtnIconSetText(face, codedLabel ? codedLabel : TextGetCoded(look.label));
    CtlBtnIconSetKey(face, look.key);
    return face;
}

Vec2 QuickLaunchFaceSize(const FaceLook& look) {
    return {look.imageRect.x1 - look.imageRect.x0, look.imageRect.y1 - look.imageRect.y0};
}

void QuickLaunchFillWithFace(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized) {
    if (const uint32_t face = FrameGetChild(button, childCode))
        FrameSetPosAndSize(face, {0, 0}, {sized.width, sized.height});
}

void QuickLaunchFillWithFaceByMargins(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized) {
    if (const uint32_t face = FrameGetChild(button, childCode)) {
        FrameRect margins = {sized.x0, sized.y0, sized.x1, sized.y1};
        FrameSetMargins(face, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &margins, nullptr);
    }
}

void QuickLaunchAnswerSize(void* nativeSizeMsg, Vec2 size) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(nativeSizeMsg);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

Vec2 QuickLaunchCentre(const FrameMovedMsg& moved) {
    return {moved.width / 2, moved.height / 2};
}

}  // namespace Ui::QuickLaunch
