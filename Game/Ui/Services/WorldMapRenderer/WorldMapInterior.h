#pragma once
// The interior overlay: the map of an interior (a paged image named by the
// floor's interior list) shown through the renderer's overlay provider.

#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"

#include <cstdint>

namespace WorldMap {

class IWorldMapOverlayProvider;

class CWorldMapInterior {
public:
    explicit CWorldMapInterior(IWorldMapOverlayProvider* provider) : m_overlayProvider(provider) {}

    // False when no entry has the key, it already shows, or its image cannot
    // be opened.
    bool Show(uint64_t key);
    // False when none shows.
    bool Hide();
    void SetList(const WorldMapInteriorRecord* entries, uint32_t count);
    const WorldMapInteriorRecord* GetShown() const { return m_interior; }

private:
    const WorldMapInteriorRecord* m_interior = nullptr;
    uint32_t m_overlayId = 0;
    IWorldMapOverlayProvider* m_overlayProvider;
    const WorldMapInteriorRecord* m_entries = nullptr;
    uint32_t m_count = 0;
};

}  // namespace WorldMap
