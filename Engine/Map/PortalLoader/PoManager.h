#pragma once
// The portal loader itself: the current map's manifest, its start points
// and portals, the destination manifests they share (one file per path) and
// the count of outstanding model requests. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Map/PortalLoader/PoPortal.h"
#include "Engine/Map/PortalLoader/PortalLoader.h"

#include <cstdint>

class IPackFile;

namespace PortalLoader {

// Outstanding model requests the portals may hold at once.
inline constexpr uint32_t PORTAL_MODEL_REQUEST_CAP = 128;
// Widening of a start point's circle when the player's own start is found.
inline constexpr float PORTAL_START_MARGIN = 100.0f;
inline constexpr uint32_t PORTAL_MAP_NONE = 0xFFFFFFFFu;

class CPortalManager final : public IPortalLoader, public IResourceQuery {
public:
    explicit CPortalManager(IPortalQuery* query);
    ~CPortalManager() override;
    CPortalManager(const CPortalManager&) = delete;
    CPortalManager& operator=(const CPortalManager&) = delete;

    bool RequestModel(const char16_t* filename) override;
    void ReleaseModel(const char16_t* filename) override;

    void SetMap(uint32_t mapId) override;
    void UpdatePortals(const Vec3& position, float dt) override;
    void PreloadStart(const Vec3& position) override;
    bool IsPreloadComplete() override;
    void ReleasePreload() override;
    uint32_t ModelPreloadCount() override;
    bool IsReady() override;
    void Reset() override;

    // What the tests look at.
    uint32_t GetModelRequestCount() const { return m_modelCache; }
    unsigned GetPortalCount() const { return m_portals.Count(); }
    const CPortal& GetPortal(unsigned index) const { return *m_portals[index]; }
    unsigned GetStartCount() const { return m_starts.Count(); }
    unsigned GetDestinationFileCount() const { return m_destinations.Count(); }

private:
    void ReadManifest();
    void AddMap(const ContentMapV0& map);
    void AddPortal(const ContentMapRedirectorV0& stored);
    // The resolver's manifest path of a map, or null.
    const char16_t* FindManifestPath(uint32_t mapId);
    // The manifest file at path, loading (one reference); null when path
    // leaves the game data or cannot be opened.
    IPackFile* OpenManifest(uint32_t mapId, const char16_t* path);
    const CStart* FindStart(const Vec3& position) const;
    void PreloadModel(const StartModel& model);
    void DestroyRecords();
    // The destination file already open for path (same path, letter case
    // aside), or null.
    IPackFile* FindDestination(const char16_t* path) const;
    void ReleaseDestinations();

    // A destination file shared by the portals to one map: found by the
    // path's hash first, and taken only when the path itself matches.
    struct Destination {
        uint32_t hash;
        const char16_t* path;  // interned
        IPackFile* file;
    };

    IStringTable* m_strings;
    IPackFile* m_manifestCurrent = nullptr;
    const char16_t* m_manifestPath = nullptr;  // interned, while m_manifestCurrent
    TFArray<Destination> m_destinations;
    uint32_t m_modelCache = 0;
    IPortalQuery* m_query;
    TFArray<const char16_t*> m_preloaded;
    TFArray<CPortal*> m_portals;
    TFArray<CStart*> m_starts;
    uint32_t m_mapId = PORTAL_MAP_NONE;
    uint32_t m_ready = 1;
};

}  // namespace PortalLoader
