/*
 * Paints a two-state image button and turns mouse messages into state flips reported to its owner.
 * The mouse handlers set and clear bits in one flag word and invalidate the frame; the paint
 * handler maps those bits and the frame's enabled state to one of six images. A flip needs a press
 * first and a release with the cursor still inside. The art supplies the images, the shown part
 * and the native size, so until SetArt is called the button paints nothing and answers a size of
 * zero.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

namespace Ui::Dye {

namespace {

// The state bit is inverted: set means off. Zeroed flags therefore describe a button that is on,
// released and without the cursor.
enum : uint32_t {
    TOGGLE_BTN_FLAG_CURSOR_OVER = 1u << 0,
    TOGGLE_BTN_FLAG_PRESSED = 1u << 1,
    TOGGLE_BTN_FLAG_STATE = 1u << 2,
};

constexpr uint32_t TOGGLE_BTN_CHILD_TOOL_TIP = 0;
constexpr uint32_t TOGGLE_BTN_SHADER = 1;
constexpr uint32_t TOGGLE_BTN_LAYER = 0;
constexpr uint32_t TOGGLE_BTN_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;

FrameRect ToggleBtnSourceRect(const ToggleBtnArt& art) {
    return {art.sourceRect[0], art.sourceRect[1], art.sourceRect[2], art.sourceRect[3]};
}

}  // namespace

// The images lie in groups of three and the press outranks the cursor: on and pressed gives 3 + 2
// = 5, hovered or not. A disabled button ignores its state, so one that is on also shows image 0.
uint32_t ToggleBtnImageIndex(bool enabled, bool stateBit, bool pressed, bool cursorOver) {
    if (!enabled)
        return TOGGLE_BTN_IMAGE_OFF_NORMAL;
    const uint32_t first = stateBit ? TOGGLE_BTN_IMAGE_OFF_NORMAL : TOGGLE_BTN_IMAGE_ON_NORMAL;
    if (pressed)
        return first + 2;
    return cursorOver ? first + 1 : first;
}

class CToggleBtn final : public TFrame<CToggleBtn, IToggleBtn> {
public:
    bool IsOn() const override { return !(m_flags & TOGGLE_BTN_FLAG_STATE); }

    void SetOn(bool on) override {
        if (on == IsOn())
            return;
        m_flags ^= TOGGLE_BTN_FLAG_STATE;
        FrameInvalidate(ThisFrame());
    }

    void SetArt(const ToggleBtnArt& art) override {
        // Both comparisons need the old art, so they come before the assignment. A change of tool
        // tip text alone invalidates nothing, as the text is read when the tip next opens.
        const bool imagesChanged = art.images != m_art.images;
        const bool measureChanged = art.artSize != m_art.artSize || art.sourceRect != m_art.sourceRect;
        m_art = art;
        if (imagesChanged)
            FrameInvalidate(ThisFrame());
        if (measureChanged)
            FrameInvalidateNativeSize(ThisFrame());
    }

    const ToggleBtnArt& GetArt() const override { return m_art; }

    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), TOGGLE_BTN_MOUSE); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t image = m_art.images[ToggleBtnImageIndex(
            FrameIsEnabled(ThisFrame()), m_flags & TOGGLE_BTN_FLAG_STATE, m_flags & TOGGLE_BTN_FLAG_PRESSED,
            m_flags & TOGGLE_BTN_FLAG_CURSOR_OVER)];
        if (!image)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const Vec2 artSize = {m_art.artSize[0], m_art.artSize[1]};
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), image, TOGGLE_BTN_SHADER, artSize, params,
                      UiImageRectForSubRect({paint->x0, paint->y0, paint->x1, paint->y1}, artSize,
                                            ToggleBtnSourceRect(m_art)),
                      TOGGLE_BTN_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        m_flags |= TOGGLE_BTN_FLAG_PRESSED;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The id is kept and checked again after the tip has opened, so a frame that is gone by
        // then is not invalidated.
        const uint32_t self = ThisFrame();
        if (param) {
            m_flags |= TOGGLE_BTN_FLAG_CURSOR_OVER;
            OpenToolTip();
        } else {
            m_flags &= ~TOGGLE_BTN_FLAG_CURSOR_OVER;
        }
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        const bool wasPressed = m_flags & TOGGLE_BTN_FLAG_PRESSED;
        // Cleared before the early return, so a release outside also ends the press.
        m_flags &= ~TOGGLE_BTN_FLAG_PRESSED;
        const uint32_t self = ThisFrame();
        FrameInvalidate(self);
        if (!wasPressed || !mouse || !mouse->inside)
            return;
        // The old bit decides the report: if it was set, the button was off and is now on. The
        // flip precedes the call, so IsOn already agrees with the reported state inside OnToggle.
        const bool before = m_flags & TOGGLE_BTN_FLAG_STATE;
        m_flags ^= TOGGLE_BTN_FLAG_STATE;
        if (IToggleBtnNotify* target = GetNotifyTarget())
            target->OnToggle(before ? TOGGLE_BTN_STATE_ON : TOGGLE_BTN_STATE_OFF);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = m_art.sourceRect[2] - m_art.sourceRect[0];
        msg->answer[1] = m_art.sourceRect[3] - m_art.sourceRect[1];
    }

private:
    void OpenToolTip() const {
        const uint32_t self = ThisFrame();
        // An open tip holds the same child code, so it is closed before the new one is created.
        if (const uint32_t open = FrameGetChild(self, TOGGLE_BTN_CHILD_TOOL_TIP))
            FrameClose(open);
        CtlTextRecord record{TextGetCoded(m_art.toolTipText)};
        CtlDialogCreateToolTip(self, TOGGLE_BTN_CHILD_TOOL_TIP, {0, CtlTextFrameProc, &record});
    }

    ToggleBtnArt m_art;
    uint32_t m_flags = 0;
};

}  // namespace Ui::Dye

void DyeToggleBtnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CToggleBtn::FrameProc(hdr, param, out);
}
