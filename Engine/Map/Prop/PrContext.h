#pragma once
// The prop context (map module 16): the props of the map, the broadphase of
// their ground rectangles, the view window whose props have models, and the
// model cache keyed by appearance.

#include "Engine/Map/Prop/PrProp.h"
#include "Services/Broadphase/Broadphase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace MapPropNs {

class CPropContext final : public IPropContext, public IBroadphaseQueryNotify {
public:
    explicit CPropContext(NMap::IMap* map);
    ~CPropContext() override;
    CPropContext(const CPropContext&) = delete;
    CPropContext& operator=(const CPropContext&) = delete;

    // IMapModule
    void PrefetchView(const MapPrefetchView& view) override;
    void PrefetchAhead(const MapPrefetchView& view) override;

    // IMapProp
    void Advance(float dt, const Vec3& viewPosition, const MapRect& mapRect, float distance,
                 uint32_t loadFlag) override;
    void ApplyPrefs() override { RefreshModelFlags(); }
    void SetViewDistanceLevel(int32_t level) override { SetLoadLevel(level > 0 ? uint32_t(level) : 0); }
    void ResetForVisit() override { ReapplyAnimSequences(); }

    // IPropContextTool
    uint32_t GetPropCount() override { return m_propCount; }
    IProp* GetNextProp(IProp* prop) override;
    IProp* FindProp(uint64_t guid) override;
    void FindPropsInRect(const MapRect& a, const MapRect& b, TFArray<IProp*>* out) override;
    uint32_t IsVisible() override { return m_flags & PROP_CONTEXT_VISIBLE; }
    IProp* TraceRay(const Vec3& start, const Vec3& end, float* distance, uint32_t* memberIndex) override;
    void SetActive(bool active) override;
    void SetLodUpdates(bool on) override;
    void SetModelCache(bool on) override;
    void SetLodTint(bool on) override;
    void CycleDebugDraw() override;
    void ReapplyAnimSequences() override;
    void SetLoadLevel(uint32_t level) override;
    void SetDebugDraw(bool on) override;
    void SetVisible(bool visible) override;
    void ToggleBucketTint() override;
    void RefreshModelFlags() override;

    // IPropContext
    IModel* AcquireModel(IProp* prop, const char16_t* filename, uint32_t createFlags) override;
    void ReleaseModel(IProp* prop, const char16_t* filename, IModel* model) override;
    uint32_t GetRenderFlags() override;
    NMap::IMap* GetMap() override { return m_map; }
    Vec3 GetWindowPosition() override { return m_window.position; }
    CIGrScene* GetScene() override;

    // IBroadphaseQueryNotify
    int TestItem(uint32_t id) override;
    void OnItemLost(uint32_t id) override;

    // False when the pack file has no usable chunk.
    bool LoadFromPack(IPackFile* packFile);
    // The empty broadphase of a context without a chunk.
    void CreateBroadphase(const PackMapProp* chunk);
    void ImportProps(const PackMapProp& chunk);

    // What the tests and tools look at.
    uint32_t GetFlags() const { return m_flags; }
    const ViewWindow& GetWindow() const { return m_window; }
    float GetMaxLoadDistance() const { return m_maxLoadDistance; }
    uint32_t GetBroadPropCount() const { return uint32_t(m_broadPhaseProps.size()); }
    CPropWorld* GetBroadProp(uint32_t id) const;
    // Models waiting in the cache, over every appearance.
    uint32_t GetCachedModelCount() const;
    const std::vector<CPropWorld*>& GetCandidates() const { return m_candidates; }
    const std::vector<CPropWorld*>& GetSplitProps() const { return m_splitProps; }

private:
    struct CacheEntry {
        IModel* model;
        uint32_t countdown;
    };

    // Adds a prop the context owns to the prop table.
    void AddProp(std::unique_ptr<CPropWorld> prop);
    // Props of one record kind; finish completes each after its head.
    template <class TProp, class TRecord, class TFinish>
    void ImportRecords(const NPackFile::TPackArray<TRecord>& records, TFinish finish);
    void MoveWindow();
    void MoveSplitProps();
    void RunModelCache();
    void ReleaseCachedModels();
    // The props of the query's current set.
    template <class TFn>
    void ForEachWindowProp(TFn fn);
    void ApplyRenderFlags();
    void LoadProp(CPropWorld* prop, uint32_t loadFlag);
    void UnloadProp(CPropWorld* prop);
    MapRect GetMapRect() const;
    static uint32_t Appearance(IProp* prop);

    uint32_t m_flags = PROP_CONTEXT_VISIBLE;
    uint32_t m_loadFlag = 0;
    NMap::IMap* m_map;
    uint32_t m_propCount = 0;
    std::unordered_map<uint64_t, uint64_t> m_animTable;
    std::vector<std::unique_ptr<CPropWorld>> m_props;
    std::unordered_map<uint64_t, CPropWorld*> m_propTable;
    std::unordered_map<const IProp*, uint32_t> m_propIndex;
    std::unordered_map<uint64_t, uint64_t> m_memberTable;
    std::vector<CPropWorld*> m_splitProps;
    std::map<uint32_t, std::vector<CacheEntry>> m_modelCache;
    float m_maxLoadDistance = PROP_LOAD_DISTANCE_DEFAULT;
    ViewWindow m_window;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    uint32_t m_nextBroadId = 1;
    std::vector<CPropWorld*> m_broadPhaseProps;
    std::vector<CPropWorld*> m_candidates;
    // What the query reported during a move, and the candidates kept.
    std::vector<CPropWorld*> m_entered;
    std::vector<CPropWorld*> m_lost;
    std::vector<CPropWorld*> m_kept;
};

}  // namespace MapPropNs
