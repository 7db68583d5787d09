#pragma once
// The frame queue: a frame that shows its children one after another,
// stacked upward from its origin in queue order and right-aligned. The
// first few (the visible count) show at once, each fading in; only the
// head counts down its display time, then fades out and dies, and the next
// one moves down and starts counting. The owner hears when a child is
// shown and when it is gone. While a queue exists it holds back the
// controlled character's experience gains of the reward reasons, which the
// reward panels release. Client context thread only. See
// docs/alert-rewards.md.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::Alert {

inline constexpr float FRAME_QUEUE_DISPLAY_SECONDS = 5.0f;
inline constexpr float FRAME_QUEUE_MOVE_SMOOTH_SECONDS = 0.5f;
inline constexpr float FRAME_QUEUE_FADE_SECONDS = 0.5f;
inline constexpr uint32_t FRAME_QUEUE_VISIBLE_COUNT = 3;

// The experience reasons a queue holds back while it exists.
inline constexpr uint32_t FRAME_QUEUE_HELD_REASONS[] = {0, 8, 11, 12, 13};

class IFrameQueueNotify {
public:
    // The child of the code is gone (faded out, removed or destroyed by
    // another), and its entry with it.
    virtual void OnFrameRemoved(uint32_t childCode) = 0;
    // The child of the code started to fade in.
    virtual void OnFrameShown(uint32_t childCode) = 0;

protected:
    ~IFrameQueueNotify() = default;
};

class IFrameQueue {
public:
    using Notify = IFrameQueueNotify;

    // Appends an entry and creates its child (the code, the procedure, no
    // create parameter) at opacity 0; the new frame, or 0 when a child or
    // an entry of the code exists already (asserted "!GetChildFrame(id)")
    // or the child could not be made.
    virtual uint32_t Push(uint32_t childCode, FFrameProc proc, uint32_t flags) = 0;
    // A shown entry's child: destroyed at once, or faded out and then
    // destroyed. Asserted and nothing for an entry that is not shown.
    virtual void Remove(uint32_t childCode, bool atOnce) = 0;
    // The child of the code; 0 when there is none.
    virtual uint32_t GetFrame(uint32_t childCode) const = 0;
    virtual void SetDisplayTime(float seconds) = 0;
    virtual void SetMoveSmoothTime(float seconds) = 0;
    virtual void SetFadeTime(float seconds) = 0;
    virtual void SetVisibleCount(uint32_t count) = 0;

protected:
    ~IFrameQueue() = default;
};

}  // namespace Ui::Alert

// Create with FRAME_STYLE_NOTIFY and the owner's IFrameQueueNotify as the
// create parameter, or set the target later (FrameSetNotifyTarget).
void FrameQueueProc(const FrameMsgHdr* hdr, void* param, void* out);
