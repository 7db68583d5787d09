#pragma once
// The controlled player's tasks: the task regions active around it, each
// with its sub-regions (the tasks a player completes), two bit sets over
// the data ids of the sub-regions' common definitions (completed, known)
// and a completion counter. The server's task messages feed it
// (ChCliMsgHandleTask.cpp); the objective tracker and the map panels
// listen. Client context thread only.
//
// The operations the messages feed answer the check that refused them
// (a text the handler logs), or null once applied: a region that is not
// active, one already active, a sub-region the region lacks where it is
// required or one whose common definition content lacks change nothing.

#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"

#include <cstdint>
#include <string>

namespace Content {
class IMapDef;
class IMapLayoutMap;
class ITaskSubRegionCommonDef;
}  // namespace Content

namespace CharClient {

class ITaskMgr;
class ITaskRegion;
class ITaskSubRegion;

enum : uint32_t {
    // Characters of a sub-region's texts, the terminator counted.
    TASK_SHORT_TEXT_CHARS = 8,
    TASK_LONG_TEXT_CHARS = 128,
    // Bit 0 of a sub-region's flags: the server flagged it (the player is
    // inside it).
    TASK_SUB_REGION_FLAG_FLAGGED = 0x1,
    // A map definition flag: its map's tasks count for the completion.
    TASK_MAP_FLAG_TRACK_PROGRESS = 0x100,
};

// Listeners of the task manager; every operation has an empty default.
class ITaskMgrNotify {
public:
    // Progress of a sub-region; nothing is stored.
    virtual void OnTaskProgress(ITaskMgr* mgr, ITaskRegion* region, ITaskSubRegion* subRegion, uint32_t value) {}
    virtual void OnTaskRegionsCleared(ITaskMgr* mgr) {}
    virtual void OnSubRegionCompleted(ITaskMgr* mgr, uint32_t subRegionDataId) {}
    virtual void OnTaskMgrDestroyed(ITaskMgr* mgr) {}

protected:
    ~ITaskMgrNotify() = default;
};

// Listeners of one task region; every operation has an empty default.
class ITaskRegionNotify {
public:
    // The region goes: its listeners remove themselves here.
    virtual void OnTaskRegionDestroyed(ITaskRegion* region) {}
    // The sub-region was completed and goes after this call; a, b and c
    // are the completion message's values.
    virtual void OnSubRegionRemoved(ITaskRegion* region, ITaskSubRegion* subRegion, uint16_t a, uint16_t b,
                                    uint16_t c) {}
    virtual void OnSubRegionFlagSet(ITaskRegion* region, ITaskSubRegion* subRegion) {}
    virtual void OnSubRegionFlagCleared(ITaskRegion* region, ITaskSubRegion* subRegion) {}

protected:
    ~ITaskRegionNotify() = default;
};

// One task of a region.
class ITaskSubRegion {
public:
    // The server flagged it (bit 0 of its flags): the player is inside.
    virtual bool IsFlagged() const = 0;
    // The common definition's objective text as a coded string of the
    // thread's text pool.
    virtual const char16_t* GetObjectiveText() const = 0;
    virtual const char16_t* GetShortText() const = 0;
    virtual const char16_t* GetLongText() const = 0;
    virtual uint32_t GetValue() const = 0;
    // The common definition's data id and level.
    virtual uint32_t GetSubRegionDataId() const = 0;
    virtual int32_t GetLevel() const = 0;

protected:
    ~ITaskSubRegion() = default;
};

class ITaskRegion {
public:
    virtual uint32_t GetRegionId() const = 0;
    // Asserts "index < m_count"; null past the end.
    virtual ITaskSubRegion* GetSubRegionAt(uint32_t index) = 0;
    virtual uint32_t GetSubRegionCount() const = 0;
    virtual uint32_t GetRegionValue() const = 0;
    virtual void AddNotify(ITaskRegionNotify* notify) = 0;
    virtual void RemoveNotify(ITaskRegionNotify* notify) = 0;

protected:
    ~ITaskRegion() = default;
};

class ITaskMgr {
public:
    virtual uint32_t GetActiveTaskRegionCount() const = 0;
    virtual uint32_t GetCompletedCount() const = 0;
    // Asserts "index < m_count"; null past the end.
    virtual ITaskRegion* GetActiveTaskRegionAt(uint32_t index) = 0;
    // Null when the region is not active.
    virtual ITaskRegion* GetActiveTaskRegion(uint32_t regionId) = 0;
    virtual uint32_t GetHeaderValue() const = 0;
    // False beyond the stored words.
    virtual bool IsSubRegionCompleted(uint32_t subRegionDataId) const = 0;
    virtual bool IsSubRegionKnown(uint32_t subRegionDataId) const = 0;
    // The completed and listed tasks of the map's entry in the world-map
    // layouts; each task counts once, and only a map flagged
    // TASK_MAP_FLAG_TRACK_PROGRESS counts. Without a map, the current
    // continent's maps would count: none is current until the map layout
    // client comes, so that answers 0 of 0. Either out may be null; answers
    // completed == total.
    virtual bool GetTaskCompletion(const Content::IMapDef* mapDef, uint32_t* completed, uint32_t* total) const = 0;
    // A listener is kept once; removing an absent one is ignored.
    virtual void AddNotify(ITaskMgrNotify* notify) = 0;
    virtual void RemoveNotify(ITaskMgrNotify* notify) = 0;

protected:
    ~ITaskMgr() = default;
};

class CTaskSubRegion final : public ITaskSubRegion {
public:
    // Texts past their bounds are cut.
    CTaskSubRegion(const Content::ITaskSubRegionCommonDef* commonDef, uint32_t value, const char16_t* shortText,
                   const char16_t* longText);

    bool IsFlagged() const override { return (m_flags & TASK_SUB_REGION_FLAG_FLAGGED) != 0; }
    const char16_t* GetObjectiveText() const override;
    const char16_t* GetShortText() const override { return m_shortText.c_str(); }
    const char16_t* GetLongText() const override { return m_longText.c_str(); }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetSubRegionDataId() const override;
    int32_t GetLevel() const override;

    void SetFlagged(bool flagged);

private:
    std::u16string m_shortText;
    std::u16string m_longText;
    uint32_t m_flags = 0;
    uint32_t m_value;
    const Content::ITaskSubRegionCommonDef* m_subRegionCommonDef;
};

class CTaskRegion final : public ITaskRegion {
public:
    CTaskRegion(uint32_t regionId, uint32_t regionValue);
    // Tells the listeners OnTaskRegionDestroyed first.
    ~CTaskRegion();
    CTaskRegion(const CTaskRegion&) = delete;
    CTaskRegion& operator=(const CTaskRegion&) = delete;

    uint32_t GetRegionId() const override { return m_regionId; }
    ITaskSubRegion* GetSubRegionAt(uint32_t index) override;
    uint32_t GetSubRegionCount() const override { return m_subRegions.Count(); }
    uint32_t GetRegionValue() const override { return m_regionValue; }
    void AddNotify(ITaskRegionNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(ITaskRegionNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // The first sub-region of the common definition's data id, or null.
    CTaskSubRegion* FindSubRegion(uint32_t subRegionDataId);
    void AddSubRegion(CTaskSubRegion* subRegion) { m_subRegions.Add(subRegion); }
    // Tells the listeners OnSubRegionRemoved, then deletes the sub-region;
    // the last sub-region takes its place.
    void RemoveSubRegion(CTaskSubRegion* subRegion, uint16_t a, uint16_t b, uint16_t c);
    void SetSubRegionFlag(CTaskSubRegion* subRegion, bool flagged);

private:
    TTagList<ITaskRegionNotify> m_notifyList;
    uint32_t m_regionId;
    uint32_t m_regionValue;
    TFArray<CTaskSubRegion*> m_subRegions;
};

class CTaskMgr final : public ITaskMgr {
public:
    CTaskMgr();
    // Tells the listeners OnTaskMgrDestroyed, then destroys the regions.
    ~CTaskMgr();
    CTaskMgr(const CTaskMgr&) = delete;
    CTaskMgr& operator=(const CTaskMgr&) = delete;

    uint32_t GetActiveTaskRegionCount() const override { return m_regions.Count(); }
    uint32_t GetCompletedCount() const override { return m_completedCount; }
    ITaskRegion* GetActiveTaskRegionAt(uint32_t index) override;
    ITaskRegion* GetActiveTaskRegion(uint32_t regionId) override { return FindRegion(regionId); }
    uint32_t GetHeaderValue() const override { return m_headerValue; }
    bool IsSubRegionCompleted(uint32_t subRegionDataId) const override { return m_completedBits.Test(subRegionDataId); }
    bool IsSubRegionKnown(uint32_t subRegionDataId) const override { return m_knownBits.Test(subRegionDataId); }
    bool GetTaskCompletion(const Content::IMapDef* mapDef, uint32_t* completed, uint32_t* total) const override;
    void AddNotify(ITaskMgrNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(ITaskMgrNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // What the task messages feed; each answers the refusing check or null.
    void SetTaskState(uint8_t headerValue, uint8_t completedCount, const uint32_t* words, uint32_t wordCount);
    void SetKnownBits(const uint32_t* words, uint32_t wordCount);
    const char* AddRegion(uint32_t regionId, uint8_t value);
    void ClearRegions();
    const char* AddSubRegion(uint32_t regionId, uint32_t value, const char16_t* shortText, const char16_t* longText,
                             uint32_t subRegionDataId);
    const char* SetSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId);
    const char* ClearSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId);
    const char* CompleteSubRegion(uint16_t a, uint16_t b, uint16_t c, uint32_t regionId, uint32_t subRegionDataId);
    const char* ReportTaskProgress(uint32_t regionId, uint32_t subRegionDataId, uint32_t value);

private:
    using CBits = TBitArray<>;

    CTaskRegion* FindRegion(uint32_t regionId) const;
    const char* ChangeSubRegionFlag(uint32_t regionId, uint32_t subRegionDataId, bool flagged);
    void DestroyRegions();
    // Counts one map entry of the layout into the two counts.
    void CountMapEntry(const Content::IMapLayoutMap* entry, uint32_t* completed, uint32_t* total,
                       CBits* checkedBits) const;

    CBits m_completedBits;
    CBits m_knownBits;
    TFArray<CTaskRegion*> m_regions;
    TTagList<ITaskMgrNotify> m_notifyList;
    uint32_t m_headerValue = 0;
    uint32_t m_completedCount = 0;
};

}  // namespace CharClient
