/*
 * Shows a chat bubble for an agent: it wipes in, stays for a time, wipes out and then destroys its
 * own frame. Free functions work out the colors, times and rectangles; the frame class holds the
 * wipe, the countdown and the speaker. The show message fills these in, each advance tick moves
 * them on, and painting turns them into a material with four textures. The text is a child frame,
 * so its opacity and distance fade are set apart from the body's.
 */
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include <algorithm>

namespace {

constexpr uint32_t CHAT_BUBBLE_STYLE_TEXT = 0x30;
constexpr uint32_t CHAT_BUBBLE_STYLE_WIDE_TEXT = 0x130;
constexpr uint32_t CHAT_BUBBLE_STYLE_WIDE = 0x100;
constexpr uint32_t CHAT_BUBBLE_COLOR_DARK = 0xFF000000;
constexpr uint32_t CHAT_BUBBLE_COLOR_LIGHT = 0xFFFFFFFF;
constexpr uint32_t CHAT_BUBBLE_LAYER = 0;
constexpr float CHAT_BUBBLE_TEXT_FADE = 0.6f;

}  // namespace

// Text color and body texture are chosen as a pair. Every kind but the light-text one, unknown
// values included, gets dark text on the standard body.
ChatBubbleLook AgentStatusChatBubbleLook(uint32_t kind) {
    if (kind == AGENT_STATUS_CHAT_BUBBLE_KIND_LIGHT_TEXT)
        return {CHAT_BUBBLE_COLOR_LIGHT, AGENT_STATUS_CHAT_BUBBLE_FILE_BODY_DARK};
    return {CHAT_BUBBLE_COLOR_DARK, AGENT_STATUS_CHAT_BUBBLE_FILE_BODY};
}

float AgentStatusChatBubbleShownSeconds(float duration) {
    return duration - 2 * AGENT_STATUS_CHAT_BUBBLE_WIPE_SECONDS;
}

float AgentStatusChatBubbleTextWidth(float maxWidth) {
    return std::min(maxWidth, AGENT_STATUS_CHAT_BUBBLE_MAX_TEXT_WIDTH);
}

Vec2 AgentStatusChatBubbleSize(Vec2 textSize) {
    return {textSize.x + AGENT_STATUS_CHAT_BUBBLE_PADDING.x, textSize.y + AGENT_STATUS_CHAT_BUBBLE_PADDING.y};
}

// The y axis points up: y0 is the lower edge, so the bottom inset is added to y0 and the top inset
// taken from y1.
FrameRect AgentStatusChatBubbleTextRect(const FrameRect& b) {
    return {b.x0 + AGENT_STATUS_CHAT_BUBBLE_INSET_LEFT, b.y0 + AGENT_STATUS_CHAT_BUBBLE_INSET_BOTTOM,
            b.x1 - AGENT_STATUS_CHAT_BUBBLE_INSET_RIGHT, b.y1 - AGENT_STATUS_CHAT_BUBBLE_INSET_TOP};
}

// Expresses the bubble's corners in each texture's own 0 to 1 coordinates; values outside that
// range lie beyond the texture. For a 200 x 100 bubble the second region is {0, 68, 256, 132}, so
// its rectangle becomes {0, -1.0625, 0.78125, 0.5}.
void AgentStatusChatBubbleTextureRects(Vec2 size, FrameRect (&rects)[AGENT_STATUS_CHAT_BUBBLE_TEXTURES]) {
    // The regions have fixed extents, so textures keep their scale at any bubble size and the
    // divisions below never meet a zero. Only the second and third move, staying centered on the
    // top and right edges. The order has to match the files given to the material in the paint
    // handler.
    const float w = size.x, h = size.y;
    // Each texture's region in bubble units, from the bubble's lower left.
    const FrameRect regions[AGENT_STATUS_CHAT_BUBBLE_TEXTURES] = {
        {0, 0, 256, 256},
        {0, h - 32, 256, h + 32},
        {w - 32, 0, w + 32, 256},
        {0, 0, 1024, 1024},
    };
    for (uint32_t i = 0; i < AGENT_STATUS_CHAT_BUBBLE_TEXTURES; ++i) {
        const FrameRect& r = regions[i];
        const float rw = r.x1 - r.x0, rh = r.y1 - r.y0;
        rects[i] = {(0 - r.x0) / rw, (0 - r.y0) / rh, (w - r.x0) / rw, (h - r.y0) / rh};
    }
}

namespace Ui::AgentStatus {

// The bubble's public interface: it has no operations of its own.
class IChatBubbleFrame {
protected:
    // Protected and not virtual: nobody can delete a bubble through this interface.
    ~IChatBubbleFrame() = default;
};

class CChatBubbleFrame final : public TFrame<CChatBubbleFrame, IChatBubbleFrame>, public IWipeTransitionNotify {
public:
    CChatBubbleFrame() {
        WipeTransitionInit(&m_wipe);
        WipeTransitionSetup(&m_wipe, AGENT_STATUS_CHAT_BUBBLE_WIPE_SECONDS, AGENT_STATUS_CHAT_BUBBLE_WIPE_SECONDS,
                            this);
    }
    // The transition holds a pointer to this object as its listener, so it has to be cleared
    // before the object goes.
    ~CChatBubbleFrame() {
        m_agent.Set(nullptr);
        WipeTransitionClearNotify(&m_wipe);
    }
    // A copy would carry a transition that still notifies the first object.
    CChatBubbleFrame(const CChatBubbleFrame&) = delete;
    CChatBubbleFrame& operator=(const CChatBubbleFrame&) = delete;

    void OnCreate(const void*) {
        // The countdown, the wipe and the frame's own end all run from this tick.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        const bool wide = FrameTestStyles(ThisFrame(), CHAT_BUBBLE_STYLE_WIDE) != 0;
        // The wide text style is the normal one plus the same bit that marks the bubble itself as
        // wide.
        const uint32_t text = FrameCreate(ThisFrame(), wide ? CHAT_BUBBLE_STYLE_WIDE_TEXT : CHAT_BUBBLE_STYLE_TEXT,
                                          AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT, CtlTextDataLinkProc, nullptr);
        FrameSetLayer(text, 0);
        SetTextColor(CHAT_BUBBLE_COLOR_DARK);
        if (ICtlTextDataLink* link = CtlInstanceFromFrame<ICtlTextDataLink>(text))
            link->SetTextStyle(AGENT_STATUS_CHAT_BUBBLE_TEXT_STYLE);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
            case AGENT_STATUS_CHAT_BUBBLE_MSG_SHOW:
                ASSERTMSG(param, "params");
                if (param)
                    Show(*static_cast<const ChatBubbleParams*>(param));
                return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        if (!advance)
            return;
        const float dt = advance->elapsed;
        // Time counts down only while fully shown. With 0.05 s left and a tick of 0.1 s, the wipe
        // out starts in this same tick and is advanced by the whole 0.1 s.
        if (m_wipe.m_state == WIPE_STATE_SHOWN) {
            if (m_remaining > 0)
                m_remaining -= dt;
            if (m_remaining <= 0) {
                WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
                WipeTransitionAdvance(&m_wipe, dt);
            }
        } else {
            WipeTransitionAdvance(&m_wipe, dt);
        }
        // A tick that finds the wipe still hidden ends the frame too, so the show message has to
        // start the wipe first. After the destroy call no member may be touched, hence the return.
        if (m_wipe.m_state == WIPE_STATE_HIDDEN) {
            FrameDestroy(ThisFrame());
            return;
        }
        // Repeated every tick, since the speaker's depth can change while the bubble is up.
        UpdateTextFade();
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t text = Text();
        if (!msg || !text)
            return;
        // The text is measured within the capped width, then the padding is added around the
        // result.
        const Vec2 measured =
            FrameGetNativeSizeFit(text, {AgentStatusChatBubbleTextWidth(msg->maxWidth), msg->maxHeight});
        const Vec2 size = AgentStatusChatBubbleSize(measured);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        const uint32_t text = Text();
        if (!text)
            return;
        const Vec2 size = FrameGetSize(ThisFrame());
        const FrameRect r = AgentStatusChatBubbleTextRect({0, 0, size.x, size.y});
        // A bubble smaller than its insets gives the text a size of 0 instead of a negative one.
        FrameSetPosAndSize(text, {r.x0, r.y0}, {std::max(0.0f, r.x1 - r.x0), std::max(0.0f, r.y1 - r.y0)});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        const ChatBubbleLook look = AgentStatusChatBubbleLook(m_kind);
        // The temporary art names live until the end of this statement, so the pointers from Get()
        // hold for the whole call. Keep the order body, top, right, tail: the texture rectangles
        // are set by the same index.
        CIGrMaterial* material = UiMaterialCache()->GetFileMaterial4(
            CUiArtName(look.bodyFile).Get(), CUiArtName(AGENT_STATUS_CHAT_BUBBLE_FILE_TOP).Get(),
            CUiArtName(AGENT_STATUS_CHAT_BUBBLE_FILE_RIGHT).Get(), CUiArtName(AGENT_STATUS_CHAT_BUBBLE_FILE_TAIL).Get(),
            AGENT_STATUS_CHAT_BUBBLE_SHADER);
        if (!material)
            return;
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const float depth = Depth();
        // The wipe progress and the distance fade are packed into four shader values, which travel
        // in the content's insets below.
        const Vec4 shader = UiMaterialCacheWipeDistanceFade(m_wipe.m_wipeInTween, m_wipe.m_wipeOutTween, depth,
                                                            FLOATER_FADE_NEAR, FLOATER_FADE_FAR);
        FrameContentParams params;
        params.Init();
        params.SetLayer(CHAT_BUBBLE_LAYER);
        params.SetMaterial(material, {1, 1});
        params.SetModelRect(rect);
        params.SetInsets(shader.x, shader.y, shader.z, shader.w);
        params.SetScalar(depth);
        FrameRect textures[AGENT_STATUS_CHAT_BUBBLE_TEXTURES];
        AgentStatusChatBubbleTextureRects({rect.x1 - rect.x0, rect.y1 - rect.y0}, textures);
        for (uint32_t i = 0; i < AGENT_STATUS_CHAT_BUBBLE_TEXTURES; ++i)
            params.SetTextureRect(i, textures[i]);
        FrameSetContent(ThisFrame(), params);
        // Gives back the reference taken from the cache. It comes after FrameSetContent because
        // params points to the material until then.
        GrMaterialRelease(material);
    }

    // The text's opacity follows the wipe.
    void OnWipeStateChanged(uint32_t) override {}
    void OnWipeTweenChanged(float, float) override {
        const uint32_t text = Text();
        if (!text)
            return;
        // Wiping in, a tween of 0.25 gives opacity 0.25; wiping out, it gives 0.75. The hidden
        // state takes the second branch.
        const bool in = m_wipe.m_state == WIPE_STATE_WIPING_IN || m_wipe.m_state == WIPE_STATE_SHOWN;
        FrameSetOpacity(text, in ? m_wipe.m_wipeInTween : 1 - m_wipe.m_wipeOutTween);
    }

    float Remaining() const { return m_remaining; }
    uint32_t WipeState() const { return m_wipe.m_state; }

private:
    uint32_t Text() const { return GetChildFrame(AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT); }

    void SetTextColor(uint32_t color) const {
        if (const uint32_t text = Text())
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }

    // A second show message on a live bubble replaces its text, kind, speaker and time and sets
    // the wipe to wiping in again.
    void Show(const ChatBubbleParams& p) {
        m_remaining = m_total = AgentStatusChatBubbleShownSeconds(p.duration);
        m_kind = p.kind;
        if (const uint32_t text = Text()) {
            // A null text is shown as an empty one.
            if (ICtlTextDataLink* link = CtlInstanceFromFrame<ICtlTextDataLink>(text))
                link->SetText(p.codedText ? p.codedText : u"");
            SetTextColor(AgentStatusChatBubbleLook(m_kind).textColor);
        }
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
        m_agent.Set(p.agent);
        // The new text may measure differently, so the parent layout has to ask for the size
        // again.
        FrameInvalidateNativeSize(ThisFrame());
        // Sets the fade for the new speaker at once instead of leaving the old one until the next
        // tick.
        UpdateTextFade();
    }

    // The depth of the speaker; 0 without one.
    float Depth() {
        // Looked up on every call, because the reference can be empty.
        IAgent* agent = m_agent.Get();
        return agent ? FloaterDepthOf(agent->GetPosition()) : 0.0f;
    }

    // The text fades with the speaker's depth.
    void UpdateTextFade() {
        const uint32_t text = Text();
        if (!text)
            return;
        const float zero[4] = {};
        // Without a speaker the text drops its fade shader and goes back to depth 0, the same
        // depth the body is painted with.
        if (!m_agent.Get()) {
            CtlTextSetMaterial(text, nullptr, 0, zero);
            CtlTextSetScalar(text, 0);
            return;
        }
        const float depth = Depth();
        const MaterialShaderInfo shader = UiMaterialCache()->GetShaderInfo(AGENT_STATUS_CHAT_BUBBLE_TEXT_SHADER);
        // Uses the same near and far limits as the body, so both fade over the same range of
        // depth.
        const Vec4 fade =
            UiMaterialCacheDistanceFade(depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR, CHAT_BUBBLE_TEXT_FADE);
        const float constant[4] = {fade.x, fade.y, fade.z, fade.w};
        CtlTextSetMaterial(text, shader.data, shader.bytes, constant);
        CtlTextSetScalar(text, depth);
    }

    // Seconds left in the shown state; the wipes do not use it up.
    float m_remaining = 0;
    float m_total = 0;
    WipeTransition m_wipe;
    // Kept from the show message because the body texture is chosen anew at every paint.
    uint32_t m_kind = AGENT_STATUS_CHAT_BUBBLE_KIND_DEFAULT;
    TAgentRef m_agent;
};

}  // namespace Ui::AgentStatus

void AgentStatusChatBubbleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CChatBubbleFrame::FrameProc(hdr, param, out);
}
