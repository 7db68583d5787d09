/*
 * Shows announcements one at a time for each anchor point. Announce creates the frame hidden and
 * appends its child code to the anchor's queue; the head of a queue is the one on show, and its
 * finished notification makes OnFinished destroy it and bring up the next. Destroyed children
 * leave their queue through OnChildNotify, so the scene has to pass its child notifications here.
 * Positions are set only in Layout, which the other methods request by invalidating the scene's
 * layout.
 */
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"

#include "Core/Common/Assert.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <algorithm>

namespace {

// The code or layer after last, within [first, term).
uint32_t AnnouncementNext(uint32_t last, uint32_t first, uint32_t term) { return last + 1 < term ? last + 1 : first; }

}  // namespace

// Without flags the frame is centred on the point: point {900, 180} and size {200, 50} give {800,
// 155}. LEFT and BOTTOM put that edge on the point, RIGHT and TOP the opposite one; LEFT wins over
// RIGHT and BOTTOM over TOP when both are set.
Vec2 GpAnnouncementPlace(Vec2 point, uint32_t flags, Vec2 size, const FrameRect& rect) {
    const float ax = flags & GP_ANNOUNCEMENT_FLAG_LEFT ? 0.0f : flags & GP_ANNOUNCEMENT_FLAG_RIGHT ? -1.0f : -0.5f;
    const float ay = flags & GP_ANNOUNCEMENT_FLAG_BOTTOM ? 0.0f : flags & GP_ANNOUNCEMENT_FLAG_TOP ? -1.0f : -0.5f;
    float x = point.x + ax * size.x;
    float y = point.y + ay * size.y;
    // The lower bound is applied last, so a frame larger than the rectangle lines up with x0 and
    // y0 and sticks out at the other side.
    x = std::max(std::min(x, rect.x1 - size.x), rect.x0);
    y = std::max(std::min(y, rect.y1 - size.y), rect.y0);
    return {x, y};
}

namespace Ui::Gameplay {

void CAnnouncementQueue::OnCreate(uint32_t sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm,
                                  uint32_t layerFirst, uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(childCodeFirst < childCodeTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(layerFirst < layerTerm, "allocatedLayersFirst < allocatedLayersTerm");
    // The asserted conditions are tested again so that a bad or second call changes nothing if
    // execution goes on after the assert.
    if (m_sceneFrameId || !sceneFrameId || childCodeFirst >= childCodeTerm || layerFirst >= layerTerm)
        return;
    m_sceneFrameId = sceneFrameId;
    m_childCodeFirst = m_lastChildCode = childCodeFirst;
    m_childCodeTerm = childCodeTerm;
    m_layerFirst = m_lastLayer = layerFirst;
    m_layerTerm = layerTerm;
    FrameRegisterMsg(sceneFrameId, GP_ANNOUNCEMENT_MSG_CUSTOM);
}

void CAnnouncementQueue::OnDestroy() {
    if (m_sceneFrameId)
        FrameUnregisterMsg(m_sceneFrameId, GP_ANNOUNCEMENT_MSG_CUSTOM);
    m_anchors.clear();
}

bool CAnnouncementQueue::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    if (hdr.msgId != GP_ANNOUNCEMENT_MSG_CUSTOM)
        return false;
    const auto* msg = static_cast<const GpAnnouncementMsg*>(param);
    // A null param still counts as handled and answers frame 0.
    const uint32_t frame = msg ? Announce(msg->proc, msg->param, msg->anchor, msg->flags) : 0;
    if (out)
        *static_cast<uint32_t*>(out) = frame;
    return true;
}

uint32_t CAnnouncementQueue::Announce(FFrameProc proc, void* param, uint32_t anchor, uint32_t flags) {
    if (!m_sceneFrameId || !proc)
        return 0;
    // In this case the announcement is dropped, not queued for later.
    if (ParamGetFlag(PARAM_FLAG_DEMO) && UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_8))
        return 0;
    AnchorInfo* info = FindOrInsertAnchor(anchor);
    ASSERTMSG(info, "getInfo");
    if (!info)
        return 0;
    // The counters start at the first value and step before use, so a block [10, 13) hands out 11,
    // 12, 10, 11.
    m_lastChildCode = AnnouncementNext(m_lastChildCode, m_childCodeFirst, m_childCodeTerm);
    m_lastLayer = AnnouncementNext(m_lastLayer, m_layerFirst, m_layerTerm);
    const uint32_t frame = FrameCreate(m_sceneFrameId, GP_ANNOUNCEMENT_FRAME_STYLE, m_lastChildCode, proc, param);
    if (!frame)
        return 0;
    FrameSetLayer(frame, int32_t(m_lastLayer));
    FrameShow(frame, false);
    // Inserting an anchor can move the vector's elements, so the pointer taken before the creation
    // may no longer be valid.
    info = FindAnchor(anchor);  // the creation may have queued another
    if (!info)
        return frame;
    // This runs before the new entry is pushed, so back() is still the announcement queued before
    // it.
    if ((flags & GP_ANNOUNCEMENT_FLAG_HURRY) && !info->queue.empty()) {
        if (const uint32_t last = FrameGetChild(m_sceneFrameId, info->queue.back().childCode))
            FrameSendMsg(last, GP_ANNOUNCEMENT_MSG_HURRY, nullptr, nullptr);
    }
    // Taken before the push: only an announcement that finds its queue empty is shown now, the
    // others wait for OnFinished.
    const bool first = info->queue.empty();
    info->queue.push_back({m_lastChildCode, flags});
    if (first) {
        FrameSendMsg(frame, GP_ANNOUNCEMENT_MSG_SHOW, nullptr, nullptr);
        FrameShow(frame, true);
    }
    FrameInvalidateLayout(m_sceneFrameId);  // the scene's layout places it
    return frame;
}

CAnnouncementQueue::AnchorInfo* CAnnouncementQueue::FindAnchor(uint32_t anchor) {
    const auto at = std::lower_bound(m_anchors.begin(), m_anchors.end(), anchor,
                                     [](const AnchorInfo& info, uint32_t id) { return info.anchor < id; });
    return at != m_anchors.end() && at->anchor == anchor ? &*at : nullptr;
}

CAnnouncementQueue::AnchorInfo* CAnnouncementQueue::FindOrInsertAnchor(uint32_t anchor) {
    ASSERTMSG(anchor < ANCHOR_POINT_TERM, "getInfo->anchor < ANCHOR_POINT_TERM");
    if (anchor >= ANCHOR_POINT_TERM)
        return nullptr;
    if (AnchorInfo* found = FindAnchor(anchor))
        return found;
    // Inserting at the lower bound keeps m_anchors sorted by id, which the binary search in
    // FindAnchor relies on: 4 goes between 2 and 5.
    const auto at = std::lower_bound(m_anchors.begin(), m_anchors.end(), anchor,
                                     [](const AnchorInfo& info, uint32_t id) { return info.anchor < id; });
    return &*m_anchors.insert(at, AnchorInfo{anchor, {}});
}

bool CAnnouncementQueue::IsOwnCode(uint32_t childCode) const {
    return m_sceneFrameId && childCode >= m_childCodeFirst && childCode < m_childCodeTerm;
}

// Any notification from a code of the block is reported as handled, even one that is not acted on
// here.
bool CAnnouncementQueue::OnChildNotify(const FrameNotifyMsg& notify) {
    if (!IsOwnCode(notify.childCode))
        return false;
    if (notify.notifyId == FRAME_NOTIFY_DESTROY)
        OnChildDestroyed(notify.childCode);
    else if (notify.notifyId == GP_ANNOUNCEMENT_NOTIFY_FINISHED)
        OnFinished(notify.childCode);
    return true;
}

// Only the entry goes; an anchor whose queue has become empty stays in m_anchors, so readers must
// check for an empty queue before using front().
void CAnnouncementQueue::OnChildDestroyed(uint32_t childCode) {
    for (AnchorInfo& info : m_anchors) {
        const auto entry = std::find_if(info.queue.begin(), info.queue.end(),
                                        [childCode](const Entry& e) { return e.childCode == childCode; });
        if (entry != info.queue.end()) {
            info.queue.erase(entry);
            return;
        }
    }
}

void CAnnouncementQueue::OnFinished(uint32_t childCode) {
    // Only the head of a queue can finish; a code that is still waiting or unknown fails the
    // assert and changes nothing.
    const auto info = std::find_if(m_anchors.begin(), m_anchors.end(), [childCode](const AnchorInfo& a) {
        return !a.queue.empty() && a.queue.front().childCode == childCode;
    });
    ASSERTMSG(info != m_anchors.end(), "getInfo");
    if (info == m_anchors.end())
        return;
    // The id is copied so that the anchor can be found again after the destruction, whose handlers
    // may change m_anchors.
    const uint32_t anchor = info->anchor;
    // The destruction removes the entry through the child-destroyed
    // notification.
    if (const uint32_t frame = FrameGetChild(m_sceneFrameId, childCode))
        FrameDestroy(frame);
    AnchorInfo* after = FindAnchor(anchor);
    // Comparing the code protects the next announcement: with 11 and 12 queued, the notification
    // has normally removed 11 already, so the front is 12 and stays.
    if (after && !after->queue.empty() && after->queue.front().childCode == childCode)
        after->queue.erase(after->queue.begin());  // it had no frame left to tell us
    if (after && !after->queue.empty())
        ShowHead(*after);
}

// The queue must not be empty, as front() is taken unchecked.
void CAnnouncementQueue::ShowHead(const AnchorInfo& info) {
    if (const uint32_t head = FrameGetChild(m_sceneFrameId, info.queue.front().childCode)) {
        FrameSendMsg(head, GP_ANNOUNCEMENT_MSG_SHOW, nullptr, nullptr);
        FrameShow(head, true);
        FrameInvalidateLayout(m_sceneFrameId);
    }
}

void CAnnouncementQueue::Layout(const FrameRect& rect) {
    if (!m_sceneFrameId)
        return;
    for (const AnchorInfo& info : m_anchors) {
        if (info.queue.empty())
            continue;
        for (size_t i = 0; i < info.queue.size(); ++i) {
            const uint32_t frame = FrameGetChild(m_sceneFrameId, info.queue[i].childCode);
            // A head without a frame is passed over quietly, while a waiting entry without one is
            // an error.
            ASSERTMSG(i == 0 || frame, "otherFrameId");
            if (!frame)
                continue;
            if (i > 0) {
                FrameShow(frame, false);
                continue;
            }
            // Size and anchor point are read afresh on every layout, so the head follows a moved
            // anchor or a changed native size.
            const Vec2 size = FrameGetNativeSize(frame);
            const Vec2 at = GpAnnouncementPlace(AnchorPointGet(info.anchor), info.queue[i].flags, size, rect);
            FrameSetPosAndSize(frame, at, size);
            FrameShow(frame, true);
        }
    }
}

}  // namespace Ui::Gameplay
