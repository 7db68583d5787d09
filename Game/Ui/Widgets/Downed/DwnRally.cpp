/*
 * Runs two frames that appear and vanish through a wipe: a button that asks the controlled
 * character to respawn, and a banner that destroys itself once its wipe-out has ended. Each frame
 * owns a WipeTransition with itself as the listener; the frame's ADVANCE message moves the wipe,
 * and the tween callback then repaints the frame and sets its caption's opacity. Painting, hit
 * testing and caption placement of the button all go through DownedRallyLayout, so the picture and
 * the mouse area scale together. The button outlives its wipe-out and can be wiped in again.
 */
#include "Game/Ui/Widgets/Downed/DwnRally.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ui::Downed {

namespace {

constexpr uint32_t DOWNED_RALLY_SHADER_PLAIN = 1;
constexpr uint32_t DOWNED_RALLY_SHADER_WIPE = 9;
constexpr int32_t DOWNED_RALLY_TEXT_STYLE = 3;
constexpr int32_t DOWNED_RALLY_BANNER_TEXT_STYLE = 7;
constexpr float DOWNED_RALLY_WIPE_IN_SECONDS = 0.75f;
constexpr float DOWNED_RALLY_WIPE_OUT_SECONDS = 0.25f;
constexpr float DOWNED_RALLY_BANNER_WIPE_SECONDS = 0.75f;
constexpr float DOWNED_RALLY_BANNER_SHOWN_SECONDS = 1.0f;
// Hover is needed besides button 0: MOUSE_OVER picks the hovered art and cancels a press.
constexpr uint32_t DOWNED_RALLY_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
// The round button's centre on the backdrop, and the clickable part of
// its art (x from 18 to 104, y from 23 to 110).
constexpr Vec2 DOWNED_RALLY_BUTTON_CENTRE = {40, 32};
// Insets from the art's edges in art units, not coordinates: the right edge is 128 - 24 = 104 and
// the top edge 128 - 18 = 110. The bottom inset goes on y0 because y grows upwards.
constexpr float DOWNED_RALLY_CLICK_LEFT = 18, DOWNED_RALLY_CLICK_RIGHT = 24;
constexpr float DOWNED_RALLY_CLICK_BOTTOM = 23, DOWNED_RALLY_CLICK_TOP = 18;

// Draws the art over the whole frame, with the wipe's progress handed to the shader as four insets
// and the shared mask art shaping the edge. It reads the wipe at paint time, so each tween change
// needs a repaint to show.
void DownedDrawWiped(uint32_t frameId, uint32_t art, Vec2 artSize, const WipeTransition& wipe,
                     const FramePaintMsg& paint) {
    FrameContentParams params;
    params.Init();
    const Vec4 insets = WipeTransitionGetShaderParams(wipe);
    params.SetInsets(insets.x, insets.y, insets.z, insets.w);
    UiArtDrawQuad2(frameId, art, DOWNED_ART_RALLY_MASK, DOWNED_RALLY_SHADER_WIPE, artSize, params,
                   {paint.x0, paint.y0, paint.x1, paint.y1}, 0);
}

// The caption's opacity for the wipe.
void DownedRallyApplyCaptionOpacity(uint32_t frameId, const WipeTransition& wipe) {
    // A frame without the caption child is left alone.
    if (const uint32_t caption = FrameGetChild(frameId, DOWNED_CHILD_CAPTION))
        FrameSetOpacity(caption, DownedRallyCaptionOpacity(wipe.m_wipeInTween, wipe.m_wipeOutTween));
}

// The button's wipe state alone decides whether a release counts; the frame stays valid when the
// wipe-out ends, and a later DOWNED_MSG_SHOW brings it back into use.
class CDownedRallyFrame final : public TCtlInstance<CDownedRallyFrame>, public IWipeTransitionNotify {
public:
    // The wipe was given this object as its listener, so the link is cut before the object goes.
    ~CDownedRallyFrame() { WipeTransitionClearNotify(&m_wipe); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameSetCustomOpacity(self, true);
        FrameEnableMouse(self, DOWNED_RALLY_MOUSE);
        // The ADVANCE handler is the only place that moves the wipe; without this registration the
        // button would stay at the start of its wipe-in.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        DownedCreateCaption(self, DOWNED_RALLY_TEXT_STYLE, DOWNED_TEXT_RESPAWN);
        WipeTransitionInit(&m_wipe);
        WipeTransitionSetup(&m_wipe, DOWNED_RALLY_WIPE_IN_SECONDS, DOWNED_RALLY_WIPE_OUT_SECONDS, this);
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
        // The caption is a child frame with its own opacity, so it is matched to the wipe here,
        // before the first tween callback. The child must exist by now.
        ApplyCaptionOpacity();
    }

    // A close request only wipes the button out; the manager removes it.
    void OnMsg(TCtlMsg<FRAME_MSG_CLOSE>, const FrameMsgHdr&, void*, void* out) {
        ASSERTMSG(out, "breakClose");
        // A non-null answer refuses the close, which keeps the frame alive while it wipes out.
        if (out)
            *static_cast<void**>(out) = this;
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        DownedDrawWiped(self, DOWNED_ART_RALLY_BACKGROUND, DOWNED_RALLY_BACKGROUND_ART, m_wipe, *paint);
        const DownedRallyGeometry geometry = DownedRallyLayout({paint->width, paint->height});
        FrameContentParams params;
        params.Init();
        // The round button is not drawn with the wipe mask; it fades with the caption instead. At
        // half of the wipe-in k is 0.0625, and floor(255 * 0.0625) = 15 becomes the alpha byte
        // over white.
        const float k = DownedRallyCaptionOpacity(m_wipe.m_wipeInTween, m_wipe.m_wipeOutTween);
        params.SetColor(uint32_t(std::floor(255.0f * k)) << 24 | 0xFFFFFF);
        // A press wins over hover, so the pressed art shows while the mouse is still on the
        // button.
        const uint32_t art = m_pressed ? DOWNED_ART_RALLY_BUTTON_PRESSED
                             : m_hovered ? DOWNED_ART_RALLY_BUTTON_HOVERED
                                         : DOWNED_ART_RALLY_BUTTON;
        const FrameRect& b = geometry.button;
        UiArtDrawQuad(self, art, DOWNED_RALLY_SHADER_PLAIN, DOWNED_RALLY_BUTTON_ART, params,
                      {paint->x0 + b.x0, paint->y0 + b.y0, paint->x0 + b.x1, paint->y0 + b.y1}, 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* hit = static_cast<const FrameHitTestMsg*>(param);
        const FrameRect c = DownedRallyLayout({hit->width, hit->height}).clickable;
        // The low edges belong to the area and the high edges do not. At the natural size it spans
        // x from -4 to 53.33 and y from -6 to 52, so (10, 10) hits while (60, 20) misses, although
        // the button's art reaches that far.
        if (hit->answer)
            *hit->answer = hit->x >= c.x0 && hit->x < c.x1 && hit->y >= c.y0 && hit->y < c.y1;
    }
    // The caption at the left of what the button leaves, centred on the
    // height.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t caption = GetChildFrame(DOWNED_CHILD_CAPTION);
        if (!caption)
            return;
        const Vec2 text = FrameGetNativeSize(caption);
        // The text starts where the clickable part ends, not where the art ends: at x = 53.33 in
        // the natural size, while the art goes on to 69.33. The text keeps its native size and is
        // not scaled with the frame.
        const float left = DownedRallyLayout({sized->width, sized->height}).clickable.x1;
        FrameSetPosAndSize(caption, {left, (sized->height - text.y) / 2}, text);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_RALLY_SIZE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameMouseMsg*>(param)->button != 0)
            return;
        m_pressed = true;
        FrameInvalidate(ThisFrame());
    }
    // Moving off (or onto) the button lets go of the press.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param means the mouse has left. Because the press is dropped on entering too,
        // pressing, leaving, coming back and releasing asks for nothing.
        m_hovered = param != nullptr;
        m_pressed = false;
        FrameInvalidate(ThisFrame());
    }
    // A release lets go of the press; on the pressed button (not a
    // cancelled release, whose inside word is 0) it asks for the respawn.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // The press is taken and cleared before any early return, so a release of another button
        // or a cancelled one also ends it and cannot leave the pressed art behind.
        const bool pressed = std::exchange(m_pressed, false);
        FrameInvalidate(ThisFrame());
        // The wipe state is checked at the release, not at the press: a press made before a close
        // request no longer counts once the button is wiping out.
        if (!pressed || mouse->button != 0 || !mouse->inside || m_wipe.m_state == WIPE_STATE_WIPING_OUT)
            return;
        // Without a controlled character the release does nothing.
        if (CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter())
            character->RequestRespawn();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        WipeTransitionAdvance(&m_wipe, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        // The button knows one control message; any other asserts and leaves the wipe as it is.
        if (hdr.msgId != DOWNED_MSG_SHOW) {
            ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'");
            return;
        }
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
    }

    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t) override {}
    void OnWipeTweenChanged(float, float) override {
        FrameInvalidate(ThisFrame());
        ApplyCaptionOpacity();
    }

private:
    void ApplyCaptionOpacity() const { DownedRallyApplyCaptionOpacity(ThisFrame(), m_wipe); }

    WipeTransition m_wipe{};
    // True from a button 0 press until the next release of whichever button or the next hover
    // change.
    bool m_pressed = false;
    bool m_hovered = false;
};

// Runs its life through the wipe's states: wiping in, shown with a timer running, wiping out,
// hidden and destroyed. It takes no clicks and needs no manager to remove it.
class CDownedRallyBannerFrame final : public TCtlInstance<CDownedRallyBannerFrame>, public IWipeTransitionNotify {
public:
    ~CDownedRallyBannerFrame() { WipeTransitionClearNotify(&m_wipe); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        WipeTransitionInit(&m_wipe);
        WipeTransitionSetup(&m_wipe, DOWNED_RALLY_BANNER_WIPE_SECONDS, DOWNED_RALLY_BANNER_WIPE_SECONDS, this);
        // Created before ApplyCaptionOpacity, which looks the caption up as a child and would
        // otherwise find none to fade.
        DownedCreateCaption(self, DOWNED_RALLY_BANNER_TEXT_STYLE, DOWNED_TEXT_RALLIED);
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
        ApplyCaptionOpacity();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        DownedDrawWiped(ThisFrame(), DOWNED_ART_RALLY_BANNER, DOWNED_RALLY_BANNER_ART, m_wipe,
                        *static_cast<const FramePaintMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        DownedCenterCaption(ThisFrame(), {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_RALLY_BANNER_ART);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        WipeTransitionAdvance(&m_wipe, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        // Starts the second half of the banner's life; the timer itself was set when the wipe
        // reached SHOWN.
        if (static_cast<const FrameTimerMsg*>(param)->timerId == DOWNED_RALLY_BANNER_TIMER)
            WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
    }
    // Shown again: it wipes in again.
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId == DOWNED_MSG_SHOW)
            WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
    }

    // IWipeTransitionNotify: shown, it stays a second; hidden, it goes.
    void OnWipeStateChanged(uint32_t) override {
        // Only the two resting states matter here; the changes to wiping in and wiping out pass
        // without effect.
        if (m_wipe.m_state == WIPE_STATE_SHOWN)
            FrameSetTimer(ThisFrame(), DOWNED_RALLY_BANNER_TIMER, DOWNED_RALLY_BANNER_SHOWN_SECONDS);
        else if (m_wipe.m_state == WIPE_STATE_HIDDEN)
            FrameDestroy(ThisFrame());
    }
    void OnWipeTweenChanged(float, float) override {
        FrameInvalidate(ThisFrame());
        ApplyCaptionOpacity();
    }

private:
    void ApplyCaptionOpacity() const { DownedRallyApplyCaptionOpacity(ThisFrame(), m_wipe); }

    WipeTransition m_wipe{};
};

}  // namespace

// Scale s turns art units into frame units. The natural size is two thirds of the backdrop, hence
// the factor: a frame of 170.67 x 42.67 gives s = 2/3, and one twice as large gives 4/3. With s =
// 2/3 the button runs from x = (40 - 64) * 2/3 = -16 to 69.33 and from y = -21.33 to 64, so it
// sticks out of the frame on three sides. The smaller ratio is used, which keeps the button round
// in a stretched frame.
DownedRallyGeometry DownedRallyLayout(Vec2 frameSize) {
    const float s = 2.0f / 3.0f * std::min(frameSize.x / DOWNED_RALLY_SIZE.x, frameSize.y / DOWNED_RALLY_SIZE.y);
    // Half the width serves for both axes, which relies on the button's art being square.
    const float half = DOWNED_RALLY_BUTTON_ART.x / 2;
    const FrameRect button = {s * (DOWNED_RALLY_BUTTON_CENTRE.x - half), s * (DOWNED_RALLY_BUTTON_CENTRE.y - half),
                              s * (DOWNED_RALLY_BUTTON_CENTRE.x - half) + DOWNED_RALLY_BUTTON_ART.x * s,
                              s * (DOWNED_RALLY_BUTTON_CENTRE.y - half) + DOWNED_RALLY_BUTTON_ART.y * s};
    const FrameRect clickable = {button.x0 + DOWNED_RALLY_CLICK_LEFT * s, button.y0 + DOWNED_RALLY_CLICK_BOTTOM * s,
                                 button.x1 - DOWNED_RALLY_CLICK_RIGHT * s, button.y1 - DOWNED_RALLY_CLICK_TOP * s};
    return {s, button, clickable};
}

float DownedRallyCaptionOpacity(float wipeIn, float wipeOut) {
    // The clamp comes before the power because an even power would turn a negative value positive:
    // -0.5 would give 0.0625 instead of 0. For in = 0.5 and out = 0.75 the smaller value is 0.25,
    // and the result 1/256.
    const float k = std::clamp(std::min(wipeIn, 1.0f - wipeOut), 0.0f, 1.0f);
    return k * k * k * k;
}

}  // namespace Ui::Downed

void DownedRallyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedRallyFrame>::FrameProc(hdr, param, out);
}

void DownedRallyBannerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedRallyBannerFrame>::FrameProc(hdr, param, out);
}
