/*
 * Keeps one entry per child frame in queue order and drives the children's fades and places from
 * that list. Push adds an entry with a hidden child, ComputeTargets derives the heights at which
 * the entries should rest, and Apply fades in, times out and places the visible ones. Each advance
 * moves the entries toward their targets and then applies them. An entry with a live child leaves
 * when that child's destruction is notified, so removing and timing out only fade or destroy the
 * child. Apply calls the owner, who may change the queue during the call, so code after it must
 * look its entry up again.
 */
#include "Game/Ui/Widgets/Alert/FrameQueue.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Experience/Experience.h"

#include <algorithm>
#include <cmath>

namespace Ui::Alert {

namespace {

enum : uint32_t {
    // These two bits share Entry::flags with the low byte of the flags given to Push. An entry
    // pushed with 0x2 would count as shown already: no fade-in and no OnFrameShown.
    FRAME_QUEUE_ENTRY_FADING = 0x1,
    FRAME_QUEUE_ENTRY_SHOWN = 0x2,
    // The grow size of the entry array, not a flag bit.
    FRAME_QUEUE_ENTRY_GROWTH = 9,
};

class CFrameQueue final : public TFrame<CFrameQueue, IFrameQueue> {
public:
    CFrameQueue() {
        m_entries.SetGrowSize(FRAME_QUEUE_ENTRY_GROWTH);
        // Registration and unregistration run over the same list, so each queue gives back exactly
        // the reasons it took.
        for (uint32_t reason : FRAME_QUEUE_HELD_REASONS)
            ExperienceContextGet()->RegisterExperienceEvent(reason);
    }
    ~CFrameQueue() {
        for (uint32_t reason : FRAME_QUEUE_HELD_REASONS)
            ExperienceContextGet()->UnregisterExperienceEvent(reason);
    }

    uint32_t Push(uint32_t childCode, FFrameProc proc, uint32_t flags) override {
        // A code already queued would make two entries share one child.
        const bool taken = GetChildFrame(childCode) || Find(childCode) < m_entries.Count();
        ASSERTMSG(!taken, "!GetChildFrame(id)");
        if (taken || !proc)
            return 0;
        // The entry copies the smooth time of this moment, and its shown time starts at 0.
        const Entry entry = {0, childCode, uint8_t(flags), {m_moveSmoothTime, 0, 0, 0}};
        // Added before the child is made, so that a child destroyed during its own creation finds
        // an entry to take along.
        m_entries.Add(entry);
        const uint32_t child = FrameCreate(ThisFrame(), 0, childCode, proc, nullptr);
        // Looked up again because creating the child runs frame code that may have changed the
        // array.
        const unsigned index = Find(childCode);
        if (!child || !FrameIsValid(child)) {
            // The entry went with its child's destruction, or stays
            // without one: either way it leaves.
            if (index < m_entries.Count())
                m_entries.Delete(index);
            return 0;
        }
        FrameSetOpacity(child, 0);
        ComputeTargets();
        if (index < m_entries.Count()) {
            MathSmoothDampState& position = m_entries.Ptr()[index].position;
            // The new entry starts at its resting place instead of sliding up from 0. Above
            // entries 60 and 40 high it starts at 100.
            position.value = position.target;
            position.velocity = 0;
        }
        // May call OnFrameShown before Push has returned. If the owner removes the child there,
        // the lookup at the end returns 0.
        Apply();
        FrameInvalidateNativeSize(ThisFrame());
        return GetChildFrame(childCode);
    }

    void Remove(uint32_t childCode, bool atOnce) override {
        const unsigned index = Find(childCode);
        // Waiting entries are refused: with five entries and a visible count of 3, only indices 0
        // to 2 pass.
        const bool visible = index < std::min(m_entries.Count(), m_visibleCount);
        const uint32_t child = GetChildFrame(childCode);
        ASSERTMSG(visible && child, "index < m_visibleCount && childFrameId");
        if (!visible || !child)
            return;
        if (atOnce) {
            // The entry is not deleted here; the child's destruction notice does that and tells
            // the owner.
            FrameDestroy(child);
            return;
        }
        FadeOut(m_entries.Ptr()[index], child);
    }

    uint32_t GetFrame(uint32_t childCode) const override { return GetChildFrame(childCode); }
    void SetDisplayTime(float seconds) override { m_displayTime = seconds; }
    // Reaches only entries pushed later, whereas the display and fade times are read when they are
    // used.
    void SetMoveSmoothTime(float seconds) override { m_moveSmoothTime = seconds; }
    void SetFadeTime(float seconds) override { m_fadeTime = seconds; }
    void SetVisibleCount(uint32_t count) override {
        m_visibleCount = count;
        ComputeTargets();
        Apply();
    }

    // Only the head counts its shown time; every visible entry moves.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // A NaN or infinite step would stay in the positions for good, so such a frame is skipped
        // whole.
        if (!std::isfinite(elapsed) || elapsed < 0)
            return;
        const unsigned visible = std::min(m_entries.Count(), m_visibleCount);
        for (unsigned i = 0; i < visible; ++i) {
            Entry& entry = m_entries.Ptr()[i];
            // An entry behind the head keeps 0 until it moves up, so each gets the full display
            // time as head.
            if (i == 0)
                entry.shownTime += elapsed;
            MathSmoothDamp(&entry.position, elapsed);
        }
        Apply();
    }

    // A child that dies takes its entry along, shown or still waiting.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId != FRAME_NOTIFY_DESTROY)
            return;
        const unsigned index = Find(notify->childCode);
        if (index >= m_entries.Count())
            return;
        // Deleted before the owner is told, so the owner sees the queue without it. The targets
        // are computed after the call and so include whatever the owner changed.
        m_entries.Delete(index);
        // A queue that goes takes its children along untold: their alerts
        // stay where they are (the context may be gone already).
        if (FrameIsDestroying(ThisFrame()))
            return;
        if (IFrameQueueNotify* target = GetNotifyTarget())
            target->OnFrameRemoved(notify->childCode);
        ComputeTargets();
        Apply();
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        Vec2 size = {0, 0};
        const unsigned visible = std::min(m_entries.Count(), m_visibleCount);
        // The widest visible child gives the width and the sum of their heights the height: 200 by
        // 60 and 180 by 40 make 200 by 100. Waiting entries do not count.
        for (unsigned i = 0; i < visible; ++i) {
            if (const uint32_t child = GetChildFrame(m_entries.Ptr()[i].childCode)) {
                const Vec2 native = FrameGetNativeSize(child);
                size.x = std::max(size.x, native.x);
                size.y += native.y;
            }
        }
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { Apply(); }

private:
    struct Entry {
        float shownTime;
        uint32_t childCode;
        uint8_t flags;
        // The y of the child's lower edge in the queue, damped toward its target.
        MathSmoothDampState position;
    };

    // Returns the entry count when the code is not queued, so callers must compare the result with
    // Count() before using it.
    unsigned Find(uint32_t childCode) const {
        unsigned index = 0;
        while (index < m_entries.Count() && m_entries.Ptr()[index].childCode != childCode)
            ++index;
        return index;
    }

    void FadeOut(Entry& entry, uint32_t child) {
        // Starts from the current opacity, so a child still fading in does not jump. The entry
        // holds its place until the fade has destroyed the child; only then do the others move
        // down.
        FrameFade(child, FRAME_FADE_DESTROY, FrameGetOpacity(child), 0, m_fadeTime);
        entry.flags |= FRAME_QUEUE_ENTRY_FADING;
    }

    // Stacked upward in queue order; the entries past the visible ones
    // wait where they will enter.
    void ComputeTargets() {
        float y = 0;
        for (unsigned i = 0; i < m_entries.Count(); ++i) {
            Entry& entry = m_entries.Ptr()[i];
            const uint32_t child = GetChildFrame(entry.childCode);
            if (!child)
                continue;
            // Children 60, 40 and 50 high rest at 0, 60 and 100. Once the first is gone the other
            // two get 0 and 40, and glide there if visible.
            entry.position.target = y;
            if (i >= m_visibleCount) {
                entry.position.value = y;
                entry.position.velocity = 0;
            }
            y += FrameGetNativeSize(child).y;
        }
    }

    void Apply() {
        const float width = FrameGetSize(ThisFrame()).x;
        const unsigned visible = std::min(m_entries.Count(), m_visibleCount);
        // The count is tested again on each pass because the owner's callback can shorten the
        // array.
        for (unsigned i = 0; i < visible && i < m_entries.Count(); ++i) {
            const uint32_t childCode = m_entries.Ptr()[i].childCode;
            const uint32_t child = GetChildFrame(childCode);
            if (!child)
                continue;  // its destruction notice takes the entry
            if (!(m_entries.Ptr()[i].flags & FRAME_QUEUE_ENTRY_SHOWN)) {
                FrameFade(child, 0, 0, 1, m_fadeTime);
                // Set before the owner is called, so that a nested Apply does not show the entry a
                // second time.
                m_entries.Ptr()[i].flags |= FRAME_QUEUE_ENTRY_SHOWN;
                if (IFrameQueueNotify* target = GetNotifyTarget())
                    target->OnFrameShown(childCode);
                // The owner may have removed entries: start again on what
                // is left (each entry is shown once, so this ends).
                if (i >= m_entries.Count() || m_entries.Ptr()[i].childCode != childCode || !FrameIsValid(child)) {
                    Apply();
                    return;
                }
            }
            // Fetched only now: a Push made in the callback may have moved the array's storage.
            Entry& entry = m_entries.Ptr()[i];
            // The flag keeps the fade from being restarted on every frame after the time is up.
            if (entry.shownTime > m_displayTime && !(entry.flags & FRAME_QUEUE_ENTRY_FADING))
                FadeOut(entry, child);
            const Vec2 size = FrameGetNativeSize(child);
            // Right-aligned: a child 200 wide in a queue 480 wide is put at x = 280.
            FrameSetPosAndSize(child, {width - size.x, entry.position.value}, size);
        }
    }

    float m_displayTime = FRAME_QUEUE_DISPLAY_SECONDS;
    float m_moveSmoothTime = FRAME_QUEUE_MOVE_SMOOTH_SECONDS;
    float m_fadeTime = FRAME_QUEUE_FADE_SECONDS;
    // In order of arrival; index 0 is the head, the one whose time runs.
    TFArray<Entry> m_entries{MEM_ARENA_DEFAULT};
    uint32_t m_visibleCount = FRAME_QUEUE_VISIBLE_COUNT;
};

}  // namespace

}  // namespace Ui::Alert

void FrameQueueProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CFrameQueue::FrameProc(hdr, param, out);
}
