#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/AgentStatus/AsBangManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr unsigned FLOATER_SORT_GROWTH = 16;
// Ranges this short are sorted by insertion.
constexpr uint32_t FLOATER_SORT_SHORT = 12;

bool FloaterDrawsBefore(const FloaterSortEntry& a, const FloaterSortEntry& b) {
    return AgentStatusFloaterSortsAfter(b, a);
}

void FloaterInsertionSort(FloaterSortEntry* entries, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i)
        for (uint32_t j = i; j > 0 && FloaterDrawsBefore(entries[j], entries[j - 1]); --j)
            std::swap(entries[j], entries[j - 1]);
}

// The median of the first, middle and last entries moves to the last
// place, where the partition takes its pivot from.
void FloaterPivotToLast(FloaterSortEntry* entries, uint32_t count) {
    FloaterSortEntry* first = entries;
    FloaterSortEntry* middle = entries + count / 2;
    FloaterSortEntry* last = entries + count - 1;
    if (FloaterDrawsBefore(*middle, *first))
        std::swap(*middle, *first);
    if (FloaterDrawsBefore(*last, *first))
        std::swap(*last, *first);
    if (FloaterDrawsBefore(*middle, *last))
        std::swap(*middle, *last);
}

// The pivot's place after a partition around the last entry. Each pass
// takes the pivot out of both halves, so the sort ends whatever the
// comparison answers, and no index leaves the range.
uint32_t FloaterPartition(FloaterSortEntry* entries, uint32_t count) {
    FloaterPivotToLast(entries, count);
    const FloaterSortEntry pivot = entries[count - 1];
    uint32_t store = 0;
    for (uint32_t k = 0; k + 1 < count; ++k)
        if (FloaterDrawsBefore(entries[k], pivot))
            std::swap(entries[store++], entries[k]);
    std::swap(entries[store], entries[count - 1]);
    return store;
}

}  // namespace

bool AgentStatusFloaterSortsAfter(const FloaterSortEntry& a, const FloaterSortEntry& b) {
    if (a.group != b.group)
        return a.group > b.group;
    if (a.depth < b.depth - FLOATER_DEPTH_TIE)
        return true;
    return std::fabs(a.depth - b.depth) < FLOATER_DEPTH_TIE && a.kind > b.kind;
}

void AgentStatusFloaterDepthSort(FloaterSortEntry* entries, uint32_t count) {
    if (!entries)
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (std::isnan(entries[i].depth))
            entries[i].depth = std::numeric_limits<float>::infinity();
    // The shorter side recursively, the longer one in the loop: the stack
    // stays within log2(count) levels.
    while (count > FLOATER_SORT_SHORT) {
        const uint32_t pivot = FloaterPartition(entries, count);
        const uint32_t after = count - pivot - 1;
        if (pivot < after) {
            AgentStatusFloaterDepthSort(entries, pivot);
            entries += pivot + 1;
            count = after;
        } else {
            AgentStatusFloaterDepthSort(entries + pivot + 1, after);
            count = pivot;
        }
    }
    FloaterInsertionSort(entries, count);
}

namespace Ui::AgentStatus {

class CFloaterManager final : public TFrame<CFloaterManager, IFloaterManager> {
public:
    CFloaterManager()
        : m_bangs(FloaterWorld()),
          m_combatText(FloaterWorld()),
          m_infoBars(FloaterWorld()),
          m_propBossTargets(FloaterWorld()),
          m_world(FloaterWorld()) {
        m_scratchDepthSortArray.SetGrowSize(FLOATER_SORT_GROWTH);
    }
    ~CFloaterManager() {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_scratchDepthSortArray.Free();
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        m_bangs.Init(self, FLOATER_BANG_FIRST, FLOATER_BANG_TERM);
        m_combatText.Init(self, FLOATER_COMBAT_TEXT_FIRST, FLOATER_COMBAT_TEXT_TERM);
        m_infoBars.Init(self, FLOATER_INFO_BAR_FIRST, FLOATER_INFO_BAR_TERM, FLOATER_INFO_BAR_TIMER);
        m_propBossTargets.Init(self, FLOATER_PROP_BOSS_TARGET_FIRST, FLOATER_PROP_BOSS_TARGET_TERM);
    }

    CBangManager& Bangs() override { return m_bangs; }
    CCombatEventManager& CombatText() override { return m_combatText; }
    CInfoBarFloatingManager& InfoBars() override { return m_infoBars; }
    CPropBossTargetManager& PropBossTargets() override { return m_propBossTargets; }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidateLayout(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (!sized)
            return;
        Layout({sized->x0, sized->y0, sized->x1, sized->y1});
        DepthSort();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* timer = static_cast<const FrameTimerMsg*>(param))
            m_infoBars.OnTimer(timer->timerId);
    }
    // The combat text takes back the codes of its destroyed texts, whose
    // frames may be gone already: the code tells.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify && m_combatText.OwnsChildCode(notify->childCode))
            m_combatText.OnChildNotify(*notify);
    }

private:
    // Calls visit(owner, kind, group) with the owner whose range holds the
    // child's code (the ranges the manager gave them, in the order bangs,
    // combat text, info bars, prop-boss targets); the assertion when none
    // does.
    template <class Visit>
    void WithOwner(uint32_t child, Visit&& visit) {
        const uint32_t code = FrameGetChildCode(child);
        const auto in = [code](uint32_t first, uint32_t term) { return code >= first && code < term; };
        if (in(FLOATER_BANG_FIRST, FLOATER_BANG_TERM))
            visit(m_bangs, FLOATER_KIND_BANG, FLOATER_GROUP_WORLD);
        else if (in(FLOATER_COMBAT_TEXT_FIRST, FLOATER_COMBAT_TEXT_TERM))
            visit(m_combatText, FLOATER_KIND_COMBAT_TEXT, FLOATER_GROUP_COMBAT_TEXT);
        else if (in(FLOATER_INFO_BAR_FIRST, FLOATER_INFO_BAR_TERM))
            visit(m_infoBars, FLOATER_KIND_INFO_BAR, FLOATER_GROUP_WORLD);
        else if (in(FLOATER_PROP_BOSS_TARGET_FIRST, FLOATER_PROP_BOSS_TARGET_TERM))
            visit(m_propBossTargets, FLOATER_KIND_PROP_BOSS_TARGET, FLOATER_GROUP_WORLD);
        else
            ASSERT_ALWAYS("Bastard child detected!");
    }

    void Layout(const FrameRect& ownRect) {
        const uint32_t self = ThisFrame();
        const Vec2 origin = FrameScreenToLocal(self, {0, 0});
        const Vec2 screen = FrameGetScreenSize();
        const FrameRect screenRect = {origin.x, origin.y, origin.x + screen.x, origin.y + screen.y};
        // The next child first: a child may go while it is placed.
        uint32_t child = FrameGetRelated(self, FRAME_REL_FIRST_CHILD, 0);
        while (child) {
            const uint32_t next = FrameGetRelated(self, FRAME_REL_NEXT_CHILD, child);
            WithOwner(child, [&](auto& owner, uint32_t, uint32_t) { owner.PositionChild(child, screenRect, ownRect); });
            child = next;
        }
    }

    void DepthSort() {
        ASSERTMSG(!m_scratchDepthSortArray.Count(), "!m_scratchDepthSortArray.Count()");
        m_scratchDepthSortArray.Trim(0);
        const uint32_t self = ThisFrame();
        for (uint32_t child = FrameGetRelated(self, FRAME_REL_FIRST_DEPTH, 0); child;
             child = FrameGetRelated(self, FRAME_REL_NEXT_DEPTH, child)) {
            WithOwner(child, [&](auto& owner, uint32_t kind, uint32_t group) {
                m_scratchDepthSortArray.Push({DepthOf(owner.GetChildAnchor(child)), kind, group, child});
            });
        }
        AgentStatusFloaterDepthSort(m_scratchDepthSortArray.Ptr(), m_scratchDepthSortArray.Count());
        for (uint32_t index = 0; index < m_scratchDepthSortArray.Count(); ++index) {
            const uint32_t child = m_scratchDepthSortArray[index].frameId;
            if (FrameGetLayer(child) != int32_t(index))
                FrameSetLayer(child, int32_t(index));
        }
        m_scratchDepthSortArray.Trim(0);
    }

    // Without a camera every floater lies on the view plane.
    float DepthOf(const Vec3& anchor) const {
        Vec2 unit;
        float depth = 0;
        return m_world->Project(anchor, &unit, &depth) ? depth : 0.0f;
    }

    // Made in this order, destroyed in the reverse one.
    CBangManager m_bangs;
    CCombatEventManager m_combatText;
    CInfoBarFloatingManager m_infoBars;
    CPropBossTargetManager m_propBossTargets;
    IFloaterWorld* m_world;
    // Last, so that it is freed before the owners go.
    TFArray<FloaterSortEntry> m_scratchDepthSortArray{MEM_ARENA_DEFAULT};
};

}  // namespace Ui::AgentStatus

void AgentStatusFloaterManagerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CFloaterManager::FrameProc(hdr, param, out);
}
