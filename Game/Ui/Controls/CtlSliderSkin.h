#pragma once
// The game's slider: the toolkit's slider (Engine/Controls/CtlSlider.h)
// drawn as a track with capped ends and a round thumb that brightens while
// hovered, darkens while dragged and greys out while disabled. The toolkit
// keeps the value, range, dragging and keys; this class answers its metrics
// and draws its two parts. Owners create it with
// FrameCreate(parent, style, code, CtlSliderSkinProc, range) and hear the
// toolkit's notifications (CTL_SLIDER_NOTIFY_*). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

// Track thickness, thumb height, thumb width.
inline constexpr CtlSliderMetrics CTL_SLIDER_SKIN_METRICS = {20.0f, 32.0f, 32.0f};

inline constexpr float CTL_SLIDER_SKIN_DISABLE_SECONDS = 0.15f;
inline constexpr float CTL_SLIDER_SKIN_HOVER_SECONDS = 0.07f;
inline constexpr float CTL_SLIDER_SKIN_PRESS_SECONDS = 0.04f;

// The art (archive file ids) and its sizes.
enum : uint32_t {
    CTL_SLIDER_SKIN_ART_VERTICAL_BODY = 154967,  // 512 x 512
    CTL_SLIDER_SKIN_ART_BODY = 154968,           // 512 x 16
    CTL_SLIDER_SKIN_ART_THUMB = 154977,          // 32 x 32
    CTL_SLIDER_SKIN_ART_END = 154978,            // 16 x 16
    CTL_SLIDER_SKIN_SHADER = 2,
};
inline constexpr float CTL_SLIDER_SKIN_BODY_ART_LENGTH = 512;
inline constexpr float CTL_SLIDER_SKIN_BODY_THICKNESS = 16;
inline constexpr float CTL_SLIDER_SKIN_END_SIZE = 16;
inline constexpr float CTL_SLIDER_SKIN_THUMB_SIZE = 32;
// The horizontal body starts this far inside the part's ends.
inline constexpr float CTL_SLIDER_SKIN_BODY_INSET = 4;

// One textured quad of the skin: its rectangle, its texture rectangle
// (texture coordinates; u0 > u1 mirrors, beyond 1 repeats), its art and
// its turn about its centre in radians.
struct CtlSliderSkinQuad {
    FrameRect rect;
    FrameRect uv;
    uint32_t art;
    Vec2 artSize;
    float rotation;
};

// The track's quads for the part rectangle: body, low end, high end. A
// track too short for its ends keeps an empty body.
struct CtlSliderSkinTrack {
    CtlSliderSkinQuad body;
    CtlSliderSkinQuad lowEnd;
    CtlSliderSkinQuad highEnd;
};
CtlSliderSkinTrack CtlSliderSkinTrackQuads(const FrameRect& part, bool vertical);
// The thumb's 32 x 32 quad centred on the part rectangle.
CtlSliderSkinQuad CtlSliderSkinThumbQuad(const FrameRect& part);

// The skin's state: three fractions that follow the frame.
class CtlSliderSkin final : public TCtlInstance<CtlSliderSkin> {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // FRAME_MSG_PAINT_PART of the frame's style, answered before the
    // toolkit's class.
    void PaintPart(const FramePaintPartMsg& part, uint32_t style);

    const MathSmoothDampState& GetDisabled() const { return m_disabled; }
    const MathSmoothDampState& GetHover() const { return m_hover; }
    const MathSmoothDampState& GetPressed() const { return m_pressed; }

private:
    void DrawQuad(const CtlSliderSkinQuad& quad, const Vec4& insets, uint32_t layer) const;

    // No smooth time until the first advance: a paint before it takes the
    // frame's state at once.
    MathSmoothDampState m_disabled{0, 0, 0, 0};
    MathSmoothDampState m_hover{CTL_SLIDER_SKIN_HOVER_SECONDS, 0, 0, 0};
    MathSmoothDampState m_pressed{CTL_SLIDER_SKIN_PRESS_SECONDS, 0, 0, 0};
};

void CtlSliderSkinProc(const FrameMsgHdr* hdr, void* param, void* out);
