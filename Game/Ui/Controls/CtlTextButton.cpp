// The game's text button: a look without an object on the toolkit's
// button.

#include "Game/Ui/Controls/CtlTextButton.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlClass.h"

#include <algorithm>

namespace {

// Draws and measures a button that keeps no object of its own: label, enabled state and hover are
// asked of the frame each time. UiTextButtonProc offers every message to the toolkit's button
// class first and handles only what that class leaves unanswered. Paint and measure share one
// label reader, and the colour is chosen while painting, so a change of state only has to
// invalidate the frame.
constexpr uint32_t UI_TEXT_BUTTON_LAYER = 6;
constexpr uint32_t UI_TEXT_BUTTON_FLAGS = FRAME_TEXT_CENTER_X | FRAME_TEXT_CENTER_Y | FRAME_TEXT_SINGLE_LINE;

// The label without its terminator.
TFArray<char16_t> UiTextButtonLabel(uint32_t buttonId) {
    TFArray<char16_t> label;
    CtlBtnGetLabel(buttonId, &label);
    // An empty array has no terminator to drop, and the check keeps the count from going below
    // zero. "Next" arrives as 5 units and leaves as 4.
    if (label.Count())
        label.SetCount(label.Count() - 1);
    return label;
}

void UiTextButtonPaint(uint32_t buttonId, const FramePaintMsg& paint) {
    const TFArray<char16_t> label = UiTextButtonLabel(buttonId);
    if (!label.Count())
        return;
    FrameSetText(buttonId, label.Ptr(), label.Count(), {paint.x0, paint.y0, paint.x1, paint.y1},
                 UI_TEXT_BUTTON_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0, UiTextButtonColor(buttonId), nullptr,
                 UI_TEXT_BUTTON_LAYER);
}

void UiTextButtonMeasure(uint32_t buttonId, const FrameNativeSizeMsg& msg) {
    const TFArray<char16_t> label = UiTextButtonLabel(buttonId);
    // The padding comes off both sides before measuring: a maxWidth of 100 leaves 92 for the text,
    // and one of 6 gives 0 instead of -2.
    const float room = std::max(msg.maxWidth - 2 * UI_TEXT_BUTTON_PAD_X, 0.0f);
    // An empty label still gets one line's height, so the button does not collapse before its
    // label is set.
    const Vec2 text = label.Count() ? FrameMeasureText(buttonId, label.Ptr(), label.Count(), {0, 0, room, msg.maxHeight},
                                                       FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
                                    : Vec2{0, FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT)};
    msg.answer[0] = text.x + 2 * UI_TEXT_BUTTON_PAD_X;
    msg.answer[1] = text.y + 2 * UI_TEXT_BUTTON_PAD_Y;
}

}  // namespace

uint32_t UiTextButtonColor(uint32_t buttonId) {
    // Disabled is tested first, so it wins over hover.
    if (!FrameIsEnabled(buttonId))
        return UI_TEXT_BUTTON_COLOR_DISABLED;
    return FrameIsMouseOver(buttonId) ? UI_TEXT_BUTTON_COLOR_HOVER : UI_TEXT_BUTTON_COLOR;
}

void UiTextButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlBtnBaseProc))
        return;
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT:
        if (param)
            UiTextButtonPaint(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
        break;
    case FRAME_MSG_GET_NATIVE_SIZE:
        if (param)
            UiTextButtonMeasure(hdr->frameId, *static_cast<const FrameNativeSizeMsg*>(param));
        // Returns with the answer written, without going on to FrameDefProc as the other cases do.
        return;
    case FRAME_MSG_MOUSE_OVER:
    case FRAME_MSG_ENABLE: FrameInvalidate(hdr->frameId); break;
    case CTL_BTN_MSG_PUSHED_CHANGED:
        // The state is read back so that only the press sounds; the release is silent.
        if (CtlBtnIsPushed(hdr->frameId))
            AuPlayUiSound(UI_TEXT_BUTTON_SOUND_PRESS);
        break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
