#pragma once
// The game scroll bar's object: its part animations and presence
// (CtlScrollBar.cpp) and its look (CtlScrollBarPaint.cpp).

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlScroll.h"

#include <array>
#include <cstdint>

// The thumb is never shorter, and the track is taken as at least as long.
inline constexpr float CTL_SCROLL_BAR_MIN_THUMB = 44;
inline constexpr float CTL_SCROLL_BAR_HOVER_SECONDS = 0.07f;
inline constexpr float CTL_SCROLL_BAR_PRESS_SECONDS = 0.04f;
inline constexpr float CTL_SCROLL_BAR_DISABLE_SECONDS = 0.15f;
inline constexpr float CTL_SCROLL_BAR_FADE_SECONDS = 0.4f;
// Presence fades in only while the disabled value stays below this.
inline constexpr float CTL_SCROLL_BAR_ACTIVE_LIMIT = 0.9f;
// Parts 1 to 5: the toolkit's actions (low arrow, high arrow, low track,
// high track, thumb).
inline constexpr uint32_t CTL_SCROLL_BAR_PARTS = 5;

// The bar's art (archive base ids).
enum : uint32_t {
    CTL_SCROLL_BAR_ART_LOW_ARROW = 154964,
    CTL_SCROLL_BAR_ART_HIGH_ARROW = 154965,
    CTL_SCROLL_BAR_ART_TRACK = 154966,
    CTL_SCROLL_BAR_ART_THUMB_LOW_CAP = 154969,
    CTL_SCROLL_BAR_ART_THUMB_LOW_FILL = 154970,
    CTL_SCROLL_BAR_ART_THUMB_GRIP = 154971,
    CTL_SCROLL_BAR_ART_THUMB_HIGH_CAP = 154973,
    CTL_SCROLL_BAR_ART_THUMB_HIGH_FILL = 154974,
};

// The art's sizes: the arrows and thumb pieces, and the track strip.
inline constexpr Vec2 CTL_SCROLL_BAR_PIECE_ART = {32, 32};
inline constexpr Vec2 CTL_SCROLL_BAR_TRACK_ART = {512, 16};

// The page, range and gliding position of a bar.
struct CtlScrollBarExtent {
    uint32_t page;
    CtlScrollRange range;
    uint32_t position;
    bool IsNeeded() const { return uint64_t(page) < uint64_t(range.max) - range.min; }
};

// The part rectangle of message 89 to 92 for the bar rectangle (bar
// coordinates) and extent; the thumb lies between the arrows' inner edges.
FrameRect CtlScrollBarPartRect(uint32_t msgId, const FrameRect& bar, const CtlScrollBarExtent& extent);

// The hover and press targets of a visual state: {hover, pressed}.
Vec2 CtlScrollBarTargets(uint32_t visual);

namespace Ui {

class CScrollBar final : public TCtlInstance<CScrollBar> {
public:
    struct Part {
        MathSmoothDampState hover{CTL_SCROLL_BAR_HOVER_SECONDS, 0, 0, 0};
        MathSmoothDampState pressed{CTL_SCROLL_BAR_PRESS_SECONDS, 0, 0, 0};
    };

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // Part 1 to 5.
    const Part& GetPart(uint32_t action) const { return m_parts[action - 1]; }
    const MathSmoothDampState& GetDisabled() const { return m_disabled; }
    float GetPresence() const { return m_presence; }

private:
    CtlScrollBarExtent Extent() const;
    // Takes the targets of the part's visual state.
    void Refresh(uint32_t action);
    // The hot or pressed part changed from old to the bar's current one.
    void PartChanged(uint32_t old, uint32_t current);
    bool IsActive() const;
    void Paint();

    std::array<Part, CTL_SCROLL_BAR_PARTS> m_parts;
    // No smooth time until the first advance: a paint before it takes the
    // target at once.
    MathSmoothDampState m_disabled{0, 0, 0, 0};
    float m_presence = 0;
};

}  // namespace Ui
