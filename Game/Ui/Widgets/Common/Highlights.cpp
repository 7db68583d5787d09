/*
 * Draws a bar that wipes in behind a list entry and a border around an item slot. The bar keeps
 * two damped values, reveal and hide: a switch sets them, each advance steps them towards their
 * targets, and the paint packs both into the shader's parameters. The border keeps a style, a
 * colour and a thickness, and its paint asks SlotHighlightLayout for eight rectangles. State
 * changes reach the screen by invalidating the frame, and the two procedures at the end are what
 * other code creates these frames with.
 */
#include "Game/Ui/Widgets/Common/Highlights.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"


namespace {

constexpr float ENTRY_HIGHLIGHT_SMOOTH_TIME = 0.25f;
// Handed to the damping step so that a value ends exactly on its target. A damped value otherwise
// only creeps closer, and the bar would go on being redrawn.
constexpr float ENTRY_HIGHLIGHT_SNAP = 0.01f;
constexpr uint32_t ENTRY_HIGHLIGHT_SHADER = 9;
constexpr Vec2 ENTRY_HIGHLIGHT_ART = {256, 32};
constexpr float SLOT_HIGHLIGHT_NATURAL = 64;
constexpr uint32_t SLOT_HIGHLIGHT_SHADER = 1;
constexpr Vec2 SLOT_HIGHLIGHT_CORNER_ART = {8, 8};
constexpr Vec2 SLOT_HIGHLIGHT_EDGE_ART = {64, 8};

}  // namespace

namespace Ui {

SlotHighlightPieces SlotHighlightLayout(const FrameRect& rect, uint32_t style, float thickness) {
    const float t = thickness;
    // Only the outside style grows the rectangle; any other value is drawn inside. A slot from 0
    // to 64 with thickness 4 grows to -4 to 68, so its top-right corner piece is 64 to 68 both
    // ways; inside, that piece is 60 to 64.
    const FrameRect outer = style == SLOT_HIGHLIGHT_STYLE_OUTSIDE
                                ? FrameRect{rect.x0 - t, rect.y0 - t, rect.x1 + t, rect.y1 + t}
                                : rect;
    const float x0 = outer.x0, y0 = outer.y0, x1 = outer.x1, y1 = outer.y1;
    // Corners and edges both run clockwise, from the top-left and from the top. The paint turns
    // the art by the index in quarter turns, so the order must not change.
    return {{{x0, y1 - t, x0 + t, y1}, {x1 - t, y1 - t, x1, y1}, {x1 - t, y0, x1, y0 + t}, {x0, y0, x0 + t, y0 + t}},
            {{x0 + t, y1 - t, x1 - t, y1}, {x1 - t, y0 + t, x1, y1 - t}, {x0 + t, y0, x1 - t, y0 + t},
             {x0, y0 + t, x0 + t, y1 - t}}};
}

void CEntryHighlight::OnCreate(const void*) {
    m_reveal.smoothTime = m_hide.smoothTime = ENTRY_HIGHLIGHT_SMOOTH_TIME;
    // The wipe moves only in the advance handler, which this registration asks for.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// On: the bar wipes in from where the last hide left it; off: it is gone
// at once.
void CEntryHighlight::SetHighlighted(bool on) {
    // Setting the same state again must not restart a wipe that is under way.
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        // m_hide is read here before the next line clears it. After a switch off it is 1, so the
        // reveal starts at 1 - 1 = 0. Before the first switch on it is 0, and the condition gives
        // 0 instead of 1, which would show the whole bar at once.
        m_reveal = {ENTRY_HIGHLIGHT_SMOOTH_TIME, m_hide.value > 0 ? 1 - m_hide.value : 0.0f, 1, 0};
        m_hide = {ENTRY_HIGHLIGHT_SMOOTH_TIME, 0, 0, 0};
    } else {
        // Both values are set equal to their targets, so there is nothing left to animate: the bar
        // is gone at the next paint.
        m_reveal = {ENTRY_HIGHLIGHT_SMOOTH_TIME, 0, 0, 0};
        m_hide = {ENTRY_HIGHLIGHT_SMOOTH_TIME, 1, 1, 0};
    }
    FrameInvalidate(ThisFrame());
}

void CEntryHighlight::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    // Both steps are taken before the test below; written inside the || the second would be
    // skipped whenever the first had moved.
    const bool revealMoved = UiSmoothDampStep(&m_reveal, dt, ENTRY_HIGHLIGHT_SNAP);
    const bool hideMoved = UiSmoothDampStep(&m_hide, dt, ENTRY_HIGHLIGHT_SNAP);
    if (revealMoved || hideMoved)
        FrameInvalidate(ThisFrame());
}

void CEntryHighlight::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // The wipe has no parameter of its own: the pair travels to the shader in the four inset
    // values.
    const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(m_reveal.value, m_hide.value);
    params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
    UiArtDrawQuad2(ThisFrame(), ENTRY_HIGHLIGHT_ART_BAR, ENTRY_HIGHLIGHT_ART_RAMP, ENTRY_HIGHLIGHT_SHADER,
                   ENTRY_HIGHLIGHT_ART, params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

void CEntryHighlight::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = ENTRY_HIGHLIGHT_ART.x;
    msg->answer[1] = ENTRY_HIGHLIGHT_ART.y;
}

void CEntryHighlight::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != ENTRY_HIGHLIGHT_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    // The parameter points to the flag. A null pointer leaves the state alone and does not mean
    // off.
    if (param)
        SetHighlighted(*static_cast<const uint32_t*>(param) != 0);
}

class CSlotHighlight final : public TFrame<CSlotHighlight, ISlotHighlight> {
public:
    void SetHighlight(uint32_t style, uint32_t color, float thickness) override {
        ASSERTMSG(0.0f < thickness, "0.0f < highlightThickness");
        // Written as a negation so that a NaN is refused as well. The old style, colour and
        // thickness all stay.
        if (!(0.0f < thickness))
            return;
        m_style = style;
        m_color = color;
        m_thickness = thickness;
        FrameInvalidate(ThisFrame());
    }

    // Each side's piece a quarter turn on from the last.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // The thickness is 0 until the first accepted SetHighlight, so a new frame draws nothing.
        if (!(m_thickness > 0))
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const SlotHighlightPieces pieces =
            SlotHighlightLayout({paint->x0, paint->y0, paint->x1, paint->y1}, m_style, m_thickness);
        // Only the corners have art of their own for the outside style; the edge art serves both.
        const uint32_t corner =
            m_style == SLOT_HIGHLIGHT_STYLE_OUTSIDE ? SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE : SLOT_HIGHLIGHT_ART_CORNER;
        FrameContentParams params;
        params.Init();
        params.SetColor(m_color);
        // One corner and one edge image serve all four sides: the texture matrix turns them while
        // the rectangles stay upright.
        for (uint32_t side = 0; side < 4; ++side) {
            const UiUvTransform turn = UiUvQuarterTurnMatrix(side);
            params.SetTextureMatrixAll(turn.data());
            UiArtDrawQuad(ThisFrame(), corner, SLOT_HIGHLIGHT_SHADER, SLOT_HIGHLIGHT_CORNER_ART, params,
                          pieces.corners[side], 0);
            UiArtDrawQuad(ThisFrame(), SLOT_HIGHLIGHT_ART_EDGE, SLOT_HIGHLIGHT_SHADER, SLOT_HIGHLIGHT_EDGE_ART, params,
                          pieces.edges[side], 0);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The thickness is not counted, even for the outside style, whose border reaches beyond
        // the frame.
        msg->answer[0] = SLOT_HIGHLIGHT_NATURAL;
        msg->answer[1] = SLOT_HIGHLIGHT_NATURAL;
    }

private:
    uint32_t m_style = SLOT_HIGHLIGHT_STYLE_INSIDE;
    uint32_t m_color = 0xFFFFFFFF;
    float m_thickness = 0;
};

}  // namespace Ui

void EntryHighlightProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CEntryHighlight::FrameProc(hdr, param, out);
}

// CSlotHighlight is defined only in this source file, so other code creates it through this
// procedure and then works with ISlotHighlight.
void SlotHighlightProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSlotHighlight::FrameProc(hdr, param, out);
}
