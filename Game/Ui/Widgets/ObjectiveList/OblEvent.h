#pragma once
// One dynamic event in the objective tracker: its icon, its title with the
// recommended level, its status text and one objective row per objective
// of the event. The tracker (and an event-status row, for the events it
// watches) creates it with OblEventFrameProc, style 0xB0 (the create
// parameter is the owner's IEventFrameNotify), and binds it once with
// IEventFrame::SetEvent. It follows the event and its objectives, collapses
// and expands on clicks, highlights the event's markers on the world map
// while the cursor is over it and publishes anchor points 7 and 8 for the
// hints. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ObjectiveList {

enum : uint32_t {
    EVENT_FRAME_CHILD_TITLE = 1,
    EVENT_FRAME_CHILD_LEVEL = 2,
    EVENT_FRAME_CHILD_ATTENTION = 3,
    EVENT_FRAME_CHILD_STATUS = 4,
    // The objective rows take the codes from here on, in the event's order.
    EVENT_FRAME_CHILD_FIRST_ROW = 0x1000000,
};

enum : uint32_t {
    EVENT_FRAME_FLAG_COLLAPSED = 1u << 0,
    EVENT_FRAME_FLAG_EVENT_REGD = 1u << 1,
    EVENT_FRAME_FLAG_MARKER_REGD = 1u << 2,
    // The player may not collapse or expand the frame.
    EVENT_FRAME_FLAG_LOCKED = 1u << 3,
};

// The anchor points the first visible event frame publishes: its centre
// and the middle of its first row's left edge.
enum : uint32_t {
    EVENT_FRAME_ANCHOR_CENTER = 7,
    EVENT_FRAME_ANCHOR_FIRST_ROW = 8,
};

// The owner's notifications; the one operation has nothing to say yet.
class IEventFrameNotify {
public:
    virtual void OnEventFrameNotify(uint32_t childCode) {}

protected:
    ~IEventFrameNotify() = default;
};

class IEventFrame {
public:
    using Notify = IEventFrameNotify;

    // Nothing when the frame is already in that state.
    virtual void SetCollapsed(bool collapsed) = 0;
    // Binds the frame to the event and builds it; once, right after
    // creation.
    virtual void SetEvent(uint32_t eventKey) = 0;
    // Brings the status text, the rows' visibility and the layout up to
    // date.
    virtual void Refresh() = 0;
    // An event watched by this (group) event changed: the event-status rows
    // refresh their nested frames.
    virtual void OnSubEventChanged(uint32_t eventKey) = 0;
    // The icon file when the event has no icon of its own.
    virtual void SetMarkerFilename(const char16_t* filename) = 0;

    virtual uint32_t GetEventKey() const = 0;
    virtual uint32_t GetFlags() const = 0;
    bool IsCollapsed() const { return GetFlags() & EVENT_FRAME_FLAG_COLLAPSED; }

protected:
    ~IEventFrame() = default;
};

// The group banner's texture rectangles for a frame of that height: the
// field's part of the art, and the glow's, which keeps the lower share
// height / 472 of that part (all of it at most).
void OblEventBannerUv(float height, FrameRect* field, FrameRect* glow);

}  // namespace Ui::ObjectiveList

void OblEventFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
