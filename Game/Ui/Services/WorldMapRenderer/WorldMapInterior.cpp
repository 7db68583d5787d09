/*
 * Shows at most one interior at a time by opening its paged image and handing it to the overlay
 * provider. Show finds the entry by key and swaps the overlay; Hide takes it away using the id
 * that Show stored.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapInterior.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

namespace WorldMap {

bool CWorldMapInterior::Show(uint64_t key) {
    const WorldMapInteriorRecord* interior = nullptr;
    for (uint32_t i = 0; m_entries && i < m_count && !interior; ++i) {
        if (m_entries[i].key == key) {
            interior = &m_entries[i];
        }
    }
    if (!interior || interior == m_interior) {
        return false;
    }
    ASSERTMSG(interior->filename, "interior->filename != NULL");
    ASSERTMSG(m_overlayProvider, "m_overlayProvider != NULL");
    if (!interior->filename || !m_overlayProvider) {
        return false;
    }
    // Opened before the old overlay goes, so a failure leaves the interior now showing in place.
    IPagedImage* image = PagedImageTextureCreate(interior->filename, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    if (!image) {
        return false;
    }
    if (m_interior) {
        m_overlayProvider->RemoveOverlay(m_overlayId);
    }
    m_overlayId = m_overlayProvider->AddOverlay(image, 0, interior->scale);
    m_interior = interior;
    image->Release();
    return true;
}

bool CWorldMapInterior::Hide() {
    if (!m_interior) {
        return false;
    }
    ASSERTMSG(m_overlayProvider, "m_overlayProvider != NULL");
    if (m_overlayProvider) {
        m_overlayProvider->RemoveOverlay(m_overlayId);
    }
    m_interior = nullptr;
    m_overlayId = 0;
    return true;
}

// Keeps the pointer without copying, so the entries must outlive their use here. Show compares
// addresses, so an equal key in a new list counts as another interior.
void CWorldMapInterior::SetList(const WorldMapInteriorRecord* entries, uint32_t count) {
    m_entries = entries;
    m_count = entries ? count : 0;
}

}  // namespace WorldMap
