/*
 * Forwards the map-load steps and each frame's time to a portal loader, through one object held in
 * s_loader. MpLoaderCreate must come first and MpLoaderDestroy last, with MpLoaderGet handing the
 * object out in between. The portal loader is either the creator's or one made here, which is
 * given m_query.
 */
#include "Game/Mission/MpLoader.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Agent/Agent.h"
#include "Game/Mission/MpQuery.h"
#include "Engine/Map/PortalLoader/PortalLoader.h"

#include <new>

namespace MapPortalLoader {

class CLoader final : public IMapPortalContext {
public:
    CLoader(Agent::IAgents* agents, PortalLoader::IPortalLoader* manager)
        : m_agents(agents),
          m_owned(manager ? nullptr : PortalLoaderCreate(&m_query)),
          m_manager(manager ? manager : m_owned) {}
    ~CLoader() { PortalLoaderDestroy(m_owned); }
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;

    void Advance(float elapsed) override { m_manager->UpdatePortals(ControlledPosition(), elapsed); }
    void OpenMap(uint32_t mapId) override { m_manager->SetMap(mapId); }
    bool PreloadModelsAt(const Vec3& position) override {
        m_manager->PreloadStart(position);
        return m_manager->ModelPreloadCount() != 0;
    }
    bool AreModelsLoaded() override { return m_manager->IsPreloadComplete(); }
    void ReleaseModels() override { m_manager->ReleasePreload(); }
    uint32_t ModelPreloadCount() override { return m_manager->ModelPreloadCount(); }
    bool IsReady() override { return m_manager->IsReady(); }

private:
    Vec3 ControlledPosition() const {
        Vec3 facing{}, position{}, velocity{};
        // GetControlled can fill its outputs and still return false, so position counts only when
        // it returns true.
        if (!m_agents || !m_agents->GetControlled(&facing, &position, &velocity))
            return {0, 0, 0};
        return position;
    }

    Agent::IAgents* m_agents;
    // Members are built in declaration order: m_query must stand before m_owned, whose creation
    // takes its address, and m_owned before m_manager, which may copy it.
    CQuery m_query;
    PortalLoader::IPortalLoader* m_owned;  // null when the creator gave one
    PortalLoader::IPortalLoader* m_manager;
};

}  // namespace MapPortalLoader

namespace {

MapPortalLoader::CLoader* s_loader = nullptr;

}  // namespace

void MpLoaderCreate(Agent::IAgents* agents, PortalLoader::IPortalLoader* manager) {
    ASSERTMSG(s_loader == nullptr, "s_loader == NULL");
    // Execution can go on past the assertion, and a second object would overwrite the pointer to
    // the first.
    if (s_loader)
        return;
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(MapPortalLoader::CLoader), alignof(MapPortalLoader::CLoader),
                            false, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
    s_loader = new (memory) MapPortalLoader::CLoader(agents, manager);
}

void MpLoaderDestroy() {
    ASSERTMSG(s_loader != nullptr, "s_loader != NULL");
    if (!s_loader)
        return;
    // Placement new built the object in MemAlloc memory, so its destructor runs by hand before
    // MemFree.
    s_loader->~CLoader();
    MemFree(s_loader);
    s_loader = nullptr;
}

IMapPortalContext* MpLoaderGet() {
    ASSERTMSG(s_loader != nullptr, "s_loader != NULL");
    return s_loader;
}
