/*
 * Makes a loader that preloads nothing and reports ready at every moment; its one outside effect
 * is the question to the query in SetMap.
 */
#include "Game/Seams/PortalLoader.h"

namespace {

class CSeamPortalLoader final : public PortalLoader::IPortalLoader {
public:
    explicit CSeamPortalLoader(PortalLoader::IPortalQuery* query) : m_query(query) {}

    // The returned path is dropped, so a map without a portal file needs no special case. The
    // query itself must not be null.
    void SetMap(uint32_t mapId) override { m_query->GetMapPortalFile(mapId); }
    void UpdatePortals(const Vec3&, float) override {}
    void PreloadStart(const Vec3&) override {}
    bool IsPreloadComplete() override { return true; }
    void ReleasePreload() override {}
    uint32_t ModelPreloadCount() override { return 0; }
    bool IsReady() override { return true; }
    void Reset() override {}

private:
    PortalLoader::IPortalQuery* m_query;
};

}  // namespace

PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query) {
    return new CSeamPortalLoader(query);
}

void PortalLoaderDestroy(PortalLoader::IPortalLoader* loader) {
    // The interface's virtual destructor makes this delete the whole object; null does nothing.
    delete loader;
}
