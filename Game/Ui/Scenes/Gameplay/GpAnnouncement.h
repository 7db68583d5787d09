#pragma once
// The gameplay scene's announcement queue: announcement frames shown at
// the screen's anchor points, one at a time per anchor point. The others
// wait hidden in arrival order and each is shown (control message 72) when
// the one before it finishes (its notification 3); announcements at
// different anchor points run side by side. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    // Broadcast: a custom announcement (GpAnnouncementMsg); out uint32_t*,
    // the new frame (0 when it was dropped).
    GP_ANNOUNCEMENT_MSG_CUSTOM = 0x1000001B,
    // Control messages to an announcement frame: show it, hurry it.
    GP_ANNOUNCEMENT_MSG_SHOW = 72,
    GP_ANNOUNCEMENT_MSG_HURRY = 73,
    // The announcement frame's notification that it is finished.
    GP_ANNOUNCEMENT_NOTIFY_FINISHED = 3,
    GP_ANNOUNCEMENT_FRAME_STYLE = 52,
};

// Announcement flags (frame coordinates, y growing upward).
enum : uint32_t {
    GP_ANNOUNCEMENT_FLAG_LEFT = 0x1,    // its left edge on the point
    GP_ANNOUNCEMENT_FLAG_RIGHT = 0x2,   // its right edge on it (left wins)
    GP_ANNOUNCEMENT_FLAG_TOP = 0x4,     // its top edge on it, reaching down
    GP_ANNOUNCEMENT_FLAG_BOTTOM = 0x8,  // its bottom edge on it (wins over top)
    GP_ANNOUNCEMENT_FLAG_HURRY = 0x10,  // hurry the one queued last before it
};

struct GpAnnouncementMsg {
    FFrameProc proc;
    void* param;
    uint32_t flags;
    uint32_t anchor;  // an anchor point id, below ANCHOR_POINT_TERM
};

// Where an announcement of the size with the flags goes at the point, kept
// within the rectangle (y growing upward; a frame larger than it lies at
// its left and bottom edges).
Vec2 GpAnnouncementPlace(Vec2 point, uint32_t flags, Vec2 size, const FrameRect& rect);

namespace Ui::Gameplay {

class CAnnouncementQueue {
public:
    struct Entry {
        uint32_t childCode;
        uint32_t flags;
    };
    struct AnchorInfo {
        uint32_t anchor;
        std::vector<Entry> queue;
    };

    // Asserts a scene frame, once, and blocks of codes and layers; a
    // refused call leaves the queue without a scene. Registers the scene
    // frame for the custom announcement.
    void OnCreate(uint32_t sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layerFirst,
                  uint32_t layerTerm);
    void OnDestroy();
    // The scene's messages from 72 up; answers whether it took it.
    bool OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    // A child notification; answers whether it was an announcement's.
    bool OnChildNotify(const FrameNotifyMsg& notify);
    void Layout(const FrameRect& rect);

    // The new frame, or 0 when it was dropped (the demo with its ended
    // notice open, or no scene).
    uint32_t Announce(FFrameProc proc, void* param, uint32_t anchor, uint32_t flags);

    const std::vector<AnchorInfo>& GetAnchors() const { return m_anchors; }

private:
    AnchorInfo* FindAnchor(uint32_t anchor);
    AnchorInfo* FindOrInsertAnchor(uint32_t anchor);
    bool IsOwnCode(uint32_t childCode) const;
    void OnChildDestroyed(uint32_t childCode);
    void OnFinished(uint32_t childCode);
    void ShowHead(const AnchorInfo& info);

    std::vector<AnchorInfo> m_anchors;  // sorted by anchor point id
    uint32_t m_childCodeFirst = 0;
    uint32_t m_childCodeTerm = 0;
    uint32_t m_layerFirst = 0;
    uint32_t m_layerTerm = 0;
    uint32_t m_lastChildCode = 0;
    uint32_t m_lastLayer = 0;
    uint32_t m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
