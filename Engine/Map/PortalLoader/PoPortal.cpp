/*
 * Once the destination's manifest is ready, the portal copies the matching start's models from it
 * and gives the file back. Step then refreshes or runs down a linger timer by distance, and Sweep
 * moves the models toward the state that timer asks for. A model's requested mark records what
 * this portal still owes the query.
 */
#include "Engine/Map/PortalLoader/PoPortal.h"

#include "Services/Packfile/PackFile.h"

namespace PortalLoader {

CPortal::CPortal(IResourceQuery* query, IStringTable* strings, IPackFile* destination,
                 const char16_t* destinationPath, const ContentMapRedirectorV0& stored)
    : m_query(query),
      m_strings(strings),
      m_destination(destination),
      m_destinationPath(strings->Intern(destinationPath, __FILE__, __LINE__)),
      m_start(strings),
      m_position{stored.position[0], stored.position[1], stored.position[2]},
      m_radius(stored.radius),
      m_token(stored.token),
      m_mapId(stored.mapId) {
    m_strings->AddRef();
    m_destination->AddRef();
}

CPortal::~CPortal() {
    // Releases come first because the names belong to m_start, which is destroyed after this body.
    for (unsigned i = 0; i < m_start.ModelCount(); ++i) {
        StartModel& model = m_start.Model(i);
        if (model.requested)
            m_query->ReleaseModel(model.filename);
        model.requested = 0;
    }
    DropDestination();
    m_strings->ReleaseString(m_destinationPath);
    m_strings->Release();
}

void CPortal::DropDestination() {
    if (m_destination)
        m_destination->Release();
    m_destination = nullptr;
}

void CPortal::ReadDestination() {
    if (!m_destination || !m_destination->IsReady())
        return;
    // A failed lock, or a missing map or token, leaves the model list empty; the file is dropped
    // either way, so the read happens once.
    if (const ContentPortalManifestV0* manifest = PortalManifestLock(m_destination, m_destinationPath)) {
        if (const ContentMapV0* map = PortalManifestFindMap(*manifest, m_mapId)) {
            const ContentMapStartV0* starts = map->mapStartArray.Data();
            for (uint32_t i = 0; i < map->mapStartArray.Count(); ++i) {
                if (starts[i].token == m_token) {
                    m_start.Fill(starts[i]);
                    break;
                }
            }
        }
        PortalManifestRelease(m_destination);
    }
    DropDestination();
}

void CPortal::Step(const Vec3& position, float dt) {
    ReadDestination();
    const bool wasLingering = m_linger > 0;
    m_linger -= dt;
    const float dx = position.x - m_position.x;
    const float dy = position.y - m_position.y;
    const float dz = position.z - m_position.z;
    const float reach = m_radius + PORTAL_REACH;
    if (dx * dx + dy * dy + dz * dz < reach * reach)
        m_linger = PORTAL_LINGER_SECONDS;
    // Restarting lets a turn halfway through revisit earlier models. With dt 1, the twentieth step
    // out of reach brings the timer from 20 to 0 and already releases the first model.
    if (wasLingering != (m_linger > 0))
        m_sweep = 0;
    Sweep();
}

void CPortal::Sweep() {
    const bool lingering = m_linger > 0;
    for (; m_sweep < m_start.ModelCount(); ++m_sweep) {
        StartModel& model = m_start.Model(m_sweep);
        if (lingering && model.preload && !model.requested) {
            // At the cap m_sweep stays put, so the next Step retries this model.
            if (!m_query->RequestModel(model.filename))
                return;
            model.requested = 1;
            // The return skips the loop's own increment.
            ++m_sweep;
            return;
        }
        if (!lingering && model.requested) {
            m_query->ReleaseModel(model.filename);
            model.requested = 0;
            ++m_sweep;
            return;
        }
    }
}

}  // namespace PortalLoader
