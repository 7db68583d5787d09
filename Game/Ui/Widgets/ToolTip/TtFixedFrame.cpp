/*
 * Draws a docked tool tip panel whose art, native size and content area come from a style table,
 * and wipes it in and out around a replaceable content child. Control messages set the content or
 * ask for a hide, Advance runs the wipe and the hide delay, and the wipe calls back on state and
 * tween changes. Those callbacks settle m_state, destroy the content once hidden and set the
 * opacity. m_state is kept apart from m_wipe.m_state because a pending hide exists only in the
 * former.
 */
#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

using Ui::ToolTip::TOOL_TIP_DOCK_COUNT;
using Ui::ToolTip::ToolTipFixedStyle;

constexpr uint32_t TOOL_TIP_FIXED_CONTENT_STYLE = 0x10;
constexpr uint32_t TOOL_TIP_FIXED_SHADER = 9;
constexpr uint32_t TOOL_TIP_FIXED_LAYER = 0;
constexpr uint32_t TOOL_TIP_FIXED_WHITE = 0xFFFFFFFF;
constexpr uint32_t TOOL_TIP_FIXED_MASK = 157322;
constexpr uint32_t TOP_RIGHT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

// The right-hand panel of the side docks, cut from the right of its art.
constexpr ToolTipFixedStyle TOOL_TIP_FIXED_RIGHT_PANEL = {
    {409, 218}, {512, 256}, {103, 0, 512, 218}, {275, 43, 490, 203}, TOP_RIGHT, 157321, TOOL_TIP_FIXED_MASK};
constexpr ToolTipFixedStyle TOOL_TIP_FIXED_LEFT_PANEL = {
    {409, 218}, {512, 256}, {0, 0, 409, 218}, {22, 43, 237, 203}, TOP_LEFT, 157319, TOOL_TIP_FIXED_MASK};

// Indexed by dock, so the order matters. A missing entry would be zero-filled, and its artSize is
// later used as a divisor. The last entry shows the right panel's art at a native size of 256 x
// 64.
constexpr ToolTipFixedStyle TOOL_TIP_FIXED_STYLES[TOOL_TIP_DOCK_COUNT] = {
    {{295, 480}, {512, 512}, {217, 32, 512, 512}, {355, 164, 505, 505}, TOP_RIGHT, 157314, TOOL_TIP_FIXED_MASK},
    TOOL_TIP_FIXED_LEFT_PANEL,
    TOOL_TIP_FIXED_LEFT_PANEL,
    TOOL_TIP_FIXED_RIGHT_PANEL,
    TOOL_TIP_FIXED_RIGHT_PANEL,
    TOOL_TIP_FIXED_RIGHT_PANEL,
    {{256, 64}, {512, 256}, {103, 0, 512, 218}, {275, 43, 490, 203}, TOP_RIGHT, 157321, TOOL_TIP_FIXED_MASK},
};

float ToolTipFixedClamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

namespace Ui::ToolTip {

const ToolTipFixedStyle& ToolTipFixedGetStyle(uint32_t style) {
    ASSERTMSG(style < TOOL_TIP_DOCK_COUNT, "style < TOOL_TIP_DOCK_COUNT");
    return TOOL_TIP_FIXED_STYLES[style < TOOL_TIP_DOCK_COUNT ? style : 0];
}

FrameRect ToolTipFixedContentArea(const ToolTipFixedStyle& style, const FrameRect& panel) {
    const float scaleX = (panel.x1 - panel.x0) / style.artSize.x;
    const float scaleY = (panel.y1 - panel.y0) / style.artSize.y;
    const FrameRect& texture = style.textureRect;
    const FrameRect& content = style.contentRect;
    return {panel.x0 + (content.x0 - texture.x0) * scaleX, panel.y0 + (content.y0 - texture.y0) * scaleY,
            panel.x1 - (texture.x1 - content.x1) * scaleX, panel.y1 - (texture.y1 - content.y1) * scaleY};
}

// While moving, the panel fades in over the last 40% of the wipe in and out over the first 40% of
// the wipe out, and the lower value wins. With tweens of 0.8 in and 0.1 out the ramps give 0.5 and
// 0.75, so the result is 0.5. A pending hide also lands here, so it does not jump to full opacity
// in the middle of a wipe in.
float ToolTipFixedOpacity(uint32_t state, const WipeTransition& wipe) {
    switch (state) {
    case TOOL_TIP_FIXED_SHOWN:
        return 1;
    case TOOL_TIP_FIXED_HIDDEN:
        return 0;
    default: {
        const float in = ToolTipFixedClamp01((wipe.m_wipeInTween - 0.6f) / 0.4f);
        const float out = ToolTipFixedClamp01((0.4f - wipe.m_wipeOutTween) / 0.4f);
        return std::min(in, out);
    }
    }
}

void CToolTipFixedFrame::OnCreate(const uint32_t* dock) {
    ASSERTMSG(dock, "msg.createParam != NULL");
    // A null or out-of-range dock falls back to style 0.
    m_style = dock && *dock < TOOL_TIP_DOCK_COUNT ? *dock : 0;
    WipeTransitionInit(&m_wipe);
    WipeTransitionSetup(&m_wipe, TOOL_TIP_FIXED_WIPE_IN_SECONDS, TOOL_TIP_FIXED_WIPE_OUT_SECONDS, this);
    // Starts hidden; SetContent is what shows it.
    FrameShow(ThisFrame(), false);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

CToolTipFixedFrame::~CToolTipFixedFrame() {
    // Stops the wipe from calling back into a frame that is being destroyed.
    WipeTransitionClearNotify(&m_wipe);
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const ToolTipFixedStyle& style = ToolTipFixedGetStyle(m_style);
    CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(
        CUiArtName(style.textureFile).Get(), CUiArtName(style.maskFile).Get(), TOOL_TIP_FIXED_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(TOOL_TIP_FIXED_LAYER);
    params.SetMaterial(material, style.artSize);
    params.SetModelRect({paint->x0, paint->y0, paint->x1, paint->y1});
    params.SetColor(TOOL_TIP_FIXED_WHITE);
    const FrameRect& texture = style.textureRect;
    // Texture coordinates are fractions of the art: the right panel's {103, 0, 512, 218} on 512 x
    // 256 becomes about {0.20, 0, 1, 0.85}.
    params.SetTextureRectAll({texture.x0 / style.artSize.x, texture.y0 / style.artSize.y,
                              texture.x1 / style.artSize.x, texture.y1 / style.artSize.y});
    const Vec4 insets = WipeTransitionGetShaderParams(m_wipe);
    params.SetInsets(insets.x, insets.y, insets.z, insets.w);
    FrameSetContent(ThisFrame(), params);
    // Gives back the reference obtained from the cache above; the early return had none to
    // release.
    GrMaterialRelease(material);
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t content = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT);
    // The panel can be sized while it has no content. Margins are set only here, which is why
    // SetContent invalidates the layout after creating a child.
    if (!content)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const ToolTipFixedStyle& style = ToolTipFixedGetStyle(m_style);
    FrameRect area = ToolTipFixedContentArea(style, {sized->x0, sized->y0, sized->x1, sized->y1});
    FrameSetMargins(content, style.contentPlacement, &area, nullptr);
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 size = ToolTipFixedGetStyle(m_style).nativeSize;
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed);
}

void CToolTipFixedFrame::Advance(float seconds) {
    // The wipe goes first and may change m_state through its callbacks, so the state is tested
    // afterwards.
    WipeTransitionAdvance(&m_wipe, seconds);
    if (m_state != TOOL_TIP_FIXED_HIDE_PENDING)
        return;
    m_hideTimer += seconds;
    if (m_hideTimer >= TOOL_TIP_FIXED_HIDE_DELAY) {
        m_hideTimer = 0;
        // Set before the wipe is started, so that a callback already sees the fading state.
        m_state = TOOL_TIP_FIXED_FADING_OUT;
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
    }
}

void CToolTipFixedFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case TOOL_TIP_FIXED_MSG_HIDE:
        Hide();
        return;
    case TOOL_TIP_FIXED_MSG_GET_CONTENT:
        ASSERTMSG(param, "data != NULL");
        // Generation 0 means that there is no content, so a caller can tell whether the panel
        // still holds what it put there.
        if (param)
            static_cast<ToolTipDockQuery*>(param)->generation =
                GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT) ? m_generation : 0;
        return;
    case TOOL_TIP_FIXED_MSG_SET_CONTENT:
        ASSERTMSG(param, "data != NULL");
        if (param)
            SetContent(*static_cast<const ToolTipDockShow*>(param));
        return;
    default:
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
}

// The panel stays for the delay, so that a show soon after keeps it.
void CToolTipFixedFrame::Hide() {
    // A repeated hide does not restart the delay.
    if (m_state == TOOL_TIP_FIXED_HIDE_PENDING)
        return;
    m_state = TOOL_TIP_FIXED_HIDE_PENDING;
    m_hideTimer = 0;
}

void CToolTipFixedFrame::SetContent(const ToolTipDockShow& show) {
    FrameShow(ThisFrame(), true);
    // The old child goes first because the new one takes the same child code. A null proc leaves
    // the panel empty.
    if (const uint32_t old = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT))
        FrameDestroy(old);
    if (show.proc) {
        const uint32_t content =
            FrameCreate(ThisFrame(), TOOL_TIP_FIXED_CONTENT_STYLE, TOOL_TIP_FIXED_CHILD_CONTENT, show.proc, show.param);
        if (content && FrameIsValid(content))
            FrameEnableMouse(content, 0);
    }
    // Leaving the pending state cancels a hide. A wipe in that is already running is not
    // restarted, so quick successive shows run on smoothly.
    if (m_state != TOOL_TIP_FIXED_FADING_IN) {
        m_state = TOOL_TIP_FIXED_FADING_IN;
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
    }
    // Wraps to 1, since 0 is the answer for no content.
    m_generation = m_generation == UINT32_MAX ? 1 : m_generation + 1;
    FrameInvalidateLayout(ThisFrame());
}

void CToolTipFixedFrame::OnWipeStateChanged(uint32_t) {
    switch (m_wipe.m_state) {
    case WIPE_STATE_SHOWN:
        // A hide requested during the wipe in must survive its end, so a pending state is left
        // alone.
        if (m_state != TOOL_TIP_FIXED_HIDE_PENDING && m_state != TOOL_TIP_FIXED_SHOWN)
            m_state = TOOL_TIP_FIXED_SHOWN;
        return;
    case WIPE_STATE_HIDDEN:
        FrameShow(ThisFrame(), false);
        if (m_state != TOOL_TIP_FIXED_HIDDEN) {
            if (const uint32_t content = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT))
                FrameDestroy(content);
            m_state = TOOL_TIP_FIXED_HIDDEN;
        }
        return;
    default:
        return;
    }
}

void CToolTipFixedFrame::OnWipeTweenChanged(float, float) {
    // The insets are read from the wipe during paint, so each tween step needs a repaint besides
    // the new opacity.
    FrameInvalidate(ThisFrame());
    FrameSetOpacity(ThisFrame(), ToolTipFixedOpacity(m_state, m_wipe));
}

}  // namespace Ui::ToolTip

void ToolTipFixedFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CToolTipFixedFrame::FrameProc(hdr, param, out);
}
