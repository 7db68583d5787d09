/*
 * Draws the bang picture of one marker at the marker's place in the world, faded by range and
 * distance. The frame is given its marker by message and listens to the marker context for as long
 * as it has one. Each advance moves a smoothed opacity towards shown or hidden, depending on how
 * far the controlled agent is from the marker, and asks for a repaint. Paint multiplies that
 * opacity with the one set on the frame, takes the colour and distance fade from the two free
 * functions, and queues a depth quad.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBang.h"

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float BANG_LONG_FADE_FAR = 13000, BANG_LONG_FADE_NEAR = 500;
constexpr float BANG_FADE_FAR = 4000, BANG_FADE_NEAR = 1000;
constexpr float BANG_FADE_AT_NEAR = 0.5f, BANG_FADE_AT_FAR = 0.05f;
constexpr uint32_t BANG_LAYER = 0;

// Stays squared so that callers compare against a squared range and no root is needed.
float BangDistanceSquared(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Null without a character context as well as without a controlled agent; callers treat both
// alike.
IAgent* BangControlledAgent() {
    CharClient::IContext* context = CharClientContext();
    return context ? context->GetControlledAgent() : nullptr;
}

}  // namespace

uint32_t AgentStatusBangColor(uint32_t defFlags, uint32_t markerColor, float opacity) {
    // Clamping first keeps the alpha within one byte: 0.5 gives 127.5, rounded to 128, so the top
    // byte is 0x80, and an opacity above 1 can't spill over.
    const uint32_t alpha = uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)) << 24;
    const bool colored = defFlags & MarkerClient::MARKER_DEF_FLAG_COLORED_BANG;
    // The marker's own alpha is masked off, so opacity alone decides it. Markers without the flag
    // are drawn in white, which leaves the picture's colours as they are.
    return alpha | (colored ? markerColor & 0x00FFFFFF : 0x00FFFFFF);
}

float AgentStatusBangDistanceFade(uint32_t markerKind, float distanceSquared) {
    const bool long_ = markerKind == BANG_LONG_FADE_MARKER_KIND;
    const float farDistance = long_ ? BANG_LONG_FADE_FAR : BANG_FADE_FAR;
    const float nearDistance = long_ ? BANG_LONG_FADE_NEAR : BANG_FADE_NEAR;
    // The blend is linear in the squared distance, not in the distance. At 2500 with the short
    // range, t is (6.25 - 1) / (16 - 1) = 0.35 in millions, and the result 0.5 - 0.45 * 0.35 =
    // 0.3425.
    const float t = (distanceSquared - nearDistance * nearDistance) /
                    (farDistance * farDistance - nearDistance * nearDistance);
    // t itself isn't clamped: nearer than the near distance the result rises a little above 0.5,
    // to 0.53 at distance 0, and past the far distance it goes on falling until the clamp holds it
    // at 0.
    return std::clamp(BANG_FADE_AT_NEAR + (BANG_FADE_AT_FAR - BANG_FADE_AT_NEAR) * t, 0.0f, 1.0f);
}

namespace Ui::AgentStatus {

class CBangFrame final : public TCtlInstance<CBangFrame>, public MarkerClient::IMarkerNotify {
public:
    // The context holds a plain pointer to this frame, so the frame must take itself off the
    // listeners before it goes.
    ~CBangFrame() { Unlisten(); }

    // The frame applies its opacity itself, in Color(), from what the opacity message brings.
    void OnCreate(const void*) { FrameSetCustomOpacity(ThisFrame(), true); }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case BANG_MSG_GET_MARKER:
                ASSERTMSG(out, "marker");
                if (out)
                    *static_cast<MarkerClient::IMarker**>(out) = m_marker;
                return;
            case BANG_MSG_SET_MARKER: SetMarker(static_cast<MarkerClient::IMarker*>(param)); return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = BANG_PICTURE_SIZE;
    }

    // The floater manager's fade of bangs very close to the camera.
    void OnMsg(TCtlMsg<FRAME_MSG_OPACITY>, const FrameMsgHdr&, void* param, void*) {
        // No parameter means fully opaque.
        const float opacity = param ? *static_cast<const float*>(param) : 1.0f;
        if (opacity == m_frameOpacity)
            return;
        m_frameOpacity = opacity;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        if (!advance || !m_marker)
            return;
        IAgent* controlled = BangControlledAgent();
        const float range = m_marker->GetMarkerDef()->GetRange();
        // Without a controlled agent the bang fades out, as it does beyond the marker's range.
        // Both sides are squared, and a distance equal to the range still counts as inside.
        m_opacity.target =
            controlled && BangDistanceSquared(controlled->GetPosition(), MarkerClient::MkrCliPositionOf(m_marker)) <=
                        range * range
                ? 1.0f
                : 0.0f;
        // Uses the elapsed time, so the fade takes equally long at any frame rate.
        MathSmoothDamp(&m_opacity, advance->elapsed);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // A fully faded bang queues nothing. The marker is tested before IsHiddenCharacter(),
        // which reads it without a check of its own.
        if (!paint || !m_marker || m_opacity.value <= 0 || IsHiddenCharacter())
            return;
        const MarkerClient::IMarkerDef* def = m_marker->GetMarkerDef();
        const char16_t* filename = def->GetFileBang();
        ASSERTMSG(filename && *filename, "filename");
        if (!filename || !*filename)
            return;
        const Vec2 art = {BANG_PICTURE_SIZE, BANG_PICTURE_SIZE};
        const FrameRect rect = UiImageRectForSubRect({paint->x0, paint->y0, paint->x1, paint->y1}, art,
                                                     {0, 0, BANG_PICTURE_SIZE, BANG_PICTURE_SIZE});
        FloaterDrawNamedDepthQuad(ThisFrame(), BANG_LAYER, rect, Color(), filename, art, MarkerClient::MkrCliPositionOf(m_marker),
                                  DistanceFade());
    }

    // The context has dropped the frame from its listeners.
    void OnMarkerContextDestroyed() override {
        // Clearing the context keeps Unlisten() from calling into it later, and the marker is
        // dropped along with it.
        m_markerContext = nullptr;
        m_marker = nullptr;
        FrameInvalidate(ThisFrame());
    }
    void OnMarkerColorChanged(MarkerClient::IMarker* marker, const uint8_t*) override {
        // The notification arrives for other markers too, and a bang without the colour flag is
        // white whatever the marker's colour.
        if (marker == m_marker && (marker->GetMarkerDef()->GetFlags() & MarkerClient::MARKER_DEF_FLAG_COLORED_BANG))
            FrameInvalidate(ThisFrame());
    }

private:
    void SetMarker(MarkerClient::IMarker* marker) {
        if (marker == m_marker)
            return;
        if (m_marker) {
            const char16_t* bang = m_marker->GetMarkerDef()->GetFileBang();
            ASSERTMSG(bang && *bang, "m_marker->GetMarkerDef()->GetFileBang().GetStr()");
        }
        // There is one registration for the whole time a marker is set: it is made on going from
        // none to some and ended on going back to none. A change from one marker to another leaves
        // it alone, so the frame is never added twice.
        if (!m_marker) {
            m_markerContext = MkrCliContextGet();
            m_markerContext->AddNotify(this);
        } else if (!marker) {
            Unlisten();
        }
        m_marker = marker;
        FrameInvalidate(ThisFrame());
    }
    // Can be called repeatedly: the pointer is null after the first call, after the context's end
    // and before any marker was set.
    void Unlisten() {
        if (m_markerContext)
            m_markerContext->RemoveNotify(this);
        m_markerContext = nullptr;
    }

    // A character in mode 1 shows its bang only with state bit 1.
    bool IsHiddenCharacter() const {
        CharClient::CContext* characters = CharClientContext();
        const CharClient::CCharacter* character =
            characters ? characters->GetCharacter(m_marker->GetAgentId()) : nullptr;
        // A marker whose agent has no character is never hidden by this.
        return character && character->IsMode1() && !character->TestStateBit1();
    }
    uint32_t Color() const {
        return AgentStatusBangColor(m_marker->GetMarkerDef()->GetFlags(), MarkerClient::MkrCliColorWord(m_marker),
                                    m_opacity.value * m_frameOpacity);
    }
    float DistanceFade() const {
        IAgent* controlled = BangControlledAgent();
        // Markers without the flag, and all markers while nobody is controlled, pass a fade of 0
        // to the draw call.
        if (!m_marker->HasDefFlag23() || !controlled)
            return 0;
        return AgentStatusBangDistanceFade(
            m_marker->GetMarkerType(),
            BangDistanceSquared(controlled->GetPosition(), MarkerClient::MkrCliPositionOf(m_marker)));
    }

    MarkerClient::IMarker* m_marker = nullptr;
    MarkerClient::IContext* m_markerContext = nullptr;  // the one listened to
    // The value starts at 0, so the first marker's bang fades in instead of appearing at once.
    // SetMarker() doesn't reset it, so a following marker takes over the opacity reached so far.
    MathSmoothDampState m_opacity = {BANG_OPACITY_SMOOTH_SECONDS, 0, 0, 0};
    float m_frameOpacity = 1;
};

}  // namespace Ui::AgentStatus

void AgentStatusBangProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CBangFrame::FrameProc(hdr, param, out);
}
