#pragma once
// The floater manager: the one frame whose children float over agents in
// the 3-D view (bangs, floating combat text, floating info bars and
// prop-boss target markers). It
// owns their managers and gives each its range of child codes; every
// advance marks its layout dirty, and the layout pass that follows lets
// each child's owner place it over its agent and then orders all children
// by depth, so that nearer floaters cover farther ones and combat text
// covers everything else. The gameplay scene makes it once. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::AgentStatus {
class CBangManager;
class CCombatEventManager;
class CInfoBarFloatingManager;
class CPropBossTargetManager;
}

enum : uint32_t {
    // The owners' child-code ranges (first, term).
    FLOATER_BANG_FIRST = 0,
    FLOATER_BANG_TERM = 30000,
    FLOATER_COMBAT_TEXT_FIRST = 30001,
    FLOATER_COMBAT_TEXT_TERM = 60001,
    FLOATER_INFO_BAR_FIRST = 60002,
    FLOATER_INFO_BAR_TERM = 90002,
    FLOATER_PROP_BOSS_TARGET_FIRST = 90003,
    FLOATER_PROP_BOSS_TARGET_TERM = 120003,
    // The manager's timer the info bars re-scan on.
    FLOATER_INFO_BAR_TIMER = 0,
    // The kinds of the depth sort.
    FLOATER_KIND_BANG = 0,
    FLOATER_KIND_INFO_BAR = 1,
    FLOATER_KIND_PROP_BOSS_TARGET = 2,
    FLOATER_KIND_COMBAT_TEXT = 3,
    // Combat text sorts after every other group.
    FLOATER_GROUP_WORLD = 0,
    FLOATER_GROUP_COMBAT_TEXT = 1,
};

// Depths closer than this count as equal, and the kind decides.
inline constexpr float FLOATER_DEPTH_TIE = 0.001f;

// One child in a depth sort.
struct FloaterSortEntry {
    float depth;  // from the view plane
    uint32_t kind;
    uint32_t group;
    uint32_t frameId;
};
static_assert(sizeof(FloaterSortEntry) == 16);

// Whether a draws after (over) b: a higher group; else a nearer depth
// (by more than the tie); else, at a tied depth, a higher kind.
bool AgentStatusFloaterSortsAfter(const FloaterSortEntry& a, const FloaterSortEntry& b);
// Sorts the entries in place into drawing order (first drawn first).
// Safe for any depths, NaN included (a NaN depth sorts as the farthest).
void AgentStatusFloaterDepthSort(FloaterSortEntry* entries, uint32_t count);

namespace Ui::AgentStatus {

class IFloaterManager {
public:
    virtual CBangManager& Bangs() = 0;
    virtual CCombatEventManager& CombatText() = 0;
    virtual CInfoBarFloatingManager& InfoBars() = 0;
    virtual CPropBossTargetManager& PropBossTargets() = 0;

protected:
    ~IFloaterManager() = default;
};

}  // namespace Ui::AgentStatus

// The manager's frame procedure (create it with no record).
void AgentStatusFloaterManagerProc(const FrameMsgHdr* hdr, void* param, void* out);
