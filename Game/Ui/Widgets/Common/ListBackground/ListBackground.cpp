/*
 * Draws a list background from three textures, showing as much of one tile as the frame covers. A
 * size message turns the frame's extents into target fractions of the tile, advance messages ease
 * the current fractions toward them, and paint maps both to texture coordinates. The setup record,
 * given at creation or by control message, supplies the textures, tile size and starting fraction.
 */
#include "Game/Ui/Widgets/Common/ListBackground/ListBackground.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>
#include <string>

namespace {

constexpr float LIST_BACKGROUND_SMOOTH_TIME = 0.05f;
constexpr float LIST_BACKGROUND_SNAP = 0.01f;
constexpr float LIST_BACKGROUND_JUMP_BELOW = 0.01f;
constexpr uint32_t LIST_BACKGROUND_SHADER = 32;

class CListBackground final : public TCtlInstance<CListBackground> {
public:
    void OnCreate(const ListBackgroundRecord* record) {
        // Set here as well as in SetUp, because a control created without a record still receives
        // advance messages.
        m_across.smoothTime = m_up.smoothTime = LIST_BACKGROUND_SMOOTH_TIME;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        if (record)
            SetUp(*record);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        m_across.target = ListBackgroundCoverage(sized->width, m_tile.x);
        m_up.target = ListBackgroundCoverage(sized->height, m_tile.y);
        // A start below 0.01 makes resizes take effect at once; with 0.5, say, the values stay put
        // and the advance handler eases them.
        if (m_start < LIST_BACKGROUND_JUMP_BELOW) {
            m_across.value = m_across.target;
            m_up.value = m_up.target;
        }
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Both steps run before the test, since calling them inside the || would skip the upward
        // step whenever the across one moved.
        const bool acrossMoved = UiSmoothDampStep(&m_across, dt, LIST_BACKGROUND_SNAP);
        const bool upMoved = UiSmoothDampStep(&m_up, dt, LIST_BACKGROUND_SNAP);
        if (acrossMoved || upMoved)
            FrameInvalidate(ThisFrame());
    }

    // One tile at most, from the bottom-left corner.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_textures[0].empty())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // With a 256 x 128 tile, a 300 x 80 paint area gives a 256 x 80 quad.
        const FrameRect rect = {paint->x0, paint->y0, paint->x0 + std::min(paint->x1 - paint->x0, m_tile.x),
                                paint->y0 + std::min(paint->y1 - paint->y0, m_tile.y)};
        FrameContentParams params;
        params.Init();
        // The vertical range is anchored at 1, so an upward value of 0.25 samples 0.75 to 1. The
        // texture rectangle follows the eased values, while the insets use the targets.
        params.SetTextureRectAll({0, 1 - m_up.value, m_across.value, 1});
        params.SetInsets(0, 1 - m_up.target, m_across.target, 1);
        const char16_t* names[3] = {m_textures[0].c_str(), m_textures[1].c_str(), m_textures[2].c_str()};
        UiArtDrawNamedQuad3(ThisFrame(), names, LIST_BACKGROUND_SHADER, m_tile, params, rect, 0);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != LIST_BACKGROUND_MSG_SET_UP) {
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
            return;
        }
        if (param)
            SetUp(*static_cast<const ListBackgroundRecord*>(param));
    }

private:
    void SetUp(const ListBackgroundRecord& record) {
        // The names are copied, and a null one becomes empty because a string cannot be assigned
        // from null.
        for (uint32_t i = 0; i < 3; ++i)
            m_textures[i] = record.textures[i] ? record.textures[i] : u"";
        m_tile = {record.tileWidth, record.tileHeight};
        m_start = record.start;
        // Easing restarts from the record's fraction toward the target already held; only a size
        // message computes targets.
        m_across = {LIST_BACKGROUND_SMOOTH_TIME, record.start, m_across.target, 0};
        m_up = {LIST_BACKGROUND_SMOOTH_TIME, record.start, m_up.target, 0};
        FrameInvalidate(ThisFrame());
    }

    std::u16string m_textures[3];
    Vec2 m_tile = {0, 0};
    float m_start = 0;
    MathSmoothDampState m_across = {};
    MathSmoothDampState m_up = {};
};

}  // namespace

float ListBackgroundCoverage(float frameExtent, float tileExtent) {
    // Written as a negation so that NaN is rejected along with zero and negative tiles, before the
    // division. A 128 frame over a 512 tile gives 0.25; a 600 frame is clamped to 1.
    if (!(tileExtent > 0))
        return 0;
    return std::clamp(frameExtent / tileExtent, 0.0f, 1.0f);
}

void ListBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CListBackground>::FrameProc(hdr, param, out);
}
