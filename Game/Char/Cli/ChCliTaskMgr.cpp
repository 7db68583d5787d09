// The controlled player's task regions, their sub-regions and the task bit
// sets.

#include "Game/Char/Cli/ChCliTaskMgr.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

enum : uint32_t { CH_TASK_CONTENT_TYPE_MAP_LAYOUT = 21 };

// The bound counts the terminator, so at most chars - 1 characters are kept: with 8, "ABCDEFGHIJ"
// becomes "ABCDEFG". A null text becomes an empty one. The bound must be at least 1, since chars -
// 1 would wrap at 0.
std::u16string ChTaskText(const char16_t* text, uint32_t chars) {
    std::u16string copy = text ? text : u"";
    if (copy.size() >= chars)
        copy.resize(chars - 1);
    return copy;
}

// The entry of the map in the content's world-map layouts, or null.
const Content::IMapLayoutMap* ChTaskFindMapEntry(const Content::IMapDef* mapDef) {
    // Walks each layout down through continents, floors, regions and maps, and returns the first
    // entry that matches. A map listed in several places is therefore represented by its first
    // entry alone. Without a content context there is nothing to search.
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(CH_TASK_CONTENT_TYPE_MAP_LAYOUT, &cursor)) {
        // The cast relies on GetNext being asked for the map layout type only.
        const auto* layout = static_cast<const Content::IMapLayoutDef*>(def);
        for (uint32_t c = 0; c < layout->GetContinentCount(); ++c) {
            const Content::IMapLayoutContinent* continent = layout->GetContinent(c);
            for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
                const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
                for (uint32_t r = 0; r < floor->GetRegionCount(); ++r) {
                    const Content::IMapLayoutRegion* region = floor->GetRegion(r);
                    for (uint32_t m = 0; m < region->GetMapCount(); ++m) {
                        const Content::IMapLayoutMap* entry = region->GetMap(m);
                        // GetName answers the map definition the entry refers to, not a string,
                        // and it can be null. Definitions are matched by data id, not by pointer.
                        if (entry->GetName() && entry->GetName()->GetDataId() == mapDef->GetDataId())
                            return entry;
                    }
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

// CTaskSubRegion

CTaskSubRegion::CTaskSubRegion(const Content::ITaskSubRegionCommonDef* commonDef, uint32_t value,
                               const char16_t* shortText, const char16_t* longText)
    : m_shortText(ChTaskText(shortText, TASK_SHORT_TEXT_CHARS)),
      m_longText(ChTaskText(longText, TASK_LONG_TEXT_CHARS)),
      m_value(value),
      m_subRegionCommonDef(commonDef) {
    // The getters below dereference the definition unchecked. AddSubRegion of the manager refuses
    // a missing definition before it constructs one of these.
    ASSERTMSG(m_subRegionCommonDef, "m_subRegionCommonDef");
}

// The objective text, data id and level are read from the definition on each call and not copied,
// so the definition must outlive this object.
const char16_t* CTaskSubRegion::GetObjectiveText() const {
    return TextGetCoded(m_subRegionCommonDef->GetTextObjective());
}

uint32_t CTaskSubRegion::GetSubRegionDataId() const {
    return m_subRegionCommonDef->GetDataId();
}

int32_t CTaskSubRegion::GetLevel() const {
    return m_subRegionCommonDef->GetLevel();
}

// Touches bit 0 alone, so any other bits in the flags word survive.
void CTaskSubRegion::SetFlagged(bool flagged) {
    if (flagged)
        m_flags |= TASK_SUB_REGION_FLAG_FLAGGED;
    else
        m_flags &= ~uint32_t(TASK_SUB_REGION_FLAG_FLAGGED);
}

// CTaskRegion

CTaskRegion::CTaskRegion(uint32_t regionId, uint32_t regionValue) : m_regionId(regionId), m_regionValue(regionValue) {
    m_subRegions.SetGrowSize(64);
}

CTaskRegion::~CTaskRegion() {
    // Listeners are told while the sub-regions still exist, so they can read the region one last
    // time, and they are expected to remove themselves during this call.
    m_notifyList.Notify1Value(&ITaskRegionNotify::OnTaskRegionDestroyed, static_cast<ITaskRegion*>(this));
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    // Unlinks whichever listeners stayed on the list after the assertion has reported them, so
    // none remains attached to a dead region.
    m_notifyList.ForEach([this](ITaskRegionNotify* notify) { m_notifyList.RemoveTag(notify); });
    for (CTaskSubRegion* subRegion : m_subRegions)
        delete subRegion;
}

ITaskSubRegion* CTaskRegion::GetSubRegionAt(uint32_t index) {
    ASSERTMSG(index < m_subRegions.Count(), "index < m_count");
    return index < m_subRegions.Count() ? m_subRegions[index] : nullptr;
}

// CTaskMgr::AddSubRegion refuses a data id the region already holds, so for regions filled through
// the manager the first match is the only one.
CTaskSubRegion* CTaskRegion::FindSubRegion(uint32_t subRegionDataId) {
    for (CTaskSubRegion* subRegion : m_subRegions) {
        if (subRegion->GetSubRegionDataId() == subRegionDataId)
            return subRegion;
    }
    return nullptr;
}

void CTaskRegion::RemoveSubRegion(CTaskSubRegion* subRegion, uint16_t a, uint16_t b, uint16_t c) {
    for (unsigned index = 0; index < m_subRegions.Count(); ++index) {
        if (m_subRegions[index] != subRegion)
            continue;
        // The sub-region is still valid and still in the array during this call, so a listener can
        // read its texts and id, but the count does not yet reflect the removal.
        m_notifyList.ForEach([&](ITaskRegionNotify* notify) { notify->OnSubRegionRemoved(this, subRegion, a, b, c); });
        // The last entry fills the gap, so order is not kept: removing 3 from 3, 4, 40 leaves 40,
        // 4. Indexes held across this call can then point to another sub-region.
        m_subRegions.DeleteUnordered(index);
        delete subRegion;
        return;
    }
}

void CTaskRegion::SetSubRegionFlag(CTaskSubRegion* subRegion, bool flagged) {
    // The flag changes first, so IsFlagged already answers the new state inside the callbacks.
    // They run even if the flag had that value before.
    subRegion->SetFlagged(flagged);
    m_notifyList.ForEach([&](ITaskRegionNotify* notify) {
        if (flagged)
            notify->OnSubRegionFlagSet(this, subRegion);
        else
            notify->OnSubRegionFlagCleared(this, subRegion);
    });
}

// CTaskMgr

CTaskMgr::CTaskMgr() {
    m_regions.SetGrowSize(64);
}

CTaskMgr::~CTaskMgr() {
    // Manager listeners hear of the end while the regions are still alive. DestroyRegions then
    // lets each region tell its own listeners.
    m_notifyList.Notify1Value(&ITaskMgrNotify::OnTaskMgrDestroyed, static_cast<ITaskMgr*>(this));
    DestroyRegions();
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_head");
    m_notifyList.ForEach([this](ITaskMgrNotify* notify) { m_notifyList.RemoveTag(notify); });
}

ITaskRegion* CTaskMgr::GetActiveTaskRegionAt(uint32_t index) {
    ASSERTMSG(index < m_regions.Count(), "index < m_count");
    return index < m_regions.Count() ? m_regions[index] : nullptr;
}

// Serves the public lookup, the duplicate check in AddRegion and the region check of the other
// message operations. AddRegion keeps ids unique, so there is at most one match.
CTaskRegion* CTaskMgr::FindRegion(uint32_t regionId) const {
    for (CTaskRegion* region : m_regions) {
        if (region->GetRegionId() == regionId)
            return region;
    }
    return nullptr;
}

// Replaces the previous state as a whole. The count is taken as given and not derived from the
// words, and no listener is told.
void CTaskMgr::SetTaskState(uint8_t headerValue, uint8_t completedCount, const uint32_t* words, uint32_t wordCount) {
    m_headerValue = headerValue;
    m_completedCount = completedCount;
    m_completedBits.Assign(words, wordCount);
}

void CTaskMgr::SetKnownBits(const uint32_t* words, uint32_t wordCount) {
    m_knownBits.Assign(words, wordCount);
}

const char* CTaskMgr::AddRegion(uint32_t regionId, uint8_t value) {
    if (FindRegion(regionId))
        return "!GetActiveTaskRegion(regionId)";
    m_regions.Add(new CTaskRegion(regionId, value));
    return nullptr;
}

// The manager owns its regions. Emptying the array after the deletes drops the dangling pointers,
// so the count is 0 when OnTaskRegionsCleared is sent.
void CTaskMgr::DestroyRegions() {
    for (CTaskRegion* region : m_regions)
        delete region;
    m_regions.Trim(0);
}

// The header value and the completed count are left as they were; SetTaskState is what replaces
// them.
void CTaskMgr::ClearRegions() {
    DestroyRegions();
    m_completedBits.Reset();
    m_knownBits.Reset();
    m_notifyList.Notify1Value(&ITaskMgrNotify::OnTaskRegionsCleared, static_cast<ITaskMgr*>(this));
}

const char* CTaskMgr::AddSubRegion(uint32_t regionId, uint32_t value, const char16_t* shortText,
                                   const char16_t* longText, uint32_t subRegionDataId) {
    // All checks come before the first change, so a refusal leaves the region and the known bits
    // untouched.
    CTaskRegion* region = FindRegion(regionId);
    if (!region)
        return "activeTaskRegion";
    if (region->FindSubRegion(subRegionDataId))
        return "(*iter)->GetSubRegionDataId() != commonSubRegionDataId";
    // A missing content context is refused with the same text as a missing definition.
    const Content::CContext* content = CnContextGet();
    const Content::ITaskSubRegionCommonDef* commonDef =
        content ? content->GetTaskSubRegionCommon(subRegionDataId) : nullptr;
    if (!commonDef)
        return "m_subRegionCommonDef";
    region->AddSubRegion(new CTaskSubRegion(commonDef, value, shortText, longText));
    // The bit is set by data id and no other operation here clears it singly: completing the
    // sub-region leaves it known, until SetKnownBits or ClearRegions replaces the whole set.
    m_knownBits.Set(subRegionDataId);
    return nullptr;
}

const char* CTaskMgr::ChangeSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId, bool flagged) {
    CTaskRegion* region = FindRegion(regionId);
    if (!region)
        return "taskRegion";
    // A sub-region the region does not hold is ignored.
    if (CTaskSubRegion* subRegion = region->FindSubRegion(subRegionDataId))
        region->SetSubRegionFlag(subRegion, flagged);
    return nullptr;
}

const char* CTaskMgr::SetSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId) {
    return ChangeSubRegionFlag(regionId, subRegionDataId, true);
}

const char* CTaskMgr::ClearSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId) {
    return ChangeSubRegionFlag(regionId, subRegionDataId, false);
}

const char* CTaskMgr::CompleteSubRegion(uint16_t a, uint16_t b, uint16_t c, uint32_t regionId,
                                        uint32_t subRegionDataId) {
    CTaskRegion* region = FindRegion(regionId);
    if (!region)
        return "taskRegion";
    // A sub-region the region does not list skips the removal and its region event, but the
    // completion below is still recorded.
    if (CTaskSubRegion* subRegion = region->FindSubRegion(subRegionDataId))
        region->RemoveSubRegion(subRegion, a, b, c);
    // Region listeners have already run by now, so OnSubRegionRemoved comes before the completed
    // bit is set. OnSubRegionCompleted comes after both the bit and the counter have changed.
    m_completedBits.Set(subRegionDataId);
    ++m_completedCount;
    m_notifyList.ForEach([&](ITaskMgrNotify* notify) { notify->OnSubRegionCompleted(this, subRegionDataId); });
    return nullptr;
}

// Unlike the flag operations, this refuses a sub-region the region lacks, because the listeners
// are handed the object itself.
const char* CTaskMgr::ReportTaskProgress(uint32_t regionId, uint32_t subRegionDataId, uint32_t value) {
    CTaskRegion* region = FindRegion(regionId);
    if (!region)
        return "taskRegion";
    CTaskSubRegion* subRegion = region->FindSubRegion(subRegionDataId);
    if (!subRegion)
        return "subRegion";
    m_notifyList.ForEach([&](ITaskMgrNotify* notify) { notify->OnTaskProgress(this, region, subRegion, value); });
    return nullptr;
}

void CTaskMgr::CountMapEntry(const Content::IMapLayoutMap* entry, uint32_t* completed, uint32_t* total,
                             CBits* checkedBits) const {
    ASSERTMSG(completed, "completed");
    ASSERTMSG(total, "total");
    ASSERTMSG(checkedBits, "checkedBits");
    // An entry without a definition, or whose map lacks the tracking flag, leaves both counts
    // unchanged.
    const Content::IMapDef* mapDef = entry->GetName();
    if (!mapDef || !(mapDef->GetFlags() & TASK_MAP_FLAG_TRACK_PROGRESS))
        return;
    for (uint32_t index = 0; index < entry->GetPacingTaskCount(); ++index) {
        const Content::ITaskSubRegionCommonDef* task = entry->GetPacingTask(index)->GetCommonSubRegionDef();
        if (!task || checkedBits->Test(task->GetDataId()))
            continue;
        // The checked bits belong to the caller and mark tasks already counted, so a repeated task
        // counts once. Tasks 3, 4, 3, 40 with 3 and 40 completed add 3 to the total and 2 to the
        // completed count.
        checkedBits->Set(task->GetDataId());
        ++*total;
        if (m_completedBits.Test(task->GetDataId()))
            ++*completed;
    }
}

bool CTaskMgr::GetTaskCompletion(const Content::IMapDef* mapDef, uint32_t* completed, uint32_t* total) const {
    CBits checkedBits;
    uint32_t completedCount = 0;
    uint32_t totalCount = 0;
    // Without a map the current continent's maps count: the client learns
    // which continent is current with the map layout client, so until then
    // there is none, and no task.
    const Content::IMapLayoutMap* entry = mapDef ? ChTaskFindMapEntry(mapDef) : nullptr;
    if (entry)
        CountMapEntry(entry, &completedCount, &totalCount, &checkedBits);
    if (completed)
        *completed = completedCount;
    if (total)
        *total = totalCount;
    // Also true for 0 of 0, as for an untracked map or one without an entry, so a caller that must
    // tell "done" from "no tasks" has to look at the total.
    return completedCount == totalCount;
}

}  // namespace CharClient
